#include "dialogs/lindlg.h"

// The native build has no windows: the installed answer stands in for the
// user (platform/dfw.h). A refused form opens again, as its window does not
// close.
int LinDlg_RunList(DlgDesc* desc) { return Dfw_RunNative(LIN_DLG_LIST, desc); }

int LinDlg_RunForm(u32 templateId, DlgDesc* desc, LinNameForm* f) {
  for (;;) {
    const int r = Dfw_RunNative(templateId, desc);
    if (r != DLG_RESULT_OK) return r;
    const int again = templateId == LIN_DLG_NEW ? LinDlg_ApplyNew(f) : LinDlg_ApplyRename(f);
    if (!again) return r;
  }
}

int LinDlg_RunRefs(DlgDesc* desc, const i32*) { return Dfw_RunNative(LIN_DLG_REFS, desc); }
