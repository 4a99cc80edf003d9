// The option dialogs read back: each control sets its option through the
// option's owner, and only what the user changed changes.
#include <gtest/gtest.h>

#include "dialogs/hstdlg.h"
#include "operation/sigexpr.h"

#include <string>

#include "dialogs/optdlg.h"
#include "model/rule.h"
#include "operation/snd.h"
#include "platform/fmt.h"
#include "platform/str.h"
#include "render/compose.h"
#include "render/cursor.h"
#include "render/disp.h"
#include "render/gfx.h"
#include "shell/cfg.h"
#include "shell/ewin.h"
#include "shell/vwin.h"
#include "shell/wire.h"

namespace {

void SetChecked(u8* desc, i32 control, int on) {
  u8* r = Dfw_FindDescItem(desc, control);
  ASSERT_NE(nullptr, r) << control;
  const u32 f = Dfw_ItemFlags(r);
  Dfw_SetItemFlags(r, on ? (f | DLG_BUTTON_CHECKED) : (f & ~u32(DLG_BUTTON_CHECKED)));
}

class OptDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    Cur_SetFlags(9);
    Cur_SetScrollSpeed(-1);
    Cur_SetMode(CUR_STYLE_OWN);
    Dlg_SetTimeSeparator(u':');
    Disp_ResetOptions();
  }
  u8 bytes[600];
  DlgBuild b;
  void Begin() { Dfw_BuildBegin(&b, bytes, sizeof bytes); }
};

TEST_F(OptDlgTest, MouseSpeedOutsideItsRangeOrNoNumberGivesTheDefault) {
  const struct {
    const char16_t* text;
    int speed;
  } cases[] = {{u"10", 10}, {u"100", 100}, {u" 42 ", 42}, {u"9", 55}, {u"101", 55}, {u"fast", 55}, {u"", 55}};
  for (const auto& c : cases) {
    Cur_SetScrollSpeed(30);
    wch speed[OPT_FIELD_UNITS];
    Begin();
    ASSERT_EQ(0, Opt_BuildMouseDesc(&b, speed));
    EXPECT_EQ(std::u16string(u"30"), std::u16string(speed));
    Str_Copy(speed, c.text);
    Opt_ReadMouseDesc(bytes, speed);
    EXPECT_EQ(c.speed, Cur_GetScrollSpeed()) << int(&c - cases);
  }
}

TEST_F(OptDlgTest, MouseRadiosAndCheckSetTheirBitsAndTheStyle) {
  wch speed[OPT_FIELD_UNITS];
  Begin();
  ASSERT_EQ(0, Opt_BuildMouseDesc(&b, speed));
  EXPECT_TRUE(Dfw_IsChecked(bytes, OPT_MOUSE_EDGE_SCROLL_ON));  // the default word 9 scrolls at the edges
  EXPECT_TRUE(Dfw_IsChecked(bytes, OPT_MOUSE_DRAG_SCROLL));
  EXPECT_TRUE(Dfw_IsChecked(bytes, OPT_MOUSE_CURSOR_OWN));
  SetChecked(bytes, OPT_MOUSE_EDGE_SCROLL_OFF, 1);
  SetChecked(bytes, OPT_MOUSE_EDGE_SCROLL_ON, 0);
  SetChecked(bytes, OPT_MOUSE_DRAG_SCROLL, 0);
  SetChecked(bytes, OPT_MOUSE_CURSOR_OWN, 0);
  SetChecked(bytes, OPT_MOUSE_CURSOR_ARROW, 1);
  Cur_SetFlags(9 | 2);  // a bit the dialog does not show is kept
  Opt_ReadMouseDesc(bytes, speed);
  EXPECT_EQ(2u, Cur_GetFlags());
  EXPECT_EQ(int(CUR_STYLE_ARROW), Cur_GetMode());
}

TEST_F(OptDlgTest, EditingOptionsSwitchTheSeparatorAndTheOwnersFlags) {
  Cfg_SetWriteAtExit(1);
  Ewin_WarnOverwrite(1);
  Rule_LineTextMode(2);
  Begin();
  ASSERT_EQ(0, Opt_BuildEditingDesc(&b));
  EXPECT_TRUE(Dfw_IsChecked(bytes, OPT_EDIT_TIME_SEPARATOR));
  // Taking over the last stop and installation: enabled, showing and
  // storing their owners' settings.
  for (u16 id : {u16(OPT_EDIT_STOP_TAKES_LAST), u16(OPT_EDIT_INSTALLATION_TAKES_LAST)}) EXPECT_FALSE(Dfw_ItemFlags(Dfw_FindDescItem(bytes, id)) & DLG_BUTTON_DISABLED);
  EXPECT_EQ(Hsd_GetStoreLast() != 0, Dfw_IsChecked(bytes, OPT_EDIT_STOP_TAKES_LAST));
  EXPECT_EQ(SigExpr_DefaultsOn() != 0, Dfw_IsChecked(bytes, OPT_EDIT_INSTALLATION_TAKES_LAST));
  SetChecked(bytes, OPT_EDIT_STOP_TAKES_LAST, 0);
  SetChecked(bytes, OPT_EDIT_INSTALLATION_TAKES_LAST, 1);
  SetChecked(bytes, OPT_EDIT_WRITE_AT_EXIT, 0);
  SetChecked(bytes, OPT_EDIT_WARN_OVERWRITE, 0);
  SetChecked(bytes, OPT_EDIT_LINE_TEXT_GROUPS, 1);
  SetChecked(bytes, OPT_EDIT_TIME_SEPARATOR, 0);
  Opt_ReadEditingDesc(bytes);
  EXPECT_EQ(0, Cfg_WriteAtExit());
  EXPECT_EQ(2, Ewin_WarnOverwrite(0));
  EXPECT_EQ(1, Rule_LineTextMode(0));
  EXPECT_EQ(0, Dlg_GetTimeSeparator());
  EXPECT_EQ(0u, Hsd_GetStoreLast());
  EXPECT_EQ(1, SigExpr_DefaultsOn());
  Hsd_SetStoreLast(1);
  // Ticked again: the colon; a separator of the settings file stays.
  SetChecked(bytes, OPT_EDIT_TIME_SEPARATOR, 1);
  Opt_ReadEditingDesc(bytes);
  EXPECT_EQ(u':', Dlg_GetTimeSeparator());
  Dlg_SetTimeSeparator(u'.');
  Opt_ReadEditingDesc(bytes);
  EXPECT_EQ(u'.', Dlg_GetTimeSeparator());
  Cfg_SetWriteAtExit(1);
}

TEST_F(OptDlgTest, SoundOptionsBuildTheWordFromTheBoxesAndTheTrainChoice) {
  const struct {
    int output;
    int boxes[5];  // events, alarm, dispatcher, animation, signals
    int train;     // the first, second or third train radio
    u32 word;
  } cases[] = {
      {1, {1, 1, 1, 1, 1}, 0, 1 | 32 | 2 | 8 | 16 | 4},
      {1, {0, 1, 0, 0, 0}, 1, 32 | 64},
      {0, {0, 0, 0, 0, 0}, 2, 0},
      {0, {1, 0, 0, 0, 0}, 1, 1 | 64},
  };
  for (const auto& c : cases) {
    Snd_SetOutput(1);
    Snd_SetOptions(4 | 128);
    Begin();
    ASSERT_EQ(0, Opt_BuildSoundDesc(&b));
    EXPECT_TRUE(Dfw_IsChecked(bytes, OPT_SOUND_TRAINS_FIRST));
    SetChecked(bytes, OPT_SOUND_OUTPUT, c.output);
    for (int i = 0; i < 5; ++i) SetChecked(bytes, OPT_SOUND_KIND_FIRST + i, c.boxes[i]);
    for (int i = 0; i < 3; ++i) SetChecked(bytes, OPT_SOUND_TRAINS_FIRST + i, i == c.train);
    Opt_ReadSoundDesc(bytes);
    EXPECT_EQ(c.output, Snd_OutputOn());
    EXPECT_EQ(c.word | 128, Snd_GetOptions());
    // With the switch off no train sounds, whatever the word.
    EXPECT_EQ(c.output && c.train < 2 ? 1 : 0, Snd_TrainSoundsOn());
  }
}

TEST_F(OptDlgTest, DisplayOptionsChangeOnlyWhatWasChanged) {
  wch rate[OPT_FIELD_UNITS];
  Disp_SetTrainTextMode(0, 7);
  Begin();
  ASSERT_EQ(0, Opt_BuildDisplayDesc(&b, rate));
  const int rateBefore = Vwin_FrameRate(-1);
  EXPECT_EQ(0, Opt_ReadDisplayDesc(bytes, rate)) << "nothing changed";
  // The frame rate outside 1..60 or unreadable keeps the rate.
  for (const char16_t* bad : {u"0", u"61", u"", u"fast"}) {
    Str_Copy(rate, bad);
    EXPECT_EQ(0, Opt_ReadDisplayDesc(bytes, rate));
    EXPECT_EQ(rateBefore, Vwin_FrameRate(-1));
  }
  Str_Copy(rate, u"12");
  const i32 sige = Disp_GetOptSige();
  SetChecked(bytes, OPT_SHOW_SIGNAL_STATES, !sige);
  SetChecked(bytes, OPT_SHOW_BALLAST, !g_sprOptions.schotter);
  u32 word = 0;
  i32 row = 0;
  SetChecked(bytes, OPT_SHOW_TRAIN_TEXT_FIRST + 1, 1);
  SetChecked(bytes, OPT_SHOW_OBJECT_TEXT_FIRST + 6, 1);  // the object text bit 0x8000
  EXPECT_EQ(1, Opt_ReadDisplayDesc(bytes, rate));
  EXPECT_EQ(12, Vwin_FrameRate(-1));
  EXPECT_EQ(!sige, Disp_GetOptSige() != 0);
  Disp_GetTrainTextMode(&word, &row);
  EXPECT_EQ(2u, word & 31);
  EXPECT_EQ(7, row) << "the row is kept";
  Disp_GetObjectTextMode(&word, nullptr);
  EXPECT_TRUE(word & 0x8000);
  Vwin_FrameRate(rateBefore);
}

// The zoom set can be lowered as well as raised: the choice is what the
// settings file keeps, and a lower one frees the pictures above it.
TEST_F(OptDlgTest, DisplayOptionsLowerTheZoomSet) {
  struct Case {
    int before, choice, changed;
  } const cases[] = {{4, 1, 1}, {4, 2, 1}, {2, 1, 1}, {4, 4, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, Gfx_SetZoomSet(1, 0));
    ASSERT_EQ(0, Gfx_ChooseZoomSet(c.before));  // chosen, loaded when a view needs it
    wch rate[OPT_FIELD_UNITS];
    Begin();
    ASSERT_EQ(0, Opt_BuildDisplayDesc(&b, rate));
    for (int i = 0; i < 3; ++i) SetChecked(bytes, OPT_SHOW_ZOOM_SET_FIRST + i, (1 << i) == c.choice);
    EXPECT_EQ(c.changed, Opt_ReadDisplayDesc(bytes, rate)) << c.before << " to " << c.choice;
    EXPECT_EQ(c.choice, Gfx_GetChosenZoomSet()) << c.before << " to " << c.choice;
    EXPECT_LE(Gfx_GetZoomSet(), c.choice);
  }
  ASSERT_EQ(0, Gfx_SetZoomSet(1, 0));
}

TEST_F(OptDlgTest, CancelledDialogsChangeNothing) {
  Cur_SetScrollSpeed(30);
  Snd_SetOptions(5);
  Dlg_MouseOptions();
  Dlg_EditingOptions();
  Dlg_SoundOptions();
  Dlg_DisplayOptions();
  EXPECT_EQ(30, Cur_GetScrollSpeed());
  EXPECT_EQ(9u, Cur_GetFlags());
  EXPECT_EQ(5u, Snd_GetOptions());
  EXPECT_EQ(u':', Dlg_GetTimeSeparator());
}

// The native stand-in user ends the dialogs.
#ifndef _WIN32
// The commands run their templates through the framework: what the user
// typed and checked before OK is applied, the fields' ranges are the
// settings rows' ranges, and Cancel or another end applies nothing.
struct Typed {
  u32 templateId;
  i32 control;
  const char16_t* text;
  i32 check;  // a box to turn over, 0 none
  int result;
};
Typed g_typed;
i32 g_rangeLow, g_rangeHigh;
int TypeAndEnd(u32 templateId, DlgDesc* desc) {
  EXPECT_EQ(g_typed.templateId, templateId);
  u8* r = Dfw_FindDescItem(desc, g_typed.control);
  if (!r) return DLG_RESULT_CANCEL;
  Dfw_SpinBarRange(r, &g_rangeLow, &g_rangeHigh);
  Str_Copy(static_cast<wch*>(Dfw_GetPtr(r, 4)), g_typed.text);
  if (g_typed.check) SetChecked(desc, g_typed.check, !Dfw_IsChecked(desc, g_typed.check));
  return g_typed.result;
}

TEST_F(OptDlgTest, CommandsApplyWhatWasTypedBeforeOkWithTheRangesOfTheSettings) {
  Dfw_SetNativeAnswer(TypeAndEnd);
  const int rateBefore = Vwin_FrameRate(-1);
  struct Case {
    Typed typed;
    void (*command)(void);
    CfgRangeKey key;
    int (*value)(void);
    int expected;
  } const cases[] = {
      {{OPT_DLG_DISPLAY, OPT_SHOW_FRAME_RATE, u"17", 0, DLG_RESULT_OK}, Dlg_DisplayOptions, CFG_RANGE_FRAME_RATE,
       [] { return Vwin_FrameRate(-1); }, 17},
      {{OPT_DLG_DISPLAY, OPT_SHOW_FRAME_RATE, u"23", 0, DLG_RESULT_CANCEL}, Dlg_DisplayOptions, CFG_RANGE_FRAME_RATE,
       [] { return Vwin_FrameRate(-1); }, 9},
      {{OPT_DLG_MOUSE, OPT_MOUSE_SPEED, u"70", OPT_MOUSE_DRAG_SCROLL, DLG_RESULT_OK}, Dlg_MouseOptions, CFG_RANGE_MOUSE_SPEED,
       [] { return Cur_GetScrollSpeed() * 100 + int(Cur_GetFlags()); }, 70 * 100 + 1},
      {{OPT_DLG_MOUSE, OPT_MOUSE_SPEED, u"40", OPT_MOUSE_DRAG_SCROLL, DLG_RESULT_YES}, Dlg_MouseOptions, CFG_RANGE_MOUSE_SPEED,
       [] { return Cur_GetScrollSpeed() * 100 + int(Cur_GetFlags()); }, 55 * 100 + 9},
  };
  for (const Case& c : cases) {
    SetUp();
    Vwin_FrameRate(9);
    g_typed = c.typed;
    g_rangeLow = g_rangeHigh = -99;
    c.command();
    const CfgRange range = Cfg_KeyRange(c.key);
    EXPECT_EQ(range.lo, g_rangeLow) << c.key;
    EXPECT_EQ(range.hi, g_rangeHigh) << c.key;
    EXPECT_EQ(c.expected, c.value()) << c.key << " " << c.typed.result;
  }
  Dfw_SetNativeAnswer(nullptr);
  Vwin_FrameRate(rateBefore);
}
#endif  // _WIN32

}  // namespace
