#include "dialogs/sigdlg.h"

// The native build shows no dialogs: each ends as cancelled.
int SigDlg_Run(u32, DlgDesc*, i32*) { return DLG_RESULT_CANCEL; }
void SigDlg_ShowPictureInfo(void*, DlgDesc*) {}
i32 SigDlg_FillList(void*) { return 0; }
void SigDlg_DrawListRow(const void*) {}
