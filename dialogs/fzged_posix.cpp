// Natively no dialog runs: the editor ends at once as cancelled.
#include "dialogs/fzged.h"

int FzgEd_PlatformRun(int) { return 2; }
void FzgEd_PlatformRedraw(void*, int) {}
void FzgEd_PlatformEnable(void*, int, int) {}
void FzgEd_PlatformSetTitle(void*, const wch*) {}
