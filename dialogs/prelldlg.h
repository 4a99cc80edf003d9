// The property dialog of a buffer stop (template 52): the wait in seconds
// before a train reverses, and the kind, which the picture beside its range
// bar shows. Opened by the cell action of a buffer-stop cell.
//
// The form is portable: it is filled from the buffer stop store, checked in
// order with its numbered messages and stored through the store; the
// framework's generic procedure runs the template. The remembered kind
// (settings key BauformPrell) is kept with the editor's table of kinds
// (dialogs/eldlg). Main thread only.
#pragma once

// Control ids of the template, shared with resources/misc.rc (plain defines,
// since windres reads this block).
#define PRD_ID_VALUE_LABEL 190
#define PRD_ID_VALUE 140
#define PRD_ID_KIND_LABEL 191
#define PRD_BTN_INFO 103

#ifndef RC_INVOKED
#include "dialogs/eldlg.h"
#include "platform/dfw.h"
#include "platform/types.h"

enum { PRD_DLG = 52, PRD_HELP = 41014 };
enum { PRD_VALUE_MAX = 600, PRD_VALUE_UNITS = 8 };
enum { PRD_MSG_RANGE = 385, PRD_MSG_STORE = 386, PRD_TEXT_RANGE = 18003, PRD_TEXT_STORE = 18004 };

struct PrellForm : EldCellForm {
  u32 oldValue, oldKind;
  u32 kind, minKind, maxKind;
  wch value[PRD_VALUE_UNITS];
};
// The form of the buffer stop at the cell, or of a new one with the
// remembered kind; the kind falls back to 0 outside the code's range.
void Prd_FillForm(PrellForm* f, i32 x, i32 y, i32 level, u32 code);
// The form's steps for Dfw_RunForm (its descriptor, the read-back, OK).
// OK: the value must lie in 0..600 (an unreadable field counts 0; outside:
// message 385, focus on the field); a changed kind becomes the remembered
// one; then the store (refused: message 386). A DFW_FORM_* result.
extern const DfwForm<PrellForm> g_prdForm;

// 1 when the buffer stop stands unchanged or was stored, 0 when the dialog
// was cancelled or the store failed.
int Dlg_EditBufferStop(i32 x, i32 y, i32 level, u32 code);

// The buffer stop dialog for start-up (shell/modreg).
struct ModReg;
const ModReg* PrellDlg_Registration(void);
#endif  // RC_INVOKED
