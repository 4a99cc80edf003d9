// The timetable point dialog over a scripted user: the messages of OK in
// their order, the rename questions and what each answer stores, the
// weekday pages, the kept departures' fields, the clipboard's extra line,
// the result codes a placement reads, and the rows of the list.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dfw.h"
#include "dialogs/dwxdlg.h"
#include "dialogs/eldlg.h"
#include "dialogs/tpdlg.h"
#include "model/tp.h"
#include "platform/clip.h"
#include "platform/msg.h"
#include "shell/celledit.h"
#include "shell/vwin.h"
#include "tests/pointobj_fixture.h"

namespace {

// Only the address matters: SetUp hands it to Clip_SetWindow and TearDown takes it back, so the
// clipboard calls in these tests have a window to work with.
int g_window;
const u32 kTpCode = 154;  // shape 154: own direction bit 4, opposite 8

// The answers the scripted user gives to questions, in order (3 Yes, 4 No,
// 1 Cancel), and the numbers of every box shown.
std::vector<int> g_answers;
// The number of every box shown, questions or not, in the order shown; tests clear it before the
// step they check and compare whole sequences such as {887, 889, 890}.
std::vector<u32> g_boxes;
// A box without MSG_FLAG_YESNO answers 2 and uses no scripted answer; a question takes the front
// answer, or 1 (Cancel) once the script is used up, so an unplanned question ends in Cancel.
int ScriptedBox(const wch*, const wch*, u32 number, int flags) {
  g_boxes.push_back(number);
  if (!(flags & MSG_FLAG_YESNO)) return 2;
  if (g_answers.empty()) return 1;
  const int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

// Copies through the terminating zero, so the field ends right after the new text whatever it held
// before.
void Put(wch* dst, const char16_t* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

// Any nonzero result from Tp_GetInfo gives "(none)", so a cell with no point compares like any
// other name.
wstr NameAt(i32 x, i32 y) {
  wch name[TP_NAME_MAX + 1] = {0};
  if (Tp_GetInfo(x, y, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, name) != 0)
    return u"(none)";
  return name;
}

// PointObjectTest sets up and clears the store through InitStore and ClearStore; SetUp adds the
// scripted message front end, and TearDown removes it and any native answer before clearing the
// store, so no later test meets this file's lambdas.
class TpDlg : public PointObjectTest {
 protected:
  void InitStore() override { Tp_Init(); }
  void ClearStore() override { Tp_Clear(); }
  void SetUp() override {
    PointObjectTest::SetUp();
    Clip_SetWindow(&g_window);
    Tp_Clear();
    // Static so the table handed to Msg_SetFrontEnd outlives SetUp; only the box entry is filled.
    static const MsgFrontEnd front = {ScriptedBox, nullptr, nullptr, nullptr, nullptr, nullptr};
    Msg_SetFrontEnd(&front);
    g_answers.clear();
    g_boxes.clear();
  }
  void TearDown() override {
    Msg_SetFrontEnd(nullptr);
    Dfw_SetNativeAnswer(nullptr);
    Clip_SetWindow(nullptr);
    Tp_Clear();
    PointObjectTest::TearDown();
  }
  // A point of the name at (x, 1); 0 made.
  int Make(i32 x, const char16_t* name) {
    // No resets, capacity and kept count 0, value 0, direction mask 4, no flags; the cast lets u""
    // literals reach the wch parameter.
    return Tp_Create(x, 1, 0, 0, nullptr, 0, 0, 0, 4, 0, reinterpret_cast<const wch*>(name));
  }
  // Opens the form on (x, 1, 0) with kTpCode; a failed fill is reported but the form is still
  // returned, and every Open needs its Close.
  TpForm* Open(i32 x) {
    TpForm* f = new TpForm;
    EXPECT_GE(Tpd_FillForm(f, x, 1, 0, kTpCode), 0);
    return f;
  }
  // Tpd_FreeForm releases what the fill attached before the form itself is deleted.
  void Close(TpForm* f) {
    Tpd_FreeForm(f);
    delete f;
  }
};

// The first row has a bad name, a bad page and a bad rule, yet only the name's box 882 appears:
// each row shows exactly one box, moves the focus to the first field at fault, and stores nothing.
TEST_F(TpDlg, OkChecksNameThenPageThenRuleAndStoresNothingOnAFault) {
  struct Case {
    const char* what;
    const char16_t* name;
    const char16_t* rule;
    int badHour;  // -1 none; else that hour line holds a minute above 59
    u32 message;  // 0: a message of the rule reader
    i32 focus;
    const char16_t* shown;
  } cases[] = {
      {"empty name before anything", u"  ", u"(((", 3, 882, TPD_ID_NAME, nullptr},
      {"a character a name cannot hold", u"Yard:2", u"", -1, 883, TPD_ID_NAME, u"\":\""},
      {"17 characters", u"ABCDEFGHIJKLMNOPQ", u"", -1, 884, TPD_ID_NAME, nullptr},
      {"an open quote", u"\"Yard", u"", -1, 885, TPD_ID_NAME, nullptr},
      {"the page before the rule", u"Yard", u"(((", 3, 0, TPD_ID_HOUR_FIRST + 3, nullptr},
      {"the rule", u"Yard", u"(((", -1, 0, TPD_ID_RULE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    TpForm* f = Open(1);
    Put(f->name, c.name);
    Put(f->rule, c.rule);
    // The hour line's text starts at hour × RULE_HOUR_LINE in the flat lines buffer; "75" is a
    // minute above 59.
    if (c.badHour >= 0) Put(f->lines + c.badHour * RULE_HOUR_LINE, u"75");
    EXPECT_EQ(DFW_FORM_AGAIN, g_tpdForm.apply(f));
    EXPECT_EQ(c.focus, f->focus);
    EXPECT_EQ(0, f->stored);
    ASSERT_EQ(1u, g_boxes.size());
    if (c.message) {
      EXPECT_EQ(c.message, g_boxes[0]);
    }
    if (c.shown) {
      EXPECT_NE(wstr::npos, wstr(Msg_LastText()).find(c.shown)) << U8(Msg_LastText());
    }
    EXPECT_EQ(nullptr, Tp_FindAtCell(1, 1, 0));
    Close(f);
  }
}

TEST_F(TpDlg, OkStoresTheFormAndNothingWhenNothingChanged) {
  TpForm* f = Open(1);
  EXPECT_EQ(0, f->exists);
  Put(f->name, u"Yard");
  Put(f->rule, u"A");
  Put(f->lines + 7 * RULE_HOUR_LINE, u"5,35");
  // Bit k stands for weekday k + 1, so 0x1F is Monday to Friday and 0x60 Saturday and Sunday.
  f->dayMask = 0x1F;  // Monday to Friday
  f->kind = 5;
  f->dirMask = 8;
  ASSERT_EQ(DFW_FORM_STORED, g_tpdForm.apply(f));
  EXPECT_EQ(1, f->stored);
  Close(f);
  // Read back: the page of Wednesday is the one of Monday to Friday.
  f = Open(1);
  EXPECT_EQ(1, f->exists);
  EXPECT_EQ(wstr(u"Yard"), wstr(f->name));
  EXPECT_EQ(5u, f->kind);
  EXPECT_EQ(8u, f->dirMask);
  EXPECT_EQ(0x1Fu, f->dayMask);
  EXPECT_EQ(wstr(u"5,35"), wstr(f->lines + 7 * RULE_HOUR_LINE));
  EXPECT_EQ(0, Tpd_ShowDay(f, 6));
  EXPECT_EQ(wstr(u""), wstr(f->lines + 7 * RULE_HOUR_LINE));
  EXPECT_EQ(0x60u, f->dayMask);
  EXPECT_NE(0u, Tp_FindAtCell(1, 1, 0)->WordCount);
  // OK on what was read stores nothing.
  g_boxes.clear();
  // The form matches what was read, so OK returns DFW_FORM_UNCHANGED without a box.
  EXPECT_EQ(DFW_FORM_UNCHANGED, g_tpdForm.apply(f));
  EXPECT_EQ(0, f->stored);
  EXPECT_TRUE(g_boxes.empty());
  Close(f);
}

TEST_F(TpDlg, APageThatDoesNotParseStaysShown) {
  TpForm* f = Open(1);
  Put(f->lines + 2 * RULE_HOUR_LINE, u"10,5");  // not ascending
  // "10,5" does not parse, so the switch to day 4 is refused: the call returns the focus of the
  // bad hour line, shows a box, and the form stays on day 1 with the typed text.
  EXPECT_EQ(TPD_ID_HOUR_FIRST + 2, Tpd_ShowDay(f, 4));
  EXPECT_EQ(1, f->day);
  EXPECT_EQ(wstr(u"10,5"), wstr(f->lines + 2 * RULE_HOUR_LINE));
  EXPECT_FALSE(g_boxes.empty());
  Close(f);
}

// Box 887 asks whether every part is renamed (3 every part, 4 this part only, 1 cancel); 888
// refuses a taken name for every part; 889 asks to join the point of that name and 890 whether the
// form's lists go with it.
TEST_F(TpDlg, RenameQuestionsDecideWhichPartsAndPointsChange) {
  struct Case {
    const char* what;
    const char16_t* newName;
    std::vector<int> answers;
    std::vector<u32> boxes;
    int result;
    const char16_t* first;  // the name at the cell edited afterwards
    const char16_t* second;  // at the point's other part
    bool otherRule;  // the other point "Depot" took the form's rule
  } cases[] = {
      {"cancel stays", u"North", {1}, {887}, DFW_FORM_AGAIN, u"Yard", u"Yard", false},
      {"yes renames every part", u"North", {3}, {887}, DFW_FORM_STORED, u"North", u"North", false},
      {"no renames this part only", u"North", {4}, {887}, DFW_FORM_STORED, u"North", u"Yard", false},
      {"every part to a taken name", u"Depot", {3}, {887, 888}, DFW_FORM_AGAIN, u"Yard", u"Yard", false},
      {"this part joins, its lists stay behind", u"Depot", {4, 3, 4}, {887, 889, 890}, DFW_FORM_STORED, u"Depot", u"Yard",
       false},
      {"this part joins with its lists", u"Depot", {4, 3, 3}, {887, 889, 890}, DFW_FORM_STORED, u"Depot", u"Yard", true},
      {"joining declined", u"Depot", {4, 4}, {887, 889}, DFW_FORM_AGAIN, u"Yard", u"Yard", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tp_Clear();
    ASSERT_EQ(0, Make(1, u"Yard"));
    ASSERT_EQ(0, Make(2, u"Yard"));
    ASSERT_EQ(0, Make(9, u"Depot"));
    TpForm* f = Open(1);
    // Cells 1 and 2 share the name Yard, so the form sees two parts.
    EXPECT_EQ(2u, f->parts);
    Put(f->name, c.newName);
    Put(f->rule, u"B");
    Put(f->lines + 8 * RULE_HOUR_LINE, u"0");  // a rule naming a line alone needs departures
    g_answers = c.answers;
    g_boxes.clear();
    EXPECT_EQ(c.result, g_tpdForm.apply(f));
    EXPECT_EQ(c.boxes, g_boxes);
    EXPECT_EQ(wstr(c.first), NameAt(1, 1));
    EXPECT_EQ(wstr(c.second), NameAt(2, 1));
    // A nonzero WordCount means Depot now holds the form's rule.
    EXPECT_EQ(c.otherRule, Tp_FindByName(u"Depot")->WordCount != 0);
    Close(f);
  }
}

// "depot" finds "Depot" regardless of case: answering 3 to 889 joins the cell as an extra cell,
// and 4 to 890 leaves the lists behind, so the count stays 1.
TEST_F(TpDlg, ANewCellJoinsAPointByItsName) {
  ASSERT_EQ(0, Make(9, u"Depot"));
  TpForm* f = Open(1);
  Put(f->name, u"depot");
  g_answers = {3, 4};
  EXPECT_EQ(DFW_FORM_STORED, g_tpdForm.apply(f));
  EXPECT_EQ((std::vector<u32>{889, 890}), g_boxes);
  EXPECT_EQ(1u, Tp_Count());
  EXPECT_EQ(1u, Tp_FindByName(u"Depot")->ExtraCells);
  Close(f);
}

// Static so the captureless lambda can reach them between the dialog's showings.
TEST_F(TpDlg, TheDialogAnswersTwoOnceStoredElseOneAndShowsWeekdayPages) {
  static std::vector<int> ends;
  static std::vector<int> shownDays;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(TPD_DLG), t);
    // One bit per checked day box, bit k for TPD_ID_DAY_FIRST + k, recorded at each showing.
    u32 days = 0;
    for (int k = 0; k < 7; ++k)
      if (Dfw_IsChecked(d, TPD_ID_DAY_FIRST + k)) days |= 1u << k;
    shownDays.push_back(int(days));
    wch* hour6 = static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, TPD_ID_HOUR_FIRST + 6), 4));
    // All seven days are checked on the first showing; unchecking all but Monday and typing 15 in
    // hour 6 makes a Monday departure at 6:15.
    if (days == 0x7F) {
      // The first page: for Monday only, a departure at 6:15.
      for (int k = 1; k < 7; ++k) Dfw_SetItemFlags(Dfw_FindDescItem(d, TPD_ID_DAY_FIRST + k), 0);
      Put(hour6, u"15");
    }
    if (days == 1) {
      EXPECT_EQ(wstr(u"15"), wstr(hour6));
    }
    // Each showing uses up one scripted end; the day end codes switch the page and show the dialog
    // again.
    const int end = ends.front();
    ends.erase(ends.begin());
    return end;
  });
  ends = {DLG_RESULT_CANCEL};
  // Cancel returns 1 and creates no point.
  EXPECT_EQ(1, Dlg_EditTp(1, 1, 0, kTpCode));
  EXPECT_EQ(nullptr, Tp_FindAtCell(1, 1, 0));
  // F3 shows Tuesday (the days without times), F2 Monday again with its
  // typed page, OK stores.
  shownDays.clear();
  ends = {TPD_END_DAY_FIRST + 1, TPD_END_DAY_FIRST, DLG_RESULT_OK};
  // The pages shown are all days (0x7F), then Tuesday's group 0x7E of the days left without times,
  // then Monday alone (0x01) with its typed line; storing returns 2.
  EXPECT_EQ(2, Dlg_EditTp(1, 1, 0, kTpCode));
  EXPECT_EQ((std::vector<int>{0x7F, 0x7E, 0x01}), shownDays);
  TpForm* f = Open(1);
  EXPECT_EQ(wstr(u"15"), wstr(f->lines + 6 * RULE_HOUR_LINE));
  EXPECT_EQ(1u, f->dayMask);
  Close(f);
  // Opened again and left as it is: 1, which stops a placement.
  ends = {DLG_RESULT_OK};
  EXPECT_EQ(1, Dlg_EditTp(1, 1, 0, kTpCode));
}

// Cancel yields EWIN_PLACE_DIALOG and leaves the cell CELL_EMPTY with no point; OK writes kTpCode
// to the grid and creates the point.
TEST_F(TpDlg, PlacingAnElementOpensTheDialogAndStopsWhenNothingWasStored) {
  static int end;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc*) {
    EXPECT_EQ(u32(TPD_DLG), t);
    return end;
  });
  end = DLG_RESULT_CANCEL;
  EXPECT_EQ(EWIN_PLACE_DIALOG, Ewin_PlaceCode(3, 4, 0, kTpCode));
  EXPECT_EQ(CELL_EMPTY, Grid_GetCell(3, 4, 0));
  EXPECT_EQ(0u, Tp_Count());
  end = DLG_RESULT_OK;
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(3, 4, 0, kTpCode));
  EXPECT_EQ(kTpCode, Grid_GetCell(3, 4, 0));
  EXPECT_NE(nullptr, Tp_FindAtCell(3, 4, 0));
}

// A point laid again on its own cell keeps the direction it was given: the
// dialog opens on the point as it is, and OK stores it unchanged.
TEST_F(TpDlg, LayingThePointAgainOnItsCellKeepsItsDirection) {
  // A choice of 0 or more checks that direction button; below 0 it only reads the checked button
  // and records it as -10 - k, so a found button 0 (-10) differs from the unread value -1.
  static int choice;
  Dfw_SetNativeAnswer([](u32, DlgDesc* d) {
    for (int k = 0; k < 3; ++k) {
      u8* r = Dfw_FindDescItem(d, TPD_ID_DIRECTION + k);
      EXPECT_NE(nullptr, r);
      if (!r) return int(DLG_RESULT_CANCEL);
      if (choice < 0) {
        if (r[6] & DLG_BUTTON_CHECKED) choice = -10 - k;  // what the dialog shows
      } else {
        r[6] = u8(k == choice ? r[6] | DLG_BUTTON_CHECKED : r[6] & ~DLG_BUTTON_CHECKED);
      }
    }
    return int(DLG_RESULT_OK);
  });
  choice = 0;  // own direction
  ASSERT_EQ(EWIN_PLACED, Ewin_PlaceCode(3, 4, 0, kTpCode));
  u32 dirs = 0;
  ASSERT_EQ(0, Tp_GetInfo(3, 4, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &dirs, nullptr, nullptr));
  // Masking with 12 keeps the two direction bits of kTpCode; 4 is its own direction.
  EXPECT_EQ(4u, dirs & 12u);
  choice = -1;  // the dialog as it opens, confirmed
  Ewin_PlaceCode(3, 4, 0, kTpCode);
  EXPECT_EQ(-10, choice) << "the dialog showed the point's own direction";
  ASSERT_EQ(0, Tp_GetInfo(3, 4, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &dirs, nullptr, nullptr));
  EXPECT_EQ(4u, dirs & 12u) << "laid again, the point keeps its direction";
}

TEST_F(TpDlg, TheStyleBarChangesTheCellsStyleAndIsRemembered) {
  ASSERT_EQ(0, Dlg_SetBauformTp(0));
  ASSERT_EQ(0, Tp_Create(1, 1, 0, 0, nullptr, 0, 0, 4, 4, 0, u"Yard"));
  Dfw_SetNativeAnswer([](u32, DlgDesc* d) {
    u8* bar = Dfw_FindDescType(d, DLG_PICTURE_VALUE);
    EXPECT_NE(nullptr, bar);
    if (!bar) return int(DLG_RESULT_CANCEL);
    // The bar opens on the point's value 4 given to Tp_Create; writing 7 makes 7 both the cell's
    // value and the remembered style.
    EXPECT_EQ(4, bar[16]);
    EXPECT_EQ(18, bar[18]);
    bar[16] = 7;
    return int(DLG_RESULT_OK);
  });
  EXPECT_EQ(2, Dlg_EditTp(1, 1, 0, kTpCode));
  EXPECT_EQ(7u, Tp_GetValue(1, 1, 0));
  EXPECT_EQ(7u, Dlg_GetBauformTp());
}

TEST_F(TpDlg, TheExtraLineTravelsAndIsCheckedWhenPasted) {
  TpForm* f = Open(1);
  f->flags = TP_F_REFUSE3 | TP_F_NO_MSG13 | TP_F_EXTRA;
  f->capacity = 4, f->queueCount = 2, f->extra = 45000;
  f->resets[0] = 0x1F040000;
  wch line[160];
  Tpd_FormatExtraLine(f, line, 160);
  // The fields in order: refusal kind 2 for TP_F_REFUSE3, two report fields where 0 sets
  // TP_F_NO_MSG13 and TP_F_SLOT5, capacity 4, kept count 2, the six resets in hex, then the stop
  // time 45000.
  EXPECT_EQ(wstr(u"2,0,1,4,2,1f040000,0,0,0,0,0,45000"), wstr(line));
  struct Case {
    const char* what;
    const char16_t* line;
    u32 flags, capacity, queue, reset0, extra;
  } cases[] = {
      {"as copied", u"2,0,1,4,2,1f040000,0,0,0,0,0,45000", TP_F_REFUSE3 | TP_F_NO_MSG13 | TP_F_EXTRA, 4, 2,
       0x1F040000, 45000},
      {"kind 1, both reports off, no stop time", u"1,0,0,3,1,0,0,0,0,0,0,-1", TP_F_REFUSE2 | TP_F_NO_MSG13 | TP_F_SLOT5,
       3, 1, 0, 0},
      {"61 kept and more kept now than may be: as before", u"0,1,1,61,9,0,0,0,0,0,0,-1", 0, 1, 1, 0, 0},
      {"24:00 is 0:00, 25:00 none", u"0,1,1,1,0,7f180000,0,0,0,0,0,0", TP_F_EXTRA, 1, 0, 0x7F000000, 0},
      {"a stop time above 600000 is 0", u"3,1,1,1,0,7f190000,0,0,0,0,0,600001", TP_F_REFUSE4 | TP_F_EXTRA, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TpForm* g = Open(2);
    // Capacity and kept count preset to 1, so a refused pair shows up as these values.
    g->capacity = 1, g->queueCount = 1;
    ASSERT_EQ(0, Tpd_ReadExtraLine(reinterpret_cast<const wch*>(c.line), g));
    EXPECT_EQ(c.flags, g->flags);
    EXPECT_EQ(c.capacity, g->capacity);
    EXPECT_EQ(c.queue, g->queueCount);
    EXPECT_EQ(c.reset0, g->resets[0]);
    EXPECT_EQ(c.extra, g->extra);
    Close(g);
  }
  TpForm* g = Open(2);
  // A line of three fields is refused with 1.
  EXPECT_EQ(1, Tpd_ReadExtraLine(u"1,2,3", g));
  Close(g);
  Close(f);
}

TEST_F(TpDlg, CopyAndPasteCarryTheWholePoint) {
  TpForm* f = Open(1);
  Put(f->name, u"Yard");
  Put(f->rule, u"A");
  Put(f->lines + 8 * RULE_HOUR_LINE, u"0,30");
  f->dayMask = 0x60;
  f->capacity = 2;
  ASSERT_EQ(0, Tpd_CopyForm(f));
  TpForm* g = Open(2);
  ASSERT_EQ(0, Tpd_PasteForm(g));
  EXPECT_EQ(wstr(u"Yard"), wstr(g->name));
  EXPECT_EQ(wstr(u"A"), wstr(g->rule));
  EXPECT_EQ(2u, g->capacity);
  // The paste opens on Monday, which has no departures; Sunday's page carries the copied 0:30 and
  // the group 0x60.
  EXPECT_EQ(wstr(u""), wstr(g->lines + 8 * RULE_HOUR_LINE));  // Monday has none
  EXPECT_EQ(0, Tpd_ShowDay(g, 7));
  EXPECT_EQ(wstr(u"0,30"), wstr(g->lines + 8 * RULE_HOUR_LINE));
  EXPECT_EQ(0x60u, g->dayMask);
  // A clipboard without the extra line pastes nothing.
  ASSERT_EQ(0, Clip_Empty());
  ASSERT_EQ(0, Clip_AppendLine(u"Other"));
  ASSERT_EQ(0, Clip_AppendLine(u""));
  // Without the extra line the paste returns 1 and the form keeps its name.
  EXPECT_EQ(1, Tpd_PasteForm(g));
  EXPECT_EQ(wstr(u"Yard"), wstr(g->name));
  Close(f);
  Close(g);
}

// Fields are checked as capacity, kept count, resets, stop time; each fault returns that field's
// focus with one box, and the form's capacity stays 0.
TEST_F(TpDlg, TheKeptDeparturesFieldsAreCheckedInOrder) {
  struct Case {
    const char* what;
    const char16_t *capacity, *queue, *reset, *extra;
    i32 focus;
    u32 message;  // 0: the time reader's
  } cases[] = {
      {"61 may be kept", u"61", u"0", u"", u"", TPD_ID_CAPACITY, 877},
      {"no number", u"x", u"0", u"", u"", TPD_ID_CAPACITY, 877},
      {"kept now above", u"3", u"5", u"", u"", TPD_ID_QUEUE, 878},
      {"kept now 61", u"3", u"61", u"", u"", TPD_ID_QUEUE, 877},
      {"a time out of range", u"3", u"1", u"Mon:25:00", u"", TPD_ID_RESET_FIRST + 2, 0},
      {"weekdays without a time", u"3", u"1", u"Mon 6:30", u"", TPD_ID_RESET_FIRST + 2, 356},
      {"a stop time of 601", u"3", u"1", u"", u"601", TPD_ID_EXTRA, 786},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TpForm* f = Open(1);
    TpSettingsText shown, t;
    Tpd_SettingsText(f, &shown);
    t = shown;
    Put(t.capacity, c.capacity);
    Put(t.queue, c.queue);
    Put(t.resets[2], c.reset);
    Put(t.extra, c.extra);
    g_boxes.clear();
    EXPECT_EQ(c.focus, Tpd_ReadSettings(&t, &shown, 1, 1, f));
    ASSERT_EQ(1u, g_boxes.size());
    if (c.message) {
      EXPECT_EQ(c.message, g_boxes[0]);
    }
    EXPECT_EQ(0u, f->capacity);
    Close(f);
  }
  // Accepted: the fields, the two reports off, the stop time in seconds.
  TpForm* f = Open(1);
  TpSettingsText shown, t;
  Tpd_SettingsText(f, &shown);
  t = shown;
  Put(t.capacity, u"5");
  Put(t.queue, u"2");
  Put(t.resets[1], u"Sat+Sun:6:30");
  Put(t.extra, u"600");
  // The two arguments of 0 turn both reports off, setting TP_F_NO_MSG13 and TP_F_SLOT5.
  ASSERT_EQ(0, Tpd_ReadSettings(&t, &shown, 0, 0, f));
  EXPECT_EQ(5u, f->capacity);
  EXPECT_EQ(2u, f->queueCount);
  // Days 0x60, hour 6, minute 0x1E (30), second 0; the stop time of 600 seconds is stored as
  // 600000.
  EXPECT_EQ(0x60061E00u, f->resets[1]);
  EXPECT_EQ(600000u, f->extra);
  EXPECT_EQ(u32(TP_F_EXTRA | TP_F_NO_MSG13 | TP_F_SLOT5), f->flags);
  // Shown again: a stored fraction of a second stays while its field and
  // the times are left as shown; an emptied field clears the stop time.
  f->extra = 1500;
  Tpd_SettingsText(f, &shown);
  // 1500 is shown as "1"; since the text comes back as shown, the stored 1500 is kept.
  EXPECT_EQ(wstr(u"1"), wstr(shown.extra));
  t = shown;
  ASSERT_EQ(0, Tpd_ReadSettings(&t, &shown, 1, 1, f));
  EXPECT_EQ(1500u, f->extra);
  EXPECT_EQ(0x60061E00u, f->resets[1]);
  EXPECT_EQ(u32(TP_F_EXTRA), f->flags);
  Put(t.extra, u"");
  ASSERT_EQ(0, Tpd_ReadSettings(&t, &shown, 1, 1, f));
  // An emptied stop time clears TP_F_EXTRA, and with both reports on no flag remains.
  EXPECT_EQ(0u, f->flags);
  Close(f);
}

TEST_F(TpDlg, ListRowsOnePerCellInNameOrder) {
  ASSERT_EQ(0, Tp_Create(5, 6, -1, 0, nullptr, 3, 2, 7, 4, TP_F_NO_MSG13, u"Yard"));
  ASSERT_EQ(0, Tp_Create(5, 7, -1, 0, nullptr, 3, 2, 0, 4, TP_F_NO_MSG13, u"Yard"));
  ASSERT_EQ(0, Tp_Create(7, 8, 0, 0, nullptr, 0, 0, 12, 4, TP_F_NO_MSG13 | TP_F_SLOT5, u"depot"));
  // Room for three rows plus the closing units, one of which holds the final zero.
  const i32 units = 3 * TPD_ROW_UNITS + 2;
  wch block[units];
  i32 positions[9];
  // Rows are sorted by name regardless of case, so depot comes first; Yard's second cell, whose
  // value is 0, leaves the value column blank.
  ASSERT_EQ(3, Dlg_FillTpListText(block, units, positions));
  struct Row {
    u16 key;
    const char16_t* name;
    const char16_t* tail;  // after the closing mark
    i32 x, y, level;
  } rows[] = {
      {1, u"depot           ", u" 12  #1-  --", 7, 8, 0},
      {2, u"Yard            ", u" 7   2  -L", 5, 6, -1},
      {3, u"Yard            ", u"     2  -L", 5, 7, -1},
  };
  const wch* w = block;
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rows[r].key, w[0]);
    EXPECT_EQ(6, w[1]);
    EXPECT_EQ(wstr(rows[r].name), wstr(w + 7, 16));
    EXPECT_EQ(6, w[23]);
    wstr tail = rows[r].tail;
    // The language file's " -" of a point that keeps none.
    const size_t hash = tail.find(u"#1-");
    if (hash != wstr::npos) tail.replace(hash, 3, u" -");
    EXPECT_EQ(tail, wstr(w + 24));
    EXPECT_EQ(rows[r].x, positions[r * 3]);
    EXPECT_EQ(rows[r].y, positions[r * 3 + 1]);
    EXPECT_EQ(rows[r].level, positions[r * 3 + 2]);
    // Rows lie end to end, each closed by a zero.
    w += wstr(w).size() + 1;
  }
  EXPECT_EQ(0, w[0]);
  // Room for two rows: warning 840.
  g_boxes.clear();
  // With room for two rows, only two are filled and warning 840 is shown.
  EXPECT_EQ(2, Dlg_FillTpListText(block, 2 * TPD_ROW_UNITS + 2, positions));
  EXPECT_EQ((std::vector<u32>{840}), g_boxes);
}

TEST_F(TpDlg, TheListHandsBackTheCellOfTheChosenRow) {
  ASSERT_EQ(0, Tp_Create(5, 6, -1, 0, nullptr, 0, 0, 0, 4, 0, u"Yard"));
  ASSERT_EQ(0, Tp_Create(5, 7, -1, 0, nullptr, 0, 0, 0, 4, 0, u"Yard"));
  static u32 row;
  static int end;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(TPD_DLG_LIST), t);
    EXPECT_EQ(2, Dfw_ListItemCount(Dfw_FindDescItem(d, DLG_ID_LIST)));
    // Rows count from 1: row 2 is Yard's cell at (5, 7, -1).
    Dfw_PickListChoose(row);
    return end;
  });
  // Saved here and put back at the end, since the test clears the active view slot.
  const i32 active = g_activeViewSlot;
  g_activeViewSlot = -1;
  i32 x = 0, y = 0, level = 0;
  row = 2, end = DLG_RESULT_OK;
  // Without an active view the list opens all the same; nothing is centred.
  EXPECT_EQ(1, Dlg_PickTp(&x, &y, &level));
  EXPECT_EQ(7, y);
  y = 0;
  g_activeViewSlot = 0;
  EXPECT_EQ(1, Dlg_PickTp(&x, &y, &level));
  EXPECT_EQ(5, x);
  EXPECT_EQ(7, y);  // the point's second part
  EXPECT_EQ(-1, level);
  end = DLG_RESULT_CANCEL;
  // Cancel returns 0.
  EXPECT_EQ(0, Dlg_PickTp(&x, &y, &level));
  g_activeViewSlot = active;
}

}  // namespace
