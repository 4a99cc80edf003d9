// The position dialogs: the typed cell's checks, the rows of the mark list,
// storing the cursor into a row and a mark's alarm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/posdlg.h"
#include "model/grid.h"
#include "model/txt.h"
#include "platform/fmt.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "model/cellcode.h"
#include "render/map.h"
#include "render/symstr.h"
#include "shell/bld.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

class PosDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    // The colon set here is the separator that the expected rows and fields show, as in ' 7:05'
    // and '--:--'.
    Dlg_SetTimeSeparator(u':');
    Ewin_ClearMarks();
    Txt_Init();
    ASSERT_EQ(0, Grid_Init());
    Ewin_ClearModified();
    Msg_ResetLast();
    view = Test_BeginStandInView(120, 340, -2);
  }
  void TearDown() override {
    Test_EndStandInView(view);
    Txt_Clear();
    Grid_Exit();
  }
  TestStandInView view;
};

// A row as a symbol string: its cell picture's code may hold a zero unit.
std::u16string Row(i32 row) {
  wch t[POS_ROW_UNITS];
  Pos_FormatRow(row, t, POS_ROW_UNITS);
  i32 units = 0;
  // The row is measured rather than scanned for a zero, since a picture item can hold a zero unit.
  // The count takes in one closing unit, which the copy drops, and a count of zero or less gives
  // an empty string.
  Map_MeasureSymbolString(t, &units);
  return std::u16string(t, size_t(units > 0 ? units - 1 : 0));
}

// The picture item of a cell code.
std::u16string Picture(u32 code) {
  const u32 c = Cell_Normalised(code);
  // The item is four units: 1, the normalised code's low and high halves, then 1. A code below
  // 65536 leaves the third unit zero, which is why Row measures its string.
  return std::u16string{1, char16_t(c & 0xFFFF), char16_t(c >> 16), 1};
}

TEST_F(PosDlgTest, GoToRefusesEachFieldWithItsMessage) {
  // The accepted first case and the refusals bound x and y to 0..32767 and the level to -4..0.
  // Out-of-range x or y gives 372 and a bad level gives 373. Text that is not a number, including
  // an empty field, gives 371 rather than a range message.
  const struct {
    const char16_t *x, *y, *level;
    u32 message;
    i32 focus;
  } cases[] = {
      {u"0", u"32767", u"-4", 0, -1},
      {u"32768", u"5", u"0", 372, POS_GO_X},
      {u"5", u"-1", u"0", 372, POS_GO_Y},
      {u"5", u"5", u"1", 373, POS_GO_LEVEL},
      {u"5", u"5", u"-5", 373, POS_GO_LEVEL},
      {u"a", u"5", u"0", 371, POS_GO_X},
      {u"5", u"", u"0", 371, POS_GO_Y},
      {u"5", u"5", u"x", 371, POS_GO_LEVEL},
  };
  for (const auto& c : cases) {
    Msg_ResetLast();
    PosGoToForm f;
    Pos_FillGoToForm(&f);
    // The form starts from the view's cursor, right-aligned: 120 in five units and the level -2 in
    // three.
    EXPECT_EQ(std::u16string(u"  120"), std::u16string(f.field[0]));
    EXPECT_EQ(std::u16string(u" -2"), std::u16string(f.field[2]));
    Str_Copy(f.field[0], c.x);
    Str_Copy(f.field[1], c.y);
    Str_Copy(f.field[2], c.level);
    // A zero message means the form is stored and the focus stays -1. Otherwise the form is asked
    // again with the focus on the refused field. The case's index is streamed so that a failure
    // names its row.
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, Pos_CheckGoToForm(&f)) << int(&c - cases);
    EXPECT_EQ(c.message, Msg_LastNumber()) << int(&c - cases);
    EXPECT_EQ(c.focus, f.focus) << int(&c - cases);
  }
}

TEST_F(PosDlgTest, RowsShowCellAlarmAndNameOrTheTextAtTheCell) {
  // The alarm packs hour 7 in bits 16 to 23 and minute 5 in bits 8 to 15 under a top byte of 127,
  // and the row shows it as ' 7:05'.
  ASSERT_EQ(0, Ewin_SetMark(3, 100, 200, 127u << 24 | 7u << 16 | 5u << 8, u"Yard", -1));
  // Mark 4 has no alarm and no name, so its row shows '--:--' and, in the name's place, the text
  // stored at its cell, 'Pier'.
  ASSERT_EQ(0, Ewin_SetMark(4, 10, 20, 0, u"", 0));
  TxtCell c = {{u'P', u'i', u'e', u'r', 0}, TXT_DEFAULT_COLOUR, TXT_DEFAULT_COLOUR};
  ASSERT_LE(Txt_Set(10, 20, 0, &c), 1);
  // The line-end row reads this position; its picture is taken at level 0 and its level column
  // shows '--'.
  Bld_SetLastLineEnd(77, 88);
  // Code 178 at mark 4's cell makes its picture differ from mark 3's, which is read back from the
  // grid as the cell stands.
  ASSERT_EQ(1, Grid_SetCell(10, 20, 0, 178));
  const std::u16string empty = Picture(Grid_GetCellNorm(100, 200, -1)), lfst = Picture(178);
  // Each row is laid out as the number and colon, x and y right-aligned in six units each, the
  // level signed as in -1 or +0, the picture, the alarm, then the name.
  EXPECT_EQ(u"  3:   100   200 -1 " + empty + u"  7:05 Yard", Row(3));
  EXPECT_EQ(u"  4:    10    20 +0 " + lfst + u" --:-- Pier", Row(4));
  EXPECT_EQ(u"Line    77    88 -- " + Picture(Grid_GetCellNorm(77, 88, 0)) + u"       end of the last drawn track line",
            Row(POS_ROW_LINE_END));
  // The buffer has room for every row at its widest with its key unit, plus the closing zero.
  wch block[POS_ROWS * (POS_ROW_UNITS + 1) + 1];
  Pos_BuildRowBlock(block);
  // Keyed: row + 1 before each row; the block ends with a zero unit.
  EXPECT_EQ(1, block[0]);
  const wch* p = block;
  // Each step passes the key unit and the row's measured units, landing on the next key.
  for (i32 r = 0; r < POS_ROWS; ++r) {
    ASSERT_EQ(r + 1, *p) << r;
    i32 units = 0;
    Map_MeasureSymbolString(p + 1, &units);
    p += units + 1;
  }
  EXPECT_EQ(0, *p);
}

TEST_F(PosDlgTest, StoringTheCursorKeepsTheOtherCornerAndTheMarksAlarm) {
  // The second corner set here reads back as x 60, y 50, level -1. The getter takes the second
  // corner's outputs in the order level, y, x.
  Ewin_SetSelection(10, 10, 0, 0, -1, 50, 60);
  // Storing into corner 1 replaces only the first corner, putting the cursor there.
  Pos_StoreCursor(POS_ROW_CORNER1);
  i32 x1, y1, l1, x2, y2, l2;
  Ewin_GetSelection(&x1, &y1, &l1, &l2, &y2, &x2);
  EXPECT_EQ(120, x1);
  EXPECT_EQ(340, y1);
  EXPECT_EQ(-2, l1);
  EXPECT_EQ(60, x2);
  EXPECT_EQ(50, y2);
  EXPECT_EQ(-1, l2);
  // Only a row whose stored position matches the cursor reports true; corner 2 still holds the old
  // corner.
  EXPECT_TRUE(Pos_RowIsCursor(POS_ROW_CORNER1));
  EXPECT_FALSE(Pos_RowIsCursor(POS_ROW_CORNER2));

  const PackedWeekTime alarm = 127u << 24 | 6u << 16;
  Ewin_SetMark(9, 1, 1, alarm, u"Depot", 0);
  // Storing into a mark row moves the mark to the cursor and its level. It keeps the mark's alarm
  // and name, and sets the modified flag.
  Pos_StoreCursor(9);
  i32 x, y, level;
  PackedWeekTime a;
  wch name[MARK_NAME_MAX + 1];
  Ewin_GetMark(9, &x, &y, &a, name, &level);
  EXPECT_EQ(120, x);
  EXPECT_EQ(-2, level);
  EXPECT_EQ(alarm, a);
  EXPECT_EQ(std::u16string(u"Depot"), std::u16string(name));
  EXPECT_EQ(1, Ewin_IsModified());

  // The home and line-end rows take the cursor too; the line end holds only x and y.
  Pos_StoreCursor(POS_ROW_HOME);
  Ewin_GetHome(&x, &y, &level);
  EXPECT_EQ(340, y);
  Pos_StoreCursor(POS_ROW_LINE_END);
  Bld_GetLastLineEnd(&x, &y);
  EXPECT_EQ(120, x);
  EXPECT_TRUE(Pos_RowIsCursor(POS_ROW_LINE_END));
}

TEST_F(PosDlgTest, MarkEditorReadsTheAlarmAndAnEmptyHourClearsIt) {
  Ewin_SetMark(2, 5, 6, 0, u"", 0);
  // An empty hour clears the alarm whatever the minute. An hour that is not a number gives 341,
  // and a minute of 60 gives 344, each with the focus on that field. A refused form stores neither
  // the name nor the alarm.
  const struct {
    const char16_t *hour, *minute;
    u32 message;
    i32 focus;
    PackedWeekTime alarm;
  } cases[] = {
      {u"7", u"30", 0, -1, 127u << 24 | 7u << 16 | 30u << 8},
      {u"", u"30", 0, -1, 0},
      {u"x", u"30", 341, POS_ED_HOUR, 0},
      {u"7", u"60", 344, POS_ED_MINUTE, 0},
  };
  for (const auto& c : cases) {
    // The mark is reset in each case so that a name or alarm stored by an earlier case cannot pass
    // for this one.
    Ewin_SetMark(2, 5, 6, 0, u"", 0);
    Msg_ResetLast();
    PosMarkForm f;
    Pos_FillMarkForm(&f, 2);
    // A mark without an alarm fills in an empty hour.
    EXPECT_EQ(0, f.hour[0]);
    Str_Copy(f.name, u"North");
    Str_Copy(f.hour, c.hour);
    Str_Copy(f.minute, c.minute);
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, Pos_ApplyMarkForm(&f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f.focus);
    // The preset 1 matches no expected alarm, so the check fails unless the getter writes one;
    // null is passed for the outputs not read.
    PackedWeekTime a = 1;
    wch name[MARK_NAME_MAX + 1];
    Ewin_GetMark(2, nullptr, nullptr, &a, name, nullptr);
    EXPECT_EQ(c.alarm, a);
    EXPECT_EQ(std::u16string(c.message ? u"" : u"North"), std::u16string(name));
  }
  PosMarkForm f;
  Ewin_SetMark(2, 5, 6, 127u << 24 | 9u << 16 | 5u << 8, u"X", 0);
  Pos_FillMarkForm(&f, 2);
  // A stored alarm fills the hour padded to two units with a space and the minute padded with a
  // zero.
  EXPECT_EQ(std::u16string(u" 9"), std::u16string(f.hour));
  EXPECT_EQ(std::u16string(u"05"), std::u16string(f.minute));
}

#ifndef _WIN32
// The go-to and mark dialogs run whole natively: the stand-in user types
// into the fields the descriptor points at and ends each showing; a bad
// field brings the dialog back with the focus on it, OK stores.
struct Showing {
  u32 templateId;
  const char16_t* fields[3];  // the edit fields in id order; null left as shown
  int result;
  i32 focus;  // the focus the showing was opened with
};
// These hold the script and how many of its showings have been answered; each test case replaces
// both.
std::vector<Showing> g_showings;
size_t g_shown;

int Answer(u32 templateId, DlgDesc* d) {
  if (g_shown >= g_showings.size()) return DLG_RESULT_CANCEL;
  const Showing& s = g_showings[g_shown++];
  EXPECT_EQ(s.templateId, templateId);
  // The descriptor's 32-bit value at offset 12 is read as the focus the showing opened with.
  EXPECT_EQ(s.focus, i32(Dfw_Get32(d, 12))) << "showing " << g_shown;
  for (int k = 0; k < 3; ++k)
    if (s.fields[k]) Str_Copy(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, DLG_ID_EDIT_FIRST + k), 4)), s.fields[k]);
  return s.result;
}

TEST_F(PosDlgTest, TheDialogsReadWhatTheUserTypedAndComeBackAtTheBadField) {
  Dfw_SetNativeAnswer(Answer);
  const struct {
    const char* what;
    int mark;  // 1 the mark editor of row 2, 0 go to
    std::vector<Showing> showings;
    u32 message;
    PackedWeekTime alarm;  // the mark's after the dialog
    const char16_t* name;
  } cases[] = {
      {"a mark stored at once", 1, {{POS_DLG_EDIT_MARK, {u"7", u"30", u"North"}, DLG_RESULT_OK, -1}}, 0,
       127u << 24 | 7u << 16 | 30u << 8, u"North"},
      {"a bad minute, then good", 1,
       {{POS_DLG_EDIT_MARK, {u"7", u"60", u"North"}, DLG_RESULT_OK, -1},
        {POS_DLG_EDIT_MARK, {nullptr, u"5", nullptr}, DLG_RESULT_OK, POS_ED_MINUTE}},
       344, 127u << 24 | 7u << 16 | 5u << 8, u"North"},
      {"a bad hour, then cancel", 1,
       {{POS_DLG_EDIT_MARK, {u"x", u"1", u"South"}, DLG_RESULT_OK, -1},
        {POS_DLG_EDIT_MARK, {u"8", nullptr, nullptr}, DLG_RESULT_CANCEL, POS_ED_HOUR}},
       341, 0, u""},
      {"go to a level out of range, then a cell", 0,
       {{POS_DLG_GOTO, {u"3", u"4", u"2"}, DLG_RESULT_OK, -1}, {POS_DLG_GOTO, {nullptr, nullptr, u"0"}, DLG_RESULT_OK, POS_GO_LEVEL}},
       373, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Mark 2 starts each case with no alarm and no name.
    Ewin_SetMark(2, 5, 6, 0, u"", 0);
    g_showings = c.showings;
    g_shown = 0;
    Msg_ResetLast();
    if (c.mark) Dlg_EditPositionMark(2);
    else Dlg_GoToPosition();
    // Every scripted showing must have been used, no more and no fewer.
    EXPECT_EQ(c.showings.size(), g_shown);
    EXPECT_EQ(c.message, Msg_LastNumber());
    // The go-to case has no name to check, so the mark is not read.
    if (!c.name) continue;
    PackedWeekTime a = 1;
    wch name[MARK_NAME_MAX + 1];
    Ewin_GetMark(2, nullptr, nullptr, &a, name, nullptr);
    EXPECT_EQ(c.alarm, a);
    EXPECT_EQ(std::u16string(c.name), std::u16string(name));
  }
  // The answer is removed so that later tests do not reach the script.
  Dfw_SetNativeAnswer(nullptr);
}
#endif

}  // namespace

// Go on the stored position centres the view on it, and leaves a view whose
// cursor already stands there as it is: no step is added to its history.
TEST_F(PosDlgTest, GoToTheStoredPositionMovesOnlyAViewThatIsElsewhere) {
  // The home row takes the cursor 120, 340, -2, and the history is emptied so that any step added
  // by Go can be seen.
  Pos_StoreCursor(POS_ROW_HOME);
  Ewin_HistoryClear();
  EXPECT_EQ(0, Pos_OnMarksEnd(POS_BTN_GO, POS_ROW_HOME));
  EXPECT_FALSE(Ewin_HistoryCanBack(g_activeViewSlot)) << "the cursor stood there already";
  // Moving the view elsewhere lets Go bring its cursor back to the stored position.
  Ewin_CentreOnCell(g_activeViewSlot, 500, 600, 0);
  EXPECT_EQ(0, Pos_OnMarksEnd(POS_BTN_GO, POS_ROW_HOME));
  const MapView& m = g_mapViews[g_activeViewSlot];
  EXPECT_EQ(120, m.cursorX);
  EXPECT_EQ(340, m.cursorY);
  EXPECT_EQ(-2, m.level);
}
