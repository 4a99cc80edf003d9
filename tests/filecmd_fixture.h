// What the tests of the file commands share: a temporary folder for the
// layouts, an empty unnamed layout without backups, auto-save or recent
// files, and the message boxes answered from a table by their number, each
// box shown recorded.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model/grid.h"
#include "model/layfile.h"
#include "platform/fio.h"
#include "platform/msg.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/menu.h"
#include "shell/wire.h"
#include "tests/test_util.h"

// Answers by number (3 Yes, 4 No, 1 Cancel, 2 OK); a box not in the table
// is answered Cancel when it asks, OK when it tells.
inline std::map<u32, int> g_answers;
inline std::vector<u32> g_shown;

inline int Test_ScriptedBox(const wch*, const wch*, u32 number, int flags) {
  g_shown.push_back(number);
  auto it = g_answers.find(number);
  if (it != g_answers.end()) return it->second;
  return (flags & MSG_FLAG_YESNO) ? 1 : 2;
}
inline int Test_NoInfo(int, const wch*, const wch*, int, int) { return 0; }
inline void Test_NoUpdate(int, const wch*) {}
inline void Test_NoClose(int) {}
inline int Test_NotCancelled(void) { return 0; }
inline const MsgFrontEnd kScripted = {Test_ScriptedBox, Test_NoInfo, Test_NoUpdate, Test_NoClose, Test_NotCancelled,
                                      nullptr};

inline bool Shown(u32 number) {
  for (u32 n : g_shown)
    if (n == number) return true;
  return false;
}

class FileCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
  }
  void SetUp() override {
    folder = Test_MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(0, Grid_Init());
    Grid_Clear();
    File_ResetLayoutState();
    File_SetBackupCount(0);
    File_SetAutoSave(0, 0);
    Menu_RecentAdd(nullptr);
    g_answers.clear();
    g_shown.clear();
    Msg_SetFrontEnd(&kScripted);
  }
  void TearDown() override {
    Msg_SetFrontEnd(nullptr);
    EXPECT_FALSE(Fio_IsReadOpen());
    EXPECT_FALSE(Fio_IsWriteOpen());
    Grid_Exit();
  }

  // A layout whose content tells the versions apart.
  static void Draw(CellCode code) {
    Grid_SetCell(16384, 16384, 0, code);
    Grid_UpdateExtent(0, 0, 0, 0);
    Ewin_SetModified();
  }
  // Names the layout as if it had been opened from the folder.
  void Name(const char* name) {
    Fio_SetFolderPath(FOLDER_LAYOUTS, folder.c_str());
    const wstr w = W16(name);
    for (size_t i = 0; i <= w.size(); ++i) LayoutFileName[i] = i < w.size() ? w[i] : 0;
  }

  wstr folder;
};
