#include <windows.h>

#include "dialogs/dfw_win32.h"
#include "dialogs/hstdlg.h"

int Hsd_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, HSD_DLG, DlgF_Einfach, desc); }
