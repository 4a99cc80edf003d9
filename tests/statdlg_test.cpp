// The lines of the status information: the values placed by their texts,
// an empty layout, the cut of the layout's title, and a buffer too small
// for all lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/statdlg.h"
#include "model/clkstate.h"
#include "model/grid.h"
#include "platform/lng.h"
#include "platform/str.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

std::vector<std::u16string> Lines(const wch* text) {
  std::vector<std::u16string> out;
  for (const wch* p = text; *p; p += Str_Len(p) + 1) out.push_back(p);
  return out;
}

std::string Utf8(const char16_t* s) {
  std::string out;
  for (; *s; ++s) out += *s < 128 ? char(*s) : '?';
  return out;
}

bool HasLine(const std::vector<std::u16string>& lines, const std::u16string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

class StatDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    Lng_SetGeneralInfo(0, u"");
  }
  void TearDown() override { Grid_Exit(); }
};

TEST_F(StatDlgTest, AnEmptyLayoutShowsNoExtentAndNoSize) {
  static wch text[STAT_TEXT_UNITS];
  const u32 used = Dlg_BuildStatusText(text, STAT_TEXT_UNITS);
  ASSERT_GT(used, 0u);
  EXPECT_EQ(0, text[used - 1]);
  const auto lines = Lines(text);
  EXPECT_TRUE(HasLine(lines, u"x: 0 .. 0 (0 cells)"));
  EXPECT_TRUE(HasLine(lines, u"Size: 0.000 km x 0.000 km"));
  EXPECT_TRUE(HasLine(lines, u" ")) << "an empty title is one blank";
}

// The shipped texts are the formats of their lines: each value stands where
// its text puts it, and no line shows a placeholder. A layout of two cells
// five columns, three rows and two levels apart, at 250 cells a kilometre.
TEST_F(StatDlgTest, TheTextsPlaceTheValuesOfTheirLines) {
  ASSERT_EQ(1, Grid_SetCell(10, 20, 0, 0x0001));
  ASSERT_EQ(1, Grid_SetCell(14, 22, -1, 0x0001));
  Grid_UpdateExtent(0, 0, 0, 0);
  const u32 savedScale = g_simRate.scale;
  g_simRate.scale = 250;
  static wch text[STAT_TEXT_UNITS];
  Dlg_BuildStatusText(text, STAT_TEXT_UNITS);
  g_simRate.scale = savedScale;
  const auto lines = Lines(text);
  const char16_t* const expected[] = {
      u"Info points: 0 (0 characters of text)",
      u"Turnout controllers: 0",
      u"Signal installations: 0, elements: 0",
      u"Depots: 0, places: 0",
      u"Lines free: 100% (4000)",
      u"Trains: 0",
      u"running: 0",
      u"on the track and not at a stop: 0",
      u"x: 10 .. 14 (5 cells)",
      u"y: 20 .. 22 (3 cells)",
      u"Levels: -1 .. 0 (2)",
      u"Scale: 250 cells per kilometre",
      u"Size: 0.020 km x 0.012 km",
  };
  for (const char16_t* line : expected) EXPECT_TRUE(HasLine(lines, line)) << Utf8(line);
  bool grid = false;
  for (const auto& l : lines) {
    for (size_t at = l.find(u'%'); at != std::u16string::npos; at = l.find(u'%', at + 1)) {
      const char16_t next = at + 1 < l.size() ? l[at + 1] : u' ';
      const bool placeholder = (next >= u'0' && next <= u'9') || (next >= u'a' && next <= u'z');
      EXPECT_FALSE(placeholder) << "a placeholder shown: " << Utf8(l.c_str());
    }
    grid |= l.rfind(u"Grid blocks in use: ", 0) == 0 && l.find(u" KB)") != std::u16string::npos;
  }
  EXPECT_TRUE(grid) << "the grid's line";
}

TEST_F(StatDlgTest, TheTitleIsCutFromSixtyCharacters) {
  const struct {
    int length;
    int shown;
    bool dots;
  } cases[] = {{59, 59, false}, {60, 59, true}, {80, 59, true}, {1, 1, false}};
  for (const auto& c : cases) {
    std::u16string title(size_t(c.length), u'a');
    wch out[80];
    Stat_InfoLine(title.c_str(), out, 80);
    const std::u16string expect = std::u16string(size_t(c.shown), u'a') + (c.dots ? u".." : u"");
    EXPECT_EQ(expect, std::u16string(out)) << c.length;
  }
}

TEST_F(StatDlgTest, ASmallBufferKeepsWholeLinesAndStaysEnded) {
  for (u32 size : {2u, 20u, 100u, 300u}) {
    std::vector<wch> text(size + 8, 0x5A5A);
    const u32 used = Dlg_BuildStatusText(text.data(), size);
    ASSERT_LE(used, size) << size;
    ASSERT_GE(used, 1u);
    EXPECT_EQ(0, text[used - 1]);
    for (u32 i = size; i < size + 8; ++i) EXPECT_EQ(0x5A5A, text[i]) << "written past the buffer";
    // Every line is whole: none is cut in the middle of its label.
    for (const auto& l : Lines(text.data())) EXPECT_FALSE(l.empty());
  }
}

}  // namespace
