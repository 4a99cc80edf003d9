// The LFST point dialog over a scripted user: how values are shown and read,
// which form a point opens in, the checks of OK in order with the focus on
// the failing field, what is stored and the result codes a placement reads.
#include <gtest/gtest.h>

#include "platform/dfw.h"
#include "dialogs/lfstdlg.h"
#include "model/lfst.h"
#include "platform/msg.h"
#include "shell/ewin.h"
#include "tests/pointobj_fixture.h"

namespace {

const u32 kLfstCode = 178;  // shape 176 + 2: own direction bit 4, opposite 8

// Uses the LFST store; TearDown removes the scripted native answer so that later tests open
// dialogs without it.
class LfstDlg : public PointObjectTest {
 protected:
  void InitStore() override { Lfst_Init(); }
  void ClearStore() override { Lfst_Clear(); }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    PointObjectTest::TearDown();
  }
  // A point whose thirty values are v, but value `odd` (if any) is w.
  void MakePoint(u32 flags, u32 v, int odd = -1, u32 w = 0) {
    // Index k runs over the thirty values: k / LFST_TYPES picks the table and k % LFST_TYPES the
    // type. For example k = 29 gives t[2][9], which is table 3, type 10.
    u32 t[3][LFST_TYPES];
    for (int k = 0; k < LFD_VALUES; ++k) t[k / LFST_TYPES][k % LFST_TYPES] = k == odd ? w : v;
    // The point at (1, 1, 0) has kind 2 and mask 12, so both direction bits 4 and 8 of code 178
    // are set.
    ASSERT_EQ(0, Lfst_Set(1, 1, 0, 0, nullptr, 2, 12, flags, t[2], t[1], t[0]));
  }
};

// Copies src including its terminating zero; dst must have room for all of it.
void Put(wch* dst, const char16_t* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

// Values are thousandths shown as seconds: 12500 shows as "12.5" and 1 as "0.001". 0xFFFFFFFF
// shows empty.
TEST_F(LfstDlg, ValuesAreShownAndReadInSeconds) {
  const struct {
    u32 value;
    const char16_t* text;
  } shown[] = {{0xFFFFFFFFu, u""}, {0, u"0"}, {30000, u"30"}, {12500, u"12.5"}, {1, u"0.001"}, {600000, u"600"}};
  for (const auto& c : shown) {
    wch out[LFD_VALUE_SIZE];
    Lfd_FormatValue(out, c.value);
    EXPECT_EQ(wstr(c.text), wstr(out)) << c.value;
    // Starting from 7 proves that the parse wrote back the value it read.
    u32 back = 7;
    EXPECT_EQ(0, Lfd_ParseValue(out, &back));
    EXPECT_EQ(c.value, back);
  }
  // Blank text reads as 0xFFFFFFFF, and surrounding spaces are trimmed. Anything above 600
  // seconds, a sign, letters, a second dot or an inner space is refused.
  const struct {
    const char16_t* text;
    int refused;
    u32 value;
  } read[] = {
      {u"  ", 0, 0xFFFFFFFFu}, {u" 7 ", 0, 7000},  {u"600.000", 0, 600000}, {u"600.001", 1, 0},
      {u"-1", 1, 0},           {u"abc", 1, 0},   {u"1.2.3", 1, 0},        {u"12 3", 1, 0},
      {u".5", 0, 500},
  };
  for (const auto& c : read) {
    u32 v = 0;
    EXPECT_EQ(c.refused, Lfd_ParseValue(c.text, &v)) << U8(c.text);
    if (!c.refused) {
      EXPECT_EQ(c.value, v) << U8(c.text);
    }
  }
}

// The compact form opens when one value serves all thirty entries and neither table-3 flag is set.
// The flags and line rule do not affect this choice.
TEST_F(LfstDlg, ThePointOpensInTheCompactFormWhenOneValueServesAll) {
  const struct {
    const char* what;
    u32 flags, v;
    int odd;
    int compact;
  } cases[] = {
      {"thirty equal values", 0, 20000, -1, 1},
      {"flagged, with a rule the others may not see", LFST_F_FLAGGED | LFST_F_LINES_NOT, 0, -1, 1},
      {"one value differs", 0, 20000, 29, 0},
      {"trains at a place take table 3", LFST_F_TABLE3_AT_PLACE, 20000, -1, 0},
      {"trains in service take table 3", LFST_F_TABLE3_SERVICE, 20000, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakePoint(c.flags, c.v, c.odd, 5000);
    LfstForm* f = new LfstForm;
    EXPECT_EQ(1, Lfd_FillForm(f, 1, 1, 0, kLfstCode));
    EXPECT_EQ(c.compact, f->compact);
    delete f;
  }
  // No point exists at (2, 2), so the form reports 0 and opens compact with the code's two
  // direction bits 4 | 8 = 12.
  LfstForm* f = new LfstForm;
  EXPECT_EQ(0, Lfd_FillForm(f, 2, 2, 0, kLfstCode));
  EXPECT_EQ(1, f->compact);
  EXPECT_EQ(12u, f->dirMask);
  // Emptying the values opens the full form.
  Lfd_EmptyValues(f);
  EXPECT_EQ(0, f->compact);
  delete f;
}

// Table 3, type 10 holds 5 seconds and the rest hold 10, so this point opens in the full form.
TEST_F(LfstDlg, OkChecksTheValuesInFieldOrderThenTheRule) {
  MakePoint(0, 10000, 29, 5000);  // the full form
  struct Case {
    const char* what;
    int field;  // the bad value's field, -1 none
    const char16_t* rule;
    u32 message;
    i32 focus;
  } cases[] = {
      {"value of table 1, type 6", 5, u"(((", 377, LFD_ID_VALUE + 5},
      {"value of table 3, type 10", 29, u"(((", 377, LFD_ID_VALUE + 29},
      {"then the rule", -1, u"(((", 856, LFD_ID_RULE},
      {"stored", -1, u"A", 0, -1},
  };
  // Each case types 601, which is above the 600-second limit, into one value field, then a rule.
  // The first bad field wins, so a bad value is reported before the bad rule "(((".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LfstForm* f = new LfstForm;
    Lfd_FillForm(f, 1, 1, 0, kLfstCode);
    ASSERT_EQ(0, f->compact);
    if (c.field >= 0) Put(f->value[c.field], u"601");
    Put(f->rule, c.rule);
    Msg_ResetLast();
    // A refusal keeps the form open with DFW_FORM_AGAIN and puts the focus on the failing control.
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, g_lfdForm.apply(f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f->focus);
    // The rule words are stored only once every check has passed.
    EXPECT_EQ(c.message == 0, Lfst_Find(1, 1, 0)->WordCount > 0);
    delete f;
  }
  // What is stored reads back the same; OK again stores nothing.
  LfstForm* f = new LfstForm;
  // The stored values show as whole seconds, "10" and "5", and the rule as "A".
  Lfd_FillForm(f, 1, 1, 0, kLfstCode);
  EXPECT_EQ(wstr(u"10"), wstr(f->value[0]));
  EXPECT_EQ(wstr(u"5"), wstr(f->value[29]));
  EXPECT_EQ(wstr(u"A"), wstr(f->rule));
  // Applying an unchanged form must neither store nor mark the layout modified.
  Ewin_ClearModified();
  EXPECT_EQ(DFW_FORM_UNCHANGED, g_lfdForm.apply(f));
  EXPECT_EQ(0, Ewin_IsModified());
  delete f;
}

TEST_F(LfstDlg, TheDialogStoresWhatTheUserSetsAndAnswersAsThePlacementReadsIt) {
  // The lambda has no captures, so it reads the result through this static variable.
  static int end;
  // A new point opens in the compact form. The script types one value and the rule, checks
  // lines-not, and sets one direction control while clearing another.
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(LFD_DLG_COMPACT), t);
    Put(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, LFD_ID_VALUE), 4)), u"45");
    Put(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, LFD_ID_RULE), 4)), u"B");
    Dfw_SetItemFlags(Dfw_FindDescItem(d, LFD_ID_LINES_NOT), DLG_BUTTON_CHECKED);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, LFD_ID_DIRECTION), DLG_BUTTON_CHECKED);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, LFD_ID_DIRECTION + 2), 0);
    return end;
  });
  end = DLG_RESULT_CANCEL;
  // Cancel returns 0 and leaves the cell without a point.
  EXPECT_EQ(0, Dlg_EditLfstPoint(1, 1, 0, kLfstCode));
  EXPECT_EQ(nullptr, Lfst_Find(1, 1, 0));
  end = DLG_RESULT_OK;
  EXPECT_EQ(1, Dlg_EditLfstPoint(1, 1, 0, kLfstCode));
  const LfstRec* p = Lfst_Find(1, 1, 0);
  ASSERT_NE(nullptr, p);
  // The single compact value, 45 seconds, is stored as 45000 in all thirty entries.
  for (int k = 0; k < LFD_VALUES; ++k) EXPECT_EQ(45000u, p->Table[k / LFST_TYPES][k % LFST_TYPES]) << k;
  EXPECT_EQ(u32(LFST_F_LINES_NOT), p->Flags);
  // The direction controls set by the script give a mask of 4, and the only flag left is
  // lines-not.
  EXPECT_EQ(4u, p->DirMask);
  EXPECT_NE(0u, p->WordCount);
}

}  // namespace
