// The warning that a user graphics file the layout names is missing or
// damaged (template 175): the message, OK, Help, and a button that asks for
// no more such warnings while the program runs.
//
// Owns nothing but the dialog's descriptor while it runs. The descriptor is
// portable and the framework runs the template (natively the test's
// stand-in user answers, else it is closed). Main thread only.
#pragma once

// Control ids of the template, shared with resources/dialogs.rc (plain
// defines, since windres reads this block): the message and the no-more
// button.
#define GFXWARN_ID_TEXT 190
#define GFXWARN_ID_NO_MORE 120

#ifndef RC_INVOKED
#include "platform/types.h"

enum { GFXWARN_DLG = 175, GFXWARN_DESC_SIZE = 96 };
enum : u16 { GFXWARN_TXT_NO_MORE = 11124 };

// Title (the warning caption with the number), the text, OK, the no-more
// button, Help; caption and text must outlive the dialog. 0 ok, 1 too
// small.
int GfxWarn_BuildDesc(u32 number, const wch* caption, const wch* text, u8* bytes, u32 size);
// The hook of the user graphics reload: shows the warning; 1 when the user
// asked for no more warnings.
int GfxWarn_Show(u32 number, const wch* text);

#endif  // RC_INVOKED
