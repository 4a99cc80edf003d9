// The dispatcher message dialogs: the list (template 130, procedure
// DlgF_Disp) and the options dialog (131) with the three kind dialogs (132,
// 133, 134), over the entry table and settings of operation/dmsg.
//
// The portable half builds the descriptors and the list's item block, reads
// the user's choices back and acts on the list's end codes; the framework
// runs the templates, the list with the window half's procedure
// (dmsgdlg_win32). Natively the test's stand-in user
// answers every one. Main thread only.
#pragma once

// Control ids of the templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block). Rows of like controls are named
// by their first control.
// The list (template 130): the column heads and the buttons.
#define DMSG_HEAD_FIRST 190  // 190..195
#define DMSG_END_DELETE 121
#define DMSG_END_CLEAR 122
#define DMSG_BTN_HELP 120
#define DMSG_BTN_COPY 104
#define DMSG_BTN_OPTIONS 123
#define DMSG_BTN_KINDS1 124
#define DMSG_BTN_KINDS2 125
#define DMSG_BTN_KINDS3 126
// The options (template 131).
#define DMSG_OPTIONS_STOP_LABEL 190
#define DMSG_OPTIONS_STOP_FIRST 400  // 400..402: stop at all, at the chosen kinds, never
#define DMSG_OPTIONS_STOP_FULL 470
#define DMSG_OPTIONS_SOUND 471
// The kind dialogs (templates 132..134): per kind its name and its three
// settings.
#define DMSG_KIND_LABEL_FIRST 190    // 190..200
#define DMSG_KIND_SETTING_FIRST 400  // 400..432: three per kind

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { DMSG_MSG_LIST_EMPTY = 599, DMSG_MSG_COPY_FAILED = 598 };
enum {
  DMSG_TEXT_OPTIONS_TITLE = 4260,
  DMSG_TEXT_STOP_SIMULATION = 4261,
  DMSG_TEXT_STOP_FIRST = 4264,
  DMSG_TEXT_STOP_WHEN_FULL = 4262,
  DMSG_TEXT_SOUND_NEW_MESSAGES = 4263,
  DMSG_TEXT_KIND_FIRST = 4500,
  DMSG_TEXT_SETTING_FIRST = 4230,
  DMSG_TEXT_LIST_EMPTY = 4000,
  DMSG_TEXT_LIST_TITLE = 4200,
  DMSG_TEXT_HEAD_FIRST = 4210
};
enum { DMSG_HELP_OPTIONS = 45004, DMSG_HELP_LIST = 45001, DMSG_HELP_KIND_FIRST = 45500 };
enum {
  DMSG_TEXT_BTN_DELETE = 4201,
  DMSG_TEXT_BTN_CLEAR = 4202,
  DMSG_TEXT_BTN_COPY = 4203,
  DMSG_TEXT_BTN_OPTIONS = 4204,
  DMSG_TEXT_BTN_KINDS1 = 4205,
  DMSG_TEXT_BTN_KINDS2 = 4206,
  DMSG_TEXT_BTN_KINDS3 = 4207,
  DMSG_TEXT_BTN_HELP = 4208
};

enum {
  DMSG_DLG_LIST = 130,
  DMSG_DLG_OPTIONS = 131,
  DMSG_DLG_KINDS1 = 132,
  DMSG_DLG_KINDS2 = 133,
  DMSG_DLG_KINDS3 = 134
};
// End codes of the list besides OK and cancel: delete the selected entry,
// clear the list, the option buttons.
enum { DMSG_KINDS_MAX_PER_DIALOG = 11 };

// The kinds a kind dialog shows, in its order; the count.
u32 Dmsg_DialogKinds(u32 templateId, const u32** kinds);

// The list's keyed item block (key = entry index + 1, one line per entry)
// into block (units long); the units used, 0 when it does not fit.
u32 Dmsg_BuildListBlock(wch* block, u32 units);
// The list text as zero-separated lines ended by an empty one (what the copy
// button puts on the clipboard), into text (units long).
u32 Dmsg_BuildListText(wch* text, u32 units);

// Descriptors of the option and kind dialogs filled from the settings, and
// their read-back after OK.
int Dmsg_BuildOptionsDesc(DlgBuild* b);
void Dmsg_ReadOptionsDesc(const DlgDesc* desc);
int Dmsg_BuildKindsDesc(DlgBuild* b, u32 templateId);
void Dmsg_ReadKindsDesc(const DlgDesc* desc, u32 templateId);

// What the list's end code does; 1 when the list is shown again.
int Dmsg_OnListEnd(int result, i32 entry);

// The list dialog: warning 599 for an empty list, else the list until it
// is closed. The option dialog and the kind dialogs (templates 131..134).
void Dmsg_ShowList(void);
void Dmsg_ShowOptions(u32 templateId);

// The message-sound option (sound option bit 2) the options dialog shows;
// the sound module installs the pair (without it: off, not stored).
struct DmsgSoundOption {
  int (*get)(void);
  void (*set)(int on);
};
void Dmsg_SetSoundOption(const DmsgSoundOption* option);

// The dispatcher commands for start-up (shell/modreg).
struct ModReg;
const ModReg* DmsgDlg_Registration(void);
#endif  // RC_INVOKED
