// The searches over a scripted user: the history of searched texts (and
// its order through the settings file), the options the dialogs take, the
// text and symbol searches with their messages and questions, and search
// again, which goes on after the hit under the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dfw.h"
#include "dialogs/searchdlg.h"
#include "model/grid.h"
#include "model/txt.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "render/map.h"
#include "shell/cfg.h"
#include "shell/palette.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

std::vector<std::u16string> History() {
  std::vector<std::u16string> h;
  for (i32 i = 0; i < SRCH_HISTORY; ++i) h.push_back(Dlg_SearchHistoryEntry(i));
  return h;
}
void Add(const char16_t* text) {
  wch buf[80];
  Str_Copy(buf, text);
  Dlg_SearchHistoryAdd(buf);
}

// The message boxes asked for, answered from a script (Yes 3, No 4).
std::vector<u32> g_boxes;
std::vector<int> g_replies;
int Box(const wch*, const wch*, u32 number, int) {
  g_boxes.push_back(number);
  if (g_replies.empty()) return DLG_RESULT_CANCEL;
  const int r = g_replies.front();
  g_replies.erase(g_replies.begin());
  return r;
}
int InfoOpen(int, const wch*, const wch*, int, int) { return 0; }
void InfoUpdate(int, const wch*) {}
void InfoClose(int) {}
int g_cancel;  // the user holds the cancel key
int Cancelled(void) { return g_cancel; }
const MsgFrontEnd kBoxes = {Box, InfoOpen, InfoUpdate, InfoClose, Cancelled, nullptr};

// The dialog's answer: what the user types and ticks.
std::u16string g_typed;
std::vector<std::pair<i32, int>> g_buttons;  // control, checked
int g_result = DLG_RESULT_OK;
int Answer(u32, DlgDesc* desc) {
  if (u8* r = Dfw_FindDescItem(desc, SRCH_TX_FIND)) Str_Copy(static_cast<wch*>(Dfw_GetPtr(r, 4)), g_typed.c_str());
  for (const auto& b : g_buttons) {
    u8* r = Dfw_FindDescItem(desc, b.first);
    if (!r) continue;
    Dfw_SetItemFlags(r, (Dfw_ItemFlags(r) & ~u32(DLG_BUTTON_CHECKED)) | (b.second ? DLG_BUTTON_CHECKED : 0));
  }
  return g_result;
}

class SearchDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    Txt_Init();
    Dlg_SearchHistoryAdd(nullptr);
    SearchDlg_SetOptions(SRCH_GRID_TEXTS);
    Dlg_SetSearchSymbol(1);
    Msg_ResetLast();
    Msg_SetFrontEnd(&kBoxes);
    g_boxes.clear();
    g_replies.clear();
    g_typed.clear();
    g_buttons.clear();
    g_result = DLG_RESULT_OK;
    g_cancel = 0;
    Dfw_SetNativeAnswer(Answer);
    savedSlot = g_activeViewSlot;
    savedWindow = g_mapViews[0].window;
    g_activeViewSlot = 0;
    g_mapViews[0].window = &g_mapViews[0];
    Cursor(0, 0, 0);
  }
  void TearDown() override {
    g_mapViews[0].window = savedWindow;
    g_activeViewSlot = savedSlot;
    Dfw_SetNativeAnswer(nullptr);
    Msg_SetFrontEnd(nullptr);
    Txt_Clear();
    Grid_Exit();
  }
  static void Cursor(i32 x, i32 y, i32 level) {
    g_mapViews[0].cursorX = x, g_mapViews[0].cursorY = y, g_mapViews[0].level = level;
  }
  // A text run from the cell on, four characters a cell.
  static void Text(i32 x, i32 y, i32 level, const char16_t* s) {
    const std::u16string t = s;
    for (size_t at = 0; at < t.size(); at += 4) {
      TxtCell c = {{0}, TXT_DEFAULT_COLOUR, TXT_DEFAULT_COLOUR};
      for (size_t k = 0; k < 4 && at + k < t.size(); ++k) c.Chars[k] = t[at + k];
      ASSERT_LE(Txt_Set(x + i32(at / 4), y, level, &c), 1);
    }
    Grid_SetCell(x, y, level, 1);
  }
  static std::vector<i32> At() { return {g_mapViews[0].cursorX, g_mapViews[0].cursorY, g_mapViews[0].level}; }
  i32 savedSlot;
  void* savedWindow;
};

// First in the file: no search has been made in this process yet.
TEST_F(SearchDlg, SearchAgainBeforeAnySearchDoesNothing) {
  Text(5, 5, 0, u"x");
  EXPECT_EQ(SRCH_NONE, SearchDlg_LastKind());
  Dlg_SearchAgain();
  EXPECT_EQ((std::vector<i32>{0, 0, 0}), At());
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(SearchDlg, HistoryKeepsTwentyTextsNewestFirstWithoutRepeats) {
  for (int i = 0; i < 22; ++i) Add((u"text" + std::u16string(1, char16_t(u'a' + i))).c_str());
  std::vector<std::u16string> h = History();
  EXPECT_EQ(u"textv", h[0]);
  EXPECT_EQ(u"textc", h[19]) << "texta and textb were dropped";
  // Equal to entry 5 (leading blanks aside): it comes to the front, the rest kept.
  Add(u"  textq");
  std::vector<std::u16string> moved = History();
  EXPECT_EQ(u"textq", moved[0]);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(h[i - 1], moved[i]) << i;
  for (int i = 6; i < 20; ++i) EXPECT_EQ(h[i], moved[i]) << i;

  const struct {
    const char16_t* added;
    const char16_t* stored;    // entry 0 after it; null: unchanged
    const char16_t* inPlace;   // the caller's text afterwards
  } cases[] = {
      {u"  \t depot", u"depot", u"depot"},
      {u"   ", nullptr, u""},
      {u"", nullptr, u""},
      {u"0123456789012345678901234567890123456789", u"01234567890123456789012345678901",
       u"0123456789012345678901234567890123456789"},
  };
  for (const auto& c : cases) {
    const std::u16string before = Dlg_SearchHistoryEntry(0);
    wch buf[80];
    Str_Copy(buf, c.added);
    Dlg_SearchHistoryAdd(buf);
    EXPECT_EQ(std::u16string(c.stored ? c.stored : before.c_str()), std::u16string(Dlg_SearchHistoryEntry(0)));
    EXPECT_EQ(std::u16string(c.inPlace), std::u16string(buf));
  }
  EXPECT_EQ(nullptr, Dlg_SearchHistoryEntry(-1));
  EXPECT_EQ(nullptr, Dlg_SearchHistoryEntry(20));
  Dlg_SearchHistoryAdd(nullptr);
  for (const auto& e : History()) EXPECT_EQ(u"", e);
}

TEST_F(SearchDlg, SettingsFileKeepsTheHistoryInItsOrderAndTheSymbolWord) {
  ASSERT_FALSE(Test_MakeTempFolder().empty());
  Cfg_SetDefaults();
  Add(u"oldest");
  Add(u"middle");
  Add(u"newest");
  Dlg_SetSearchSymbol(0x9005);
  ASSERT_EQ(0, Cfg_WriteSettings());
  Dlg_SearchHistoryAdd(nullptr);
  Add(u"stale");
  Dlg_SetSearchSymbol(1);
  ASSERT_EQ(0, Cfg_ReadSettings(nullptr)) << U8(Cfg_BadKeys());
  const std::vector<std::u16string> h = History();
  EXPECT_EQ(u"newest", h[0]);
  EXPECT_EQ(u"middle", h[1]);
  EXPECT_EQ(u"oldest", h[2]);
  EXPECT_EQ(u"", h[3]);
  EXPECT_EQ(0x9005u, Dlg_GetSearchSymbol());
}

TEST_F(SearchDlg, TextDialogTakesItsOptionsAndTheFlagsFollowThem) {
  const struct {
    std::vector<std::pair<i32, int>> buttons;
    u32 options;
    int flags;
  } cases[] = {
      {{{SRCH_TX_IN_GRID, 1}, {SRCH_TX_IN_INFO, 0}, {SRCH_TX_FROM_CURSOR, 1}, {SRCH_TX_FROM_START, 0}}, SRCH_GRID_TEXTS, STR_FIND_NOCASE},
      {{{SRCH_TX_IN_GRID, 0}, {SRCH_TX_IN_INFO, 1}, {SRCH_TX_FROM_CURSOR, 0}, {SRCH_TX_FROM_START, 1}}, SRCH_INFO_TEXTS | SRCH_FROM_START, STR_FIND_NOCASE},
      {{{SRCH_TX_CHECK_FIRST, 1}}, SRCH_GRID_TEXTS | SRCH_MATCH_CASE, 0},
      {{{SRCH_TX_CHECK_FIRST + 1, 1}, {SRCH_TX_CHECK_FIRST + 2, 1}}, SRCH_GRID_TEXTS | SRCH_FOLDED | SRCH_WHOLE_WORDS,
       STR_FIND_NOCASE | STR_FIND_FOLD | STR_FIND_WORDS},
  };
  g_typed = u"nowhere";
  for (const auto& c : cases) {
    SearchDlg_SetOptions(SRCH_GRID_TEXTS);
    g_buttons = c.buttons;
    g_boxes.clear();
    Dlg_SearchText(1);
    EXPECT_EQ(c.options, SearchDlg_GetOptions());
    EXPECT_EQ(c.flags, SearchDlg_TextFlags(SearchDlg_GetOptions()));
    EXPECT_EQ(SRCH_TEXT, SearchDlg_LastKind());
    EXPECT_EQ(u"nowhere", std::u16string(Dlg_SearchHistoryEntry(0)));
  }
  // Cancel changes nothing.
  g_result = DLG_RESULT_CANCEL;
  g_typed = u"other";
  g_buttons = {{SRCH_TX_CHECK_FIRST, 0}};
  g_boxes.clear();
  Dlg_SearchText(1);
  EXPECT_EQ(u"nowhere", std::u16string(Dlg_SearchHistoryEntry(0)));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(u32(SRCH_GRID_TEXTS | SRCH_FOLDED | SRCH_WHOLE_WORDS), SearchDlg_GetOptions());
}

TEST_F(SearchDlg, TextSearchMovesTheCursorAndAsksBeforeStartingAgain) {
  Text(10, 4, 0, u"Harbour street");
  Text(3, 9, -2, u"harbour");
  Text(20, 9, 0, u"Hill");
  Cursor(50, 50, 0);
  // From the cursor nothing follows: question 374, and Yes searches from the start.
  g_typed = u"  harbour";
  g_replies = {DLG_RESULT_YES};
  Dlg_SearchText(1);
  EXPECT_EQ((std::vector<u32>{374}), g_boxes);
  EXPECT_EQ((std::vector<i32>{10, 4, 0}), At());
  EXPECT_EQ(u"harbour", std::u16string(Dlg_SearchHistoryEntry(0)));
  // Search again goes on after the cursor's cell.
  g_boxes.clear();
  Dlg_SearchAgain();
  EXPECT_EQ((std::vector<i32>{3, 9, -2}), At());
  EXPECT_TRUE(g_boxes.empty());
  // At the last hit: the question, No leaves the cursor where it is.
  g_replies = {DLG_RESULT_NO};
  Dlg_SearchAgain();
  EXPECT_EQ((std::vector<u32>{374}), g_boxes);
  EXPECT_EQ((std::vector<i32>{3, 9, -2}), At());
  // Matching case, from the start: nothing, warning 375 and no question.
  g_boxes.clear();
  g_buttons = {{SRCH_TX_FROM_START, 1}, {SRCH_TX_FROM_CURSOR, 0}, {SRCH_TX_CHECK_FIRST, 1}};
  g_typed = u"HARBOUR";
  Dlg_SearchText(1);
  EXPECT_EQ((std::vector<u32>{375}), g_boxes);
  EXPECT_EQ((std::vector<i32>{3, 9, -2}), At());
  // An empty text searches nothing.
  g_boxes.clear();
  g_typed = u"   ";
  Dlg_SearchText(1);
  EXPECT_TRUE(g_boxes.empty());
  // Cancelled before a hit, the search asks nothing.
  g_boxes.clear();
  g_cancel = 1;
  g_buttons = {{SRCH_TX_FROM_START, 0}, {SRCH_TX_FROM_CURSOR, 1}, {SRCH_TX_CHECK_FIRST, 0}};
  g_typed = u"nowhere";
  Dlg_SearchText(1);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ((std::vector<i32>{3, 9, -2}), At());
  g_cancel = 0;
  // Without an active view nothing happens at all.
  g_activeViewSlot = -1;
  g_typed = u"Hill";
  Dlg_SearchText(1);
  EXPECT_EQ(u"nowhere", std::u16string(Dlg_SearchHistoryEntry(0)));
}

TEST_F(SearchDlg, SymbolFormNeverChoosesTheEmptyCell) {
  SearchSymbolForm f = {{216, PAL_EMPTY_CODE, 300, 0, 0, 0, 0, 0, 0, 0}};
  Dlg_SetSearchSymbol(0x7 | SRCH_SYM_STYLE);
  u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, SearchDlg_BuildSymbolDesc(&b, &f));
  EXPECT_EQ(1, Dfw_IsChecked(bytes, SRCH_SY_POSITION_FIRST));
  EXPECT_EQ(0, Dfw_IsChecked(bytes, SRCH_SY_POSITION_FIRST + 1)) << "the empty cell starts unticked";
  EXPECT_EQ(u32(DLG_BUTTON_DISABLED), Dfw_ItemFlags(Dfw_FindDescItem(bytes, SRCH_SY_POSITION_FIRST + 1)));
  EXPECT_EQ(1, Dfw_IsChecked(bytes, SRCH_SY_POSITION_FIRST + 2));
  EXPECT_EQ(0, Dfw_IsChecked(bytes, SRCH_SY_STYLE)) << "the style check is ticked without the style bit";
  // Ticked anyway, position 1 stays out; the option checks give their bits.
  const struct {
    i32 control;
    u32 bit;
  } checks[] = {{SRCH_SY_SHAPES, SRCH_SYM_SHAPES},
                {SRCH_SY_STYLE, 0},
                {SRCH_SY_VARIANT, SRCH_SYM_VARIANT},
                {SRCH_SY_SAME_LEVEL, SRCH_SYM_SAME_LEVEL}};
  for (const auto& c : checks) {
    for (i32 k = SRCH_SY_POSITION_FIRST; k <= SRCH_SY_SAME_LEVEL; ++k)
      if (u8* r = Dfw_FindDescItem(bytes, k)) Dfw_SetItemFlags(r, 0);
    Dfw_SetItemFlags(Dfw_FindDescItem(bytes, SRCH_SY_POSITION_FIRST), DLG_BUTTON_CHECKED);
    Dfw_SetItemFlags(Dfw_FindDescItem(bytes, SRCH_SY_POSITION_FIRST + 1), DLG_BUTTON_CHECKED);
    Dfw_SetItemFlags(Dfw_FindDescItem(bytes, c.control), DLG_BUTTON_CHECKED);
    SearchDlg_TakeSymbols(bytes, &f);
    const u32 style = c.control == SRCH_SY_STYLE ? 0u : u32(SRCH_SYM_STYLE);
    EXPECT_EQ(1u | c.bit | style, Dlg_GetSearchSymbol()) << c.control;
  }
  EXPECT_EQ(SRCH_SYMBOLS, SearchDlg_LastKind());
}

TEST_F(SearchDlg, SymbolSearchAgainGoesOnAfterTheHitUnderTheCursor) {
  Grid_SetCell(10, 5, 0, 300);
  Grid_SetCell(20, 5, -1, 300);
  Grid_SetCell(7, 8, 0, 300);
  Grid_UpdateExtent(0, 0, 0, 0);
  const u32 codes[10] = {300, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Cursor(0, 0, 0);
  ASSERT_EQ(1, SearchDlg_FindSymbols(1, codes, 0));
  EXPECT_EQ((std::vector<i32>{10, 5, 0}), At());
  // The search again of the dialog's search: the next hit, never this one.
  SearchSymbolForm f = {{300, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, SearchDlg_BuildSymbolDesc(&b, &f));
  SearchDlg_TakeSymbols(bytes, &f);
  const std::vector<std::vector<i32>> hits = {{20, 5, -1}, {7, 8, 0}};
  for (const auto& hit : hits) {
    Dlg_SearchAgain();
    EXPECT_EQ(hit, At());
  }
  EXPECT_TRUE(g_boxes.empty());
  // After the last one: question 398; Yes starts again at the first.
  g_replies = {DLG_RESULT_YES};
  Dlg_SearchAgain();
  EXPECT_EQ((std::vector<u32>{398}), g_boxes);
  EXPECT_EQ((std::vector<i32>{10, 5, 0}), At());
  // On one level only, from the start on the cursor's level: warning 399 on
  // a level without the piece.
  g_boxes.clear();
  Cursor(0, 0, -3);
  ASSERT_EQ(0, SearchDlg_FindSymbols(1 | SRCH_SYM_SAME_LEVEL, codes, SRCH_FROM_START));
  EXPECT_EQ((std::vector<u32>{399}), g_boxes);
  Cursor(0, 0, -1);
  ASSERT_EQ(1, SearchDlg_FindSymbols(1 | SRCH_SYM_SAME_LEVEL, codes, SRCH_FROM_START));
  EXPECT_EQ((std::vector<i32>{20, 5, -1}), At());
}

}  // namespace
