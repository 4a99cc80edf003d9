// The buffer stop dialog over a scripted user: the form a cell starts
// with, the range check of the wait with its message, the remembered kind,
// and what reaches the buffer stop store.
#include <gtest/gtest.h>

#include <string>

#include "platform/dfw.h"
#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "dialogs/prelldlg.h"
#include "model/grid.h"
#include "model/prlb.h"
#include "platform/msg.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// The scripted user: one answer per opening of the dialog, each the wait
// typed (null: as shown), the kind chosen (-1: as shown) and the end code.
struct Step {
  const char16_t* value;
  int kind;
  int end;
};
// g_steps is read at index g_opened, which counts openings of the buffer stop dialog, while
// g_infoOpened counts the info dialog's. The g_shown values keep what the latest opening showed
// before the step typed into it.
const Step* g_steps;
int g_opened, g_infoOpened;
wstr g_shownValue;
int g_shownKind, g_shownMin, g_shownMax;

int Answer(u32 templateId, DlgDesc* desc) {
  // The info dialog is cancelled at once and uses no step.
  if (templateId == INFD_DLG) {
    ++g_infoOpened;
    return DLG_RESULT_CANCEL;
  }
  EXPECT_EQ(u32(PRD_DLG), templateId);
  // Each opening of the buffer stop dialog takes the next step.
  const Step& s = g_steps[g_opened++];
  wch* value = static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(desc, PRD_ID_VALUE), 4));
  // Byte 16 of the picture item is read as the kind, and bytes 17 and 18 as its bounds. A step's
  // chosen kind is written back into byte 16.
  u8* picture = Dfw_FindDescType(desc, DLG_PICTURE_VALUE);
  g_shownValue = value;
  g_shownKind = picture[16], g_shownMin = picture[17], g_shownMax = picture[18];
  if (s.value) {
    wstr v = s.value;
    // The copy includes the closing zero, written at index size.
    for (size_t i = 0; i <= v.size(); ++i) value[i] = i < v.size() ? v[i] : 0;
  }
  if (s.kind >= 0) picture[16] = u8(s.kind);
  return s.end;
}

const u32 kWide = 4096 + 168;  // kinds 0..11
const u32 kNarrow = 168;       // kinds 0..3

class PrellDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Grid_Init());
    Prell_Clear();
    Dfw_SetNativeAnswer(Answer);
    g_opened = g_infoOpened = 0;
    // The remembered kind starts at 0 in every test.
    Dlg_SetBauformPrell(0);
    Ewin_ClearModified();
    Msg_ResetLast();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Prell_Clear();
    Grid_Exit();
  }
};

TEST_F(PrellDlg, TheRememberedKindTakesOnlyZeroToEleven) {
  // A kind above 11 is refused with result 1, and the remembered kind stays as it was: 12 leaves
  // 11, and 0xFFFFFFFF leaves 0.
  const struct {
    u32 kind;
    int result;
    u32 kept;
  } cases[] = {{11, 0, 11}, {12, 1, 11}, {0, 0, 0}, {0xFFFFFFFFu, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, Dlg_SetBauformPrell(c.kind)) << c.kind;
    EXPECT_EQ(c.kept, Dlg_GetBauformPrell()) << c.kind;
  }
}

TEST_F(PrellDlg, TheFormShowsTheStopOrANewOneWithTheRememberedKindInTheCodesRange) {
  Dlg_SetBauformPrell(6);
  // This is an existing stop at 5, 5, level 0, with kind 2 and a wait of 45.
  ASSERT_EQ(0, Prell_Set(5, 5, 0, 2, 45));
  const struct {
    const char* what;
    i32 x;
    u32 code;
    int exists;
    const char16_t* value;
    u32 kind, maxKind;
  } cases[] = {
      {"existing stop", 5, kWide, 1, u" 45", 2, 11},
      {"new stop, remembered kind in range", 6, kWide, 0, u"  0", 6, 11},
      {"new stop, remembered kind outside 0..3", 6, kNarrow, 0, u"  0", 0, 3},
  };
  // An existing stop shows its own wait and kind. A new one shows a wait of 0 and the remembered
  // kind 6, or 0 when 6 lies past the code's largest kind, which is 3 for kNarrow.
  for (const auto& c : cases) {
    PrellForm f;
    Prd_FillForm(&f, c.x, 5, 0, c.code);
    EXPECT_EQ(c.exists, f.exists) << c.what;
    EXPECT_EQ(wstr(c.value), wstr(f.value)) << c.what;
    EXPECT_EQ(c.kind, f.kind) << c.what;
    EXPECT_EQ(c.maxKind, f.maxKind) << c.what;
  }
}

TEST_F(PrellDlg, OkChecksTheWaitAndStoresWhatChanged) {
  const Step refusedThenCancel[] = {{u"601", -1, DLG_RESULT_OK}, {nullptr, -1, DLG_RESULT_CANCEL}};
  const Step refusedThenTaken[] = {{u"-1", -1, DLG_RESULT_OK}, {u"600", 9, DLG_RESULT_OK}};
  const Step unreadable[] = {{u"soon", -1, DLG_RESULT_OK}};
  const Step cancelled[] = {{u"100", 3, DLG_RESULT_CANCEL}};
  const Step unchanged[] = {{nullptr, -1, DLG_RESULT_OK}};
  const Step kindOnly[] = {{nullptr, 1, DLG_RESULT_OK}};
  // Waits of -1 and 601 are refused with the range message and the dialog reopens, so 0 to 600 are
  // taken, and text that is not a number stores 0. The remembered kind follows what OK stored,
  // even when nothing changed, while cancel leaves it at 0. The modified flag is set only when the
  // stored stop differs. A value of -1 means no stop.
  const struct {
    const char* what;
    bool exists;
    const Step* steps;
    int opened, result;
    u32 message;
    i32 value;
    u32 kind, remembered;
    int modified;
  } cases[] = {
      {"601 refused, the dialog opens again", false, refusedThenCancel, 2, 0, PRD_MSG_RANGE, -1, 0, 0, 0},
      {"-1 refused, then 600 taken", false, refusedThenTaken, 2, 1, PRD_MSG_RANGE, 600, 9, 9, 1},
      {"an unreadable wait counts 0", false, unreadable, 1, 1, 0, 0, 0, 0, 1},
      {"cancel stores nothing", true, cancelled, 1, 0, 0, 30, 2, 0, 0},
      {"an unchanged stop", true, unchanged, 1, 1, 0, 30, 2, 2, 0},
      {"only the kind changed", true, kindOnly, 1, 1, 0, 30, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prell_Clear();
    if (c.exists) {
      ASSERT_EQ(0, Prell_Set(7, 7, 0, 2, 30));
    }
    Dlg_SetBauformPrell(0);
    Ewin_ClearModified();
    Msg_ResetLast();
    g_steps = c.steps;
    g_opened = 0;
    EXPECT_EQ(c.result, Dlg_EditBufferStop(7, 7, 0, kWide));
    EXPECT_EQ(c.opened, g_opened);
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.value, Prell_GetValue(7, 7, 0));
    // The kind is read only where a stop exists.
    if (c.value >= 0) {
      EXPECT_EQ(c.kind, Prell_GetKind(7, 7, 0));
    }
    EXPECT_EQ(c.remembered, Dlg_GetBauformPrell());
    EXPECT_EQ(c.modified, Ewin_IsModified());
  }
}

TEST_F(PrellDlg, TheInfoButtonKeepsWhatWasTypedAndChosen) {
  // After the info dialog the form reopens with the typed wait and chosen kind, and OK as shown
  // stores them.
  const Step steps[] = {{u"120", 5, PRD_BTN_INFO}, {nullptr, -1, DLG_RESULT_OK}};
  g_steps = steps;
  EXPECT_EQ(1, Dlg_EditBufferStop(7, 7, 0, kWide));
  EXPECT_EQ(1, g_infoOpened);
  EXPECT_EQ(wstr(u"120"), g_shownValue);
  EXPECT_EQ(5, g_shownKind);
  EXPECT_EQ(120, Prell_GetValue(7, 7, 0));
  EXPECT_EQ(5u, Prell_GetKind(7, 7, 0));
}

TEST_F(PrellDlg, AFullStoreIsReportedAndNothingIsClaimed) {
  // The store is filled with stops at distinct cells, 1000 to a row from y 100 upward.
  for (i32 i = 0; i < PRELL_MAX; ++i) ASSERT_EQ(0, Prell_Create(i % 1000, 100 + i / 1000, 0, 1, 0));
  const Step steps[] = {{u"10", -1, DLG_RESULT_OK}};
  g_steps = steps;
  // A new stop at a free cell then finds no room: the result is 0, the store message is shown, and
  // no stop is made there.
  EXPECT_EQ(0, Dlg_EditBufferStop(2000, 2000, 0, kWide));
  EXPECT_EQ(u32(PRD_MSG_STORE), Msg_LastNumber());
  EXPECT_EQ(-1, Prell_GetValue(2000, 2000, 0));
}

}  // namespace
