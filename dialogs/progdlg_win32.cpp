/*
 * Accepts code pages 1..65535 that Windows' IsValidCodePage accepts.
 */
#include <windows.h>

#include "dialogs/progdlg.h"

int Prog_ValidCodePage(i32 page) { return page > 0 && page <= 65535 && IsValidCodePage(UINT(page)) ? 1 : 0; }
