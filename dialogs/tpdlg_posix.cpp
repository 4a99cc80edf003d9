#include "dialogs/tpdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Tpd_RunDialog(DlgDesc* desc) { return Dfw_RunNative(TPD_DLG, desc); }
int Tpd_RunSettingsDialog(DlgDesc* desc) { return Dfw_RunNative(TPD_DLG_SETTINGS, desc); }
