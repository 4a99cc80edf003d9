// The tile palette: slot codes by every variant rule, the setters' refusals,
// page steps, the variant and group commands, key letters, page names,
// advance directions, the code list of the picture code dialog, and that
// every page of the built-in tables offers codes that have pictures.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/lng.h"
#include "shell/palette.h"
#include "shell/userfiles.h"
#include "tests/test_util.h"
#include "tools/gfxgen/art_element.h"
#include "tools/gfxgen/art_symbol.h"
#include "tools/gfxgen/art_track.h"

namespace {

// User file names are also cleared so group 3 page names carry no file name stored by another
// test, as PageNames does with trees.uzg.
class PaletteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(0, Test_LoadTexts()); }
  void SetUp() override {
    Ewin_ResetPalette();
    File_ClearUserFileNames();
  }
  void TearDown() override { Ewin_ResetPalette(); }
  // Each helper reads one part of the state; Ewin_GetPaletteState fills only non-null pointers and
  // returns the group.
  static u32 Mask() {
    u32 m;
    Ewin_GetPaletteState(nullptr, &m, nullptr);
    return m;
  }
  static i32 Page() {
    i32 p;
    Ewin_GetPaletteState(&p, nullptr, nullptr);
    return p;
  }
  static int Flag() {
    int f;
    Ewin_GetPaletteState(nullptr, nullptr, &f);
    return f;
  }
  // Name of the page for the given group, page, mask and flag, written into 200 units and turned
  // into UTF-8 for comparison.
  static std::string Name(int group, i32 page, u32 mask, int flag) {
    wch buf[200];
    Ewin_PageName(group, page, mask, flag, buf, 200);
    return U8(buf);
  }
};

// Group 0 pages used below: 30 holds tunnel portals, 19 stops and 27 signals, which lacks bits 12
// and 13.
const i32 kTunnelPage = 30, kStopPage = 19, kSignalPage27 = 27;

// The bar and the picker name the ground a track page's pieces lie on under
// every variant but 0, so that stepping the variants tells which one lays
// track on ballast; other groups show their page's name alone.
TEST_F(PaletteTest, TheShownNameOfATrackPageNamesItsVariantsGround) {
  // In these cases the ground text is 2531 plus the variant: bit 8 gives 2539, bit 11 gives 2542
  // and bit 22 gives 2553, while variant 0 and group 2 show the plain name.
  struct Case {
    int group;
    i32 page;
    u32 mask;
    TextId ground;  // 0: the page's name alone
    u32 variant;
  } cases[] = {{0, 0, 1, 0, 0}, {0, 0, 1u << 8, 2539, 8}, {0, 1, 1u << 11, 2542, 11}, {0, 1, 1u << 22, 2553, 22},
               {2, 0, 1u << 8, 0, 0}};
  for (const Case& c : cases) {
    wch shown[200];
    Ewin_PageShownName(c.group, c.page, c.mask, 0, shown, 200);
    std::string want = Name(c.group, c.page, c.mask, 0);
    // For mask 1 << 8 the shown name reads: page name, " - ", text 2530, " 8: ", then text 2539.
    if (c.ground) want += " - " + U8(Lng_GetText(2530)) + " " + std::to_string(c.variant) + ": " + U8(Lng_GetText(c.ground));
    EXPECT_EQ(want, U8(shown)) << c.group << " " << c.mask;
  }
  // Ties variant 8 to ballast, which the picker's name line relies on.
  EXPECT_NE(std::string::npos, U8(Lng_GetText(2539)).find("ballast"));
}

TEST_F(PaletteTest, SlotCodesFollowEveryVariantRule) {
  // Group 3 pages hold nine user symbols two codes apart, so page 549 slot 9 is 55552 + 18 * 549 +
  // 16 = 65450 and the flag adds 1; group 1 adds 256 per pair of variants above 1 (2 gives 256, 6
  // gives 768); group 2 flips the lowest bit with the flag and ignores the mask.
  struct Case {
    const char* what;
    int group;
    i32 page;
    int slot;
    u32 mask;
    int flag;
    int style;
    u32 code;
  } cases[] = {
      {"group 3 slot 0 is empty", 3, 0, 0, 1, 0, 1, 49152},
      {"group 3 slot 0 stays empty with the flag", 3, 7, 0, 1, 1, 1, 49152},
      {"group 3 first code", 3, 0, 1, 1, 0, 1, 55552},
      {"last user symbol", 3, 549, 9, 1, 0, 1, 65450},
      {"last user symbol, odd partner", 3, 549, 9, 1, 1, 1, 65451},
      {"empty slot of group 0 ignores the flag", 0, 0, 0, 1 << 5, 1, 1, 49152},
      {"track without variant", 0, 0, 1, 1, 0, 1, 10},
      {"bit 14 below 16384 adds 8192", 0, 0, 1, 1 << 14, 0, 1, 10 + 8192},
      {"bit 12 adds 7168", 0, 0, 1, 1 << 12, 0, 1, 10 + 7168},
      {"bit 11 adds 5632", 0, 0, 1, 1 << 11, 0, 1, 10 + 5632},
      {"bit 1 adds 512", 0, 0, 1, 1 << 1, 0, 1, 10 + 512},
      {"bit 22 adds 12288", 0, 0, 1, 1 << 22, 0, 1, 10 + 12288},
      {"472..495 with bit 14 adds nothing", 0, 11, 1, 1 << 14, 0, 1, 472},
      {"472..495 with bit 15 adds 512", 0, 11, 1, 1 << 15, 0, 1, 472 + 512},
      {"472..495 with bit 22 keeps its rule", 0, 13, 1, 1 << 22, 0, 1, 488 + 12288},
      {"way picture, variant 0", 1, 0, 2, 1, 0, 1, 49408},
      {"way picture, variant 1 shares the surface", 1, 0, 2, 2, 0, 1, 49408},
      {"way picture, variant 2", 1, 0, 2, 4, 0, 1, 49408 + 256},
      {"way picture, variant 4", 1, 0, 2, 16, 0, 1, 49408 + 512},
      {"way picture, variant 6", 1, 0, 2, 64, 0, 1, 49408 + 768},
      {"way picture, bit 22 adds 768", 1, 0, 2, 1 << 22, 0, 1, 49408 + 768},
      {"way picture ignores the flag", 1, 0, 2, 1, 1, 1, 49408},
      {"picture code, flag gives the odd partner", 2, 0, 1, 1, 1, 1, 50693},
      {"picture code, flag on an odd one gives the even", 2, 0, 3, 1, 1, 1, 50692},
      {"picture code ignores the mask", 2, 0, 1, 1 << 14, 0, 1, 50692},
      {"portal with style 1", 0, kTunnelPage, 1, 1, 0, 1, 224},
      {"portal with style 4", 0, kTunnelPage, 2, 1, 0, 4, 216 + 32 + 1},
      {"portal with style 0 and a variant", 0, kTunnelPage, 1, 4, 0, 0, 216 + 1024},
      {"straight portal with style -2", 0, kTunnelPage, 1, 1, 0, -2, 209},
      {"diagonal portal with a negative style takes 0", 0, kTunnelPage, 2, 1, 0, -3, 217},
      {"straight portal with style -3", 0, kTunnelPage, 1, 1 << 3, 0, -3, 210 + 1536},
  };
  // The style is set first because portal codes depend on it. Bit 14 is variant 15 and adds 512 *
  // 16 = 8192; bit 11 is variant 12 and adds 512 * 11 = 5632. Portals add 8 per style to 216
  // (style 1 gives 224), style 0 with bit 2 adds 1024, straight portals with styles -2 and -3 give
  // 209 and 210, and a diagonal one takes style 0.
  for (const Case& c : cases) {
    ASSERT_EQ(0, Ewin_SetTunnelStyle(c.style)) << c.what;
    EXPECT_EQ(c.code, Ewin_SlotCodeWith(c.group, c.page, c.slot, c.mask, c.flag)) << c.what;
  }
  // Every single bit of the mask on a plain track code: 2..12 add
  // 512 (v - 1), 13..23 add 512 (v + 1); 6144..7167 is never produced.
  ASSERT_EQ(0, Ewin_SetTunnelStyle(1));
  // k runs over bits 0..22, every variant that group 0 page 0 allows.
  for (int k = 0; k <= 22; ++k) {
    const int v = k + 1;
    const u32 add = v <= 1 ? 0 : v <= 12 ? 512u * u32(v - 1) : 512u * u32(v + 1);
    // Slot 3 of page 0 has base 9; bit 11 (v 12) adds 512 * 11 and bit 12 (v 13) adds 512 * 14, so
    // the factors 12 and 13, which cover 6144..7167, never occur.
    const u32 code = Ewin_SlotCodeWith(0, 0, 3, 1u << k, 0);
    EXPECT_EQ(9 + add, code) << k;
    EXPECT_FALSE(code >= 6144 && code <= 7167) << k;
  }
  // The current state and a slot outside 0..9.
  ASSERT_EQ(0, Ewin_SetPalettePage(3, 549, 1, 1));
  // Group and page -1 take the current state, here group 3 page 549 with the flag.
  EXPECT_EQ(65451u, Ewin_SlotCode(-1, -1, 9));
  // Slots outside 0..9 give the empty code.
  EXPECT_EQ(49152u, Ewin_SlotCode(-1, -1, 10));
  EXPECT_EQ(49152u, Ewin_SlotCode(-1, -1, -1));
  u32 codes[PAL_SLOTS];
  Ewin_PaletteCodes(codes);
  EXPECT_EQ(49152u, codes[0]);
  // Slot 1 of the same page with the flag lies eight slots below slot 9 at two codes each: 65451 -
  // 16 = 65435.
  EXPECT_EQ(65451u - 16, codes[1]);
}

// Each row is one page's ten base codes, with 49152 in an empty slot 0, and letters index the
// palette letter text.
TEST_F(PaletteTest, GivenRowsOfTheTables) {
  const u32 rows[4][PAL_SLOTS] = {{49152, 10, 0, 9, 1, 32, 1, 11, 0, 8},
                                  {2, 3, 30, 29, 26, 25, 31, 27, 24, 28},
                                  {49152, 49414, 49408, 49415, 49410, 49416, 49411, 49413, 49408, 49412},
                                  {49152, 50692, 50700, 50693, 50696, 50688, 50694, 50691, 50698, 50690}};
  const int groups[4] = {0, 0, 1, 2}, pages[4] = {0, 1, 0, 0};
  const int letters[4] = {0, 20, 12, 15};
  for (int r = 0; r < 4; ++r) {
    for (int s = 0; s < PAL_SLOTS; ++s) EXPECT_EQ(rows[r][s], Ewin_PageBaseCode(groups[r], pages[r], s)) << r;
    EXPECT_EQ(Ewin_PaletteLetter(letters[r]), Ewin_PageLetter(groups[r], pages[r])) << r;
  }
  // These counts bound the pages: 38, 4 and 550 are refused as bad pages below.
  const i32 counts[4] = {38, 4, 83, 550};
  for (int g = 0; g < 4; ++g) EXPECT_EQ(counts[g], Ewin_PalettePageCount(g));
  for (i32 p = 0; p < 38; ++p) {
    // 0x3FC0FF allows bits 0..7 and 14..21, leaving out 8..13 and 22; 0x7FCFFF leaves out 12 and
    // 13; 0x7FFFFF allows all 23 bits.
    const u32 want = p >= 11 && p <= 13 ? 0x3FC0FFu : p == 27 ? 0x7FCFFFu : 0x7FFFFFu;
    EXPECT_EQ(want, Ewin_PageVariants(0, p)) << p;
  }
  // Group 1 allows bits 0..7 and 28, group 2 only bit 23.
  for (i32 p = 0; p < 4; ++p) EXPECT_EQ(0x100000FFu, Ewin_PageVariants(1, p));
  for (i32 p = 0; p < 83; ++p) EXPECT_EQ(0x00800000u, Ewin_PageVariants(2, p));
}

// Every page offers codes the pictures draw, each group within its range,
// every page has a name in both forms, and no two pages share a key letter.
TEST_F(PaletteTest, EveryPageOffersDrawnCodesWithNameAndLetter) {
  // Groups 0..2 are checked against the built-in pictures; the set gathers letters so a repeated
  // one fails its insert.
  std::set<wch> letters;
  int lettered = 0;
  for (int g = 0; g < 3; ++g)
    for (i32 p = 0; p < Ewin_PalettePageCount(g); ++p) {
      int filled = 0;
      for (int s = 0; s < PAL_SLOTS; ++s) {
        const u32 c = Ewin_PageBaseCode(g, p, s);
        if (c == PAL_EMPTY_CODE) continue;
        ++filled;
        if (g == 0) {
          AtkPath paths[ATK_MAX_PATHS];
          EXPECT_LT(c, 512u) << p << "/" << s;
          // Group 0 codes stay below 512 and are drawn either as track paths or as an element
          // picture.
          EXPECT_TRUE(Atk_ShapePaths(int(c), paths) > 0 || Ael_HasPicture(int(c))) << p << "/" << s << " " << c;
        } else {
          if (g == 1) {
            EXPECT_TRUE(c >= 49408 && c <= 49487) << p << "/" << s;
          } else {
            EXPECT_TRUE(c >= 50452 && c <= 55313) << p << "/" << s;
          }
          EXPECT_TRUE(Asy_HasPicture(c)) << g << " " << p << "/" << s << " " << c;
        }
      }
      // A page with fewer than eight filled slots fails here.
      EXPECT_GE(filled, 8) << g << " " << p;
      EXPECT_FALSE(Name(g, p, 1, 0).empty()) << g << " " << p;
      EXPECT_FALSE(Name(g, p, 1u << 9, 0).empty()) << g << " " << p;
      // Only group 0 pages report a preview.
      EXPECT_EQ(g == 0, Ewin_PageHasPreview(g, p) == 1) << g << " " << p;
      const wch l = Ewin_PageLetter(g, p);
      // A blank letter means the page has no key and is not counted.
      if (l != u' ') {
        ++lettered;
        EXPECT_TRUE(letters.insert(l).second) << g << " " << p << " " << char(l);
      }
    }
  EXPECT_GE(lettered, 20);
  // The user letter stays free for group 3.
  EXPECT_EQ(0u, letters.count(Ewin_PaletteLetter(PAL_USER_LETTER)));
}

// The state set first must survive every refused call, which the loop checks after each one.
TEST_F(PaletteTest, SetPalettePageRefusesBadArgumentsAndSearchesAllowedPages) {
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 5, 1u << 2, 1));
  struct Bad {
    int group;
    i32 page;
    u32 mask;
    int result;
  } bad[] = {{-1, 0, 1, PAL_BAD_GROUP},  {4, 0, 1, PAL_BAD_GROUP},        {0, -2, 1, PAL_BAD_PAGE},
             {0, 38, 1, PAL_BAD_PAGE},   {1, 4, 1, PAL_BAD_PAGE},         {3, 550, 1, PAL_BAD_PAGE},
             {0, 0, 0, PAL_BAD_MASK},    {0, 0, 1u << 23, PAL_BAD_MASK},  {0, 0, 3, PAL_BAD_MASK},
             {2, 0, 1u << 28, PAL_BAD_MASK}};
  for (const Bad& b : bad) {
    // Bad groups lie outside 0..3, bad pages are -2 or the page count, and a bad mask is zero, has
    // two bits set (3), or has too high a bit: 23 for group 0, 28 for group 2.
    EXPECT_EQ(b.result, Ewin_SetPalettePage(b.group, b.page, b.mask, 0)) << b.group << " " << b.page << " " << b.mask;
    EXPECT_EQ(0, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
    EXPECT_EQ(5, Page());
    EXPECT_EQ(4u, Mask());
    EXPECT_EQ(1, Flag());
  }
  struct Good {
    const char* what;
    int group;
    i32 page;
    u32 mask;
    i32 wantPage;
    u32 wantMask;
  } good[] = {
      {"page -1 is the current page", 0, -1, 1, 5, 1},
      {"group 1 takes the upper variants down by 14", 1, 2, 1u << 16, 2, 4},
      {"group 1 without a low variant takes 1", 1, 1, 1u << 9, 1, 1},
      {"page that lacks the mask: searched backwards", 0, 13, 1u << 8, 10, 1u << 8},
      {"page 27 lacks bit 12", 0, 27, 1u << 12, 26, 1u << 12},
      {"page 0 allowing it stays", 0, 0, 1u << 22, 0, 1u << 22},
      {"group 2 keeps any mask", 2, 82, 1u << 13, 82, 1u << 13},
  };
  // Group 1 takes bit 16 down to bit 2 and replaces a bit it has no form for, such as 9, by 1; a
  // page lacking the mask gives way to the nearest earlier page that allows it, as 13 to 10 for
  // bit 8.
  for (const Good& c : good) {
    ASSERT_EQ(0, Ewin_SetPalettePage(c.group, c.page, c.mask, 0)) << c.what;
    EXPECT_EQ(c.group, Ewin_GetPaletteState(nullptr, nullptr, nullptr)) << c.what;
    EXPECT_EQ(c.wantPage, Page()) << c.what;
    EXPECT_EQ(c.wantMask, Mask()) << c.what;
  }
  // The other setters.
  EXPECT_EQ(1, Ewin_SetPaletteOption(2));
  EXPECT_EQ(0, Ewin_GetPaletteOption());
  EXPECT_EQ(0, Ewin_SetPaletteOption(1));
  EXPECT_EQ(1, Ewin_GetPaletteOption());
  // Styles 5 and -4 lie outside -3..4 and are refused, leaving 1.
  EXPECT_EQ(1, Ewin_SetTunnelStyle(5));
  EXPECT_EQ(1, Ewin_SetTunnelStyle(-4));
  EXPECT_EQ(1, Ewin_GetTunnelStyle());
  Ewin_SelectPaletteSlot(7);
  // Slots 10 and -1 are ignored, so 7 stays selected.
  Ewin_SelectPaletteSlot(10);
  Ewin_SelectPaletteSlot(-1);
  EXPECT_EQ(7, Ewin_GetPaletteSlot());
}

// Steps skip pages whose variants lack the mask and wrap at the page count; the mask never
// changes.
TEST_F(PaletteTest, PageStepsSkipPagesThatLackTheMaskAndWrap) {
  struct Case {
    const char* what;
    int group;
    i32 from;
    u32 mask;
    int step;
    i32 to;
  } cases[] = {
      {"plain step", 0, 4, 1, 1, 5},
      {"bits 8..13 skip pages 11..13", 0, 10, 1u << 8, 1, 14},
      {"bit 22 skips them too", 0, 14, 1u << 22, -1, 10},
      {"bit 12 skips page 27", 0, 26, 1u << 12, 1, 28},
      {"bit 13 skips page 27 backwards", 0, 28, 1u << 13, -1, 26},
      {"bit 14 stops on page 11", 0, 10, 1u << 14, 1, 11},
      {"wraps forwards", 0, 37, 1, 1, 0},
      {"wraps backwards", 0, 0, 1, -1, 37},
      {"group 2 steps every page", 2, 82, 1, 1, 0},
      {"group 3 wraps backwards", 3, 0, 1, -1, 549},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, Ewin_SetPalettePage(c.group, c.from, c.mask, 0)) << c.what;
    ASSERT_EQ(c.from, Page()) << c.what;
    Ewin_TurnPalettePage(c.step);
    EXPECT_EQ(c.to, Page()) << c.what;
    EXPECT_EQ(c.mask, Mask()) << c.what;
  }
  // A mask that no page of the group allows (group 1 reached with an upper
  // variant kept by the group command): one round, and the page stays.
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 0, 1u << 14, 0));
  Ewin_PaletteCommand(PAL_CMD_NEXT_GROUP);
  ASSERT_EQ(1, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  EXPECT_EQ(1u << 14, Mask());
  const i32 before = Page();
  Ewin_TurnPalettePage(1);
  EXPECT_EQ(before, Page());
}

// Group 1 cycles 1, 4, 16, 64 and wraps both ways.
TEST_F(PaletteTest, VariantCommands) {
  // Group 1 steps through the even variants only.
  ASSERT_EQ(0, Ewin_SetPalettePage(1, 0, 1, 0));
  const u32 up[] = {4, 16, 64, 1, 4};
  for (u32 m : up) {
    Ewin_PaletteCommand(PAL_CMD_NEXT_VARIANT);
    EXPECT_EQ(m, Mask());
  }
  ASSERT_EQ(0, Ewin_SetPalettePage(1, 0, 1, 0));
  const u32 down[] = {64, 16, 4, 1, 64};
  for (u32 m : down) {
    Ewin_PaletteCommand(PAL_CMD_PREV_VARIANT);
    EXPECT_EQ(m, Mask());
  }
  // In group 0, 301 moves the mask bit up and 302 down, wrapping between bits 0 and 22 and
  // skipping bits the page lacks: page 12 lacks 8..13 and 22, so up from 7 lands on 14 and down
  // from 0 on 21. In groups 2 and 3 both toggle the flag and keep the mask; the page never moves.
  struct Case {
    const char* what;
    int group;
    i32 page;
    u32 mask;
    int command;
    u32 wantMask;
    int wantFlag;
  } cases[] = {
      {"group 0 next", 0, 0, 1, 301, 2, 0},
      {"group 0 wraps up past 22", 0, 0, 1u << 22, 301, 1, 0},
      {"group 0 wraps down from 0", 0, 0, 1, 302, 1u << 22, 0},
      {"pages 11..13 skip down to 21", 0, 12, 1, 302, 1u << 21, 0},
      {"pages 11..13 skip 8..13 upwards", 0, 12, 1u << 7, 301, 1u << 14, 0},
      {"page 27 skips 12 and 13", 0, kSignalPage27, 1u << 11, 301, 1u << 14, 0},
      {"group 2 toggles the flag", 2, 4, 1u << 5, 301, 1u << 5, 1},
      {"group 3 toggles the flag", 3, 4, 1, 302, 1, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, Ewin_SetPalettePage(c.group, c.page, c.mask, 0)) << c.what;
    Ewin_PaletteCommand(c.command);
    EXPECT_EQ(c.wantMask, Mask()) << c.what;
    EXPECT_EQ(c.wantFlag, Flag()) << c.what;
    EXPECT_EQ(c.page, Page()) << c.what;
  }
  // The bar option command toggles the option between 0 and 1.
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 0, 1, 0));
  Ewin_PaletteCommand(PAL_CMD_BAR_OPTION);
  EXPECT_EQ(1, Ewin_GetPaletteOption());
  Ewin_PaletteCommand(PAL_CMD_BAR_OPTION);
  EXPECT_EQ(0, Ewin_GetPaletteOption());
}

TEST_F(PaletteTest, RelatedPagesAndGroupCommands) {
  struct Step {
    int command;
    int group;
    i32 page;
    u32 mask;
  };
  struct Case {
    const char* what;
    u32 start;
    Step steps[2];
  } cases[] = {
      {"bit 13 to group 2 and back gives bit 12", 1u << 13, {{303, 2, 0, 1u << 13}, {303, 0, 7, 1u << 12}}},
      {"bit 12 to group 2 and back gives bit 13", 1u << 12, {{304, 2, 0, 1u << 12}, {304, 0, 7, 1u << 13}}},
      {"even variant to group 1 page 3 and back", 1u << 2, {{303, 1, 3, 4}, {303, 0, 7, 4}}},
      {"odd variant comes back odd", 1u << 3, {{303, 1, 3, 4}, {303, 0, 7, 8}}},
      {"upper variants come back by 304", 1u << 16, {{304, 1, 3, 4}, {304, 0, 7, 1u << 16}}},
      {"odd upper variant by 304", 1u << 19, {{303, 1, 3, 16}, {304, 0, 7, 1u << 19}}},
      {"any other mask gives 64", 1u << 22, {{303, 1, 3, 64}, {304, 0, 7, 1u << 20}}},
      {"bits 8..11 do nothing", 1u << 9, {{303, 0, 7, 1u << 9}, {304, 0, 7, 1u << 9}}},
  };
  for (const Case& c : cases) {
    Ewin_ResetPalette();
    ASSERT_EQ(0, Ewin_SetPalettePage(0, 7, c.start, 0)) << c.what;
    for (const Step& s : c.steps) {
      Ewin_PaletteCommand(s.command);
      EXPECT_EQ(s.group, Ewin_GetPaletteState(nullptr, nullptr, nullptr)) << c.what;
      EXPECT_EQ(s.page, Page()) << c.what;
      EXPECT_EQ(s.mask, Mask()) << c.what;
    }
  }
  // Elsewhere the commands do nothing.
  ASSERT_EQ(0, Ewin_SetPalettePage(1, 0, 4, 0));
  Ewin_PaletteCommand(303);
  EXPECT_EQ(1, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  ASSERT_EQ(0, Ewin_SetPalettePage(2, 5, 4, 0));
  Ewin_PaletteCommand(304);
  EXPECT_EQ(2, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  // 306 and 307 wrap and keep each group's page and the mask.
  Ewin_ResetPalette();
  // Group 3 is left on page 9 and group 0 on page 4 before cycling.
  ASSERT_EQ(0, Ewin_SetPalettePage(3, 9, 1, 0));
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 4, 1, 0));
  const int next[] = {1, 2, 3, 0};
  for (int g : next) {
    Ewin_PaletteCommand(PAL_CMD_NEXT_GROUP);
    EXPECT_EQ(g, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  }
  // Back in group 0 its remembered page 4 returns, and group 3 again shows page 9.
  EXPECT_EQ(4, Page());
  Ewin_PaletteCommand(PAL_CMD_PREV_GROUP);
  EXPECT_EQ(3, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  EXPECT_EQ(9, Page());
  // Into group 0 on a page that lacks the kept mask: the next page that allows it.
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 12, 1, 0));
  // Group 0 is left on page 12 and group 2 is entered with bit 12, which group 0 page 12 lacks.
  ASSERT_EQ(0, Ewin_SetPalettePage(2, 0, 1u << 12, 0));
  Ewin_PaletteCommand(PAL_CMD_PREV_GROUP);
  EXPECT_EQ(1, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  Ewin_PaletteCommand(PAL_CMD_PREV_GROUP);
  EXPECT_EQ(0, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  // Pages 12 and 13 both lack bit 12, so the forward search lands on 14; group 1, passed on the
  // way, kept the mask though it has no such variant.
  EXPECT_EQ(14, Page());
  EXPECT_EQ(1u << 12, Mask());
}

TEST_F(PaletteTest, KeyLettersSelectPages) {
  const wch* text = Lng_GetText(PAL_TEXT_LETTERS);
  const int n = int(std::u16string(text).size());
  ASSERT_GT(n, 21);
  // Letters come from PAL_TEXT_LETTERS by index; the last index, indices past the end, negative
  // ones and every '-' give a blank.
  EXPECT_EQ(u' ', Ewin_PaletteLetter(PAL_NO_LETTER));
  EXPECT_EQ(u' ', Ewin_PaletteLetter(n - 1));
  EXPECT_EQ(u' ', Ewin_PaletteLetter(n));
  EXPECT_EQ(u' ', Ewin_PaletteLetter(-1));
  EXPECT_EQ(u'T', Ewin_PaletteLetter(0));
  EXPECT_EQ(u'U', Ewin_PaletteLetter(PAL_USER_LETTER));
  for (int i = 0; i < n - 1; ++i)
    if (text[i] == u'-') {
      EXPECT_EQ(u' ', Ewin_PaletteLetter(i)) << i;
    }
  struct Case {
    wch key;
    int group;
    i32 page;
    u32 mask;
  } cases[] = {{u'T', 0, 0, 1u << 8}, {u'D', 0, 1, 1u << 8}, {u'V', 0, 11, 1u << 14}, {u'W', 1, 0, 1},
               {u'F', 2, 0, 1u << 8}, {u'U', 3, 6, 1u << 8}};
  // Each key is sent from group 0 page 20 with bit 8, group 3 having been left on page 6. 'T' and
  // 'D' keep bit 8 on pages 0 and 1; 'V' lands on page 11, which lacks bit 8, so the mask becomes
  // bit 14; 'W' reaches group 1 with mask 1; 'F' and 'U' keep bit 8, 'U' on group 3's remembered
  // page 6.
  for (const Case& c : cases) {
    Ewin_ResetPalette();
    ASSERT_EQ(0, Ewin_SetPalettePage(3, 6, 1, 0));
    ASSERT_EQ(0, Ewin_SetPalettePage(0, 20, 1u << 8, 0));
    Ewin_PaletteCommand(c.key);
    EXPECT_EQ(c.group, Ewin_GetPaletteState(nullptr, nullptr, nullptr)) << char(c.key);
    EXPECT_EQ(c.page, Page()) << char(c.key);
    EXPECT_EQ(c.mask, Mask()) << char(c.key);
  }
  // A key no page has, and a blank, change nothing.
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 20, 1, 0));
  Ewin_PaletteCommand(u' ');
  Ewin_PaletteCommand(u'-');
  Ewin_PaletteCommand(u'9');
  EXPECT_EQ(0, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  EXPECT_EQ(20, Page());
}

// Each signal page is named by the kind of signal it gives (in the tram
// variants too), and the signals' letter brings the main signals.
TEST_F(PaletteTest, SignalPagesSayWhatTheyGive) {
  // Each range of slot 1 base codes has a text id for mask 1 and the next id for mask 1 << 9.
  const struct {
    u32 first, last, text;
  } kinds[] = {{440, 455, 2053}, {424, 439, 2055}, {400, 423, 2057}, {456, 471, 2059}, {392, 399, 2061}};
  int pages = 0;
  for (i32 p = 0; p < 38; ++p) {
    const u32 c = Ewin_PageBaseCode(0, p, 1);
    for (const auto& k : kinds) {
      if (c < k.first || c > k.last) continue;
      ++pages;
      EXPECT_EQ(U8(Lng_GetText(k.text)), Name(0, p, 1, 0)) << c;
      EXPECT_EQ(U8(Lng_GetText(k.text + 1)), Name(0, p, 1u << 9, 0)) << c;
    }
  }
  // Exactly ten pages of group 0 start with a code in these ranges.
  EXPECT_EQ(10, pages);
  Ewin_ResetPalette();
  // 'S' selects the page whose slot 1 is 440, the start of the first range listed.
  Ewin_PaletteCommand(u'S');
  EXPECT_EQ(0, Ewin_GetPaletteState(nullptr, nullptr, nullptr));
  EXPECT_EQ(440u, Ewin_PageBaseCode(0, Page(), 1));
}

// Bit 8 leaves page 0's name alone; on stop page 19, bit 10 switches to text 2043 while bit 12
// keeps 2042.
TEST_F(PaletteTest, PageNames) {
  EXPECT_EQ(U8(Lng_GetText(2000)), Name(0, 0, 1u << 8, 0));
  EXPECT_EQ(U8(Lng_GetText(2042)), Name(0, kStopPage, 1, 0));
  EXPECT_EQ(U8(Lng_GetText(2043)), Name(0, kStopPage, 1u << 10, 0));
  EXPECT_EQ(U8(Lng_GetText(2042)), Name(0, kStopPage, 1u << 12, 0));
  const std::string user = U8(Lng_GetText(2080)), set = U8(Lng_GetText(2082));
  const std::string even = U8(Lng_GetText(2083)), odd = U8(Lng_GetText(2084));
  // Group 3 names show the set in two digits and a place range: each page covers 18 places and
  // each set 90, so page 4 is places 72..88 of set 00, page 5 starts set 01, and the flag shifts
  // the range to odd places and switches the word.
  EXPECT_EQ(user + " " + set + " 00: 00..16 " + even, Name(3, 0, 1, 0));
  EXPECT_EQ(user + " " + set + " 00: 01..17 " + odd, Name(3, 0, 1, 1));
  EXPECT_EQ(user + " " + set + " 00: 72..88 " + even, Name(3, 4, 1, 0));
  EXPECT_EQ(user + " " + set + " 01: 00..16 " + even, Name(3, 5, 1, 0));
  ASSERT_EQ(0, File_SetUzgName(2, u"trees.uzg"));
  // With a file name stored through File_SetUzgName(2, ...), page 6 (set 01, places 18..34) names
  // the quoted file and drops the user text before the set.
  EXPECT_EQ(set + " 01: \"trees.uzg\" 18..34 " + even, Name(3, 6, 1, 0));
  // Page 549 is set 109 (549 / 5) at places 72..88 (549 % 5 = 4).
  EXPECT_EQ(user + " " + set + " 109: 72..88 " + even, Name(3, 549, 1, 0));
}

// Each code is checked with the second argument 0 and 1; high parts such as 1536 and 512 leave the
// results of the base code, and 49152 and 50432 give the same pair as code 0.
TEST_F(PaletteTest, AdvanceDirections) {
  struct Case {
    u32 code;
    int off, on;
  } cases[] = {
      {0, 1, 2},          {8, 4, 2},         {8 + 1536, 4, 2},   {9, 8, 2},         {11, 1, 4},
      {10, 1, 8},         {24, 4, 10},       {31, 1, 6},         {27, 4, 9},        {25, 6, 8},
      {2, 5, 10},         {3, 9, 6},         {137, 4, 8},        {49410, 4, 8},     {49410 + 512, 4, 8},
      {49413 + 256, 1, 4}, {50694, 8, 4},    {55053, 8, 6},      {55055, 6, 2},     {54700, 4, 8},
      {55310, 5, 10},     {55311, 9, 6},     {49152, 1, 2},      {50432, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.off, Ewin_AdvanceDirectionFor(c.code, 0)) << c.code;
    EXPECT_EQ(c.on, Ewin_AdvanceDirectionFor(c.code, 1)) << c.code;
  }
  // After the reset, the one-argument form gives code 8's result for 0.
  EXPECT_EQ(4, Ewin_AdvanceDirection(8));
}

TEST_F(PaletteTest, CodeListForThePictureCodeDialog) {
  // Static, so the 20000-entry buffer is not placed on the stack.
  static u32 list[20000];
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 0, 1u << 14, 0));
  const int n = Ewin_ListPaletteCodes(list, 20000);
  // Group 3 alone gives both partners of nine codes on each of its pages.
  ASSERT_GT(n, 37 + 82 * 9 + 550 * 18);
  ASSERT_LT(n, 20000);
  EXPECT_EQ(49152u, list[0]);
  // Group 1 is listed with the upper variant taken down: way codes without 768 added.
  EXPECT_EQ(49414u, list[1]);
  for (int i = 1; i < n; ++i) {
    // Entries may carry bits above the low 16, so codes are compared on the low half.
    const u32 c = list[i] & 0xFFFF;
    EXPECT_NE(49152u, c) << i;
    // Each even code from 50688 up is followed at once by its odd partner, and the loop steps over
    // the partner.
    if (c >= 50688 && !(c & 1)) {
      ASSERT_LT(i + 1, n);
      EXPECT_EQ(c | 1, list[i + 1] & 0xFFFF) << i;
      ++i;
    }
  }
  // A pair that does not fit is left out whole.
  const int pairAt = [&] {
    for (int i = 1; i < n; ++i)
      if ((list[i] & 0xFFFF) >= 50688) return i;
    return -1;
  }();
  ASSERT_GT(pairAt, 0);
  // With room for pairAt + 1 entries the first pair would end past the last entry, so the count
  // stops at pairAt.
  EXPECT_EQ(pairAt, Ewin_ListPaletteCodes(list, pairAt + 1));
  // One entry holds only the leading empty code, and zero capacity writes nothing.
  EXPECT_EQ(1, Ewin_ListPaletteCodes(list, 1));
  EXPECT_EQ(0, Ewin_ListPaletteCodes(list, 0));
}

}  // namespace
