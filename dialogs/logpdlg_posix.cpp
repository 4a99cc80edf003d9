#include "dialogs/logpdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
u32 Lpd_RunList(DlgDesc* desc) { return Dfw_RunPickList(LPD_DLG_LIST, desc); }
