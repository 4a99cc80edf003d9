// The multi-way turnout dialog (template 32): the group of part controllers
// of a combined turnout piece (a double slip has four, a single slip and a
// double turnout two), one line per part with its kind and connections,
// each part's controller editor, the group's number and display style, and
// the info text.
//
// Opening makes sure the parts fit the tile: parts of another branch layout
// (the tile's shape changed) and a single controller go, missing parts are
// made with the group's number. When the dialog ends with Cancel the cell's
// controllers are put back as they were before it opened, so that a
// placement the user gives up leaves no parts for a tile never placed.
//
// The portable half works out the parts, builds the form and keeps the
// group consistent through operation/pts; the framework runs the template
// with the window half's procedure, which hides the unused part lines.
// Natively no dialog runs unless a native answer is installed
// (platform/dfw.h). Main thread only.
#pragma once

// Control ids of template 32, shared with resources/points.rc (plain
// defines, since windres reads this block): a part's button and the text
// of its kind, one a part; the number and info buttons.
#define MWD_BTN_PART 120
#define MWD_ID_KIND 190
#define MWD_BTN_NUMBER 124
#define MWD_BTN_INFO 103

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { MWD_DLG = 32 };
enum { MWD_MAX_PARTS = 4 };
// Results, as the placement reads them: 0 stops it, 2 places the tile.
enum { MWD_STOP = 0, MWD_PLACE = 2 };

// The parts of a combined piece: their number (4 on a double slip, 2 on a
// single slip or a double turnout, 0 for another code) and, for part 1..n,
// its connector words: entry, the straight exit (branch 1), the curved exit
// (branch 2), 0.
int Mwd_PartCount(u32 code);
int Mwd_PartWords(u32 code, int part, u32 words[4]);
// The language text of a controller kind in the part lines.
u32 Mwd_KindText(u32 kind);
// The title: the tile's name, the group's number and the parts it has.
void Mwd_Title(u32 code, u32 id, wch* out, i32 size);
// Makes the cell's controllers the parts of the tile: 0 with the group's
// number in *id; 879 no number is free (nothing changed); 899 a part could
// not be made (the parts made are gone again). The messages are shown.
int Mwd_EnsureParts(i32 x, i32 y, i32 level, u32 code, u32* id);
// The dialog for the combined piece newCode at the cell (oldCode: what the
// cell holds now).
int Dlg_EditMultiWei(i32 x, i32 y, i32 level, u32 newCode, u32 oldCode);
#endif  // RC_INVOKED
