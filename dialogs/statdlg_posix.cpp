#include "dialogs/statdlg.h"

// The native build knows no system to describe and shows no dialogs: the
// test's stand-in user answers.
void Stat_SystemLines(StatWriter*) {}
int Stat_RunDialog(DlgDesc* desc) { return Dfw_RunNative(STAT_DLG, desc); }
