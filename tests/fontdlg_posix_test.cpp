// The font list and the about box over a scripted user: which font each
// button stands for, what the defaults button and a choice do, and the
// about box's page buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/aboutdlg.h"
#include "platform/dfw.h"
#include "dialogs/fontdlg.h"
#include "render/font.h"
#include "render/pal.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

std::vector<int> g_ends;
size_t g_opened;
std::vector<u32> g_templates;

int Answer(u32 templateId, DlgDesc*) {
  g_templates.push_back(templateId);
  return g_opened < g_ends.size() ? g_ends[g_opened++] : DLG_RESULT_CANCEL;
}

class FontDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    Fnd_ResetAll();
    Dfw_SetNativeAnswer(Answer);
    g_ends.clear();
    g_templates.clear();
    g_opened = 0;
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Fnd_ResetAll();
  }
};

// Entry i of the table is button FND_BTN_FIRST + i. Indexes outside 0..FND_FONTS-1, such as
// FND_FONTS itself or -1, map to font kind 0.
TEST_F(FontDlg, EachButtonStandsForItsFont) {
  const struct {
    int kind, fixedOnly;
  } buttons[FND_FONTS] = {{FONT_MAP_TEXT, 0}, {FONT_MAP_LABEL, 0}, {FONT_STATUS, 0}, {FONT_FIX_S, 1},
                          {FONT_VAR_E, 0},   {FONT_FIX_E, 1},     {FONT_FIX_DLG, 0}, {FONT_VAR_0, 0}};
  for (int i = 0; i < FND_FONTS; ++i) {
    EXPECT_EQ(buttons[i].kind, Fnd_KindOf(i)) << "button " << FND_BTN_FIRST + i;
    EXPECT_EQ(buttons[i].fixedOnly, Fnd_FixedPitchOnly(i)) << "button " << FND_BTN_FIRST + i;
  }
  EXPECT_EQ(0, Fnd_KindOf(FND_FONTS));
  EXPECT_EQ(0, Fnd_KindOf(-1));
}

TEST_F(FontDlg, AChoiceIsStoredAndTheDefaultsButtonUndoesIt) {
  FontDesc before;
  Fnd_GetFont(3, &before);
  FontDesc chosen = before;
  chosen.height = -19;
  chosen.weight = 700;
  const wstr face = u"Courier New";
  // The loop runs up to i == face.size(), so the terminating zero is copied into chosen.face as
  // well.
  for (size_t i = 0; i <= face.size(); ++i) chosen.face[i] = i < face.size() ? face[i] : 0;
  Fnd_SetFont(3, &chosen);
  FontDesc read;
  Fnd_GetFont(3, &read);
  EXPECT_EQ(-19, read.height);
  EXPECT_EQ(700, read.weight);
  EXPECT_EQ(face, wstr(read.face));
  wch sample[FND_SAMPLE_UNITS];
  Fnd_SampleText(3, sample, FND_SAMPLE_UNITS);
  // The sample text is the face name followed by a size in points, and a height of -19 is expected
  // to read as 14 pt.
  EXPECT_EQ(wstr(u"Courier New 14 pt"), wstr(sample));

  // The list: the defaults button, then Close.
  g_ends = {FND_BTN_DEFAULTS, DLG_ID_OK};
  // Answer returns the defaults button on the first opening, which makes the list open again, and
  // then OK on the second, which closes it, so FND_DLG is recorded twice.
  Dlg_ChooseFonts();
  EXPECT_EQ((std::vector<u32>{FND_DLG, FND_DLG}), g_templates) << "the list opens again after the defaults";
  Fnd_GetFont(3, &read);
  EXPECT_EQ(before.height, read.height);
  EXPECT_EQ(wstr(before.face), wstr(read.face));
}

TEST_F(FontDlg, TheListEndsOnlyOnItsOtherButtons) {
  const struct {
    int result, again;
  } cases[] = {{DLG_ID_OK, 0}, {DLG_ID_CANCEL, 0}, {DLG_ID_EXTRA, 0}, {FND_BTN_FIRST, 1},
               {FND_BTN_FIRST + 7, 1}, {FND_BTN_DEFAULTS, 1}, {FND_BTN_DEFAULTS + 1, 0}};
  // Fnd_OnResult returns 1, meaning the list opens again, for the font buttons FND_BTN_FIRST to
  // FND_BTN_FIRST + 7 and for the defaults button. It returns 0 for OK, Cancel, DLG_ID_EXTRA and
  // the id just past the defaults button.
  for (const auto& c : cases) EXPECT_EQ(c.again, Fnd_OnResult(c.result)) << c.result;
}

TEST_F(FontDlg, TheAboutBoxsButtonsOpenTheirPages) {
  const struct {
    int control;
    u32 topic;
  } cases[] = {{120, 40052}, {121, 40051}, {122, 40054}, {123, 40053}, {124, 40055}, {119, 0}, {125, 0}, {1, 0}};
  // Controls 120 to 124 each map to a page topic, while their neighbours 119 and 125 and the
  // unrelated control 1 give 0.
  for (const auto& c : cases) EXPECT_EQ(c.topic, Abd_TopicOfButton(c.control)) << c.control;
  u8 bytes[200];
  wch name[ABD_LINE_UNITS];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, Abd_BuildDesc(&b, name));
  EXPECT_EQ(wstr(u"ORBA version 3.85"), wstr(name));
  Dlg_About();
  EXPECT_EQ((std::vector<u32>{ABD_DLG}), g_templates);
}

TEST_F(FontDlg, TheAboutBoxsTickerShowsEveryOtherRowAndStartsAgainAfterItsLastLine) {
  const i32 lines = Abd_TickerLineCount();
  ASSERT_EQ(6, lines);
  AbdTicker t;
  Abd_TickerStart(&t);
  std::vector<i32> rowLines;
  for (int tick = 0; tick < 8 * 2 * (lines + 1); ++tick) {
    i32 slice = -1;
    const i32 line = Abd_TickerTick(&t, &slice);
    EXPECT_EQ(tick % 8, slice) << tick;
    // A row's line is recorded once, on its first slice, and the other seven slices must repeat
    // it.
    if (slice == 0) rowLines.push_back(line);
    else EXPECT_EQ(rowLines.back(), line) << "a row keeps its line for 8 ticks";
  }
  EXPECT_EQ((std::vector<i32>{-1, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 0}), rowLines);
  EXPECT_EQ(wstr(u"ORBA"), wstr(Abd_TickerLine(0)));

  const struct {
    i32 text, client, x;
  } places[] = {{40, 320, 128}, {48, 320, 128}, {49, 320, 128}, {320, 320, 0}, {400, 320, 0}, {0, 320, 160}};
  // A text as wide as the client area or wider starts at 0, an empty text starts at half of 320,
  // and widths 40, 48 and 49 all start at 128.
  for (const auto& c : places) EXPECT_EQ(c.x, Abd_TickerLineX(c.text, c.client)) << c.text;

  Pal_Reset();
  const u32 usual = Abd_TickerColourCode();
  ASSERT_EQ(PAL_SET_OK, Pal_SetColour(PAL_STATIC_TEXT, 0x123456));
  // The masks keep only the low 24 bits of the palette colours before they are set, and before
  // they are compared further down.
  ASSERT_EQ(PAL_SET_OK, Pal_SetColour(PAL_STATIC_BACK, Pal_ColourCodeToRgb(15) & 0xFFFFFF));
  const u32 onCode15 = Abd_TickerColourCode();
  ASSERT_EQ(PAL_SET_OK, Pal_SetColour(PAL_STATIC_TEXT, Pal_ColourCodeToRgb(128) & 0xFFFFFF));
  const u32 onCode15With128 = Abd_TickerColourCode();
  Pal_Reset();
  // The usual code 143 is checked only when the default static background is not already the
  // colour of code 15, since that background changes the result to 128 or 132.
  if ((Pal_GetColour(PAL_STATIC_BACK) & 0xFFFFFF) != (Pal_ColourCodeToRgb(15) & 0xFFFFFF)) {
    EXPECT_EQ(143u, usual);
  }
  EXPECT_EQ(128u, onCode15);
  EXPECT_EQ(132u, onCode15With128);
}

}  // namespace
