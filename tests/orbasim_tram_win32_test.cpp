// The help page "Build a tram line" followed key by key in the real
// program: a new layout, the palette page by its letter and the road ground
// by F9 until the page's name under the pieces says so, the row of track,
// the two depot places, the stops, the timetable point and the signal laid
// with their digits and set in the dialogs their placement opens, the two
// trams made with the new-train form, the clock set with its dialog and the
// simulation run until the train table shows both trams home again. The
// layout the program then saves must hold what was laid, on the road
// ground, and both trams off the track at their home places with their
// times.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "dialogs/clkdlg.h"
#include "dialogs/depdlg.h"
#include "dialogs/hstdlg.h"
#include "dialogs/tpdlg.h"
#include "dialogs/zugdlg.h"
#include "model/clkstate.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/line.h"
#include "model/tp.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "render/font.h"
#include "resources/resid.h"
#include "tests/e2e_win32.h"

namespace {

// The pieces of the row from its west end, as the page lays them: the
// east-west straight everywhere, and over it the two depot places, the stop
// for trams running east and the one for trams running west, the timetable
// point, the main signal and the stop at the far end. Every code lies on
// the ground "road 1" (variant 14, codes from 8192).
const u32 kRoad = 16u << 9;
const int kCells = 21;
const int kPlaceA = 0, kPlaceB = 1, kStopEast = 4, kStopWest = 5, kTp = 8, kSignal = 11, kEnd = 20;
const struct {
  int dx;
  u32 shape;
} kPieces[] = {{kPlaceA, 136}, {kPlaceB, 136}, {kStopEast, 267}, {kStopWest, 266},
               {kTp, 155},     {kSignal, 443}, {kEnd, 266}};

// The view's cursor, moved by the arrow keys and stepped on by pieces.
struct Cursor {
  HWND view;
  int x, y;
  // Where the program has it, after a piece stepped it on.
  int Read(const Program& p) {
    swscanf(CursorCell(p, view).c_str(), L"%d,", &x);
    return x;
  }
  void To(int tx) {
    for (; x < tx; ++x) Key(view, VK_RIGHT);
    for (; x > tx; --x) Key(view, VK_LEFT);
  }
};

// True when the control panel shows text as drawn in the status font, the
// font of the palette's page name: the text is drawn here in that font and
// looked for among the panel's pixels, ink against background.
bool PanelShows(HWND frame, const std::wstring& text) {
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(mem, static_cast<HFONT>(Font_GetStatusFont()));
  SIZE size = {};
  GetTextExtentPoint32W(mem, text.c_str(), int(text.size()), &size);
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, size.cx, size.cy);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  RECT all = {0, 0, size.cx, size.cy};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, RGB(0, 0, 0));
  TextOutW(mem, 0, 0, text.c_str(), int(text.size()));
  const std::vector<unsigned> ink = DcPixels(mem, 0, 0, size.cx, size.cy);
  SelectObject(mem, oldBmp);
  SelectObject(mem, oldFont);
  DeleteObject(bmp);
  DeleteDC(mem);
  int w = 0, h = 0;
  const std::vector<unsigned> px = Pixels(frame, &w, &h);
  const int rows = h < 80 ? h : 80;  // the panel's rows
  // A few pixels of smoothing may differ; another text differs in many.
  const size_t allowed = ink.size() / 50;
  for (int y = 0; y + size.cy <= rows; ++y)
    for (int x = 0; x + size.cx <= w; ++x) {
      const unsigned back = px[size_t(y) * w + x];
      size_t wrong = 0;
      for (int ty = 0; ty < size.cy && wrong <= allowed; ++ty)
        for (int tx = 0; tx < size.cx && wrong <= allowed; ++tx)
          wrong += (ink[size_t(ty) * size.cx + tx] != 0xFFFFFFu) != (px[size_t(y + ty) * w + x + tx] != back);
      if (wrong <= allowed) return true;
    }
  return false;
}

// A palette page chosen by its letter in the view: the page's name under
// the pieces says so.
void ChoosePage(HWND view, HWND frame, WPARAM letter, const wchar_t* name) {
  Key(view, letter);
  EXPECT_TRUE(WaitFor(5000, [&] { return PanelShows(frame, name); }))
      << char(letter) << " did not show \"" << std::string(name, name + wcslen(name)) << "\"";
}

// The panel's top rows, to see a repaint come.
std::vector<unsigned> PanelPixels(HWND frame) {
  int w = 0, h = 0;
  std::vector<unsigned> px = Pixels(frame, &w, &h);
  px.resize(size_t(w) * size_t(h < 80 ? h : 80));
  return px;
}

// The numbered question box, answered with the button.
bool Answer(const Program& p, const wchar_t* number, int button) {
  HWND box = WaitCaption(p, number, 10000);
  return box && Press(box, button);
}

// What the program shows that the step did not expect, as failures.
void NoBoxes(const Program& p, const char* step) {
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << step << ": " << std::string(b.begin(), b.end());
}

// A dialog's radio button or check box, found by its label and clicked.
void ClickLabelled(HWND d, int id, const wchar_t* label) {
  const std::wstring text = ItemText(d, id);
  EXPECT_TRUE(Contains(text, label)) << "control " << id << " says \"" << std::string(text.begin(), text.end()) << "\"";
  Click(d, id);
}

// A depot place laid with 1 on the page "Depot places" and set as the page
// says: name, the exit East, the Enter option "Only bound here".
void LayDepotPlace(const Program& p, Cursor& c, const wchar_t* name) {
  Key(c.view, '1');
  HWND d = WaitDialog(p, L"New depot place");
  ASSERT_NE(nullptr, d) << "no depot place dialog";
  SetDlgItemTextW(d, DEP_PLACE_REF, name);
  ClickLabelled(d, DEP_PLACE_EXIT, L"East");
  ClickLabelled(d, DEP_PLACE_SIDE + 2, L"Only bound here");
  ASSERT_TRUE(Press(d, IDOK));
}

// A stop laid with the digit, type A ticked, the direction radio chosen.
void LayStop(const Program& p, Cursor& c, WPARAM digit, bool tick, int direction, const wchar_t* directionLabel) {
  Key(c.view, digit);
  HWND d = WaitDialog(p, L"Stop");
  ASSERT_NE(nullptr, d) << "no stop dialog";
  EXPECT_NE(tick, Checked(d, HSD_ID_TYPE)) << "type A as the dialog opens";
  if (tick) ClickLabelled(d, HSD_ID_TYPE, L"Type A");
  EXPECT_TRUE(Checked(d, HSD_ID_TYPE)) << "type A is not ticked";
  ClickLabelled(d, direction, directionLabel);
  ASSERT_TRUE(Press(d, IDOK));
  NoBoxes(p, "the stop");
}

// A tram made with the new-train form as the page says: line, number 1,
// home place, the road track kind, B and A times, one tram vehicle (its
// row of the composition's list double-clicked).
void MakeTram(const Program& p, HWND view, const wchar_t* line, const wchar_t* home, const wchar_t* timeB,
              const wchar_t* timeA, const char* shot) {
  PostMessageW(view, WM_COMMAND, CMD_NEW_TRAIN, 0);
  HWND form = WaitDialog(p, L"New train");
  ASSERT_NE(nullptr, form);
  SetDlgItemTextW(form, ZUG_TRAIN_LINE, line);
  SetDlgItemTextW(form, ZUG_TRAIN_NUMBER, L"1");
  SetDlgItemTextW(form, ZUG_TRAIN_HOME, home);
  SetDlgItemTextW(form, ZUG_TRAIN_ROUTE_FIRST, timeB);
  SetDlgItemTextW(form, ZUG_TRAIN_ROUTE_FIRST + 2, timeA);
  ClickLabelled(form, ZUG_TRAIN_TRACK_KIND_FIRST + 2, L"Road");
  ASSERT_TRUE(Press(form, ZUG_NEW_COMPOSITION));
  HWND compose = WaitDialog(p, L"Composition");
  if (!compose) NoBoxes(p, "instead of the composition");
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
  SendMessageW(compose, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_DBLCLK), LPARAM(GetDlgItem(compose, DLG_ID_LIST)));
  ASSERT_TRUE(Press(compose, IDOK));
  form = WaitDialog(p, L"New train", form);
  ASSERT_NE(nullptr, form);
  EXPECT_TRUE(Checked(form, ZUG_TRAIN_TRACK_KIND_FIRST + 2)) << "the road track kind";
  ShotAfter(800, shot);
  PostMessageW(form, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(form, IDOK)));
  ASSERT_TRUE(WaitFor(10000, [&] { return !IsWindow(form); }));
  NoBoxes(p, "the new tram");
}

// The state letters of the train table's rows by the row's line (its
// second word, after the train's number).
std::vector<std::pair<std::wstring, std::wstring>> TableStates(const Program& p, HWND view) {
  std::vector<std::pair<std::wstring, std::wstring>> states;
  HWND table = OpenTrainTable(p, view);
  if (!table) return states;
  for (int k = 0; k < Rows(table); ++k) {
    const std::wstring row = ListText(table, k);
    wchar_t number[16] = {}, line[32] = {};
    swscanf(row.c_str(), L"%15ls %31ls", number, line);
    states.push_back({line, TrainRowState(row)});
  }
  Press(table, IDCANCEL);
  return states;
}

// Steps 1 to 6 of the page from the cursor c of a new layout: the row of
// road track and every piece over it.
void LayTheLine(const Program& p, HWND frame, Cursor& c) {
  const HWND view = c.view;
  const int west = c.x, row = c.y;
  // 1. Road track: T, then F9 until the page's name ends with the ground.
  ChoosePage(view, frame, 'T', L"Track: straights and curves");
  int presses = 0;
  while (!PanelShows(frame, L"variant 14: road 1") && presses < 23) {
    const std::vector<unsigned> before = PanelPixels(frame);
    Key(view, VK_F9);
    ++presses;
    WaitFor(3000, [&] { return PanelPixels(frame) != before; });
  }
  ShotAfter(800, "tram_road_page");
  ASSERT_LT(presses, 23) << "the page's name never said \"variant 14: road 1\"";
  for (int k = 0; k < kCells; ++k) Key(view, '2');
  c.x += kCells;
  EXPECT_EQ(std::to_wstring(c.x) + L"," + std::to_wstring(row), CursorCell(p, view)) << "the cursor stepped east";

  // 2. Two depot places at the first two cells; the cursor steps east
  // after the first onto the second.
  c.To(west + kPlaceA);
  ChoosePage(view, frame, 'A', L"Depot places - variant 14: road 1");
  LayDepotPlace(p, c, L"Depot:1");
  if (::testing::Test::HasFatalFailure()) return;
  NoBoxes(p, "the first depot place");
  ShotAfter(800, "tram_first_place");
  EXPECT_EQ(west + kPlaceB, c.Read(p)) << "the cursor stepped east onto the second cell";
  LayDepotPlace(p, c, L"Depot:2");
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(Answer(p, L"316", IDYES)) << "not asked to add the place to the depot \"Depot\"";
  NoBoxes(p, "the second depot place");
  EXPECT_EQ(west + kPlaceB + 1, c.Read(p)) << "the cursor stepped on to the third cell";

  // 3. The shared stop: H, 4 (running east), then 3 (running west).
  c.To(west + kStopEast);
  ChoosePage(view, frame, 'H', L"Stops - variant 14: road 1");
  LayStop(p, c, '4', true, HSD_ID_DIRECTION, L"Element's direction");
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(west + kStopWest, c.Read(p)) << "the cursor stepped east onto the next cell";
  LayStop(p, c, '3', false, HSD_ID_DIRECTION, L"Element's direction");
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(west + kStopWest + 1, c.Read(p)) << "the cursor stepped on to the seventh cell";

  // 4. The timetable point: M, 4, its dialog.
  c.To(west + kTp);
  ChoosePage(view, frame, 'M', L"Timetable points - variant 14: road 1");
  Key(view, '4');
  {
    HWND d = WaitDialog(p, L"Timetable point");
    ASSERT_NE(nullptr, d) << "no timetable point dialog";
    SetDlgItemTextW(d, TPD_ID_NAME, L"Market");
    ClickLabelled(d, TPD_ID_DIRECTION, L"Own direction");
    SetDlgItemTextW(d, TPD_ID_RULE, L"A+B");
    SetDlgItemTextW(d, TPD_ID_HOUR_FIRST + 6, L"1,21");
    ShotAfter(800, "tram_tp_dialog");
    ASSERT_TRUE(Press(d, IDOK));
    // The rule names the lines A and B, which do not exist yet: each is
    // offered to be made.
    EXPECT_TRUE(Answer(p, L"660", IDYES)) << "line A was not offered";
    EXPECT_TRUE(Answer(p, L"660", IDYES)) << "line B was not offered";
    NoBoxes(p, "the timetable point");
  }
  EXPECT_EQ(west + kTp + 1, c.Read(p)) << "the cursor stepped on to the tenth cell";

  // 5. The signal: S, 4, its dialog stored as it opens.
  c.To(west + kSignal);
  ChoosePage(view, frame, 'S', L"Signals: main signals (stop trains) - variant 14: road 1");
  Key(view, '4');
  {
    HWND d = WaitDialog(p, L"Main signal element");
    ASSERT_NE(nullptr, d) << "no signal dialog";
    ASSERT_TRUE(Press(d, IDOK));
    NoBoxes(p, "the signal");
  }
  EXPECT_EQ(west + kSignal + 1, c.Read(p)) << "the cursor stepped on to the thirteenth cell";

  // 6. The far end: H, 3, A ticked, the opposite direction.
  c.To(west + kEnd);
  ChoosePage(view, frame, 'H', L"Stops - variant 14: road 1");
  LayStop(p, c, '3', false, HSD_ID_DIRECTION + 1, L"Opposite direction");
  if (::testing::Test::HasFatalFailure()) return;
  ShotAfter(800, "tram_line_laid");

}

// Step 8: the clock at 5:59 and the run, at the fastest timed speed step,
// until the train table shows both trams off the track after they were on
// it; stopped again then.
void RunUntilBothAreHome(const Program& p, HWND view) {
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
  bool out[2] = {false, false}, home[2] = {false, false};
  const wchar_t* const lines[2] = {L"A", L"B"};
  // Polled every few seconds: the table shows the state of the moment it
  // opens. By 6:50 both round trips are long over.
  std::wstring time;
  WaitFor(500000, [&] {
    for (const auto& s : TableStates(p, view))
      for (int k = 0; k < 2; ++k) {
        if (s.first != lines[k]) continue;
        if (s.second[1] != L'O') out[k] = true;
        home[k] = out[k] && s.second[1] == L'O';
      }
    time = ClockTime(p, view);
    return (home[0] && home[1]) || (time.size() == 4 && time >= L"6:50");
  });
  ToggleRun(view);
  ShotAfter(1000, "tram_home");
  EXPECT_TRUE(home[0]) << "tram A did not come home (" << out[0] << " on the track)";
  EXPECT_TRUE(home[1]) << "tram B did not come home (" << out[1] << " on the track)";
  NoBoxes(p, "the run");
}

// The saved layout read back here: every piece on the road ground, the
// places with their exit and option, the point, and both trams home with
// their times.
void CheckSavedLayout(const std::wstring& dir, int west, int row) {
  ASSERT_TRUE(LayoutLoads(dir, u"tram.nt3"));
  for (int k = 0; k < kCells; ++k) {
    u32 shape = 0;
    for (const auto& piece : kPieces)
      if (piece.dx == k) shape = piece.shape;
    EXPECT_EQ(kRoad | shape, u32(Grid_GetCell(west + k, row, 0))) << "cell " << k << " of the row";
  }
  const i32 depot = Dep_FindByName(u"Depot", 0);
  ASSERT_GT(depot, 0) << "no depot \"Depot\"";
  for (u32 n = 1; n <= 2; ++n) {
    DepotPlaceInfo info;
    ASSERT_EQ(0, Dep_GetPlace(u32(depot), n, &info)) << "place " << n;
    EXPECT_EQ(west + (n == 1 ? kPlaceA : kPlaceB), info.X) << "place " << n;
    EXPECT_EQ(8u, info.Directions) << "place " << n << ": the exit East";
    EXPECT_EQ(0x2000u, info.Options & 0x3000u) << "place " << n << ": only bound here";
  }
  i32 tx = 0, ty = 0, tl = 0;
  ASSERT_NE(1, Tp_GetPosByName(u"Market", &tx, &ty, &tl)) << "no timetable point \"Market\"";
  EXPECT_EQ(west + kTp, tx);
  const struct {
    const char16_t* line;
    int place, dx;
    u32 timeB, timeA;
  } trams[] = {{u"A", 1, kPlaceA, 6u << 16, 6u << 16 | 1u << 8},
               {u"B", 2, kPlaceB, 6u << 16 | 20u << 8, 6u << 16 | 21u << 8}};
  int found = 0;
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    wch name[LINE_NAME_MAX + 1] = {};
    Lin_GetName(t->Line, name, 0);
    for (const auto& w : trams) {
      if (std::u16string(name) != w.line) continue;
      ++found;
      SCOPED_TRACE(std::string("tram ") + char(w.line[0]));
      EXPECT_TRUE(t->StateFlags & TRN_OFF_TRACK) << "came home, off the track";
      EXPECT_EQ(west + w.dx, Trn_Cells(t)[0].X) << "in its home place";
      EXPECT_EQ(row, Trn_Cells(t)[0].Y);
      EXPECT_EQ(u32(w.place), t->HomePlace);
      EXPECT_EQ(4u, t->PathOption) << "the road track kind";
      EXPECT_EQ(w.timeB, t->TimeB[0] & 0xFFFFFFu);
      EXPECT_EQ(w.timeA, t->TimeA[0] & 0xFFFFFFu);
    }
  }
  EXPECT_EQ(2, found);
}

}  // namespace

TEST(OrbasimTram, TheWalkThroughBuildsALineOnWhichBothTramsComeHome) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  ASSERT_TRUE(LoadProgramTexts(dir));
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  HWND frame = Windows(p, kFrameClass)[0];
  // Start a new layout.
  PostMessageW(view, WM_COMMAND, CMD_NEW_LAYOUT, 0);
  NoBoxes(p, "the new layout");
  view = WaitView(p);
  SendMessageW(frame, WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  Settle();
  const std::wstring at = CursorCell(p, view);
  Cursor c{view, 0, 0};
  ASSERT_EQ(2, swscanf(at.c_str(), L"%d,%d", &c.x, &c.y)) << "no cursor cell";
  const int west = c.x, row = c.y;

  LayTheLine(p, frame, c);
  if (::testing::Test::HasFatalFailure()) return;

  // Step 7: the two trams.
  MakeTram(p, view, L"A", L"Depot:1", L"6:00", L"6:01", "tram_form_a");
  if (::testing::Test::HasFatalFailure()) return;
  MakeTram(p, view, L"B", L"Depot:2", L"6:20", L"6:21", "tram_form_b");
  if (::testing::Test::HasFatalFailure()) return;

  RunUntilBothAreHome(p, view);
  if (::testing::Test::HasFatalFailure()) return;
  const std::wstring file = dir + L"tram.nt3";
  PostMessageW(view, WM_COMMAND, CMD_SAVE, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", file, nullptr)) << "Save did not ask for the file's name";
  ASSERT_TRUE(WaitFor(10000, [&] { return Exists(file); }));
  WaitFor(1000, [&] { return Contains(Caption(view), file); });
  CloseProgram(p);

  CheckSavedLayout(dir, west, row);
  Grid_Clear();
}
