#include "dialogs/sndpdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Spd_RunDialog(DlgDesc* desc) { return Dfw_RunNative(SPD_DLG, desc); }
