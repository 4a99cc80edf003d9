#include "dialogs/hstdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Hsd_RunDialog(DlgDesc* desc) { return Dfw_RunNative(HSD_DLG, desc); }
