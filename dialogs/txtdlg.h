// The layout text dialog (template 18): the text written on the grid from
// a cell onward, four characters a cell, with a text colour and a
// background colour (a colour word, or TXT_DEFAULT_COLOUR for none: the
// default text colour and no background).
//
// The portable half reads the present text from the text runs, builds the
// dialog's descriptor, writes the edited text back cell by cell with its
// numbered messages and keeps the colours used last for the next text; the
// framework runs template 18 with the window half's procedure DlgF_EditText
// (txtdlg_win32), which has its colour choosers, colour boxes and colour
// clipboard; natively the test's stand-in user answers. Main thread only.
#pragma once

// Control ids of template 18, shared with resources/misc.rc (plain defines,
// since windres reads this block). Each colour group is three radios
// (none, a colour, a colour word) from its first, with its chooser button
// and the box the window half paints.
#define TXD_ID_TEXT 140
#define TXD_ID_HELP_LINE 190
#define TXD_ID_TEXT_LABEL 191
#define TXD_ID_BACK_LABEL 192
#define TXD_ID_TEXT_NONE 400
#define TXD_ID_BACK_NONE 403
#define TXD_BTN_TEXT_COLOUR 120
#define TXD_BTN_BACK_COLOUR 121
#define TXD_BTN_COPY 104
#define TXD_BTN_PASTE 105
#define TXD_BTN_LEFT 122
#define TXD_ID_TEXT_BOX 280
#define TXD_ID_BACK_BOX 281

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { TXD_DLG = 18, TXD_HELP = 41004 };
// Reading stops once more than TXD_READ_MAX characters are collected; a
// text is at most TXD_TEXT_MAX characters.
enum { TXD_READ_MAX = 96, TXD_TEXT_MAX = 100, TXD_TEXT_UNITS = TXD_TEXT_MAX + 1, TXD_HELP_LINE_UNITS = 160 };
enum { TXD_X_END = 32768 };
enum { TXD_MSG_MEMORY = 361, TXD_MSG_END = 364, TXD_MSG_CLIPBOARD = 366 };
enum { TXD_TEXT_END = 18050 };

struct TxdForm {
  i32 x, y, level;      // where the text starts now (the dialog may move it left)
  i32 oldX;             // where it started when read
  i32 oldCells;         // cells the text covered when read
  wch text[TXD_TEXT_UNITS];
  wch oldText[TXD_TEXT_UNITS];
  u32 textColour, backColour;
  u32 oldTextColour, oldBackColour;
  i32 focus;  // the form runner's; the text field gets the focus every time
  wch helpLine[TXD_HELP_LINE_UNITS];
};

// The help line: the escape character (character 0 of text 8300) with the
// letters 1..9 of that text and texts 18524..18526. A short text 8300 gives
// blanks for its missing letters.
void Txd_HelpLine(wch* out, i32 size);
// The text from the cell onward: four characters from each cell a run
// covers, until more than TXD_READ_MAX are collected, a cell without text
// or the grid's end; trailing blanks removed. The colours of the last cell
// read, else the remembered ones.
void Txd_ReadText(TxdForm* f, i32 x, i32 y, i32 level);
// The radio button (0 none, 1 colour, 2 a colour word with bit 30) of a
// colour.
int Txd_RadioOf(u32 colour);
// The colours a group takes when its "none" is left: the grid text colour
// (palette entry 105) and colour code 0.
u32 Txd_DefaultTextColour(void);
u32 Txd_DefaultBackColour(void);
// What a colour box paints: "none" as palette entry 105 (text) or 0
// (background), any other the colour in its low 24 bits.
u32 Txd_BoxColour(u32 colour, int background);
// The clipboard form of the two colours, "%x,%x", and its reading: 0 read.
void Txd_FormatColours(wch* out, i32 size, u32 textColour, u32 backColour);
int Txd_ParseColours(const wch* line, u32* textColour, u32* backColour);
// The colour clipboard buttons: 0 done; a failed copy shows message 366.
int Txd_CopyColours(u32 textColour, u32 backColour);
int Txd_PasteColours(u32* textColour, u32* backColour);

int Txd_BuildDesc(DlgBuild* b, TxdForm* f, wch* helpLine);
// After OK: the text from its field; a group whose "none" is checked gives
// TXT_DEFAULT_COLOUR.
void Txd_ReadDesc(const DlgDesc* desc, TxdForm* f);
// Moves the start one cell left; 1 when it stands at column 0 already.
int Txd_MoveLeft(TxdForm* f);
// 1 when something must be written: the start, the text or a colour changed.
int Txd_Changed(const TxdForm* f);
// Writes the text from the start cell, four characters a cell in the two
// colours, and clears the cells of the old text beyond the new end. 0 done;
// TXD_MSG_MEMORY or TXD_MSG_END (shown) when it stopped early.
int Txd_WriteText(const TxdForm* f);

// The colours used last.
void Txd_GetRemembered(u32* textColour, u32* backColour);
void Txd_SetRemembered(u32 textColour, u32 backColour);

// Commands 308 and 498: edits the text at the cell; nothing without an
// active view.
void Dlg_EditTextAtCursor(i32 x, i32 y, i32 level);

// The form of the text dialog that is open (null none): the window half
// shows its colours and changes them.
TxdForm* Txd_OpenForm(void);

// The text commands for start-up (shell/modreg).
struct ModReg;
const ModReg* TxtDlg_Registration(void);
#endif  // RC_INVOKED
