// The question a turnout controller puts to the user who drives a train
// (template 120): which branch to take, stop or start following, or stop
// the simulation. Installed as the turnout store's askBranch hook.
//
// Owns nothing but the dialog's descriptor while it runs. The descriptor,
// the answers and the view centring are portable; the framework runs the
// template (natively the test's stand-in user answers, else it is closed).
// Main thread only.
#pragma once
#include "operation/pts.h"
#include "platform/types.h"

enum { PTSASK_DLG = 120, PTSASK_DESC_SIZE = 200 };
enum : u16 { PTSASK_TXT_TITLE = 15020, PTSASK_TXT_QUESTION = 15021, PTSASK_TXT_ANSWERS = 15028 };
// The answers: branches 1..3, stop following, follow, stop the simulation.
enum { PTSASK_BRANCH1 = 120, PTSASK_BRANCH3 = 122, PTSASK_STOP_FOLLOWING = 123, PTSASK_FOLLOW = 124,
       PTSASK_STOP_SIMULATION = 125 };

// The descriptor: title, question, the three branch buttons (branch 3
// disabled on a two-branch turnout) with the turnout's picture set to each
// branch above them, the turnout's piece in the controller's style (its
// option word), the cell as it stands, the other answers and Help; the focus
// on the proposed branch. 0 ok, 1 too small.
int PtsAsk_BuildDesc(const TurnoutController* c, u32 proposed, u32 cellCode, u8* bytes, u32 size);
// The branch an answer gives (1..3, or PTS_USER_STOPPED), after doing what
// the answer asks; a closed dialog (0) and the following answers take the
// proposed branch.
u32 PtsAsk_Answer(int answer, u32 proposed);
// A question about a cell to the driving user: the view that follows trains,
// when it shows another level, is centred on the cell. The level to put it
// back to afterwards (view option TRN_VIEW_KEEP_LEVEL), or PTSASK_NO_LEVEL.
enum { PTSASK_NO_LEVEL = 1 };
i32 PtsAsk_CentreFollowedView(i32 x, i32 y, i32 level);
// After the question: the view back at that level (nothing for PTSASK_NO_LEVEL).
void PtsAsk_ReturnFollowedView(i32 x, i32 y, i32 back);
// The askBranch hook: centres the following view on the turnout when it
// shows another level, asks, answers, and puts the view back.
u32 PtsAsk_Ask(TrainRec* t, const TurnoutController* c, u32 proposed);
