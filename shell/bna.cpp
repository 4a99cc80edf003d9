/*
 * Imports a drawing script: the file is read whole, decoded to UTF-16 and run one logical line at
 * a time, each line a keyword and its arguments. The commands move a position, draw lines and
 * place texts, info texts and symbols in the grid. Bna_Import or Bna_ImportBytes starts a run,
 * Bna_ReadLine pulls lines from s_src, Bna_Keyword finds the command, and Bna_Run dispatches it
 * against s_state, which holds the origin, the position relative to it, the width, the line mode
 * and the version. Every error goes through Bna_Report into s_trace and the installed dialog,
 * whose answer may silence later errors or stop the run.
 */
#include "shell/bna.h"

#include "model/cellcode.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/txt.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "platform/tim.h"
#include "shell/bld.h"
#include "shell/blk.h"
#include "shell/celledit.h"
#include "shell/ewin.h"

// Text ids of the script messages, turned into text by Lng_GetText; each reported id is also
// counted in s_trace.
enum : u32 {
  BNA_TXT_NO_END = 23000,
  BNA_TXT_READ_ERROR = 23001,
  BNA_TXT_TOO_LONG = 23002,
  BNA_TXT_NO_VERSION = 23003,
  BNA_TXT_SECOND_VERSION = 23004,
  BNA_TXT_BAD_VERSION = 23005,
  BNA_TXT_VERSION_RANGE = 23006,
  BNA_TXT_TWO_VALUES = 23007,
  BNA_TXT_X_RANGE = 23008,
  BNA_TXT_Y_RANGE = 23009,
  BNA_TXT_UNKNOWN = 23010,
  BNA_TXT_LINE_SKIPPED = 23012,
  BNA_TXT_LINE_POINT = 23013,
  BNA_TXT_BAD_NUMBER = 23014,
  BNA_TXT_WIDTH_RANGE = 23015,
  BNA_TXT_BAD_MODE = 23016,
  BNA_TXT_EMPTY_TEXT = 23017,
  BNA_TXT_BAD_LETTER = 23018,
  BNA_TXT_BAD_CODE = 23019,
  BNA_TXT_BAD_N = 23020,
  BNA_TXT_BAD_I = 23021,
  BNA_TXT_BAD_R = 23022,
  BNA_TXT_CELL_TAKEN = 23023,
  BNA_TXT_NO_PATH = 23024,
  BNA_TXT_PATH_LONG = 23025,
  BNA_TXT_NO_FILE = 23026,
  BNA_TXT_FILE_LONG = 23027,
  BNA_TXT_THREE_VALUES = 23028,
  BNA_TXT_LEVEL_RANGE = 23029,
  BNA_TXT_LINE_WORD = 23101,
  BNA_TXT_COMMAND_WORD = 23102,
};

// Index k holds the word for keyword number k as Bna_Keyword returns it; index 0 is never compared
// because the search starts at 1. The words are upper case because Bna_Keyword upper-cases the
// script's letters before comparing.
static const char* const kKeywords[] = {"",        "BNAFILEVERSION", "END",          "ORIGIN",  "SETPOSABS",
                                        "LINEABS", "WIDTH",          "SETPOSREL",    "LINEREL", "LINEMODE",
                                        "TEXT",    "INFOTEXT",       "INFOTEXTFILE", "SYMBOL"};

struct BnaMode {
  char name[3];
  u8 type;
};
// The two-letter LINEMODE names and the type each gives; Bna_Mode keeps the type and Bna_Line
// passes it to Bld_DrawLine. Unlike keywords, these names are matched with case.
static const BnaMode kModes[] = {{"T0", 1},  {"T1", 2},  {"T2", 3},  {"T3", 4},  {"R0", 5},  {"R1", 6},  {"R2", 7},
                                 {"R3", 8},  {"N0", 9},  {"N1", 10}, {"N2", 11}, {"N3", 12}, {"M0", 13}, {"M1", 14},
                                 {"M2", 15}, {"M3", 16}, {"P0", 17}, {"W1", 18}, {"DE", 19}, {"W0", 20}, {"B0", 21},
                                 {"B1", 22}, {"B2", 23}, {"B3", 24}, {"P1", 25}};

// The decoded script and where reading stands.
struct BnaSource {
  // Not owned here: Bna_ImportBytes frees the text after Bna_RunText has cleared this source.
  wch* text;
  u32 length, pos;
  u32 physicalLine;  // the file's line at pos, from 1
};

// Everything a run changes, reset by Bna_Run. A version of 0 means no BNAFILEVERSION line has been
// seen; lineNo is the physical line where the current logical line began and appears in every
// message; silent suppresses dialogs after a go-on-silently answer; abort ends the run after the
// current command.
struct BnaState {
  i32 version;
  i32 originX, originY, originLevel;
  i32 posX, posY, posLevel;  // relative to the origin
  i32 width;
  u32 mode;
  u32 lineNo;
  int silent;
  int abort;
};

static BnaSource s_src;
static BnaState s_state;
// Null means every error simply continues.
static BnaErrorDialog s_dialog;
static BnaTrace s_trace;

void Bna_SetErrorDialog(BnaErrorDialog dialog) { s_dialog = dialog; }

const BnaTrace* Bna_LastTrace(void) { return &s_trace; }

// Only the first two units are compared, so "T0X" still gives T0's type; 0 when no name matches.
u32 Bna_LineModeType(const wch* mode) {
  for (const BnaMode& m : kModes)
    if (mode[0] == wch(m.name[0]) && mode[1] == wch(m.name[1])) return m.type;
  return 0;
}

// ---------------------------------------------------------------- decoding

// Bytes to UTF-16: a byte-order mark gives the order, else 8-bit text.
static wch* Bna_Decode(const u8* bytes, u32 n, u32* length) {
  // Order 0 means 8-bit text, 1 a little-endian mark and 2 a big-endian mark; start skips the mark
  // so that it is not decoded.
  int order = 0;
  u32 start = 0;
  if (n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
    order = 1, start = 2;
  else if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
    order = 2, start = 2;
  // With a mark, an odd last byte is dropped: 7 bytes after FF FE give (7 - 2) / 2 = 2 units.
  const u32 units = order ? (n - start) / 2 : n;
  wch* out = static_cast<wch*>(Heap_Alloc((units + 1) * sizeof(wch)));
  if (!out) return nullptr;
  for (u32 i = 0; i < units; ++i) {
    if (order == 1)
      out[i] = wch(bytes[start + 2 * i] | (bytes[start + 2 * i + 1] << 8));
    else if (order == 2)
      out[i] = wch((bytes[start + 2 * i] << 8) | bytes[start + 2 * i + 1]);
    else {
      const char a[2] = {char(bytes[i]), 0};
      wch w[4] = {0};
      // Bytes below 128 map directly. Other bytes go through the system code page, and a byte that
      // the conversion cannot turn into a non-zero character keeps its own value.
      out[i] = (bytes[i] < 128 || !Lng_AnsiToWide(a, w, 4) || !w[0]) ? wch(bytes[i]) : w[0];
    }
  }
  out[units] = 0;
  *length = units;
  return out;
}

// UTF-16 bytes in the given order (1 little-endian, 2 big-endian); the
// read stream drops the marks and follows a mark of the other order.
static wch* Bna_DecodeUtf16(const u8* bytes, u32 n, int order, u32* length) {
  // Room for n / 2 units plus the terminating zero, the most that the stream loop below can store.
  wch* out = static_cast<wch*>(Heap_Alloc((n / 2 + 1) * sizeof(wch)));
  if (!out || Fio_OpenReadMemory(bytes, n) != 0) {
    Heap_Free(out);
    return nullptr;
  }
  Fio_SetReadEncoding(order == 1 ? 0xFFFE : 0xFEFF);
  u32 units = 0;
  u32 c;
  while (units < n / 2 && Fio_ReadChar(&c) == 0) out[units++] = wch(c);
  if (Fio_IsReadOpen()) Fio_CloseRead();
  out[units] = 0;
  *length = units;
  return out;
}

// The whole file (at most max bytes; *cut set when it was longer); null
// when it cannot be opened or read.
static u8* Bna_ReadFile(const wch* path, u32 max, u32* n, int* cut) {
  const int h = Os_Open(path);
  if (h < 0) return nullptr;
  // If the allocation fails, the loop is skipped and null is returned after the handle is closed.
  u8* buf = static_cast<u8*>(Heap_Alloc(max + 1));
  u32 got = 0;
  *cut = 0;
  // Loops because a read may return fewer bytes than asked. A return of 0 ends early, and a
  // negative return discards everything read so far.
  while (buf && got < max) {
    const i32 r = Os_Read(h, buf + got, max - got);
    if (r < 0) {
      Heap_Free(buf);
      buf = nullptr;
    } else if (r == 0) {
      break;
    } else {
      got += u32(r);
    }
  }
  // When the buffer filled exactly, one more byte is read to tell a file of exactly max bytes (not
  // cut) from a longer one.
  if (buf && got == max) {
    u8 extra;
    *cut = Os_Read(h, &extra, 1) > 0;
  }
  Os_Close(h);
  *n = got;
  return buf;
}

// ---------------------------------------------------------------- reading

static int Bna_Next(wch* c) {
  // Returns 0 at the end of text. A newline is counted as it is consumed, so physicalLine follows
  // the characters read.
  if (s_src.pos >= s_src.length) return 0;
  *c = s_src.text[s_src.pos++];
  if (*c == u'\n') ++s_src.physicalLine;
  return 1;
}

// Returns 0 for a line, 1 when no source is loaded, 2 when the text ends before any printable
// character, and 3 when the line exceeds BNA_LINE_MAX (the kept part stays in buffer and the rest
// is consumed). Buffer needs BNA_LINE_MAX + 1 units. For example, TEXT "a;b" ; note gives TEXT a;b
// followed by a space: the quotes are removed, the ';' inside them is kept, and everything after
// the outer ';' is dropped.
int Bna_ReadLine(wch* buffer) {
  buffer[0] = 0;
  if (!s_src.text) return 1;
  wch c = 0;
  // Control characters (the ends of earlier lines, tabs) before the line.
  do {
    if (!Bna_Next(&c)) return 2;
  } while (c < 32);
  // The physical line of the first printable character, after any blank lines have been skipped.
  s_state.lineNo = s_src.physicalLine;
  i32 n = 0;
  int quoted = 0, comment = 0, tooLong = 0;
  for (;;) {
    if (c == u'\t') c = u' ';
    // A tab was already turned into a space, so only CR, LF and the like end the line. That
    // character is consumed, and the next call skips any that follow.
    if (c < 32) break;
    if (!comment) {
      if (c == u'"')
        quoted = !quoted;
      else if (c == u';' && !quoted)
        comment = 1;
      else if (n < BNA_LINE_MAX)
        buffer[n++] = c;
      else
        tooLong = 1;
    }
    // The end of text also ends the line, which is returned normally; the next call then returns
    // 2.
    if (!Bna_Next(&c)) break;
  }
  buffer[n] = 0;
  return tooLong ? 3 : 0;
}

// The first word is compared, without case, with each keyword and must match in full length, so
// ORIGINX matches nothing. *argument is the index of the first non-space after the word, or of the
// terminator. Returns 0 for no match or an empty line.
int Bna_Keyword(const wch* line, i32* argument) {
  i32 i = 0;
  while (line[i] == u' ') ++i;
  const i32 start = i;
  while (line[i] && line[i] != u' ') ++i;
  const i32 end = i;
  while (line[i] == u' ') ++i;
  if (argument) *argument = i;
  for (int k = 1; k <= BNA_SYMBOL; ++k) {
    const char* w = kKeywords[k];
    i32 j = 0;
    while (w[j] && start + j < end && Chr_Upper(line[start + j]) == wch(w[j])) ++j;
    if (!w[j] && start + j == end) return k;
  }
  return 0;
}

// ---------------------------------------------------------------- errors

static void Bna_Format(wch* out, i32 size, u32 lineNo, const wch* keyword, const wch* text) {
  Fmt_Print(out, size, u"%s %u: %s %s: %s", Lng_GetText(BNA_TXT_LINE_WORD), lineNo, Lng_GetText(BNA_TXT_COMMAND_WORD), keyword,
            text);
}

// Returns 1 only when the dialog answers neither go on nor go on silently. After a go-on-silently
// answer, later errors in the run return 0 without being shown.
int Bna_Error(u32 lineNo, const wch* keyword, const wch* text) {
  if (s_state.silent) return 0;
  wch message[600];
  Bna_Format(message, 600, lineNo, keyword, text);
  const int answer = s_dialog ? s_dialog(message) : BNA_GO_ON;
  if (answer == BNA_GO_ON) return 0;
  if (answer == BNA_GO_ON_SILENTLY) {
    s_state.silent = 1;
    return 0;
  }
  return 1;
}

// Shown through Msg_ErrorText even when the run has been silenced.
void Bna_Fatal(u32 lineNo, const wch* keyword, const wch* text) {
  wch message[600];
  Bna_Format(message, 600, lineNo, keyword, text);
  Msg_ErrorText(BNA_MSG_FATAL, message);
}

// The first word of the current line as typed, used in messages; it is reset before each line and
// each import.
static const wch* s_keyword = u"";

static void Bna_Report(u32 textId, const wch* detail = nullptr) {
  // errorCount counts every report, but only the first BNA_TRACE ids are stored.
  if (s_trace.errorCount < BNA_TRACE) s_trace.errors[s_trace.errorCount] = textId;
  ++s_trace.errorCount;
  wch text[600];
  if (detail)
    Fmt_Print(text, 600, u"%s: \"%s\"", Lng_GetText(textId), detail);
  else
    Fmt_Print(text, 600, u"%s", Lng_GetText(textId));
  // A stop answer sets abort, which Bna_Run checks after the command returns.
  if (Bna_Error(s_state.lineNo, s_keyword, text)) s_state.abort = 1;
}

static void Bna_ReportFatal(u32 textId) {
  s_trace.fatal = textId;
  Bna_Fatal(s_state.lineNo, s_keyword, Lng_GetText(textId));
}

// ---------------------------------------------------------------- commands

static int Bna_InGrid(i64 v) { return v >= 0 && v <= 32767; }

// Two or three signed values by the script's version; 0 read.
static int Bna_ReadPoint(const wch* arg, i32* x, i32* y, i32* z, int three) {
  // From BNA_VERSION on, lines take x y level; earlier versions take x y and give level 0. Returns
  // 1, after reporting, when the fields do not scan.
  i64 v[3] = {0, 0, 0};
  const wch* rest = nullptr;
  if (!Str_ScanFields(arg, three ? 3 : 2, three ? "iii" : "ii", v, &rest)) {
    Bna_Report(three ? BNA_TXT_THREE_VALUES : BNA_TXT_TWO_VALUES);
    return 1;
  }
  *x = i32(v[0]);
  *y = i32(v[1]);
  if (z) *z = three ? i32(v[2]) : 0;
  return 0;
}

// Returns 1 after reporting the first axis out of range: x and y must be 0..32767 and the level
// -4..0.
static int Bna_CheckPoint(i64 x, i64 y, i64 level) {
  if (!Bna_InGrid(x)) return Bna_Report(BNA_TXT_X_RANGE), 1;
  if (!Bna_InGrid(y)) return Bna_Report(BNA_TXT_Y_RANGE), 1;
  if (level < -4 || level > 0) return Bna_Report(BNA_TXT_LEVEL_RANGE), 1;
  return 0;
}

static i32 Bna_AbsX(void) { return s_state.originX + s_state.posX; }
static i32 Bna_AbsY(void) { return s_state.originY + s_state.posY; }
static i32 Bna_AbsLevel(void) { return s_state.originLevel + s_state.posLevel; }

static void Bna_Position(int keyword, const wch* arg) {
  const int three = s_state.version >= BNA_VERSION;
  i32 x, y, z;
  if (Bna_ReadPoint(arg, &x, &y, &z, three)) return;
  // The sums are taken in i64, so two large i32 values cannot overflow before the range check.
  i64 ax, ay, al;
  if (keyword == BNA_ORIGIN) {
    // With two values, ORIGIN keeps the old origin level.
    ax = x, ay = y, al = three ? z : s_state.originLevel;
  } else if (keyword == BNA_SETPOSABS) {
    // SETPOSABS is relative to the origin, and SETPOSREL to the current absolute position.
    ax = i64(s_state.originX) + x, ay = i64(s_state.originY) + y, al = i64(s_state.originLevel) + z;
  } else {
    ax = i64(Bna_AbsX()) + x, ay = i64(Bna_AbsY()) + y, al = i64(Bna_AbsLevel()) + z;
  }
  // An out-of-range target is reported and nothing changes.
  if (Bna_CheckPoint(ax, ay, al)) return;
  if (keyword == BNA_ORIGIN) {
    s_state.originX = i32(ax), s_state.originY = i32(ay), s_state.originLevel = i32(al);
  } else {
    // The position is stored relative to the origin, so a later ORIGIN carries it along. Example:
    // with origin (100,200,0) and position (10,10,0), SETPOSREL 5 -3 0 reaches absolute
    // (115,207,0) and stores position (15,7,0).
    s_state.posX = i32(ax) - s_state.originX;
    s_state.posY = i32(ay) - s_state.originY;
    s_state.posLevel = i32(al) - s_state.originLevel;
  }
}

static void Bna_Line(int keyword, const wch* arg) {
  i32 x, y;
  if (Bna_ReadPoint(arg, &x, &y, nullptr, 0)) return;
  // Lines always take two values and are drawn at the current level; LINEABS ends relative to the
  // origin, and LINEREL relative to the current position.
  const i64 ex = keyword == BNA_LINEABS ? i64(s_state.originX) + x : i64(Bna_AbsX()) + x;
  const i64 ey = keyword == BNA_LINEABS ? i64(s_state.originY) + y : i64(Bna_AbsY()) + y;
  // An end outside the grid is reported; nothing is drawn and the position does not move.
  if (!Bna_InGrid(ex)) return Bna_Report(BNA_TXT_X_RANGE);
  if (!Bna_InGrid(ey)) return Bna_Report(BNA_TXT_Y_RANGE);
  const int r =
      Bld_DrawLine(Bna_AbsX(), Bna_AbsY(), i32(ex), i32(ey), Bna_AbsLevel(), s_state.mode | 0x8000u, s_state.width);
  // The position moves to the end even when the drawing reported a problem, so the next relative
  // line starts there.
  s_state.posX = i32(ex) - s_state.originX;
  s_state.posY = i32(ey) - s_state.originY;
  if (r == 1)
    Bna_Report(BNA_TXT_LINE_SKIPPED);
  else if (r == 2)
    Bna_Report(BNA_TXT_LINE_POINT);
  else if (r == 3)
    Bna_Report(MSG_TEXT_NO_MEMORY);
}

static void Bna_Width(const wch* arg) {
  i64 v;
  const wch* rest;
  if (!Str_ScanFields(arg, 1, "u", &v, &rest)) return Bna_Report(BNA_TXT_BAD_NUMBER);
  // One unsigned decimal number; a value outside 1..9 is reported and the old width stays.
  if (v < 1 || v > 9) return Bna_Report(BNA_TXT_WIDTH_RANGE);
  s_state.width = i32(v);
}

static void Bna_Mode(const wch* arg) {
  // Fewer than two characters count as no mode. An unknown mode resets the mode to 1, the type of
  // T0, instead of keeping the previous one.
  const u32 type = arg[0] && arg[1] ? Bna_LineModeType(arg) : 0;
  if (!type) {
    s_state.mode = 1;
    return Bna_Report(BNA_TXT_BAD_MODE);
  }
  s_state.mode = type;
}

static void Bna_Text(const wch* arg) {
  const i32 len = Str_Len(arg);
  if (len == 0) return Bna_Report(BNA_TXT_EMPTY_TEXT);
  // Four characters fit in each text cell, and the cells are centred on the position and then
  // clamped to fit. Example: 10 characters give n = 3; at x 32767 the start 32766 is clamped to
  // 32765, giving cells 32765..32767.
  const i32 n = (len + 3) / 4;
  i32 x = Bna_AbsX() - n / 2;
  if (x > 32768 - n) x = 32768 - n;
  if (x < 0) x = 0;
  for (i32 k = 0; k < n; ++k) {
    TxtCell cell = {};
    // The last cell is padded with spaces.
    for (i32 j = 0; j < 4; ++j) cell.Chars[j] = 4 * k + j < len ? arg[4 * k + j] : u' ';
    cell.TextColour = 0;
    cell.BackColour = 0xFFFFFF;
    // A memory failure stops the loop, and the cells already written stay.
    if (Txt_Set(x + k, Bna_AbsY(), Bna_AbsLevel(), &cell) == TXT_SET_NO_MEMORY) return Bna_Report(MSG_TEXT_NO_MEMORY);
  }
  Ewin_SetModified();
}

static void Bna_InfoText(const wch* text) {
  const i32 x = Bna_AbsX(), y = Bna_AbsY(), level = Bna_AbsLevel();
  // Length plus one leaves room for the terminating zero; a non-zero result counts as a memory
  // failure.
  if (Info_Set(x, y, level, u32(Str_Len(text)) + 1)) return Bna_Report(MSG_TEXT_NO_MEMORY);
  Info_SetText(x, y, level, text);
  Ewin_SetModified();
}

static void Bna_InfoTextFile(const wch* arg) {
  if (!arg[0]) return Bna_Report(BNA_TXT_NO_PATH);
  wch path[BNA_PATH_MAX + 2];
  const i32 argLen = Str_Len(arg);
  wch folder[BNA_PATH_MAX + 2];
  folder[0] = 0;
  // A path starting with '\' is taken as typed. Otherwise the scripts folder is put in front, and
  // if that folder cannot be found the path is still taken as typed.
  if (arg[0] != u'\\' && Fio_FolderPath(FOLDER_SCRIPTS, folder, BNA_PATH_MAX + 2)) folder[0] = 0;
  const i32 base = Str_Len(folder);
  // The check is on the combined length; the buffers have two spare units beyond BNA_PATH_MAX.
  if (base + argLen > BNA_PATH_MAX) {
    // The user sees the path that was refused, not only the part typed.
    wch shown[600];
    Fmt_Print(shown, 600, u"%s%s", folder, arg);
    return Bna_Report(BNA_TXT_PATH_LONG, shown);
  }
  Str_Copy(path, folder);
  Str_Copy(path + base, arg);
  u32 n = 0;
  int cut = 0;
  u8* bytes = Bna_ReadFile(path, BNA_INFO_FILE_MAX, &n, &cut);
  if (!bytes) return Bna_Report(BNA_TXT_NO_FILE, path);
  // A mark tells the order; without one the system's text test decides,
  // so that a UTF-16 note written without a mark is not read as the one
  // 8-bit character before its first zero byte.
  // The test sees the text up to its end only: what follows a zero unit
  // is not text.
  u32 units16 = n;
  // units16 becomes the byte offset of the first zero unit at an even offset, where UTF-16 text
  // ends. Example: bytes 41 00 00 00 give units16 = 2.
  for (u32 i = 0; i + 1 < n; i += 2)
    if (bytes[i] == 0 && bytes[i + 1] == 0) {
      units16 = i;
      break;
    }
  int order = n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE ? 1 : n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF ? 2 : 0;
  // Os_TextByteOrder is given a byte count, units16, not a unit count.
  if (!order) order = Os_TextByteOrder(bytes, units16);
  // Two zero bytes end the text: a whole zero unit in UTF-16.
  if (order) n = units16;
  // In 8-bit text, the first two zero bytes at any offset end it.
  for (u32 i = 0; !order && i + 1 < n; ++i)
    if (bytes[i] == 0 && bytes[i + 1] == 0) {
      n = i;
      break;
    }
  // A cut file is reported, but its first BNA_INFO_FILE_MAX bytes are still used.
  if (cut) Bna_Report(BNA_TXT_FILE_LONG);
  u32 units = 0;
  wch* text = order ? Bna_DecodeUtf16(bytes, n, order, &units) : Bna_Decode(bytes, n, &units);
  Heap_Free(bytes);
  if (!text) return Bna_Report(MSG_TEXT_NO_MEMORY);
  // A stop answer to the length report places nothing.
  if (!s_state.abort) Bna_InfoText(text);
  Heap_Free(text);
}

static void Bna_Symbol(const wch* arg) {
  // SYMBOL takes a letter and one number, with optional spaces between them; X reads hex and the
  // other letters unsigned decimal. The arg[0] test keeps the space skip from reading past an
  // empty argument.
  const wch letter = Chr_Upper(arg[0]);
  i32 at = 1;
  while (arg[0] && arg[at] == u' ') ++at;
  i64 v;
  const wch* rest;
  if (!letter || !Str_ScanFields(arg + at, 1, letter == u'X' ? "x" : "u", &v, &rest)) return Bna_Report(BNA_TXT_BAD_NUMBER);
  u32 code;
  switch (letter) {
    // D and X give the code directly, and it must pass the same check as a pasted cell.
    case u'D':
    case u'X':
      code = u32(v);
      // Only what a user may place: no train or file markers, no reserved
      // element codes, not the empty code itself.
      if (!Blk_CodeAccepted(code) || code == CELL_EMPTY) return Bna_Report(BNA_TXT_BAD_CODE);
      break;
    case u'I':
      if (v != 0) return Bna_Report(BNA_TXT_BAD_I);
      code = 51968 + u32(Rnd_Next(110));
      break;
    case u'N':
      if (v != 0) return Bna_Report(BNA_TXT_BAD_N);
      code = 51200 + u32(Rnd_Next(144));
      break;
    case u'R':
      if (v == 0)
        code = 53504 + u32(Rnd_Next(102));
      else if (v == 1)
        code = 53760 + u32(Rnd_Next(90));
      else
        return Bna_Report(BNA_TXT_BAD_R);
      break;
    default: return Bna_Report(BNA_TXT_BAD_LETTER);
  }
  const i32 x = Bna_AbsX(), y = Bna_AbsY(), level = Bna_AbsLevel();
  // The target cell must be empty; a symbol never replaces what is there.
  if (Grid_GetCellChecked(x, y, level) != CELL_EMPTY) return Bna_Report(BNA_TXT_CELL_TAKEN);
  if (!Ewin_WriteCell(x, y, level, 1, code)) Bna_Report(MSG_TEXT_NO_MEMORY);
}

static void Bna_Version(const wch* arg) {
  // The version is set before parsing, so even a bad value leaves one in force. Later commands are
  // then not told the version is missing, and another BNAFILEVERSION line is reported as a second
  // one.
  if (s_state.version != 0) return Bna_Report(BNA_TXT_SECOND_VERSION);
  i64 v;
  s_state.version = BNA_VERSION;
  const wch* rest;
  // The version number is read as hex.
  if (!Str_ScanFields(arg, 1, "x", &v, &rest)) return Bna_Report(BNA_TXT_BAD_VERSION);
  if (v < BNA_VERSION_MIN || v > BNA_VERSION) return Bna_Report(BNA_TXT_VERSION_RANGE);
  s_state.version = i32(v);
}

// ---------------------------------------------------------------- main loop

// Runs the decoded script; 1 when END was reached.
static int Bna_Run(void) {
  // Each run starts from width 1 and mode 2, the type of T1.
  s_state = BnaState{};
  s_state.width = 1;
  s_state.mode = 2;
  wch line[BNA_LINE_MAX + 1];
  wch keyword[BNA_LINE_MAX + 1];
  for (;;) {
    s_keyword = u"";
    const int r = Bna_ReadLine(line);
    // Counts every read, including failed ones and skipped lines.
    ++s_trace.lines;
    // No text, or the end of text without an END line, is fatal and ends the run.
    if (r == 1) return Bna_ReportFatal(BNA_TXT_READ_ERROR), 0;
    if (r == 2) return Bna_ReportFatal(BNA_TXT_NO_END), 0;
    // An overlong line is reported and skipped unless the answer stops the run.
    if (r == 3) {
      Bna_Report(BNA_TXT_TOO_LONG);
      if (s_state.abort) return 0;
      continue;
    }
    i32 arg = 0;
    const int k = Bna_Keyword(line, &arg);
    {
      i32 i = 0, j = 0;
      while (line[i] == u' ') ++i;
      while (line[i] && line[i] != u' ') keyword[j++] = line[i++];
      keyword[j] = 0;
      s_keyword = keyword;
    }
    // Lines that are blank or only a comment are skipped before the version check.
    if (!keyword[0]) continue;
    // The first command that is not BNAFILEVERSION assumes BNA_VERSION and is reported once,
    // because the version is no longer 0 afterwards.
    if (s_state.version == 0 && k != BNA_FILEVERSION && k != BNA_NONE) {
      s_state.version = BNA_VERSION;
      Bna_Report(BNA_TXT_NO_VERSION);
      if (s_state.abort) return 0;
    }
    const wch* a = line + arg;
    switch (k) {
      case BNA_FILEVERSION: Bna_Version(a); break;
      // END ends the run at once; the rest of the text is never read.
      case BNA_END: return 1;
      case BNA_ORIGIN:
      case BNA_SETPOSABS:
      case BNA_SETPOSREL: Bna_Position(k, a); break;
      case BNA_LINEABS:
      case BNA_LINEREL: Bna_Line(k, a); break;
      case BNA_WIDTH: Bna_Width(a); break;
      case BNA_LINEMODE: Bna_Mode(a); break;
      case BNA_TEXT: Bna_Text(a); break;
      case BNA_INFOTEXT:
        if (!a[0])
          Bna_Report(BNA_TXT_EMPTY_TEXT);
        else
          Bna_InfoText(a);
        break;
      case BNA_INFOTEXTFILE: Bna_InfoTextFile(a); break;
      case BNA_SYMBOL: Bna_Symbol(a); break;
      // An unknown word is reported with the whole line and recorded in s_trace the same way
      // Bna_Report does it.
      default: {
        wch text[600];
        Fmt_Print(text, 600, u"%s: \"%s\"", Lng_GetText(BNA_TXT_UNKNOWN), line);
        if (s_trace.errorCount < BNA_TRACE) s_trace.errors[s_trace.errorCount] = BNA_TXT_UNKNOWN;
        ++s_trace.errorCount;
        if (Bna_Error(s_state.lineNo, keyword, text)) s_state.abort = 1;
      }
    }
    // abort is checked after every command, so a stop answer takes effect before the next line.
    if (s_state.abort) return 0;
  }
}

// Installs the text for Bna_ReadLine and clears it after the run, so later calls to Bna_ReadLine
// return 1.
static void Bna_RunText(wch* text, u32 units) {
  s_src.text = text;
  s_src.length = units;
  s_src.pos = 0;
  s_src.physicalLine = 1;
  // A byte-order mark that the decoding kept.
  if (units && text[0] == 0xFEFF) s_src.pos = 1;
  Bna_Run();
  s_src = BnaSource{};
}

// A file that cannot be opened or read gives a fatal report and no run.
void Bna_Import(const wch* path) {
  s_trace = BnaTrace{};
  s_state = BnaState{};
  s_keyword = u"";
  u32 n = 0;
  int cut = 0;
  // A script is text: anything past 16 MB is not one.
  u8* bytes = Bna_ReadFile(path, 16u << 20, &n, &cut);
  if (!bytes) return Bna_ReportFatal(BNA_TXT_NO_END);
  Bna_ImportBytes(bytes, n);
  Heap_Free(bytes);
}

// The caller keeps the bytes. A mark makes them UTF-16; otherwise they are read as 8-bit text.
void Bna_ImportBytes(const u8* bytes, u32 n) {
  s_trace = BnaTrace{};
  s_keyword = u"";
  u32 units = 0;
  wch* text = Bna_Decode(bytes, n, &units);
  if (!text) return Bna_ReportFatal(MSG_TEXT_NO_MEMORY);
  Bna_RunText(text, units);
  Heap_Free(text);
  // The extent update and the symbol check run even when the script stopped early, since its
  // commands may already have changed cells.
  Grid_UpdateExtent(0, 0, 0, 0);
  Blk_RevalidateSymbols();
}
