// The shunting point dialog over a scripted user: the lists' checks in
// order with the focus on the failing field, what is stored and what an
// unchanged OK leaves alone, the result codes a placement reads, the values
// of a taken train with their messages, the lists through the clipboard and
// the rows of the list.
#include <gtest/gtest.h>

#include "platform/dfw.h"
#include "dialogs/rpdlg.h"
#include "model/dep.h"
#include "model/depref.h"
#include "model/grid.h"
#include "model/rngp.h"
#include "platform/clip.h"
#include "platform/msg.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/vwin.h"
#include "tests/pointobj_fixture.h"

namespace {

// Only its address matters: SetUp hands it to Clip_SetWindow and TearDown withdraws it.
int g_window;
const u32 kRpCode = 194;  // shape 192 + 2: own direction bit 4, opposite 8

// SetUp stores places 1 and 2 of depot 4, named North with short name NB, so the lists can name
// NB:1 and NB:2.
class RpDlg : public PointObjectTest {
 protected:
  void InitStore() override { Rp_Init(); }
  void ClearStore() override { Rp_Clear(); }
  void SetUp() override {
    PointObjectTest::SetUp();
    Clip_SetWindow(&g_window);
    Rp_Clear();
    Dep_Clear();
    DepotPlace p = {};
    // One record is reused, with only its number changed between the inserts.
    for (u32 n : {1u, 2u}) {
      p.Number = n;
      ASSERT_EQ(0, Dep_InsertPlace(4, u"North", u"NB", &p));
    }
    Dep_SetRefHooks(nullptr);
  }
  // The scripted native answer is removed first, so it cannot answer a dialog in a later test.
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Clip_SetWindow(nullptr);
    Dep_Clear();
    Rp_Clear();
    PointObjectTest::TearDown();
  }
  // The form is read for the cell x, 1, 0 with kRpCode, either from the stored point or from the
  // defaults; the caller deletes it.
  RpForm* NewForm(i32 x = 1) {
    RpForm* f = new RpForm;
    Rpd_FillForm(f, x, 1, 0, kRpCode);
    return f;
  }
};

// Copies up to and including the terminating zero, so the destination needs room for it.
void Put(wch* dst, const char16_t* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

// The direction mask 12 is both bits of shape 194, and the kind 2 is the style set just before the
// form was filled.
TEST_F(RpDlg, ANewPointStartsFromTheDefaults) {
  Ewin_SetCellBauform(kRpCode, 2);
  RpForm* f = NewForm();
  EXPECT_EQ(0, f->exists);
  EXPECT_EQ(u32(RP_TYPE_REFUSE), f->type);
  EXPECT_EQ(12u, f->dirMask);
  EXPECT_EQ(2u, f->kind);
  EXPECT_EQ(0, f->value2);
  EXPECT_EQ(30u, f->value3);
  EXPECT_EQ(15u, f->value4);
  EXPECT_EQ(0u, f->value5);
  delete f;
}

// Each case starts from a deleted point. The first failing field wins: an unparsable list 1
// reports before list 2, which is also bad. An unknown place reports 309, and a place in both
// place lists reports 773. Only a form that reads fully is stored.
TEST_F(RpDlg, OkChecksTheListsInOrder) {
  struct Case {
    const char* what;
    const char16_t* lists[4];
    i32 focus;  // -1: stored
    u32 message;
  } cases[] = {
      {"list 1 does not parse", {u"(((", u"(((", u"Nowhere", u""}, RPD_ID_LIST1, 856},
      {"then list 2", {u"A", u"(((", u"Nowhere", u""}, RPD_ID_LIST2, 856},
      {"then the places to let pass", {u"A", u"B", u"Nowhere", u""}, RPD_ID_LIST3, 309},
      {"a place in both place lists", {u"", u"", u"NB:1", u"NB:2, NB:1"}, RPD_ID_LIST4, 773},
      {"all read", {u"A", u"B", u"NB:1", u"NB:2"}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rp_Delete(1, 1, 0);
    RpForm* f = NewForm();
    for (int k = 0; k < 4; ++k) Put(f->list[k], c.lists[k]);
    Msg_ResetLast();
    // A failed check returns DFW_FORM_AGAIN with the focus on the field; a stored form leaves the
    // focus -1.
    EXPECT_EQ(c.focus < 0 ? DFW_FORM_STORED : DFW_FORM_AGAIN, g_rpdForm.apply(f));
    EXPECT_EQ(c.focus, f->focus);
    EXPECT_EQ(c.focus < 0, Rp_Find(1, 1, 0) != nullptr);
    EXPECT_EQ(c.message, Msg_LastNumber());
    delete f;
  }
  // NB:1 is stored as two words, depot 4 and place 1. The lines A and B leave nonzero counts in
  // the first two lists.
  const ShuntPointRec* p = Rp_Find(1, 1, 0);
  ASSERT_NE(nullptr, p);
  const u32* list3 = nullptr;
  EXPECT_EQ(2u, Rp_GetList(1, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list3, 4));
  EXPECT_EQ(4u, list3[0]);
  EXPECT_EQ(1u, list3[1]);
  EXPECT_NE(0u, p->Count[0]);
  EXPECT_NE(0u, p->Count[1]);
}

// Every form field survives the store and read-back. List 4 comes back as North:2, because the
// form writes the depot's name rather than the short name typed.
TEST_F(RpDlg, WhatIsStoredReadsBackAndAnUnchangedOkStoresNothing) {
  RpForm* f = NewForm();
  f->type = RP_TYPE_TAKE;
  f->dirMask = 8;
  f->kind = 3;
  f->flags = RP_F_FLAGGED;
  f->result = RPD_RV_TAKEN | RPD_RV_SPLIT;
  f->value2 = -3;
  Put(f->list[0], u"A");
  Put(f->list[3], u"NB:2");
  ASSERT_EQ(DFW_FORM_STORED, g_rpdForm.apply(f));
  RpForm* g = NewForm();
  EXPECT_EQ(1, g->exists);
  EXPECT_EQ(u32(RP_TYPE_TAKE), g->type);
  EXPECT_EQ(8u, g->dirMask);
  EXPECT_EQ(3u, g->kind);
  EXPECT_EQ(u32(RP_F_FLAGGED), g->flags);
  EXPECT_EQ(u32(RPD_RV_TAKEN | RPD_RV_SPLIT), g->result);
  EXPECT_EQ(-3, g->value2);
  EXPECT_EQ(wstr(u"A"), wstr(g->list[0]));
  EXPECT_EQ(wstr(u""), wstr(g->list[2]));
  EXPECT_EQ(wstr(u"North:2"), wstr(g->list[3]));  // written with the depot's name
  // The same values again: nothing stored, the layout stays unmodified.
  Ewin_ClearModified();
  EXPECT_EQ(DFW_FORM_UNCHANGED, g_rpdForm.apply(g));
  EXPECT_EQ(0, Ewin_IsModified());
  // A changed list keeps the head (its one-shot flags too).
  ASSERT_EQ(0, Rp_Edit(1, 1, 0, nullptr, RP_F_TAKE_NEXT, 30, 15, 0, 0, 1, 0, 0, 0, 0));
  RpForm* h = NewForm();
  Put(h->list[1], u"B");
  EXPECT_EQ(DFW_FORM_STORED, g_rpdForm.apply(h));
  EXPECT_EQ(u32(RP_F_TAKE_NEXT), Rp_Find(1, 1, 0)->Flags);
  EXPECT_NE(0u, Rp_Find(1, 1, 0)->Count[1]);
  delete f;
  delete g;
  delete h;
}

TEST_F(RpDlg, TheDialogAnswersAsThePlacementReadsIt) {
  // Static so that the captureless lambda can read it without a capture.
  static int end;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(RPD_DLG), t);
    // The user takes trains in the opposite direction and the last style.
    Dfw_SetItemFlags(Dfw_FindDescItem(d, RPD_ID_TYPE), 0);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, RPD_ID_TYPE + 1), DLG_BUTTON_CHECKED);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, RPD_ID_DIRECTION), 0);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, RPD_ID_DIRECTION + 1), DLG_BUTTON_CHECKED);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, RPD_ID_DIRECTION + 2), 0);
    // Offset 18 of the range bar holds its upper end, 3; writing 3 at offset 16 picks the last
    // style.
    u8* style = Dfw_FindDescItem(d, DLG_ID_RANGE_BAR);
    EXPECT_EQ(3, style[18]);  // the element's range 0..3
    style[16] = 3;
    return end;
  });
  // Cancel returns 1 and stores nothing. OK returns 2 and stores the type, mask and kind the
  // script chose.
  end = DLG_RESULT_CANCEL;
  EXPECT_EQ(1, Dlg_EditRp(1, 1, 0, kRpCode));
  EXPECT_EQ(nullptr, Rp_Find(1, 1, 0));
  end = DLG_RESULT_OK;
  EXPECT_EQ(2, Dlg_EditRp(1, 1, 0, kRpCode));
  const ShuntPointRec* p = Rp_Find(1, 1, 0);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(u32(RP_TYPE_TAKE), p->Type);
  EXPECT_EQ(8u, p->DirMask);
  EXPECT_EQ(3u, p->Kind);
  // The style becomes the one new points take.
  EXPECT_EQ(3u, Ewin_CellBauform(kRpCode));
}

// The fields are checked in order: position, then the three waits. An unparsable or empty field
// reports 893, and one out of range reports 898. A position of -200 fails while -199 passes, and a
// park wait of 601 fails while 600 passes. A failure leaves the form's values as they were.
TEST_F(RpDlg, TheValuesOfATakenTrainAreCheckedFieldByField) {
  struct Case {
    const char* what;
    const char16_t* position;
    const char16_t* waits[3];
    u32 message;
    i32 focus;
  } cases[] = {
      {"position not a number", u"x", {u"1", u"1", u"1"}, 893, RPA_ID_POSITION},
      {"position -200", u"-200", {u"1", u"1", u"1"}, 898, RPA_ID_POSITION},
      {"park wait 601", u"-199", {u"601", u"1", u"1"}, 898, RPA_ID_PARK_WAIT},
      {"split value empty", u"199", {u"600", u"", u"1"}, 893, RPA_ID_SPLIT_VALUE},
      {"reverse wait -1", u"5", {u"0", u"0", u"-1"}, 898, RPA_ID_REVERSE_WAIT},
      {"taken", u"-4", {u"600", u"0", u"20"}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RpForm* f = NewForm();
    RpActionForm a;
    Rpd_FillAction(&a, f);
    Put(a.position, c.position);
    for (int k = 0; k < 3; ++k) Put(a.wait[k], c.waits[k]);
    Msg_ResetLast();
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, Rpd_ApplyAction(&a));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, a.focus);
    // Position goes to value 2, and the waits go to values 3, 4 and 5, in that order.
    if (!c.message) {
      EXPECT_EQ(-4, f->value2);
      EXPECT_EQ(600u, f->value3);
      EXPECT_EQ(0u, f->value4);
      EXPECT_EQ(20u, f->value5);
    } else {
      EXPECT_EQ(0, f->value2);
      EXPECT_EQ(30u, f->value3);
    }
    delete f;
  }
}

TEST_F(RpDlg, TheActionsRadiosAndOptionsSetTheResultBits) {
  struct Case {
    int action, rearKeeps, goOn, parkReversed;
    u32 result;
  } cases[] = {
      {0, 0, 0, 0, RPD_RV_TAKEN},
      {1, 1, 1, 0, RPD_RV_TAKEN | RPD_RV_SPLIT | RPD_RV_REAR_KEEPS | RPD_RV_GO_ON},
      {2, 0, 0, 1, RPD_RV_TAKEN | RPD_RV_PARK | RPD_RV_PARK_REVERSED},
  };
  for (const Case& c : cases) {
    RpForm* f = NewForm();
    // Of the starting bits 0x200, 0x40 and 2, only 0x200 survives the read-back; the others are
    // replaced by what the radios and options say.
    f->result = 0x200 | 0x40 | 2;  // a bit the dialog does not show stays
    RpActionForm a;
    Rpd_FillAction(&a, f);
    u8 bytes[300];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    ASSERT_EQ(0, Rpd_BuildActionDesc(&b, &a));
    EXPECT_TRUE(Dfw_IsChecked(bytes, RPA_ID_ACTION + 1));  // the split decides first
    for (int k = 0; k < 3; ++k)
      Dfw_SetItemFlags(Dfw_FindDescItem(bytes, RPA_ID_ACTION + k), c.action == k ? DLG_BUTTON_CHECKED : 0);
    // The keeper pair is a radio: the first item checked means the rear part does not keep.
    Dfw_SetItemFlags(Dfw_FindDescItem(bytes, RPA_ID_KEEPER), c.rearKeeps ? 0 : DLG_BUTTON_CHECKED);
    Dfw_SetItemFlags(Dfw_FindDescItem(bytes, RPA_ID_KEEPER + 1), c.rearKeeps ? DLG_BUTTON_CHECKED : 0);
    Dfw_SetItemFlags(Dfw_FindDescItem(bytes, RPA_ID_GO_ON), c.goOn ? DLG_BUTTON_CHECKED : 0);
    Dfw_SetItemFlags(Dfw_FindDescItem(bytes, RPA_ID_PARK_REVERSED), c.parkReversed ? DLG_BUTTON_CHECKED : 0);
    Rpd_ReadActionDesc(bytes, &a);
    EXPECT_EQ(c.result | 0x200, a.result) << c.action;
    delete f;
  }
}

// A split at the default position 0 is still stored, with warning 891.
TEST_F(RpDlg, ASplitAtZeroIsTakenWithAWarning) {
  RpForm* f = NewForm();
  RpActionForm a;
  Rpd_FillAction(&a, f);
  a.result = RPD_RV_TAKEN | RPD_RV_SPLIT;
  Msg_ResetLast();
  EXPECT_EQ(DFW_FORM_STORED, Rpd_ApplyAction(&a));
  EXPECT_EQ(891u, Msg_LastNumber());
  EXPECT_EQ(u32(RPD_RV_TAKEN | RPD_RV_SPLIT), f->result);
  delete f;
}

// The copied numbers line runs value 2, value 4, value 3, value 5: here -7, 5, 100, 9.
TEST_F(RpDlg, ListsAndValuesTravelThroughTheClipboard) {
  RpForm* f = NewForm();
  Put(f->list[0], u"A");
  Put(f->list[2], u"NB:1");
  f->type = RP_TYPE_TAKE;
  f->result = 0x41;
  f->value2 = -7, f->value3 = 100, f->value4 = 5, f->value5 = 9;
  ASSERT_EQ(0, Rpd_CopyForm(f));
  wch line[64];
  ASSERT_EQ(0, Clip_ReadLine(6, 64, line));
  EXPECT_EQ(wstr(u"-7,5,100,9"), wstr(line));
  RpForm* g = NewForm(2);
  ASSERT_EQ(0, Rpd_PasteForm(g));
  EXPECT_EQ(wstr(u"A"), wstr(g->list[0]));
  EXPECT_EQ(wstr(u"NB:1"), wstr(g->list[2]));
  EXPECT_EQ(u32(RP_TYPE_TAKE), g->type);
  EXPECT_EQ(0x41u, g->result);
  EXPECT_EQ(-7, g->value2);
  EXPECT_EQ(100u, g->value3);
  EXPECT_EQ(5u, g->value4);
  EXPECT_EQ(9u, g->value5);
  // Missing numbers take their defaults; a clipboard without the four
  // lists pastes nothing.
  struct Case {
    const char16_t* result;
    const char16_t* numbers;
    u32 rv;
    i32 v2;
    u32 v3, v4, v5;
  } cases[] = {
      {nullptr, nullptr, 1, 0, 30, 15, 0},
      {u"65", u"-2", 65, -2, 30, 15, 0},
      {u"65", u"4,6,8", 65, 4, 8, 6, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, Clip_Empty());
    for (int k = 0; k < 4; ++k) ASSERT_EQ(0, Clip_AppendLine(u""));
    ASSERT_EQ(0, Clip_AppendLine(u"32"));
    if (c.result) {
      ASSERT_EQ(0, Clip_AppendLine(c.result));
    }
    if (c.numbers) {
      ASSERT_EQ(0, Clip_AppendLine(c.numbers));
    }
    ASSERT_EQ(0, Rpd_PasteForm(g));
    EXPECT_EQ(c.rv, g->result);
    EXPECT_EQ(c.v2, g->value2);
    EXPECT_EQ(c.v3, g->value3);
    EXPECT_EQ(c.v4, g->value4);
    EXPECT_EQ(c.v5, g->value5);
  }
  // A single line lacks the four lists, so the paste returns 1 and the form keeps its text.
  ASSERT_EQ(0, Clip_Empty());
  ASSERT_EQ(0, Clip_AppendLine(u"A"));
  Put(g->list[0], u"Kept");
  EXPECT_EQ(1, Rpd_PasteForm(g));
  EXPECT_EQ(wstr(u"Kept"), wstr(g->list[0]));
  delete f;
  delete g;
}

// The fill returns the number of points even when its room is for one row.
TEST_F(RpDlg, ListRowsCarryTheCellAndTheMark) {
  ASSERT_EQ(1, Grid_SetCell(5, 6, -1, kRpCode));
  ASSERT_EQ(0, Rp_Set(5, 6, -1, 0, 4, RP_TYPE_REFUSE));
  ASSERT_EQ(0, Rp_Set(7, 8, 0, 0, 4, RP_TYPE_TAKE));
  i32 cells[6];
  ASSERT_EQ(2, Dlg_FillRpList(cells, 2));
  EXPECT_EQ(2, Dlg_FillRpList(cells, 1));  // the count, whatever the room
  struct Case {
    u32 flags;
    wch mark;
  } cases[] = {{0, u' '}, {64, u'F'}, {RP_F_TAKE_NEXT, u'T'}, {64 | RP_F_TAKE_NEXT, u'F'}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, Rp_Edit(5, 6, -1, nullptr, c.flags, 30, 15, 0, 0, 1, 0, 0, 0, 0));
    wch row[RPD_ROW_UNITS];
    const i32 cell[3] = {5, 6, -1};
    Dlg_DrawRpRow(cell, row);
    // A row: units 4 to 8 hold the text, units 11 and 12 the cell code's low and high halves, and
    // unit 15 the mark. Flag 64 marks F even when RP_F_TAKE_NEXT, which alone marks T, is also
    // set.
    EXPECT_EQ(2, row[0]);
    EXPECT_EQ(wstr(u"**** "), wstr(row + 4, 5));
    EXPECT_EQ(2, row[9]);
    EXPECT_EQ(1, row[10]);
    EXPECT_EQ(kRpCode, u32(row[11]) | u32(row[12]) << 16);
    EXPECT_EQ(u' ', row[14]);
    EXPECT_EQ(c.mark, row[15]) << c.flags;
    EXPECT_EQ(0, row[16]);
  }
}

// With no points there is nothing to pick: the call returns 0 and leaves x untouched.
TEST_F(RpDlg, TheListNeedsAPoint) {
  i32 x = -1, y = -1, level = -1;
  EXPECT_EQ(0, Dlg_PickRp(&x, &y, &level));
  EXPECT_EQ(-1, x);
}

// Each row's key leads to its point's cell; Cancel and a key past the rows
// choose none.
TEST_F(RpDlg, TheListHandsBackTheCellOfTheRowTaken) {
  ASSERT_EQ(0, Rp_Set(5, 6, -1, 0, 4, RP_TYPE_REFUSE));
  ASSERT_EQ(0, Rp_Set(7, 8, 0, 0, 4, RP_TYPE_TAKE));
  i32 cells[6];
  ASSERT_EQ(2, Dlg_FillRpList(cells, 2));
  const i32 active = g_activeViewSlot;
  g_activeViewSlot = -1;  // nothing to centre
  const struct {
    u32 key;
    int end, found;
  } cases[] = {{1, DLG_RESULT_OK, 1}, {2, DLG_ID_LIST, 1}, {2, DLG_RESULT_CANCEL, 0}, {3, DLG_RESULT_OK, 0}};
  for (const auto& c : cases) {
    Test_AnswerPickList(RPD_DLG_LIST, c.key, c.end);
    i32 x = -1, y = -1, level = 1;
    EXPECT_EQ(c.found, Dlg_PickRp(&x, &y, &level)) << c.key << " " << c.end;
    if (!c.found) continue;
    // Each row's cell is three entries in cells, so key 2 reads from cells + 3.
    const i32* cell = cells + (c.key - 1) * 3;
    EXPECT_EQ(cell[0], x);
    EXPECT_EQ(cell[1], y);
    EXPECT_EQ(cell[2], level);
  }
  // Restored so later tests see the view slot they started with.
  g_activeViewSlot = active;
}

}  // namespace
