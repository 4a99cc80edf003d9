// The program settings dialog (template 183, command 391): file dialog
// style, warnings, add-on graphics, the recent-files list, numbered backups,
// the code pages of 8-bit text and the auto-save. The viewer's form has no
// backups and no auto-save.
//
// The form, its checks in order and the storing are portable; whether the
// system knows a code page is asked of the system half. Main thread only.
#pragma once

// Control ids of the template, shared with resources/dialogs.rc (plain
// defines, since windres reads this block). Rows of like controls are named
// by their first control.
#define PROG_EXPLORER_DIALOGS 470
#define PROG_WARN_DATN 471
#define PROG_EMBED_ADD_ONS 472
#define PROG_ADD_ON_LABEL 190
#define PROG_ADD_ON_LOAD 410
#define PROG_ADD_ON_ASK 411
#define PROG_RECENT_LABEL 191
#define PROG_RECENT 141
#define PROG_RECENT_TEST 481
#define PROG_CODE_PAGE_A2W_LABEL 193
#define PROG_CODE_PAGE_A2W 142
#define PROG_CODE_PAGE_W2A_LABEL 194
#define PROG_CODE_PAGE_W2A 143
#define PROG_BACKUPS_LABEL 192
#define PROG_BACKUPS 140
#define PROG_AUTO_SAVE_LABEL 195
#define PROG_AUTO_SAVE_FIRST 400  // 400..402: off, when modified, always
#define PROG_AUTO_SAVE_TIME_LABEL 196
#define PROG_AUTO_SAVE_TIME 144
#define PROG_SIMULATED_LABEL 197
#define PROG_SIMULATED_ON 403
#define PROG_SIMULATED_OFF 404

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { PROG_MSG_NUMBER_BACKUPS = 319, PROG_MSG_NUMBER_RECENT_FILES = 329 };
enum {
  PROG_TEXT_TITLE = 17820,
  PROG_TEXT_EXPLORER_DIALOGS = 17821,
  PROG_TEXT_WARN_OVERWRITE = 17822,
  PROG_TEXT_EMBED_GRAPHICS = 17823,
  PROG_TEXT_ADDON_GRAPHICS = 17826,
  PROG_TEXT_ADDON_LOAD = 17827,
  PROG_TEXT_ADDON_WRITE_NEW = 17828,
  PROG_TEXT_RECENT_FILES = 17832,
  PROG_TEXT_RECENT_EXISTING = 17833,
  PROG_TEXT_CODE_PAGE_READ = 17851,
  PROG_TEXT_CODE_PAGE_WRITTEN = 17852,
  PROG_TEXT_NUMBERED_BACKUPS = 17845,
  PROG_TEXT_AUTO_SAVE = 17835,
  PROG_TEXT_AUTO_SAVE_FIRST = 17836,
  PROG_TEXT_INTERVAL = 17839,
  PROG_TEXT_INTERVAL_COUNTS = 17840,
  PROG_TEXT_SIMULATED_TIME = 17841,
  PROG_TEXT_REAL_TIME = 17842,
  PROG_TEXT_NUMBER_BACKUPS = 17846,
  PROG_TEXT_NUMBER_RECENT_FILES = 18039
};
enum { PROG_HELP = 41041 };
enum { PROG_MSG_CODE_PAGE_READ = 358, PROG_MSG_CODE_PAGE_WRITTEN = 359, PROG_MSG_AUTO_SAVE_INTERVAL = 357 };
enum { PROG_TEXT_UNKNOWN_CODE_PAGE = 18041, PROG_TEXT_AUTO_SAVE_INTERVAL = 18044 };

enum { PROG_DLG = 183, PROG_FIELD_UNITS = 16 };

struct ProgForm {
  wch field[5][PROG_FIELD_UNITS];  // backups, recent files, the two code pages, auto-save time
  u32 checks;                      // bits: 0 explorer dialogs, 1 warn, 2 embed, 3 recent test
  int addOnMode;                   // PROG_ADD_ON_LOAD (1) or PROG_ADD_ON_ASK (2)
  int autoSave;                    // 0 off, 1 when modified, 2 always
  int simulated;                   // PROG_SIMULATED_ON (1) or PROG_SIMULATED_OFF (0)
  int viewer;                      // the viewer's form
  i32 focus;
};

void Prog_FillForm(ProgForm* f, int viewer);
// Checks in order; the first bad field shows its message, sets the focus and
// gives DFW_FORM_AGAIN. Else stores everything: DFW_FORM_STORED.
int Prog_ApplyForm(ProgForm* f);
int Prog_BuildDesc(DlgBuild* b, ProgForm* f);
void Prog_ReadDesc(const DlgDesc* desc, ProgForm* f);

// Menu command 391; the dialog's end code.
int Dlg_ProgramSettings(void* owner);

// The program settings command for start-up (shell/modreg).
struct ModReg;
const ModReg* ProgDlg_Registration(void);
#endif  // RC_INVOKED
