#include "dialogs/ptsdlg.h"

int PtsDlg_Run(u32, DlgDesc*) { return DLG_RESULT_CANCEL; }
