#include "dialogs/dwxdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
u32 Dwd_RunList(u32 templateId, DlgDesc* desc) { return Dfw_RunPickList(templateId, desc); }
