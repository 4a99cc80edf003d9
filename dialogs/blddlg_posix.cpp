#include "dialogs/blddlg.h"

// The native build shows no dialogs: each goes to the native answerer, or
// ends as cancelled.
int BldDlg_RunArea(DlgDesc* desc) { return Dfw_RunNative(BLD_DLG_AREA, desc); }
int BldDlg_RunCodeList(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
