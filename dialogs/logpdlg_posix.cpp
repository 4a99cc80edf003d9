#include "dialogs/logpdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Lpd_RunDialog(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
u32 Lpd_RunList(DlgDesc* desc) { return Dfw_RunPickList(LPD_DLG_LIST, desc); }
