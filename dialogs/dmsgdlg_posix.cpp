#include "dialogs/dmsgdlg.h"

// The native build shows no dialogs: the test's stand-in user answers.
int Dmsg_RunDialog(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
