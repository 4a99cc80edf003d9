// Message boxes, info boxes and the trace through the portable Msg_ module:
// captions and help topics, what a front end is asked to show, the info-box
// stack and its geometry, the trace file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "tests/test_util.h"

namespace {

// One box the front end was asked to show, with every argument Box received.
struct Shown {
  std::u16string text, caption;
  u32 number;
  int flags;
};
// Every box shown, in call order; tests index it by call.
std::vector<Shown> g_shown;
// Box returns this value, which the module passes back as the user's answer.
int g_answer;
// When nonzero, InfoOpen reports failure by returning 1.
int g_failOpen;
// Indices passed to InfoOpen and InfoClose, used to check the stack order.
std::vector<int> g_opened, g_closed;

int Box(const wch* text, const wch* caption, u32 number, int flags) {
  g_shown.push_back({text, caption, number, flags});
  return g_answer;
}
int InfoOpen(int index, const wch*, const wch*, int, int) {
  if (g_failOpen) return 1;
  g_opened.push_back(index);
  return 0;
}
void InfoClose(int index) { g_closed.push_back(index); }
// Only box, info open and info close are given; the other entries are null, and with this front
// end Msg_InfoCancelPressed returns 0.
const MsgFrontEnd kFront = {Box, InfoOpen, nullptr, InfoClose, nullptr, nullptr};

struct Msg : ::testing::Test {
  // Loaded once for the suite, since every caption and message is a language text.
  static void SetUpTestSuite() { ASSERT_EQ(0, Test_LoadTexts()); }
  void SetUp() override {
    g_shown.clear();
    g_opened.clear();
    g_closed.clear();
    // Default answer; Msg_ErrorId must hand it back unchanged.
    g_answer = 2;
    g_failOpen = 0;
    Msg_SetFrontEnd(&kFront);
    Msg_ResetLast();
  }
  void TearDown() override {
    while (Msg_InfoDepth() > 0) Msg_InfoClose();
    Msg_SetFrontEnd(nullptr);
  }
  // Language text of an id, used to build the expected strings.
  static std::u16string T(u32 id) { return Lng_GetText(TextId(id)); }
};

TEST_F(Msg, BoxesCarryTheirTitleNumberAndHelpTopic) {
  // A caption is the title text, a space, text 8040 and the number: here 8000 followed by "212".
  ASSERT_EQ(2, Msg_ErrorId(212, 8005));
  ASSERT_EQ(1u, g_shown.size());
  EXPECT_EQ(T(8000) + u" " + T(8040) + u"212", g_shown[0].caption);
  EXPECT_EQ(T(8005), g_shown[0].text);
  EXPECT_EQ(212u, g_shown[0].number);
  EXPECT_EQ(8, g_shown[0].flags);
  // The help topic is 50000 plus the number: 212 gives 50212.
  EXPECT_EQ(50212, Msg_HelpTopic(212));
  EXPECT_EQ(u16(70000), Msg_HelpTopic(20000));  // kept as 16 bits

  // Warnings take title text 8020.
  Msg_WarnText(770, u"w");
  EXPECT_EQ(T(8020) + u" " + T(8040) + u"770", g_shown[1].caption);
  g_answer = 3;
  // Questions take title 8010 and flags 3, or 7 when the third argument is 1; the answer 3 comes
  // back unchanged.
  EXPECT_EQ(3, Msg_Ask(346, u"q", 0));
  EXPECT_EQ(T(8010) + u" " + T(8040) + u"346", g_shown[2].caption);
  EXPECT_EQ(3, g_shown[2].flags);
  Msg_Ask(346, u"q", 1);
  EXPECT_EQ(7, g_shown[3].flags);

  EXPECT_EQ(0, Msg_Box(u"never", u"t", 5, 0));  // flags 0: nothing shown
  EXPECT_EQ(4u, g_shown.size());
  // With MSG_FLAG_NO_NUMBER the caption is just the given title, yet the number is still recorded.
  Msg_Box(u"x", u"Title", 5, MSG_FLAG_SHOW | MSG_FLAG_NO_NUMBER);
  EXPECT_EQ(u"Title", g_shown[4].caption);
  EXPECT_EQ(5u, Msg_LastNumber());
}

// A refused or dropped field value names the field (its label without the
// accelerator mark and colon), the value as typed and the values it takes.
TEST_F(Msg, AFieldsBoxNamesTheFieldTheValueAndTheRange) {
  const struct {
    const char16_t *label, *typed, *range;
    int warning;
    std::u16string tail;
  } cases[] = {
      {u"Weight of branch &1:", u"x", u"0..99", 0, u"\nWeight of branch 1: \"x\" (0..99)"},
      {u"&Switch after (s):", u"40000", nullptr, 1, u"\nSwitch after (s): \"40000\""},
      {nullptr, u"7", u"1..5", 0, u"\n\"7\" (1..5)"},
      {u"", nullptr, nullptr, 0, u""},
  };
  for (const auto& c : cases) {
    g_shown.clear();
    // One box per call shows text 20007, then a line with the label stripped of '&' and ':', the
    // typed value in quotes and the range in parentheses. A missing label or range drops its part,
    // and no typed value adds nothing; a warning picks 8020 over 8000.
    Msg_FieldBox(933, 20007, c.label, c.typed, c.range, c.warning);
    ASSERT_EQ(1u, g_shown.size());
    EXPECT_EQ(T(20007) + c.tail, g_shown[0].text);
    EXPECT_EQ(T(c.warning ? 8020 : 8000) + u" " + T(8040) + u"933", g_shown[0].caption);
  }
}

TEST_F(Msg, ALongTitleIsCutToTheCaption) {
  // 300 characters is longer than the caption; it is cut to MSG_CAPTION_SIZE - 1, with or without
  // a number.
  const std::u16string title(300, u't');
  Msg_Box(u"x", title.c_str(), 1, MSG_FLAG_SHOW);
  EXPECT_EQ(std::u16string(MSG_CAPTION_SIZE - 1, u't'), g_shown[0].caption);
  Msg_Box(u"x", title.c_str(), 1, MSG_FLAG_SHOW | MSG_FLAG_NO_NUMBER);
  EXPECT_EQ(std::u16string(MSG_CAPTION_SIZE - 1, u't'), g_shown[1].caption);
}

TEST_F(Msg, WithoutAFrontEndBoxesAnswerAsClosed) {
  // Without a front end, errors answer 2, questions 1 and the trace 1; the number and text are
  // still recorded.
  Msg_SetFrontEnd(nullptr);
  EXPECT_EQ(2, Msg_ErrorText(7, u"e"));
  EXPECT_EQ(1, Msg_Ask(8, u"q", 0));
  EXPECT_EQ(8u, Msg_LastNumber());
  EXPECT_EQ(1, Msg_Trace(u"t"));
  EXPECT_EQ(std::u16string(u"t"), Msg_LastText());
}

TEST_F(Msg, InfoBoxGeometry) {
  struct Case {
    i32 length, reserved;
    int cancellable;
    i32 cancelWidth, screen;
    i32 width, x, progressX;
  };
  // Width grows with the text and reserved lengths: by 56 for a cancel button of width 200 but not
  // for one of 100, and it stops at the screen width less 48. x centres the box on the 800-wide
  // owner: 100 + (800 - 208) / 2 = 396.
  const Case cases[] = {
      {10, 5, 0, 200, 1024, 208, 100 + (800 - 208) / 2, 128},
      {10, 5, 1, 200, 1024, 264, 100 + (800 - 264) / 2, 128},
      {10, 5, 1, 100, 1024, 208, 100 + (800 - 208) / 2, 128},
      {99, 99, 0, 0, 1024, 976, 100 + (800 - 976) / 2, 840},  // at most the screen - 48
  };
  // The owner at (100, 50)..(900, 650).
  MsgInfoFit fit = {};
  fit.ownerLeft = 100;
  fit.ownerTop = 50;
  fit.ownerRight = 900;
  fit.ownerBottom = 650;
  for (const Case& c : cases) {
    fit.textLength = c.length;
    fit.reserved = c.reserved;
    fit.cancellable = c.cancellable;
    fit.cancelWidth = c.cancelWidth;
    fit.screenWidth = c.screen;
    const MsgInfoGeometry g = Msg_InfoPlace(&fit);
    EXPECT_EQ(c.width, g.width) << c.length << " " << c.cancellable;
    EXPECT_EQ(c.x, g.x);
    // The height is always 96, and y centres it in the 600-high owner: 50 + 252 = 302.
    EXPECT_EQ(96, g.height);
    EXPECT_EQ(50 + (600 - 96) / 2, g.y);
    EXPECT_EQ(c.progressX, g.progressX);
  }
  MsgInfoFit wide = {};
  wide.textLength = 99;
  wide.reserved = 99;
  wide.screenWidth = 1024;
  wide.ownerRight = 800;
  wide.ownerBottom = 600;
  // The capped width of 976 centred on an 800-wide owner would give x = -88, so it is clamped to
  // 0.
  EXPECT_EQ(0, Msg_InfoPlace(&wide).x);  // never left of the screen
}

TEST_F(Msg, InfoBoxesStackUpToThree) {
  // With no box open, both update and close return -1.
  EXPECT_EQ(-1, Msg_InfoUpdate(u"p"));
  EXPECT_EQ(-1, Msg_InfoClose());
  EXPECT_EQ(0, Msg_InfoOpen(u"one", u"t", 4, 0));
  EXPECT_EQ(1, Msg_InfoOpen(u"two", u"t", 4, 1));
  EXPECT_EQ(2, Msg_InfoOpen(u"three", u"t", 4, 0));
  // A fourth box is refused with -1, and the front end is never asked to open it.
  EXPECT_EQ(-1, Msg_InfoOpen(u"four", u"t", 4, 0));
  EXPECT_EQ((std::vector<int>{0, 1, 2}), g_opened);
  // The update goes to the top box, index 2, and its progress is cut to the 4 reserved characters.
  EXPECT_EQ(0, Msg_InfoUpdate(u"12345678"));
  EXPECT_EQ(std::u16string(u"1234"), Msg_InfoProgress(2));  // at most the reserved characters
  EXPECT_EQ(std::u16string(u"two"), Msg_InfoText(1));
  EXPECT_EQ(0, Msg_InfoClose());
  EXPECT_EQ(nullptr, Msg_InfoText(2));
  EXPECT_EQ(0, Msg_InfoCancelPressed());  // no front end answer: not pressed
  EXPECT_EQ(0, Msg_InfoClose());
  EXPECT_EQ(0, Msg_InfoClose());
  // Boxes close top first.
  EXPECT_EQ((std::vector<int>{2, 1, 0}), g_closed);
  EXPECT_EQ(0, Msg_InfoDepth());
}

TEST_F(Msg, InfoTextsAreCutToTheirSlotAndAFailedWindowLeavesTheStack) {
  const std::u16string text(150, u'x');
  // A 150-character text with 500 reserved: both the text and the progress are cut to
  // MSG_INFO_TEXT - 1.
  ASSERT_EQ(0, Msg_InfoOpen(text.c_str(), u"t", 500, 0));
  EXPECT_EQ(std::u16string(MSG_INFO_TEXT - 1, u'x'), Msg_InfoText(0));
  Msg_InfoUpdate(text.c_str());
  EXPECT_EQ(std::u16string(MSG_INFO_TEXT - 1, u'x'), Msg_InfoProgress(0));
  g_failOpen = 1;
  // A failed open returns -2 and leaves the depth at 1, with the earlier box untouched.
  EXPECT_EQ(-2, Msg_InfoOpen(u"b", u"t", 1, 1));
  EXPECT_EQ(1, Msg_InfoDepth());
  EXPECT_EQ(std::u16string(MSG_INFO_TEXT - 1, u'x'), Msg_InfoText(0));
}

TEST_F(Msg, TraceFileLinesAreAppended) {
  // Removed first, so the file holds only this test's lines, each ending in CR LF.
  Os_Remove(u"Q52WTR.000");
  Msg_TraceFile(u"first");
  Msg_TraceFile(u"second");
  const std::vector<u8> bytes = Test_ReadFile(u"Q52WTR.000");
  EXPECT_EQ(std::string("first\r\nsecond\r\n"), std::string(bytes.begin(), bytes.end()));
  Os_Remove(u"Q52WTR.000");
}

}  // namespace
