#include "dialogs/progdlg.h"

// Natively every code page number a Windows system could know counts.
int Prog_ValidCodePage(i32 page) { return page > 0 && page <= 65535 ? 1 : 0; }
