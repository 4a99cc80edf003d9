/*
 * Builds the paste question from the name and captions 120 to 123, then runs template 87; a failed
 * build or any other end code returns 0, which skips the line.
 */
#include "dialogs/linask.h"

#include "platform/dfw.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"

enum : u16 { TXT_ASK = 12125, TXT_CREATE = 12126 };

int LinAsk_Create(const wch* name) {
  wch text[200];
  Fmt_Print(text, 200, u"%s: %s", Lng_GetText(TXT_ASK), name);
  u8 bytes[LINASK_DESC_SIZE];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, MSG_TITLE_QUESTION, 0, -1);
  Dfw_AddStaticString(&b, LINASK_TEXT, text);
  for (u16 i = 0; i < 4; ++i) Dfw_AddCaption(&b, u16(LINASK_CREATE + i), u16(TXT_CREATE + i), 0);
  if (Dfw_BuildEnd(&b)) return 0;
  const int r = Dfw_RunDesc(LINASK_DLG, bytes);
  return r >= LINASK_CREATE && r <= LINASK_SKIP_ALL ? r : 0;
}
