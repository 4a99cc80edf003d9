// The train side of the log points and the run log: the event and passing
// lines of a train and the line of a dispatcher message, written through the
// run log of model/logp. Main thread only.
#pragma once
#include "model/logp.h"

// Texts of the run log's train and vehicle lines and its message events.
enum {
  LOGP_TEXT_VEHICLES = 6080,
  LOGP_TEXT_LENGTH = 6081,
  LOGP_TEXT_TURNED = 6082,
  LOGP_TEXT_VEHICLE = 6090,
  LOGP_TEXT_VEHICLE_NUMBER = 6091,
  LOGP_TEXT_VEHICLE_LENGTH = 6092,
  LOGP_TEXT_VEHICLE_TURNED = 6093,
  LOGP_TEXT_PICTURE_MISSING = 6094,
  LOGP_TEXT_MESSAGE = 6054
};

struct TrainRec;

// One event line (kinds 0..6) for the train at its head cell; time: the
// event time in seconds of the day for kind 6, -1 none.
void Logp_LogEvent(const TrainRec* t, u32 kind, i32 time);
// The passing lines for a train whose head moved from the previous cell
// (its first cell before the move) to the given one.
void Logp_LogPassing(const TrainRec* t, i32 x, i32 y, i32 level);
// One line for a dispatcher message (with option bit 2).
void Logp_LogDispatchMsg(i32 x, i32 y, i32 level, const wch* lineText, const wch* message, u32 lineId,
                         const TrainRec* t);
