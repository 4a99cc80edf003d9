/*
 * Builds the missing-graphics warning's descriptor in a stack buffer and runs it; the caller
 * learns only whether the user pressed the button asking for no more warnings.
 */
#include "dialogs/gfxwarn.h"

#include "platform/dfw.h"
#include "platform/lng.h"
#include "platform/msg.h"

int GfxWarn_BuildDesc(u32 number, const wch* caption, const wch* text, u8* bytes, u32 size) {
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, size);
  Dfw_AddTitleString(&b, caption, Msg_HelpTopic(number), -1);
  Dfw_AddStaticString(&b, GFXWARN_ID_TEXT, text);
  Dfw_AddButton(&b, DLG_OK);
  Dfw_AddCaption(&b, GFXWARN_ID_NO_MORE, GFXWARN_TXT_NO_MORE, 0);
  Dfw_AddButton(&b, DLG_HELP);
  return Dfw_BuildEnd(&b);
}

int GfxWarn_Show(u32 number, const wch* text) {
  wch caption[MSG_CAPTION_SIZE];
  Msg_Caption(caption, MSG_CAPTION_SIZE, Lng_GetText(MSG_TITLE_WARNING), number, 0);
  u8 bytes[GFXWARN_DESC_SIZE];
  // A descriptor too large for the buffer shows nothing and answers 0, so warnings go on; any
  // close other than the no-more button also gives 0.
  if (GfxWarn_BuildDesc(number, caption, text, bytes, sizeof bytes)) return 0;
  return Dfw_RunDesc(GFXWARN_DLG, bytes) == GFXWARN_ID_NO_MORE;
}
