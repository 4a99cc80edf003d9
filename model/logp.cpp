/*
 * Keeps the layout's log points in a store sorted by position, and writes the run log, a text file
 * of event lines. Points are made by Logp_NewPoint and linked by Pobj_InsertSorted from Logp_Set,
 * clipboard paste and section load. Clipboard copy, save, the text listing and the region
 * operations read the same records back. The run log's state is shared by the functions below it:
 * Logp_StartRunLog picks a free file and writes the header, and Logp_AppendLine reopens the file
 * for every line. Any failed write turns logging off through Logp_Fail. Logp_Clear, and so
 * Logp_Load, stops a running log before the points go.
 */
#include "model/logp.h"
#include "model/region.h"

#include "model/clkstate.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/layver.h"
#include "model/line.h"
#include "platform/clip.h"
#include "platform/dfwfmt.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"

enum : u32 { LOGP_TAG = 0x50474F4C };  // "LOGP"
enum : u16 { LOGP_TAG_OLD = 16730 };   // "ZA"
// Units of one clipboard or listing line buffer.
enum { LOGP_LINE = 200 };

// Every log point, linked in the order Pobj_InsertSorted keeps. Logp_NextInOrder and the listing
// walk points in that order.
static PointStore s_logpPoints;

LogPoint* Logp_At(i32 x, i32 y, i32 level) {
  // The cast takes the store's PointHead to be the start of a LogPoint, as the p->Head links
  // elsewhere in this file require.
  return reinterpret_cast<LogPoint*>(Pobj_Find(&s_logpPoints, x, y, level));
}

int Logp_Init(void) {
  Pobj_Reset(&s_logpPoints);
  return 0;
}

void Logp_Clear(void) {
  // A running log gets its stop lines here, so clearing points for a new layout also ends the log.
  Logp_StopRunLog();
  Pobj_FreeAll(&s_logpPoints);
}

void Logp_Exit(void) { Logp_Clear(); }

u32 Logp_Count(void) { return s_logpPoints.Count; }

u32 Logp_CountSwitchedOff(void) {
  // Walks the whole list, since no count of switched-off points is kept.
  u32 n = 0;
  for (const PointHead* p = s_logpPoints.First; p; p = p->Next)
    if (reinterpret_cast<const LogPoint*>(p)->Flags & LOGP_F_OFF) ++n;
  return n;
}

const LogPoint* Logp_Find(i32 x, i32 y, i32 level) { return Logp_At(x, y, level); }

static void Logp_Unhook(LogPoint* p) {
  Pobj_Unlink(&s_logpPoints, &p->Head);
  Heap_Free(p);
}

int Logp_Delete(i32 x, i32 y, i32 level) {
  LogPoint* p = Logp_At(x, y, level);
  // 1 when the cell holds no point. Nothing is marked modified then.
  if (!p) return 1;
  Logp_Unhook(p);
  Lay_MarkModified();
  return 0;
}

// A new point, not yet linked; null without memory.
static LogPoint* Logp_NewPoint(i32 x, i32 y, i32 level, u32 dirMask, const wch* name, u32 flags) {
  LogPoint* p = static_cast<LogPoint*>(Heap_Alloc(sizeof(LogPoint)));
  if (!p) return nullptr;
  // The links are null until Pobj_InsertSorted places the point.
  p->Head = PointHead{nullptr, nullptr, x, y, level};
  p->DirMask = dirMask;
  p->Flags = flags;
  int n = 0;
  // Leading blanks are dropped and the rest is cut at LOGP_NAME_MAX characters. For example, "
  // Ab" is stored as "Ab". Name needs LOGP_NAME_MAX + 1 units for the zero.
  if (name) {
    while (*name == u' ') ++name;
    for (; name[n] && n < LOGP_NAME_MAX; ++n) p->Name[n] = name[n];
  }
  p->Name[n] = 0;
  return p;
}

int Logp_Set(i32 x, i32 y, i32 level, u32 dirMask, const wch* name, u32 flags) {
  // The new point is made before the old one goes, so that a refused set
  // leaves the cell as it was.
  LogPoint* p = Logp_NewPoint(x, y, level, dirMask, name, flags);
  // 1 without memory, with any old point still in place.
  if (!p) return 1;
  if (LogPoint* old = Logp_At(x, y, level)) Logp_Unhook(old);
  Pobj_InsertSorted(&s_logpPoints, &p->Head);
  Lay_MarkModified();
  return 0;
}

// Returns the flags, or 0 without a point. A point whose flags are 0 also gives 0, so callers
// learn of a point's absence only from that result. Name needs LOGP_NAME_MAX + 1 units.
u32 Logp_GetInfo(i32 x, i32 y, i32 level, u32* dirMask, wch* name) {
  const LogPoint* p = Logp_At(x, y, level);
  if (!p) return 0;
  if (dirMask) *dirMask = p->DirMask;
  if (name)
    for (int i = 0; i <= LOGP_NAME_MAX; ++i) {
      name[i] = p->Name[i];
      if (!name[i]) break;
    }
  return p->Flags;
}

// Moves the position to the first point after it in store order, and returns 1.
int Logp_NextInOrder(i32* x, i32* y, i32* level, int wrap) {
  const PointHead* first = s_logpPoints.First;
  if (!first) return 0;
  const PointHead at = {nullptr, nullptr, *x, *y, *level};
  const PointHead* found = nullptr;
  for (const PointHead* p = first; p; p = p->Next)
    if (Pobj_After(p, &at)) {
      found = p;
      break;
    }
  // With no point after, wrap goes back to the first point. A store of one point returns that
  // point even without wrap, so a caller stepping from it finds it again.
  if (!found && (wrap || !first->Next)) found = first;
  if (!found) return 0;
  *x = found->X;
  *y = found->Y;
  *level = found->Level;
  return 1;
}

int Logp_GetExtent(i32* minX, i32* minY, i32* minLevel, i32* maxLevel, i32* maxY, i32* maxX) {
  return Pobj_GetExtent(&s_logpPoints, minX, minY, minLevel, maxLevel, maxY, maxX);
}

// ---------------------------------------------------------------- region hooks

int Logp_TestInBox(const i32 source[6], const i32 target[6]) { return Pobj_TestInBox(&s_logpPoints, source, target); }

// Writes "LOG_A", one line per point inside the box, and "LOG_E". The result is the first
// Clip_AppendLine error, or 0.
int Logp_CopyToClip(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  Msg_InfoUpdate(Lng_GetText(LOGP_TEXT_PROGRESS));
  wch line[LOGP_LINE];
  int r = Clip_AppendLine(u"LOG_A");
  for (const PointHead* h = s_logpPoints.First; h && !r; h = h->Next) {
    if (!Pobj_InBox(h, x1, y1, level1, x2, y2, level2)) continue;
    const LogPoint* p = reinterpret_cast<const LogPoint*>(h);
    // The fields are in the order Logp_PasteFromClip reads them back with "xxixx", and the name
    // comes last.
    Fmt_Print(line, LOGP_LINE, u"%x,%x,%i,%x,%x,%s", unsigned(h->X), unsigned(h->Y), int(h->Level),
              unsigned(p->DirMask), unsigned(p->Flags), p->Name);
    r = Clip_AppendLine(line);
  }
  // The end line is only written when every point line succeeded.
  return r ? r : Clip_AppendLine(u"LOG_E");
}

// *line is the header line's number. The coordinates are shifted by dx, dy and dlevel. It returns
// 0, 1 when some point found no memory, or 2 for a read failure, a malformed line, a bad position
// or no "LOG_E". *line moves past the end line only on 0 or 1.
int Logp_PasteFromClip(u32* line, i32 dx, i32 dy, i32 dlevel) {
  Msg_InfoUpdate(Lng_GetText(LOGP_TEXT_PROGRESS));
  wch buf[LOGP_LINE];
  u32 n = *line;
  // The header line is read only to step past it; its text is not checked.
  if (Clip_ReadLine(i32(n++), LOGP_LINE, buf) != 0) return 2;
  int result = 0;
  for (;;) {
    if (Clip_ReadLine(i32(n++), LOGP_LINE, buf) != 0) return 2;
    u32 f[5];
    i32 end;
    // The first line that is not five fields ends the points, and it must be the end line.
    if (Pobj_ParseFields(buf, "xxixx", f, &end)) break;
    // The name is everything after the fifth field's comma (it may itself
    // hold commas).
    if (buf[end] != u',') return 2;
    const wch* name = buf + end + 1;
    // The length check runs before Logp_NewPoint drops leading blanks.
    if (Str_Len(name) > LOGP_NAME_MAX) return 2;
    const i32 x = i32(f[0]) + dx, y = i32(f[1]) + dy, level = i32(f[2]) + dlevel;
    // Shifted positions must lie inside the grid, and levels in -4..0, the same range Logp_Load
    // accepts.
    if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || level < -4 || level > 0) return 2;
    LogPoint* p = Logp_NewPoint(x, y, level, f[3], name, f[4]);
    if (!p) {
      result = 1;
      // A point without memory is skipped and the rest are still pasted.
      continue;
    }
    Pobj_InsertSorted(&s_logpPoints, &p->Head);
  }
  if (Str_CompareOs(buf, u"LOG_E", 0) != 0) return 2;
  *line = n;
  return result;
}

// ---------------------------------------------------------------- section

int Logp_Save(void) {
  int r;
  if ((r = Fio_WriteU32(LOGP_TAG)) || (r = Fio_WriteU32(s_logpPoints.Count)) || (r = Fio_WriteU32(0))) return r;
  for (const PointHead* h = s_logpPoints.First; h; h = h->Next) {
    const LogPoint* p = reinterpret_cast<const LogPoint*>(h);
    if ((r = Grid_WritePos(h->X, h->Y, h->Level)) || (r = Fio_WriteU32(p->DirMask)) || (r = Fio_WriteU32(p->Flags)))
      return r;
    if ((r = Fio_WriteZeroEnded(p->Name))) return r;
  }
  return 0;
}

// Clears first, so a running log stops. It returns a stream code, 3 for malformed data, or 4 for
// no memory. Points read before an error stay in the store.
int Logp_Load(u16 version) {
  int r;
  u32 count;
  Logp_Clear();
  if ((r = LayVer_ReadTag(version, LOGP_TAG, LOGP_TAG_OLD)) || (r = Fio_ReadField(&count, LayVer_WordBytes(version))))
    return r;
  // Files older than LAYVER_RECORDS carry no point records, so only a count of 0 is accepted.
  if (version < LAYVER_RECORDS) return count ? 3 : 0;
  u32 zero;
  if ((r = Fio_ReadU32(&zero))) return r;
  if (zero) return 3;
  for (u32 k = 0; k < count; ++k) {
    i32 x, y, level;
    if ((r = Grid_ReadPos(&x, &y, &level, version))) return r;
    if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || level < -4 || level > 0) return 3;
    // Files before LAYVER_LOG_DIRS store no mask, and their points get 255.
    u32 dirs = 255, flags;
    if (version >= LAYVER_WIDE) {
      if ((r = Fio_ReadU32(&dirs))) return r;
    } else if (version >= LAYVER_LOG_DIRS) {
      u16 d;
      if ((r = Fio_ReadU16(&d))) return r;
      dirs = d;
    }
    if ((r = Fio_ReadU32(&flags))) return r;
    wch name[LOGP_NAME_MAX + 1];
    if (version >= LAYVER_WIDE) {
      int n = 0;
      for (;;) {
        u16 c;
        if ((r = Fio_ReadU16(&c))) return r;
        if (!c) break;
        // A wide name longer than LOGP_NAME_MAX characters makes the section malformed.
        if (n >= LOGP_NAME_MAX) return 3;
        name[n++] = c;
      }
      name[n] = 0;
    } else {
      char old[LOGP_NAME_MAX + 2];
      // Old names are a fixed LOGP_NAME_MAX + 1 byte block, and a short read gives the stream code
      // 1.
      if (Fio_ReadBlock(old, LOGP_NAME_MAX + 1) != LOGP_NAME_MAX + 1) return 1;
      old[LOGP_NAME_MAX + 1] = 0;
      // A failed conversion leaves an empty name. Trailing blanks of the fixed-width field are
      // trimmed below.
      if (Lng_AnsiToWide(old, name, LOGP_NAME_MAX + 1) < 1) name[0] = 0;
      name[LOGP_NAME_MAX] = 0;
      i32 len = Str_Len(name);
      while (len > 0 && name[len - 1] == u' ') name[--len] = 0;
    }
    LogPoint* p = Logp_NewPoint(x, y, level, dirs, name, flags);
    if (!p) return 4;
    Pobj_InsertSorted(&s_logpPoints, &p->Head);
  }
  return 0;
}

// Writes the heading, the total, switched-on and switched-off counts, then two lines per point.
// For example, 5 points with 2 switched off give the counts 5, 3 and 2.
int Logp_ExportText(void) {
  wch line[LOGP_LINE];
  int r;
  const u32 off = Logp_CountSwitchedOff();
  if ((r = Fio_WriteString(Lng_GetText(LOGP_TEXT_LIST))) || (r = Fio_WriteCrLf())) return r;
  Fmt_Print(line, LOGP_LINE, u"%s %u", Lng_GetText(LOGP_TEXT_COUNT), unsigned(s_logpPoints.Count));
  if ((r = Fio_WriteString(line)) || (r = Fio_WriteCrLf())) return r;
  Fmt_Print(line, LOGP_LINE, u"%s %u", Lng_GetText(LOGP_TEXT_ON_COUNT), unsigned(s_logpPoints.Count - off));
  if ((r = Fio_WriteString(line)) || (r = Fio_WriteCrLf())) return r;
  Fmt_Print(line, LOGP_LINE, u"%s %u", Lng_GetText(LOGP_TEXT_OFF_COUNT), unsigned(off));
  if ((r = Fio_WriteString(line)) || (r = Fio_WriteCrLf()) || (r = Fio_WriteSeparator())) return r;
  for (const PointHead* h = s_logpPoints.First; h; h = h->Next) {
    const LogPoint* p = reinterpret_cast<const LogPoint*>(h);
    Fmt_Print(line, LOGP_LINE, u"%s %s", Lng_GetText(LOGP_TEXT_POINT), p->Name);
    if ((r = Fio_WriteString(line)) || (r = Fio_WriteCrLf())) return r;
    Fmt_Print(line, LOGP_LINE, u"%s %5i,%5i,%+i", Lng_GetText(LOGP_TEXT_AT), int(h->X), int(h->Y), int(h->Level));
    if ((r = Fio_WriteString(line)) || (r = Fio_WriteCrLf())) return r;
  }
  return 0;
}

// ---------------------------------------------------------------- run log

static void (*g_logpTitleHook)(void);

// The hook is called whenever logging starts, stops or fails.
void Logp_SetTitleHook(void (*retitle)(void)) { g_logpTitleHook = retitle; }

// The run log settings. Changing them through Logp_SetSettings ends the current log.
static u32 s_logFlags = LOGP_OPT_POINTS;
static wch s_logSep = u',';
static wch s_logComment = u';';
static int s_logging;
// The file name only; Fio_BuildPath places it in the logs folder for every write.
static wch s_logName[OS_MAX_PATH];
// Clk_DayNumber at start, so event lines show days since then.
static u32 s_logStartDay;

int Logp_SetSettings(u32 flags, wch separator, wch comment) {
  // A separator or comment character below 32 is refused with 2 or 3, and the settings stay.
  if (separator < 32) return 2;
  if (comment < 32) return 3;
  if (flags == s_logFlags && separator == s_logSep && comment == s_logComment) return 0;
  // Any change ends a running log, so one file never mixes two settings. Logging is not restarted.
  Logp_StopRunLog();
  s_logFlags = flags;
  s_logSep = separator;
  s_logComment = comment;
  return 0;
}

// Returns the point count. Every out may be null.
u32 Logp_GetSettings(u32* flags, wch* separator, wch* comment, u32* switchedOff) {
  if (flags) *flags = s_logFlags;
  if (separator) *separator = s_logSep;
  if (comment) *comment = s_logComment;
  if (switchedOff) *switchedOff = Logp_CountSwitchedOff();
  return s_logpPoints.Count;
}

int Logp_IsLogging(void) { return s_logging; }

u32 Logp_LogFlags(void) { return s_logFlags; }

const wch* Logp_GetLogFileName(void) { return s_logging ? s_logName : nullptr; }

static void Logp_Retitle(void) {
  if (g_logpTitleHook) g_logpTitleHook();
}

// Turns logging off, shows the message number with the text and the file name, and returns 1.
// Every append and start failure goes through here.
static int Logp_Fail(u32 number, TextId text) {
  s_logging = 0;
  wch msg[OS_MAX_PATH + 100];
  Fmt_Print(msg, OS_MAX_PATH + 100, u"%s %s", Lng_GetText(text), s_logName);
  Msg_ErrorText(number, msg);
  Logp_Retitle();
  return 1;
}

int Logp_AppendLine(const wch* line) {
  // 1 without a message when no log runs.
  if (!s_logging) return 1;
  wch path[OS_MAX_PATH];
  if (Fio_BuildPath(s_logName, FOLDER_LOGS, path)) return Logp_Fail(684, 6004);
  u8 bytes[2 * (LOGP_LOG_LINE + 2)];
  u32 n = 0;
  i32 len = Str_Len(line);
  // Lines are cut to LOGP_LOG_LINE characters, and in the 8-bit form to LOGP_ANSI_LINE_MAX.
  if (len > LOGP_LOG_LINE) len = LOGP_LOG_LINE;
  if (s_logFlags & LOGP_OPT_ANSI) {
    // A line too long for the 8-bit form is cut, not dropped: logging goes
    // on with the next line.
    wch cut[LOGP_ANSI_LINE_MAX + 1];
    if (len > LOGP_ANSI_LINE_MAX) len = LOGP_ANSI_LINE_MAX;
    Mem_CopyWide(cut, line, len);
    cut[len] = 0;
    const int m = Lng_WideToAnsi(cut, reinterpret_cast<char*>(bytes), LOGP_ANSI_LINE_MAX * 2 + 1);
    // The converter's count includes its zero, hence m - 1. A failed conversion leaves only the
    // line end.
    n = m > 0 ? u32(m - 1) : 0;
    bytes[n++] = '\r';
    bytes[n++] = '\n';
  } else {
    // UTF-16 little-endian, low byte first. For example, "AB" gives 4 body bytes and 4 line-end
    // bytes.
    for (i32 i = 0; i < len; ++i) {
      bytes[n++] = u8(line[i]);
      bytes[n++] = u8(line[i] >> 8);
    }
    bytes[n++] = '\r';
    bytes[n++] = 0;
    bytes[n++] = '\n';
    bytes[n++] = 0;
  }
  // The file is opened and closed for each line, so nothing stays open between events.
  const int h = Os_OpenAppend(path);
  if (h < 0) return Logp_Fail(684, 6004);
  // The body and the line end are written separately, so their failures report 685 and 686
  // respectively.
  const u32 body = n - ((s_logFlags & LOGP_OPT_ANSI) ? 2 : 4);
  if (Os_Write(h, bytes, body) != i32(body)) {
    Os_Close(h);
    return Logp_Fail(685, 6002);
  }
  if (Os_Write(h, bytes + body, n - body) != i32(n - body)) {
    Os_Close(h);
    return Logp_Fail(686, 6002);
  }
  if (Os_Close(h) != 0) return Logp_Fail(687, 6005);
  return 0;
}

// The simulated clock as "hh:mm:ss".
void Logp_ClockText(wch* out) {
  // Out needs 16 units.
  Fmt_Print(out, 16, u"%02u:%02u:%02u", unsigned(g_simClock.hour), unsigned(g_simClock.minute),
            unsigned(g_simClock.second));
}

// A header line: the comment character and the texts joined by blanks.
static int Logp_HeaderLine(const wch* a, const wch* b, const wch* c, const wch* d, const wch* e) {
  wch line[LOGP_LOG_LINE];
  // The comment character, then a, then each non-null text after a blank. For example, ';' with
  // "Layout" and "x" gives ";Layout x".
  Fmt_Print(line, LOGP_LOG_LINE, u"%c%s", unsigned(s_logComment), a);
  const wch* rest[4] = {b, c, d, e};
  for (const wch* t : rest) {
    if (!t) continue;
    const i32 n = Str_Len(line);
    Fmt_Print(line + n, LOGP_LOG_LINE - n, u" %s", t);
  }
  return Logp_AppendLine(line);
}

static void Logp_NowTexts(wch* date, wch* time) {
  OsLocalTime now;
  Os_GetLocalTime(&now);
  Dfw_FormatDateLocale(now.day, now.month, now.year, date);
  Dfw_FormatTimeLocale(now.hour, now.minute, now.second, time);
}

static const wch* Logp_OnOff(u32 flag) { return Lng_GetText((s_logFlags & flag) ? LOGP_TEXT_ON : LOGP_TEXT_OFF); }

int Logp_StartRunLog(void) {
  Logp_StopRunLog();
  wch name[OS_MAX_PATH], path[OS_MAX_PATH];
  int found = 0;
  // Tries names numbered 00 to 99 and takes the first whose path can be built and names no
  // existing file.
  for (unsigned n = 0; n < 100 && !found; ++n) {
    Fmt_Print(name, OS_MAX_PATH, u"orba_%02u.log", n);
    // Only a name that names nothing is free: an existing file that merely
    // cannot be opened (locked, no rights) is not overwritten.
    if (Fio_BuildPath(name, FOLDER_LOGS, path) == 0 && Os_Access(path, OS_ACCESS_EXISTS) != 0) found = 1;
  }
  // Without a free name, s_logName keeps the last name tried.
  Str_Copy(s_logName, name);
  if (!found) {
    Msg_ErrorId(LOGP_MSG_NO_LOG_NAME, LOGP_TEXT_NO_LOG_NAME);
    return 680;
  }
  // The file is made with its byte-order mark only; every line is appended
  // later.
  const int h = Os_Create(path);
  if (h < 0) {
    Logp_Fail(681, 6001);
    return 681;
  }
  static const u8 bom[2] = {0xFF, 0xFE};
  const int withBom = !(s_logFlags & LOGP_OPT_ANSI);
  // Only the 16-bit form gets the byte-order mark; an 8-bit file starts empty.
  if (withBom && Os_Write(h, bom, 2) != 2) {
    Os_Close(h);
    Logp_Fail(682, 6002);
    return 682;
  }
  if (Os_Close(h) != 0) {
    Logp_Fail(683, 6003);
    return 683;
  }
  // Logging is on only once the file exists, since Logp_AppendLine refuses lines before that.
  s_logging = 1;
  s_logStartDay = Clk_DayNumber();
  Logp_Retitle();
  wch date[64], time[64], clock[16], buf[LOGP_LOG_LINE];
  Logp_NowTexts(date, time);
  Logp_ClockText(clock);
  // A failed header line has already stopped logging and shown its message through Logp_Fail. The
  // remaining header is skipped, but the result stays 0 because the file was made.
  if (Logp_HeaderLine(Lng_GetText(LOGP_TEXT_RUN_LOG), nullptr, nullptr, nullptr, nullptr)) return 0;
#ifdef ORBA_VIEWER
  const TextId program = LNG_TEXT_VIEWER_PROGRAM;
#else
  const TextId program = LNG_TEXT_PROGRAM;
#endif
  Fmt_Print(buf, LOGP_LOG_LINE, u"(%s)", Lng_GetText(LNG_TEXT_VERSION_NUMBER));
  if (Logp_HeaderLine(Lng_GetText(LOGP_TEXT_WRITTEN_BY), Lng_GetText(program), buf, Lng_GetText(LNG_TEXT_PROGRAM_KIND),
                      nullptr))
    return 0;
  if (Logp_HeaderLine(Lng_GetText(LOGP_TEXT_STARTED), date, time, Lng_GetText(LOGP_TEXT_LOCAL_TIME), nullptr)) return 0;
  if (Logp_HeaderLine(Lng_GetText(LOGP_TEXT_LAYOUT), LayoutFileName, Lng_GetText(LOGP_TEXT_CLOCK), clock, nullptr))
    return 0;
  Fmt_Print(buf, LOGP_LOG_LINE, u"%s %s %s %s %s %s", Lng_GetText(LOGP_TEXT_OPT_POINTS), Logp_OnOff(LOGP_OPT_POINTS),
            Lng_GetText(LOGP_TEXT_OPT_MESSAGES), Logp_OnOff(LOGP_OPT_DISPATCH), Lng_GetText(LOGP_TEXT_OPT_VEHICLES),
            Logp_OnOff(LOGP_OPT_VEHICLES));
  if (Logp_HeaderLine(Lng_GetText(LOGP_TEXT_OPTIONS), buf, nullptr, nullptr, nullptr)) return 0;
  Logp_HeaderLine(Lng_GetText(LOGP_TEXT_COLUMNS), nullptr, nullptr, nullptr, nullptr);
  return 0;
}

void Logp_StopRunLog(void) {
  // Nothing happens when no log runs.
  if (!s_logging) return;
  wch date[64], time[64], clock[16];
  Logp_NowTexts(date, time);
  Logp_ClockText(clock);
  // The layout line follows only when the stop line was written.
  if (!Logp_HeaderLine(Lng_GetText(LOGP_TEXT_STOPPED), date, time, Lng_GetText(LOGP_TEXT_LOCAL_TIME), nullptr))
    Logp_HeaderLine(Lng_GetText(LOGP_TEXT_LAYOUT), LayoutFileName, Lng_GetText(LOGP_TEXT_CLOCK), clock, nullptr);
  // Logging ends here even when a stop line failed.
  s_logging = 0;
  Logp_Retitle();
}

int Logp_WriteEventLine(const LogpLine* l) {
  wch days[8], clock[16], line[LOGP_LOG_LINE];
  const u32 d = Clk_DayNumber() - s_logStartDay;
  if (d <= 999) Fmt_Print(days, 8, u"%3u", unsigned(d));
  else Str_Copy(days, u"???");
  Logp_ClockText(clock);
  const wch c = s_logSep;
  // Twelve fields joined by the separator. An empty distance is written as "    0.000".
  Fmt_Print(line, LOGP_LOG_LINE, u"%s%c%s%c%s%c%s%c%s%c%s%c%s%c%5i%c%5i%c%+i%c%s%c%s", l->event, unsigned(c), days,
            unsigned(c), clock, unsigned(c), l->field4, unsigned(c), l->line1, unsigned(c), l->line2, unsigned(c),
            l->number, unsigned(c), int(l->x), unsigned(c), int(l->y), unsigned(c), int(l->level), unsigned(c),
            l->distance[0] ? l->distance : u"    0.000", unsigned(c), l->last);
  return Logp_AppendLine(line);
}

const RegionOps* Logp_RegionOps(void) {
  // The region helpers reach this store through the ops and delete points through Logp_Delete.
  static const RegionOps ops = {&s_logpPoints, 1, Logp_Delete, nullptr, nullptr, nullptr};
  return &ops;
}

// ---------------------------------------------------------------- one store's box

void Logp_MoveInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy, i32 dlevel) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  Reg_MoveWith(Logp_RegionOps(), &box, dx, dy, dlevel);
}

// The arguments come Y before X and divisor before multiplier, so they are reordered into the
// X-first order RegionScale takes.
void Logp_TransformInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 denY, i32 numY, i32 denX, i32 numX) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  const RegionScale scale = {numX, denX, numY, denY};  // mulX, divX, mulY, divY
  Reg_ScaleWith(Logp_RegionOps(), &box, &scale);
}

void Logp_DeleteInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  Reg_DeleteWith(Logp_RegionOps(), &box);
}
