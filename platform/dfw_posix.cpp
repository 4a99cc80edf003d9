#include "platform/dfw.h"

// The native build has no dialogs: no brushes to make, and every dialog
// ends as the test's stand-in user answers it (cancelled when none).
void Dfw_PlatformBrushes(int) {}

static DfwNativeAnswer s_nativeAnswer;

void Dfw_SetNativeAnswer(DfwNativeAnswer answer) { s_nativeAnswer = answer; }

int Dfw_RunNative(u32 templateId, DlgDesc* desc) {
  return s_nativeAnswer ? s_nativeAnswer(templateId, desc) : DLG_RESULT_CANCEL;
}

int Dfw_RunDesc(u32 templateId, DlgDesc* desc) { return Dfw_RunNative(templateId, desc); }

// The stand-in user answers with the keys' end codes itself.
int Dfw_RunDescKeys(u32 templateId, DlgDesc* desc, const DfwKeyEnd*) { return Dfw_RunNative(templateId, desc); }

u32 Dfw_RunPickList(u32 templateId, DlgDesc* desc) { return Dfw_PickListResult(Dfw_RunNative(templateId, desc)); }
