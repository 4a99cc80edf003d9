// The line table dialogs over a scripted user: the rows of the line list
// and of the reference list, the new-line and rename forms with their
// numbered messages (a refused form opens again), and the loop's buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dfw.h"
#include "dialogs/infotext.h"
#include "dialogs/lindlg.h"
#include "model/dwx.h"
#include "model/lfst.h"
#include "model/line.h"
#include "operation/trn.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "render/map.h"
#include "shell/ewin.h"
#include "shell/vwin.h"
#include "tests/pointobj_fixture.h"

namespace {

using Answer = std::function<int(u32 templateId, DlgDesc* desc)>;
// Scripted answers are consumed from the front, one for each native dialog opened.
std::vector<Answer> g_answers;
// The template of every dialog opened, in order, so a test can check the sequence of dialogs.
std::vector<u32> g_templates;

// Once the script is used up every further dialog is cancelled, which lets a dialog loop end.
int Answered(u32 templateId, DlgDesc* desc) {
  g_templates.push_back(templateId);
  // Without this guard, front() on an empty queue would be undefined.
  if (g_answers.empty()) return DLG_RESULT_CANCEL;
  Answer a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a(templateId, desc);
}

// Types into the edit field of the control.
void Type(DlgDesc* desc, i32 control, const char16_t* text) {
  // Fails the test if the control is missing, then copies the text into the buffer that
  // Dfw_GetPtr(r, 4) gives for the item.
  u8* r = Dfw_FindDescItem(desc, control);
  ASSERT_NE(nullptr, r) << control;
  Str_Copy(static_cast<wch*>(Dfw_GetPtr(r, 4)), text);
}
// A missing control reads as "(none)", so the comparison fails with a readable value.
std::u16string Field(DlgDesc* desc, i32 control) {
  u8* r = Dfw_FindDescItem(desc, control);
  return r ? std::u16string(static_cast<wch*>(Dfw_GetPtr(r, 4))) : u"(none)";
}

// The form's fields typed, then OK.
Answer Form(const char16_t* name, const char16_t* position, const char16_t* copyFrom = u"") {
  return [=](u32 templateId, DlgDesc* desc) {
    // The new-line and rename forms keep their position field right after their name field, so
    // first + 1 serves both forms.
    const i32 first = templateId == LIN_DLG_NEW ? LIN_NEW_NAME : LIN_RN_NAME;
    Type(desc, first, name);
    Type(desc, first + 1, position);
    if (templateId == LIN_DLG_NEW) Type(desc, LIN_NEW_COPY, copyFrom);
    return DLG_RESULT_OK;
  };
}
// The list ends with a button while the line is current.
Answer Button(int code, LineId line) {
  // Sets the current line first, as if the user had selected that row before pressing the button.
  return [=](u32, DlgDesc*) {
    LinDlg_SetCurrentLine(line);
    return code;
  };
}

// The items of a keyed block: key and text with the symbol-string marks
// written as "<n>".
struct Item {
  u16 key;
  std::u16string text;
};
// Each item is a key character followed by zero-terminated text. The pointer steps over the key,
// the text and the zero, and a zero key ends the block. For example, key 3 with text 2,'A' reads
// as {3, "<2>A"}.
std::vector<Item> Items(const wch* block) {
  std::vector<Item> items;
  for (const wch* p = block; *p; p += Str_Len(p + 1) + 2) {
    std::u16string t;
    for (const wch* c = p + 1; *c; ++c) {
      // Control characters below 32 are written as "<n>", so the expected rows stay readable.
      if (*c < 32) t += u"<" + std::u16string(1, char16_t(u'0' + *c)) + u">";
      else t += *c;
    }
    items.push_back({*p, t});
  }
  return items;
}

std::vector<std::u16string> LineNames() {
  std::vector<std::u16string> names;
  // Lin_IdAt returns 0 past the last line, so the names come out in table order.
  for (i32 i = 0; Lin_IdAt(i); ++i) {
    wch n[LINE_NAME_SIZE];
    Lin_GetName(Lin_IdAt(i), n, 0);
    names.push_back(n);
  }
  return names;
}

// Creates a one-vehicle train of the given line and number, running as runsAs.
void AddTrain(LineId line, i32 number, LineId runsAs, int onTrack) {
  TrainRec t = {};
  t.Line = line;
  t.CurLine = runsAs;
  t.Number = number;
  t.LastCell = 2;
  t.VehicleCount = 1;
  t.MaxSpeed = 80000;
  t.Accel = 50;
  t.Brake = 100;
  t.HomeDepot = 1;
  t.HomePlace = 1;
  TrainCompositionEntry comp[1] = {{0x1230u, 0}};
  ASSERT_EQ(0, TrnList_Create(comp, &t, u"", 100 + number, 200, 0));
  TrainRec* made = TrnList_Find(line, number);
  ASSERT_NE(nullptr, made);
  // The TRN_OFF_TRACK flag alone decides whether the train counts as on the track or parked.
  if (onTrack) made->StateFlags &= ~u32(TRN_OFF_TRACK);
  else made->StateFlags |= TRN_OFF_TRACK;
}

class LinDlg : public PointObjectTest {
 protected:
  // Both stores are active because a line's references come from both Dwx and LFST points.
  void InitStore() override {
    Dwx_Init();
    Lfst_Init();
  }
  void ClearStore() override {
    Dwx_Clear();
    Lfst_Clear();
  }
  // Resets the train list, last message, scripted answers, current line and list rows, so each
  // test starts with nothing selected.
  void SetUp() override {
    PointObjectTest::SetUp();
    TrnList_Init();  // the line table asks the train list, as after start-up
    TrnList_Clear();
    Msg_ResetLast();
    g_answers.clear();
    g_templates.clear();
    Dfw_SetNativeAnswer(Answered);
    LinDlg_SetCurrentLine(0);
    LinDlg_SetListRows(0, 0);
    // The reference test moves the active view's cursor, so the slot and window are saved here and
    // restored in TearDown.
    savedSlot = g_activeViewSlot;
    savedWindow = g_mapViews[0].window;
  }
  void TearDown() override {
    g_mapViews[0].window = savedWindow;
    g_activeViewSlot = savedSlot;
    Dfw_SetNativeAnswer(nullptr);
    TrnList_Clear();
    PointObjectTest::TearDown();
  }
  // A Dwx point at the cell whose rule names the line.
  void NameInDwx(i32 x, i32 y, i32 level, const char16_t* name, LineId line) {
    // A Dwx point named by name, then given the rule {1, line, 0} so that it refers to that line.
    ASSERT_EQ(0, Dwx_Set(x, y, level, 0, 4, name));
    const u32 rule[3] = {1, line, 0};
    ASSERT_EQ(0, Dwx_SetRule(x, y, level, rule, 3));
  }
  i32 savedSlot;
  void* savedWindow;
};

// ---------------------------------------------------------------- rows

TEST_F(LinDlg, ListRowsShowNameTrainCountsUseAndText) {
  // A: three trains, one running as B on the track, one parked; B's text.
  AddTrain(lineA, 1, lineA, 1);
  // The parked train and the one running as B are counted differently in A's row.
  AddTrain(lineA, 2, lineA, 0);
  AddTrain(lineA, 3, lineB, 1);
  ASSERT_EQ(0, Lin_SetText(lineB, u"night service"));
  NameInDwx(4, 5, 0, u"Yard", lineA);
  // With B current, B's row is the one selected.
  LinDlg_SetCurrentLine(lineB);
  wch block[400];
  // The builder returns the number of rows it wrote.
  ASSERT_EQ(2, Dlg_FillLineRows(block, 400));
  const std::vector<Item> rows = Items(block);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(lineA, rows[0].key);
  EXPECT_EQ(u"<2>          A<2>    3    1    1    0    1    +        ", rows[0].text);
  EXPECT_EQ(lineB, rows[1].key);
  EXPECT_EQ(u"<2>          B<2>    0    0    0    1    1    -   <4> ", rows[1].text);
  i32 selected, top;
  LinDlg_GetListRows(&selected, &top);
  EXPECT_EQ(1, selected) << "the current line's row is selected";
}

// Below LIN_ROW_RESERVE no row is built. At exactly the reserve one row fits before message 320
// stops the build, and 60 more units leave room for both rows without a message.
TEST_F(LinDlg, ListBuilderStopsWithItsMessageWhenARowMightNotFit) {
  const struct {
    i32 size, rows;
    u32 message;
  } cases[] = {{LIN_ROW_RESERVE - 1, 0, 320}, {LIN_ROW_RESERVE, 1, 320}, {LIN_ROW_RESERVE + 60, 2, 0}};
  for (const auto& c : cases) {
    Msg_ResetLast();
    // The block is filled with 0xFFFF beforehand, so Items only stops if the builder wrote its own
    // ending zero.
    std::vector<wch> block(size_t(c.size), wch(0xFFFF));
    EXPECT_EQ(c.rows, Dlg_FillLineRows(block.data(), c.size)) << c.size;
    EXPECT_EQ(c.message, Msg_LastNumber()) << c.size;
    EXPECT_EQ(size_t(c.rows), Items(block.data()).size()) << "the block ends after the rows built";
  }
}

// Two Dwx points for A at different levels, one for B that must not be listed, and an LFST point
// for A at level -1.
TEST_F(LinDlg, ReferenceRowsListEachObjectInKindOrderWithItsPosition) {
  NameInDwx(30, 40, -2, u"Harbour", lineA);
  NameInDwx(7, 8, 0, u"Mill", lineA);
  NameInDwx(9, 9, 0, u"Other", lineB);
  const u32 rule[3] = {1, lineA, 0};
  ASSERT_EQ(0, Lfst_Set(3, 4, -1, 3, rule, 0, 15, 0, nullptr, nullptr, nullptr));
  // A negative line id asks for the users of that line. The box covers levels 0 down to -4, so B's
  // point is left out and A has three.
  EXPECT_EQ(3, Lin_CountUsersInBox(-i32(lineA), 0, 0, 0, 32767, 32767, -4));

  // Room for three rows plus the ending zero key.
  wch block[3 * LIN_REF_ROW_UNITS + 1];
  i32 positions[9] = {};
  // Positions receive three numbers per row, x, y and level, in row order.
  ASSERT_EQ(0, Dlg_FillLineRefRows(lineA, block, 3 * LIN_REF_ROW_UNITS + 1, positions));
  const std::vector<Item> rows = Items(block);
  ASSERT_EQ(3u, rows.size());
  std::u16string dwx1 = u"<6>     D     30    40 -2 <6>Harbour         ";
  dwx1.resize(LIN_REF_TEXT + 4, u' ');  // the two marks are written as three characters each
  EXPECT_EQ(dwx1, rows[0].text);
  EXPECT_EQ(0u, rows[1].text.find(u"<6>     D      7     8 +0 <6>Mill"));
  EXPECT_EQ(0u, rows[2].text.find(u"<6>     F      3     4 -1 <6> "));
  // Row keys count from 1.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(i + 1, rows[i].key);
  const i32 expected[9] = {30, 40, -2, 7, 8, 0, 3, 4, -1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(expected[i], positions[i]) << i;

  // A buffer for two rows keeps them and reports the third.
  EXPECT_EQ(1, Dlg_FillLineRefRows(lineA, block, 2 * LIN_REF_ROW_UNITS + 1, nullptr));
  // With room for only two rows, the return of 1 reports a row that did not fit.
  EXPECT_EQ(2u, Items(block).size());
  // A buffer smaller than one row, or no buffer at all, also returns 1.
  EXPECT_EQ(1, Dlg_FillLineRefRows(lineA, block, LIN_REF_ROW_UNITS - 1, nullptr));
  EXPECT_EQ(1, Dlg_FillLineRefRows(lineA, nullptr, 1000, nullptr));
}

TEST_F(LinDlg, DeleteAndReferencesAreOfferedByTheLinesUse) {
  LineId c = 0, d = 0;
  ASSERT_EQ(0, Lin_Create(u"C", 0, 0, &c));
  ASSERT_EQ(0, Lin_Create(u"D", 0, 0, &d));
  AddTrain(lineA, 1, lineA, 0);  // a train of the line
  AddTrain(c, 2, lineB, 1);      // B: a guest on the track
  AddTrain(c, 3, d, 0);          // D: a parked guest does not count
  NameInDwx(1, 1, 0, u"P", d);
  const struct {
    LineId line;
    int canDelete, hasReferences;
  } cases[] = {{lineA, 0, 0}, {lineB, 0, 0}, {c, 0, 0}, {d, 1, 1}, {0, 0, 0}};
  for (const auto& k : cases) {
    EXPECT_EQ(k.canDelete, LinDlg_CanDelete(k.line)) << k.line;
    EXPECT_EQ(k.hasReferences, LinDlg_HasReferences(k.line)) << k.line;
  }
}

// ---------------------------------------------------------------- forms

TEST_F(LinDlg, NewLineFormChecksItsFieldsAndStaysOpenOnARefusal) {
  // The table order after each case, with position naming the line after which the new one goes. A
  // refused case keeps the form open with its message: 662 for an unknown position or copy source,
  // 381 for "b" (B already exists), 663 for an empty name, 664 for '?', 665 for a name that is too
  // long.
  const struct {
    const char16_t *name, *position, *copyFrom;
    int again;
    u32 message;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"C", u"", u"", 0, 0, {u"A", u"B", u"C"}},
      {u"C", u"A", u"", 0, 0, {u"A", u"C", u"B"}},
      {u"C", u"", u"B", 0, 0, {u"A", u"B", u"C"}},
      {u"C", u"Z", u"", 1, 662, {u"A", u"B"}},
      {u"C", u"", u"Z", 1, 662, {u"A", u"B"}},
      {u"b", u"", u"", 1, 381, {u"A", u"B"}},
      {u"", u"", u"", 1, 663, {u"A", u"B"}},
      {u"C?D", u"", u"", 1, 664, {u"A", u"B"}},
      {u"LONGNAME9", u"", u"", 1, 665, {u"A", u"B"}},
  };
  for (const auto& k : cases) {
    // Deletes any "C" left by an earlier case, so every case starts from A and B.
    for (LineId id; (id = Lin_FindByName(u"C")) > 0;) Lin_Delete(id);
    Msg_ResetLast();
    LinDlg_SetCurrentLine(0);
    LinNameForm f;
    LinDlg_FillNewForm(&f);
    Str_Copy(f.name, k.name);
    Str_Copy(f.position, k.position);
    Str_Copy(f.copyFrom, k.copyFrom);
    EXPECT_EQ(k.again, LinDlg_ApplyNew(&f)) << std::string(k.name, k.name + Str_Len(k.name));
    EXPECT_EQ(k.message, Msg_LastNumber()) << std::string(k.name, k.name + Str_Len(k.name));
    EXPECT_EQ(k.lines, LineNames());
    // An accepted new line becomes the current line.
    if (!k.again) {
      EXPECT_EQ(LineId(Lin_FindByName(u"C")), LinDlg_CurrentLine()) << "the new line is current";
    }
  }
}

// Renames the current line, A. A refused case keeps the form open: 384 for a taken name, 664 for
// '?', 662 for an unknown position. An empty name with position B moves A after B and keeps its
// name, and "North" then renames it.
TEST_F(LinDlg, RenameFormRenamesOrMovesAndReportsATakenName) {
  LinDlg_SetCurrentLine(lineA);
  const struct {
    const char16_t *name, *position;
    int again;
    u32 message;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"b", u"", 1, 384, {u"A", u"B"}},
      {u"A?", u"", 1, 664, {u"A", u"B"}},
      {u"", u"X", 1, 662, {u"A", u"B"}},
      {u"", u"B", 0, 0, {u"B", u"A"}},
      {u"North", u"", 0, 0, {u"B", u"North"}},
  };
  for (const auto& k : cases) {
    Msg_ResetLast();
    LinNameForm f;
    LinDlg_FillRenameForm(&f);
    Str_Copy(f.name, k.name);
    Str_Copy(f.position, k.position);
    EXPECT_EQ(k.again, LinDlg_ApplyRename(&f));
    EXPECT_EQ(k.message, Msg_LastNumber());
    EXPECT_EQ(k.lines, LineNames());
  }
  LinNameForm f;
  LinDlg_FillRenameForm(&f);
  // The form label shows the current line's new name.
  EXPECT_EQ(std::u16string(u"Line: North"), std::u16string(f.label));
}

// ---------------------------------------------------------------- the loop

TEST_F(LinDlg, NewLineFromTheListOpensTheFormAgainUntilItIsGood) {
  // The script presses New on A. The form opens with A as its position, is refused for the taken
  // name B and opens again. "Mid" is then accepted after A, and the list that returns is
  // cancelled.
  LinDlg_SetCurrentLine(lineA);
  g_answers = {Button(LIN_BTN_NEW, lineA),
               [](u32, DlgDesc* desc) {
                 EXPECT_EQ(u"A", Field(desc, LIN_NEW_POSITION)) << "the place is after the current line";
                 return Form(u"B", u"A")(LIN_DLG_NEW, desc);
               },
               Form(u"Mid", u"A"), [](u32, DlgDesc*) { return int(DLG_RESULT_CANCEL); }};
  Dlg_Lines();
  // The refused form appears twice in the dialog sequence before the list comes back.
  EXPECT_EQ((std::vector<u32>{LIN_DLG_LIST, LIN_DLG_NEW, LIN_DLG_NEW, LIN_DLG_LIST}), g_templates);
  EXPECT_EQ((std::vector<std::u16string>{u"A", u"Mid", u"B"}), LineNames());
  // Closing the list clears the current line.
  EXPECT_EQ(0u, LinDlg_CurrentLine()) << "closing the list forgets the current line";
}

TEST_F(LinDlg, ListButtonsMoveDeleteAndAskNothingWithoutALine) {
  LineId c = 0;
  ASSERT_EQ(0, Lin_Create(u"C", 0, 0, &c));
  // Delete of the last row keeps the selection on the row above.
  LinDlg_SetListRows(2, 1);
  g_answers = {Button(LIN_BTN_DELETE, c), [](u32, DlgDesc*) { return int(DLG_RESULT_CANCEL); }};
  Dlg_Lines();
  EXPECT_EQ((std::vector<std::u16string>{u"A", u"B"}), LineNames());
  i32 selected, top;
  LinDlg_GetListRows(&selected, &top);
  EXPECT_EQ(1, selected);
  EXPECT_EQ(1, top);

  // Without a current line rename, delete, text, references and trains do nothing.
  for (int code : {LIN_BTN_RENAME, LIN_BTN_DELETE, LIN_BTN_TEXT, LIN_BTN_REFS, LIN_BTN_TRAINS}) {
    // With no current line, each of these buttons only brings the list back.
    g_templates.clear();
    g_answers = {Button(code, 0), [](u32, DlgDesc*) { return int(DLG_RESULT_CANCEL); }};
    Dlg_Lines();
    EXPECT_EQ((std::vector<u32>{LIN_DLG_LIST, LIN_DLG_LIST}), g_templates) << code;
    EXPECT_EQ(2u, LineNames().size());
  }

  // Up and down move the current line and its row stays selected.
  wch block[400];
  // Builds the rows once, so MoveCurrent has a block to rebuild.
  LinDlg_SetCurrentLine(lineB);
  Dlg_FillLineRows(block, 400);
  // Moving up by one puts B first, and the selection follows B to row 0.
  EXPECT_EQ(0, LinDlg_MoveCurrent(-1, block));
  EXPECT_EQ((std::vector<std::u16string>{u"B", u"A"}), LineNames());
  EXPECT_EQ(lineB, Items(block)[0].key) << "the rows are built again";
  LinDlg_GetListRows(&selected, &top);
  EXPECT_EQ(0, selected);
  // A step of -2 puts B back after A.
  EXPECT_EQ(0, LinDlg_MoveCurrent(-2, block));
  EXPECT_EQ((std::vector<std::u16string>{u"A", u"B"}), LineNames());
}

// Trains may take a line while the list is open, after delete was offered:
// the line stays, the user is told, and the selection stays on its row.
TEST_F(LinDlg, DeleteOfALineWithTrainsKeepsItAndSaysWhy) {
  // Trains are added after delete is offered: A owns one, B has a guest on the track, and D has
  // only a parked guest.
  LineId c = 0, d = 0;
  ASSERT_EQ(0, Lin_Create(u"C", 0, 0, &c));
  ASSERT_EQ(0, Lin_Create(u"D", 0, 0, &d));
  AddTrain(lineA, 1, lineA, 0);  // a train of the line
  AddTrain(c, 2, lineB, 1);      // runs as B on the track
  AddTrain(c, 3, d, 0);          // a parked guest does not hold D
  const struct {
    LineId line;
    u32 message;
    bool kept;
  } cases[] = {{lineA, 382, true}, {lineB, 382, true}, {d, 0, false}};
  // Each case selects the line's row and then presses Delete.
  for (const auto& k : cases) {
    Msg_ResetLast();
    const i32 row = Lin_IndexOf(k.line);
    LinDlg_SetListRows(row, 0);
    g_answers = {Button(LIN_BTN_DELETE, k.line), [](u32, DlgDesc*) { return int(DLG_RESULT_CANCEL); }};
    Dlg_Lines();
    EXPECT_EQ(k.message, Msg_LastNumber()) << k.line;
    EXPECT_EQ(k.kept, Lin_IndexOf(k.line) >= 0) << k.line;
    i32 selected, top;
    LinDlg_GetListRows(&selected, &top);
    // A kept line keeps its row selected; after a deletion the selection moves to the row above.
    EXPECT_EQ(k.kept ? row : row - 1, selected) << k.line;
  }
}

// Edits A's text in the info-text dialog. Cancel keeps "old" and leaves the layout unmodified,
// while OK stores the typed text, even empty, and marks it modified.
TEST_F(LinDlg, TextButtonStoresTheEditedLineTextAndCancelKeepsIt) {
  ASSERT_EQ(0, Lin_SetText(lineA, u"old"));
  const struct {
    int result;
    const char16_t* typed;
    const char16_t* stored;
    int modified;
  } cases[] = {{DLG_RESULT_CANCEL, u"other", u"old", 0}, {DLG_RESULT_OK, u"new text", u"new text", 1},
               {DLG_RESULT_OK, u"", u"", 1}};
  for (const auto& k : cases) {
    Ewin_ClearModified();
    g_answers = {Button(LIN_BTN_TEXT, lineA),
                 [&](u32 templateId, DlgDesc* desc) {
                   EXPECT_EQ(u32(INFD_DLG), templateId);
                   Type(desc, INFD_ID_EDIT, k.typed);
                   return k.result;
                 },
                 [](u32, DlgDesc*) { return int(DLG_RESULT_CANCEL); }};
    Dlg_Lines();
    wch text[40] = {0};
    // Called with no buffer it returns the text length, so the text is read only when there is
    // some.
    if (Lin_GetText(lineA, nullptr) > 0) Lin_GetText(lineA, text);
    EXPECT_EQ(std::u16string(k.stored), std::u16string(text)) << int(&k - cases);
    EXPECT_EQ(k.modified, Ewin_IsModified()) << int(&k - cases);
  }
}

TEST_F(LinDlg, AChosenReferenceCentresTheViewAndLeavesTheLoop) {
  // The view in slot 0 is given a window so there is a view to centre.
  g_activeViewSlot = 0;
  g_mapViews[0].window = &g_mapViews[0];
  g_mapViews[0].cursorX = 1, g_mapViews[0].cursorY = 1, g_mapViews[0].level = 0;
  NameInDwx(300, 200, -1, u"Far", lineA);
  // Choosing a reference with OK moves the view's cursor to it.
  g_answers = {Button(LIN_BTN_REFS, lineA), [](u32, DlgDesc*) {
                 LinDlg_SetChosenReference(300, 200, -1);
                 return int(DLG_RESULT_OK);
               }};
  Dlg_Lines();
  // The list does not open again after a reference is chosen.
  EXPECT_EQ((std::vector<u32>{LIN_DLG_LIST, LIN_DLG_REFS}), g_templates) << "the loop ends";
  EXPECT_EQ(300, g_mapViews[0].cursorX);
  EXPECT_EQ(200, g_mapViews[0].cursorY);
  EXPECT_EQ(-1, g_mapViews[0].level);

  // Cancelled, the list comes back and the view stays.
  g_templates.clear();
  // Resets the cursor so any move by the cancelled reference list would show.
  g_mapViews[0].cursorX = 1;
  // After a cancelled reference list the loop reopens the line list, and the view stays where it
  // was.
  g_answers = {Button(LIN_BTN_REFS, lineA), [](u32, DlgDesc*) { return int(DLG_RESULT_CANCEL); },
               [](u32, DlgDesc*) { return int(DLG_RESULT_CANCEL); }};
  Dlg_Lines();
  EXPECT_EQ((std::vector<u32>{LIN_DLG_LIST, LIN_DLG_REFS, LIN_DLG_LIST}), g_templates);
  EXPECT_EQ(1, g_mapViews[0].cursorX);
}

}  // namespace
