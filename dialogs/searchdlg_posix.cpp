#include "dialogs/searchdlg.h"

// The native build has no windows: the installed answer stands in for the
// user (platform/dfw.h).
int SearchDlg_Run(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
