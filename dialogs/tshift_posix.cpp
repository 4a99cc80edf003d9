#include "dialogs/tshift.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Tsh_RunDialog(DlgDesc* desc) { return Dfw_RunNative(TSH_DLG, desc); }
