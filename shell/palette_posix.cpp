// Natively there is no frame window: the bar is not painted.
#include "shell/palette.h"

void Ewin_DrawPalette(void* dc) { (void)dc; }
