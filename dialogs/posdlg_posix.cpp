#include "dialogs/posdlg.h"

// The native build shows no dialogs: the list ends as cancelled.
int Pos_RunMarkList(DlgDesc*) { return DLG_RESULT_CANCEL; }
int Dlg_PositionMarksMenu(void*, i32, i32, i32) { return 0; }
