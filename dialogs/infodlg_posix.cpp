#include "dialogs/infodlg.h"

// The native build shows no dialogs: each ends as cancelled.
int Info_RunLayoutDialog(DlgDesc*) { return DLG_RESULT_CANCEL; }
