#include "dialogs/paldlg.h"

// The native build shows no dialogs: the test's stand-in user answers; the
// picker's list and the user symbol's code stay as they were.
int PalDlg_RunPicker(DlgDesc* desc, wch*, i32) { return Dfw_RunNative(PAL_DLG_PICKER, desc); }
int PalDlg_RunUserSymbol(DlgDesc* desc, u32*) { return Dfw_RunNative(PAL_DLG_USER_SYMBOL, desc); }
