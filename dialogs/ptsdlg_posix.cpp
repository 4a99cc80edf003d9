#include "dialogs/ptsdlg.h"

// Natively the stand-in user answers.
int PtsDlg_RunChooser(DlgDesc* desc) { return Dfw_RunDesc(PTSDLG_CHOOSER, desc); }
