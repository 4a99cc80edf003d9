/*
 * Builds and answers the branch question a turnout controller puts to the driving user. PtsAsk_Ask
 * first centres the train-following view on the turnout's level. It then builds the descriptor
 * into a stack buffer of PTSASK_DESC_SIZE bytes and runs the dialog only when the build fits. It
 * turns the answer into a branch, and finally returns the view to its earlier level. A build that
 * does not fit, or a dialog that is closed, leaves the proposed branch.
 */
#include "dialogs/ptsask.h"

#include "platform/dfw.h"
#include "model/cellcode.h"
#include "model/grid.h"
#include "operation/trn.h"
#include "operation/trnfollow.h"
#include "render/map.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

int PtsAsk_BuildDesc(const TurnoutController* c, u32 proposed, u32 cellCode, u8* bytes, u32 size) {
  const u32 words[4] = {c->EntryDir, c->Exit1, c->Exit2, c->Exit3};
  // Each branch picture's code carries that branch's word shifted up by 8 bits, ORed over all four
  // connection words.
  const u32 all = words[0] | words[1] | words[2] | words[3];
  // A proposal outside 1..3, or 3 on a two-branch turnout, becomes 1. The focus then goes to
  // button 119 + proposed, so proposal 2 focuses button 121.
  if (proposed < 1 || proposed > 3 || (proposed == 3 && !c->Exit3)) proposed = 1;
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, size);
  Dfw_AddTitle(&b, PTSASK_TXT_TITLE, 50641, i32(PTSASK_BRANCH1 + proposed - 1));
  Dfw_AddStatic(&b, 190, PTSASK_TXT_QUESTION);
  for (int branch = 1; branch <= 3; ++branch) {
    if (branch == 3 && !c->Exit3) continue;
    // The picture above the branch's button.
    Dfw_AddCellImage(&b, i16(20 + 54 * (branch - 1)), 26, (words[branch] << 8) | all, nullptr, 0);
  }
  // The turnout's piece drawn in the controller's style, beside the cell as
  // the map shows it; a reservation mark is no part of the piece's code.
  const u32 piece = Cell_Normalised(cellCode);
  if (Cell_IsElement(piece)) Dfw_AddPicture(&b, 0, 246, 26, piece, c->Option, DLG_PIC_SMALL, 0);
  Dfw_AddCellImage(&b, 300, 26, cellCode, nullptr, DLG_CELL_FRAME);
  for (int answer = PTSASK_BRANCH1; answer <= PTSASK_STOP_SIMULATION; ++answer) {
    // Texts: 15031..15033 the branches, 15028..15030 the other answers.
    const u16 text = u16(answer <= PTSASK_BRANCH3 ? PTSASK_TXT_ANSWERS + 3 + answer - PTSASK_BRANCH1
                                                  : PTSASK_TXT_ANSWERS + answer - PTSASK_STOP_FOLLOWING);
    Dfw_AddCaption(&b, u16(answer), text, answer == PTSASK_BRANCH3 && !c->Exit3);
  }
  Dfw_AddButton(&b, DLG_HELP);
  return Dfw_BuildEnd(&b);
}

u32 PtsAsk_Answer(int answer, u32 proposed) {
  switch (answer) {
    case PTSASK_BRANCH1:
    case PTSASK_BRANCH1 + 1:
    // Answers 120..122 give branches 1..3; for example, 121 gives 2.
    case PTSASK_BRANCH3: return u32(answer - PTSASK_BRANCH1 + 1);
    // Both following answers change how trains are followed, then keep the proposed branch.
    case PTSASK_STOP_FOLLOWING: TrnList_StopFollowing(); return proposed;
    case PTSASK_FOLLOW: TrnList_SetFollowMode(1); return proposed;
    // Stopping the simulation gives PTS_USER_STOPPED in place of a branch.
    case PTSASK_STOP_SIMULATION: Ewin_RunStop(EWIN_RUN_STOP); return PTS_USER_STOPPED;
    default: return proposed;
  }
}

i32 PtsAsk_CentreFollowedView(i32 x, i32 y, i32 level) {
  const i32 slot = g_followedViewSlot;
  // A slot out of range, a view without a window, or a view already on the turnout's level needs
  // no move. PTSASK_NO_LEVEL then tells PtsAsk_ReturnFollowedView to do nothing.
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window || g_mapViews[slot].level == level)
    return PTSASK_NO_LEVEL;
  const i32 back = g_mapViews[slot].level;
  Ewin_CentreOnCell(slot, x, y, level);
  // The earlier level is handed back only under TRN_VIEW_KEEP_LEVEL. Without it, the view stays on
  // the turnout's level after the question.
  return (Trn_GetViewOptions() & TRN_VIEW_KEEP_LEVEL) ? back : i32(PTSASK_NO_LEVEL);
}

void PtsAsk_ReturnFollowedView(i32 x, i32 y, i32 back) {
  const i32 slot = g_followedViewSlot;
  // The slot and window are checked again, since the view may have closed while the question was
  // open.
  if (back == PTSASK_NO_LEVEL || slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return;
  Ewin_CentreOnCell(slot, x, y, back);
}

u32 PtsAsk_Ask(TrainRec*, const TurnoutController* c, u32 proposed) {
  const i32 back = PtsAsk_CentreFollowedView(c->X, c->Y, c->Level);
  u8 bytes[PTSASK_DESC_SIZE];
  u32 branch = proposed;
  // PtsAsk_BuildDesc gives 0 when the descriptor fits; only then is the dialog run. The proposal
  // stands otherwise.
  if (!PtsAsk_BuildDesc(c, proposed, Grid_GetCell(c->X, c->Y, c->Level), bytes, sizeof bytes))
    branch = PtsAsk_Answer(Dfw_RunDesc(PTSASK_DLG, bytes), proposed);
  PtsAsk_ReturnFollowedView(c->X, c->Y, back);
  return branch;
}
