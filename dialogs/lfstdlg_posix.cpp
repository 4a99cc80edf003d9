#include "dialogs/lfstdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Lfd_RunDialog(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
