// The layout information dialog (template 23, procedure DlgF_EditAllgInfo):
// the three information texts the layout file keeps, with copy and paste
// through the clipboard.
//
// The form and what OK stores are portable; the framework runs the
// template with the window half's procedure (infodlg_win32) for copy, paste
// and the free-characters display. Main
// thread only.
#pragma once

// Control ids of the template, shared with resources/dialogs.rc (plain
// defines, since windres reads this block).
#define INFO_TITLE_LABEL 190
#define INFO_TITLE 140
#define INFO_AUTHOR_LABEL 191
#define INFO_AUTHOR 141
#define INFO_DESCRIPTION_LABEL 192
#define INFO_DESCRIPTION 142
#define INFO_FREE_CHARS 193
#define INFO_BTN_COPY 104
#define INFO_BTN_PASTE 105

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { INFO_MSG_ASK_REPLACE = 318, INFO_MSG_CLIP_FAILED = 317 };
enum {
  INFO_TEXT_TITLE = 18400,
  INFO_TEXT_LAYOUT_TITLE = 18401,
  INFO_TEXT_AUTHOR = 18402,
  INFO_TEXT_DESCRIPTION = 18403
};
enum { INFO_HELP = 41007 };

enum { INFO_DLG_LAYOUT = 23 };
enum { INFO_TEXT_SHORT = 81, INFO_TEXT_LONG = 20001 };

struct InfoLayoutForm {
  wch text0[INFO_TEXT_SHORT];
  wch text1[INFO_TEXT_SHORT];
  wch text2[INFO_TEXT_LONG];
};

// The three texts as stored; a text that cannot be read starts empty.
void Info_FillLayoutForm(InfoLayoutForm* f);
// What OK stores: the layout marked modified, texts 0 and 2 stored; text 1
// only when it changed, and unless it still is the default text (11062)
// only after question 318 is answered Yes.
void Info_ApplyLayoutForm(const InfoLayoutForm* f);
// The clipboard: text 0 and text 1 as the first two lines, text 2 as the
// lines after them. Copy: 0 ok, else the clipboard is emptied and error
// 317 shown. Paste: 0 when the clipboard held a text (the form is filled).
int Info_CopyLayoutTexts(const InfoLayoutForm* f);
int Info_PasteLayoutTexts(InfoLayoutForm* f);

int Info_BuildLayoutDesc(DlgBuild* b, InfoLayoutForm* f);
// Menu command 306.
void Dlg_EditLayoutInfo(void);

// The layout information command for start-up (shell/modreg).
struct ModReg;
const ModReg* InfoDlg_Registration(void);
#endif  // RC_INVOKED
