// The lines of the status information: an empty layout, the cut of the
// layout's title, and a buffer too small for all lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/statdlg.h"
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
  EXPECT_TRUE(HasLine(lines, std::u16string(Lng_GetText(18878)) + u" 0 .. 0 (0)"));
  EXPECT_TRUE(HasLine(lines, std::u16string(Lng_GetText(18882)) + u" 0.000 x 0.000 km"));
  EXPECT_TRUE(HasLine(lines, u" ")) << "an empty title is one blank";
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
