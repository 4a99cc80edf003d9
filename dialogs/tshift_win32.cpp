/*
 * Runs the time shift template modally with the generic dialog procedure.
 */
#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/tshift.h"

int Tsh_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, TSH_DLG, DlgF_Einfach, desc); }
