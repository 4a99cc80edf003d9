// Natively there are no menus or tooltips to show.
#include "shell/cmdmouse.h"

void Cmd_CellContextMenu(void* owner, i32 point) {}
u16 Cmd_PopupHelpContext(void* menu, void* popup) { return 0; }
int Cmd_RegisterPanelTooltips(void) { return 1; }
