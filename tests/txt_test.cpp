// Texts on the grid: joining and splitting runs, the section, the region
// hooks, the extent and the search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/grid.h"
#include "model/txt.h"
#include "platform/str.h"
#include "shell/wire.h"
#include "model/region.h"
#include "tests/test_util.h"
#include "tests/region_fields.h"

namespace {

typedef std::vector<u8> Bytes;

// Builds a cell from up to four characters and stops at the first zero. The value-initialised cell
// keeps zeros in the unused places, so u"EF" gives E, F, 0, 0. Both colours default to
// TXT_DEFAULT_COLOUR.
TxtCell Cell(const wch* chars, u32 text = TXT_DEFAULT_COLOUR, u32 back = TXT_DEFAULT_COLOUR) {
  TxtCell c = {};
  for (int i = 0; i < 4 && chars[i]; ++i) c.Chars[i] = chars[i];
  c.TextColour = text;
  c.BackColour = back;
  return c;
}

// Every run as "x,y,level:text" in list order.
std::string Runs() {
  std::string s;
  // A run holds four characters per cell, so a run over cells 10 to 12 prints twelve characters.
  // In the expected strings, places that Cell left zero appear as spaces.
  for (const TextRun* r = Txt_First(); r; r = r->Next) {
    s += std::to_string(r->X) + "," + std::to_string(r->Y) + "," + std::to_string(r->Level) + ":";
    s += U8(wstr(r->Chars, r->Chars + r->Length)) + " ";
  }
  return s;
}

class TxtTest : public ::testing::Test {
 protected:
  // Grid_Init must succeed before any text is set. Clearing the texts gives each test an empty run
  // list.
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Grid_Init());
    Txt_Clear();
  }
  void TearDown() override {
    Txt_Clear();
    Grid_Exit();
  }
  // Returns the TXT_SET_* code of the write, so each step can check whether the cell was added,
  // replaced, blanked or left alone.
  static int Set(i32 x, i32 y, i32 level, const wch* chars, u32 text = TXT_DEFAULT_COLOUR) {
    const TxtCell c = Cell(chars, text);
    return Txt_Set(x, y, level, &c);
  }
};

// Traces one row. Cells 10 and 12 stay apart while 11 is empty, and writing 11 joins all three
// into one twelve-character run at 10. Blanking 11 splits it again, and the same blank a second
// time changes nothing. Other characters in a present cell replace it, and an empty string at 10
// removes that run.
TEST_F(TxtTest, MergeAndSplitScenario) {
  struct Step {
    i32 x;
    const wch* chars;
    u32 colour;
    int result;
    const char* runs;
  } steps[] = {
      {10, u"ABCD", 1, TXT_SET_ADDED, "10,5,0:ABCD "},
      {12, u"IJKL", 2, TXT_SET_ADDED, "10,5,0:ABCD 12,5,0:IJKL "},
      {11, u"EF", 3, TXT_SET_ADDED, "10,5,0:ABCDEF  IJKL "},
      {11, u"    ", 4, TXT_SET_BLANKED, "10,5,0:ABCD 12,5,0:IJKL "},
      {11, u"    ", 4, TXT_SET_NOTHING, "10,5,0:ABCD 12,5,0:IJKL "},
      {12, u"ijkl", 5, TXT_SET_REPLACED, "10,5,0:ABCD 12,5,0:ijkl "},
      {10, u"", 5, TXT_SET_BLANKED, "12,5,0:ijkl "},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.result, Set(s.x, 5, 0, s.chars, s.colour)) << s.runs;
    EXPECT_EQ(s.runs, Runs());
    // After the join at 11 the whole run carries colour 3, the last write, not 1 or 2.
    if (s.x == 11 && s.result == TXT_SET_ADDED) {
      EXPECT_EQ(3u, Txt_First()->TextColour) << "colours of the last write";
    }
    // Only the blanking at 11 leaves two runs. The right half still has colour 3 rather than its
    // former 2.
    if (s.result == TXT_SET_BLANKED && Txt_Count() == 2) {
      EXPECT_EQ(3u, Txt_First()->Next->TextColour) << "both halves keep the joined run's colours";
    }
  }
  TxtCell got;
  // Asking at 12 gives that cell's four characters and 0. Cell 13 holds no text and gives 1.
  ASSERT_EQ(0, Txt_GetRunAt(12, 5, 0, &got));
  EXPECT_EQ(wstr(u"ijkl"), wstr(got.Chars));
  EXPECT_EQ(1, Txt_GetRunAt(13, 5, 0, &got));
}

// Column 32767 takes a cell, and a cell written at 32766 joins it from the left into one run.
// Column 32768 is refused with TXT_SET_NOTHING.
TEST_F(TxtTest, LastColumnNeverJoinsToTheRight) {
  EXPECT_EQ(TXT_SET_ADDED, Set(32767, 1, 0, u"end"));
  EXPECT_EQ(TXT_SET_ADDED, Set(32766, 1, 0, u"pre"));
  EXPECT_EQ("32766,1,0:pre end  ", Runs());
  EXPECT_EQ(TXT_SET_NOTHING, Set(32768, 1, 0, u"off"));
}

TEST_F(TxtTest, MiddleBlankSplitsAndOrderIsKept) {
  // Cells 0 to 4 at level 0 form one run, with a level -1 cell at column 2 and a run on row 1
  // beside it. The list stays ordered by row, then column, so the split halves lie on either side
  // of the level -1 run.
  for (i32 x = 0; x < 5; ++x) Set(x, 3, 0, u"abcd");
  Set(2, 3, -1, u"low");
  Set(0, 1, 0, u"top");
  EXPECT_EQ(TXT_SET_BLANKED, Set(2, 3, 0, u""));
  EXPECT_EQ("0,1,0:top  0,3,0:abcdabcd 2,3,-1:low  3,3,0:abcdabcd ", Runs());
}

TEST_F(TxtTest, SectionRebuildsTheRuns) {
  Set(3, 4, 0, u"Main", 0x112233);
  Set(4, 4, 0, u" St.", 0x112233);
  Set(9, 4, -2, u"x");
  // The saved bytes are loaded as version 0x3850 into an empty list. Saving again must give the
  // same bytes, so the load rebuilds exactly the joined runs that were saved.
  const Bytes b = Test_SaveSection(Txt_SaveSection);
  Txt_Clear();
  ASSERT_EQ(0, Test_LoadSection(b, Txt_LoadSection, 0x3850));
  EXPECT_EQ("3,4,0:Main St. 9,4,-2:x    ", Runs());
  EXPECT_EQ(b, Test_SaveSection(Txt_SaveSection));
}

TEST_F(TxtTest, ReaderChecksRunsAndReadsOlderForms) {
  struct Case {
    u16 x;
    u32 length;
    int result;
  } cases[] = {{5, 0, 3}, {5, 6, 3}, {32767, 8, 3}, {32767, 4, 0}};
  for (const Case& c : cases) {
    // The header and the run fields are built little-endian, followed by the characters as u16.
    Bytes b = {'Z', 'K', 'T', 'N', 1, 0, 0, 0};
    Test_Put16(b, c.x), Test_Put16(b, 1), b.push_back(0);
    Test_Put32(b, c.length), Test_Put32(b, 0), Test_Put32(b, 1), Test_Put32(b, 2);
    for (u32 i = 0; i < c.length; ++i) Test_Put16(b, 'q');
    EXPECT_EQ(c.result, Test_LoadSection(b, Txt_LoadSection, 0x3850)) << c.x << " " << c.length;
  }
  // 14200: u16 tag, u32 count and length, a u16, 8-bit characters.
  Bytes old;
  Test_Put16(old, 0x4B5A);
  Test_Put32(old, 1);
  Test_Put16(old, 2), Test_Put16(old, 3);
  Test_Put32(old, 8);
  Test_Put16(old, 0);
  old.insert(old.end(), {'O', 'l', 'd', ' ', 'T', 'e', 'x', 't'});
  ASSERT_EQ(0, Test_LoadSection(old, Txt_LoadSection, 14200));
  EXPECT_EQ("2,3,0:Old Text ", Runs());
  // The 8-bit form carries no colours, so the run gets TXT_DEFAULT_COLOUR.
  EXPECT_EQ(TXT_DEFAULT_COLOUR, Txt_First()->TextColour);
  // 14000: u16 count and length.
  Bytes older;
  Test_Put16(older, 0x4B5A);
  Test_Put16(older, 1);
  Test_Put16(older, 2), Test_Put16(older, 3);
  Test_Put16(older, 4);
  Test_Put16(older, 0);
  older.insert(older.end(), {'a', 'b', 'c', 'd'});
  ASSERT_EQ(0, Test_LoadSection(older, Txt_LoadSection, 14000));
  EXPECT_EQ("2,3,0:abcd ", Runs());
}

TEST_F(TxtTest, ExtentCoversEveryRun) {
  // The three cells on row 1 join into one run of level 0.
  for (i32 x = 0; x < 3; ++x) Set(x, 1, 0, u"long");  // widest run, ends at 2
  Set(40, 9, -1, u"far");                            // short, ends further right
  i32 e[6];
  ASSERT_EQ(0, Txt_GetExtent(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]));
  // e[0] to e[2] hold the least x, y and level (0, 1, -1). e[3] holds the highest level (0), e[4]
  // the largest row (9) and e[5] the largest column reached by a run's cell (40).
  EXPECT_EQ(0, e[0]);
  EXPECT_EQ(1, e[1]);
  EXPECT_EQ(-1, e[2]);
  EXPECT_EQ(0, e[3]);
  EXPECT_EQ(9, e[4]);
  EXPECT_EQ(40, e[5]);
}

TEST_F(TxtTest, MoveDeleteAndFindInRect) {
  for (i32 x = 0; x < 6; ++x) Set(x, 2, 0, u"abcd");
  // The box holds columns 2..3: the run is split at its edges.
  EXPECT_EQ(0, Reg_MoveWith(Txt_RegionOps(), CornersOf(2, 2, 0, 3, 2, 0), 0, 3, 0));
  EXPECT_EQ("0,2,0:abcdabcd 4,2,0:abcdabcd 2,5,0:abcdabcd ", Runs());
  const i32 first[6] = {0, 0, 0, 4, 2, 0}, inside[6] = {0, 0, 0, 5, 5, 0}, narrow[6] = {0, 0, 0, 3, 5, 0};
  // The first box spans columns 0 to 4 of row 2. The run at 4..5 crosses its right edge and lies
  // inside the 0..5 box, giving 1, but it reaches past column 3 of narrow, giving 2. A first box
  // holding no run gives 0.
  EXPECT_EQ(1, Txt_FindInRect(first, inside)) << "a run crossing the first box but inside the second";
  EXPECT_EQ(2, Txt_FindInRect(first, narrow));
  const i32 none[6] = {20, 20, 0, 30, 30, 0};
  EXPECT_EQ(0, Txt_FindInRect(none, inside));
  // Deleting columns 0 to 4 of row 2 removes the run at 0..1 and cuts the run at 4..5 at the box
  // edge, leaving cell 5.
  EXPECT_EQ(0, Reg_DeleteWith(Txt_RegionOps(), CornersOf(0, 2, 0, 4, 2, 0)));
  EXPECT_EQ("5,2,0:abcd 2,5,0:abcdabcd ", Runs());
}

TEST_F(TxtTest, TransformKeepsLettersTogetherAndInsideTheGrid) {
  Set(10, 10, 0, u"ABCD");
  Set(11, 10, 0, u"EFGH");
  Set(12, 10, 0, u"IJKL");
  // Doubled around (10, 10): the middle cell 11 goes to 12; the row starts
  // at 11.
  EXPECT_EQ(0, Reg_ScaleWith(Txt_RegionOps(), CornersOf(10, 10, 0, 12, 10, 0), RegionScaleOf().MulX(2).MulY(2)));
  EXPECT_EQ("11,10,0:ABCDEFGHIJKL ", Runs());
  Txt_Clear();
  for (i32 x = 32765; x < 32768; ++x) Set(x, 3, 0, u"zzzz");
  // Scaled by 3 from x 32700: far off the grid; nothing is written outside.
  EXPECT_EQ(0, Reg_ScaleWith(Txt_RegionOps(), CornersOf(32700, 3, 0, 32767, 3, 0), RegionScaleOf().MulX(3)));
  // Each run must end at or before column 32768, that is X plus Length / 4 cells.
  for (const TextRun* r = Txt_First(); r; r = r->Next) EXPECT_LE(r->X + r->Length / 4, 32768) << Runs();
}

TEST_F(TxtTest, SearchInReadingOrder) {
  // Cells 0 and 1 at level 0 join into "one two ", which puts "two" at column 1. A level -1 run at
  // column 0 and a level -2 run on row 0 also hold it.
  Set(0, 1, 0, u"one ");
  Set(1, 1, 0, u"two ");
  Set(0, 1, -1, u"two");
  Set(5, 0, -2, u"two");
  i32 x, y, level;
  // From (0, 1, 0): level 0 from the cell, levels below too; (0, 1, -1) is
  // first in reading order... after the higher level at the same cell.
  ASSERT_EQ(0, Txt_FindNextFrom(0, 1, 0, 0, 0, u"two", &x, &y, &level));
  EXPECT_EQ(0, x);
  EXPECT_EQ(1, y);
  EXPECT_EQ(-1, level);
  // From level -2: the levels above are searched from the next cell on.
  ASSERT_EQ(0, Txt_FindNextFrom(0, 1, -2, 0, 0, u"two", &x, &y, &level));
  EXPECT_EQ(1, x);
  EXPECT_EQ(0, level);
  // Starting from column 2 of row 1 the search returns 1, even though row 0 holds "two" at column
  // 5.
  EXPECT_EQ(1, Txt_FindNextFrom(2, 1, 0, 0, 0, u"two", &x, &y, &level));
}

// Texts of files before 14162 are OEM text: 0x84 is "ä" there, and the
// 8-bit code page's "„" from then on. The oldest form kept its texts in a
// table of cells, OEM text as well.
TEST_F(TxtTest, TextsOfTheOldestFilesComeFromTheOemCodePage) {
  struct Case {
    u16 version;
    const char* runs;
  } cases[] = {{14100, "2,3,0:\xC3\xA4" "bcd "}, {14200, "2,3,0:\xE2\x80\x9E" "bcd "}};
  for (const Case& c : cases) {
    Bytes b;
    Test_Put16(b, 0x4B5A);
    // From 14162 on, count and length are u32; before that they are u16.
    if (c.version >= 14162) Test_Put32(b, 1);
    else Test_Put16(b, 1);
    Test_Put16(b, 2), Test_Put16(b, 3);
    if (c.version >= 14162) Test_Put32(b, 4);
    else Test_Put16(b, 4);
    Test_Put16(b, 0);
    b.insert(b.end(), {0x84, 'b', 'c', 'd'});
    ASSERT_EQ(0, Test_LoadSection(b, Txt_LoadSection, c.version)) << c.version;
    EXPECT_EQ(c.runs, Runs()) << c.version;
  }
  // The oldest form places its text at a grid cell set beforehand. The run appears at (4, 5, 0),
  // with 0x94 read as "ö".
  Grid_SetCell(4, 5, 0, 0xF000);
  Grid_UpdateExtent(0, 0, 0, 0);
  Bytes table;
  Test_Put16(table, 0x4B5A);
  Test_Put16(table, 1);
  table.insert(table.end(), {'x', 0x94, 'y', 'z'});
  ASSERT_EQ(0, Test_LoadSection(table, Txt_LoadSection, 13500));
  EXPECT_EQ("4,5,0:x\xC3\xB6yz ", Runs());
}

}  // namespace
