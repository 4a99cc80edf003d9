// The program settings dialog (template 183, command 391): file dialog
// style, warnings, add-on graphics, the recent-files list, numbered backups,
// the code pages of 8-bit text and the auto-save. The viewer's form has no
// backups and no auto-save.
//
// The form, its checks in order and the storing are portable; whether the
// system knows a code page is asked of the system half. Main thread only.
#pragma once
#include "platform/dfw.h"
#include "platform/types.h"

enum { PROG_DLG = 183, PROG_FIELD_UNITS = 16 };

struct ProgForm {
  wch field[5][PROG_FIELD_UNITS];  // 140 backups, 141 recent files, 142 and 143 code pages, 144 auto-save time
  u32 checks;                      // bits: 0 check 470, 1 check 471, 2 check 472, 3 check 481
  int addOnMode;                   // radio 410 (1) or 411 (2)
  int autoSave;                    // radio 400 off, 401 when modified, 402 always
  int simulated;                   // radio 403 (1) or 404 (0)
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
