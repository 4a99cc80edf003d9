/*
 * Writes the trains chapter of a text listing into whatever output the file layer has open. It
 * prints a heading with the train count and two header lines, then one block per train in list
 * order, then a separator. Each block holds a row of identity and values, the timetable-B route,
 * an indent, the timetable-A route and, if asked, the information text. Every write returns 0 or
 * an error code, and ZUG_W stops at the first nonzero code and returns it.
 */
#include "operation/trnexport.h"

#include "model/dep.h"
#include "model/line.h"
#include "model/sched.h"
#include "model/zugtext.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "platform/print.h"

// Evaluates the call once; the do/while(0) lets the macro stand as a single statement after an if.
#define ZUG_W(call)        \
  do {                     \
    const int r_ = (call); \
    if (r_) return r_;     \
  } while (0)

enum : TextId { TRNEXPORT_TXT_TRAINS = 19280, TRNEXPORT_TXT_HEAD1 = 19281, TRNEXPORT_TXT_HEAD2 = 19282, TRNEXPORT_TXT_INFO = 19284 };

// "name:n" of a place (the place flag bit left out), "--:--" for none.
static void Zug_ExportPlace(u32 depot, u32 place, wch* out) {
  // A zero depot or a failed format gives the placeholder, so the column is never left unfilled.
  if (!depot || Dep_FormatName(depot, i32(place & 0x7FFF), out, nullptr) != 0) Fmt_Print(out, 24, u"--:--");
}

static int Zug_ExportRoute(const u32* times, const u16* depots, const u16* places, wch sep) {
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
    // A zero time marks an empty entry; its placeholder is 14+1+8+1 = 24 characters, the same
    // width as a filled entry (15+1+7+1).
    if (!times[k]) {
      ZUG_W(Fio_WriteFormat(u"           ---%c ----:--%c", sep, sep));
      continue;
    }
    wch place[32], time[64];
    Zug_ExportPlace(depots[k], places[k], place);
    // A time that cannot be formatted prints as an empty column instead of ending the export.
    if (Rule_FormatTimeOfDay(times[k], time, 64, RULE_TIME_NO_SECONDS) != 0) time[0] = 0;
    ZUG_W(Fio_WriteFormat(u"%15s%c%7s%c", place, sep, time, sep));
  }
  return Fio_WriteCrLf();
}

static int Zug_ExportTrain(const TrainRec* t, wch sep, int withInfo) {
  wch line[LINE_NAME_SIZE], cur[LINE_NAME_SIZE], home[32], speed[16], letters[2];
  Lin_GetName(t->Line, line, 1);
  Lin_GetName(t->CurLine, cur, 1);
  Zug_ExportPlace(t->HomeDepot, t->HomePlace, home);
  // The speed is kept times 1000, so 80000 prints as 80.
  Fmt_Print(speed, 16, u"%u", t->MaxSpeed / 1000);
  Zug_StateLetters(t->StateFlags, letters, nullptr);
  ZUG_W(Fio_WriteFormat(u"%8s%c%3u.%c%8s%c%19s%c%5s%c %c%c/%c%c%c %c%c%c %3u%c %3u%c %s", line, sep, u32(t->Number),
                        sep, cur, sep, home, sep, speed, sep, Zug_CategoryLetter(t->Category),
                        Zug_CategoryLetter(t->HomeCategory), Zug_TypeLetter(t->Type), Zug_TypeLetter(t->HomeType),
                        sep, letters[0], letters[1], sep, u32(t->StopTimeMin), sep, u32(t->StopTimeMax), sep,
                        Zug_EndModeText(t->PathOption)));
  ZUG_W(Fio_WriteCrLf());
  ZUG_W(Zug_ExportRoute(t->TimeB, t->DepotB, t->PlaceB, sep));
  // The A route goes on its own line, 71 columns in.
  ZUG_W(Fio_WriteFormat(u"%71s", u""));
  ZUG_W(Zug_ExportRoute(t->TimeA, t->DepotA, t->PlaceA, sep));
  if (withInfo && t->Text && t->TextLen >= 2) {
    ZUG_W(Fio_WriteString(Lng_GetText(TRNEXPORT_TXT_INFO)));
    // Stops at the first zero unit even when TextLen is larger.
    for (i32 i = 0; i < t->TextLen && t->Text[i]; ++i) ZUG_W(Fio_WriteChar(t->Text[i]));
    ZUG_W(Fio_WriteCrLf());
  }
  return Fio_WriteCrLf();
}

int Zug_ExportTrainList(wch separator, int withInfo) {
  ZUG_W(Fio_WriteFormat(u"\r\n%s %u\r\n", Lng_GetText(TRNEXPORT_TXT_TRAINS), Trn_GetCount()));
  ZUG_W(Fio_WriteString(Lng_GetText(TRNEXPORT_TXT_HEAD1)));
  ZUG_W(Fio_WriteCrLf());
  ZUG_W(Fio_WriteString(Lng_GetText(TRNEXPORT_TXT_HEAD2)));
  ZUG_W(Fio_WriteCrLf());
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) ZUG_W(Zug_ExportTrain(t, separator, withInfo));
  return Fio_WriteSeparator();
}

int Zug_ExportText(wch separator, u32 option) { return Zug_ExportTrainList(separator, (option & 0x400) != 0); }
