// The split of a train driven by hand: what the railway operation asks of
// the driver and how the dialog's answers become split positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/zugdlg.h"
#include "dialogs/zugtab.h"
#include "operation/trn.h"
#include "operation/trnrev.h"
#include "platform/str.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

struct Asked {
  i32 proposal, point, own;
  std::u16string pointLine, ownLine;
};
std::vector<Asked> g_asked;
i32 g_answer;

i32 FakeAsk(const TrainRec*, i32 proposal, i32 point, i32 own, const wch* pointLine, const wch* ownLine) {
  g_asked.push_back({proposal, point, own, pointLine, ownLine});
  return g_answer;
}

// The native user of template 121: the descriptor's focus and lines, and an
// end code.
int g_endCode;
i32 g_focus;
std::u16string g_upper, g_lower;
int Answer(u32 templateId, DlgDesc* desc) {
  EXPECT_EQ(u32(ZUG_DLG_HAND_SPLIT), templateId);
  g_focus = i32(Dfw_Get32(desc, 12));
  g_upper = static_cast<const wch*>(Dfw_GetPtr(Dfw_FindDescItem(desc, ZUG_HAND_UPPER), 4));
  g_lower = static_cast<const wch*>(Dfw_GetPtr(Dfw_FindDescItem(desc, ZUG_HAND_LOWER), 4));
  return g_endCode;
}

class ZugHandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(0, Test_LoadTexts()); }
  void SetUp() override { g_asked.clear(); }
  void TearDown() override {
    Trn_SetSplitAskHook(nullptr);
    Dfw_SetNativeAnswer(nullptr);
  }
};

TEST_F(ZugHandTest, TheDriverIsAskedOnlyForATrainDrivenByHand) {
  TrainRec t{};
  t.VehicleCount = 4;
  t.SplitPos = -1;
  Trn_SetSplitAskHook(FakeAsk);
  const struct {
    u32 flags;
    i32 point, answer;
    int wantNoSplit;
    i32 wantPosition;
    size_t wantAsked;
  } cases[] = {
      {0, 2, 3, 0, 2, 0},                       // timetable-driven: the point decides
      {TRN_USER_DRIVEN, 2, 3, 0, 3, 1},         // the driver's choice
      {TRN_USER_DRIVEN, 2, 0, 1, 2, 1},         // no split: the position stays
      {TRN_USER_DRIVEN, 0, -1, 0, -1, 1},       // no position at the point: the train's own proposed
  };
  for (const auto& c : cases) {
    g_asked.clear();
    t.StateFlags = c.flags;
    g_answer = c.answer;
    i32 at = c.point;
    EXPECT_EQ(c.wantNoSplit, Trn_AskSplitPosition(&t, &at)) << c.flags << " " << c.point;
    EXPECT_EQ(c.wantPosition, at) << c.flags << " " << c.point;
    ASSERT_EQ(c.wantAsked, g_asked.size());
    if (!g_asked.empty()) {
      EXPECT_EQ(c.point ? c.point : -1, g_asked[0].proposal);
      EXPECT_EQ(c.point, g_asked[0].point);
      EXPECT_EQ(-1, g_asked[0].own);
    }
  }
  // The lines name each position with the vehicles of the two parts.
  t.StateFlags = TRN_USER_DRIVEN;
  g_asked.clear();
  i32 at = 1;
  Trn_AskSplitPosition(&t, &at);
  ASSERT_EQ(1u, g_asked.size());
  EXPECT_EQ(u"At the point's position 1: 1 + 3 vehicles", g_asked[0].pointLine);
  EXPECT_EQ(u"At the train's own position -1: 3 + 1 vehicles", g_asked[0].ownLine);
  // Without a dialog the proposal stands.
  Trn_SetSplitAskHook(nullptr);
  at = 2;
  EXPECT_EQ(0, Trn_AskSplitPosition(&t, &at));
  EXPECT_EQ(2, at);
}

TEST_F(ZugHandTest, TheDialogsAnswersBecomePositions) {
  Dfw_SetNativeAnswer(Answer);
  const struct {
    i32 a, b, c;
    int endCode;
    i32 wantFocus, want;
  } cases[] = {
      {2, 2, -1, ZUG_HAND_POINT, ZUG_HAND_POINT, 2},  // the point's position proposed and chosen
      {2, 2, -1, ZUG_HAND_OWN, ZUG_HAND_POINT, -1},
      {-1, 0, -1, ZUG_HAND_POINT, ZUG_HAND_OWN, 0},  // no position at the point
      {2, 2, -1, ZUG_HAND_NONE, ZUG_HAND_POINT, 0},
      {3, 2, 3, DLG_RESULT_CANCEL, ZUG_HAND_OWN, 3},  // cancelled: the proposal
  };
  for (const auto& c : cases) {
    g_endCode = c.endCode;
    EXPECT_EQ(c.want, Zug_SplitHandTrain(c.a, c.b, c.c, u"upper", u"lower")) << c.a << " " << c.endCode;
    EXPECT_EQ(c.wantFocus, g_focus);
    EXPECT_EQ(u"upper", g_upper);
    EXPECT_EQ(u"lower", g_lower);
  }
}

}  // namespace

// The train table's filter: a weekday it cannot read shows the filter again
// with the focus on the weekday field, where the fault is.
TEST_F(ZugHandTest, ABadWeekdayInTheTableFilterFocusesTheWeekdayField) {
  static std::vector<i32> focus;
  focus.clear();
  Wire_InstallHooks();
  Dfw_SetNativeAnswer([](u32 templateId, DlgDesc* desc) -> int {
    if (templateId != ZUG_DLG_TABLE_FILTER) return DLG_RESULT_CANCEL;
    focus.push_back(i32(Dfw_Get32(desc, 12)));
    if (focus.size() > 1) return DLG_RESULT_CANCEL;
    Str_Copy(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(desc, ZUG_FILTER_WEEKDAY), 4)), u"Xyz");
    return DLG_RESULT_OK;
  });
  Zug_TableWithFilter();
  ASSERT_EQ(2u, focus.size()) << "the filter is shown again";
  EXPECT_EQ(ZUG_FILTER_WEEKDAY, focus[1]);
}

