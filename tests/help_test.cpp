// The help front end's arithmetic: the page of a topic, the file path with
// its window type and the page file's name.
#include <gtest/gtest.h>

#include <string>

#include "platform/dfwfmt.h"
#include "platform/msg.h"
#include "shell/help.h"

namespace {

TEST(Help, TopicsMapOntoTheirPagesAndTheRestOntoThemselves) {
  const struct {
    u32 topic, page;
  } cases[] = {
      {40050, 21051}, {40056, 11000}, {40055, 7160},  {50106, 50105}, {50187, 50105}, {50199, 50116},
      {50432, 50423}, {50431, 50422}, {50105, 50105}, {7000, 7000},   {41010, 41010}, {0, 0},
  };
  // Listed topics share a page, such as 50187 → 50105. Unlisted ones like 7000 and 0 map onto
  // themselves.
  for (const auto& c : cases) EXPECT_EQ(c.page, Help_PageOf(c.topic)) << c.topic;
}

TEST(Help, TheCurrentContextIsTheDialogsTopicOrTheIntroduction) {
  Dfw_SetHelpContext(0);
  // Context 0 resolves to 21051, the introduction, which is also where topic 40050 leads.
  EXPECT_EQ(21051u, Help_ResolvePage(HELP_ID_CONTEXT));
  Dfw_SetHelpContext(41031);
  EXPECT_EQ(41031u, Help_ResolvePage(HELP_ID_CONTEXT));
  // Resets the shared help context so later tests start from 0.
  Dfw_SetHelpContext(0);
}

// Id 5 becomes the current context before id 3 is looked for: a context of
// 3 shows the trace box.
TEST(Help, TheContextIsTakenBeforeTheTraceIdIsTested) {
  static std::u16string traced;
  // The sixth front-end entry receives the trace box's text.
  static const MsgFrontEnd front = {nullptr, nullptr, nullptr, nullptr, nullptr, [](const wch* text) {
                                      traced = text;
                                      return 1;
                                    }};
  Msg_SetFrontEnd(&front);
  Dfw_SetHelpContext(HELP_ID_TRACE);
  Help_Show(HELP_ID_CONTEXT);
  EXPECT_EQ(u"HLP F11?", traced);
  Dfw_SetHelpContext(0);
  // Removes the front end so later tests do not write into traced.
  Msg_SetFrontEnd(nullptr);
}

TEST(Help, AMenuSetsItsContextUntilItCloses) {
  int popup = 0;
  // A null first argument with a popup given selects the system menu topic, which resolves to page
  // 40030.
  Help_SetMenuContext(nullptr, &popup);
  EXPECT_EQ(u32(HELP_SYSTEM_MENU_TOPIC), Dfw_GetHelpContext()) << "the system menu";
  EXPECT_EQ(40030u, Help_ResolvePage(HELP_ID_CONTEXT));
  // Passing null for both arguments clears the context to 0.
  Help_SetMenuContext(nullptr, nullptr);
  EXPECT_EQ(0u, Dfw_GetHelpContext());
  EXPECT_EQ(21051u, Help_ResolvePage(HELP_ID_CONTEXT)) << "no menu open: the introduction";
}

TEST(Help, PageFilesHaveFiveDigits) {
  wch page[32];
  Help_PageFile(11000, page);
  EXPECT_EQ(std::u16string(u"html\\11000.htm"), std::u16string(page));
  Help_PageFile(7000, page);
  // The page number is zero-padded to five digits, so 7000 becomes 07000.
  EXPECT_EQ(std::u16string(u"html\\07000.htm"), std::u16string(page));
}

TEST(Help, TheWindowTypeIsLeftOffWhenThePathWouldReachItsLimit) {
  wch out[HELP_PATH_MAX + 1];
  // The third argument picks the window type: 0 gives ViewerIndexOff and 1 gives ViewerIndexOn.
  ASSERT_EQ(0, Help_FilePath(u"C:\\orba\\", u"orba.chm", 0, out));
  EXPECT_EQ(std::u16string(u"C:\\orba\\orba.chm>ViewerIndexOff"), std::u16string(out));
  ASSERT_EQ(0, Help_FilePath(u"C:\\orba\\", u"orba.chm", 1, out));
  EXPECT_EQ(std::u16string(u"C:\\orba\\orba.chm>ViewerIndexOn"), std::u16string(out));
  // A folder so long that the window type would reach 259 characters.
  const std::u16string folder = u"C:\\" + std::u16string(240, u'f') + u"\\";
  // The folder is 244 characters, so the bare path is 252 and adding ">ViewerIndexOff" would make
  // 267. Only the bare path is written.
  ASSERT_EQ(0, Help_FilePath(folder.c_str(), u"orba.chm", 0, out));
  EXPECT_EQ(folder + u"orba.chm", std::u16string(out));
  const std::u16string tooLong = u"C:\\" + std::u16string(260, u'f') + u"\\";
  // At 264 characters the folder alone leaves no room for the path, and the call fails with 1.
  EXPECT_EQ(1, Help_FilePath(tooLong.c_str(), u"orba.chm", 0, out));
}

}  // namespace
