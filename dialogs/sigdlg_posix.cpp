#include "dialogs/sigdlg.h"

// The native build shows no dialogs: the test's stand-in user answers; the
// list dialogs keep the row they open on, and nothing is painted.
int SigDlg_Run(u32 templateId, DlgDesc* desc, i32*) { return Dfw_RunNative(templateId, desc); }
void SigDlg_ShowPictureInfo(void*, DlgDesc*) {}
i32 SigDlg_FillList(void*) { return 0; }
void SigDlg_DrawListRow(const void*) {}
