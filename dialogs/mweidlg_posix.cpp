#include "dialogs/mweidlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Mwd_RunDialog(DlgDesc* desc) { return Dfw_RunNative(MWD_DLG, desc); }
