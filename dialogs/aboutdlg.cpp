/*
 * Builds the about box from a descriptor and runs it. The descriptor holds the name and version
 * line, three statics, five page captions, OK and Help. Page buttons are mapped to help topics.
 * The ticker's arithmetic is kept here for the window side to draw: which row and 2-pixel slice
 * scroll in at each tick, where a line is centred, and which colour code its text takes. The
 * ticker's state is a run flag and a tick count that Abd_TickerStart zeroes and each
 * Abd_TickerTick call advances by one.
 */
#include "dialogs/aboutdlg.h"
#include "shell/modreg.h"

#include "platform/lng.h"
#include "platform/print.h"
#include "render/pal.h"

namespace {
enum : u16 { ABD_TXT_TITLE = 16260, ABD_TXT_RIGHTS = 16261, ABD_TXT_BUTTON_FIRST = 16262 };
// The pages of the buttons ABD_BTN_FIRST..ABD_BTN_LAST, in that order.
const u32 kTopics[ABD_BTN_LAST - ABD_BTN_FIRST + 1] = {40052, 40051, 40054, 40053, 40055};
}  // namespace

u32 Abd_TopicOfButton(int control) {
  // Ids outside 120..124 give 0; e.g. control 122 gives kTopics[2], 40054.
  return control >= ABD_BTN_FIRST && control <= ABD_BTN_LAST ? kTopics[control - ABD_BTN_FIRST] : 0;
}

int Abd_BuildDesc(DlgBuild* b, wch* name) {
  Fmt_Print(name, ABD_LINE_UNITS, u"%s %s", Lng_GetText(LNG_TEXT_PROGRAM), Lng_GetText(LNG_TEXT_VERSION));
  Dfw_AddTitle(b, ABD_TXT_TITLE, ABD_HELP, DLG_ID_OK);
  Dfw_AddStaticString(b, ABD_NAME, name);
  Dfw_AddStatic(b, ABD_WHAT, LNG_TEXT_PROGRAM_KIND);
  Dfw_AddStatic(b, ABD_RIGHTS, ABD_TXT_RIGHTS);
  // Caption texts follow the ids in step: button 120 takes text 16262, button 124 takes 16266.
  for (int i = ABD_BTN_FIRST; i <= ABD_BTN_LAST; ++i) Dfw_AddCaption(b, u16(i), u16(ABD_TXT_BUTTON_FIRST + i - ABD_BTN_FIRST), 0);
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

void Dlg_About(void) {
  u8 bytes[200];
  wch name[ABD_LINE_UNITS];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  // A descriptor that fails to build is never run.
  if (Abd_BuildDesc(&b, name) != 0) return;
  Dfw_RunDesc(ABD_DLG, bytes);
}

// ---------------------------------------------------------------- the ticker

void Abd_TickerStart(AbdTicker* t) {
  t->running = 1;
  t->tick = 0;
}

void Abd_TickerStop(AbdTicker* t) { t->running = 0; }

i32 Abd_TickerLineCount(void) {
  i32 n = 0;
  while (n < ABD_TICKER_MAX_LINES && Lng_GetTextLength(TextId(ABD_TICKER_TEXT + n)) > 0) ++n;
  return n;
}

const wch* Abd_TickerLine(i32 line) { return Lng_GetText(TextId(ABD_TICKER_TEXT + line)); }

i32 Abd_TickerTick(AbdTicker* t, i32* slice) {
  const u32 perRow = ABD_TICKER_ROW / ABD_TICKER_STEP;
  const u32 row = t->tick / perRow;
  *slice = i32(t->tick % perRow);
  ++t->tick;
  const i32 count = Abd_TickerLineCount();
  if (!(row & 1) || count == 0) return -1;
  return i32((row / 2) % u32(count));
}

i32 Abd_TickerLineX(i32 textWidth, i32 clientWidth) {
  // Width in whole units, rounded up; e.g. text 100 in client 300 gives 7 units, 18 - 7 = 11 free,
  // x = 5 * 16 = 80; a text wider than the client starts at 0.
  const i32 units = (textWidth + ABD_TICKER_ROW - 1) / ABD_TICKER_ROW;
  const i32 free = clientWidth / ABD_TICKER_ROW - units;
  return free > 0 ? free / 2 * ABD_TICKER_ROW : 0;
}

u32 Abd_TickerColourCode(void) {
  const u32 rgb = 0xFFFFFF;
  // Only the low 24 bits of each colour are compared.
  if ((Pal_GetColour(PAL_STATIC_BACK) & rgb) != (Pal_ColourCodeToRgb(15) & rgb)) return 143;
  return (Pal_GetColour(PAL_STATIC_TEXT) & rgb) == (Pal_ColourCodeToRgb(128) & rgb) ? 132 : 128;
}


// ---------------------------------------------------------------- registration

const ModReg* AboutDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_ABOUT, Dlg_About},
  };
  static const ModReg table = {"aboutdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
