/*
 * Builds the status list and shows it. Dlg_BuildStatusText fills a caller's buffer through a
 * StatWriter and calls the section writers in a fixed order: the layout file, object counts,
 * trains by state, extent and scale, system and memory, grid blocks, display, and the language
 * files. Each line passes through Stat_LineV, which formats it and appends it with its zero. Once
 * a line no longer fits, the writer is marked full and every later line is dropped. Dlg_StatusInfo
 * builds the text into a static buffer, puts the current date and time in the title, and runs the
 * list with copy, OK and help buttons.
 */
#include "dialogs/statdlg.h"
#include "shell/modreg.h"

#include <stdarg.h>

#include "model/dep.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/layfile.h"
#include "model/lfst.h"
#include "model/line.h"
#include "model/logp.h"
#include "model/prlb.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/txt.h"
#include "operation/clock.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "operation/snd.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trnops.h"
#include "platform/dfwfmt.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/cfg.h"

namespace {
// Each line is formatted into a local buffer of this many units before it is appended.
enum { LINE_MAX_UNITS = 200 };
// Shorthand for a language text by its id.
const wch* T(u32 id) { return Lng_GetText(TextId(id)); }
}  // namespace

static void Stat_LineV(StatWriter* w, const wch* fmt, va_list ap) {
  // Once full, the writer ignores every later line, so the list always ends at the last line that
  // fitted and never has a gap.
  if (w->full) return;
  wch line[LINE_MAX_UNITS];
  Fmt_PrintV(line, LINE_MAX_UNITS, fmt, ap);
  // An empty line would end the list: it holds one blank.
  if (!line[0]) line[0] = u' ', line[1] = 0;
  // n counts the line's zero as well: "ab" takes 3 units, and with only 2 units left the writer
  // turns full and the line is dropped.
  const u32 n = u32(Str_Len(line)) + 1;
  if (n > w->left) {
    w->full = 1;
    return;
  }
  Mem_CopyWide(w->at, line, i32(n));
  w->at += n;
  w->left -= n;
}

void Stat_Line(StatWriter* w, const wch* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Stat_LineV(w, fmt, ap);
  va_end(ap);
}

// The language text itself is the format, and kinds tells Lng_GetFormat which values follow.
void Stat_TextLine(StatWriter* w, u32 id, const char* kinds, ...) {
  va_list ap;
  va_start(ap, kinds);
  Stat_LineV(w, Lng_GetFormat(TextId(id), kinds), ap);
  va_end(ap);
}

// Trace: an 80-character text becomes its first 59 characters plus "..", 61 in all. A text of
// exactly 60 characters is cut too, and an empty text becomes one blank so that it does not end
// the list.
void Stat_InfoLine(const wch* text, wch* out, i32 size) {
  const i32 n = Str_Len(text);
  if (n == 0) Fmt_Print(out, size, u" ");
  else if (n >= 60) Fmt_Print(out, size, u"%.59s..", text);
  else Fmt_Print(out, size, u"%s", text);
}

static void Stat_LayoutLines(StatWriter* w) {
  Stat_Line(w, u"%s %s", T(STAT_TEXT_FILE), LayoutFileName);
  int year = 0, second = 0, minute = 0, hour = 0, day = 0, month = 0;
  wch date[64] = {}, time[64] = {};
  // Without a file name, or when the file time cannot be read, date and time stay empty and the
  // line shows only its label.
  if (LayoutFileName[0] &&
      Fio_GetFileTime(LayoutFileName, FOLDER_LAYOUTS, &year, &second, &minute, &hour, &day, &month) == 0) {
    Dfw_FormatDateLocale(u32(day), u32(month), u32(year), date);
    Dfw_FormatTimeLocale(u32(hour), u32(minute), u32(second), time);
  }
  Stat_Line(w, u"%s %s %s", T(STAT_TEXT_WRITTEN), date, time);
  wch version[16] = {};
  // A version of 0 leaves the field blank; any other version shows as four hex digits.
  if (LayoutFileVersion) Fmt_Print(version, 16, u"%04X", u32(LayoutFileVersion));
  Stat_Line(w, u"%s %s  %s", T(STAT_TEXT_VERSION), version, T(STAT_TEXT_VERSION_HINT));
  static wch info[81];
  // A failed lookup clears the text, and Stat_InfoLine then shows one blank. The 64-unit cut
  // buffer holds the longest result, 59 characters plus ".." and a zero.
  if (Lng_GetGeneralInfo(0, info) != 0) info[0] = 0;
  wch cut[64];
  Stat_InfoLine(info, cut, 64);
  Stat_Line(w, u"%s", cut);
  const u32 m = g_simClock.elapsedMinutes;
  // Elapsed minutes split into days, hours and minutes: 1500 minutes shows as 1 day 01:00.
  Stat_Line(w, u"%s %u %02u:%02u", T(STAT_TEXT_ELAPSED), m / 1440, m % 1440 / 60, m % 60);
}

static void Stat_ObjectLines(StatWriter* w) {
  Stat_Line(w, u" ");
  u32 infoChars = 0;
  Info_TotalTextLength(&infoChars);
  Stat_TextLine(w, STAT_TEXT_INFO_POINTS, "ii", Info_Count(), infoChars);
  // Every output of Pts_GetStats is left out; only its return value, the count, is shown.
  Stat_TextLine(w, STAT_TEXT_CONTROLLERS, "i",
                Pts_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr));
  Stat_TextLine(w, STAT_TEXT_SHUNTING, "i", Rp_Count());
  Stat_TextLine(w, STAT_TEXT_TIMETABLE, "i", Tp_Count());
  Stat_TextLine(w, STAT_TEXT_DWX, "i", Dwx_Count());
  Stat_TextLine(w, STAT_TEXT_INSTALLATIONS, "ii", Sig_GetInstallationCount(), Sig_GetElementCount(nullptr));
  Stat_TextLine(w, STAT_TEXT_STOPS, "i", Hst_Count(nullptr));
  Stat_TextLine(w, STAT_TEXT_LFST, "i", Lfst_Count());
  u32 places = 0;
  const u32 depots = Dep_Count(&places);
  Stat_TextLine(w, STAT_TEXT_DEPOTS, "ii", depots, places);
  Stat_TextLine(w, STAT_TEXT_TEXT_RUNS, "i", Txt_Count());
  // Only the low 16 bits of the result count as lines, measured against a fixed 4000. For example,
  // 1000 lines leaves 3000 free, or 75 percent; more than 4000 shows 0 free.
  const u32 lines = Lin_CountAndMax() & 0xFFFF, free = lines < 4000 ? 4000 - lines : 0;
  Stat_TextLine(w, STAT_TEXT_LINES_FREE, "ii", free * 100 / 4000, free);
  // Switched-off log points are not counted.
  Stat_TextLine(w, STAT_TEXT_LOG_POINTS, "i", Logp_Count() - Logp_CountSwitchedOff());
  Stat_TextLine(w, STAT_TEXT_BUFFER_STOPS, "i", Prell_Count(nullptr));
  Stat_TextLine(w, STAT_TEXT_SOUND_POINTS, "i", Snd_GetPointCount());
}

static void Stat_TrainLines(StatWriter* w) {
  const u32 trains = Trn_GetCount();
  Stat_Line(w, u" ");
  Stat_TextLine(w, STAT_TEXT_TRAINS, "i", trains);
  Stat_Line(w, u" ");
  u32 c[8] = {};
  // The return value is the off-track count; the seven outputs are the other states.
  const u32 r = TrnList_CountByState(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]);
  // The eighth class, the moving trains, is what the others leave.
  u32 counted = r;
  for (int i = 0; i < 7; ++i) counted += c[i];
  // Moving trains are whatever the eight counted classes do not cover. The result is clamped at 0
  // so that the unsigned subtraction cannot wrap.
  c[7] = trains > counted ? trains - counted : 0;
  // The rows follow the list's display order, not the order of the c[] entries.
  const struct {
    u32 text, value;
  } rows[] = {{STAT_TEXT_PAUSED, c[0]},         {STAT_TEXT_OFF_TRACK, r},   {STAT_TEXT_AT_STOP, c[1]},
              {STAT_TEXT_BLOCKED, c[6]},        {STAT_TEXT_REVERSING, c[2]}, {STAT_TEXT_COUPLING, c[5]},
              {STAT_TEXT_HELD, c[4]},           {STAT_TEXT_DEPARTURE_SOUND, c[3]}, {STAT_TEXT_RUNNING, c[7]}};
  for (const auto& row : rows) Stat_TextLine(w, row.text, "i", row.value);
  // On track means every train except the paused, off-track and at-stop ones, clamped at 0.
  const u32 onTrack = trains > c[0] + r + c[1] ? trains - c[0] - r - c[1] : 0;
  Stat_TextLine(w, STAT_TEXT_ON_TRACK, "i", onTrack);
}

static void Stat_ExtentLines(StatWriter* w) {
  Stat_Line(w, u" ");
  Stat_Line(w, u"%s", T(STAT_TEXT_EXTENT));
  i32 x1 = 0, y1 = 0, l1 = 0, l2 = 0, y2 = 0, x2 = 0;
  // A non-zero result means no extent is known: every bound, width, height and level count then
  // shows 0. Otherwise, x from 3 to 7 gives a width of 5.
  const int none = Grid_GetExtent(&x1, &y1, &l1, 1, &l2, &y2, &x2) != 0;
  if (none) x1 = y1 = l1 = l2 = y2 = x2 = 0;
  const i32 width = none ? 0 : x2 - x1 + 1, height = none ? 0 : y2 - y1 + 1, levels = none ? 0 : l2 - l1 + 1;
  Stat_TextLine(w, STAT_TEXT_EXTENT_X, "iii", x1, x2, width);
  Stat_TextLine(w, STAT_TEXT_EXTENT_Y, "iii", y1, y2, height);
  Stat_TextLine(w, STAT_TEXT_LEVELS, "iii", l1, l2, levels);
  // A scale of 0 is shown and used as 1, so the division below never divides by zero.
  const u32 scale = g_simRate.scale ? g_simRate.scale : 1;
  Stat_TextLine(w, STAT_TEXT_SCALE, "i", scale);
  // The scale is in cells per kilometre, so this gives metres: 500 cells at 200 per kilometre is
  // 2500, shown as 2 km 500 m.
  const u32 wm = u32(width) * 1000 / scale, hm = u32(height) * 1000 / scale;
  Stat_TextLine(w, STAT_TEXT_SIZE, "iiii", wm / 1000, wm % 1000, hm / 1000, hm % 1000);
}

// The family name of the operating system by its version: an empty prefix
// and the unknown-system text for one this table does not know.
static const wch* Stat_FamilyName(u32 major, u32 minor, int* known) {
  *known = 1;
  if (major == 4) return u"NT";
  if (major == 5 && minor == 0) return u"2000";
  if (major == 5) return u"XP";
  if (major == 6 && minor == 0) return u"Vista";
  if (major == 6 && minor == 1) return u"7";
  // Any version above 6.1 gets the "++7" family.
  if (major > 6 || (major == 6 && minor > 1)) return u"++7";
  *known = 0;
  return u"";
}

void Stat_SystemLines(StatWriter* w) {
  OsSystemInfo sys;
  // When the platform cannot describe the system, the whole section, heading included, is left
  // out.
  if (Os_GetSystemInfo(&sys) != 0) return;
  Stat_Line(w, u"%s", T(STAT_TEXT_SYSTEM));
  int known = 0;
  const wch* family = Stat_FamilyName(sys.major, sys.minor, &known);
  Stat_Line(w, u" %s %s", known ? u"Win" : u"", known ? family : T(STAT_TEXT_UNKNOWN_SYSTEM));
  Stat_Line(w, u" %u.%u %s", sys.major, sys.minor, sys.servicePack);
  Stat_Line(w, u" ");
  u64 availPhys = 0, totalVirtual = 0, availVirtual = 0;
  u32 r1 = 0, r2 = 0, bytes = 0, blocks = 0, load = 0;
  const u64 totalPhys = Heap_GetStats(&availPhys, &totalVirtual, &availVirtual, &r1, &r2, &bytes, &blocks, &load);
  const u64 sizes[4] = {totalPhys, availPhys, totalVirtual, availVirtual};
  // The sizes are shown in KB and MB by shifting bytes right by 10 and by 20; the order of the
  // rows follows the STAT_TEXT_MEMORY_FIRST texts.
  for (u32 i = 0; i < 4; ++i)
    Stat_Line(w, u"%s %9u KB (%5u MB)", T(STAT_TEXT_MEMORY_FIRST + i), u32(sizes[i] >> 10), u32(sizes[i] >> 20));
  Stat_Line(w, u"%s %u%%", T(STAT_TEXT_MEMORY_LOAD), load);
  Stat_Line(w, u"%s %6u %s %u", T(STAT_TEXT_BLOCKS), blocks, T(STAT_TEXT_BLOCK_BYTES), bytes);
}

void Stat_DisplayLines(StatWriter* w) {
  OsSystemInfo sys;
  if (Os_GetSystemInfo(&sys) != 0) return;
  Stat_Line(w, u"%s", T(STAT_TEXT_DISPLAY));
  Stat_TextLine(w, STAT_TEXT_COLOUR_DEPTH, "i", sys.colourBits);
  Stat_TextLine(w, STAT_TEXT_SCREEN, "ii", sys.screenWidth, sys.screenHeight);
}

u32 Dlg_BuildStatusText(wch* buffer, u32 size) {
  // A missing buffer, or one too small for a line and the final zero, gives 0 with nothing
  // written.
  if (!buffer || size < 2) return 0;
  // Setting left to size-1 keeps one unit aside for the empty string that ends the list.
  StatWriter w = {buffer, size - 1, 0};
  Stat_LayoutLines(&w);
  Stat_ObjectLines(&w);
  Stat_TrainLines(&w);
  Stat_ExtentLines(&w);
  Stat_Line(&w, u" ");
  Stat_SystemLines(&w);
  Stat_Line(&w, u" ");
  u32 blocks = 0, kilobytes = 0;
  Grid_GetMemoryStats(&blocks, &kilobytes, nullptr, nullptr);
  Stat_TextLine(&w, STAT_TEXT_GRID_BLOCKS, "ii", blocks, kilobytes);
  Stat_DisplayLines(&w);
  Stat_Line(&w, u" ");
  Stat_Line(&w, u"%s", T(STAT_TEXT_FILES));
  Stat_Line(&w, u" %s \"%s\"", T(STAT_TEXT_LANGUAGE_FILE), Cfg_LanguageFile(0));
  Stat_Line(&w, u" %s \"%s\"", T(STAT_TEXT_SECOND_LANGUAGE_FILE), Cfg_LanguageFile(1));
  Stat_Line(&w, u" %s \"%s\"", T(STAT_TEXT_HELP_FILE), Cfg_LanguageFile(2));
  Stat_Line(&w, u" ");
  *w.at++ = 0;
  return u32(w.at - buffer);
}

void Dlg_StatusInfo(void) {
  // Static, of the same STAT_TEXT_UNITS size that Dlg_BuildStatusText is given.
  static wch s_text[STAT_TEXT_UNITS];
  Dlg_BuildStatusText(s_text, STAT_TEXT_UNITS);
  OsLocalTime now;
  Os_GetLocalTime(&now);
  wch date[64], time[64], title[200];
  Dfw_FormatDateLocale(now.day, now.month, now.year, date);
  Dfw_FormatTimeLocale(now.hour, now.minute, now.second, time);
  Fmt_Print(title, 200, u"%s %s  %s", T(STAT_TEXT_TITLE), date, time);
  u8 bytes[200];
  DlgBuild b;
  // The descriptor is built in 200 bytes. When Dfw_BuildEnd reports a failure, the dialog is not
  // shown.
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, title, STAT_HELP, DLG_ID_LIST);
  Dfw_AddList(&b, DLG_ID_LIST, s_text, DLG_LIST_INDENT);
  Dfw_AddCaption(&b, STAT_BTN_COPY, DFW_TEXT_COPY, 0);
  Dfw_AddButton(&b, DLG_OK);
  Dfw_AddButton(&b, DLG_HELP);
  if (Dfw_BuildEnd(&b) == 0) Dfw_RunDesc(STAT_DLG, bytes);
}

// ---------------------------------------------------------------- registration

const ModReg* StatDlg_Registration(void) {
  // Binds the status information menu command to Dlg_StatusInfo.
  static const CmdEntry commands[] = {
      {CMD_STATUS_INFO, Dlg_StatusInfo},
  };
  static const ModReg table = {"statdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
