/*
 * Asks the driver of a hand-driven train where a shunting point should split it. Zug_AskHandSplit
 * loads the train's vehicles into the shared g_zugTrain composition that the dialog paints.
 * Zug_SplitHandTrain builds the dialog descriptor in a local byte buffer and runs it, and
 * Zug_HandSplitAnswer turns the end code into a position. The shared composition is put back after
 * the dialog returns.
 */
#include "dialogs/zughand.h"

#include "dialogs/zugdlg.h"
#include "operation/trn.h"
#include "operation/trnlist.h"

i32 Zug_HandSplitAnswer(int endCode, i32 a, i32 b, i32 c) {
  switch (endCode) {
    case ZUG_HAND_POINT: return b;
    case ZUG_HAND_OWN: return c;
    case ZUG_HAND_NONE: return 0;
  }
  return a;
}

i32 Zug_SplitHandTrain(i32 a, i32 b, i32 c, const wch* upper, const wch* lower) {
  u8 bytes[200];
  DlgBuild build;
  Dfw_BuildBegin(&build, bytes, sizeof bytes);
  Dfw_AddTitle(&build, 19152, 0, a == b ? ZUG_HAND_POINT : ZUG_HAND_OWN);
  Dfw_AddStaticString(&build, 191, upper);
  Dfw_AddStaticString(&build, 192, lower);
  Dfw_AddCaption(&build, ZUG_HAND_POINT, 19153, b == 0);
  Dfw_AddCaption(&build, ZUG_HAND_OWN, 19154, 0);
  Dfw_AddCaption(&build, ZUG_HAND_NONE, 19155, 0);
  Dfw_AddButton(&build, DLG_CANCEL);
  Dfw_AddButton(&build, DLG_HELP);
  Dfw_BuildEnd(&build);
  return Zug_HandSplitAnswer(Dfw_RunDesc(ZUG_DLG_HAND_SPLIT, bytes), a, b, c);
}

i32 Zug_AskHandSplit(const TrainRec* t, i32 proposal, i32 pointPosition, i32 ownPosition, const wch* pointLine,
                     const wch* ownLine) {
  // The dialog paints the train list; the train's own is kept aside for a
  // train properties form that may be open beneath.
  const ZugComposition kept = g_zugTrain;
  TrainReadOut out{};
  out.vehicles = g_zugTrain.entries;
  out.wanted = ZUG_MAX_ENTRIES;
  out.storedOrder = 1;
  // When the train is not found by its list index, the dialog shows an empty composition (count 0)
  // instead of the train's vehicles.
  g_zugTrain.count = TrnList_GetByIndex(TrnList_IndexOf(t->Line, t->Number), &out) ? t->VehicleCount : 0;
  const i32 r = Zug_SplitHandTrain(proposal, pointPosition, ownPosition, pointLine, ownLine);
  g_zugTrain = kept;
  return r;
}
