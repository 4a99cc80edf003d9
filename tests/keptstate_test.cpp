// Commands that change what the layout file's general section keeps: each
// must leave the layout marked modified, or closing the program asks nothing
// and the change is lost.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dialogs/posdlg.h"
#include "model/genl.h"
#include "model/grid.h"
#include "model/txt.h"
#include "platform/lng.h"
#include "platform/str.h"
#include "render/bgp.h"
#include "render/daylight.h"
#include "render/map.h"
#include "render/status.h"
#include "shell/cmd.h"
#include "shell/cmdmouse.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/marks.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// Each test starts with loaded texts, no marks, an empty text store and grid, and a view at (120,
// 340, -2); teardown resets the kept flags, daylight and the modified flag so one test's changes
// do not carry into the next.
class KeptState : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    Ewin_ClearMarks();
    Txt_Init();
    ASSERT_EQ(0, Grid_Init());
    view = Test_BeginStandInView(120, 340, -2);
  }
  void TearDown() override {
    Test_EndStandInView(view);
    Genl_SetKeptFlags(0);
    g_daylight.enabled = 0;
    Ewin_ClearModified();
    Txt_Clear();
    Grid_Exit();
  }
  TestStandInView view;
};

void ClickPanelField(int field) {
  i32 top, w, h;
  // Map_GetFieldRect returns the field's left edge and fills in its top, width and height.
  const i32 left = Map_GetFieldRect(field, &top, &w, &h);
  // A left button release one unit inside the field's top-left corner counts as a click on that
  // field.
  Cmd_PanelClick(CMD_MOUSE_LUP, left + 1, top + 1);
}

TEST_F(KeptState, EveryCommandThatChangesTheGeneralSectionMarksTheLayoutModified) {
  // The Ctrl letters come from text 921, so the key cases follow the loaded language; index 1 and
  // 14 pick the letters used below.
  const wch* ctrl = Lng_GetText(921);
  struct Case {
    const char* what;
    std::function<void()> run;
  } const cases[] = {
      {"Ctrl: layout display flag", [&] { Cmd_KeyHandler(ctrl[1], CMD_MOD_CTRL, 1); }},
      {"Ctrl: daylight", [] { Cmd_KeyHandler('D', CMD_MOD_CTRL, 1); }},
      {"Ctrl: background picture", [&] { Cmd_KeyHandler(ctrl[14], CMD_MOD_CTRL, 1); }},
      {"panel: daylight", [] { ClickPanelField(17); }},
      {"panel: layout display flag", [] { ClickPanelField(18); }},
      {"panel: background picture", [] { ClickPanelField(38); }},
      {"position list: cursor into a mark", [] { Pos_StoreCursor(7); }},
      {"position list: cursor into the stored position", [] { Pos_StoreCursor(POS_ROW_HOME); }},
      {"position list: cursor into the line end", [] { Pos_StoreCursor(POS_ROW_LINE_END); }},
      {"mark editor: a name",
       [] {
         PosMarkForm f;
         Pos_FillMarkForm(&f, 7);
         Str_Copy(f.name, u"Yard");
         Pos_ApplyMarkForm(&f);
       }},
      {"option: embedded add-on files", [] { File_OptEmbedAddOns(File_OptEmbedAddOns(0) ? 2 : 1); }},
  };
  for (const Case& c : cases) {
    Ewin_ClearModified();
    // Saving before and after catches a change that the section does not keep, apart from a
    // missing modified mark.
    const std::vector<u8> before = Test_SaveSection(Genl_SaveSection);
    ASSERT_FALSE(before.empty());
    c.run();
    EXPECT_NE(before, Test_SaveSection(Genl_SaveSection)) << c.what << ": the section keeps nothing of it";
    EXPECT_EQ(1, Ewin_IsModified()) << c.what;
  }
}

}  // namespace
