/*
 * Copies a box of the layout to the clipboard as text, pastes such text back at an offset, and
 * deletes, moves and enlarges boxes in place, with the user commands that wrap these and report
 * their results. A copy writes a header line, then the cells run-length coded through the
 * BlkCellWriter, then one named block per object kind in the order of kBlocks. A paste reads the
 * header through Blk_ReadClipHeader, the cells through the BlkCellReader in the same level, row,
 * column order, then every block where the one before it ended. A paste that fails part-way clears
 * the target box again and puts the modified mark back as it was. Moves and enlargements first
 * reserve every grid block the target touches, so their cell writes cannot run out of memory
 * half-way.
 */
#include "shell/blk.h"

#include "model/cellcode.h"
#include "model/dep.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/lfst.h"
#include "model/line.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "model/prlb.h"
#include "model/region.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/txt.h"
#include "operation/ptsfile.h"
#include "operation/sigclip.h"
#include "operation/snd.h"
#include "operation/trnops.h"
#include "operation/trnres.h"
#include "operation/trnretry.h"
#include "platform/clip.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/cursor.h"
#include "render/map.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/vwin.h"

// Coordinates run 0..32767 and levels -4..0 (level 0 the highest).
enum { BLK_GRID_MAX = 32767, BLK_LEVEL_LOW = -4, BLK_LEVEL_HIGH = 0 };
// The answer value that Msg_Ask and Msg_Box return for yes, as the commands compare it.
enum { BLK_ANSWER_YES = 3 };
enum : u32 {
  BLK_TXT_COPYING = 3180,
  BLK_TXT_ROW = 3181,
  BLK_TXT_PASTING = 3182,
  BLK_TXT_DELETING = 3183,
  BLK_TXT_MOVE_COLUMN = 3140,
  BLK_TXT_MOVING = 3141,
  BLK_TXT_ENLARGING = 3200,
  BLK_TXT_ENLARGE_ROW = 3201,
  BLK_TXT_COPY_DONE = 20061,
  BLK_TXT_PLACE_RANGE = 20007,
  BLK_TXT_TRAIN_PARTLY = 20018,
  BLK_TXT_CELL_WRITE = 20003,
  BLK_TXT_BLOCK_FAILED = 20035,
  BLK_TXT_TRAIN_INSIDE = 20036,
  BLK_TXT_DEPOT_INSIDE = 20037,
  BLK_TXT_TEXTS_LEFT = 20038,
  BLK_TXT_NO_REGION = 20039,
  BLK_TXT_TARGET_TAKEN = 20040,
  BLK_TXT_READ_ERROR = 20041,
  BLK_TXT_ASK_DELETE = 20042,
  BLK_TXT_BOX_EMPTY = 20043,
  BLK_TXT_OTHER_VERSION = 20044,
  BLK_TXT_ONE_CELL_ONLY = 20056,
};

// First field of the header; Blk_ParseHeader wants it followed by a comma.
static const wch kMarker[] = u"VQORBA_COPY";

// ---------------------------------------------------------------- cell lines

static void Blk_AddText(BlkCellWriter* w, const wch* s) {
  while (*s && w->length < i32(sizeof w->line / sizeof w->line[0]) - 1) w->line[w->length++] = *s++;
  // The loop stops one short of the buffer, so the terminator always fits; text beyond that is
  // dropped without notice.
  w->line[w->length] = 0;
}

// Writes the open run as one hex token: a single cell as "code,", a run of empty cells as
// "Lcount,", any other run as "Kcount-code,". Three cells of 1a2 give "K3-1a2,". A single empty
// cell takes the first form, not "L1,".
static void Blk_FlushRun(BlkCellWriter* w) {
  if (!w->runCount) return;
  wch token[40];
  if (w->runCount == 1)
    Fmt_Print(token, 40, u"%x,", w->runCode);
  else if (w->runCode == CELL_EMPTY)
    Fmt_Print(token, 40, u"L%x,", w->runCount);
  else
    Fmt_Print(token, 40, u"K%x-%x,", w->runCount, w->runCode);
  Blk_AddText(w, token);
  // The next Blk_CellsPut starts a new run.
  w->runCount = 0;
}

static int Blk_CloseLine(BlkCellWriter* w) {
  // The reader accepts the end of a line in place of a comma, so the last comma is not needed.
  if (w->length > 0 && w->line[w->length - 1] == u',') w->line[--w->length] = 0;
  const int r = w->append ? w->append(w->line) : 0;
  w->length = 0;
  w->line[0] = 0;
  // The error is kept, so every later Put and End returns it without writing anything.
  if (r) w->error = r;
  return r;
}

void Blk_CellsBegin(BlkCellWriter* w, int (*append)(const wch* line)) {
  w->append = append;
  w->length = 0;
  w->line[0] = 0;
  w->runCode = 0;
  w->runCount = 0;
  w->error = 0;
}

// A change of code first writes the open run into the line, then the new code starts a run of its
// own.
int Blk_CellsPut(BlkCellWriter* w, u32 code) {
  if (w->error) return w->error;
  if (w->runCount && code != w->runCode) Blk_FlushRun(w);
  if (!w->runCount) w->runCode = code;
  ++w->runCount;
  // The run that is still open stays pending when the line closes and is written at the start of
  // the next line, so no token is ever split between two lines.
  if (w->length >= BLK_LINE_CLOSE) return Blk_CloseLine(w);
  return 0;
}

// An open run is written and the line closed even when it holds little; once an append has failed,
// only the stored error comes back.
int Blk_CellsEnd(BlkCellWriter* w) {
  if (w->error) return w->error;
  Blk_FlushRun(w);
  return Blk_CloseLine(w);
}

// The codes a paste will write: at most 16 bits, none between CELL_ELEMENT_END and CELL_EMPTY, and
// no element code with CELL_RESERVED_BIT set.
int Blk_CodeAccepted(u32 code) {
  if (code > 0xFFFF) return 0;
  if (code >= CELL_ELEMENT_END && code < CELL_EMPTY) return 0;  // file and train markers
  if (code < CELL_ELEMENT_END && (code & CELL_RESERVED_BIT)) return 0;
  return 1;
}

// cells is the number of cells the box holds; once that many have been handed out, Blk_CellsNext
// returns 3.
void Blk_CellsOpen(BlkCellReader* r, int (*read)(i32 n, i32 size, wch* buffer), u32 cells) {
  r->read = read;
  r->line[0] = 0;
  r->lineNo = 0;  // line 0 is the header; the first cell line is read on demand
  r->pos = 0;
  r->pending = 0;
  r->pendingCode = 0;
  r->left = cells;
}

// -1 for any character that is not a hex digit, which ends the number.
static int Blk_HexDigit(wch c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A hexadecimal number of at most 8 digits at the reader's position.
static int Blk_ReadHex(BlkCellReader* r, u32* out) {
  u32 v = 0;
  int digits = 0;
  for (int d; (d = Blk_HexDigit(r->line[r->pos])) >= 0; ++r->pos) {
    // A ninth digit counts as an error rather than overflowing, since eight hex digits fill a u32.
    if (++digits > 8) return 1;
    v = v * 16 + u32(d);
  }
  if (!digits) return 1;
  *out = v;
  return 0;
}

// Hands out one code per call: 0 with *code set, or 3 for the end of the count, a failed or empty
// line, or a bad token. After "K3-1a2" it returns 1a2 and keeps 2 pending, and the next two calls
// return 1a2 without touching the line.
int Blk_CellsNext(BlkCellReader* r, u32* code) {
  if (!r->left) return 3;
  if (r->pending) {
    --r->pending;
    --r->left;
    *code = r->pendingCode;
    return 0;
  }
  // The end of a line moves to the next one.
  while (r->lineNo == 0 || r->line[r->pos] == 0) {
    ++r->lineNo;
    r->pos = 0;
    if (!r->read || r->read(r->lineNo, BLK_LINE_READ + 1, r->line) != 0) return 3;
    // An empty line ends the text; it is not passed over.
    if (r->line[0] == 0) return 3;
  }
  u32 count = 1, value = 0;
  const wch lead = r->line[r->pos];
  if (lead == u'L' || lead == u'K') {
    ++r->pos;
    // "L0" and "K0-..." are refused, as are counts that do not parse.
    if (Blk_ReadHex(r, &count) || count < 1) return 3;
    if (lead == u'L') {
      value = CELL_EMPTY;
    } else {
      // The count of a K token must be followed by a dash and then the code.
      if (r->line[r->pos] != u'-') return 3;
      ++r->pos;
      if (Blk_ReadHex(r, &value)) return 3;
    }
  } else if (Blk_ReadHex(r, &value)) {
    return 3;
  }
  // A token must end at a comma or at the end of the line; anything else fails.
  if (r->line[r->pos] == u',')
    ++r->pos;
  else if (r->line[r->pos] != 0)
    return 3;
  // A run longer than the cells still owed fails, for instance "L5" with two cells left, as does a
  // code Blk_CodeAccepted refuses.
  if (count > r->left || !Blk_CodeAccepted(value)) return 3;
  r->pendingCode = value;
  // This call already delivers the first cell of the run.
  r->pending = count - 1;
  --r->left;
  *code = value;
  return 0;
}

// The reader fetches a line only when it needs one, so after the last cell this is the line that
// follows the last cell line, where the first block starts.
i32 Blk_CellsNextLine(const BlkCellReader* r) { return r->lineNo + 1; }

// ---------------------------------------------------------------- header

int Blk_FormatHeader(wch* out, i32 size, const i32 box[6]) {
  // Marker, version, then the box in the order x1, y1, level1, x2, y2, level2.
  return Fmt_Print(out, size, u"%s,%u,%i,%i,%i,%i,%i,%i", kMarker, u32(BLK_VERSION), box[0], box[1], box[2], box[3],
                   box[4], box[5]);
}

// 1 for a wrong marker or fields that do not scan, 2 for another version (*version still stored),
// 0 with box filled.
int Blk_ParseHeader(const wch* line, i32 box[6], u32* version) {
  i32 i = 0;
  for (; kMarker[i]; ++i)
    if (line[i] != kMarker[i]) return 1;
  if (line[i] != u',') return 1;
  u32 f[7];
  if (Clip_ScanFields(line + i + 1, "uiiiiii", f) < 0) return 1;
  if (version) *version = f[0];
  if (f[0] != BLK_VERSION) return 2;
  // The six scanned u32 fields are taken back as signed values, so negative levels survive.
  for (int k = 0; k < 6; ++k) box[k] = i32(f[k + 1]);
  return 0;
}

// ---------------------------------------------------------------- blocks

static int Blk_ReadLine(i32 n, i32 size, wch* buffer) { return Clip_ReadLine(n, size, buffer); }
// The signal clip readers get Clip_ReadLine's results 0 and 1 as they are and any other result as
// 3.
static int Blk_SigRead(u32 n, u32 size, wch* buffer) {
  const int r = Clip_ReadLine(i32(n), i32(size), buffer);
  return r == 0 ? 0 : r == 1 ? 1 : 3;
}
// The append and read callbacks for the signal copy and paste functions.
static const SigClipLines kSigClip = {Clip_AppendLine, Blk_SigRead};

static int Blk_CopySigInstallations(i32 x1, i32 y1, i32 l1, i32 x2, i32 y2, i32 l2) {
  return Sig_CopyInstallationsToClip(&kSigClip, x1, y1, l1, x2, y2, l2);
}
static int Blk_CopySigElements(i32 x1, i32 y1, i32 l1, i32 x2, i32 y2, i32 l2) {
  return Sig_CopyElementsToClip(&kSigClip, x1, y1, l1, x2, y2, l2);
}
// Converts the line counter between u32 and i32 for Lin_PasteFromClip; the offsets are not passed
// on.
static int Blk_PasteLines(u32* line, i32, i32, i32) {
  i32 n = i32(*line);
  const int r = Lin_PasteFromClip(&n);
  *line = u32(n);
  return r;
}
// The offsets are not passed on to the installations reader.
static int Blk_PasteSigInstallations(u32* line, i32, i32, i32) {
  return Sig_PasteInstallationsFromClip(&kSigClip, line);
}
static int Blk_PasteSigElements(u32* line, i32 dx, i32 dy, i32 dz) {
  return Sig_PasteElementsFromClip(&kSigClip, line, dx, dy, dz);
}
// The readers that count their lines signed.
template <int (*Read)(i32*, i32, i32, i32)>
static int Blk_PasteSigned(u32* line, i32 dx, i32 dy, i32 dz) {
  // The line counter goes in as the number of the block's name line and comes back as the reader
  // leaves it.
  i32 n = i32(*line);
  const int r = Read(&n, dx, dy, dz);
  *line = u32(n);
  return r;
}

// Each reader's non-fatal result as bits of the warning mask; no two
// readers share a bit, so every warning names its real cause.
static u32 Blk_WarnLines(int r) { return r == 1 ? 0x40000u : r == 3 ? 0x80000u : 0; }
// Reader bits 8 and 16 become mask bits 23 and 24.
static u32 Blk_WarnInstallations(int r) { return (u32(r) & 8u ? 1u << 23 : 0) | (u32(r) & 16u ? 1u << 24 : 0); }
// The low two result bits become mask bits 16 and 17.
static u32 Blk_WarnDepots(int r) { return (u32(r) & 3u) << 16; }
static u32 Blk_WarnTurnouts(int r) { return u32(r) & 3u; }
// Any result below 10 sets bit 22; 10 and above give no warning.
static u32 Blk_WarnShunting(int r) { return r < 10 ? 1u << 22 : 0; }
static u32 Blk_WarnTimetable(int r) { return (u32(r) & 3u) << 2; }
static u32 Blk_WarnDwx(int r) { return (u32(r) & 3u) << 14; }
// Result bits 2..4 become mask bits 7..9.
static u32 Blk_WarnElements(int r) { return (u32(r) & 28u) << 5; }
// The remaining readers each set one fixed bit, whatever the value of their result.
static u32 Blk_WarnStops(int) { return 0x10; }
static u32 Blk_WarnLfst(int) { return 0x20; }
static u32 Blk_WarnInfo(int) { return 0x100000; }
static u32 Blk_WarnLog(int) { return 0x1000; }
static u32 Blk_WarnBuffers(int) { return 0x2000; }
static u32 Blk_WarnSounds(int) { return 0x200000; }
static u32 Blk_WarnTexts(int) { return 0x40; }

// One block of the region text: its name line, its writer for a box, its reader taking the
// offsets, the one reader result that aborts a paste, and how any other nonzero result maps to
// warning bits.
struct BlkBlock {
  const char16_t* name;  // the block's first line
  int (*copy)(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2);
  // line enters as the number of the block's name line and must leave as the line where the next
  // block's name stands.
  int (*paste)(u32* line, i32 dx, i32 dy, i32 dz);
  // For DEP_A, for instance, a result of 4 aborts the paste and a result of 1 becomes warning bit
  // 16.
  int fatal;
  u32 (*warn)(int r);
};

// The blocks of the region text, in their fixed order.
static const BlkBlock kBlocks[] = {
    {u"LIN_A", Lin_CopyToClip, Blk_PasteLines, 2, Blk_WarnLines},
    {u"SIGANL_A", Blk_CopySigInstallations, Blk_PasteSigInstallations, 2, Blk_WarnInstallations},
    {u"DEP_A", Dep_CopyToClip, Blk_PasteSigned<Dep_PasteFromClip>, 4, Blk_WarnDepots},
    {u"WEI_A", Pts_CopyToClip, Blk_PasteSigned<Pts_PasteFromClip>, 4, Blk_WarnTurnouts},
    {u"RP_A", Rp_CopyToClip, Blk_PasteSigned<Rp_PasteFromClip>, 4, Blk_WarnShunting},
    {u"TP_A", Tp_CopyToClip, Blk_PasteSigned<Tp_PasteFromClip>, 4, Blk_WarnTimetable},
    {u"DWX_A", Dwx_CopyToClip, Blk_PasteSigned<Dwx_PasteFromClip>, 4, Blk_WarnDwx},
    {u"SIGELEM_A", Blk_CopySigElements, Blk_PasteSigElements, 2, Blk_WarnElements},
    {u"HST_A", Hst_CopyToClip, Blk_PasteSigned<Hst_PasteFromClip>, 2, Blk_WarnStops},
    {u"LFST_A", Lfst_CopyToClip, Blk_PasteSigned<Lfst_PasteFromClip>, 2, Blk_WarnLfst},
    {u"INFO_A", Info_CopyToClip, Info_PasteFromClip, 2, Blk_WarnInfo},
    {u"LOG_A", Logp_CopyToClip, Logp_PasteFromClip, 2, Blk_WarnLog},
    {u"PRELL_A", Prell_CopyToClip, Prell_PasteFromClip, 2, Blk_WarnBuffers},
    {u"SOUNDP_A", Snd_CopyToClip, Blk_PasteSigned<Snd_PasteFromClip>, 2, Blk_WarnSounds},
    {u"STRING_A", Txt_CopyToClip, Txt_PasteFromClip, 2, Blk_WarnTexts},
};

// ---------------------------------------------------------------- progress

static void Blk_Begin(u32 text) {
  // Opens the info box with the text and sets the wait cursor; Blk_End undoes both in the opposite
  // order.
  Msg_InfoOpen(Lng_GetText(text), nullptr, 0, 0);
  Cur_SetState(CUR_WAIT_BEGIN);
}

static void Blk_End(void) {
  Cur_SetState(CUR_WAIT_END);
  Msg_InfoClose();
}

// The text followed by the number, so row 120 shows as the row text and " 120".
static void Blk_Progress(u32 text, i32 a) {
  wch buf[120];
  Fmt_Print(buf, 120, u"%s %i", Lng_GetText(text), a);
  Msg_InfoUpdate(buf);
}

// Tests only the low corner against 0 and -4 and the high corner against 32767 and 0, so the box
// must already be normalised.
static int Blk_InGrid(const RegionBox* b) {
  return b->x1 >= 0 && b->x2 <= BLK_GRID_MAX && b->y1 >= 0 && b->y2 <= BLK_GRID_MAX && b->level1 >= BLK_LEVEL_LOW &&
         b->level2 <= BLK_LEVEL_HIGH;
}

// Run after each finished edit: grid extent recomputed, layout marked modified, symbols
// revalidated, views redrawn.
static void Blk_Finish(void) {
  Grid_UpdateExtent(0, 0, 0, 0);
  Ewin_SetModified();
  Blk_RevalidateSymbols();
  Map_InvalidateViews(MAP_INVALIDATE_VIEWS);
}

void Blk_RevalidateSymbols(void) { Mcs_Revalidate(-1, nullptr); }

// ---------------------------------------------------------------- copy

int Blk_CopyToClip(i32 x1, i32 y1, i32 level1, i32 level2, i32 y2, i32 x2) {
  // The corners come in the order x1, y1, level1, level2, y2, x2, as in every box function of this
  // code.
  const RegionBox b = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  // A clipboard that cannot be emptied gives 1, which Blk_CmdCopy reports as a clipboard failure.
  if (Clip_Empty()) return 1;
  wch header[120];
  const i32 box[6] = {b.x1, b.y1, b.level1, b.x2, b.y2, b.level2};
  Blk_FormatHeader(header, 120, box);
  int r = Clip_AppendLine(header);
  if (r) return r;
  Blk_Begin(BLK_TXT_COPYING);
  BlkCellWriter* w = new BlkCellWriter;
  Blk_CellsBegin(w, Clip_AppendLine);
  for (i32 level = b.level1; level <= b.level2 && !r; ++level)
    for (i32 y = b.y1; y <= b.y2 && !r; ++y) {
      Blk_Progress(BLK_TXT_ROW, y);
      // Cells go out by level, then row, then column, with x fastest; the paste reads them in the
      // same order.
      for (i32 x = b.x1; x <= b.x2 && !r; ++x) r = Blk_CellsPut(w, Cell_Normalised(Grid_GetCellNorm(x, y, level)));
    }
  if (!r) r = Blk_CellsEnd(w);
  delete w;
  // The blocks follow the cells, and the first block that fails stops the copy.
  for (const BlkBlock& k : kBlocks) {
    if (r) break;
    r = k.copy(b.x1, b.y1, b.level1, b.x2, b.y2, b.level2);
  }
  // On any failure the clipboard is emptied, so no partial copy is left to paste.
  if (r) Clip_Empty();
  Blk_End();
  return r;
}

// One cell is copied as a box whose two corners are the same.
int Blk_CopyCell(i32 x, i32 y, i32 level) { return Blk_CopyToClip(x, y, level, level, y, x); }

// 0 with the box stored normalised, 1 for no readable header or a box off the grid, 2 for another
// version; null pointers are left out.
int Blk_ReadClipHeader(i32* x1, i32* y1, i32* level1, i32* level2, i32* y2, i32* x2) {
  wch line[BLK_HEADER_READ + 1];
  // A read result of 1 still lets the header be parsed; only results above 1 fail.
  if (Clip_ReadLine(0, BLK_HEADER_READ + 1, line) > 1) return 1;
  i32 box[6];
  const int r = Blk_ParseHeader(line, box, nullptr);
  if (r) return r;
  const RegionBox b = Reg_Normalise(box[0], box[1], box[2], box[3], box[4], box[5]);
  // A box no layout can hold is no copy of one.
  if (!Blk_InGrid(&b)) return 1;
  if (x1) *x1 = b.x1;
  if (y1) *y1 = b.y1;
  if (level1) *level1 = b.level1;
  if (x2) *x2 = b.x2;
  if (y2) *y2 = b.y2;
  if (level2) *level2 = b.level2;
  return 0;
}

// ---------------------------------------------------------------- occupied, delete

int Blk_IsBoxOccupied(i32 x1, i32 y1, i32 level1, i32 level2, i32 y2, i32 x2) {
  // 1 for a cell that is not empty or a text in the box, 2 for an info or log point, 0 free. Cells
  // are tested first, so a box with both gives 1.
  const RegionBox b = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  for (i32 level = b.level1; level <= b.level2; ++level)
    for (i32 y = b.y1; y <= b.y2; ++y)
      for (i32 x = b.x1; x <= b.x2; ++x)
        if (Grid_GetCellChecked(x, y, level) != CELL_EMPTY) return 1;
  const i32 box[6] = {b.x1, b.y1, b.level1, b.x2, b.y2, b.level2};
  if (Txt_FindInRect(box, box)) return 1;
  if (Info_TestInBox(box, box) || Logp_TestInBox(box, box)) return 2;
  return 0;
}

// Every cell and every object of the box gone, without the checks of the
// delete command (a failed paste is undone so, depot places included).
static int Blk_ClearBox(const RegionBox* b, int withDepots) {
  // A failed object delete gives 3, which the delete and cut commands report as texts left; the
  // cells are cleared all the same.
  int r = Reg_DeleteAll(b) ? 3 : 0;
  if (withDepots) Reg_DeleteIn(REG_DEPOTS, b);
  for (i32 level = b->level1; level <= b->level2; ++level)
    for (i32 y = b->y1; y <= b->y2; ++y) {
      Blk_Progress(BLK_TXT_ROW, y);
      for (i32 x = b->x1; x <= b->x2; ++x)
        if (Grid_GetCellChecked(x, y, level) != CELL_EMPTY) {
          // The symbol at the cell goes before the cell itself.
          Mcs_RemoveAt(x, y, level);
          Grid_ClearCell(x, y, level);
        }
    }
  return r;
}

// TrnList_CheckBox's result is returned: 0 no train, 2 one partly in the box, any other a train
// inside. With ask 0 a train wholly inside still returns nonzero, but without a message.
int Blk_CheckTrainsInBox(i32 x1, i32 y1, i32 level1, int ask, i32 level2, i32 y2, i32 x2) {
  const RegionBox b = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  i32 x = 0, y = 0, level = 0;
  const int r = TrnList_CheckBox(b.x1, b.y1, b.level1, b.x2, b.y2, b.level2, 0, &x, &y, &level);
  if (!r) return 0;
  // A train wholly inside is told only when asked.
  if (r == 2 || ask) {
    wch text[200];
    const int partly = r == 2;
    Fmt_Print(text, 200, u"%s: %i,%i,%i", Lng_GetText(partly ? BLK_TXT_TRAIN_PARTLY : BLK_TXT_TRAIN_INSIDE), x, y, level);
    Msg_ErrorText(partly ? BLK_MSG_TRAIN_PARTLY : BLK_MSG_TRAIN_INSIDE, text);
    // The view is centred on the train cell the check found.
    if (g_activeViewSlot >= 0) Ewin_CentreOnCell(g_activeViewSlot, x, y, level);
  }
  return r;
}

// A reservation the edit is about to cut would keep its cells blocked for
// every other train: it is given back while its cells can still be walked
// (with all, also one wholly inside the box, whose cells go).
static void Blk_ReleaseCut(const RegionBox& b, int all) {
  Trn_ReleaseCutReservations(b.x1, b.y1, b.level1, b.x2, b.y2, b.level2, all);
}

// 4 box off the grid, 1 a train in it, 2 a depot in it, 5 nothing to delete, else Blk_ClearBox's 0
// or 3.
int Blk_DeleteBox(i32 x1, i32 y1, i32 level1, i32 level2, i32 y2, i32 x2) {
  const RegionBox b = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  if (!Blk_InGrid(&b)) return 4;
  if (Blk_CheckTrainsInBox(b.x1, b.y1, b.level1, 1, b.level2, b.y2, b.x2)) return 1;
  if (Dep_TestInBox(b.x1, b.y1, b.level1, b.x2, b.y2, b.level2)) return 2;
  if (!Blk_IsBoxOccupied(b.x1, b.y1, b.level1, b.level2, b.y2, b.x2)) return 5;
  Blk_Begin(BLK_TXT_DELETING);
  // All reservations are given back here, those wholly inside too, since every cell of the box
  // goes.
  Blk_ReleaseCut(b, 1);
  const int r = Blk_ClearBox(&b, 0);
  const i32 area[6] = {b.x1, b.y1, b.level1, b.x2, b.y2, b.level2};
  Trn_RecheckHeldTrains(area, 1);
  Blk_End();
  Blk_Finish();
  return r;
}

// ---------------------------------------------------------------- paste

u32 Blk_PasteFromClip(i32 x, i32 y, i32 level) {
  i32 box[6];
  // Arguments are in the order x1, y1, l1, l2, y2, x2, so box ends up as x1, y1, l1, x2, y2, l2.
  const int h = Blk_ReadClipHeader(&box[0], &box[1], &box[2], &box[5], &box[4], &box[3]);
  if (h == 1) return 2;
  if (h == 2) return 6;
  // The offsets from the copied low corner to the target: copied at 100,200,-1 and pasted at
  // 110,190,0 gives 10, -10, 1.
  const i32 dx = x - box[0], dy = y - box[1], dz = level - box[2];
  RegionBox t = {box[0] + dx, box[1] + dy, box[2] + dz, box[3] + dx, box[4] + dy, box[5] + dz};
  if (!Blk_InGrid(&t)) return 4;
  // A taken target is refused with 5; Blk_CmdPaste clears it beforehand when the user agrees.
  if (Blk_IsBoxOccupied(t.x1, t.y1, t.level1, t.level2, t.y2, t.x2)) return 5;
  // Kept so that a failed paste can put the mark back as it was.
  const int wasModified = Ewin_IsModified();
  Blk_Begin(BLK_TXT_PASTING);
  // A 3 by 2 box on one level holds 6 cells.
  const u32 cells = u32(t.x2 - t.x1 + 1) * u32(t.y2 - t.y1 + 1) * u32(t.level2 - t.level1 + 1);
  BlkCellReader* rd = new BlkCellReader;
  Blk_CellsOpen(rd, Blk_ReadLine, cells);
  u32 result = 0;
  for (i32 l = t.level1; l <= t.level2 && !result; ++l)
    for (i32 yy = t.y1; yy <= t.y2 && !result; ++yy) {
      Blk_Progress(BLK_TXT_ROW, yy);
      for (i32 xx = t.x1; xx <= t.x2 && !result; ++xx) {
        u32 code = 0;
        // Only codes other than CELL_EMPTY are written; a write that fails ends the paste with 1.
        if (Blk_CellsNext(rd, &code))
          result = 3;
        else if (code != CELL_EMPTY && !Ewin_WriteCell(xx, yy, l, 0, code))
          result = 1;
      }
    }
  // Tokens left after the last cell of the box: not this box's text.
  if (!result && rd->line[rd->pos] != 0) result = 3;
  u32 line = u32(Blk_CellsNextLine(rd));
  delete rd;
  u32 mask = 0;
  for (const BlkBlock& k : kBlocks) {
    if (result) break;
    // Every block must stand where the one before it ended, under its name.
    wch head[16];
    // The name line must equal the block's name exactly; 16 characters hold the longest name.
    if (Clip_ReadLine(i32(line), 16, head) != 0 || Str_CompareEx(head, k.name, 0) != 0) {
      result = 3;
      break;
    }
    const int r = k.paste(&line, dx, dy, dz);
    // A reader's fatal result aborts the paste; any other nonzero result adds its warning bits.
    if (r == k.fatal)
      result = 3;
    else if (r)
      mask |= k.warn(r);
  }
  // Clearing the target with its depot places too removes everything written before the failure.
  if (result) {
    Blk_ClearBox(&t, 1);
    Blk_End();
    Grid_UpdateExtent(0, 0, 0, 0);
    // Undoing the paste leaves the mark as it was before it.
    if (wasModified)
      Ewin_SetModified();
    else
      Ewin_ClearModified();
    Map_InvalidateViews(MAP_INVALIDATE_VIEWS);
    return result;
  }
  // Only reservations partly in the target are given back, nothing wholly inside it.
  Blk_ReleaseCut(t, 0);
  // The pasted box becomes the selection.
  Ewin_SetSelection(t.x1, t.y1, t.level1, 0, t.level2, t.y2, t.x2);
  Blk_End();
  Blk_Finish();
  // Warnings come back as mask bits together with BLK_WARNINGS; Blk_ReportPaste turns each bit
  // into a message.
  return mask ? mask | BLK_WARNINGS : 0;
}

// Pastes a one-cell copy and then puts the selection and its shown state back as they were; 7 when
// the copy holds more than one cell.
u32 Blk_PasteCell(i32 x, i32 y, i32 level) {
  i32 x1, y1, l1, l2, y2, x2;
  const int h = Blk_ReadClipHeader(&x1, &y1, &l1, &l2, &y2, &x2);
  if (h == 1) return 2;
  if (h == 2) return 6;
  if (x1 != x2 || y1 != y2 || l1 != l2) return 7;
  i32 s[6];
  Ewin_GetSelection(&s[0], &s[1], &s[2], &s[5], &s[4], &s[3]);
  const int shown = Ewin_SelectionShown(EWIN_SEL_QUERY);
  const u32 r = Blk_PasteFromClip(x, y, level);
  Ewin_SetSelection(s[0], s[1], s[2], 1, s[5], s[4], s[3]);
  Ewin_SelectionShown(shown ? EWIN_SEL_SHOW : EWIN_SEL_HIDE);
  return r;
}

// ---------------------------------------------------------------- move, enlarge

// Every grid block the target box touches is made before a cell moves, so
// that no write of a move or an enlargement can fail half-way: when memory
// runs short the layout stays as it was (the blocks made for it are freed
// again).
static int Blk_ReserveBlocks(const RegionBox* t) {
  // Grid blocks are 64 by 64 cells, 512 of them to a row; an allocation result above 1 counts as a
  // failure.
  int failed = 0;
  for (i32 level = t->level1; level <= t->level2 && !failed; ++level)
    for (i32 by = t->y1 >> 6; by <= t->y2 >> 6 && !failed; ++by)
      for (i32 bx = t->x1 >> 6; bx <= t->x2 >> 6 && !failed; ++bx)
        if (Grid_AllocBlock(by * 512 + bx, level) > 1) failed = 1;
  if (!failed) return 0;
  for (i32 level = t->level1; level <= t->level2; ++level)
    for (i32 by = t->y1 >> 6; by <= t->y2 >> 6; ++by)
      for (i32 bx = t->x1 >> 6; bx <= t->x2 >> 6; ++bx) Grid_FreeBlockIfEmpty(by * 512 + bx, level);
  return 1;
}

// Arguments: corner x1, y1, level1, offsets dz, dy, dx, corner level2, y2, x2. 1 box or target off
// the grid or memory short, 2 not all objects could be moved, else 0.
int Blk_MoveBox(i32 x1, i32 y1, i32 level1, i32 dz, i32 dy, i32 dx, i32 level2, i32 y2, i32 x2) {
  const RegionBox b = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  const RegionBox t = {b.x1 + dx, b.y1 + dy, b.level1 + dz, b.x2 + dx, b.y2 + dy, b.level2 + dz};
  if (!Blk_InGrid(&b) || !Blk_InGrid(&t) || Blk_ReserveBlocks(&t)) return 1;
  Blk_Begin(BLK_TXT_MOVING);
  // Reservations cut at the source and at the target are both given back before any cell moves.
  Blk_ReleaseCut(b, 0);
  Blk_ReleaseCut(t, 0);
  // Against the direction of the move, so no cell is overwritten before it
  // has moved.
  const i32 sx = dx < 0 ? 1 : -1, sy = dy < 0 ? 1 : -1, sz = dz < 0 ? 1 : -1;
  // Moving right by 1, the walk starts at x2: x2 goes to x2+1, then x2-1 goes to x2, which is
  // already empty.
  const i32 fx = sx > 0 ? b.x1 : b.x2, fy = sy > 0 ? b.y1 : b.y2, fz = sz > 0 ? b.level1 : b.level2;
  const i32 nx = b.x2 - b.x1 + 1, ny = b.y2 - b.y1 + 1, nz = b.level2 - b.level1 + 1;
  for (i32 i = 0; i < nx; ++i) {
    const i32 x = fx + i * sx;
    Blk_Progress(BLK_TXT_MOVE_COLUMN, x);
    for (i32 j = 0; j < ny; ++j)
      for (i32 k = 0; k < nz; ++k) {
        const i32 y = fy + j * sy, level = fz + k * sz;
        const u32 code = Grid_GetCell(x, y, level);
        if (code == CELL_EMPTY) continue;
        Grid_ClearCell(x, y, level);
        Grid_SetCell(x + dx, y + dy, level + dz, CellCode(code));
      }
  }
  // A nonzero result makes the move return 2, although the cells have moved.
  const int texts = Reg_MoveAll(&b, dx, dy, dz);
  const i32 moved[6] = {t.x1, t.y1, t.level1, t.x2, t.y2, t.level2};
  Trn_RecheckHeldTrains(moved, 0);
  i32 s[6];
  Ewin_GetSelection(&s[0], &s[1], &s[2], &s[5], &s[4], &s[3]);
  auto clampXY = [](i32 v) { return v < 0 ? 0 : v > BLK_GRID_MAX ? BLK_GRID_MAX : v; };
  auto clampL = [](i32 v) { return v < BLK_LEVEL_LOW ? BLK_LEVEL_LOW : v > BLK_LEVEL_HIGH ? BLK_LEVEL_HIGH : v; };
  // The selection moves with the box and is clamped to the grid.
  Ewin_SetSelection(clampXY(s[0] + dx), clampXY(s[1] + dy), clampL(s[2] + dz), 0, clampL(s[5] + dz), clampXY(s[4] + dy),
                    clampXY(s[3] + dx));
  Blk_End();
  Blk_Finish();
  return texts ? 2 : 0;
}

// Arguments: corner x1, y1, level1, then numY, denY, numX, denX, then corner level2, y2, x2. 4 bad
// factors, 3 box off the grid or grown beyond it, 1 memory short, 2 objects left, else 0.
int Blk_EnlargeBox(i32 x1, i32 y1, i32 level1, i32 numY, i32 denY, i32 numX, i32 denX, i32 level2, i32 y2, i32 x2) {
  const RegionBox b = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  // Each direction grows by den over num, for instance 3 over 2 is half again; each num must be at
  // least 1 and no larger than its den, and both factors may not be 1 at once.
  if (numX < 1 || numY < 1 || denX < numX || denY < numY || (denX == numX && denY == numY)) return 4;
  // The growth in the walk's terms: multiplied by den, divided by num.
  const RegionScale k = {denX, numX, denY, numY};
  if (!Blk_InGrid(&b) || Reg_ScaleX(&b, &k, b.x2) > BLK_GRID_MAX || Reg_ScaleY(&b, &k, b.y2) > BLK_GRID_MAX) return 3;
  // A train's cells keep their distance to its far end, which may lie
  // outside the box: the reservation covers the scaled box with its margin.
  RegionBox t = b;
  // Only the high corner moves; the low corner is the anchor of the growth.
  t.x2 = Reg_ScaleX(&b, &k, b.x2);
  t.y2 = Reg_ScaleY(&b, &k, b.y2);
  if (Blk_ReserveBlocks(&t)) return 1;
  Blk_Begin(BLK_TXT_ENLARGING);
  Blk_ReleaseCut(t, 0);
  // The walk starts at the high corner, since each cell moves up and away from the low corner and
  // those farther out are moved first.
  for (i32 level = b.level2; level >= b.level1; --level)
    for (i32 y = b.y2; y >= b.y1; --y) {
      wch buf[120];
      Fmt_Print(buf, 120, u"%s %i,%i", Lng_GetText(BLK_TXT_ENLARGE_ROW), level, y);
      Msg_InfoUpdate(buf);
      for (i32 x = b.x2; x >= b.x1; --x) {
        const u32 code = Grid_GetCell(x, y, level);
        if (code == CELL_EMPTY) continue;
        i32 tx = x, ty = y;
        Grid_ScaleRegionPos(&b, &k, x, y, level, &tx, &ty);
        // Cells whose place does not change stay as they are.
        if (tx == x && ty == y) continue;
        Grid_ClearCell(x, y, level);
        // When the new place cannot be written, the cell goes back where it was.
        if (!Grid_SetCell(tx, ty, level, CellCode(code))) Grid_SetCell(x, y, level, CellCode(code));
      }
    }
  const int texts = Reg_ScaleAll(&b, &k);
  const i32 grown[6] = {t.x1, t.y1, t.level1, t.x2, t.y2, t.level2};
  Trn_RecheckHeldTrains(grown, 1);
  i32 s[6];
  Ewin_GetSelection(&s[0], &s[1], &s[2], &s[5], &s[4], &s[3]);
  auto clampXY = [](i32 v) { return v < 0 ? 0 : v > BLK_GRID_MAX ? BLK_GRID_MAX : v; };
  // Selection corners inside the box are scaled and clamped; corners outside it stay.
  auto scaledX = [&](i32 v) { return Reg_Contains(&b, v, b.y1, b.level1) ? clampXY(Reg_ScaleX(&b, &k, v)) : v; };
  auto scaledY = [&](i32 v) { return Reg_Contains(&b, b.x1, v, b.level1) ? clampXY(Reg_ScaleY(&b, &k, v)) : v; };
  // The user keeps looking at what the cursor stood on.
  const MapView* view = g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS ? &g_mapViews[g_activeViewSlot] : nullptr;
  if (view && view->window && Reg_Contains(&b, view->cursorX, view->cursorY, view->level))
    Ewin_CentreOnCell(g_activeViewSlot, scaledX(view->cursorX), scaledY(view->cursorY), view->level);
  Ewin_SetSelection(scaledX(s[0]), scaledY(s[1]), s[2], 0, s[5], scaledY(s[4]), scaledX(s[3]));
  Blk_End();
  Blk_Finish();
  return texts ? 2 : 0;
}

// ---------------------------------------------------------------- commands

static BlkPasteDialog s_pasteDialog;

// The paste command calls this dialog for the target corner; with none set it pastes at the
// clamped cursor place without asking.
void Blk_SetPasteDialog(BlkPasteDialog dialog) { s_pasteDialog = dialog; }

static void Blk_Error(u32 number, u32 text) { Msg_ErrorId(number, text); }

// The marked box with its levels by the level mode; 0 when none is shown
// (*state then the box state less 1).
static int Blk_ShownBox(RegionBox* b, int* state) {
  const int shown = Ewin_SelectionShown(EWIN_SEL_QUERY);
  *state = shown - 1;
  if (!shown) return 0;
  // The selection corners in this code's order x1, y1, level1, level2, y2, x2.
  Ewin_GetSelectionBox(&b->x1, &b->y1, &b->level1, &b->level2, &b->y2, &b->x2);
  return 1;
}

// -1 or a lower state when no box is shown, 0 without copying when the grid is empty, 1 clipboard
// failure, another value a block failure, 0 copied.
int Blk_CmdCopy(void) {
  RegionBox b;
  int state;
  if (!Blk_ShownBox(&b, &state)) return state;
  if (Grid_IsEmpty()) return 0;
  const int r = Blk_CopyToClip(b.x1, b.y1, b.level1, b.level2, b.y2, b.x2);
  if (r) {
    if (r == 1)
      Blk_Error(BLK_MSG_COPY_CLIP_FAILED, BLK_TEXT_CLIP_FAILED);
    else
      Blk_Error(BLK_MSG_COPY_BLOCK_FAILED, BLK_TXT_BLOCK_FAILED);
    return r;
  }
  Msg_WarnId(BLK_MSG_COPY_DONE, BLK_TXT_COPY_DONE);
  return 0;
}

// Copies the box and then deletes it. An empty box (delete result 5) counts as done, since the
// copy already happened; other delete results come back as they are, with only 3 reported here.
int Blk_CmdCut(void) {
  RegionBox b;
  int state;
  if (!Blk_ShownBox(&b, &state)) return state;
  // ask 1 makes the train check show its own message.
  if (Blk_CheckTrainsInBox(b.x1, b.y1, b.level1, 1, b.level2, b.y2, b.x2)) return 1;
  if (Dep_TestInBox(b.x1, b.y1, b.level1, b.x2, b.y2, b.level2)) {
    Blk_Error(BLK_MSG_CUT_DEPOT_INSIDE, BLK_TXT_DEPOT_INSIDE);
    return 2;
  }
  const int c = Blk_CopyToClip(b.x1, b.y1, b.level1, b.level2, b.y2, b.x2);
  if (c) {
    if (c == 1)
      Blk_Error(BLK_MSG_CUT_CLIP_FAILED, BLK_TEXT_CLIP_FAILED);
    else
      Blk_Error(BLK_MSG_CUT_BLOCK_FAILED, BLK_TXT_BLOCK_FAILED);
    return c;
  }
  const int d = Blk_DeleteBox(b.x1, b.y1, b.level1, b.level2, b.y2, b.x2);
  if (d == 3) Blk_Error(BLK_MSG_CUT_TEXTS_LEFT, BLK_TXT_TEXTS_LEFT);
  return d == 5 ? 0 : d;
}

// Asks first; an answer other than yes returns 0 and deletes nothing.
int Blk_CmdDelete(void) {
  RegionBox b;
  int state;
  if (!Blk_ShownBox(&b, &state)) return state;
  if (Msg_Ask(BLK_MSG_DELETE_ASK, Lng_GetText(BLK_TXT_ASK_DELETE), 0) != BLK_ANSWER_YES) return 0;
  const int d = Blk_DeleteBox(b.x1, b.y1, b.level1, b.level2, b.y2, b.x2);
  if (d == 2)
    Blk_Error(BLK_MSG_DELETE_DEPOT_INSIDE, BLK_TXT_DEPOT_INSIDE);
  else if (d == 3)
    Blk_Error(BLK_MSG_DELETE_TEXTS_LEFT, BLK_TXT_TEXTS_LEFT);
  else if (d == 5)
    Blk_Error(BLK_MSG_DELETE_BOX_EMPTY, BLK_TXT_BOX_EMPTY);
  return d;
}

// Leading spaces and tabs are passed over; the result is Str_ToI32's, nonzero meaning the value
// was read.
int Blk_ReadField(const wch* text, i32* value) {
  while (*text == u' ' || *text == u'\t') ++text;
  return Str_ToI32(text, value);
}

// 932 a field that does not parse, 933 a value out of range; *badField the field (0..2).
int Blk_CheckPasteFields(const BlkPasteFields* in, i32* x, i32* y, i32* level, int* badField) {
  const wch* fields[3] = {in->x, in->y, in->level};
  i32 v[3];
  for (int f = 0; f < 3; ++f)
    if (!Blk_ReadField(fields[f], &v[f])) {
      *badField = f;
      return 932;
    }
  // The lowest corner the paste takes keeps the highest level at 0.
  const i32 lo[3] = {0, 0, -5 + in->levels}, hi[3] = {32768 - in->w, 32768 - in->h, 0};
  for (int f = 0; f < 3; ++f)
    if (v[f] < lo[f] || v[f] > hi[f]) {
      *badField = f;
      return 933;
    }
  *x = v[0];
  *y = v[1];
  *level = v[2];
  return 0;
}

// One paste warning: the mask bit, its message number and its text number.
struct BlkWarning {
  u32 bit, number, text;
};
// One message per bit of the paste warning mask.
static const BlkWarning kWarnings[] = {
    {0, 990, 20022},  {1, 991, 20023},  {2, 992, 20024},  {3, 993, 20025},  {4, 994, 20026},
    {5, 995, 20027},  {6, 996, 20028},  {7, 997, 20029},  {8, 998, 20030},  {9, 999, 20031},
    {10, 988, 20032}, {11, 989, 20033}, {12, 987, 20045}, {13, 986, 20046}, {14, 984, 20047},
    {15, 985, 20048}, {16, 982, 20049}, {17, 983, 20050}, {18, 981, 20051}, {19, 936, 20053},
    {20, 980, 20052}, {21, 575, 20057}, {22, 576, 20058}, {23, 577, 20059}, {24, 578, 20060},
};

// Results 1..7 each show one error and return its message number. A warning mask shows one warning
// per bit set, in table order, and returns the last number: bits 4 and 16 show 994 and then 982
// and return 982.
int Blk_ReportPaste(u32 r) {
  switch (r) {
    case 0: return 0;
    case 1:
      return Blk_Error(BLK_MSG_PASTE_CELL_WRITE, BLK_TXT_CELL_WRITE), BLK_MSG_PASTE_CELL_WRITE;
    case 2:
      return Blk_Error(BLK_MSG_PASTE_NO_REGION, BLK_TXT_NO_REGION), BLK_MSG_PASTE_NO_REGION;
    case 3:
      return Blk_Error(BLK_MSG_PASTE_READ_ERROR, BLK_TXT_READ_ERROR), BLK_MSG_PASTE_READ_ERROR;
    case 4:
      return Blk_Error(BLK_MSG_PASTE_PLACE_RANGE, BLK_TXT_PLACE_RANGE), BLK_MSG_PASTE_PLACE_RANGE;
    case 5:
      return Blk_Error(BLK_MSG_PASTE_TARGET_TAKEN, BLK_TXT_TARGET_TAKEN), BLK_MSG_PASTE_TARGET_TAKEN;
    case 6:
      return Blk_Error(BLK_MSG_PASTE_OTHER_VERSION, BLK_TXT_OTHER_VERSION), BLK_MSG_PASTE_OTHER_VERSION;
    case 7:
      return Blk_Error(BLK_MSG_PASTE_ONE_CELL_ONLY, BLK_TXT_ONE_CELL_ONLY), BLK_MSG_PASTE_ONE_CELL_ONLY;
    default: break;
  }
  int last = 0;
  // A value from 8 up without BLK_WARNINGS shows nothing and returns 0.
  if (r & BLK_WARNINGS)
    for (const BlkWarning& w : kWarnings)
      if (r & (1u << w.bit)) {
        Msg_WarnId(w.number, w.text);
        last = int(w.number);
      }
  return last;
}

// A taken target is cleared when the user agrees to question 934: 0 free
// now; else the paste's result code (5 the user declined).
static int Blk_ClearTarget(i32 x1, i32 y1, i32 l1, i32 l2, i32 y2, i32 x2) {
  if (!Blk_IsBoxOccupied(x1, y1, l1, l2, y2, x2)) return 0;
  if (Msg_Box(Lng_GetText(BLK_TXT_TARGET_TAKEN), Lng_GetText(MSG_TITLE_WARNING), BLK_MSG_PASTE_TARGET_TAKEN,
              MSG_FLAG_YESNO | 2) != BLK_ANSWER_YES)
    return 5;
  const int d = Blk_DeleteBox(x1, y1, l1, l2, y2, x2);
  // The train message was already shown by the check inside Blk_DeleteBox.
  if (d == 1) return 1;
  if (d == 2) return Blk_Error(BLK_MSG_CLEAR_DEPOT_INSIDE, BLK_TXT_DEPOT_INSIDE), 2;
  if (d == 3) return Blk_Error(BLK_MSG_CLEAR_TEXTS_LEFT, BLK_TXT_TEXTS_LEFT), 3;
  return 0;
}

// With atCursor only a one-cell copy is pasted at the active view's cursor. Otherwise the cursor,
// clamped so the box fits, is offered to the paste dialog, which may change it or cancel
// (returning 0). A taken target is cleared when the user agrees, the paste runs and its result is
// reported. Returns the low byte of the paste result.
int Blk_CmdPaste(int atCursor) {
  i32 x1, y1, l1, l2, y2, x2;
  const int h = Blk_ReadClipHeader(&x1, &y1, &l1, &l2, &y2, &x2);
  if (h == 1) return Blk_Error(BLK_MSG_PASTE_NOTHING_HELD, BLK_TXT_NO_REGION), 2;
  if (h == 2) return Blk_Error(BLK_MSG_PASTE_OTHER_VERSION, BLK_TXT_OTHER_VERSION), 6;
  // Without an active view, the cursor of the first view is used.
  const int slot = g_activeViewSlot >= 0 ? g_activeViewSlot : 0;
  i32 cx = g_mapViews[slot].cursorX, cy = g_mapViews[slot].cursorY, cl = g_mapViews[slot].level;
  if (atCursor) {
    if (x1 != x2 || y1 != y2 || l1 != l2) return Blk_Error(BLK_MSG_PASTE_ONE_CELL_ONLY, BLK_TXT_ONE_CELL_ONLY), 7;
    if (const int c = Blk_ClearTarget(cx, cy, cl, cl, cy, cx)) return c;
    const u32 r = Blk_PasteCell(cx, cy, cl);
    Blk_ReportPaste(r);
    return int(r & 0xFF);
  }
  const i32 w = x2 - x1 + 1, hgt = y2 - y1 + 1, levels = l2 - l1 + 1;
  auto clamp = [](i32 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : v; };
  // A box 10 wide with the cursor at 32765 is proposed at 32758.
  cx = clamp(cx, 0, 32768 - w);
  cy = clamp(cy, 0, 32768 - hgt);
  cl = clamp(cl, -5 + levels, 0);
  if (s_pasteDialog && s_pasteDialog(w, hgt, levels, &cx, &cy, &cl)) return 0;
  if (const int c = Blk_ClearTarget(cx, cy, cl, cl + levels - 1, cy + hgt - 1, cx + w - 1)) return c;
  const u32 r = Blk_PasteFromClip(cx, cy, cl);
  // The selection, set by the paste, is shown when it succeeded, warnings included.
  if (r == 0 || (r & BLK_WARNINGS)) Ewin_SelectionShown(EWIN_SEL_SHOW);
  Blk_ReportPaste(r);
  return int(r & 0xFF);
}
