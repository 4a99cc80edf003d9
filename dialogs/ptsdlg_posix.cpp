#include "dialogs/ptsdlg.h"

// Natively the installed answerer stands in for the user.
int PtsDlg_Run(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
