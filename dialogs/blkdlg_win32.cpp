/*
 * Runs a region dialog modally through the generic procedure, with no owner; any id but paste
 * opens the script question.
 */
#include "dialogs/blkdlg.h"

#include "platform/dfw_win32.h"
#include "resources/resid.h"

int BlkDlg_Run(u32 templateId, DlgDesc* desc) {
  const int id = templateId == BLKDLG_PASTE ? IDD_BLK_PASTE : IDD_SCRIPT_ERROR;
  return Dfw_RunModal(nullptr, id, DlgF_Einfach, desc);
}
