#include "dialogs/posdlg.h"

// The native build shows no dialogs: the test's stand-in user answers the
// list; there is no context menu.
int Pos_RunMarkList(DlgDesc* desc) { return Dfw_RunNative(POS_DLG_MARKS, desc); }
int Dlg_PositionMarksMenu(void*, i32, i32, i32) { return 0; }
