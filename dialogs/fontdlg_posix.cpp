#include "dialogs/fontdlg.h"

// The native build shows no dialogs: the list ends through the framework's
// native answer, and the system chooser is never confirmed.
int Fnd_RunList(DlgDesc* desc) { return Dfw_RunNative(FND_DLG, desc); }
int Fnd_RunChooser(int, FontDesc*) { return 0; }
