// The turnout controllers by lines and depot places, natively: the checks
// of the six lists, the shunting point's lists for a new controller, the
// clipboard lines, and the dialog driven through the chain by a stand-in
// user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/infotext.h"
#include "dialogs/ptsdlg.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/line.h"
#include "model/rngp.h"
#include "model/rule.h"
#include "operation/pts.h"
#include "platform/clip.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "tests/test_util.h"
#include "model/depref.h"

namespace {

// Turnout pieces: shape 48 has two branches.
enum : u32 { kTwo = 48 };

// ---------------------------------------------------------------- line and depot-place lists

class PtsLineListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Test_FreshProgram());
    // A bad place reference is said as the check's own message; the depot
    // list the program offers with it has the depot dialogs' tests.
    Dep_SetRefHooks(nullptr);
    ASSERT_EQ(0, Lin_Create(u"IC", 0, 0));
    ASSERT_EQ(0, Lin_Create(u"RE", 0, 0));
    Msg_ResetLast();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Clip_SetWindow(nullptr);
    Test_EmptyLayout();
    Lin_Exit();
  }
  // A turnout of the code at (x, 10).
  static PtsDlgCell Cell(i32 x, u32 code) {
    EXPECT_EQ(1, Grid_SetCell(x, 10, 0, CellCode(code)));
    PtsDlgCell c;
    EXPECT_EQ(0, PtsDlg_ReadCell(&c, x, 10, 0, code, -1));
    return c;
  }
  static void Put(wch* field, const char16_t* text) { Str_Copy(field, text); }
  static std::vector<u32> Words(const char16_t* text) {
    static u32 buf[RULE_WORDS_MAX];
    const i32 n = Rule_Parse(text, RULE_MODE_SIGNAL, buf);
    EXPECT_GT(n, 0);
    return std::vector<u32>(buf, buf + (n > 0 ? n : 0));
  }
  static PtsLineListsForm* Form() {
    PtsLineListsForm* f = new PtsLineListsForm;
    for (int i = 0; i < 3; ++i) f->lines[i][0] = f->places[i][0] = 0;
    f->kind = PTS_KIND_BY_LINE1;
    return f;
  }
  // The user of the native runs: the chooser takes the line-list kind, the
  // list dialog gets the texts of the next step and ends with its code.
  struct Step {
    const char16_t* lines[3];
    u16 radio;  // one of the three branches otherwise, 0 as shown
    int end;
  };
  static std::vector<Step> steps;
  static std::vector<std::u16string> shown;
  static int infoRuns;
  static std::vector<u32> infoCaptions;
  static int Answer(u32 t, DlgDesc* d) {
    if (t == PTSDLG_CHOOSER) return 124;
    if (t == INFD_DLG) {
      ++infoRuns;
      // As if the user wrote a text: the cell has one from now on.
      EXPECT_EQ(0, Info_Set(3, 10, 0, 4));
      EXPECT_EQ(0, Info_SetText(3, 10, 0, u"note"));
      return DLG_RESULT_CANCEL;
    }
    EXPECT_EQ(u32(PTSDLG_LINES), t);
    infoCaptions.push_back(Dfw_Get16(Dfw_FindDescItem(d, PTSDLG_BTN_INFO), 4));
    if (steps.empty()) return DLG_RESULT_CANCEL;
    const Step s = steps.front();
    steps.erase(steps.begin());
    for (int i = 0; i < 3; ++i) {
      wch* text = static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, PTSDLG_LINES_LINE_FIRST + i), 4));
      shown.push_back(text);
      if (s.lines[i]) Str_Copy(text, s.lines[i]);
    }
    if (s.radio)
      for (u16 r = PTSDLG_LINES_OTHERWISE_FIRST; r <= PTSDLG_LINES_OTHERWISE_FIRST + 2; ++r) {
        u8* rec = Dfw_FindDescItem(d, r);
        const u32 flags = Dfw_ItemFlags(rec) & ~u32(DLG_BUTTON_CHECKED);
        Dfw_SetItemFlags(rec, flags | (r == s.radio ? DLG_BUTTON_CHECKED : 0));
      }
    return s.end;
  }
};
std::vector<PtsLineListsTest::Step> PtsLineListsTest::steps;
std::vector<std::u16string> PtsLineListsTest::shown;
int PtsLineListsTest::infoRuns;
std::vector<u32> PtsLineListsTest::infoCaptions;

TEST_F(PtsLineListsTest, ChecksParseEachListAndFocusTheOneThatFails) {
  struct Case {
    const char* what;
    const char16_t* lines[3];
    const char16_t* places[3];
    int three;
    i32 focus;  // the field at fault, 0 passed
    u32 counts[3];
  } cases[] = {
      {"all empty", {u"", u"", u""}, {u"", u"", u""}, 1, 0, {0, 0, 0}},
      {"two lines", {u"IC", u" RE ", u""}, {u"", u"", u""}, 1, 0, {1, 1, 0}},
      {"an unknown line", {u"IC", u"XX", u""}, {u"", u"", u""}, 1, 141, {}},
      {"branch 3 of a two-branch turnout is not read", {u"IC", u"", u"XX"}, {u"", u"", u"Nowhere"}, 0, 0, {1, 0, 0}},
      {"branch 3 of a three-branch turnout is", {u"IC", u"", u"XX"}, {u"", u"", u""}, 1, 142, {}},
      {"an unknown depot place", {u"IC", u"", u""}, {u"", u"Nowhere", u""}, 1, 144, {}},
  };
  std::vector<u32> words(PTSDLG_LIST_WORDS);
  const std::vector<u32> ic = Words(u"IC");
  for (const Case& c : cases) {
    PtsLineListsForm* f = Form();
    for (int i = 0; i < 3; ++i) {
      Put(f->lines[i], c.lines[i]);
      Put(f->places[i], c.places[i]);
    }
    u32 counts[6];
    Msg_ResetLast();
    const i32 focus = PtsDlg_CheckLineLists(f, c.three, words.data(), counts);
    EXPECT_EQ(c.focus, focus) << c.what;
    if (c.focus == 0) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(c.counts[i] ? ic.size() : 0u, counts[i]) << c.what << " " << i;
    } else {
      EXPECT_NE(0u, Msg_LastNumber()) << c.what << ": the failure is said";
    }
    delete f;
  }
}

// OK on a controller that came with speed caps (from a file) stores the
// new kind and keeps the caps.
TEST_F(PtsLineListsTest, OkKeepsTheControllersSpeedCaps) {
  const PtsDlgCell cell = Cell(3, kTwo);
  TurnoutController fixed = {};
  fixed.X = 3;
  fixed.Y = 10;
  fixed.Id = Pts_NextFreeId();
  fixed.Kind = PTS_KIND_BRANCH1;
  fixed.EntryDir = cell.words[0];
  fixed.Exit1 = cell.words[1];
  fixed.Exit2 = cell.words[2];
  fixed.FacingCap1 = 40000;
  fixed.TrailingCap2 = 30000;
  ASSERT_EQ(0, Pts_Create(&fixed, nullptr));
  steps = {{{u"IC", nullptr, nullptr}, 0, DLG_RESULT_OK}};
  shown.clear();
  Dfw_SetNativeAnswer(Answer);
  EXPECT_EQ(PTSDLG_STORED, Dlg_EditTurnout(3, 10, 0, kTwo, -1));
  const TurnoutController* c = Pts_Find(3, 10, 0, -1);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(u32(PTS_KIND_BY_LINE1), c->Kind);
  EXPECT_EQ(40000u, c->FacingCap1);
  EXPECT_EQ(30000u, c->TrailingCap2);
}

TEST_F(PtsLineListsTest, ChainStoresTheListsAndShowsThemAgain) {
  Cell(3, kTwo);
  steps = {{{u"IC", u"XX", nullptr}, PTSDLG_LINES_OTHERWISE_FIRST + 1, PTSDLG_BTN_INFO},  // the info text, then back
           {{nullptr, nullptr, nullptr}, 0, DLG_RESULT_OK},     // refused: the unknown line
           {{nullptr, u"RE", nullptr}, 0, DLG_RESULT_OK}};
  shown.clear();
  infoRuns = 0;
  infoCaptions.clear();
  Dfw_SetNativeAnswer(Answer);
  EXPECT_EQ(PTSDLG_STORED, Dlg_EditTurnout(3, 10, 0, kTwo, -1));
  EXPECT_TRUE(steps.empty()) << "the refused list showed the dialog again";
  EXPECT_EQ(1, infoRuns);
  // Button 103 offers a new text, then, once the cell has one, that text.
  EXPECT_EQ((std::vector<u32>{2201, 2200, 2200}), infoCaptions);
  ASSERT_EQ(9u, shown.size());
  EXPECT_EQ(u"XX", shown[4]) << "the text typed before the info text is still there";
  const TurnoutController* c = Pts_Find(3, 10, 0, -1);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(u32(PTS_KIND_BY_LINE2), c->Kind) << "the radio chose the branch otherwise";
  const std::vector<u32> ic = Words(u"IC"), re = Words(u"RE");
  for (int n = 1; n <= 2; ++n) {
    u32 count = 0;
    const u32* words = nullptr;
    ASSERT_EQ(0, Pts_GetPositionList(3, 10, 0, n, &count, &words, -1));
    const std::vector<u32>& want = n == 1 ? ic : re;
    EXPECT_EQ(want, std::vector<u32>(words, words + count)) << n;
  }
  // Opened again, the lists show as stored; a cancel keeps them.
  steps = {{{nullptr, nullptr, nullptr}, 0, DLG_RESULT_CANCEL}};
  shown.clear();
  EXPECT_EQ(PTSDLG_CANCELLED, Dlg_EditTurnout(3, 10, 0, kTwo, -1));
  ASSERT_EQ(3u, shown.size());
  EXPECT_EQ(u"IC", shown[0]);
  EXPECT_EQ(u"RE", shown[1]);
  EXPECT_EQ(u"", shown[2]);
  EXPECT_EQ(u32(PTS_KIND_BY_LINE2), Pts_Find(3, 10, 0, -1)->Kind);
}

TEST_F(PtsLineListsTest, ACellWithoutAControllerTakesTheShuntingPointsLists) {
  const PtsDlgCell cell = Cell(4, kTwo);
  ASSERT_EQ(0, Rp_Set(4, 10, 0, 1, 0x1, RP_TYPE_TAKE));
  const std::vector<u32> ic = Words(u"IC"), re = Words(u"RE");
  std::vector<u32> words(ic);
  words.insert(words.end(), re.begin(), re.end());
  ASSERT_EQ(0, Rp_Edit(4, 10, 0, words.data(), 0, 30, 15, 0, 0, 0, 0, 0, u32(re.size()), u32(ic.size())));
  PtsLineListsForm* f = Form();
  PtsDlg_FillLineLists(f, &cell);
  EXPECT_EQ(u"IC", std::u16string(f->lines[0]));
  EXPECT_EQ(u"RE", std::u16string(f->lines[1]));
  EXPECT_EQ(u"", std::u16string(f->lines[2]));
  EXPECT_EQ(u32(PTS_KIND_BY_LINE1), f->kind);
  delete f;
}

TEST_F(PtsLineListsTest, ClipboardCarriesTheKindAndTheSixLists) {
  static int window;
  Clip_SetWindow(&window);
  PtsLineListsForm* f = Form();
  Put(f->lines[0], u"IC");
  Put(f->lines[2], u"RE");
  Put(f->places[1], u"Hafen:2");
  f->kind = PTS_KIND_BY_LINE3;
  ASSERT_EQ(0, PtsDlg_CopyLineLists(f));
  struct Case {
    int three;
    u32 kindBefore, kindAfter;
  } cases[] = {{1, PTS_KIND_BY_LINE1, PTS_KIND_BY_LINE3}, {0, PTS_KIND_BY_LINE2, PTS_KIND_BY_LINE2}};
  for (const Case& c : cases) {
    PtsLineListsForm* g = Form();
    g->kind = c.kindBefore;
    EXPECT_EQ(0, PtsDlg_PasteLineLists(g, c.three));
    EXPECT_EQ(u"IC", std::u16string(g->lines[0]));
    EXPECT_EQ(u"RE", std::u16string(g->lines[2]));
    EXPECT_EQ(u"Hafen:2", std::u16string(g->places[1]));
    EXPECT_EQ(c.kindAfter, g->kind) << "branch 3's kind only where there is a branch 3";
    delete g;
  }
  // Lines of another kind change nothing.
  ASSERT_EQ(0, Clip_Empty());
  ASSERT_EQ(0, Clip_AppendLine(u"15"));
  PtsLineListsForm* g = Form();
  Put(g->lines[0], u"RE");
  EXPECT_EQ(1, PtsDlg_PasteLineLists(g, 1));
  EXPECT_EQ(u"RE", std::u16string(g->lines[0]));
  delete g;
  delete f;
}

// ---------------------------------------------------------------- the kind forms

// What a stand-in user does at one showing of the chain: the template it
// expects, the focus it expects (-2: any), the last message before it (0
// none), one field set to a text, and the code that ends the showing.
struct KindStep {
  u32 templateId;
  i32 focus;
  u32 messageBefore;
  i32 field;
  const char16_t* text;
  int end;
};
std::vector<KindStep> g_kindSteps;

i32 TitleFocus(const DlgDesc* d) {
  const u8* title = Dfw_FindDescType(d, DLG_TITLE);
  if (!title) title = Dfw_FindDescType(d, DLG_TITLE_STRING);
  return title ? i32(Dfw_Get32(title, 12)) : -3;
}

int AnswerKindStep(u32 t, DlgDesc* d) {
  if (t == INFD_DLG) return DLG_RESULT_CANCEL;
  if (g_kindSteps.empty()) {
    ADD_FAILURE() << "a showing too many: template " << t;
    return DLG_RESULT_CANCEL;
  }
  const KindStep s = g_kindSteps.front();
  g_kindSteps.erase(g_kindSteps.begin());
  EXPECT_EQ(s.templateId, t);
  if (s.focus != -2) {
    EXPECT_EQ(s.focus, TitleFocus(d)) << "template " << t;
  }
  EXPECT_EQ(s.messageBefore, Msg_LastNumber()) << "template " << t;
  Msg_ResetLast();
  if (s.field) {
    wch* text = static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, s.field), 4));
    Str_Copy(text, s.text);
  }
  return s.end;
}

// A check that fails shows the kind's form again with the focus on the
// field at fault (kept across the info text), and a good form stores the
// kind; the number dialog takes its number into the controller.
TEST_F(PtsLineListsTest, KindFormsShowAgainOnTheFieldAtFaultThenStore) {
  const struct {
    const char* what;
    std::vector<KindStep> steps;
    u32 kind, id;  // id 0: the next free number
  } cases[] = {
      {"cyclic: a count that is no number",
       {{PTSDLG_CHOOSER, -2, 0, 0, nullptr, 125},
        {PTSDLG_CYCLIC, PTSDLG_CYC_COUNT_FIRST, 0, PTSDLG_CYC_COUNT_FIRST + 1, u"x", DLG_RESULT_OK},
        {PTSDLG_CYCLIC, PTSDLG_CYC_COUNT_FIRST + 1, 836, PTSDLG_CYC_COUNT_FIRST + 1, u"3", PTSDLG_BTN_INFO},
        {PTSDLG_CYCLIC, PTSDLG_CYC_COUNT_FIRST + 1, 0, 0, nullptr, DLG_RESULT_OK}},
       PTS_KIND_CYCLIC, 0},
      {"weights: one branch alone",
       {{PTSDLG_CHOOSER, -2, 0, 0, nullptr, 126},
        {PTSDLG_WEIGHTS, PTSDLG_WEI_FIRST, 0, PTSDLG_WEI_FIRST, u"0", DLG_RESULT_OK},
        {PTSDLG_WEIGHTS, PTSDLG_WEI_FIRST, 834, PTSDLG_WEI_FIRST, u"2", DLG_RESULT_OK}},
       PTS_KIND_RANDOM, 0},
      {"the number: outside the range, then taken",
       {{PTSDLG_CHOOSER, -2, 0, 0, nullptr, PTSDLG_BTN_NUMBER},
        {PTSDLG_NUMBER, PTSDLG_NUM_FIELD, 0, PTSDLG_NUM_FIELD, u"0", DLG_RESULT_OK},
        {PTSDLG_NUMBER, PTSDLG_NUM_FIELD, 808, PTSDLG_NUM_FIELD, u"77", DLG_RESULT_OK},
        {PTSDLG_CHOOSER, -2, 0, 0, nullptr, 121}},
       PTS_KIND_BRANCH1, 77},
  };
  Dfw_SetNativeAnswer(AnswerKindStep);
  i32 x = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cell(x, kTwo);
    const u32 next = Pts_NextFreeId();
    g_kindSteps = c.steps;
    Msg_ResetLast();
    EXPECT_EQ(PTSDLG_STORED, Dlg_EditTurnout(x, 10, 0, kTwo, -1));
    EXPECT_TRUE(g_kindSteps.empty()) << "every showing came";
    const TurnoutController* stored = Pts_Find(x, 10, 0, -1);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(c.kind, stored->Kind);
    EXPECT_EQ(c.id ? c.id : next, stored->Id);
    x += 2;
  }
}

// A group's button opens its values; what they say decides the group's row
// and is stored with OK.
TEST_F(PtsLineListsTest, ClassGroupValuesAreStoredWithTheForm) {
  Cell(3, kTwo);
  g_kindSteps = {{PTSDLG_CHOOSER, -2, 0, 0, nullptr, 127},
                 {PTSDLG_CLASSES, -1, 0, 0, nullptr, PTSDLG_CLS_BTN_GROUP_FIRST + 1},
                 {PTSDLG_CLASS_GROUP, -1, 0, 0, nullptr, -1},
                 {PTSDLG_CLASSES, -1, 0, 0, nullptr, DLG_RESULT_OK}};
  // The group dialog's user sends value 1 of the group to branch 2.
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    const int end = AnswerKindStep(t, d);
    if (t != PTSDLG_CLASS_GROUP) return end;
    for (int r = 0; r < 4; ++r) {
      u8* rec = Dfw_FindDescItem(d, PTSDLG_GRP_RADIO_FIRST + r);
      Dfw_SetItemFlags(rec, (Dfw_ItemFlags(rec) & ~u32(DLG_BUTTON_CHECKED)) | (r == 2 ? DLG_BUTTON_CHECKED : 0));
    }
    return int(DLG_RESULT_OK);
  });
  EXPECT_EQ(PTSDLG_STORED, Dlg_EditTurnout(3, 10, 0, kTwo, -1));
  EXPECT_TRUE(g_kindSteps.empty());
  u32 masks[12] = {0};
  Pts_GetClassMasks(3, 10, 0, masks, 0);
  EXPECT_EQ(2, PtsDlg_GroupValueBranch(masks, 1, 0));
  EXPECT_EQ(PTSDLG_ROW_INDIVIDUAL, PtsDlg_GroupRow(masks, 1));
}

}  // namespace
