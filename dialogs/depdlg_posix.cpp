#include "dialogs/depdlg.h"

// The native build shows no dialogs: the test's stand-in user answers.
int Dep_RunDialog(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }
