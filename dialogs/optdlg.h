// The option dialogs of the Options and View menus: mouse options (template
// 70), editing options (71), sound options (182) and display options (72).
//
// Each builds its descriptor from the options as they are now, and on OK
// only reads the descriptor back and sets every option through its owner's
// setter; Cancel changes nothing. The descriptors and their read-back are
// portable; the framework's generic procedure runs the templates. Main
// thread only.
#pragma once
#include "platform/dfw.h"
#include "platform/types.h"

enum { OPT_DLG_MOUSE = 70, OPT_DLG_EDITING = 71, OPT_DLG_DISPLAY = 72, OPT_DLG_SOUND = 182 };
enum { OPT_FIELD_UNITS = 12 };

// The edge-scroll speed field of the mouse options and the frame-rate field
// of the display options are the only texts; the caller owns them.
int Opt_BuildMouseDesc(DlgBuild* b, wch* speed);
void Opt_ReadMouseDesc(const DlgDesc* desc, const wch* speed);
int Opt_BuildEditingDesc(DlgBuild* b);
void Opt_ReadEditingDesc(const DlgDesc* desc);
int Opt_BuildSoundDesc(DlgBuild* b);
void Opt_ReadSoundDesc(const DlgDesc* desc);
int Opt_BuildDisplayDesc(DlgBuild* b, wch* frameRate);
// 1 when anything changed (the frame and the views were redrawn).
int Opt_ReadDisplayDesc(const DlgDesc* desc, const wch* frameRate);

// Menu commands 390, 393, 397 and 340 (also control panel field 40).
void Dlg_MouseOptions(void);
void Dlg_EditingOptions(void);
void Dlg_SoundOptions(void);
void Dlg_DisplayOptions(void);

// The option commands for start-up (shell/modreg).
struct ModReg;
const ModReg* OptDlg_Registration(void);
