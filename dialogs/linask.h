// The question before a pasted line the layout does not have is created
// (template 87): the name with the question, create it, create it and
// every further one, skip it, skip it and every further one. Owns nothing
// but the descriptor while it runs. Main thread only.
#pragma once

// Control ids of the template, shared with resources/lines.rc (plain
// defines, since windres reads this block).
#define LINASK_TEXT 190
#define LINASK_CREATE 120
#define LINASK_CREATE_ALL 121
#define LINASK_SKIP 122
#define LINASK_SKIP_ALL 123

#ifndef RC_INVOKED
#include "platform/types.h"

enum { LINASK_DLG = 87, LINASK_DESC_SIZE = 160 };

// The line paste hook: the button the user ended the question with, 0 when
// the window was closed (the line is skipped).
int LinAsk_Create(const wch* name);
#endif  // RC_INVOKED
