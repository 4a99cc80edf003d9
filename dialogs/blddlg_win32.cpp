#include <windows.h>

#include "dialogs/blddlg.h"
#include "dialogs/dfw_win32.h"

int BldDlg_Run(u32 templateId, DlgDesc* desc) { return Dfw_RunModal(nullptr, templateId, DlgF_Einfach, desc); }
