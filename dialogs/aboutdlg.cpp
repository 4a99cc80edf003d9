#include "dialogs/aboutdlg.h"

#include "platform/lng.h"
#include "platform/print.h"

namespace {
enum : u16 {
  TXT_PROGRAM = 800, TXT_VERSION = 801, TXT_WHAT = 805, TXT_TITLE = 16260, TXT_RIGHTS = 16261,
  TXT_BUTTON_FIRST = 16262
};
// The pages of the buttons 120..124, in that order.
const u32 kTopics[ABD_BTN_LAST - ABD_BTN_FIRST + 1] = {40052, 40051, 40054, 40053, 40055};
}  // namespace

u32 Abd_TopicOfButton(int control) {
  return control >= ABD_BTN_FIRST && control <= ABD_BTN_LAST ? kTopics[control - ABD_BTN_FIRST] : 0;
}

int Abd_BuildDesc(DlgBuild* b, wch* name) {
  Fmt_Print(name, ABD_LINE_UNITS, u"%s %s", Lng_GetText(TXT_PROGRAM), Lng_GetText(TXT_VERSION));
  Dfw_AddTitle(b, TXT_TITLE, ABD_HELP, DLG_ID_OK);
  Dfw_AddStaticString(b, 190, name);
  Dfw_AddStatic(b, 191, TXT_WHAT);
  Dfw_AddStatic(b, 192, TXT_RIGHTS);
  for (int i = ABD_BTN_FIRST; i <= ABD_BTN_LAST; ++i) Dfw_AddCaption(b, u16(i), u16(TXT_BUTTON_FIRST + i - ABD_BTN_FIRST), 0);
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

void Dlg_About(void) {
  u8 bytes[200];
  wch name[ABD_LINE_UNITS];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  if (Abd_BuildDesc(&b, name) != 0) return;
  Abd_RunDialog(bytes);
}
