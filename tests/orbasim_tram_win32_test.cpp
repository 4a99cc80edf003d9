// The help page "Build a tram line" in the real program. The road track
// with its two depot places, the shared stop, the timetable point, the
// signal and the stop at the far end is written here as the page lays it
// (the same cells and settings the tram scenario runs); the two trams are
// made in the program with its new-train form (line, home place, the road
// track kind, B and A times, a tram vehicle from the composition), the clock
// is set with its dialog, the simulation runs at its fastest step, and the
// layout the program saves must hold both trams off the track at their
// home places with their times.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/clkdlg.h"
#include "dialogs/fzgset.h"
#include "dialogs/zugdlg.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/layfile.h"
#include "model/line.h"
#include "model/rule.h"
#include "model/tp.h"
#include "operation/clock.h"
#include "operation/sig.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "resources/resid.h"
#include "tests/e2e_win32.h"

namespace {

// One row of track on the ground "road 1" (ground variant 14, codes from
// 8192) from kWest to kEnd.
const u32 kRoad = 16u << 9;
const int kY = 3, kWest = 2, kPlaceA = 2, kPlaceB = 3, kStopEast = 6, kStopWest = 7, kTp = 10, kSignal = 13,
          kEnd = 22;

void Put(int x, u32 shape) { ASSERT_EQ(1, Grid_SetCell(x, kY, 0, CellCode(kRoad | shape))) << x; }

void WriteTramLine(const std::wstring& dir, const wchar_t* name) {
  ASSERT_EQ(0, StartTestLayout());
  for (int x = kWest; x <= kEnd; ++x) Put(x, 0);  // the east-west straight
  Put(kPlaceA, 136);                              // depot places
  Put(kPlaceB, 136);
  Put(kStopEast, 267);  // a stop for trams running east
  Put(kStopWest, 266);  // a stop for trams running west
  Put(kEnd, 266);       // the same piece: trams running east stop and turn
  Put(kTp, 155);        // timetable point, own direction east
  Put(kSignal, 443);    // main signal for trams running east
  if (::testing::Test::HasFatalFailure()) return;
  for (int k = 0; k < 2; ++k) {
    DepotPlace place;
    std::memset(&place, 0, sizeof place);
    place.X = k ? kPlaceB : kPlaceA;
    place.Y = kY;
    place.Number = u32(k + 1);
    place.Directions = 8;   // exit East
    place.Options = 0x2000;  // enter: only bound here
    ASSERT_EQ(0, Dep_InsertPlace(1, u"Depot", u"D", &place));
  }
  ASSERT_EQ(0, Hst_Create(kStopEast, kY, 0, 0, nullptr, 0, nullptr, 0, 0, 8, 0, 1));  // type A, own direction
  ASSERT_EQ(0, Hst_Create(kStopWest, kY, 0, 0, nullptr, 0, nullptr, 0, 0, 4, 0, 1));
  ASSERT_EQ(0, Hst_Create(kEnd, kY, 0, 0, nullptr, 0, nullptr, 0, 0, 8, 0, 1));  // opposite direction
  LineId a = 0, b = 0;
  ASSERT_EQ(0, Lin_Create(u"A", 0, 0, &a));
  ASSERT_EQ(0, Lin_Create(u"B", a, 0, &b));
  const PackedWeekTime none[TP_RESET_TIMES] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(TP_OK, Tp_Create(kTp, kY, 0, 0, none, 1, 0, 1, 8, 0, u"Market"));
  const u8 schedule[] = {127, 6, 1, 21, 254, 255, 0};  // hour line 06: "1,21", every day
  u32 rules[RULE_WORDS_MAX];
  const i32 words = Rule_Parse(u"A+B", 2, rules);
  ASSERT_GT(words, 0);
  ASSERT_EQ(0, Tp_SetListsRaw(kTp, kY, 0, schedule, sizeof schedule, rules, u32(words)));
  ASSERT_EQ(0, Sig_CreateElement(kSignal, kY, 0, 0, kRoad | 443));
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  Grid_Clear();
}

// A tram made with the new-train form as the page says: line, number 1,
// home place, the road track kind, B and A times, one tram vehicle.
void MakeTram(const Program& p, HWND view, const wchar_t* line, const wchar_t* home, const wchar_t* timeB,
              const wchar_t* timeA, bool firstTram, const char* shot) {
  PostMessageW(view, WM_COMMAND, CMD_NEW_TRAIN, 0);
  HWND form = WaitDialog(p, L"New train");
  ASSERT_NE(nullptr, form);
  SetDlgItemTextW(form, ZUG_TRAIN_LINE, line);
  SetDlgItemTextW(form, ZUG_TRAIN_NUMBER, L"1");
  SetDlgItemTextW(form, ZUG_TRAIN_HOME, home);
  SetDlgItemTextW(form, ZUG_TRAIN_ROUTE_FIRST, timeB);
  SetDlgItemTextW(form, ZUG_TRAIN_ROUTE_FIRST + 2, timeA);
  Click(form, ZUG_TRAIN_TRACK_KIND_FIRST + 2);  // option word 4: road track
  ASSERT_TRUE(Press(form, ZUG_NEW_COMPOSITION));
  if (firstTram) {
    // The layout caches no vehicle set yet: the program offers to choose
    // them (429), and the user caches the set of trams.
    HWND ask = WaitCaption(p, L"429", 10000);
    ASSERT_NE(nullptr, ask) << "no offer to choose vehicle sets";
    ASSERT_TRUE(Press(ask, IDYES));
    HWND source = WaitDialog(p, L"Vehicle sets: source");
    ASSERT_NE(nullptr, source);
    // The sets named "Trams", by the search filter.
    ASSERT_TRUE(Press(source, FZG_SOURCE_SEARCH));
    HWND search = WaitDialog(p, L"Search vehicle sets");
    ASSERT_NE(nullptr, search);
    SetDlgItemTextW(search, FZG_SEARCH_TEXT_FIRST, L"Trams");
    ASSERT_TRUE(Press(search, IDOK));
    HWND sets = WaitDialog(p, L"Vehicle sets to cache");
    ASSERT_NE(nullptr, sets);
    // Every set offered is cached (a double click each): the trams are
    // among them. With the last one cached the list does not show again.
    while (sets) {
      SendDlgItemMessageW(sets, DLG_ID_LIST, LB_SETCURSEL, 0, 0);
      SendMessageW(sets, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(sets, DLG_ID_LIST)));
      const bool last = Rows(sets) == 1;
      SendMessageW(sets, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_DBLCLK), LPARAM(GetDlgItem(sets, DLG_ID_LIST)));
      HWND again = last ? nullptr : WaitDialog(p, L"Vehicle sets to cache", sets);
      if (!again && !last) {
        ASSERT_TRUE(Press(sets, IDCANCEL));
      }
      sets = again;
    }
    source = WaitDialog(p, L"Vehicle sets: source");
    ASSERT_NE(nullptr, source);
    ASSERT_TRUE(Press(source, IDCANCEL));
  }
  HWND compose = WaitDialog(p, L"Composition");
  if (!compose)
    for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "instead: " << std::string(b.begin(), b.end());
  ASSERT_NE(nullptr, compose);
  const LRESULT r = SendDlgItemMessageW(compose, DLG_ID_LIST, LB_FINDSTRING, WPARAM(-1), LPARAM(L"Trams"));
  if (r == LB_ERR)
    for (int k = 0; k < Rows(compose); ++k) {
      std::string n;
      for (wchar_t ch : ListText(compose, k)) n += (ch >= 32 && ch < 127) ? char(ch) : '.';
      ADD_FAILURE() << n;
    }
  ASSERT_NE(LB_ERR, r) << "no tram vehicle row";
  SendDlgItemMessageW(compose, DLG_ID_LIST, LB_SETCURSEL, WPARAM(r), 0);
  SendMessageW(compose, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(compose, DLG_ID_LIST)));
  SendMessageW(compose, WM_COMMAND, ZUG_COMPOSE_APPEND, 0);
  ASSERT_TRUE(Press(compose, IDOK));
  form = WaitDialog(p, L"New train", form);
  ASSERT_NE(nullptr, form);
  EXPECT_TRUE(Checked(form, ZUG_TRAIN_TRACK_KIND_FIRST + 2)) << "the road track kind";
  ShotAfter(800, shot);
  PostMessageW(form, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(form, IDOK)));
  ASSERT_TRUE(WaitFor(10000, [&] { return !IsWindow(form); }));
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "the new tram: " << std::string(b.begin(), b.end());
}

}  // namespace

TEST(OrbasimTram, BothTramsOfTheWalkThroughComeHome) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteTramLine(dir, L"tram.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP tram.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(WaitFor(20000, [&] { return Contains(Caption(view), L"tram.nt3"); }));
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  Settle();
  MakeTram(p, view, L"A", L"Depot:1", L"6:00", L"6:01", true, "tram_form_a");
  if (HasFatalFailure()) return;
  MakeTram(p, view, L"B", L"Depot:2", L"6:20", L"6:21", false, "tram_form_b");
  if (HasFatalFailure()) return;

  // The clock at 5:59, the fastest timed speed step, and the run.
  HWND d = OpenDialog(p, view, CMD_SET_CLOCK, L"Set the clock");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, CLK_ID_FIELD_FIRST, L"5");
  SetDlgItemTextW(d, CLK_ID_FIELD_FIRST + 1, L"59");
  SetDlgItemTextW(d, CLK_ID_FIELD_FIRST + 2, L"0");
  ASSERT_TRUE(Press(d, IDOK));
  for (int k = CLK_SPEED_DEFAULT; k < CLK_SPEED_MAX - 1; ++k) PostMessageW(view, WM_CHAR, '+', 1);
  Settle();
  ToggleRun(view);
  ShotAfter(3000, "tram_running");

  // The layout saved every few seconds and read back here, until its clock
  // is past 6:40: by then both trams have made their round trip.
  bool past = false;
  DWORD sampled = GetTickCount() - 3000;
  WaitFor(500000, [&] {
    if (GetTickCount() - sampled < 3000) return false;
    sampled = GetTickCount();
    DWORD_PTR done = 0;
    if (!SendMessageTimeoutW(view, WM_COMMAND, CMD_SAVE, 0, SMTO_NORMAL, 30000, &done)) return false;
    if (!LayoutLoads(dir, u"tram.nt3")) return false;
    past = g_simClock.hour * 60 + g_simClock.minute >= 6 * 60 + 40;
    return past;
  });
  ToggleRun(view);
  ShotAfter(1000, "tram_home");
  ASSERT_TRUE(past) << "the clock did not reach 6:40";
  const struct {
    const char16_t* line;
    int place, x;
    u32 timeB, timeA;
  } trams[] = {{u"A", 1, kPlaceA, 6u << 16, 6u << 16 | 1u << 8}, {u"B", 2, kPlaceB, 6u << 16 | 20u << 8, 6u << 16 | 21u << 8}};
  int found = 0;
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    wch name[LINE_NAME_MAX + 1] = {};
    Lin_GetName(t->Line, name, 0);
    for (const auto& w : trams) {
      if (std::u16string(name) != w.line) continue;
      ++found;
      SCOPED_TRACE(std::string("tram ") + char(w.line[0]));
      EXPECT_TRUE(t->StateFlags & TRN_OFF_TRACK) << "came home, off the track";
      EXPECT_EQ(w.x, Trn_Cells(t)[0].X) << "in its home place";
      EXPECT_EQ(kY, Trn_Cells(t)[0].Y);
      EXPECT_EQ(u32(w.place), t->HomePlace);
      EXPECT_EQ(4u, t->PathOption) << "the road track kind";
      EXPECT_EQ(w.timeB, t->TimeB[0] & 0xFFFFFFu);
      EXPECT_EQ(w.timeA, t->TimeA[0] & 0xFFFFFFu);
    }
  }
  EXPECT_EQ(2, found);
  Grid_Clear();
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "the run: " << std::string(b.begin(), b.end());
}
