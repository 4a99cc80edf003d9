#include "dialogs/infodlg.h"

// The native build shows no dialogs: the test's stand-in user answers.
int Info_RunLayoutDialog(DlgDesc* desc) { return Dfw_RunNative(INFO_DLG_LAYOUT, desc); }
