// The about box (template 67, DlgF_About): the program's title picture, its
// name and version, what it is and its rights, and the buttons of the help
// pages about the program.
//
// The descriptor and the buttons' topics are portable; the window half
// (aboutdlg_win32) paints the title picture. Main thread only.
#pragma once

// Control ids of the template, shared with resources/misc.rc (plain defines,
// since windres reads this block).
#define ABD_ID_PICTURE 281
#define ABD_NAME 190
#define ABD_WHAT 191
#define ABD_RIGHTS 192
#define ABD_BTN_FIRST 120  // 120..124: the help pages about the program
#define ABD_BTN_LAST 124

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { ABD_DLG = 67, ABD_HELP = 41016 };
enum { ABD_LINE_UNITS = 80 };

// The help topic of a page button, 0 for any other control.
u32 Abd_TopicOfButton(int control);
// name: the program's name and version (ABD_LINE_UNITS units).
int Abd_BuildDesc(DlgBuild* b, wch* name);

// ---------------------------------------------------------------- the ticker
// Ctrl+F11 in the about box starts the ticker: every 75 ms the box's client
// area scrolls up by 2 pixels and the freed rows are filled with colour
// code 0; every eighth tick a new row of 16 pixels begins, the odd rows
// showing the next line of the ticker (texts 16270 on, up to the first
// empty one) and the even ones blank; after the last line the list starts
// again. A mouse button, a key or the end of the box stops it.
enum { ABD_TICKER_TIMER = 25, ABD_TICKER_MS = 75, ABD_TICKER_STEP = 2, ABD_TICKER_ROW = 16,
       ABD_TICKER_TEXT = 16270, ABD_TICKER_MAX_LINES = 20 };
struct AbdTicker {
  int running;
  u32 tick;  // ticks since the start
};
void Abd_TickerStart(AbdTicker* t);
void Abd_TickerStop(AbdTicker* t);
// Advances one tick; the ticker line of the row that scrolls in now (its
// first 2-pixel slice after this tick is *slice, 0..7), -1 for a blank row.
i32 Abd_TickerTick(AbdTicker* t, i32* slice);
i32 Abd_TickerLineCount(void);
const wch* Abd_TickerLine(i32 line);
// Where a line of the width starts: centred by whole 16-pixel units.
i32 Abd_TickerLineX(i32 textWidth, i32 clientWidth);
// The colour code of the ticker's text: 143; 128 (or 132 where the static
// text is colour code 128 already) when the statics' background is colour
// code 15.
u32 Abd_TickerColourCode(void);

// Command 416.
void Dlg_About(void);

// The about command for start-up (shell/modreg).
struct ModReg;
const ModReg* AboutDlg_Registration(void);
#endif  // RC_INVOKED
