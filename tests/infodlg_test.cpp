// The layout information dialog: what OK stores and when the author's line
// asks first.
#include <gtest/gtest.h>

#include "platform/clip.h"

#include <string>

#include "dialogs/infodlg.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

std::u16string Stored(int slot) {
  static wch t[INFO_TEXT_LONG];
  Lng_GetGeneralInfo(slot, t);
  return t;
}

class InfoDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    Lng_SetGeneralInfo(0, u"");
    Lng_SetGeneralInfo(1, Lng_GetText(11062));
    Lng_SetGeneralInfo(2, u"");
    Ewin_ClearModified();
    Msg_ResetLast();
  }
};

TEST_F(InfoDlgTest, TheDefaultAuthorIsReplacedAtOnceARealOneOnlyAfterAYes) {
  static InfoLayoutForm f;
  Info_FillLayoutForm(&f);
  EXPECT_EQ(std::u16string(Lng_GetText(11062)), std::u16string(f.text1));
  Str_Copy(f.text0, u"Harbour line");
  Str_Copy(f.text1, u"A. Builder");
  Str_Copy(f.text2, u"Two stations\r\nand a depot");
  Info_ApplyLayoutForm(&f);
  EXPECT_EQ(0u, Msg_LastNumber()) << "no question for the default author";
  EXPECT_EQ(u"Harbour line", Stored(0));
  EXPECT_EQ(u"A. Builder", Stored(1));
  EXPECT_EQ(u"Two stations\r\nand a depot", Stored(2));
  EXPECT_EQ(1, Ewin_IsModified());

  // Changing it again asks question 318; without a Yes the author stays,
  // the other texts are stored.
  Info_FillLayoutForm(&f);
  Str_Copy(f.text1, u"Someone else");
  Str_Copy(f.text0, u"Harbour and hill line");
  Info_ApplyLayoutForm(&f);
  EXPECT_EQ(318u, Msg_LastNumber());
  EXPECT_EQ(u"A. Builder", Stored(1));
  EXPECT_EQ(u"Harbour and hill line", Stored(0));

  // An unchanged author asks nothing.
  Msg_ResetLast();
  Info_FillLayoutForm(&f);
  Info_ApplyLayoutForm(&f);
  EXPECT_EQ(0u, Msg_LastNumber());
}

TEST_F(InfoDlgTest, CancelStoresNothingAndLeavesTheLayoutUnmodified) {
  Lng_SetGeneralInfo(0, u"Kept");
  Dlg_EditLayoutInfo();
  EXPECT_EQ(u"Kept", Stored(0));
  EXPECT_EQ(0, Ewin_IsModified());
}

}  // namespace

// A copy that fails says so: the message does not tell the user that the
// texts are on the clipboard.
TEST_F(InfoDlgTest, AFailedCopySaysItFailed) {
  Clip_SetWindow(nullptr);  // no window to open the clipboard for
  InfoLayoutForm f = {};
  Str_Copy(f.text0, u"North yard");
  EXPECT_NE(0, Info_CopyLayoutTexts(&f));
  EXPECT_EQ(317u, Msg_LastNumber());
  const std::u16string text = Msg_LastText();
  EXPECT_NE(std::u16string::npos, text.find(u"could not")) << U8(text);
  EXPECT_EQ(std::u16string::npos, text.find(u"was copied")) << U8(text);
}
