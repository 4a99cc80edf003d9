#include "dialogs/fontdlg.h"

// The native build has no system font chooser: it is never confirmed.
int Fnd_RunChooser(int, FontDesc*) { return 0; }
