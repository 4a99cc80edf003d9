// The stop dialog over a scripted user: the text form of the weighted stop
// times, OK's checks in their order with their messages, what is stored,
// and the remembered display styles with their ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dfw.h"
#include "dialogs/eldlg.h"
#include "dialogs/hstdlg.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/line.h"
#include "platform/msg.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// A stop element facing direction 2 (shape 264 + 2).
const u32 kStopCode = 266;

// Copies src into dst up to and including its terminating zero, so the caller's buffer must hold
// the whole string.
void Put(wch* dst, const char16_t* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

// Each test starts with the texts loaded (the message checks read their numbers and text), an
// empty stop store and no last message; TearDown removes the scripted user so it cannot answer a
// later test's dialog.
class HstDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Grid_Init());
    ASSERT_EQ(1, Lin_Init());
    Hst_Clear();
    Msg_ResetLast();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    Hst_Clear();
    Lin_Exit();
    Grid_Exit();
  }
};

TEST_F(HstDlg, PairListTextRoundTripsAndNeverPassesItsField) {
  const StopPair pairs[3] = {{30, 60}, {0, 1}, {960, 100}};
  wch text[64];
  // A result of 0 means every pair fit.
  ASSERT_EQ(0, Hsd_FormatPairs(text, 64, pairs, 3));
  EXPECT_EQ(wstr(u"30s:60,0s:1,960s:100"), wstr(text));
  StopPair back[HST_MAX_PAIRS];
  ASSERT_EQ(3, Hsd_ParsePairs(text, back));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(pairs[k].Number, back[k].Number);
    EXPECT_EQ(pairs[k].Weight, back[k].Weight);
  }
  // Too small a field: the text ends after the last whole pair, and the
  // units behind the field stay untouched.
  wch small[20];
  for (wch& w : small) w = u'#';
  // With 14 units, "30s:60,0s:1" takes 11 plus the terminator; adding ",960s:100" would need 20,
  // so the text stops after the second pair and the result is 1.
  EXPECT_EQ(1, Hsd_FormatPairs(small, 14, pairs, 3));
  EXPECT_EQ(wstr(u"30s:60,0s:1"), wstr(small));
  EXPECT_EQ(u'#', small[14]);
  // 50 pairs of the longest form fit the dialog's field.
  std::vector<StopPair> many(HST_MAX_PAIRS);
  // Numbers 900..949 with weight 100 give eight units each, so 50 pairs and 49 commas make 449
  // units plus the terminator.
  for (u32 k = 0; k < HST_MAX_PAIRS; ++k) many[k] = {u16(900 + k), 100};
  std::vector<wch> big(HSD_PAIRS_SIZE);
  EXPECT_EQ(0, Hsd_FormatPairs(big.data(), HSD_PAIRS_SIZE, many.data(), HST_MAX_PAIRS));
}

TEST_F(HstDlg, PairListReaderRefusesWithItsNumbers) {
  std::string fifty;
  // Builds 51 pairs "0s:1,1s:1,...,50s:1" to reach the count message 350.
  for (int k = 0; k < 51; ++k) fifty += (k ? "," : "") + std::to_string(k) + "s:1";
  struct Case {
    std::string text;
    i32 result;
    u32 message;
  } cases[] = {
      {"  30s:60,  90s:40", 2, 0},
      {"5s:1", 1, 0},
      {fifty, -1, 350},
      {"30:60", -1, 351},
      {"30s60", -1, 351},
      {"s:60", -1, 351},
      {"30s:60,", -1, 351},
      {"30s:60 x", -1, 351},
      {"961s:5", -1, 352},
      {"30s:0", -1, 353},
      {"30s:101", -1, 353},
      {"30s:60,30s:10", -1, 354},
      {"961s:0", -1, 352},  // the first value is checked first
  };
  // Message numbers as checked: 350 too many pairs, 351 bad form, 352 a number over 960, 353 a
  // weight outside 1..100, 354 a repeated number; for "961s:0" the number is checked before the
  // weight.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Msg_ResetLast();
    StopPair out[HST_MAX_PAIRS];
    EXPECT_EQ(c.result, Hsd_ParsePairs(W16(c.text.c_str()).c_str(), out));
    EXPECT_EQ(c.message, Msg_LastNumber());
  }
  Msg_ResetLast();
  StopPair out[HST_MAX_PAIRS];
  Hsd_ParsePairs(u"30s:60,30s:10", out);
  // The message for a repeated number quotes the repeated value as "30s".
  EXPECT_NE(wstr::npos, wstr(Msg_LastText()).find(u"\"30s\"")) << U8(Msg_LastText());
}

TEST_F(HstDlg, OkChecksInOrderAndStores) {
  struct Case {
    const char* what;
    u32 types, flags;
    const char16_t *time, *pairs;
    int result;
    u32 message;
    i32 focus;
  } cases[] = {
      {"no train at all", 0, 0, u"700", u"x", DFW_FORM_AGAIN, 349, HSD_ID_TYPE},
      {"other categories alone", 0, HST_F_OTHER_CATEGORIES, u"", u"", DFW_FORM_STORED, 0, -1},
      {"time 601", 1, 0, u"601", u"x", DFW_FORM_AGAIN, 355, HSD_ID_TIME},
      {"time not a number", 1, 0, u"1m", u"", DFW_FORM_AGAIN, 355, HSD_ID_TIME},
      {"negative time", 1, 0, u"-1", u"", DFW_FORM_AGAIN, 355, HSD_ID_TIME},
      {"bad pair list", 1, 0, u"600", u"30", DFW_FORM_AGAIN, 351, HSD_ID_PAIRS},
      {"time 600 and pairs", 5, 2, u"600", u"30s:60", DFW_FORM_STORED, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hst_Clear();
    Msg_ResetLast();
    StopForm* f = new StopForm;
    // The form is filled for the stop element at (4, 5, 0), then the fields under test are
    // overwritten.
    EXPECT_EQ(0, Hsd_FillForm(f, 4, 5, 0, kStopCode));
    f->typeMask = c.types;
    f->flags = c.flags;
    Put(f->time, c.time);
    Put(f->pairs, c.pairs);
    // The checks run in this order: a train type or other categories must be set (349, even with a
    // bad pair list), then the time must be a number 0..600 (355), then the pair list (351); a
    // failure returns DFW_FORM_AGAIN and moves focus to that field.
    EXPECT_EQ(c.result, g_hsdForm.apply(f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f->focus);
    const StopRec* s = Hst_Find(4, 5, 0);
    EXPECT_EQ(c.result == DFW_FORM_STORED, s != nullptr);
    // Only the last case has a time, so only it reaches these checks.
    if (s && c.time[0]) {
      // A time of 600 is stored as 600000.
      EXPECT_EQ(600000u, s->Extra);
      EXPECT_EQ(u32(HST_F_EXTRA | HST_F_PAIRS | 2), s->Flags);
      EXPECT_EQ(5u, s->TypeMask);
      EXPECT_EQ(u8(0x0C), s->DirMask);  // a new stop: both directions of the element
      ASSERT_NE(nullptr, s->Pairs);
      // The pair list is stored with its count first: one pair, number 30.
      EXPECT_EQ(1, s->Pairs[0]);
      EXPECT_EQ(30, s->Pairs[1]);
    }
    delete f;
  }
}

// Store_Hst: a new stop starts from the last stop stored (its direction as
// the same choice on the new element); switched off, from nothing.
TEST_F(HstDlg, ANewStopTakesTheLastStoredStopsValuesWhileTheSettingIsOn) {
  const u32 facingThree = 267;  // the same element facing direction 3
  for (int on = 1; on >= 0; --on) {
    SCOPED_TRACE(on ? "on" : "off");
    Hst_Clear();
    ASSERT_EQ(0, Hsd_SetStoreLast(u32(on)));
    StopForm* f = new StopForm;
    Hsd_FillForm(f, 4, 5, 0, kStopCode);
    f->typeMask = 6;
    f->flags = 2 | HST_F_FLAGGED;
    // 266 & 7 is 2, so this is 0x04.
    f->dirMask = u8(1u << (kStopCode & 7));  // its own direction only
    Put(f->time, u"90");
    Put(f->pairs, u"30s:60");
    ASSERT_EQ(DFW_FORM_STORED, g_hsdForm.apply(f));
    // Filling for another element facing 3 at (9, 9) shows which values carry over.
    EXPECT_EQ(0, Hsd_FillForm(f, 9, 9, 0, facingThree));
    EXPECT_EQ(on ? 6u : 0u, f->typeMask);
    EXPECT_EQ(on ? u32(2 | HST_F_FLAGGED) : 0u, f->flags & u32(2 | HST_F_FLAGGED));
    EXPECT_EQ(wstr(on ? u"90" : u""), wstr(f->time));
    EXPECT_EQ(wstr(on ? u"30s:60" : u""), wstr(f->pairs));
    // On, the stored "own direction only" becomes bit 3 of the new element; off, the default is
    // both 0x0C.
    EXPECT_EQ(on ? u8(1u << 3) : u8((1u << 3) | (1u << 2)), f->dirMask);
    delete f;
  }
  // The value 2 is refused with 1, and the setting keeps the 0 the loop left.
  EXPECT_EQ(1, Hsd_SetStoreLast(2));
  EXPECT_EQ(0u, Hsd_GetStoreLast());
  // Leaves the setting on after the loop switched it off.
  Hsd_SetStoreLast(1);
}

// The scripted user of the whole dialog: changes the time field and ends
// with the code given.
const char16_t* g_time;
// g_time and g_end are read by Answer on each dialog; a null g_time leaves the time field as
// filled.
int g_end;
int Answer(u32 templateId, DlgDesc* desc) {
  EXPECT_EQ(u32(HSD_DLG), templateId);
  if (g_time) {
    // Writes into the dialog's own time item, so OK sees it as the user's entry.
    wch* time = static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(desc, HSD_ID_TIME), 4));
    Put(time, g_time);
  }
  return g_end;
}

TEST_F(HstDlg, EditStopAnswersOneAfterOkAndStoresOnlyAChange) {
  ASSERT_EQ(0, Hst_Set(4, 5, 0, 0, nullptr, 0, nullptr, 3, 45000, 0x04, 1 | HST_F_EXTRA, 0x3));
  Dfw_SetNativeAnswer(Answer);
  struct Case {
    const char16_t* time;
    int end;
    int result;
    u32 extra;
  } cases[] = {
      {nullptr, DLG_RESULT_OK, 1, 45000},     // unchanged
      {u"90", DLG_RESULT_CANCEL, 0, 45000},
      {u"90", DLG_RESULT_OK, 1, 90000},
  };
  // The cases run against the same stop: unchanged OK answers 1 and keeps 45000, cancel answers 0
  // and stores nothing, OK with "90" stores 90000; kind, types and directions stay as set.
  for (const Case& c : cases) {
    g_time = c.time;
    g_end = c.end;
    EXPECT_EQ(c.result, Dlg_EditStop(4, 5, 0, kStopCode));
    const StopRec* s = Hst_Find(4, 5, 0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(c.extra, s->Extra);
    EXPECT_EQ(3u, s->Kind);
    EXPECT_EQ(0x3u, s->TypeMask);
    EXPECT_EQ(u8(0x04), s->DirMask);
  }
}

TEST_F(HstDlg, TheStyleBarChangesTheKindAndIsRemembered) {
  ASSERT_EQ(0, Hst_Set(4, 5, 0, 0, nullptr, 0, nullptr, 3, 45000, 0x04, 1 | HST_F_EXTRA, 0x3));
  // Starts the remembered style at 0 so the later 9 can only come from this dialog.
  ASSERT_EQ(0, Dlg_SetBauformHst(0));
  Dfw_SetNativeAnswer([](u32, DlgDesc* d) {
    u8* bar = Dfw_FindDescType(d, DLG_PICTURE_VALUE);
    EXPECT_NE(nullptr, bar);
    if (!bar) return int(DLG_RESULT_CANCEL);
    // The bar starts at the stop's kind 3; setting 9 and pressing OK stores kind 9 and remembers
    // it.
    EXPECT_EQ(3, bar[16]);
    bar[16] = 9;
    return int(DLG_RESULT_OK);
  });
  EXPECT_EQ(1, Dlg_EditStop(4, 5, 0, kStopCode));
  EXPECT_EQ(9u, Hst_Find(4, 5, 0)->Kind);
  EXPECT_EQ(9u, Dlg_GetBauformHst());
}

TEST_F(HstDlg, RememberedStylesKeepTheirRanges) {
  struct Case {
    int (*set)(u32);
    u32 (*get)(void);
    u32 maximum;
  } cases[] = {
      {Dlg_SetBauformHst, Dlg_GetBauformHst, 16},   {Dlg_SetBauformLfst, Dlg_GetBauformLfst, 17},
      {Dlg_SetBauformSoundP, Dlg_GetBauformSoundP, 13},
      {Dlg_SetBauformRp, Dlg_GetBauformRp, 3},      {Dlg_SetBauformTp, Dlg_GetBauformTp, 18},
      {Dlg_SetBauformDwx, Dlg_GetBauformDwx, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    // Each setter accepts 0 and its maximum with 0; maximum + 1 returns 1 and leaves the value
    // unchanged.
    EXPECT_EQ(0, c.set(c.maximum));
    EXPECT_EQ(c.maximum, c.get());
    EXPECT_EQ(1, c.set(c.maximum + 1));
    EXPECT_EQ(c.maximum, c.get());
    EXPECT_EQ(0, c.set(0));
    EXPECT_EQ(0u, c.get());
  }
}

}  // namespace
