/*
 * Runs the stop dialog template modally with the DlgF_Einfach procedure.
 */
#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/hstdlg.h"

int Hsd_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, HSD_DLG, DlgF_Einfach, desc); }
