#include "dialogs/dfw.h"

// The native build has no dialogs: no brushes to make.
void Dfw_PlatformBrushes(int create) {}

static DfwNativeAnswer s_nativeAnswer;

void Dfw_SetNativeAnswer(DfwNativeAnswer answer) { s_nativeAnswer = answer; }

int Dfw_RunNative(u32 templateId, DlgDesc* desc) {
  return s_nativeAnswer ? s_nativeAnswer(templateId, desc) : DLG_RESULT_CANCEL;
}
