// The train side of the timetable points: train movement asks Tp_GetDetails
// when a train comes to a timetable point cell (a waiting train becomes the
// cell's occupant, in arrival order), the clock runs Tp_CheckAll once per
// simulated second (releases through Trn_ReleaseHeldAt, queues, dispatcher
// messages 13 and 27). Tp_Query tells when the train waiting at a cell may
// leave. The points themselves are the model's (model/tp). Main thread.
#pragma once
#include "model/tp.h"

// The point's answer for a train of that line and number coming to the cell
// in a direction: 1 no point (or not this direction); 0 registered as
// waiting; 5 or 6 a queued slot taken (*slot, seconds of the day); 2, 3, 4
// the rule does not take the train. testOnly changes nothing. *extra the
// extra value or -1; *speed the speed the point names for the trains it
// serves: its extra value (thousandths, as a train's speeds), -1 none.
int Tp_GetDetails(i32 x, i32 y, i32 level, u32* slot, int testOnly, u32 dirMask, i32* extra, i32* speed, u32 line,
                  u32 number);
// The group of the point's rule that takes a train of that line and number
// now (copied into *out when given): the train data a train takes over. 0,
// -1 no point at the cell or no group takes the train.
int Tp_MatchTrainRule(i32 x, i32 y, i32 level, u32 line, u32 number, LinGroupCopy* out);
// When the train waiting at the cell may leave (PackedWeekTime, 0 none);
// *source 0 schedule, 1 the train's times, 2 line conditions.
PackedWeekTime Tp_Query(i32 x, i32 y, i32 level, int* source);
// 1 none, 2 no occupant, 0 the occupant cleared.
int Tp_ReleaseAtCell(i32 x, i32 y, i32 level);
// Once per simulated second.
void Tp_CheckAll(void);

// A train standing on the cell gives the occupant's line and number in
// files that did not keep them (the loader's question, GridTrainHooks).
void Tp_OccupantFromTrain(i32 x, i32 y, i32 level, u32* occ);
