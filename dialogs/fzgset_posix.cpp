#include "dialogs/fzgset.h"

// The native build shows no dialogs: the framework's native answer ends them.
int Zug_RunSetDialog(u32 templateId, DlgDesc* desc, wch*) { return Dfw_RunNative(templateId, desc); }
