#include "dialogs/depdlg.h"

// The native build shows no dialogs: the stand-in user answers the list.
u32 Dep_RunList(DlgDesc* desc) { return Dfw_RunPickList(DEP_DLG_LIST, desc); }
