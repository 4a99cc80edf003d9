// The wiring of the layers: start-up installs the hooks through which the
// model and the operation layer tell the layers above them what happened (a
// cell changed, the layout was modified, a simulated minute passed) and ask
// them what only they know (the active view, the position marks, the vehicle
// catalogue, display options).
//
// Owns nothing but the one place where every such hook is installed; the
// shell-side ends of the hooks live here too. Start-up calls it first thing
// in module initialisation; tests that rely on the upward calls call it in
// their fixtures.
#pragma once

// Installs every hook: Grid_SetViewHooks, Lay_SetHooks, Genl_SetHooks,
// Clk_SetHooks, Trn_SetHooks, Hst_SetHooks, Map_SetShellHooks (the active
// and followed view). Calling it again changes nothing.
void Wire_InstallHooks(void);

// The dialog framework's hooks alone (DfwHooks: colours, fonts, pictures,
// the owner window, the modal count, the trace box's hold of the
// simulation; help): for tests that open dialogs without the program.
void Wire_InstallFrameworkHooks(void);
// The table of the templates with a window procedure of their own
// (platform/dfw_win32.h; the window half of the root names them, natively
// there are none); Wire_InstallFrameworkHooks installs it.
void Wire_InstallTemplateProcs(void);

// The registration tables of the dialog modules that Wire_InstallHooks
// installs (shell/modreg), in their order; the count. For the table checks.
struct ModReg;
typedef const ModReg* (*WireModuleTable)(void);
int Wire_DialogModules(const WireModuleTable** tables);
