// Dialogs whose native half asks the stand-in user: what the user leaves in
// the fields and buttons reaches the layout and the settings on OK, and
// nothing does on Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dmsgdlg.h"
#include "dialogs/infodlg.h"
#include "dialogs/sigdlg.h"
#include "model/grid.h"
#include "operation/dmsg.h"
#include "operation/sig.h"
#include "operation/sigexpr.h"
#include "platform/dfw.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// Cell code that Reset places at (20, 5, 0) and that the element row passes to
// SigDlg_EditElementAt.
enum : u32 { kMain = 440 };

void Put(DlgDesc* d, i32 control, const wch* text) { Test_PutField(d, control, text); }
void Check(DlgDesc* d, i32 control, int on) { Test_CheckButton(d, control, on); }

// Reads a general info line through a zeroed 600-unit buffer.
wstr GeneralInfo(int line) {
  wch text[600] = {0};
  Lng_GetGeneralInfo(line, text);
  return text;
}

// The stand-in user of the running row: the templates it was shown, in
// order; each answered by fill and the row's result (the first template
// only, every later one is cancelled).
struct Row {
  const char* what;
  void (*open)(void);
  u32 templateId;
  void (*fill)(DlgDesc*);
  bool (*stored)(void);
};
const Row* g_row;
int g_result;
std::vector<u32> g_shown;

// A first dialog of another template is also cancelled unfilled, and the test's template check
// then reports it.
int Answer(u32 templateId, DlgDesc* desc) {
  g_shown.push_back(templateId);
  if (g_shown.size() > 1 || templateId != g_row->templateId) return DLG_RESULT_CANCEL;
  g_row->fill(desc);
  return g_result;
}

// Yes/no questions are answered No and every other box OK, so no message box waits on a user.
int Box(const wch*, const wch*, u32, int flags) { return (flags & MSG_FLAG_YESNO) ? DLG_RESULT_NO : DLG_RESULT_OK; }
const MsgFrontEnd kFront = {Box, nullptr, nullptr, nullptr, nullptr, nullptr};

class DialogReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    Msg_SetFrontEnd(&kFront);
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Msg_SetFrontEnd(nullptr);
    Sig_Clear();
    Grid_Clear();
    Grid_Exit();
  }
  // Puts the world back as each row finds it.
  static void Reset() {
    Sig_Clear();
    Grid_Clear();
    SigExpr_SetDefaults(0, 1, 1);
    // Leaves one installation, North, which the name prompt and the element condition refer to.
    Test_SignalInstallation(u"North");
    SigDlg_SetCurrentInstallation(0);
    // An empty first info text and STOP_ALL options differ from what the OK rows store, so a
    // Cancel run can be told apart.
    Lng_SetGeneralInfo(0, u"");
    Dmsg_SetOptions(DMSG_OPT_STOP_ALL);
    Grid_SetCell(20, 5, 0, CellCode(kMain));
  }
};

TEST_F(DialogReadBack, OkStoresWhatTheUserLeftAndCancelNothing) {
  const Row rows[] = {
      {"the layout information's first text", Dlg_EditLayoutInfo, INFO_DLG_LAYOUT,
       [](DlgDesc* d) { Put(d, 140, u"North yard"); }, [] { return GeneralInfo(0) == u"North yard"; }},
      {"the dispatcher's stop options", [] { Dmsg_ShowOptions(DMSG_DLG_OPTIONS); }, DMSG_DLG_OPTIONS,
       [](DlgDesc* d) {
         // Expected to read back as STOP_KINDS with STOP_FULL.
         Check(d, 400, 0);
         Check(d, 401, 1);
         Check(d, 470, 1);
       },
       [] { return Dmsg_GetOptions() == (DMSG_OPT_STOP_KINDS | DMSG_OPT_STOP_FULL); }},
      {"a new signal installation", [] { SigDlg_EditInstallation(0); }, SIGDLG_INSTALLATION,
       [](DlgDesc* d) {
         Put(d, SIGDLG_IN_NAME, u"Gate");
         Put(d, SIGDLG_IN_FIRST_LIMIT, u"3");
         Put(d, SIGDLG_IN_SECOND_LIMIT, u"2");
         Put(d, SIGDLG_IN_THIRD_LIMIT, u"1");
       },
       [] {
         const i32 id = Sig_FindByName(u"Gate");
         // Ids above 0 mean found; after Cancel no Gate exists.
         return id > 0 && SigDlg_CurrentInstallation() == u32(id);
       }},
      {"an installation opened by its name", SigDlg_GoToByName, SIGDLG_NAME_PROMPT,
       [](DlgDesc* d) { Put(d, SIGDLG_PROMPT_NAME, u"north"); },
       [] { return SigDlg_CurrentInstallation() == u32(Sig_FindByName(u"North")); }},
      {"a new signal element with its condition", [] { SigDlg_EditElementAt(20, 5, 0, kMain); }, SIGDLG_ELEMENT_OTHER,
       [](DlgDesc* d) {
         Put(d, SIGDLG_EL_NAME, u"Home");
         Put(d, SIGDLG_EL_CONDITION, u"North");
       },
       [] {
         SignalElementData d = {};
         if (!Sig_FindElementAt(20, 5, 0, 0) || Sig_GetElementData(20, 5, 0, &d) != 0) return false;
         // The condition text North is stored as a single token holding North's installation id.
         return wstr(d.Name) == u"Home" && d.TokenCount == 1 && d.Tokens[0] == u32(Sig_FindByName(u"North"));
       }},
  };
  Dfw_SetNativeAnswer(Answer);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    g_row = &r;
    // Cancel first, then OK, each from a fresh Reset, so a Cancel run cannot lean on an earlier
    // OK.
    for (int result : {int(DLG_RESULT_CANCEL), int(DLG_RESULT_OK)}) {
      Reset();
      g_shown.clear();
      g_result = result;
      r.open();
      // ASSERT ends the test if the open call never reached a native dialog.
      ASSERT_FALSE(g_shown.empty()) << "the stand-in user was asked";
      EXPECT_EQ(r.templateId, g_shown[0]);
      EXPECT_EQ(result == DLG_RESULT_OK, r.stored()) << (result == DLG_RESULT_OK ? "OK" : "Cancel");
    }
  }
}

// On a layout without installations the element dialog's button 121 opens
// the installation manager, whose "new" makes the first installation.
TEST_F(DialogReadBack, TheFirstInstallationIsMadeFromTheElementDialog) {
  // Static so the captureless lambda below can reach it.
  static std::vector<u32> shown;
  Dfw_SetNativeAnswer([](u32 templateId, DlgDesc* d) -> int {
    shown.push_back(templateId);
    // The nth dialog shown gets the nth answer: the button, then the manager's new, then the
    // installation's name.
    switch (shown.size()) {
      case 1: {
        const u8* all = Dfw_FindDescItem(d, SIGDLG_EL_ALL_INSTALLATIONS);
        if (!all || Dfw_ItemType(all) != DLG_CAPTION) return DLG_RESULT_CANCEL;  // grey: the user cannot press it
        return SIGDLG_EL_ALL_INSTALLATIONS;
      }
      case 2: return SIGDLG_END_NEW;
      case 3: Put(d, SIGDLG_IN_NAME, u"Gate"); return DLG_RESULT_OK;
      default: return DLG_RESULT_CANCEL;
    }
  });
  Reset();
  // Reset made North; clearing again leaves no installation, which this button path needs.
  Sig_Clear();
  ASSERT_EQ(0, Sig_GetInstallationCount());
  shown.clear();
  SigDlg_EditElementAt(20, 5, 0, kMain);
  // The list and installation dialogs must come second and third, and Gate must exist afterwards.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(u32(SIGDLG_INSTALLATION_LIST), shown[1]);
  EXPECT_EQ(u32(SIGDLG_INSTALLATION), shown[2]);
  EXPECT_GT(Sig_FindByName(u"Gate"), 0);
}

}  // namespace
