#include "dialogs/statdlg.h"

// The native build knows no system to describe and shows no dialogs.
void Stat_SystemLines(StatWriter*) {}
int Stat_RunDialog(DlgDesc*) { return DLG_RESULT_CANCEL; }
