// Natively no dialog runs: the editor ends at once without asking.
#include "dialogs/fzged.h"

int FzgEd_PlatformRun(int) { return 0; }
void FzgEd_PlatformRedraw(void*, int) {}
void FzgEd_PlatformEnable(void*, int, int) {}
void FzgEd_PlatformSetTitle(void*, const wch*) {}
int FzgEd_HitView(void*, int, i32, i32, i32*, i32*) { return 0; }
void FzgEd_SetScrollRanges(void*, int, int) {}
