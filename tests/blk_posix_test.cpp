// The region commands over the native stand-in of the clipboard: the cell
// lines of the region text (encoding, decoding and what a foreign text may
// not bring in), the header, copy and paste into another layout, and move,
// enlarge and delete of a box holding objects of many stores, each of which
// must follow its cells on the right axis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/dep.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/line.h"
#include "model/logp.h"
#include "model/prlb.h"
#include "model/txt.h"
#include "operation/sig.h"
#include "operation/trn.h"
#include "operation/trnops.h"
#include "operation/trnres.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "render/map.h"
#include "shell/blk.h"
#include "shell/vwin.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/vwin.h"
#include "render/map.h"
#include "shell/wire.h"
#include "tests/test_util.h"
#include "tests/trn_fixture.h"

namespace {

// Only the address of this variable is used: it is handed to Clip_SetWindow and stored as a view's
// window.
int g_window;

std::vector<wstr> g_lines;
// Called by the cell writer for each finished line. It keeps a copy of the line in g_lines and
// returns 0 every time.
int Collect(const wch* line) {
  g_lines.push_back(line);
  return 0;
}

// Clears g_lines first, so the result holds only the lines of this call. Each put and the final
// end must return 0; the end call is what flushes the last, still open line into g_lines.
std::vector<wstr> Encode(const std::vector<u32>& codes) {
  g_lines.clear();
  BlkCellWriter* w = new BlkCellWriter;
  Blk_CellsBegin(w, Collect);
  for (u32 c : codes) EXPECT_EQ(0, Blk_CellsPut(w, c));
  EXPECT_EQ(0, Blk_CellsEnd(w));
  delete w;
  return g_lines;
}

// Clipboard lines for the reader: line 0 the header, then these.
std::vector<wstr> g_read;
// Plays the clipboard for the reader. A line number outside g_read gives 3. A line whose
// characters plus the terminating 0 would not fit gives 1, so "abc" with size 3 gives 1 and with
// size 4 copies four units. Otherwise it copies the line and its terminator and gives 0.
int ReadLine(i32 n, i32 size, wch* buf) {
  if (n < 0 || n >= i32(g_read.size())) return 3;
  const wstr& s = g_read[size_t(n)];
  if (i32(s.size()) >= size) return 1;
  for (size_t i = 0; i <= s.size(); ++i) buf[i] = i < s.size() ? s[i] : 0;
  return 0;
}

// The codes of n cells, or the error and the cell it came at.
struct Decoded {
  // Codes read before the first error, so their count is the index of the cell where reading
  // stopped.
  std::vector<u32> codes;
  // 0, or the first nonzero result of Blk_CellsNext.
  int error;
};
Decoded Decode(const std::vector<wstr>& lines, u32 cells) {
  g_read = {u"header"};
  g_read.insert(g_read.end(), lines.begin(), lines.end());
  BlkCellReader* r = new BlkCellReader;
  Blk_CellsOpen(r, ReadLine, cells);
  Decoded d{{}, 0};
  for (u32 i = 0; i < cells && !d.error; ++i) {
    u32 code = 0;
    d.error = Blk_CellsNext(r, &code);
    if (!d.error) d.codes.push_back(code);
  }
  delete r;
  return d;
}

// The cases show the format: cells are comma-separated lowercase hex codes, a run of equal codes
// is written as K<count>-<code>, and a run of 0xC000 is written as L<count>. For example, three
// 0xC000 give "L3", 0x105 gives "105", and two 0x2a give "K2-2a". A single 0xC000 stays "c000",
// while two already make "L2".
TEST(BlkCells, RunsAreCodedAsTheyEnd) {
  struct Case {
    const char* what;
    std::vector<u32> codes;
    std::vector<wstr> lines;
  } cases[] = {
      {"empty run, single code, run of a code", {0xC000, 0xC000, 0xC000, 0x105, 0x2a, 0x2a}, {u"L3,105,K2-2a"}},
      {"one empty cell", {0xC000}, {u"c000"}},
      {"one code", {0x7}, {u"7"}},
      {"runs continue to the end", {0xC005, 0xC005, 0xC000}, {u"K2-c005,c000"}},
      {"two single empties are a run", {0x1, 0xC000, 0xC000, 0x1}, {u"1,L2,1"}},
  };
  // The message names the case whose lines differ.
  for (const Case& c : cases) EXPECT_EQ(c.lines, Encode(c.codes)) << c.what;
}

TEST(BlkCells, ALineIsClosedOnceItReachesItsLength) {
  // Alternating codes: every cell ends a run of one, 6 characters each
  // ("c00a," "c00b,"). The line is closed after the run that passes 1960.
  std::vector<u32> codes;
  // Alternating codes keep every run at one cell, so the line length grows by a fixed step. 1000
  // cells are enough for more than one line.
  for (int i = 0; i < 1000; ++i) codes.push_back(i % 2 ? 0xC00B : 0xC00A);
  const std::vector<wstr> lines = Encode(codes);
  ASSERT_GE(lines.size(), 2u);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // Adding 1 counts the comma that was dropped from the end of the line.
    EXPECT_GE(lines[i].size() + 1, size_t(BLK_LINE_CLOSE)) << "closed early, line " << i;
    // A line may overshoot the limit only by the last token written; here each token and its comma
    // take 6 characters.
    EXPECT_LT(lines[i].size(), size_t(BLK_LINE_CLOSE) + 8) << "closed late, line " << i;
    EXPECT_NE(u',', lines[i].back()) << "the final comma is dropped";
  }
  // Reading all 1000 cells back needs the reader to pass from each line to the next without losing
  // or doubling a cell.
  const Decoded d = Decode(lines, 1000);
  ASSERT_EQ(0, d.error);
  EXPECT_EQ(codes, d.codes) << "what was written reads back across the lines";
}

// Every rejection here gives 3. Codes stay empty where the bad token is the first one. "a run past
// the box" asks for 5 cells where 4 remain, and "lines end before the box" fails only after its
// two good codes.
TEST(BlkCells, ForeignTokensAreBoundedBeforeTheyAreBelieved) {
  struct Case {
    const char* what;
    std::vector<wstr> lines;
    u32 cells;
    int error;
    std::vector<u32> codes;
  } cases[] = {
      {"runs and singles", {u"L3,105,K2-2a"}, 6, 0, {0xC000, 0xC000, 0xC000, 0x105, 0x2a, 0x2a}},
      {"upper-case digits", {u"K2-C005"}, 2, 0, {0xC005, 0xC005}},
      {"a run across two lines", {u"1,K2-3", u"4"}, 4, 0, {1, 3, 3, 4}},
      {"a run past the box", {u"K5-3"}, 4, 3, {}},
      {"an empty run past the box", {u"L99999"}, 4, 3, {}},
      {"a count of zero", {u"K0-3,1"}, 2, 3, {}},
      {"a file marker", {u"8001"}, 1, 3, {}},
      {"a train marker", {u"bf00"}, 1, 3, {}},
      {"a reserved element code", {u"4105"}, 1, 3, {}},
      {"a code of more than 16 bits", {u"1c000"}, 1, 3, {}},
      {"nine digits", {u"000000001"}, 1, 3, {}},
      {"a run without its code", {u"K2"}, 2, 3, {}},
      {"not a number", {u"zz"}, 1, 3, {}},
      {"a blank after a code", {u"1 ,2"}, 2, 3, {}},
      {"lines end before the box", {u"1,2"}, 3, 3, {1, 2}},
      {"an empty line", {u""}, 1, 3, {}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh reader over its own lines, so an earlier failure cannot leak into the
    // next case.
    const Decoded d = Decode(c.lines, c.cells);
    EXPECT_EQ(c.error, d.error) << c.what;
    EXPECT_EQ(c.codes, d.codes) << c.what;
  }
}

// The header is the name, the version and the six box values, comma-separated. Parsing gives 0
// only on an exact match, 2 when only the version differs, and 1 for a missing field, a longer
// name, another name or an empty line.
TEST(BlkCells, HeaderNamesTheFormatAndItsVersion) {
  const i32 box[6] = {3, 4, -2, 10, 12, 0};
  wch line[120];
  Blk_FormatHeader(line, 120, box);
  EXPECT_EQ(wstr(u"VQORBA_COPY,3851,3,4,-2,10,12,0"), wstr(line));
  struct Case {
    const char16_t* text;
    int result;
  } cases[] = {
      {u"VQORBA_COPY,3851,3,4,-2,10,12,0", 0}, {u"VQORBA_COPY,3850,3,4,-2,10,12,0", 2},
      {u"VQORBA_COPY,3851,3,4,-2,10,12", 1},   {u"VQORBA_COPYX,3851,3,4,-2,10,12,0", 1},
      {u"OTHER,3851,3,4,-2,10,12,0", 1},       {u"", 1},
  };
  for (const Case& c : cases) {
    // Zeroed so that the box is compared only after a parse that succeeded.
    i32 got[6] = {};
    u32 version = 0;
    EXPECT_EQ(c.result, Blk_ParseHeader(c.text, got, &version)) << U8(c.text);
    if (c.result == 0) {
      EXPECT_EQ(std::vector<i32>(box, box + 6), std::vector<i32>(got, got + 6));
    }
  }
}

// Gives each test a new heap, an empty clipboard bound to g_window and a fresh program. The
// modified flag is cleared so that checks can tell it was set by the command under test.
class BlkRegion : public ::testing::Test {
 protected:
  // The clipboard is bound to a window before it is emptied, and the program is built after both.
  void SetUp() override {
    Heap_Init();
    Clip_SetWindow(&g_window);
    ASSERT_EQ(0, Clip_Empty());
    ASSERT_EQ(0, Test_FreshProgram());
    Ewin_ClearModified();
  }
  // Empties the layout before the line and grid stores exit, then unbinds the clipboard and clears
  // the flag for the next test.
  void TearDown() override {
    Test_EmptyLayout();
    Lin_Exit();
    Grid_Exit();
    Clip_SetWindow(nullptr);
    Ewin_ClearModified();
  }
  // Grid_SetCell must report 1 here, so a refused write stops the test at once.
  static void Put(i32 x, i32 y, i32 level, u32 code) { ASSERT_EQ(1, Grid_SetCell(x, y, level, CellCode(code))); }
  static u32 At(i32 x, i32 y, i32 level = 0) { return Grid_GetCell(x, y, level); }

  // One object of each of these stores at its own cell of the box
  // (10,10)..(20,20) on level 0, and one cell code.
  static void Populate() {
    // Each object sits on its own diagonal cell, so a store that moved on the wrong axis would
    // land on a different place. Mark 3 is at (18,12).
    Put(11, 10, 0, 5);
    ASSERT_EQ(0, Info_Set(12, 14, 0, 6));
    ASSERT_EQ(0, Info_SetText(12, 14, 0, u"north"));
    ASSERT_EQ(0, Logp_Set(13, 15, 0, 1, u"log", 1));
    ASSERT_EQ(0, Prell_Set(14, 16, 0, 1, 0));
    ASSERT_EQ(0, Hst_Set(15, 17, 0, 0, nullptr, 0, nullptr, 1, 0, 1, 0, 1));
    ASSERT_EQ(0, Dwx_Set(16, 18, 0, 1, 1, u"dwx"));
    TxtCell cell = {{u'A', u'B', u'C', u'D', 0}, 0, 0xFFFFFF};
    ASSERT_EQ(TXT_SET_ADDED, Txt_Set(17, 19, 0, &cell));
    ASSERT_EQ(0, Ewin_SetMark(3, 18, 12, 0, u"mark", 0));
  }
  // Where each object of Populate lies now.
  struct Where {
    // Each pair is x then y on level 0.
    i32 info[2], log[2], buffer[2], stop[2], dwx[2], text[2], mark[2];
  };
  // Each store is looked up at its expected cell. The mark is compared only on x and y; its level
  // is read but not checked.
  static void Expect(const Where& w, const char* what) {
    EXPECT_NE(nullptr, Info_Find(w.info[0], w.info[1], 0)) << what << ": info point";
    EXPECT_NE(nullptr, Logp_Find(w.log[0], w.log[1], 0)) << what << ": log point";
    EXPECT_NE(nullptr, Prell_Find(w.buffer[0], w.buffer[1], 0)) << what << ": buffer stop";
    EXPECT_NE(nullptr, Hst_Find(w.stop[0], w.stop[1], 0)) << what << ": stop";
    EXPECT_EQ(1u, Dwx_GetValue(w.dwx[0], w.dwx[1], 0)) << what << ": Dwx point";
    EXPECT_EQ(1, Txt_IsAt(w.text[0], w.text[1], 0)) << what << ": text";
    i32 x = 0, y = 0, level = 0;
    Ewin_GetMark(3, &x, &y, nullptr, nullptr, &level);
    EXPECT_EQ(w.mark[0], x) << what << ": mark";
    EXPECT_EQ(w.mark[1], y) << what << ": mark";
  }
};

// The seventh argument 2 doubles x from the low corner 10: the cell at 11 goes to 10+1*2=12, info
// at x 12 goes to 14, and the mark at x 18 goes to 26. The y values stay the same.
TEST_F(BlkRegion, EveryStoreGrowsOnItsOwnAxis) {
  Populate();
  // x doubled from the box's low corner, y kept: a store that took the
  // ratios the wrong way round would land its object elsewhere.
  ASSERT_EQ(0, Blk_EnlargeBox(10, 10, 0, 1, 1, 1, 2, 0, 20, 20));
  EXPECT_EQ(5u, At(12, 10));
  // The old place of the moved cell is left as an empty cell.
  EXPECT_EQ(0xC000u, At(11, 10));
  Expect({{14, 14}, {16, 15}, {18, 16}, {20, 17}, {22, 18}, {24, 19}, {26, 12}}, "x by 2");
  // An enlarge marks the layout as modified.
  EXPECT_EQ(1, Ewin_IsModified());

  // And y tripled, x kept.
  ASSERT_EQ(0, Blk_EnlargeBox(10, 10, 0, 1, 3, 1, 1, 0, 20, 30));
  Expect({{14, 22}, {16, 25}, {18, 28}, {20, 31}, {22, 34}, {24, 37}, {26, 16}}, "y by 3");
}

// The move shifts level by -1, y by +5 and x by +7, so a home at (12,13,0) goes to (19,18,-1). A
// home at x 25 lies outside the box and stays put.
TEST_F(BlkRegion, TheRememberedCursorGoesWithTheBoxAndEnlargeKeepsTheCursorInView) {
  struct Case {
    const char* what;
    i32 home[3];
    i32 moved[3], grown[3];  // after the move (-1, +5, +7), after x doubled
  } cases[] = {
      {"inside", {12, 13, 0}, {19, 18, -1}, {14, 13, 0}},
      {"outside", {25, 13, 0}, {25, 13, 0}, {25, 13, 0}},
      {"another level", {12, 13, -2}, {12, 13, -2}, {14, 13, -2}},
  };
  for (const Case& c : cases) {
    i32 x, y, level;
    // The home is reset before each command, so the enlarge is measured from the case's starting
    // point and not from the moved one.
    Ewin_SetHome(c.home[0], c.home[1], c.home[2]);
    ASSERT_EQ(0, Blk_MoveBox(10, 10, 0, -1, 5, 7, 0, 20, 20)) << c.what;
    Ewin_GetHome(&x, &y, &level);
    EXPECT_EQ((std::vector<i32>{c.moved[0], c.moved[1], c.moved[2]}), (std::vector<i32>{x, y, level})) << c.what;
    Ewin_SetHome(c.home[0], c.home[1], c.home[2]);
    // This enlarge starts at level -2, so homes on levels 0 and -2 both scale: x 12 becomes
    // 10+2*2=14.
    ASSERT_EQ(0, Blk_EnlargeBox(10, 10, -2, 1, 1, 1, 2, 0, 20, 20)) << c.what;
    Ewin_GetHome(&x, &y, &level);
    EXPECT_EQ((std::vector<i32>{c.grown[0], c.grown[1], c.grown[2]}), (std::vector<i32>{x, y, level})) << c.what;
  }

  // The active view's cursor inside the box: the view follows it to its
  // scaled place.
  const MapView saved = g_mapViews[0];
  const i32 savedSlot = g_activeViewSlot;
  MapView& v = g_mapViews[0];
  v.window = &g_window;
  v.mode = MAP_MODE_PICTURE;
  v.scale = 1;
  v.clientWidth = 640;
  v.clientHeight = 480;
  // With the origin at 3000, the cursor at (19,12) starts far outside the visible part.
  v.originX = 3000;
  v.originY = 3000;
  v.cursorX = 19;
  v.cursorY = 12;
  v.level = 0;
  g_activeViewSlot = 0;
  // Factor 4 on y and 8 on x move the cursor from (19,12) to (10+9*8, 10+2*4) = (82,18).
  ASSERT_EQ(0, Blk_EnlargeBox(10, 10, 0, 1, 4, 1, 8, 0, 20, 20));
  EXPECT_EQ(82, v.cursorX);
  EXPECT_EQ(18, v.cursorY);
  i32 cols, rows;
  // The visible columns and rows come from the view's mode, scale and client size. The origin must
  // now have moved so that (82,18) lies inside them.
  Vwin_SizeInCells(v.mode, v.scale, v.clientWidth, v.clientHeight, &cols, &rows);
  EXPECT_TRUE(v.originX <= 82 && 82 < v.originX + cols) << v.originX << " " << cols;
  EXPECT_TRUE(v.originY <= 18 && 18 < v.originY + rows) << v.originY << " " << rows;
  g_mapViews[0] = saved;
  g_activeViewSlot = savedSlot;
}

// Factors that do not enlarge give 4, and a box whose grown far corner leaves the grid gives 3. In
// every case the cell at (11,10) stays put, which shows a refusal changes nothing.
TEST_F(BlkRegion, EnlargeRefusesRatiosAndBoxesItCannotTake) {
  struct Case {
    const char* what;
    i32 numY, denY, numX, denX, x2;
    int result;
  } cases[] = {
      {"both factors 1", 1, 1, 1, 1, 20, 4},
      {"a shrinking factor", 2, 1, 1, 2, 20, 4},
      {"a numerator of 0", 0, 1, 1, 2, 20, 4},
      {"the far corner leaves the grid", 1, 1, 1, 2, 20000, 3},
  };
  Put(11, 10, 0, 5);
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, Blk_EnlargeBox(10, 10, 0, c.numY, c.denY, c.numX, c.denX, 0, 20, c.x2)) << c.what;
    EXPECT_EQ(5u, At(11, 10)) << c.what;
  }
}

TEST_F(BlkRegion, MoveTakesCellsAndObjectsWithoutOverwritingThemOnTheWay) {
  Populate();
  // A row of distinct codes moved one cell along itself, both ways: visiting
  // against the move keeps every code.
  for (i32 x = 30; x < 35; ++x) Put(x, 30, 0, u32(x));
  // With an x shift of 1, codes 30..34 must end up at 31..35. Copying in the direction of the move
  // would overwrite cell 31 before it was read.
  ASSERT_EQ(0, Blk_MoveBox(30, 30, 0, 0, 0, 1, 0, 30, 34));
  for (i32 x = 31; x < 36; ++x) EXPECT_EQ(u32(x - 1), At(x, 30));
  EXPECT_EQ(0xC000u, At(30, 30));
  // The reverse move, from the box starting at 31, brings every code back to its first place.
  ASSERT_EQ(0, Blk_MoveBox(31, 30, 0, 0, 0, -1, 0, 30, 35));
  for (i32 x = 30; x < 35; ++x) EXPECT_EQ(u32(x), At(x, 30));

  // Level -1, y -5 and x +100: the cell at (11,10,0) goes to (111,5,-1), and info at (12,14) goes
  // to (112,9).
  ASSERT_EQ(0, Blk_MoveBox(10, 10, 0, -1, -5, 100, 0, 20, 20));
  EXPECT_EQ(5u, At(111, 5, -1));
  EXPECT_EQ(0xC000u, At(11, 10));
  EXPECT_NE(nullptr, Info_Find(112, 9, -1));
  EXPECT_NE(nullptr, Logp_Find(113, 10, -1));
  EXPECT_NE(nullptr, Prell_Find(114, 11, -1));
  EXPECT_NE(nullptr, Hst_Find(115, 12, -1));
  EXPECT_EQ(1u, Dwx_GetValue(116, 13, -1));
  EXPECT_EQ(1, Txt_IsAt(117, 14, -1));
  // The source is left empty, so the object was moved rather than copied.
  EXPECT_EQ(nullptr, Info_Find(12, 14, 0));
  // A target outside the grid moves nothing.
  EXPECT_EQ(1, Blk_MoveBox(110, 5, -1, 0, 0, 32700, -1, 15, 120));
  EXPECT_EQ(5u, At(111, 5, -1));
}

TEST_F(BlkRegion, CopyAndPasteIntoAnotherLayoutKeepTheObjects) {
  Populate();
  // The test expects 0x4000|7 to come back as 7 after the paste.
  Put(20, 20, 0, 0x4000 | 7);  // a reserved cell is copied without its mark
  ASSERT_EQ(0, Blk_CopyToClip(10, 10, 0, 0, 20, 20));
  wch header[200];
  ASSERT_EQ(0, Clip_ReadLine(0, 200, header));
  EXPECT_EQ(wstr(u"VQORBA_COPY,3851,10,10,0,20,20,0"), wstr(header));
  i32 b[6];
  // The out-parameters are passed in a shuffled order, so that the vector reads x, y, level of one
  // corner, then x, y, level of the other.
  ASSERT_EQ(0, Blk_ReadClipHeader(&b[0], &b[1], &b[2], &b[5], &b[4], &b[3]));
  EXPECT_EQ((std::vector<i32>{10, 10, 0, 20, 20, 0}), std::vector<i32>(b, b + 6));

  // Another layout.
  Test_EmptyLayout();
  // The paste goes to (1010,2010,-1), so every object is shifted by (+1000,+2000) and moved to
  // level -1.
  ASSERT_EQ(0u, Blk_PasteFromClip(1010, 2010, -1));
  EXPECT_EQ(5u, At(1011, 2010, -1));
  EXPECT_EQ(7u, At(1020, 2020, -1));
  EXPECT_NE(nullptr, Info_Find(1012, 2014, -1));
  wch text[16];
  // The info text travels with its point, not only its place.
  ASSERT_EQ(0, Info_GetTextCopy(1012, 2014, -1, text));
  EXPECT_EQ(wstr(u"north"), wstr(text));
  EXPECT_NE(nullptr, Logp_Find(1013, 2015, -1));
  EXPECT_NE(nullptr, Prell_Find(1014, 2016, -1));
  EXPECT_NE(nullptr, Hst_Find(1015, 2017, -1));
  EXPECT_EQ(1u, Dwx_GetValue(1016, 2018, -1));
  EXPECT_EQ(1, Txt_IsAt(1017, 2019, -1));
  EXPECT_EQ(1, Ewin_IsModified());
  i32 s[6];
  // After the paste, the selection covers the pasted box.
  Ewin_GetSelection(&s[0], &s[1], &s[2], &s[5], &s[4], &s[3]);
  EXPECT_EQ((std::vector<i32>{1010, 2010, -1, 1020, 2020, -1}), std::vector<i32>(s, s + 6));

  // Over itself: the target is taken; off the grid; too low.
  EXPECT_EQ(5u, Blk_PasteFromClip(1015, 2015, -1));
  EXPECT_EQ(4u, Blk_PasteFromClip(32760, 0, 0));
  EXPECT_EQ(4u, Blk_PasteFromClip(0, 0, -5));
}

TEST_F(BlkRegion, AFailedPasteLeavesNothingAndTheMarkAsItWas) {
  // The shortest valid clipboard: a box from (0,0) to (2,0), one line of three cells, and each
  // object block as an empty begin and end pair.
  const std::vector<wstr> good = {u"VQORBA_COPY,3851,0,0,0,2,0,0",
                                  u"5,6,7",
                                  u"LIN_A",
                                  u"LIN_E",
                                  u"SIGANL_A",
                                  u"SIGANL_E",
                                  u"DEP_A",
                                  u"DEP_E",
                                  u"WEI_A",
                                  u"WEI_E",
                                  u"RP_A",
                                  u"RP_E",
                                  u"TP_A",
                                  u"TP_E",
                                  u"DWX_A",
                                  u"DWX_E",
                                  u"SIGELEM_A",
                                  u"SIGELEM_E",
                                  u"HST_A",
                                  u"HST_E",
                                  u"LFST_A",
                                  u"LFST_E",
                                  u"INFO_A",
                                  u"INFO_E",
                                  u"LOG_A",
                                  u"LOG_E",
                                  u"PRELL_A",
                                  u"PRELL_E",
                                  u"SOUNDP_A",
                                  u"SOUNDP_E",
                                  u"STRING_A",
                                  u"STRING_E"};
  // Rewrites the clipboard from scratch; every append must succeed.
  auto set = [](const std::vector<wstr>& lines) {
    ASSERT_EQ(0, Clip_Empty());
    for (const wstr& l : lines) ASSERT_EQ(0, Clip_AppendLine(l.c_str()));
  };
  set(good);
  // The known good text pastes, with code 6 landing at x 101.
  ASSERT_EQ(0u, Blk_PasteFromClip(100, 100, 0));
  EXPECT_EQ(6u, At(101, 100));

  // Each case replaces one line of the good text. Bad cells, a damaged block or a missing end give
  // 3. A bad or oversized header gives 2, and another version gives 6.
  struct Case {
    const char* what;
    size_t line;
    const char16_t* text;
    u32 result;
  } cases[] = {
      {"a train marker among the cells", 1, u"5,bf01,7", 3},
      {"a run past the box", 1, u"K4-5", 3},
      {"a cell past the box", 1, u"5,6,7,8", 3},
      {"a box no layout can hold", 0, u"VQORBA_COPY,3851,0,0,0,40000,0,0", 2},
      {"a damaged info block after the cells went in", 22, u"INFO_X", 3},
      {"a missing end of the texts", 31, u"STRING_X", 3},
      {"another version", 0, u"VQORBA_COPY,3850,0,0,0,2,0,0", 6},
      {"no header", 0, u"hello", 2},
  };
  // Run once with the layout clean and once with it already modified: a failed paste must neither
  // set nor clear the flag.
  for (int modified = 0; modified < 2; ++modified)
    for (const Case& c : cases) {
      std::vector<wstr> lines = good;
      lines[c.line] = c.text;
      set(lines);
      if (modified)
        Ewin_SetModified();
      else
        Ewin_ClearModified();
      EXPECT_EQ(c.result, Blk_PasteFromClip(200, 200, 0)) << c.what;
      for (i32 x = 200; x < 203; ++x) EXPECT_EQ(0xC000u, At(x, 200)) << c.what;
      EXPECT_EQ(modified, Ewin_IsModified()) << c.what << (modified ? ": earlier changes stay marked" : "");
    }
}

TEST_F(BlkRegion, DeleteAndCutRefuseWhatTheyMayNotTake) {
  Populate();
  // A box starting at x -1 gives 4.
  EXPECT_EQ(4, Blk_DeleteBox(-1, 0, 0, 0, 5, 5));
  // A box holding none of Populate's objects gives 5.
  EXPECT_EQ(5, Blk_DeleteBox(500, 500, 0, 0, 510, 510));
  DepotPlace p = {};
  p.X = 19, p.Y = 11, p.Number = 1;
  // The depot place at (19,11) lies inside the box.
  ASSERT_EQ(0, Dep_InsertPlace(7, u"Hafen", u"HF", &p));
  // The depot place inside the box makes the delete give 2, and the info point shows that no
  // objects were taken.
  EXPECT_EQ(2, Blk_DeleteBox(10, 10, 0, 0, 20, 20));
  EXPECT_NE(nullptr, Info_Find(12, 14, 0));

  // The cut with a depot place copies nothing and deletes nothing.
  ASSERT_EQ(0, Clip_Empty());
  // The cut takes its box from the selection set here.
  ASSERT_EQ(0, Ewin_SetSelection(10, 10, 0, 0, 0, 20, 20));
  Ewin_SetSelectionLevelMode(EWIN_SEL_LEVEL_STORED, 0);
  Ewin_SelectionShown(EWIN_SEL_SET_QUIET);
  EXPECT_EQ(2, Blk_CmdCut());
  wch line[100];
  // The clipboard stays empty, so reading its first line fails.
  EXPECT_NE(0, Clip_ReadLine(0, 100, line));
  EXPECT_EQ(5u, At(11, 10));

  // Without the place the box goes, objects and all.
  Dep_Clear();
  EXPECT_EQ(0, Blk_DeleteBox(10, 10, 0, 0, 20, 20));
  EXPECT_EQ(0xC000u, At(11, 10));
  EXPECT_EQ(nullptr, Info_Find(12, 14, 0));
  EXPECT_EQ(nullptr, Logp_Find(13, 15, 0));
  EXPECT_EQ(nullptr, Prell_Find(14, 16, 0));
  EXPECT_EQ(nullptr, Hst_Find(15, 17, 0));
  EXPECT_EQ(0, Txt_IsAt(17, 19, 0));
  // A box that has just been emptied reports 0.
  EXPECT_EQ(0, Blk_IsBoxOccupied(10, 10, 0, 0, 20, 20));
}

TEST_F(BlkRegion, OneCellTravelsAloneAndABoxIsNotPastedAsOne) {
  Put(5, 5, 0, 0x123);
  // A selection is set before the one-cell copy, so the test can check that the copy and paste
  // give it back.
  Ewin_SetSelection(1, 1, 0, 0, 0, 2, 2);
  ASSERT_EQ(0, Blk_CopyCell(5, 5, 0));
  EXPECT_EQ(0u, Blk_PasteCell(40, 40, 0));
  EXPECT_EQ(0x123u, At(40, 40));
  i32 s[6];
  Ewin_GetSelection(&s[0], &s[1], &s[2], &s[5], &s[4], &s[3]);
  EXPECT_EQ((std::vector<i32>{1, 1, 0, 2, 2, 0}), std::vector<i32>(s, s + 6)) << "the marked box is given back";
  // A copy of more than one cell is refused by the one-cell paste with 7, and the target stays
  // empty.
  ASSERT_EQ(0, Blk_CopyToClip(5, 5, 0, 0, 6, 6));
  EXPECT_EQ(7u, Blk_PasteCell(50, 50, 0));
  EXPECT_EQ(0xC000u, At(50, 50));
}

// The one-cell paste at the cursor on a taken cell asks question 934: No
// leaves the cell, Yes clears it and pastes.
TEST_F(BlkRegion, OneCellPasteOnATakenCellAsksFirst) {
  // These are static, so the capture-less lambda can reach them while still converting to the
  // function pointer in MsgFrontEnd.
  static std::vector<u32> asked;
  static int answer;
  // Records each question number and gives the answer set by the test.
  static const MsgFrontEnd answers = {[](const wch*, const wch*, u32 number, int) {
                                        asked.push_back(number);
                                        return answer;
                                      },
                                      nullptr, nullptr, nullptr, nullptr, nullptr};
  Msg_SetFrontEnd(&answers);
  const MapView saved = g_mapViews[0];
  const int active = g_activeViewSlot;
  // The paste in this test lands on the cursor set in view 0, at (40,40), as the checks on that
  // cell show.
  g_activeViewSlot = -1;
  g_mapViews[0].cursorX = 40, g_mapViews[0].cursorY = 40, g_mapViews[0].level = 0;
  Put(5, 5, 0, 0x123);
  ASSERT_EQ(0, Blk_CopyCell(5, 5, 0));
  Put(40, 40, 0, 0x45);
  answer = 4;  // No
  // Declining the question gives 5 and leaves the earlier code.
  EXPECT_EQ(5, Blk_CmdPaste(1));
  EXPECT_EQ(std::vector<u32>{934}, asked);
  EXPECT_EQ(0x45u, At(40, 40)) << "declined: the cell stays";
  answer = 3;  // Yes
  EXPECT_EQ(0, Blk_CmdPaste(1));
  EXPECT_EQ(0x123u, At(40, 40));
  // Restores the default front end and the shared view state for later tests.
  Msg_SetFrontEnd(nullptr);
  g_mapViews[0] = saved;
  g_activeViewSlot = active;
}

// The box here is 10 by 10. Fields are checked x, then y, then level, and bad gives the index of
// the first failing one. A field that is not a number gives 932, and a value out of range gives
// 933. x 32759 fails while y 32758 passes; with 2 levels, -3 passes and -4 fails.
TEST(BlkPasteDialog, FieldsAreCheckedInOrderAgainstTheBoxSize) {
  struct Case {
    const char16_t *x, *y, *level;
    i32 levels;
    int result, bad;
  } cases[] = {
      {u"100", u"200", u"-1", 2, 0, -1}, {u"x", u"200", u"0", 1, 932, 0},  {u"100", u"", u"0", 1, 932, 1},
      {u"32759", u"0", u"0", 1, 933, 0}, {u"0", u"32758", u"0", 1, 0, -1}, {u"0", u"0", u"-4", 2, 933, 2},
      {u"0", u"0", u"-3", 2, 0, -1},     {u"0", u"0", u"1", 1, 933, 2},
  };
  for (const Case& c : cases) {
    // Outputs are preset, so a check that leaves them alone does not pass by chance.
    i32 x = -9, y = -9, level = -9;
    int bad = -1;
    BlkPasteFields typed = {};
    typed.x = c.x;
    typed.y = c.y;
    typed.level = c.level;
    typed.w = 10;
    typed.h = 10;
    typed.levels = c.levels;
    EXPECT_EQ(c.result, Blk_CheckPasteFields(&typed, &x, &y, &level, &bad))
        << U8(c.x) << "," << U8(c.y) << "," << U8(c.level);
    EXPECT_EQ(c.bad, bad);
  }
}

// A train at x 11 heading east holds the crossing at x 12 and the two cells
// beyond it. Every box edit that cuts those cells gives the reservation back,
// so that no other train waits for cells nobody holds.
class BlkReservations : public TrnFixture {
 protected:
  // The hooks are installed before the heap and the train fixture. Row and Column lay track, and
  // the crossing sits where they meet at (12,10). The row at 40..50 gives a paste source away from
  // the path.
  void SetUp() override {
    Wire_InstallHooks();
    Heap_Init();
    Clip_SetWindow(&g_window);
    ASSERT_EQ(0, Clip_Empty());
    TrnFixture::SetUp();
    ASSERT_EQ(1, Lin_Init());
    Ewin_ClearMarks();
    Row(0, 30, 10);
    Column(12, 0, 20);
    Put(12, 10, kFixCross);
    Row(40, 50, 30);  // something to paste
  }
  // The train fixture is torn down before the line store exits.
  void TearDown() override {
    TrnFixture::TearDown();
    Lin_Exit();
    Clip_SetWindow(nullptr);
    Ewin_ClearModified();
  }
};

TEST_F(BlkReservations, EveryBoxEditGivesBackTheReservationsItCut) {
  struct Case {
    const char* what;
    int (*edit)(void);
  } const cases[] = {
      {"delete", [] { return Blk_DeleteBox(13, 9, 0, 0, 11, 14); }},
      {"move", [] { return Blk_MoveBox(13, 0, 0, 0, 0, 5, 0, 20, 30); }},
      {"enlarge", [] { return Blk_EnlargeBox(13, 0, 0, 1, 1, 1, 2, 0, 20, 20); }},
  };
  for (const Case& c : cases) {
    // Each case calls SetUp and TearDown itself, so every edit starts from a fresh layout and a
    // fresh train.
    SetUp();
    TrainRec* t = Place(1, {32, 32}, Line(11, 10, -1, 0, 3), 1, 0);
    // The train must first hold its cells, so that the edit has a reservation to give back.
    ASSERT_EQ(1, Trn_Reserve(t, 1)) << c.what;
    ASSERT_TRUE(Marked(12, 10)) << c.what;
    ASSERT_EQ(0, c.edit()) << c.what;
    // Cutting the path clears the train's reserved flag as well as the marks on the cells.
    EXPECT_FALSE(t->StateFlags & TRN_RESERVED) << c.what;
    EXPECT_FALSE(Marked(12, 10)) << c.what << ": the crossing outside the box is free again";
    TearDown();
  }
  // A paste beside the path leaves the reservation alone.
  SetUp();
  TrainRec* t = Place(1, {32, 32}, Line(11, 10, -1, 0, 3), 1, 0);
  ASSERT_EQ(1, Trn_Reserve(t, 1));
  ASSERT_EQ(0, Blk_CopyToClip(40, 30, 0, 0, 30, 50));
  // The paste lands away from the reserved cells, so both the flag and the crossing mark must
  // stay.
  EXPECT_EQ(0u, Blk_PasteFromClip(40, 40, 0));
  EXPECT_TRUE(t->StateFlags & TRN_RESERVED);
  EXPECT_TRUE(Marked(12, 10));
}

}  // namespace
