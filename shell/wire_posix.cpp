#include "shell/wire.h"

// The native build has no windows, so no template has a window procedure.
void Wire_InstallTemplateProcs(void) {}
