// The text listing ("dat"): the driver and its first part, the summary.
#include "model/dep.h"
#include "model/clkstate.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/layfile.h"
#include "model/laymod.h"
#include "model/lfst.h"
#include "model/logp.h"
#include "model/line.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "platform/dfwfmt.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"

// Defaults of the listing: selection bits 0x9FFF and a blank separator.
static LayExportOptions g_layExport = {0x9FFF, u' '};

// Any separator below 32, including a tab or a line end, becomes a blank.
void Lay_SetExportOptions(const LayExportOptions* options) {
  g_layExport = *options;
  if (g_layExport.separator < 32) g_layExport.separator = u' ';
}

void Lay_GetExportOptions(LayExportOptions* options) { *options = g_layExport; }

// Returns from the enclosing function with the first non-zero write code, so a report stops at its
// first failed write.
#define LAY_W(call)          \
  do {                       \
    const int r_ = (call);   \
    if (r_) return r_;       \
  } while (0)

// Each general info text is fetched into room for 20000 units and a terminator; a failed fetch
// writes the label followed by an empty text.
int Lay_WriteReport(void) {
  wch info[20001];
  LAY_W(Fio_WriteFormat(Lng_GetFormat(LAY_TEXT_EXPORT_FILE, "s"), LayoutFileName));
  LAY_W(Fio_WriteCrLf());
  for (int slot = 0; slot < 2; ++slot) {
    if (Lng_GetGeneralInfo(slot, info) != 0) info[0] = 0;
    LAY_W(Fio_WriteString(Lng_GetText(slot == 0 ? LAY_TEXT_EXPORT_NAME : LAY_TEXT_EXPORT_AUTHOR)));
    LAY_W(Fio_WriteString(info));
    LAY_W(Fio_WriteCrLf());
  }
  const SimClock& c = g_simClock;
  // Splits elapsed minutes into days, hours and minutes: 3000 minutes give 2 days and a rest of
  // 120, printed as 2 2:00.
  const u32 days = c.elapsedMinutes / 1440, rest = c.elapsedMinutes % 1440;
  LAY_W(Fio_WriteFormat(u"%s %u %u:%02u\r\n", Lng_GetText(LAY_TEXT_EXPORT_ELAPSED), days, rest / 60, rest % 60));
  if (Lng_GetGeneralInfo(2, info) != 0) info[0] = 0;
  LAY_W(Fio_WriteString(Lng_GetText(LAY_TEXT_EXPORT_INFORMATION)));
  LAY_W(Fio_WriteString(info));
  LAY_W(Fio_WriteCrLf());
  LAY_W(Fio_WriteSeparator());
  wch time[64];
  Dfw_FormatTimeLocale(c.hour, c.minute, c.second, time);
  LAY_W(Fio_WriteFormat(u"\r\n%s: %s %s\r\n\r\n", Lng_GetText(LAY_TEXT_EXPORT_CLOCK),
                        Lng_GetText(LNG_TEXT_WEEKDAY + c.weekday), time));
  i32 x0, y0, l0, l1, y1, x1;
  // The scale and size lines appear only when the grid holds something and its extent can be read.
  if (!Grid_IsEmpty() && Grid_GetExtent(&x0, &y0, &l0, 1, &l1, &y1, &x1) == 0) {
    // A scale of 0 falls back to CLK_SCALE_DEFAULT, so the divisions below never divide by zero.
    const u32 scale = g_simRate.scale ? g_simRate.scale : u32(CLK_SCALE_DEFAULT);
    const u32 w = u32(x1 - x0 + 1), h = u32(y1 - y0 + 1);
    LAY_W(Fio_WriteFormat(Lng_GetFormat(LAY_TEXT_EXPORT_SCALE, "i"), scale));
    LAY_W(Fio_WriteCrLf());
    // Width in whole scaled units plus three decimals: w = 250 at scale 87 gives 2 and (250000 /
    // 87) % 1000 = 873.
    LAY_W(Fio_WriteFormat(Lng_GetFormat(LAY_TEXT_EXPORT_X, "iiiii"), x0, x1, w, w / scale, (w * 1000 / scale) % 1000));
    LAY_W(Fio_WriteCrLf());
    LAY_W(Fio_WriteFormat(Lng_GetFormat(LAY_TEXT_EXPORT_Y, "iiiii"), y0, y1, h, h / scale, (h * 1000 / scale) % 1000));
    LAY_W(Fio_WriteCrLf());
    LAY_W(Fio_WriteFormat(Lng_GetFormat(LAY_TEXT_EXPORT_LEVELS, "iii"), l0, l1, u32(l1 - l0 + 1)));
    LAY_W(Fio_WriteCrLf());
  }
  return Fio_WriteSeparator();
}

// A chapter of railway operation's modules, through the table of modules;
// nothing without its module.
static int Lay_ExportChapter(int module, u16 chapter, u16 option) {
  const LayModule* m = Lay_Module(module);
  // A module without an exportText writer adds nothing and gives 0, so the listing goes on.
  return m->exportText ? m->exportText(chapter, g_layExport.separator, option) : 0;
}

// Opens a progress box and runs body on the open stream, then closes every box opened since, even
// those body left open. The result is 3 when the file cannot be opened, otherwise body's code with
// the output cancelled, or the close code plus 3.
int Lay_WriteWithBox(const wch* path, int fioFlags, int (*body)(const void* arg), const void* arg) {
  const int boxes = Msg_InfoDepth();
  Msg_InfoOpen(Lng_GetText(LAY_TEXT_SAVE_BOX), Lng_GetText(LAY_TEXT_SAVE_TITLE), 0, 0);
  int r;
  if (Fio_OpenWrite(path, fioFlags, FOLDER_FULLPATH) != 0) {
    r = 3;
  } else {
    r = body(arg);
    if (r) {
      Fio_CancelWrite();
    } else {
      const int c = Fio_CloseWrite();
      if (c) {
        Fio_CancelWrite();
        r = c + 3;
      }
    }
  }
  while (Msg_InfoDepth() > boxes)
    if (Msg_InfoClose() < 0) break;
  return r;
}

// The parts in the listing's order.
static int Lay_ExportParts(const void*) {
  // The option bit goes to each part, and each later part runs only while the earlier ones
  // returned 0, so the first failure ends the listing.
  const u16 sel = g_layExport.selection;
  const u16 option = sel & LAY_EXPORT_OPTION;
  int r = 0;
  if (sel & LAY_EXPORT_SUMMARY) r = Lay_WriteReport();
  if (!r && (sel & LAY_EXPORT_LINES)) r = Lin_ExportText(g_layExport.separator, option);
  if (!r && (sel & LAY_EXPORT_DEPOTS)) r = Dep_WriteReport(g_layExport.separator, option);
  if (!r && (sel & LAY_EXPORT_TRAINS)) r = Lay_ExportChapter(LAYMOD_TRAINS, LAY_EXPORT_TRAINS, option);
  if (!r && (sel & LAY_EXPORT_TIMETABLE_POINTS)) r = Tp_WriteText(option);
  if (!r && (sel & LAY_EXPORT_DWX)) r = Dwx_WriteReport(option);
  if (!r && (sel & LAY_EXPORT_TURNOUTS)) r = Lay_ExportChapter(LAYMOD_TURNOUTS, LAY_EXPORT_TURNOUTS, option);
  if (!r && (sel & LAY_EXPORT_SHUNTING)) r = Rp_WriteText(option);
  if (!r && (sel & LAY_EXPORT_SIGNAL_INSTALLATIONS)) r = Lay_ExportChapter(LAYMOD_SIGNALS, LAY_EXPORT_SIGNAL_INSTALLATIONS, option);
  if (!r && (sel & LAY_EXPORT_SIGNAL_ELEMENTS)) r = Lay_ExportChapter(LAYMOD_SIGNALS, LAY_EXPORT_SIGNAL_ELEMENTS, option);
  if (!r && (sel & LAY_EXPORT_STOPS)) r = Hst_WriteText(option);
  if (!r && (sel & LAY_EXPORT_LFST)) r = Lfst_WriteText(option);
  if (!r && (sel & LAY_EXPORT_LOG_POINTS)) r = Logp_ExportText();
  return r;
}

int Lay_ExportText(const wch* fileName) {
  const u16 sel = g_layExport.selection;
  // ANSI wins when both encoding bits are set; with neither bit the default encoding is used with
  // a byte order mark.
  int flags = FIO_WRITE_BOM;
  if (sel & LAY_EXPORT_ANSI) flags = FIO_ANSI;
  else if (sel & LAY_EXPORT_UTF16) flags = FIO_UTF16LE | FIO_WRITE_BOM;
  return Lay_WriteWithBox(fileName, flags, Lay_ExportParts, nullptr);
}
