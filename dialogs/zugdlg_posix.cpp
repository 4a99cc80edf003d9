#include "dialogs/zugdlg.h"

// The native build shows no dialogs: the framework's native answer ends them.
int Zug_RunDialog(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
