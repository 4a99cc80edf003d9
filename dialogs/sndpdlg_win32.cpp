/*
 * Runs the sound point template modally through the Win32 dialog framework.
 */
#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/sndpdlg.h"

int Spd_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, SPD_DLG, DlgF_Einfach, desc); }
