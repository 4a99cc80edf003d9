#include "dialogs/zughand.h"

// The native build shows no dialogs: the framework's native answer ends it.
int Zug_RunHandSplit(DlgDesc* desc) { return Dfw_RunNative(ZUG_DLG_HAND_SPLIT, desc); }
