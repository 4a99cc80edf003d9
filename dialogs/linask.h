// The question before a pasted line the layout does not have is created
// (template 87): the name with the question, create it (120), create it
// and every further one (121), skip it (122), skip it and every further one
// (123). Owns nothing but the descriptor while it runs. Main thread only.
#pragma once
#include "platform/types.h"

enum { LINASK_DLG = 87, LINASK_DESC_SIZE = 160 };
enum { LINASK_CREATE = 120, LINASK_CREATE_ALL = 121, LINASK_SKIP = 122, LINASK_SKIP_ALL = 123 };

// The line paste hook: the button the user ended the question with, 0 when
// the window was closed (the line is skipped).
int LinAsk_Create(const wch* name);
