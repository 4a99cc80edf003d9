#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/logpdlg.h"

int Lpd_RunDialog(u32 templateId, DlgDesc* desc) { return Dfw_RunModal(nullptr, templateId, DlgF_Einfach, desc); }
