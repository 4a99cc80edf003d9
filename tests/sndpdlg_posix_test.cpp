// The sound point dialog over a scripted user: the radios as flags, the
// checks of OK in order with the focus on the failing field, what is stored
// and what an unchanged OK leaves alone, and the result codes a placement
// reads.
#include <gtest/gtest.h>

#include "platform/dfw.h"
#include "dialogs/sndpdlg.h"
#include "operation/snd.h"
#include "platform/msg.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "tests/pointobj_fixture.h"

namespace {

const u32 kSoundCode = 130;  // shape 128 + 2: own direction bit 4, opposite 8

// Points the base fixture's store hooks at the sound point store, and clears the native answer in
// TearDown so the lambda set by a test is not called after that test ends.
class SndpDlg : public PointObjectTest {
 protected:
  void InitStore() override { Snd_Init(); }
  void ClearStore() override { Snd_ClearPoints(); }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    PointObjectTest::TearDown();
  }
};

// Copies src into dst up to and including its terminating zero, so dst must have room for all of
// it.
void Put(wch* dst, const char16_t* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

// Checks radio k of count from first alone.
void Choose(DlgDesc* d, i32 first, int count, int k) {
  // Every radio in the group gets its flags overwritten, so only radio k stays checked; a k
  // outside the group leaves none checked.
  for (int i = 0; i < count; ++i) Dfw_SetItemFlags(Dfw_FindDescItem(d, first + i), i == k ? DLG_BUTTON_CHECKED : 0);
}

TEST_F(SndpDlg, TheRadiosSayTheFlagsBothWays) {
  const struct {
    int horn, run;
    u32 flags;
  } cases[] = {
      {0, 3, SND_F_HORN},
      {1, 0, SND_F_HORN | SND_F_HORN_COUNTDOWN | SND_F_RUN_REPEAT},
      {2, 1, SND_F_RUN_STOP},
      {2, 2, SND_F_RUN_ONCE},
  };
  // Each case builds the dialog from its flags and checks that exactly one radio in each group is
  // checked. It then reads the dialog back into cleared flags, leaving the SND_F_LINES bits out of
  // the comparison.
  for (const auto& c : cases) {
    SoundForm* f = new SoundForm;
    Spd_FillForm(f, 1, 1, 0, kSoundCode);
    f->flags = c.flags;
    u8 bytes[400];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    ASSERT_EQ(0, g_spdForm.build(&b, f));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(k == c.horn, Dfw_IsChecked(bytes, SPD_ID_HORN + k)) << c.flags;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(k == c.run, Dfw_IsChecked(bytes, SPD_ID_RUN + k)) << c.flags;
    f->flags = 0;
    g_spdForm.read(bytes, f);
    EXPECT_EQ(c.flags, f->flags & ~u32(SND_F_LINES)) << c.flags;
    delete f;
  }
}

TEST_F(SndpDlg, OkChecksInOrderAndStoresOnlyWhatChanged) {
  struct Case {
    const char* what;
    u32 flags;
    const char16_t* rule;
    u32 message;
    i32 focus;
  } cases[] = {
      {"neither horn nor running sound", 0, u"(((", 306, SPD_ID_HORN + 2},
      {"then the rule", SND_F_HORN, u"(((", 856, SPD_ID_RULE},
      {"stored", SND_F_HORN | SND_F_LINES_NOT, u"A", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundForm* f = new SoundForm;
    Spd_FillForm(f, 1, 1, 0, kSoundCode);
    f->flags = c.flags;
    Put(f->rule, c.rule);
    Msg_ResetLast();
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, g_spdForm.apply(f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f->focus);
    EXPECT_EQ(c.message ? 0u : u32(SND_F_HORN | SND_F_LINES_NOT), Snd_GetPointAt(1, 1, 0, nullptr, nullptr, nullptr));
    delete f;
  }
  // Read back the same; OK again stores nothing. A rule emptied takes its
  // bit along.
  SoundForm* f = new SoundForm;
  // Returns 1 because a point now exists at the cell, and it fills the form with the stored rule
  // "A".
  EXPECT_EQ(1, Spd_FillForm(f, 1, 1, 0, kSoundCode));
  EXPECT_EQ(wstr(u"A"), wstr(f->rule));
  Ewin_ClearModified();
  EXPECT_EQ(DFW_FORM_UNCHANGED, g_spdForm.apply(f));
  EXPECT_EQ(0, Ewin_IsModified());
  // With the rule emptied, the stored flags lose SND_F_LINES_NOT and keep only SND_F_HORN.
  f->rule[0] = 0;
  EXPECT_EQ(DFW_FORM_STORED, g_spdForm.apply(f));
  EXPECT_EQ(u32(SND_F_HORN), Snd_GetPointAt(1, 1, 0, nullptr, nullptr, nullptr));
  delete f;
}

TEST_F(SndpDlg, TheDialogAnswersAsThePlacementReadsIt) {
  // Static, so the capture-less lambda can read it and each call can choose the dialog's result.
  static int end;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(SPD_DLG), t);
    Choose(d, SPD_ID_HORN, 3, 2);
    Choose(d, SPD_ID_RUN, 4, 1);
    Choose(d, SPD_ID_DIRECTION, 3, 1);
    u8* style = Dfw_FindDescItem(d, DLG_ID_RANGE_BAR);
    EXPECT_EQ(13, style[18]);
    // The 9 written here comes back as the point's value and as the cell's bauform after OK.
    style[16] = 9;
    return end;
  });
  end = DLG_RESULT_CANCEL;
  EXPECT_EQ(0, Dlg_EditSoundPoint(1, 1, 0, kSoundCode));
  EXPECT_EQ(0u, Snd_GetPointCount());
  end = DLG_RESULT_OK;
  EXPECT_EQ(1, Dlg_EditSoundPoint(1, 1, 0, kSoundCode));
  u32 dirMask = 0;
  // Horn radio 2 with run radio 1 gives SND_F_RUN_STOP alone, matching case {2, 1} above.
  // Direction radio 1 gives mask 8, the opposite bit of kSoundCode.
  EXPECT_EQ(u32(SND_F_RUN_STOP), Snd_GetPointAt(1, 1, 0, nullptr, nullptr, &dirMask));
  EXPECT_EQ(8u, dirMask);
  EXPECT_EQ(9u, Snd_GetPointValue(1, 1, 0));
  EXPECT_EQ(9u, Ewin_CellBauform(kSoundCode));
}

}  // namespace
