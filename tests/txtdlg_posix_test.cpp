// The layout text dialog over a scripted user: the escape legend, how far
// the present text is read, the colours and their clipboard form, moving
// the start left (never past column 0) and what is written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dfw.h"
#include "dialogs/txtdlg.h"
#include "model/txt.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "render/pal.h"
#include "shell/ewin.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// Writes a run of cells from x, four characters each, in the colours.
void Write(i32 x, i32 y, const wstr& text, u32 textColour = 0x123456, u32 backColour = TXT_DEFAULT_COLOUR) {
  // Each cell takes four characters at x + i / 4, and the last cell is padded with spaces.
  // "Harbour street" (14 characters) fills cells 20 to 23, the last holding "et  ". Only
  // TXT_SET_NO_MEMORY fails the test, because the other codes depend on what was there before.
  for (size_t i = 0; i < text.size(); i += 4) {
    TxtCell c = {{u' ', u' ', u' ', u' ', 0}, textColour, backColour};
    for (size_t k = 0; k < 4 && i + k < text.size(); ++k) c.Chars[k] = text[i + k];
    ASSERT_NE(TXT_SET_NO_MEMORY, Txt_Set(x + i32(i / 4), y, 0, &c));
  }
}

// The text of the cells from x to the first cell without text.
wstr Read(i32 x, i32 y) {
  wstr out;
  TxtCell c;
  while (Txt_GetRunAt(x++, y, 0, &c) == 0) out += wstr(c.Chars, 4);
  return out;
}

// The scripted user: per opening the text typed (null: as shown), whether
// the text colour's "none" is checked (-1: as shown), the end code.
struct Step {
  const char16_t* text;
  int textNone;
  int end;
};
// The answer callback receives no context, so the script, the count of openings and the left
// button's state per opening are kept in globals that SetUp resets.
const Step* g_steps;
int g_opened;
std::vector<int> g_leftEnabled;

int Answer(u32 templateId, DlgDesc* desc) {
  EXPECT_EQ(u32(TXD_DLG), templateId);
  const Step& s = g_steps[g_opened++];
  // The left button counts as enabled while its item's first word is DLG_CAPTION. MovingLeft
  // expects this to turn off at column 0.
  g_leftEnabled.push_back(Dfw_FindDescItem(desc, TXD_BTN_LEFT)[0] == DLG_CAPTION);
  wch* text = static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(desc, TXD_ID_TEXT), 4));
  if (s.text) {
    const wstr t = s.text;
    // Copies the typed text over the shown one, terminating zero included.
    for (size_t i = 0; i <= t.size(); ++i) text[i] = i < t.size() ? t[i] : 0;
  }
  if (s.textNone >= 0) {
    // The two radios of the text colour are set to opposite states, so exactly one is checked.
    Dfw_SetItemFlags(Dfw_FindDescItem(desc, TXD_ID_TEXT_NONE), s.textNone ? DLG_BUTTON_CHECKED : 0);
    Dfw_SetItemFlags(Dfw_FindDescItem(desc, TXD_ID_TEXT_NONE + 1), s.textNone ? 0 : DLG_BUTTON_CHECKED);
  }
  return s.end;
}

class TxtDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    Txt_Clear();
    Pal_Reset();
    // Remembered colours carry over between openings, so they are reset to the defaults for each
    // test.
    Txd_SetRemembered(TXT_DEFAULT_COLOUR, TXT_DEFAULT_COLOUR);
    Dfw_SetNativeAnswer(Answer);
    g_opened = 0;
    g_leftEnabled.clear();
    // The dialog opens only with an active view. SetUp sets slot 0, and TearDown restores the
    // caller's slot.
    active_ = g_activeViewSlot;
    g_activeViewSlot = 0;
    Ewin_ClearModified();
    Msg_ResetLast();
  }
  void TearDown() override {
    g_activeViewSlot = active_;
    Dfw_SetNativeAnswer(nullptr);
    Txt_Clear();
  }
  i32 active_ = -1;
};

TEST_F(TxtDlg, TheLegendIsBuiltFromTheEscapeTableAndAShortTableGivesBlanks) {
  wch line[TXD_HELP_LINE_UNITS];
  Txd_HelpLine(line, TXD_HELP_LINE_UNITS);
  EXPECT_EQ(wstr(u"Codes: symbols ^U ^R ^F ^G ^C ^M ^S ^E  '^': ^^  any character by its code: ^X"), wstr(line));

  // A translation whose escape table holds only two letters.
  const wstr folder = Test_MakeTempFolder();
  // The file is UTF-16LE with a byte-order mark, each ASCII byte followed by a zero. Text 8300
  // holds only the letters U and R, so the remaining places of the legend show "^" and a blank.
  const std::string text = "8300\r\n^UR\r\n18524\r\nA:\r\n18525\r\nb\r\n18526\r\nc:\r\n.\r\n";
  std::vector<u8> bytes = {0xFF, 0xFE};
  for (char ch : text) bytes.push_back(u8(ch)), bytes.push_back(0);
  ASSERT_TRUE(Test_WriteFile(folder + u"short.lng", bytes));
  ASSERT_EQ(0, Lng_LoadFile((folder + u"short.lng").c_str(), 1));
  Txd_HelpLine(line, TXD_HELP_LINE_UNITS);
  EXPECT_EQ(wstr(u"A: b ^U ^R ^  ^  ^  ^  ^  ^   '^': ^^  c: ^ "), wstr(line));
  // Reloads the standard texts so later tests see the full table.
  ASSERT_EQ(0, Test_LoadTexts());
}

TEST_F(TxtDlg, ReadingGoesOnUntilMoreThan96CharactersAreCollected) {
  const wstr c96(96, u'a');
  const struct {
    const char* what;
    wstr written;
    size_t expected;
  } cases[] = {
      {"exactly 96 in 24 cells, then a 25th", c96 + u"bbbb", 100},
      {"the 25th passes 96: the 26th is left", c96 + u"bbbbcccc", 100},
      {"24 cells only", c96, 96},
      {"trailing blanks removed", u"Harbour     ", 7},
      {"no text", u"", 0},
  };
  // Reading collects whole cells and stops once it holds more than 96 characters. Twenty-four
  // cells give exactly 96, so a 25th is read (100 characters) and a 26th never is. Trailing blanks
  // are dropped: "Harbour     " spans three cells and yields 7 characters.
  for (const auto& c : cases) {
    Txt_Clear();
    Write(10, 3, c.written);
    TxdForm f;
    Txd_ReadText(&f, 10, 3, 0);
    EXPECT_EQ(c.written.substr(0, c.expected), wstr(f.text)) << c.what;
  }
}

TEST_F(TxtDlg, TheColoursAreTheLastCellsOrTheRememberedOnes) {
  Write(10, 3, u"abcd", 0x111111, 0x222222);
  Write(11, 3, u"efgh", 0x333333, 0x444444);
  Txd_SetRemembered(0x555555, TXT_DEFAULT_COLOUR);
  TxdForm f;
  Txd_ReadText(&f, 10, 3, 0);
  // The colours come from the last cell read, (11, 3), not the first. A place without text falls
  // back to the remembered pair.
  EXPECT_EQ(0x333333u, f.textColour);
  EXPECT_EQ(0x444444u, f.backColour);
  Txd_ReadText(&f, 40, 3, 0);
  EXPECT_EQ(0x555555u, f.textColour);
  EXPECT_EQ(TXT_DEFAULT_COLOUR, f.backColour);
}

TEST_F(TxtDlg, ColoursTheirRadiosBoxesAndClipboardForm) {
  const struct {
    u32 colour;
    int radio;
  } radios[] = {{TXT_DEFAULT_COLOUR, 0}, {0x00FF00, 1}, {0x40000012, 2}, {0, 1}};
  // The default colour gives radio 0, any plain RGB value including 0 gives radio 1, and
  // 0x40000012 gives radio 2.
  for (const auto& c : radios) EXPECT_EQ(c.radio, Txd_RadioOf(c.colour)) << std::hex << c.colour;

  // The box of a default colour shows a palette colour: PAL_GRID_TEXT for the text and palette
  // entry 0 for the background. Any other colour shows its low 24 bits.
  EXPECT_EQ(Pal_GetColour(PAL_GRID_TEXT) & 0xFFFFFF, Txd_BoxColour(TXT_DEFAULT_COLOUR, 0));
  EXPECT_EQ(Pal_GetColour(0) & 0xFFFFFF, Txd_BoxColour(TXT_DEFAULT_COLOUR, 1));
  EXPECT_EQ(0x123456u, Txd_BoxColour(0x40123456, 0));

  wch out[24];
  // The clipboard form is lower-case hex, text colour first, separated by a comma.
  Txd_FormatColours(out, 24, 0xFF00, TXT_DEFAULT_COLOUR);
  EXPECT_EQ(wstr(u"ff00,80000001"), wstr(out));
  const struct {
    const char16_t* line;
    int result;
    u32 text, back;
  } lines[] = {
      {u"ff00,80000001", 0, 0xFF00, TXT_DEFAULT_COLOUR}, {u"A,b", 0, 0xA, 0xB},  {u"ff00", 1, 0, 0},
      {u"ff00,12 ", 1, 0, 0}, {u"", 1, 0, 0}, {u"100000000,1", 1, 0, 0}, {u"x,1", 1, 0, 0},
  };
  // Parsing needs exactly two hex numbers joined by a comma, and upper case is accepted. One
  // number, a trailing blank, an empty line, a value over 32 bits or a non-hex letter each give 1.
  for (const auto& c : lines) {
    u32 t = 0, b = 0;
    EXPECT_EQ(c.result, Txd_ParseColours(c.line, &t, &b)) << U8(c.line);
    if (c.result == 0) {
      EXPECT_EQ(c.text, t);
      EXPECT_EQ(c.back, b);
    }
  }
}

TEST_F(TxtDlg, MovingLeftStopsAtColumnZero) {
  Write(1, 3, u"Pier");
  const Step steps[] = {{nullptr, -1, TXD_BTN_LEFT}, {nullptr, -1, TXD_BTN_LEFT}, {nullptr, -1, TXD_BTN_LEFT},
                        {nullptr, -1, DLG_RESULT_OK}};
  g_steps = steps;
  // Three left presses start from column 1. The first moves the text to 0, the next two are asked
  // for at column 0 and change nothing, and OK writes the text there.
  Dlg_EditTextAtCursor(1, 3, 0);
  EXPECT_EQ(4, g_opened);
  // The button goes grey at column 0; a move asked for there anyway stays.
  EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), g_leftEnabled);
  EXPECT_EQ(wstr(u"Pier"), Read(0, 3));
  EXPECT_FALSE(Txt_IsAt(1, 3, 0)) << "the old cell was cleared";
  EXPECT_EQ(1, Ewin_IsModified());

  TxdForm f;
  Txd_ReadText(&f, 0, 3, 0);
  // At column 0 Txd_MoveLeft returns 1 and leaves x at 0.
  EXPECT_EQ(1, Txd_MoveLeft(&f));
  EXPECT_EQ(0, f.x);
}

TEST_F(TxtDlg, OkWritesWhatChangedAndClearsTheOldTail) {
  const Step shorter[] = {{u"Quay", -1, DLG_RESULT_OK}};
  const Step same[] = {{nullptr, -1, DLG_RESULT_OK}};
  const Step noneColour[] = {{nullptr, 1, DLG_RESULT_OK}};
  const Step cancel[] = {{u"Gone", -1, DLG_RESULT_CANCEL}};
  const Step emptied[] = {{u"", -1, DLG_RESULT_OK}};
  const struct {
    const char* what;
    const Step* steps;
    wstr text;
    u32 textColour;
    int modified;
  } cases[] = {
      {"a shorter text clears the old cells", shorter, u"Quay", 0x123456, 1},
      {"an unchanged text writes nothing", same, u"Harbour street", 0x123456, 0},
      {"none as text colour", noneColour, u"Harbour street", TXT_DEFAULT_COLOUR, 1},
      {"cancel writes nothing", cancel, u"Harbour street", 0x123456, 0},
      {"an empty text clears every cell", emptied, u"", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Txt_Clear();
    Write(20, 5, u"Harbour street");
    // Each case starts from the same text at (20, 5) with the modified flag cleared, so only the
    // dialog's own writes count.
    Ewin_ClearModified();
    g_steps = c.steps;
    g_opened = 0;
    Dlg_EditTextAtCursor(20, 5, 0);
    wstr got = Read(20, 5);
    while (!got.empty() && got.back() == u' ') got.pop_back();
    EXPECT_EQ(c.text, got);
    // With no text left there is no cell to take a colour from.
    if (!c.text.empty()) {
      TxtCell cell;
      ASSERT_EQ(0, Txt_GetRunAt(20, 5, 0, &cell));
      EXPECT_EQ(c.textColour, cell.TextColour);
    }
    EXPECT_EQ(c.modified, Ewin_IsModified());
  }
}

TEST_F(TxtDlg, OkRemembersTheColoursForTheNextText) {
  Write(20, 5, u"Pier", 0x0000FF, 0x00FF00);
  const Step steps[] = {{nullptr, -1, DLG_RESULT_OK}};
  g_steps = steps;
  Dlg_EditTextAtCursor(20, 5, 0);
  u32 t, b;
  // After OK, the colours of the edited text are remembered for the next one.
  Txd_GetRemembered(&t, &b);
  EXPECT_EQ(0x0000FFu, t);
  EXPECT_EQ(0x00FF00u, b);
}

TEST_F(TxtDlg, TheGridsEndStopsTheTextWithItsMessage) {
  const Step steps[] = {{u"abcdefghijkl", -1, DLG_RESULT_OK}};
  g_steps = steps;
  // Starting two cells before TXD_X_END, only two cells take text. "abcdefgh" is written, "ijkl"
  // is dropped and message TXD_MSG_END is shown.
  Dlg_EditTextAtCursor(TXD_X_END - 2, 5, 0);
  EXPECT_EQ(u32(TXD_MSG_END), Msg_LastNumber());
  EXPECT_EQ(wstr(u"abcdefgh"), Read(TXD_X_END - 2, 5));
}

TEST_F(TxtDlg, NothingOpensWithoutAnActiveView) {
  g_activeViewSlot = -1;
  // Slot -1 means no active view, so the native answer is never called.
  Dlg_EditTextAtCursor(20, 5, 0);
  EXPECT_EQ(0, g_opened);
}

}  // namespace
