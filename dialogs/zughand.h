// The split of a train driven by hand (template 121): where a shunting
// point splits such a train, its driver chooses the point's position, the
// train's own position, or no split. The railway operation asks through its
// hook (Trn_SetSplitAskHook), which start-up sets to Zug_AskHandSplit.
//
// Owns nothing but the descriptor while the dialog runs; the dialog shows
// the train's composition as the split dialog does (the composition's
// train list). Main thread only.
#pragma once
#include "platform/dfw.h"
#include "platform/types.h"

struct TrainRec;

enum { ZUG_DLG_HAND_SPLIT = 121 };
enum { ZUG_HAND_POINT = 120, ZUG_HAND_OWN = 121, ZUG_HAND_NONE = 122 };

// The answer of an end code: b for 120, c for 121, 0 for 122, a for any
// other (the proposal stands).
i32 Zug_HandSplitAnswer(int endCode, i32 a, i32 b, i32 c);
// Runs template 121 with the two lines above and below the train: the
// default button is 120 when a equals b, else 121. The answer as above.
i32 Zug_SplitHandTrain(i32 a, i32 b, i32 c, const wch* upper, const wch* lower);
// The hook of the railway operation: the train's composition into the
// train list, then Zug_SplitHandTrain.
i32 Zug_AskHandSplit(const TrainRec* t, i32 proposal, i32 pointPosition, i32 ownPosition, const wch* pointLine,
                     const wch* ownLine);

