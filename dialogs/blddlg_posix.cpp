#include "dialogs/blddlg.h"

// The native build shows no dialogs: each ends as cancelled.
int BldDlg_Run(u32, DlgDesc*) { return DLG_RESULT_CANCEL; }
