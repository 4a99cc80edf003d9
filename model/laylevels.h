// The after-load level pass: layout files before 0x383C drew a track that
// dips below the ground as two ramp pieces on level 0 with the track
// between them still on level 0. For each such ramp this builds the lower
// part - the descent, the lowered track on the first free level, the
// ascent - in the levels below. Places it cannot convert are counted and
// their positions put on the clipboard as "x,y,level" lines.
//
// Owns nothing; writes the grid. The ramp walk reads the trains too: it is
// railway operation's (operation/trnramp), reached through hooks that
// start-up installs (shell/wire); without them no cell counts as a ramp and
// the pass converts nothing. Main thread only.
#pragma once
#include "platform/types.h"

// Texts of building the levels below ramps.
enum {
  LAY_TEXT_LEVELS_BUILDING = 11860,
  LAY_TEXT_LEVELS_PASS = 11861,
  LAY_TEXT_LEVELS_ROW = 11862,
  LAY_TEXT_LEVELS_CONVERTED = 11863
};

// -1 when a cell could not be written (no memory for a block); else the
// number of places not converted (0 all done, also for an empty grid).
i32 Lay_ConvertLevels(void);

struct LayLevelHooks {
  int (*rampDownClass)(u32 code);      // Trn_RampDownClass
  u32 (*rampPartnerCode)(u32 code);    // Trn_RampPartnerCode
  int (*findRampAlong)(i32* x, i32* y, i32* distance, u32 dirCode);  // Trn_FindRampAlong
};
// Copies the hooks; null or a null member: no ramp anywhere.
void Lay_SetLevelHooks(const LayLevelHooks* hooks);
