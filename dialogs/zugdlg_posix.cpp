#include "dialogs/zugdlg.h"

// The native build shows no dialogs: each ends as cancelled.
int Zug_RunDialog(u32, DlgDesc*) { return DLG_RESULT_CANCEL; }
