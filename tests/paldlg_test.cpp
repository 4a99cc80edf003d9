// The palette's dialogs, portable half: the picker's page list (item
// layout, which pages are listed, the masks of group 1, the cut at the
// buffer's end), its key letters, its variant buttons and odd-variant box,
// and the choices of the junction, tunnel-portal and empty-cell dialogs.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/paldlg.h"
#include "model/grid.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// Texts are loaded once for the suite because page letters and names come from them; the palette
// is reset around each test because the choices below depend on group, page, mask and flag.
class PalDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(0, Test_LoadTexts()); }
  void SetUp() override { Ewin_ResetPalette(); }
  void TearDown() override { Ewin_ResetPalette(); }
  // Ewin_GetPaletteState fills only non-null outputs, so this reads the mask alone.
  static u32 Mask() {
    u32 m;
    Ewin_GetPaletteState(nullptr, &m, nullptr);
    return m;
  }
};

TEST_F(PalDlgTest, PageListItems) {
  std::vector<wch> list(SYM_LIST_BYTES / 2);
  // Group 3, page 7, mask bit 8 and flag 1; the list is built from this state.
  ASSERT_EQ(0, Ewin_SetPalettePage(3, 7, 1u << 8, 1));
  const i32 n = Sym_BuildPageList(list.data(), i32(list.size()));
  // Group 0 without pages 11..13 (no bit 8), all pages of groups 1..3.
  ASSERT_EQ(35 + 4 + 83 + 550, n);
  // Two zero units after the last item end the list.
  EXPECT_EQ(0, list[n * SYM_ITEM_UNITS]);
  EXPECT_EQ(0, list[n * SYM_ITEM_UNITS + 1]);
  int groupsSeen[4] = {};
  for (i32 i = 0; i < n; ++i) {
    const wch* item = &list[i * SYM_ITEM_UNITS];
    int g;
    i32 p;
    ASSERT_EQ(0, Sym_ItemPage(item, &g, &p)) << i;
    ++groupsSeen[g];
    EXPECT_GE(Sym_ItemHeight(item), 2) << i;
    // Every item has the same fixed layout: unit 5 holds the letter, PAL_SLOTS slots of six units
    // each start at unit 7, and the last unit is zero.
    EXPECT_EQ(2, item[1]);
    EXPECT_EQ(0, item[4]);
    EXPECT_EQ(2, item[6]);
    EXPECT_EQ(0, item[SYM_ITEM_UNITS - 1]);
    if (g == 0) {
      EXPECT_FALSE(p >= 11 && p <= 13) << p;
    }
    for (int s = 0; s < PAL_SLOTS; ++s) {
      const wch* slot = item + 7 + 6 * s;
      EXPECT_EQ(32, slot[0]);
      EXPECT_EQ(5, slot[1]);
      EXPECT_EQ(1, slot[5]);
    }
    // Slot 1 starts at unit 13 and keeps its 32-bit code as two 16-bit halves in units 15 and 16.
    const u32 code1 = item[7 + 6 + 2] | (u32(item[7 + 6 + 3]) << 16);
    if (g == 1 && p == 0) {          // bit 8 taken down to variant 0
      // 49414 is slot 1's base code on group 1 page 0, the form of variant 0, because group 1 has
      // no form for bit 8.
      EXPECT_EQ(49414u, code1);
    }
    if (g == 2 && p == 0) {          // the orientation flag
      // The flag adds 1 to the even base 50692, giving its odd partner 50693.
      EXPECT_EQ(50693u, code1);
    }
    if (g == 0 && p == 0) {   // bit 8
      // Bit 8 is variant 9, which adds 512 * 8 = 4096 to the track base 10.
      EXPECT_EQ(10u + 512 * 8, code1);
    }
    // Letters: blank as 30; group 3 only on its current page.
    const wch letter = item[5];
    if (g == 3) {
      EXPECT_EQ(p == 7 ? Ewin_PaletteLetter(PAL_USER_LETTER) : wch(SYM_BLANK_LETTER), letter) << p;
    }
    if (g == 0 && p == 0) {
      EXPECT_EQ(u'T', letter);
    }
    if (g == 0 && p == 2) {
      EXPECT_EQ(u'X', letter);
    }
  }
  EXPECT_EQ(35, groupsSeen[0]);
  EXPECT_EQ(550, groupsSeen[3]);
  // The list is cut where the next item would not fit.
  EXPECT_EQ(2, Sym_BuildPageList(list.data(), 2 * SYM_ITEM_UNITS + 2));
  EXPECT_EQ(1, Sym_BuildPageList(list.data(), 2 * SYM_ITEM_UNITS + 1));
  EXPECT_EQ(0, list[SYM_ITEM_UNITS]);
  EXPECT_EQ(0, Sym_BuildPageList(list.data(), 1));
  // Key letters find the next item with the letter, wrapping.
  const i32 m = Sym_BuildPageList(list.data(), i32(list.size()));
  // A start of -1 searches from the first item, and lower-case 'x' matches the item lettered 'X'.
  const i32 x = Sym_FindItemByLetter(list.data(), m, -1, u'x');
  ASSERT_GE(x, 0);
  int g;
  i32 p;
  Sym_ItemPage(&list[x * SYM_ITEM_UNITS], &g, &p);
  EXPECT_EQ(0, g);
  EXPECT_EQ(2, p);
  // Starting at x wraps round to x itself, so 'X' belongs to one item only.
  EXPECT_EQ(x, Sym_FindItemByLetter(list.data(), m, x, u'X'));
  // A letter no item has gives -1.
  EXPECT_EQ(-1, Sym_FindItemByLetter(list.data(), m, 0, u'9'));
  // Choosing an item takes its group and page with the mask and flag.
  ASSERT_EQ(0, Sym_ChooseItem(&list[x * SYM_ITEM_UNITS]));
  i32 page;
  int flag;
  EXPECT_EQ(0, Ewin_GetPaletteState(&page, nullptr, &flag));
  EXPECT_EQ(2, page);
  EXPECT_EQ(1u << 8, Mask());
  // Choosing page 2 of group 0 keeps the mask bit 8 and the flag 1 set at the start.
  EXPECT_EQ(1, flag);
}

// Each case starts on group 0 page 0 with one mask bit and no flag, presses a variant button with
// the odd box off or on, and checks the mask and flag it leaves; a handled button returns 1.
TEST_F(PalDlgTest, PickerButtonsAndOddBox) {
  struct Case {
    u32 start;
    int control, oddBox;
    u32 want;
    int flag;
  } cases[] = {
      {1, 121, 0, 1u << 0, 0},   {1, 122, 0, 1u << 2, 0},   {1, 124, 1, 1u << 7, 0},  {1, 125, 0, 1u << 14, 0},
      {1, 128, 1, 1u << 21, 0},  {1, 129, 0, 1u << 12, 0},  {1, 129, 1, 1u << 13, 0}, {1, 130, 1, 1u << 8, 0},
      {1, 133, 0, 1u << 11, 0},  {1, 134, 1, 1u << 22, 0},  {1u << 5, 120, 0, 1u << 5, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, Ewin_SetPalettePage(0, 0, c.start, 0));
    // With the box on, a button gives the odd variant beside its even one where there is one, as
    // 129 gives bit 12 or 13, while 130 gives bit 8 either way; control 120 keeps the mask and
    // sets the flag.
    EXPECT_EQ(1, Sym_PickerButton(c.control, c.oddBox)) << c.control;
    EXPECT_EQ(c.want, Mask()) << c.control;
    int flag;
    Ewin_GetPaletteState(nullptr, nullptr, &flag);
    EXPECT_EQ(c.flag, flag) << c.control;
  }
  // 135 is not a picker button and returns 0.
  EXPECT_EQ(0, Sym_PickerButton(135, 0));
  // The box doubles an even mask and halves an odd one.
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 0, 1u << 16, 0));
  // Bit 16 is even, so the odd box starts unticked.
  EXPECT_EQ(0, Sym_PickerOddAtStart());
  EXPECT_EQ(1, Sym_PickerOddBox(1));
  EXPECT_EQ(1u << 17, Mask());
  // Ticking again on an odd mask returns 0 and changes nothing.
  EXPECT_EQ(0, Sym_PickerOddBox(1));
  EXPECT_EQ(1, Sym_PickerOddBox(0));
  EXPECT_EQ(1u << 16, Mask());
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 0, 1u << 9, 0));
  EXPECT_EQ(0, Sym_PickerOddBox(1));  // bits 8..11 have no partner
  EXPECT_EQ(1u << 9, Mask());
}

// A junction code's choices carry its high part: 2048 + 3 lists its family with 2048 on every
// member, and 4096 + 262 lists the family of 1 with 4096 added. Any member gives the whole family
// (161 as 1, 162 as 0), and codes in no family give none.
TEST_F(PalDlgTest, CellDialogChoices) {
  struct Case {
    u32 code;
    std::vector<u32> want;
  } junctions[] = {
      {0, {0, 162, 163, 256}},
      {1, {1, 160, 161, 257, 260, 261, 262, 263}},
      {2048 + 3, {2048 + 3, 2048 + 166, 2048 + 167, 2048 + 259}},
      {161, {1, 160, 161, 257, 260, 261, 262, 263}},
      {162, {0, 162, 163, 256}},
      {4096 + 262, {4096 + 1, 4096 + 160, 4096 + 161, 4096 + 257, 4096 + 260, 4096 + 261, 4096 + 262, 4096 + 263}},
      {26, {26, 498, 506}},
      {1024 + 509, {1024 + 29, 1024 + 501, 1024 + 509}},
      {10, {}},
      {49152, {}},
  };
  for (const Case& c : junctions) {
    // Eight entries is the largest family returned here.
    u32 out[8];
    const int n = Pal_JunctionChoices(c.code, out);
    EXPECT_EQ(std::vector<u32>(out, out + n), c.want) << c.code;
  }
  struct Tunnel {
    u32 code;
    std::vector<u32> want;
  } tunnels[] = {
      {216, {216, 224, 232, 240, 248, 208, 209, 210}},
      {512 + 243, {512 + 219, 512 + 227, 512 + 235, 512 + 243, 512 + 251}},
      {209, {216, 224, 232, 240, 248, 208, 209, 210}},
      {10, {}},
  };
  // Portal families work the same way: 209 gives the family of 216, and 512 + 243 keeps 512 on
  // each of its five members.
  for (const Tunnel& c : tunnels) {
    u32 out[8];
    const int n = Pal_TunnelChoices(c.code, out);
    EXPECT_EQ(std::vector<u32>(out, out + n), c.want) << c.code;
  }
  const struct {
    u32 shape;
    int style;
  } styles[] = {{216, 0}, {227, 1}, {248, 4}, {208, -1}, {210, -3}, {512 + 232, 2}};
  // Diagonal shapes step 8 per style from 216 (227 is style 1, 248 style 4), straight shapes
  // 208..210 give -1..-3, and the high part 512 is ignored.
  for (const auto& s : styles) EXPECT_EQ(s.style, Pal_TunnelStyleOfShape(s.shape)) << s.shape;
  u32 empty[3];
  // 49153 offers three codes, the second being 49154, while 49155 offers none.
  EXPECT_EQ(3, Pal_EmptyChoices(49153, empty));
  EXPECT_EQ(49154u, empty[1]);
  EXPECT_EQ(0, Pal_EmptyChoices(49155, empty));
  const struct {
    u32 code, text, help;
  } headings[] = {{186, 2402, 46041}, {50000, 2401, 46037}, {40, 2405, 46039}, {512 + 280, 2406, 46039},
                  {300, 2407, 46039}, {10, 2403, 46039}};
  // Each code gives both a heading text id and a help id.
  for (const auto& h : headings) {
    u32 text, help;
    Pal_CellHeading(h.code, &text, &help);
    EXPECT_EQ(h.text, text) << h.code;
    EXPECT_EQ(h.help, help) << h.code;
  }
  // The code is 55552 + 90 * set + place for sets 0..109 and places 0..89, so set 109 place 89
  // gives 55552 + 9810 + 89 = 65451; anything outside gives the empty code 49152.
  EXPECT_EQ(55552u, Pal_UserSymbolCode(0, 0));
  EXPECT_EQ(65451u, Pal_UserSymbolCode(109, 89));
  EXPECT_EQ(49152u, Pal_UserSymbolCode(110, 0));
  EXPECT_EQ(49152u, Pal_UserSymbolCode(0, 90));
  EXPECT_EQ(49152u, Pal_UserSymbolCode(-1, 0));
}

// Here each dialog ends as cancelled and the cell keeps code 1, while Pal_WriteCellChoice writes
// the chosen 257 directly and returns 0.
TEST_F(PalDlgTest, NativeDialogsEndAsCancelledAndChangeNothing) {
  // The hooks are installed before the grid and dialogs are used; Grid_Exit at the end pairs with
  // Grid_Init.
  Wire_InstallHooks();
  ASSERT_EQ(0, Grid_Init());
  ASSERT_EQ(1, Grid_SetCell(3, 3, 0, 1));
  EXPECT_EQ(DLG_RESULT_CANCEL, Ewin_CellInfoDialog(3, 3, 0));
  // (4, 3) was never set, so this opens on an empty cell.
  EXPECT_EQ(DLG_RESULT_CANCEL, Ewin_CellInfoDialog(4, 3, 0));
  EXPECT_EQ(DLG_RESULT_CANCEL, Sym_CmdPicker());
  EXPECT_EQ(1u, Grid_GetCell(3, 3, 0));
  EXPECT_EQ(0, Pal_WriteCellChoice(3, 3, 0, 257));
  EXPECT_EQ(257u, Grid_GetCell(3, 3, 0));
  Grid_Exit();
}

}  // namespace
