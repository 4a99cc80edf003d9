// The sound point dialog (template 181): whether a passing train sounds its
// horn (at once or after a countdown) and what becomes of its running
// sound, the rule with the choice of the trains it names or the others,
// the directions and the display style.
//
// The portable half fills the form from the sound module, checks it with
// its numbered messages and stores through Snd_CreatePoint; the framework
// runs the template. Natively no dialog runs unless a native answer is
// installed (platform/dfw.h). Main thread only.
#pragma once

// Control ids of the template, shared with resources/points.rc (plain
// defines, since windres reads this block): the rule and its choice, the
// radio rows and the labels.
#define SPD_ID_RULE 140
#define SPD_ID_DIRECTION 400  // 400..402
#define SPD_ID_HORN 403       // 403..405
#define SPD_ID_RUN 406        // 406..409
#define SPD_ID_LINES_NOT 470
#define SPD_BTN_INFO 103
#define SPD_ID_HORN_LABEL 190
#define SPD_ID_RUN_LABEL 191
#define SPD_ID_DIRECTION_LABEL 192
#define SPD_ID_STYLE_LABEL 193
#define SPD_ID_RULE_LABEL 194

#ifndef RC_INVOKED
#include "dialogs/eldlg.h"
#include "platform/dfw.h"
#include "model/rule.h"
#include "platform/types.h"

enum { SPD_DLG = 181 };

struct SoundForm : EldCellForm {
  u32 flags, dirMask, style;
  wch rule[RULE_TEXT_SIZE];
};
// The form of the cell's point, or of a new one (the horn at once, the
// running sound as it is, both directions, the remembered style). 1 when a
// point is there.
int Spd_FillForm(SoundForm* f, i32 x, i32 y, i32 level, u32 code);
// The form's steps for Dfw_RunForm (its descriptor, the read-back, OK).
// OK: neither the horn nor the running sound chosen 306 (focus 405), the
// rule (its parser's message, focus 140), then the store when anything
// differs (refused 307). A DFW_FORM_* result.
extern const DfwForm<SoundForm> g_spdForm;
// The sound point dialog of the cell: 1 after OK (stored, or nothing
// changed), 0 after Cancel or a refused store (a placement stops on 0).
int Dlg_EditSoundPoint(i32 x, i32 y, i32 level, u32 code);

// The sound point dialog for start-up (shell/modreg).
struct ModReg;
const ModReg* SndpDlg_Registration(void);

#endif  // RC_INVOKED
