#include "dialogs/depdlg.h"

// The native build shows no dialogs: the stand-in user answers the list;
// the place dialog and the reference error box end as cancelled.
int Dep_RunDialog(u32 templateId, DlgDesc* desc) {
  return templateId == DEP_DLG_LIST ? Dfw_RunNative(templateId, desc) : DLG_RESULT_CANCEL;
}
