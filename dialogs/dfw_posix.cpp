#include "dialogs/dfw.h"

// The native build has no dialogs: no brushes to make, and every dialog
// ends as cancelled.
void Dfw_PlatformBrushes(int) {}

int Dfw_RunDesc(u32, DlgDesc*) { return DLG_RESULT_CANCEL; }
