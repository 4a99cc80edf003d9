#include "dialogs/infotext.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Infd_RunDialog(DlgDesc* desc) { return Dfw_RunNative(INFD_DLG, desc); }
