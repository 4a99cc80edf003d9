// The turnout controller finders: the number check with its messages, the
// three list orders, the item data, the rows and the typed-key choice.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dfw.h"
#include "dialogs/weidlg.h"
#include "model/grid.h"
#include "operation/pts.h"
#include "platform/msg.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

class WeiDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    Grid_Clear();
    Pts_Init();
    Pts_FreeAll();
    // Number 3: kind 1 with three branches; 5: kind 15 with two; 7: part 2
    // of a kind 12 group.
    Add(3, PTS_KIND_DISPATCH, 0, 4, 2);
    Add(5, PTS_KIND_BY_SIGNALS, 0, 0, 1);
    Add(7, PTS_KIND_RANDOM, 2, 0, 3);
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Pts_FreeAll();
    Grid_Exit();
  }
  static void Add(u32 id, u32 kind, u32 part, u32 exit3, i32 x) {
    TurnoutController fixed = {};
    fixed.X = x, fixed.Y = 1, fixed.Level = 0;
    fixed.Id = id, fixed.Kind = kind, fixed.Part = part;
    fixed.EntryDir = 1, fixed.Exit1 = 2, fixed.Exit2 = 8, fixed.Exit3 = exit3;
    ASSERT_EQ(0, Pts_Create(&fixed, nullptr));
  }
  static std::vector<u32> Ids(int order) {
    std::vector<u32> items(8);
    const i32 n = Dlg_FillTurnoutList(items.data(), 8, order);
    items.resize(size_t(n));
    for (u32& i : items) i = Dlg_TurnoutItemDecode(i, nullptr, nullptr);
    return items;
  }
};

TEST_F(WeiDlg, TheThreeOrdersListEveryControllerOnce) {
  EXPECT_EQ((std::vector<u32>{3, 5, 7}), Ids(0));
  EXPECT_EQ((std::vector<u32>{3, 7, 5}), Ids(1));  // kind 1, then 12, then 15
  EXPECT_EQ((std::vector<u32>{5, 3, 7}), Ids(2));  // two branches, three branches, a part
  EXPECT_EQ(3, Dlg_FillTurnoutList(nullptr, 0, 2));
}

TEST_F(WeiDlg, ItemsCarryNumberKindAndPart) {
  const u32 item = Wed_TurnoutItem(262143, 23, 4);
  u32 kind = 0, part = 0;
  EXPECT_EQ(262143u, Dlg_TurnoutItemDecode(item, &kind, &part));
  EXPECT_EQ(23u, kind);
  EXPECT_EQ(4u, part);
  wch row[WED_ROW_UNITS];
  Dlg_DrawTurnoutRow(Wed_TurnoutItem(7, PTS_KIND_RANDOM, 2), row);
  EXPECT_EQ(2, row[0]);
  EXPECT_EQ(wstr(u"     7b"), wstr(row + 4, 7));
  EXPECT_EQ(2, row[11]);
  EXPECT_EQ(1, row[12]);  // the cell's picture
  EXPECT_EQ(wstr(u" R"), wstr(row + 16));
  Dlg_DrawTurnoutRow(Wed_TurnoutItem(99, PTS_KIND_DISPATCH, 0), row);
  EXPECT_EQ(wstr(u"****** "), wstr(row + 4, 7));
  EXPECT_EQ(4, row[12]);  // no cell: the empty picture
  EXPECT_EQ(wstr(u" D"), wstr(row + 13));
}

TEST_F(WeiDlg, ATypedKeyFindsTheNextNumberBeginningWithIt) {
  const u32 items[4] = {Wed_TurnoutItem(3, 1, 0), Wed_TurnoutItem(15, 1, 0), Wed_TurnoutItem(7, 1, 0),
                        Wed_TurnoutItem(12, 1, 0)};
  EXPECT_EQ(1, Wed_FindByKey(items, 4, 0, u'1'));
  EXPECT_EQ(3, Wed_FindByKey(items, 4, 1, u'1'));
  EXPECT_EQ(1, Wed_FindByKey(items, 4, 3, u'1'));  // wraps to the start
  EXPECT_EQ(0, Wed_FindByKey(items, 4, 0, u'3'));  // the current one last
  EXPECT_EQ(-1, Wed_FindByKey(items, 4, 0, u'9'));
}

TEST_F(WeiDlg, NumberCheckShowsItsMessages) {
  struct Case {
    const char16_t* text;
    u32 result, message;
  } cases[] = {
      {u"5", 5, 0},    {u"7 ", 7, 0},     {u"abc", 0, 870}, {u"", 0, 870},
      {u"0", 0, 871},  {u"262144", 0, 871}, {u"-3", 0, 871}, {u"9", 0, 872},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    Msg_ResetLast();
    EXPECT_EQ(c.result, Wed_CheckNumber(c.text));
    EXPECT_EQ(c.message, Msg_LastNumber());
  }
}

// The dialog asks again after a refused number and ends on Cancel.
TEST_F(WeiDlg, FindAsksAgainUntilANumberNamesAController) {
  static int runs;
  runs = 0;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(WED_DLG_FIND), t);
    wch* text = static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, WED_ID_NUMBER), 4));
    const char16_t* typed = ++runs == 1 ? u"9" : u"7";
    for (int k = 0;; ++k)
      if ((text[k] = typed[k]) == 0) break;
    return int(DLG_RESULT_OK);
  });
  EXPECT_EQ(7u, Dlg_FindTurnoutByNumber());
  EXPECT_EQ(2, runs);
  Dfw_SetNativeAnswer([](u32, DlgDesc*) { return int(DLG_RESULT_CANCEL); });
  EXPECT_EQ(0u, Dlg_FindTurnoutByNumber());
}

// The list hands back the number of the controller whose row was taken,
// its key being the row's item; Cancel takes none.
TEST_F(WeiDlg, TheListHandsBackTheNumberOfTheRowTaken) {
  const i32 active = g_activeViewSlot;
  g_activeViewSlot = 0;
  std::vector<u32> items(3);
  ASSERT_EQ(3, Dlg_FillTurnoutList(items.data(), 3, 0));
  const struct {
    size_t row;
    int end;
    u32 number;
  } cases[] = {{2, DLG_RESULT_OK, 7}, {0, DLG_ID_LIST, 3}, {1, DLG_RESULT_CANCEL, 0}};
  for (const auto& c : cases) {
    Test_AnswerPickList(WED_DLG_LIST, items[c.row], c.end);
    EXPECT_EQ(c.number, Dlg_PickTurnout()) << c.row;
  }
  g_activeViewSlot = active;
}

}  // namespace
