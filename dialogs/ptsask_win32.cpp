#include "dialogs/ptsask.h"

#include "platform/dfw_win32.h"
#include "resources/resid.h"

// The shunting points' question template serves: its text, six answers and Help.
int PtsAsk_Run(u8* bytes) {
  const int r = Dfw_RunModal(nullptr, IDD_SHUNT_ASK, DlgF_Einfach, bytes);
  return r >= PTSASK_BRANCH1 && r <= PTSASK_STOP_SIMULATION ? r : 0;
}
