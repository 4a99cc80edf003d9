#include "dialogs/blkdlg.h"

// The native build shows no dialogs: the paste corner is cancelled and a
// script's error question goes on.
int BlkDlg_Run(u32 templateId, DlgDesc*) { return templateId == BLKDLG_SCRIPT_ERROR ? BLKDLG_SCRIPT_GO_ON : DLG_RESULT_CANCEL; }
