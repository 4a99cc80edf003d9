// The numbered families of settings keys: the fonts (Font<kind>N the face,
// Font<kind>W its numbers), the colours (Farbe<i>), the searched texts
// (SuchText<i>) and the recent files (DName<i>). Each family is read from
// the text being read and written to the write stream as a whole; a
// malformed key of a family is named in the report and the rest is read.
// Main thread.
#pragma once
#include "shell/cfg.h"

enum { CFG_FAMILY_FONTS, CFG_FAMILY_COLOURS, CFG_FAMILY_SEARCH, CFG_FAMILY_RECENT };

// Reads a family's keys: 0, or 3 when one was refused. dialogs: the
// accessors of the searched texts; null: those are kept as read.
int Cfg_ReadFamily(int family, const CfgDialogKeys* dialogs);
// Writes a family's keys: 0 or the write stream's first error.
int Cfg_WriteFamily(int family, const CfgDialogKeys* dialogs);
// The fonts to their built-in faces, the recent-file list and (through
// dialogs, when given) the searched texts emptied.
void Cfg_ResetFamilies(const CfgDialogKeys* dialogs);
