#include "dialogs/rpdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
u32 Rpd_RunList(DlgDesc* desc) { return Dfw_RunPickList(RPD_DLG_LIST, desc); }
