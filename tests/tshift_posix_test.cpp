// The time shift of a schedule page: times moved across hours and midnight,
// kept ascending, written with and without seconds; refused spans, lines
// that do not parse and a line that would overflow leave the page alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dfw.h"
#include "dialogs/tshift.h"
#include "platform/fmt.h"
#include "platform/print.h"
#include "platform/msg.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

class TimeShift : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Dlg_SetTimeSeparator(u':'));
    lines.assign(RULE_HOUR_LINES * RULE_HOUR_LINE, 0);
    Msg_ResetLast();
  }
  void TearDown() override { Dfw_SetNativeAnswer(nullptr); }
  void Set(int h, const char* text) {
    const wstr w = W16(text);
    for (size_t k = 0; k <= w.size(); ++k) lines[size_t(h * RULE_HOUR_LINE) + k] = w.c_str()[k];
  }
  wstr Line(int h) { return wstr(lines.data() + h * RULE_HOUR_LINE); }
  std::vector<wch> lines;
};

TEST_F(TimeShift, TimesMoveIntoTheLinesOfTheirNewHours) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> before;
    i32 span;
    std::vector<std::pair<int, const char*>> after;
  } cases[] = {
      {"one hour later", {{8, "0,30"}}, 3600, {{9, "0,30"}}},
      {"across the hour, ascending", {{8, "10,50"}}, 15 * 60, {{8, "25"}, {9, "5"}}},
      {"across midnight", {{23, "59"}}, 120, {{0, "1"}}},
      {"earlier across midnight", {{0, "0"}}, -60, {{23, "59"}}},
      {"seconds written with the separator", {{8, "0"}}, 90, {{8, "1:30"}}},
      {"seconds kept", {{8, "1:30"}}, -30, {{8, "1"}}},
      {"merged with the times there", {{8, "50"}, {9, "10"}}, 600, {{9, "0,20"}}},
      {"a whole day", {{5, "5"}}, 86400, {{5, "5"}}},
      {"nothing to do", {{5, "5"}}, 0, {{5, "5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.assign(lines.size(), 0);
    for (auto& b : c.before) Set(b.first, b.second);
    EXPECT_EQ(0, Dlg_ShiftScheduleTimes(lines.data(), c.span));
    std::vector<wstr> want(RULE_HOUR_LINES);
    for (auto& a : c.after) want[size_t(a.first)] = W16(a.second);
    for (int h = 0; h < RULE_HOUR_LINES; ++h) EXPECT_EQ(want[size_t(h)], Line(h)) << "hour " << h;
  }
}

TEST_F(TimeShift, RefusalsLeaveThePageAlone) {
  Set(8, "0,30");
  EXPECT_EQ(1, Dlg_ShiftScheduleTimes(lines.data(), 86401));
  EXPECT_EQ(1, Dlg_ShiftScheduleTimes(lines.data(), -86401));
  EXPECT_EQ(wstr(u"0,30"), Line(8));
  Set(12, "75");  // no minute
  EXPECT_EQ(1 + 12, Dlg_ShiftScheduleTimes(lines.data(), 60));
  EXPECT_EQ(wstr(u"0,30"), Line(8));
  EXPECT_EQ(wstr(u"75"), Line(12));
  // Two times in each half hour's minutes fill most of a line; half an
  // hour later both halves meet in hour 9, too long for one line.
  lines.assign(lines.size(), 0);
  auto half = [](int from) {
    std::string t;
    for (int m = from; m < from + 30; ++m)
      t += (t.empty() ? "" : ",") + std::to_string(m) + ":10," + std::to_string(m) + ":20";
    return t;
  };
  const std::string full = half(30), more = half(0);
  Set(8, full.c_str());
  Set(9, more.c_str());
  Msg_ResetLast();
  const int r = Dlg_ShiftScheduleTimes(lines.data(), 30 * 60);
  EXPECT_GT(r, 1);
  EXPECT_EQ(u32(TSH_MSG_FULL), Msg_LastNumber());
  EXPECT_EQ(W16(full.c_str()), Line(8));
  EXPECT_EQ(W16(more.c_str()), Line(9));
}

TEST_F(TimeShift, TheFieldsGiveTheSpan) {
  struct Case {
    const char16_t *h, *m, *s;
    int earlier;
    int result;
    i32 span;
    u32 message;
  } cases[] = {
      {u"1", u"2", u"3", 0, 0, 3723, 0},
      {u"1", u"2", u"3", 1, 0, -3723, 0},
      {u"", u"x", u"30", 0, 0, 30, 0},  // unreadable fields count as 0
      {u"24", u"0", u"0", 0, TSH_ID_HOUR, 0, 774},
      {u"0", u"60", u"0", 0, TSH_ID_MINUTE, 0, 774},
      {u"0", u"0", u"-1", 0, TSH_ID_SECOND, 0, 774},
  };
  for (const Case& c : cases) {
    Msg_ResetLast();
    i32 span = 0;
    EXPECT_EQ(c.result, Tsh_ReadSpan(c.h, c.m, c.s, c.earlier, &span));
    if (!c.result) {
      EXPECT_EQ(c.span, span);
    }
    EXPECT_EQ(c.message, Msg_LastNumber());
  }
}

// The dialog runs whole natively: the stand-in user types the three fields,
// picks earlier or later and ends each showing; a field out of range brings
// it back at that field, OK shifts the page.
struct Showing {
  const char16_t *h, *m, *s;
  int earlier, result;
  i32 focus;  // the focus it opened with
};
std::vector<Showing> g_showings;
size_t g_shown;

TEST_F(TimeShift, TheDialogShiftsByWhatTheUserTypedAndComesBackAtABadField) {
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(TSH_DLG), t);
    if (g_shown >= g_showings.size()) return int(DLG_RESULT_CANCEL);
    const Showing& s = g_showings[g_shown++];
    EXPECT_EQ(s.focus, i32(Dfw_Get32(d, 12))) << "showing " << g_shown;
    const char16_t* typed[3] = {s.h, s.m, s.s};
    for (int k = 0; k < 3; ++k)
      Fmt_Print(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, TSH_ID_HOUR + k), 4)), 8, u"%s", typed[k]);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, TSH_ID_EARLIER), s.earlier ? DLG_BUTTON_CHECKED : 0);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, TSH_ID_LATER), s.earlier ? 0 : DLG_BUTTON_CHECKED);
    return s.result;
  });
  const struct {
    const char* what;
    std::vector<Showing> showings;
    u32 message;
    const char* hour7;  // line 7 afterwards ("" when the times left it)
    const char* hour8;
  } cases[] = {
      {"cancel", {{u"1", u"0", u"0", 0, DLG_RESULT_CANCEL, -1}}, 0, "15", ""},
      {"an hour later", {{u"1", u"0", u"0", 0, DLG_RESULT_OK, -1}}, 0, "", "15"},
      {"a bad minute, then ten minutes earlier",
       {{u"0", u"61", u"0", 1, DLG_RESULT_OK, -1}, {u"0", u"10", u"0", 1, DLG_RESULT_OK, TSH_ID_MINUTE}}, 774, "5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lines.assign(RULE_HOUR_LINES * RULE_HOUR_LINE, 0);
    Set(7, "15");
    g_showings = c.showings;
    g_shown = 0;
    Msg_ResetLast();
    Dlg_EditTimeEntry(0, lines.data());
    EXPECT_EQ(c.showings.size(), g_shown);
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(W16(c.hour7), Line(7));
    EXPECT_EQ(W16(c.hour8), Line(8));
  }
}

}  // namespace
