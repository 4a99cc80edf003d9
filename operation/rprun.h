// The train side of the shunting points: the decision for a passing train
// (every out set on every path) and the question to the user who drives it,
// a hook (RpHooks) that start-up installs. The points are the model's
// (model/rngp). Main thread only.
#pragma once
#include "model/rngp.h"

struct TrainRec;

// The question put to the user who drives the train, and its answers.
enum {
  RP_ANSWER_REFUSE = 120,
  RP_ANSWER_TAKE = 121,
  RP_ANSWER_RESULT = 122,
  RP_ANSWER_STOP_FOLLOWING = 123,
  RP_ANSWER_FOLLOW = 124,
  RP_ANSWER_STOP_SIMULATION = 125
};
struct RpQuestion {
  TrainRec* Train;
  i32 X, Y, Level;
  u32 Text;         // language text of the question
  int TakeOffered;  // 0: the take answer is not offered
  int Default;      // the answer the dialog proposes
};
// Start-up installs the dialog (template 120) and the simulation stop;
// without them the user counts as having taken the proposal.
struct RpHooks {
  int (*ask)(const RpQuestion* q);  // the answer 120..125, anything else: the proposal
  void (*stopSimulation)(void);
};
void Rp_SetHooks(const RpHooks* hooks);

// The decision for a train moving with dirMask onto the cell: 0 not taken,
// RP_WAIT the user stopped the simulation, else the value for the split
// (result value | 1). Every out is set on every path (0 when not taken).
u32 Rp_ForTrain(TrainRec* t, i32 x, i32 y, i32 level, u32* trainValue, u32* value2, u32* value4, u32* value3,
                u32* value5, u32 dirMask);
