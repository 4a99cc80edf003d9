#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/dwxdlg.h"

int Dwd_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, DWD_DLG, DlgF_Einfach, desc); }
