#include "dialogs/weidlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Wed_RunDialog(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
