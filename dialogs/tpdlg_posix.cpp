#include "dialogs/tpdlg.h"

// Natively the stand-in user answers.
int Tpd_RunTemplate(u32 templateId, DlgDesc* desc, const DfwKeyEnd* keys) {
  return Dfw_RunDescKeys(templateId, desc, keys);
}
