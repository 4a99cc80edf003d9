// The Dwx point dialog over a scripted user: the name's messages in order
// (the character shown is the one at which the 16-character check stops),
// what is stored, the result codes a placement reads, the name stepper and
// name and rule through the clipboard.
#include <gtest/gtest.h>

#include "platform/dfw.h"
#include "dialogs/dwxdlg.h"
#include "dialogs/eldlg.h"
#include "model/dwx.h"
#include "model/line.h"
#include "platform/clip.h"
#include "platform/msg.h"
#include "shell/ewin.h"
#include "tests/pointobj_fixture.h"

namespace {

// Only its address is used: SetUp hands it to Clip_SetWindow and TearDown clears it again.
int g_window;
const u32 kDwxCode = 202;  // shape 200 + 2: own direction bit 4, opposite 8

class DwxDlg : public PointObjectTest {
 protected:
  void InitStore() override { Dwx_Init(); }
  void ClearStore() override { Dwx_Clear(); }
  // The store is cleared after the fixture's own setup, so every test starts with no points and
  // with the clipboard bound to the window.
  void SetUp() override {
    PointObjectTest::SetUp();
    Clip_SetWindow(&g_window);
    Dwx_Clear();
  }
  void TearDown() override {
    // Resetting the native answer keeps one test's scripted user from answering dialogs in later
    // tests.
    Dfw_SetNativeAnswer(nullptr);
    Clip_SetWindow(nullptr);
    Dwx_Clear();
    PointObjectTest::TearDown();
  }
};

// Copies up to and including the terminating zero, without a length check, so dst must have room
// for all of src.
void Put(wch* dst, const char16_t* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

TEST_F(DwxDlg, OkRefusesNamesWithTheirNumbers) {
  ASSERT_EQ(0, Dwx_Set(9, 9, 0, 0, 4, u"Taken"));
  struct Case {
    const char* what;
    const char16_t* name;
    u32 message;
    const char16_t* shown;  // the character in the message, null none
  } cases[] = {
      {"empty", u"  ", 811, nullptr},
      {"bad character", u"Yard:2", 812, u"\":\""},
      {"17 characters: the 17th is shown", u"ABCDEFGHIJKLMNOPQ", 812, u"\"Q\""},
      {"taken", u"taken", 815, nullptr},
      {"stored", u"Yard", 0, nullptr},
  };
  // Each case first deletes the point at (1,1,0) and resets the last message, so every case starts
  // with a free cell and a fresh message number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dwx_Delete(1, 1, 0);
    Msg_ResetLast();
    DwxForm* f = new DwxForm;
    EXPECT_EQ(0, Dwd_FillForm(f, 1, 1, 0, kDwxCode));
    Put(f->name, c.name);
    // A refusal returns DFW_FORM_AGAIN, puts the focus on the name field and stores nothing. Only
    // the last case stores, and it leaves the focus at -1.
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, g_dwdForm.apply(f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.message ? 0 : 1, f->stored);
    if (c.shown) {
      // The message must quote the offending character, such as ":" or the 17th letter "Q".
      EXPECT_NE(wstr::npos, wstr(Msg_LastText()).find(c.shown)) << U8(Msg_LastText());
    }
    EXPECT_EQ(c.message ? DWD_ID_NAME : -1, f->focus);
    const DwxRec* d = Dwx_FindAt(1, 1, 0);
    EXPECT_EQ(c.message == 0, d != nullptr);
    if (d) {
      EXPECT_EQ(wstr(u"Yard"), wstr(d->Name));
      // Mask 12 is 4 | 8, the own and opposite bits of kDwxCode.
      EXPECT_EQ(12u, d->Mask);  // a new point: both directions
    }
    delete f;
  }
}

TEST_F(DwxDlg, ARuleThatDoesNotParseStoresNothing) {
  DwxForm* f = new DwxForm;
  Dwd_FillForm(f, 1, 1, 0, kDwxCode);
  Put(f->rule, u"(((");
  EXPECT_EQ(DFW_FORM_AGAIN, g_dwdForm.apply(f));
  // A rule that does not parse sends the focus to the rule field and leaves the cell empty.
  EXPECT_EQ(DWD_ID_RULE, f->focus);
  EXPECT_EQ(0, f->stored);
  EXPECT_EQ(nullptr, Dwx_FindAt(1, 1, 0));
  delete f;
}

TEST_F(DwxDlg, TheDialogAnswersTwoOnceStoredElseOne) {
  // These are static so that the lambda, which captures nothing and is passed as a plain function,
  // can read what each call sets.
  static const char16_t* name;
  static int end;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(DWD_DLG), t);
    if (name) Put(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, DWD_ID_NAME), 4)), name);
    // Only the opposite direction.
    Dfw_SetItemFlags(Dfw_FindDescItem(d, DWD_ID_DIRECTION), 0);
    // Of the three direction buttons only the middle one is checked, which later reads back as
    // mask 8, the opposite direction alone.
    Dfw_SetItemFlags(Dfw_FindDescItem(d, DWD_ID_DIRECTION + 1), DLG_BUTTON_CHECKED);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, DWD_ID_DIRECTION + 2), 0);
    return end;
  });
  name = u"Yard", end = DLG_RESULT_CANCEL;
  // Cancel returns 1 and stores nothing. OK returns 2 and stores the point.
  EXPECT_EQ(1, Dlg_EditDwx(1, 1, 0, kDwxCode));
  EXPECT_EQ(nullptr, Dwx_FindAt(1, 1, 0));
  end = DLG_RESULT_OK;
  EXPECT_EQ(2, Dlg_EditDwx(1, 1, 0, kDwxCode));
  ASSERT_NE(nullptr, Dwx_FindAt(1, 1, 0));
  EXPECT_EQ(8u, Dwx_FindAt(1, 1, 0)->Mask);
}

// OK over the stored point: nothing differing stores nothing, leaves the
// layout unmodified and the record where it was; each single change stores.
TEST_F(DwxDlg, OkWithoutChangeStoresNothing) {
  // Static for the same reason: the lambda given to Dfw_SetNativeAnswer cannot capture anything.
  static void (*edit)(DlgDesc*);
  static int shown;
  Dfw_SetNativeAnswer([](u32, DlgDesc* d) {
    // A dialog shown again after OK was refused: cancel it.
    if (++shown > 1) return int(DLG_RESULT_CANCEL);
    if (edit) edit(d);
    return int(DLG_RESULT_OK);
  });
  struct Case {
    const char* what;
    void (*edit)(DlgDesc*);
    int result;
  } cases[] = {
      {"nothing changed", nullptr, 1},
      {"the name's case", [](DlgDesc* d) { Put(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, DWD_ID_NAME), 4)), u"yard"); }, 2},
      {"the rule", [](DlgDesc* d) { Put(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, DWD_ID_RULE), 4)), u""); }, 2},
      {"the directions",
       [](DlgDesc* d) {
         Dfw_SetItemFlags(Dfw_FindDescItem(d, DWD_ID_DIRECTION), DLG_BUTTON_CHECKED);
         Dfw_SetItemFlags(Dfw_FindDescItem(d, DWD_ID_DIRECTION + 2), 0);
       },
       2},
      {"the style", [](DlgDesc* d) { Dfw_FindDescType(d, DLG_PICTURE_VALUE)[16] = 1; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dwx_Delete(1, 1, 0);
    // The stored point has value 0, mask 12 and the name Yard, so the dialog opens on exactly what
    // it would store.
    ASSERT_EQ(0, Dwx_Set(1, 1, 0, 0, 12, u"Yard"));
    wch text[] = u"A(H=D:NB:3)";
    u32 words[RULE_WORDS_MAX];
    const i32 count = Rule_Parse(text, RULE_MODE_DWX, words);
    ASSERT_GT(count, 0);
    ASSERT_EQ(0, Dwx_SetRule(1, 1, 0, words, u32(count)));
    const DwxRec* before = Dwx_FindAt(1, 1, 0);
    // Clearing the flag first means the check below sees only what this dialog changed.
    Ewin_ClearModified();
    edit = c.edit;
    shown = 0;
    Msg_ResetLast();
    EXPECT_EQ(c.result, Dlg_EditDwx(1, 1, 0, kDwxCode));
    EXPECT_EQ(c.result == 2, Ewin_IsModified() != 0);
    // Exactly one showing means OK was accepted the first time and never refused.
    EXPECT_EQ(1, shown);
    EXPECT_EQ(0u, Msg_LastNumber());
    if (c.result == 1) {
      // An unchanged OK keeps the same record, not a re-created one.
      EXPECT_EQ(before, Dwx_FindAt(1, 1, 0));
    }
  }
  edit = nullptr;
}

TEST_F(DwxDlg, TheStyleBarChangesTheStyleAndIsRemembered) {
  // Resets the remembered style to 0, so the check at the end shows that the dialog changed it.
  ASSERT_EQ(0, Dlg_SetBauformDwx(0));
  Dfw_SetNativeAnswer([](u32, DlgDesc* d) {
    u8* bar = Dfw_FindDescType(d, DLG_PICTURE_VALUE);
    EXPECT_NE(nullptr, bar);
    if (!bar) return int(DLG_RESULT_CANCEL);
    EXPECT_EQ(0, bar[17]);
    EXPECT_EQ(1, bar[18]);  // the Dwx styles 0 and 1
    // Picks style 1, which the test expects as both the point's value and the remembered style.
    bar[16] = 1;
    return int(DLG_RESULT_OK);
  });
  EXPECT_EQ(2, Dlg_EditDwx(1, 1, 0, kDwxCode));
  EXPECT_EQ(1u, Dwx_GetValue(1, 1, 0));
  EXPECT_EQ(1u, Dlg_GetBauformDwx());
}

TEST_F(DwxDlg, NameAndRuleTravelThroughTheClipboard) {
  DwxForm* f = new DwxForm;
  Dwd_FillForm(f, 1, 1, 0, kDwxCode);
  Put(f->name, u"Yard");
  Put(f->rule, u"");
  ASSERT_EQ(0, Dwd_CopyForm(f));
  wch line[64];
  ASSERT_EQ(0, Clip_ReadLine(0, 64, line));
  EXPECT_EQ(wstr(u"Yard"), wstr(line));
  ASSERT_EQ(0, Clip_ReadLine(1, 64, line));
  EXPECT_EQ(wstr(u""), wstr(line));
  DwxForm* g = new DwxForm;
  Dwd_FillForm(g, 2, 2, 0, kDwxCode);
  ASSERT_EQ(0, Dwd_PasteForm(g));
  EXPECT_EQ(wstr(u"Yard"), wstr(g->name));
  // A clipboard without the rule line pastes nothing.
  ASSERT_EQ(0, Clip_Empty());
  ASSERT_EQ(0, Clip_AppendLine(u"Other"));
  Put(g->name, u"Kept");
  // With only a name line present the paste returns 1 and leaves the field as it was.
  EXPECT_EQ(1, Dwd_PasteForm(g));
  EXPECT_EQ(wstr(u"Kept"), wstr(g->name));
  delete f;
  delete g;
}

TEST_F(DwxDlg, SpinKeysStepThroughTheNames) {
  ASSERT_EQ(0, Dwx_Set(1, 1, 0, 0, 4, u"Alpha"));
  ASSERT_EQ(0, Dwx_Set(2, 1, 0, 0, 4, u"Beta"));
  wch field[DWD_NAME_FIELD];
  Put(field, u"Alpha");
  ASSERT_EQ(0, Dwd_StepNameField(field, 1, DWD_NAME_FIELD));
  EXPECT_EQ(wstr(u"Beta"), wstr(field));
  ASSERT_EQ(0, Dwd_StepNameField(field, 1, DWD_NAME_FIELD));
  EXPECT_EQ(wstr(u"Alpha"), wstr(field));  // wraps
  // A field of 8 units cannot hold a name, so the step returns 1.
  EXPECT_EQ(1, Dwd_StepNameField(field, 1, 8));  // a field too small for a name
}

TEST_F(DwxDlg, ListRowsInNameOrderWithTheirCells) {
  ASSERT_EQ(0, Dwx_Set(5, 6, -1, 0, 4, u"Yard"));
  ASSERT_EQ(0, Dwx_Set(7, 8, 0, 0, 4, u"depot"));
  wch block[3 * DWD_ROW_UNITS + 2];
  i32 positions[9];
  // Room for three rows, and two are filled. The rows are in case-blind name order, so "depot"
  // comes before "Yard".
  ASSERT_EQ(2, Dlg_FillDwxListText(block, 3 * DWD_ROW_UNITS + 2, positions));
  // Keyed items: key, the marked name, the mark of the rule.
  EXPECT_EQ(1, block[0]);
  EXPECT_EQ(6, block[1]);
  EXPECT_EQ(wstr(u"depot           "), wstr(block + 7, 16));
  EXPECT_EQ(6, block[23]);
  EXPECT_EQ(wstr(u"  -"), wstr(block + 24));  // no rule
  // The second row starts 28 units after the first, and block[28] of that row is the zero that
  // ends the block.
  const wch* second = block + 28;
  EXPECT_EQ(2, second[0]);
  EXPECT_EQ(wstr(u"Yard"), wstr(second + 7, 4));
  EXPECT_EQ(0, second[28]);  // the block's end
  // Each row adds three positions to the list: x, y and level. Here depot gives 7, 8, 0 and Yard
  // gives 5, 6, -1.
  EXPECT_EQ(7, positions[0]);
  EXPECT_EQ(8, positions[1]);
  EXPECT_EQ(0, positions[2]);
  EXPECT_EQ(5, positions[3]);
  EXPECT_EQ(-1, positions[5]);
  // Room for one row: warning 844 and one row.
  Msg_ResetLast();
  // With room for one row the fill returns 1 and raises warning 844.
  EXPECT_EQ(1, Dlg_FillDwxListText(block, DWD_ROW_UNITS + 2, positions));
  EXPECT_EQ(844u, Msg_LastNumber());
}

}  // namespace
