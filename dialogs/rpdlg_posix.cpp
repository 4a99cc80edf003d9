#include "dialogs/rpdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Rpd_RunDialog(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
