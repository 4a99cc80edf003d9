// The program settings: the order of the checks with their messages, and
// what a good form stores.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/progdlg.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

class ProgDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    File_SetBackupCount(3);
    File_SetAutoSave(0, 0);
    Lng_SetCodePages(-1, -1);
    Msg_ResetLast();
  }
};

TEST_F(ProgDlgTest, TheFirstBadFieldIsRefusedAndNothingIsStored) {
  const struct {
    const char16_t* fields[5];
    int autoSave;
    int viewer;
    u32 message;
    i32 focus;
  } cases[] = {
      {{u"1001", u"4", u"", u"", u"1:00"}, 1, 0, 319, PROG_BACKUPS},
      {{u"-1", u"4", u"", u"", u"1:00"}, 1, 0, 319, PROG_BACKUPS},
      {{u"x", u"4", u"", u"", u"1:00"}, 1, 0, 319, PROG_BACKUPS},
      {{u"1001", u"4", u"", u"", u"1:00"}, 1, 1, 0, -1},  // the viewer has no backups
      {{u"0", u"33", u"", u"", u"1:00"}, 1, 0, 329, PROG_RECENT},
      {{u"0", u"", u"", u"", u"1:00"}, 1, 0, 329, PROG_RECENT},
      {{u"0", u"4", u"99999", u"", u"1:00"}, 1, 0, 358, PROG_CODE_PAGE_A2W},
      {{u"0", u"4", u"1252", u"70000", u"1:00"}, 1, 0, 359, PROG_CODE_PAGE_W2A},
      {{u"0", u"4", u"", u"", u"24:00:00"}, 1, 0, 357, PROG_AUTO_SAVE_TIME},
      {{u"0", u"4", u"", u"", u"0:00:00"}, 2, 0, 357, PROG_AUTO_SAVE_TIME},
      {{u"0", u"4", u"", u"", u"24:00:00"}, 0, 0, 0, -1},  // auto-save off ignores the time
      {{u"0", u"4", u"", u"", u"23:59:59"}, 2, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SetUp();
    ProgForm f;
    Prog_FillForm(&f, c.viewer);
    for (int i = 0; i < 5; ++i) Str_Copy(f.field[i], c.fields[i]);
    f.autoSave = c.autoSave;
    const int n = int(&c - cases);
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, Prog_ApplyForm(&f)) << n;
    EXPECT_EQ(c.message, Msg_LastNumber()) << n;
    EXPECT_EQ(c.focus, f.focus) << n;
    EXPECT_EQ(c.message || c.viewer ? 3 : 0, File_GetBackupCount()) << n;
  }
}

TEST_F(ProgDlgTest, EmptyCodePagesAreTheSystemsAndTheAutoSaveIsStored) {
  Lng_SetCodePages(1252, 850);
  ProgForm f;
  Prog_FillForm(&f, 0);
  EXPECT_EQ(std::u16string(u"1252"), std::u16string(f.field[2]));
  Str_Copy(f.field[2], u"");
  Str_Copy(f.field[3], u"  ");
  Str_Copy(f.field[4], u"0:10:00");
  f.autoSave = 1;
  f.simulated = 1;
  ASSERT_EQ(DFW_FORM_STORED, Prog_ApplyForm(&f));
  int a = 0, w = 0;
  Lng_GetCodePages(&a, &w);
  EXPECT_EQ(-1, a);
  EXPECT_EQ(-1, w);
  i32 interval = 0;
  u32 options = 0;
  File_GetAutoSave(&interval, &options);
  EXPECT_EQ(600, interval);
  EXPECT_EQ(u32(FILE_AUTO_MODIFIED_ONLY | FILE_AUTO_SIMULATED), options);
  Prog_FillForm(&f, 0);
  EXPECT_EQ(1, f.autoSave);
  EXPECT_EQ(1, f.simulated);
  File_SetAutoSave(0, 0);
}

// Check 470 shows and stores the file dialogs' style switch (DateiDlg).
TEST_F(ProgDlgTest, TheFileDialogStyleCheckShowsAndStoresItsSetting) {
  for (int on : {1, 0}) {
    File_OptExplorerDialogs(on ? 1 : 2);
    ProgForm f;
    Prog_FillForm(&f, 0);
    u8 bytes[500];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    ASSERT_EQ(0, Prog_BuildDesc(&b, &f));
    EXPECT_FALSE(Dfw_ItemFlags(Dfw_FindDescItem(bytes, PROG_EXPLORER_DIALOGS)) & DLG_BUTTON_DISABLED);
    EXPECT_EQ(on != 0, Dfw_IsChecked(bytes, PROG_EXPLORER_DIALOGS));
    u8* check = Dfw_FindDescItem(bytes, PROG_EXPLORER_DIALOGS);
    const u32 flags = Dfw_ItemFlags(check);
    Dfw_SetItemFlags(check, on ? (flags & ~u32(DLG_BUTTON_CHECKED)) : (flags | DLG_BUTTON_CHECKED));
    Prog_ReadDesc(bytes, &f);
    ASSERT_EQ(DFW_FORM_STORED, Prog_ApplyForm(&f));
    EXPECT_EQ(on ? 0 : 1, File_OptExplorerDialogs(0));
  }
  File_OptExplorerDialogs(2);
}

}  // namespace

namespace {

// The help source's page of a topic, from its heading to the next one.
std::string HelpPage(u32 topic) {
#ifdef _WIN32
  // The build passes a Linux path; under Wine it is reached through drive Z:.
  std::ifstream f("Z:" + std::string(ORBA_SOURCE_DIR) + "/docs/help/pages.txt");
#else
  std::ifstream f(std::string(ORBA_SOURCE_DIR) + "/docs/help/pages.txt");
#endif
  std::stringstream all;
  all << f.rdbuf();
  const std::string s = all.str(), head = "= " + std::to_string(topic) + " ";
  const size_t at = s.find(head);
  if (at == std::string::npos) return std::string();
  return s.substr(at, s.find("\n= ", at) - at);
}

}  // namespace

// The add-on choice writes files, it never asks: its label and the help say
// which files it writes. The file dialog style check has no effect in this
// build, and the help says so rather than promising another dialog.
TEST(ProgDlgTexts, TheAddOnChoiceAndTheFileDialogCheckSayWhatTheyDo) {
  ASSERT_EQ(0, Test_LoadTexts());
  const std::u16string onlyMissing = Lng_GetText(17828);
  EXPECT_EQ(std::u16string::npos, onlyMissing.find(u"ask")) << U8(onlyMissing);
  EXPECT_NE(std::u16string::npos, onlyMissing.find(u"not yet")) << U8(onlyMissing);
  const std::string page = HelpPage(41041);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(std::string::npos, page.find("ask before loading")) << page;
  EXPECT_NE(std::string::npos, page.find("only where no file of that name exists")) << page;
  EXPECT_EQ(std::string::npos, page.find("uses the system's newer")) << page;
  EXPECT_NE(std::string::npos, page.find("changes nothing in this version")) << page;
}
