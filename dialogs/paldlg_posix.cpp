#include "dialogs/paldlg.h"

// The native build shows no dialogs: each ends as cancelled.
int PalDlg_Run(u32, DlgDesc*) { return DLG_RESULT_CANCEL; }
int PalDlg_RunPicker(DlgDesc*, wch*, i32) { return DLG_RESULT_CANCEL; }
int PalDlg_RunUserSymbol(DlgDesc*, u32*) { return DLG_RESULT_CANCEL; }
