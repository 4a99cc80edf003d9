#include "shell/help.h"

// The native build has no help system.
void* Help_PlatformShow(const wch*, const wch*) { return nullptr; }
void Help_PlatformInit(void) {}
void Help_PlatformExit(void) {}
int Help_PreTranslate(const void*) { return 0; }
