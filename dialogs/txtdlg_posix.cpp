#include "dialogs/txtdlg.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Txd_RunDialog(DlgDesc* desc, TxdForm*) { return Dfw_RunNative(TXD_DLG, desc); }
