#include "dialogs/aboutdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Abd_RunDialog(DlgDesc* desc) { return Dfw_RunNative(ABD_DLG, desc); }
