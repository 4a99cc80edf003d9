// The display fonts dialog (template 155, DlgF_FontAuswahl): the eight
// display fonts of render/font, each with its button and a sample written
// in the font itself. A font's button opens the system's font chooser
// (DlgF_FontHook) started from the font; a confirmed choice is stored
// through the font's setter and every window redrawn. The list opens again
// after each choice until it is closed; its last button puts all eight
// fonts back to their defaults.
//
// The table of fonts and what a choice does are portable; the window half
// (fontdlg_win32) runs the list and the system chooser. Main thread only.
#pragma once

// Control ids of template 155, shared with resources/misc.rc (plain
// defines, since windres reads this block): a button and a sample a font,
// and the defaults button.
#define FND_BTN_FIRST 120
#define FND_ID_SAMPLE 190
#define FND_BTN_DEFAULTS 128

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "render/font.h"
#include "platform/types.h"

enum { FND_DLG = 155, FND_HELP = 41018, FND_CHOOSER_HELP = 41011 };
enum { FND_FONTS = 8 };
enum { FND_SAMPLE_UNITS = FONT_FACE_MAX + 24 };
// The system chooser offers sizes in this range.
enum { FND_SIZE_MIN = 4, FND_SIZE_MAX = 14 };

// The font of button FND_BTN_FIRST + index: its kind, whether the chooser
// offers fixed-pitch fonts only, and its description now.
int Fnd_KindOf(int index);
int Fnd_FixedPitchOnly(int index);
void Fnd_GetFont(int index, FontDesc* out);
// Stores a description as the font of the index (the font's setter).
void Fnd_SetFont(int index, const FontDesc* desc);
// Every font back to its defaults.
void Fnd_ResetAll(void);
// The sample of a font: its face and its size in points.
void Fnd_SampleText(int index, wch* out, i32 size);

int Fnd_BuildDesc(DlgBuild* b, wch (*samples)[FND_SAMPLE_UNITS]);
// What the list's result does: a font button opens its chooser (a
// confirmed choice stored and every window redrawn) and the list comes
// again (1); the defaults button resets all fonts (1); anything else ends
// (0).
int Fnd_OnResult(int result);

// Command 392.
void Dlg_ChooseFonts(void);

// The system chooser for the font of the index, owned by the active view
// (else the frame), started from desc; 1 and desc changed when confirmed.
// Natively 0.
int Fnd_RunChooser(int index, FontDesc* desc);

// The fonts command for start-up (shell/modreg).
struct ModReg;
const ModReg* FontDlg_Registration(void);
#endif  // RC_INVOKED
