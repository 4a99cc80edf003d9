/*
 * Builds the shunting point's question as a descriptor and runs it, with the train-following view
 * moved to the point's level while it runs. RpAsk_Ask puts the view back after the dialog, also
 * when the build fails and nothing is shown.
 */
#include "dialogs/rpask.h"

#include "dialogs/ptsask.h"
#include "platform/dfw.h"
#include "operation/trn.h"
#include "render/map.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

int RpAsk_BuildDesc(const RpQuestion* q, int following, u8* bytes, u32 size) {
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, size);
  Dfw_AddTitle(&b, RPASK_TXT_TITLE, 0, q->Default);
  Dfw_AddStatic(&b, 190, u16(q->Text));
  for (int answer = RP_ANSWER_REFUSE; answer <= RP_ANSWER_STOP_SIMULATION; ++answer) {
    int disabled = 0;
    if (answer == RP_ANSWER_TAKE) disabled = !q->TakeOffered;
    if (answer == RP_ANSWER_STOP_FOLLOWING) disabled = !following;
    if (answer == RP_ANSWER_FOLLOW) disabled = following;
    // Answer 122 takes text 15525 + 2, so the buttons follow the answers' order.
    Dfw_AddCaption(&b, u16(answer), u16(RPASK_TXT_ANSWERS + answer - RP_ANSWER_REFUSE), disabled);
  }
  Dfw_AddButton(&b, DLG_HELP);
  return Dfw_BuildEnd(&b);
}

int RpAsk_Ask(const RpQuestion* q) {
  const i32 back = PtsAsk_CentreFollowedView(q->X, q->Y, q->Level);
  u8 bytes[RPASK_DESC_SIZE];
  int code = 0;
  if (!RpAsk_BuildDesc(q, Trn_GetFollowed() != nullptr, bytes, sizeof bytes)) code = Dfw_RunDesc(RPASK_DLG, bytes);
  PtsAsk_ReturnFollowedView(q->X, q->Y, back);
  // A failed build and any code outside the six answers both give 0.
  return code >= RP_ANSWER_REFUSE && code <= RP_ANSWER_STOP_SIMULATION ? code : 0;
}
