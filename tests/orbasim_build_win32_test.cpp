// The tile palette and the build commands in the real program: a page
// chosen in the page picker, a straight track and a house placed from
// their pages with their digits, the track's class replaced over a marked
// box, and the area scatter (with its family weights), picture code and
// element value dialogs opened from their commands; a main signal placed
// in the start example and the box with it, its turnout controllers and
// its train copied and pasted beside it; the layout saved and read back
// here, where the cells must hold what was placed and replaced, and the
// copy the signal element and the controllers but no train.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/blddlg.h"
#include "dialogs/clkdlg.h"
#include "dialogs/depdlg.h"
#include "dialogs/hstdlg.h"
#include "dialogs/paldlg.h"
#include "dialogs/sigdlg.h"
#include "dialogs/zugdlg.h"
#include "dialogs/zugtab.h"
#include "model/grid.h"
#include "model/cellcode.h"
#include "model/clkstate.h"
#include "model/dep.h"
#include "model/hst.h"
#include "model/layfile.h"
#include "model/zugtext.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "shell/palette.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"

namespace {

// Where the pieces go: rows above the start example.
const int kRow = 16330, kTrackX = 16384, kHouseX = 16392;
// The start example's box (its train, turnout controllers and depot place),
// an empty cell in it for the signal, and where its copy goes.
const int kBoxX1 = 16378, kBoxY1 = 16374, kBoxX2 = 16390, kBoxY2 = 16393;
const int kSignalX = 16382, kSignalY = 16378, kCopyDx = 60;


// The cursor of the first view, moved by keys from where it stands.
struct Cursor {
  HWND view;
  int x = 16384, y = 16384;
  // A digit places its slot's code, and the cursor steps on in the piece's
  // direction.
  void Place(const struct Item& item);
  void To(int tx, int ty) {
    for (; x < tx; ++x) Key(view, VK_RIGHT);
    for (; x > tx; --x) Key(view, VK_LEFT);
    for (; y < ty; ++y) Key(view, VK_DOWN);
    for (; y > ty; --y) Key(view, VK_UP);
  }
};

// The palette's pages as the picker lists them at the program's start
// (group 0, page 0, variant mask 1): the item of a page whose name
// contains the word, and the first slot whose code the test takes.
struct Item {
  int index = -1, group = -1, slot = -1;
  i32 page = -1;
  u32 code = 0;
};
// The code FindCode looks for (the predicate is a plain function).
u32 s_wanted;

Item FindItem(const wchar_t* word, bool (*wanted)(u32 code)) {
  static wch list[SYM_LIST_BYTES / 2];
  const i32 n = Sym_BuildPageList(list, SYM_LIST_BYTES / 2);
  Item found;
  for (i32 i = 0; i < n && found.index < 0; ++i) {
    int group;
    i32 page;
    if (Sym_ItemPage(list + i * SYM_ITEM_UNITS, &group, &page)) continue;
    wch name[200] = {};
    Ewin_PageName(group, page, 1, 0, name, 200);
    const std::wstring text(name, name + std::char_traits<char16_t>::length(name));
    if (!Contains(text, word)) continue;
    for (int s = 0; s < PAL_SLOTS; ++s) {
      const u32 c = Ewin_SlotCode(group, page, s);
      if (wanted(c)) {
        found = Item{int(i), group, s, page, c};
        break;
      }
    }
  }
  return found;
}

void Cursor::Place(const Item& item) {
  Key(view, WPARAM('0' + item.slot));
  const int dir = Ewin_AdvanceDirection(item.code);
  x += (dir & 1) ? 1 : (dir & 2) ? -1 : 0;
  y += (dir & 4) ? 1 : (dir & 8) ? -1 : 0;
}

// The picker opened from its command, the item chosen and confirmed.
bool Pick(const Program& p, HWND view, int item, const char* shot) {
  PostMessageW(view, WM_COMMAND, CMD_PALETTE_PICKER, 0);
  HWND d = WaitDialog(p, L"Choose a palette page");
  if (!d) return false;
  SendDlgItemMessageW(d, DLG_ID_LIST, LB_SETCURSEL, WPARAM(item), 0);
  if (shot) ShotAfter(800, shot);
  return Press(d, IDOK);
}

HWND OpenFrom(const Program& p, HWND view, int command, const wchar_t* title) {
  PostMessageW(view, WM_COMMAND, WPARAM(command), 0);
  return WaitDialog(p, title);
}

}  // namespace

TEST(OrbasimBuild, PlacesFromThePaletteAndReplacesTheTracksClass) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring file = dir + L"build.nt3";
  // The pages as the program lists them, named in its language.
  ASSERT_TRUE(LoadProgramTexts(dir));
  // The first variant's straight piece along x is code 0.
  const Item track = FindItem(L"Track: straights", [](u32 c) { return c == 0; });
  const Item house = FindItem(L"Houses", [](u32 c) { return c != PAL_EMPTY_CODE; });
  const Item signal = FindItem(L"Signals", [](u32 c) { return Sig_ShapeTypeRange(c, nullptr, nullptr) == SIG_TYPE_MAIN; });
  ASSERT_GE(track.index, 0) << "no page with the straight track";
  ASSERT_GE(house.index, 0) << "no page of houses";
  ASSERT_GE(signal.index, 0) << "no main signal on the signal page";

  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  Shot("build_palette_start");
  Cursor c{view};
  c.To(kTrackX, kRow);

  // Three straight pieces: each digit places and steps on to the right.
  ASSERT_TRUE(Pick(p, view, track.index, "build_picker"));
  ShotAfter(800, "build_palette_track");
  for (int i = 0; i < 3; ++i) c.Place(track);
  ASSERT_TRUE(Pick(p, view, house.index, nullptr));
  ShotAfter(800, "build_palette_houses");
  c.To(kHouseX, kRow);
  c.Place(house);

  // The tracks' box marked and their class replaced: row 4 (variant 0)
  // by row 5 (variant 2).
  c.To(kTrackX, kRow);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER1, 0);
  c.To(kTrackX + 2, kRow);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER2, 0);
  HWND d = OpenFrom(p, view, CMD_REPLACE_GROUND, L"Replace track");
  ASSERT_NE(nullptr, d) << "no replace dialog";
  Click(d, BLD_FROM_FIRST + 4);
  Click(d, BLD_TO_FIRST + 5);
  ShotAfter(800, "build_replace_dialog");
  ASSERT_TRUE(Press(d, IDOK));
  ShotAfter(1000, "build_replaced");

  // The area scatter and its family weights, closed without a change.
  d = OpenFrom(p, view, CMD_AREA_FILL, L"Scatter landscape symbols");
  ASSERT_NE(nullptr, d) << "no area dialog";
  Click(d, BLD_AREA_CHOICE_FIRST + 9);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, BLD_AREA_FIELD_FIRST))) << "the typed area serves its choice";
  Click(d, BLD_AREA_CHOICE_FIRST);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, BLD_AREA_AMOUNT))) << "one patch needs no amount";
  ShotAfter(500, "build_area_dialog");
  PostMessageW(d, WM_COMMAND, MAKEWPARAM(BLD_AREA_WEIGHTS_BUTTON, BN_CLICKED), LPARAM(GetDlgItem(d, BLD_AREA_WEIGHTS_BUTTON)));
  HWND w = WaitDialog(p, L"Symbol families");
  ASSERT_NE(nullptr, w) << "no weights dialog";
  ShotAfter(500, "build_weights_dialog");
  ASSERT_TRUE(Press(w, IDCANCEL));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // The element code command: the house's picture code, the stop's value.
  c.To(kHouseX, kRow);
  d = OpenFrom(p, view, CMD_ELEMENT_CODE, L"Replace picture code");
  ASSERT_NE(nullptr, d) << "no picture code dialog";
  EXPECT_GT(SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCOUNT, 0, 0), 100);
  EXPECT_GE(SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCURSEL, 0, 0), 1) << "the house's code preselected";
  ShotAfter(800, "build_picture_code_dialog");
  ASSERT_TRUE(Press(d, IDCANCEL));
  c.To(16389, 16379);  // the start example's stop
  d = OpenFrom(p, view, CMD_CELL_ELEMENT_CODE, L"Replace element value");
  ASSERT_NE(nullptr, d) << "no element value dialog";
  EXPECT_GE(SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCOUNT, 0, 0), 2);
  ShotAfter(800, "build_element_value_dialog");
  ASSERT_TRUE(Press(d, IDCANCEL));

  // A main signal element in the start example's box, beside its turnout
  // controllers and its train: placed, made through the dialog its
  // placement opens, and the box copied and pasted to the right.
  ASSERT_TRUE(Pick(p, view, signal.index, nullptr));
  c.To(kSignalX, kSignalY);
  c.Place(signal);
  d = WaitDialog(p, L"Main signal element");
  ASSERT_NE(nullptr, d) << "no signal element dialog";
  SetDlgItemTextW(d, SIGDLG_EL_NAME, L"Home");
  ASSERT_TRUE(Press(d, IDOK));
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "the signal element: " << std::string(b.begin(), b.end());
  c.To(kBoxX1, kBoxY1);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER1, 0);
  c.To(kBoxX2, kBoxY2);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER2, 0);
  PostMessageW(view, WM_COMMAND, CMD_COPY, 0);  // copy
  ASSERT_TRUE(AcknowledgeBox(p, L"550")) << "the copy did not report its end";
  c.To(kBoxX1 + kCopyDx, kBoxY1);
  d = OpenFrom(p, view, CMD_PASTE, L"Paste region");
  ASSERT_NE(nullptr, d) << "no paste dialog";
  ASSERT_TRUE(Press(d, IDOK));
  // The depot place exists in its depot already: its warning, and no other.
  EXPECT_TRUE(AcknowledgeBox(p, L"983")) << "no warning for the depot place";
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "after the paste: " << std::string(b.begin(), b.end());
  ShotAfter(1000, "build_signal_pasted");

  ASSERT_TRUE(SaveAsAndClose(p, view, file));

  ASSERT_TRUE(LayoutLoads(dir, u"build.nt3"));
  for (int x = kTrackX; x < kTrackX + 3; ++x) EXPECT_EQ(1024u, u32(Grid_GetCell(x, kRow, 0))) << x;
  EXPECT_EQ(house.code, u32(Grid_GetCell(kHouseX, kRow, 0)));
  // The copy: the signal element and the turnout controllers, no train.
  SignalElementData e;
  EXPECT_EQ(0, Sig_GetElementData(kSignalX, kSignalY, 0, &e)) << "the signal element was not made";
  EXPECT_EQ(0, Sig_GetElementData(kSignalX + kCopyDx, kSignalY, 0, &e)) << "the signal element did not come along";
  EXPECT_NE(nullptr, Pts_Find(16380 + kCopyDx, 16382, 0, -1)) << "the turnout controller did not come along";
  EXPECT_NE(nullptr, Pts_Find(16380 + kCopyDx, 16389, 0, -1));
  int trains = 0;
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next, ++trains)
    for (u32 i = 0; i <= t->LastCell; ++i)
      EXPECT_LT(Trn_Cells(t)[i].X, kBoxX1 + kCopyDx) << "a train in the copy";
  EXPECT_EQ(1, trains);
  for (int y = kBoxY1; y <= kBoxY2; ++y)
    for (int x = kBoxX1 + kCopyDx; x <= kBoxX2 + kCopyDx; ++x)
      EXPECT_FALSE(Cell_IsTrainMarker(Grid_GetCell(x, y, 0))) << x << "," << y;
  Grid_Clear();
}

namespace {

// A code's first place in the palette as the picker lists it at the start.
Item FindCode(u32 code) {
  s_wanted = code;
  return FindItem(L"", [](u32 c) { return c == s_wanted; });
}

// The first train's position and state letters in the table (the row's
// last two characters), the table closed again.
std::wstring TrainLetters(const Program& p, HWND view) {
  HWND table = OpenTrainTable(p, view);
  if (!table) return L"";
  const std::wstring row = ListText(table, 0);
  Press(table, IDCANCEL);
  return TrainRowState(row);
}

// The running layout at one moment, saved by the program and read back
// here: the first train's letters as the table gives them, and the clock.
// Watching it through the train table would hold the clock for as long as
// the table is open, so that the run would advance only between looks.
struct Moment {
  std::wstring letters, time;
};

// Sent, not posted: it returns once the save has been written. False when
// the save or the read failed.
bool SaveAndRead(HWND view, const char16_t* name, Moment* m) {
  DWORD_PTR done = 0;
  if (!SendMessageTimeoutW(view, WM_COMMAND, CMD_SAVE, 0, SMTO_NORMAL, 30000, &done)) return false;
  if (Lay_LoadFile(name) > LAY_LOAD_WARNINGS) return false;
  const TrainRec* t = TrnList_GetFirst();
  if (!t) return false;
  wch letters[2];
  Zug_StateLetters(t->StateFlags, letters, nullptr);
  m->letters = {wchar_t(letters[0]), wchar_t(letters[1])};
  const int minute = g_simClock.minute;
  m->time = std::to_wstring(g_simClock.hour) + (minute < 10 ? L":0" : L":") + std::to_wstring(minute);
  return true;
}

// Where each piece of the new layout goes, from the cursor's first cell: an
// oval of plain track with a depot siding joined by one turnout, a stop on
// the right column and one on the bottom row. The siding ends short of the
// oval at its top: a turnout met from its points needs a controller to send
// a train on, which a new user's first loop does not have.
struct Piece {
  int dx, dy;
  u32 code;
};
std::vector<Piece> RingPieces() {
  std::vector<Piece> v;
  for (int y = 4; y <= 17; ++y) {
    if (y != 16) v.push_back({3, y, 1});
    if (y != 6) v.push_back({12, y, 1});
  }
  for (int x = 5; x <= 10; ++x) {
    v.push_back({x, 2, 0});
    if (x != 9) v.push_back({x, 19, 0});
  }
  const Piece rest[] = {{4, 2, 31},  {3, 3, 27},  {11, 2, 28}, {12, 3, 24}, {3, 18, 26}, {4, 19, 30},
                        {12, 18, 25}, {11, 19, 29}, {3, 16, 53}, {2, 11, 1},
                        {2, 12, 1},  {2, 14, 1},  {2, 15, 26}};
  v.insert(v.end(), std::begin(rest), std::end(rest));
  return v;
}
const Piece kRingPlace = {2, 13, 137};
const Piece kRingStops[2] = {{12, 6, 264}, {9, 19, 267}};

}  // namespace

// What a new user does first, as the help teaches it: a new layout laid
// from the palette (an oval, a turnout to a depot siding, two stops through
// their dialogs, the depot place through the dialog its placement opens,
// with its exit onto the siding already chosen), a train composed with a
// timetable B time of 8:40 and an A time of 8:45 and stored off the track,
// saved and opened again with both times kept, and the simulation run: the
// train is put on the track at 8:40, goes into service at 8:45 and stops at
// both stops. It runs in simulated time and so takes minutes.
TEST(OrbasimBuild, ANewLayoutRunsATimetabledTrain) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  ASSERT_TRUE(LoadProgramTexts(dir));
  std::vector<Piece> pieces = RingPieces();
  pieces.push_back(kRingStops[0]);
  pieces.push_back(kRingStops[1]);
  pieces.push_back(kRingPlace);

  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /N /STOP"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  Settle();
  Cursor c{view, 0, 0};
  int page = -1;
  // The codes laid since the program was last looked at for boxes. A box that
  // a piece brings stays open until closed, so one look after a run of
  // plain pieces finds it, and names the pieces of the run. A run is kept
  // short, so that a loaded machine's program handles its keys well within
  // the look's bound.
  std::vector<u32> laid;
  auto noBoxes = [&] {
    std::string codes;
    for (u32 k : laid) codes += " " + std::to_string(k);
    for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "placing" << codes << ": " << std::string(b.begin(), b.end());
    laid.clear();
  };
  for (const Piece& piece : pieces) {
    const Item item = FindCode(piece.code);
    ASSERT_GE(item.index, 0) << "no palette page holds code " << piece.code;
    if (item.index != page || laid.size() >= 8) noBoxes();
    if (item.index != page) {
      ASSERT_TRUE(Pick(p, view, item.index, nullptr));
      page = item.index;
    }
    c.To(piece.dx, piece.dy);
    c.Place(item);
    laid.push_back(piece.code);
    if (Hst_IsCode(piece.code, nullptr, nullptr)) {
      // A stop asks for its trains first: type A. The second stop's dialog
      // starts from the first one's values, so the box is ticked, not toggled.
      HWND d = WaitDialog(p, L"Stop");
      ASSERT_NE(nullptr, d) << "no stop dialog on placement";
      if (IsDlgButtonChecked(d, HSD_ID_TYPE) != BST_CHECKED) Click(d, HSD_ID_TYPE);
      if (piece.dx == kRingStops[0].dx) ShotAfter(800, "newlayout_stop_dialog");
      ASSERT_TRUE(Press(d, IDOK));
    } else if (piece.code == kRingPlace.code) {
      HWND d = WaitDialog(p, L"New depot place");
      ASSERT_NE(nullptr, d) << "no depot place dialog on placement";
      SetDlgItemTextW(d, DEP_PLACE_REF, L"Hafen:1");
      SetDlgItemTextW(d, DEP_PLACE_SHORT, L"H");
      // The first way, south onto the siding, is chosen already.
      EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, DEP_PLACE_EXIT)) << "no exit preselected";
      EXPECT_NE(BST_CHECKED, IsDlgButtonChecked(d, DEP_PLACE_EXIT + 1));
      ShotAfter(800, "newlayout_depot_dialog");
      ASSERT_TRUE(Press(d, IDOK));
    }
    // What a piece's dialog brings is looked for at once.
    if (Hst_IsCode(piece.code, nullptr, nullptr) || piece.code == kRingPlace.code) noBoxes();
  }
  noBoxes();

  // A train of a new line Ring at the place: on the track at 8:40 by its
  // timetable B, into service at 8:45 by its timetable A.
  PostMessageW(view, WM_COMMAND, CMD_NEW_TRAIN, 0);
  HWND form = WaitDialog(p, L"New train");
  ASSERT_NE(nullptr, form) << "no new train form (no depot place?)";
  SetDlgItemTextW(form, ZUG_TRAIN_LINE, L"Ring");
  SetDlgItemTextW(form, ZUG_TRAIN_NUMBER, L"1");
  SetDlgItemTextW(form, ZUG_TRAIN_HOME, L"Hafen:1");
  SetDlgItemTextW(form, ZUG_TRAIN_ROUTE_FIRST, L"8:40");
  SetDlgItemTextW(form, ZUG_TRAIN_ROUTE_FIRST + 2, L"8:45");
  ASSERT_TRUE(Press(form, ZUG_NEW_COMPOSITION));
  HWND compose = WaitDialog(p, L"Composition");
  ASSERT_NE(nullptr, compose);
  for (const wchar_t* row : {L"Steam locomotives 1 ", L"Passenger coaches 1 "}) {
    const LRESULT r = SendDlgItemMessageW(compose, DLG_ID_LIST, LB_FINDSTRING, WPARAM(-1), LPARAM(row));
    ASSERT_NE(LB_ERR, r) << "no vehicle set row";
    SendDlgItemMessageW(compose, DLG_ID_LIST, LB_SETCURSEL, WPARAM(r), 0);
    SendMessageW(compose, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(compose, DLG_ID_LIST)));
    SendMessageW(compose, WM_COMMAND, ZUG_COMPOSE_APPEND, 0);
  }
  ASSERT_TRUE(Press(compose, IDOK));
  form = WaitDialog(p, L"New train", form);
  ASSERT_NE(nullptr, form);
  ShotAfter(800, "newlayout_train_form");
  PostMessageW(form, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(form, IDOK)));
  // The new line is offered (660) and taken.
  HWND ask = WaitCaption(p, L"660", 10000);
  ASSERT_NE(nullptr, ask) << "the new line was not offered";
  ASSERT_TRUE(Press(ask, IDYES));
  ASSERT_TRUE(WaitFor(10000, [&] { return !IsWindow(form); }));
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "the new train: " << std::string(b.begin(), b.end());
  EXPECT_EQ(L" O", TrainLetters(p, view)) << "the train waits off the track for its B time";
  ShotAfter(1000, "newlayout_built");
  const std::wstring file = dir + L"ring.nt3";
  ASSERT_TRUE(SaveAsAndClose(p, view, file));

  // Read back here: the place, its depot and the train's time.
  ASSERT_TRUE(LayoutLoads(dir, u"ring.nt3"));
  u32 depot = 0, placeNumber = Dep_NextPlace(&depot);
  ASSERT_NE(0u, placeNumber) << "no depot place in the file";
  DepotPlaceInfo place;
  ASSERT_EQ(0, Dep_GetPlace(depot, placeNumber, &place));
  const i32 ox = place.X - kRingPlace.dx, oy = place.Y - kRingPlace.dy;
  const TrainRec* t = TrnList_GetFirst();
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0x7F082800u, t->TimeB[0]);
  EXPECT_EQ(0x7F082D00u, t->TimeA[0]);

  // Opened again from the command line: the form still says 8:40 and 8:45.
  Program q;
  ASSERT_TRUE(q.Start(dir, L"/Q /N /STOP ring.nt3"));
  view = WaitView(q);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(WaitFor(20000, [&] { return Contains(Caption(view), L"ring.nt3"); }));
  SendMessageW(Windows(q, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);
  ShotAfter(1500, "newlayout_reopened");  // the cursor's place in the view
  HWND table = OpenTrainTable(q, view);
  ASSERT_NE(nullptr, table);
  SendDlgItemMessageW(table, DLG_ID_LIST, LB_SETCURSEL, 0, 0);
  SendMessageW(table, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(table, DLG_ID_LIST)));
  ASSERT_TRUE(Press(table, ZUG_TABLE_PROPERTIES));
  form = WaitDialog(q, L"Train properties");
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(L"8:40", ItemText(form, ZUG_TRAIN_ROUTE_FIRST));
  EXPECT_EQ(L"8:45", ItemText(form, ZUG_TRAIN_ROUTE_FIRST + 2));
  ASSERT_TRUE(Press(form, IDCANCEL));
  table = WaitDialog(q, L"Train table (");
  if (table) Press(table, IDCANCEL);

  // The clock set to 8:39 and the simulation run: the train stays off the
  // track until 8:40, is put on it then (P, not in service), goes into
  // service at 8:45 (S), and stops at both stops.
  HWND d = OpenFrom(q, view, CMD_SET_CLOCK, L"Set the clock");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, CLK_ID_FIELD_FIRST, L"8");
  SetDlgItemTextW(d, CLK_ID_FIELD_FIRST + 1, L"39");
  SetDlgItemTextW(d, CLK_ID_FIELD_FIRST + 2, L"50");
  ASSERT_TRUE(Press(d, IDOK));
  ToggleRun(view);
  // The first moment each letter shows, and the table showing it then.
  Moment m;
  ASSERT_TRUE(WaitFor(150000, [&] { return SaveAndRead(view, u"ring.nt3", &m) && m.letters[0] == L'P'; }))
      << "the train was never put on the track";
  EXPECT_EQ(L"8:40", m.time);
  EXPECT_EQ(L'P', TrainLetters(q, view)[0]) << "the table does not show the train on the track";
  ASSERT_TRUE(WaitFor(400000, [&] { return SaveAndRead(view, u"ring.nt3", &m) && m.letters[0] == L'S'; }))
      << "the train never went into service";
  EXPECT_EQ(L"8:45", m.time);
  EXPECT_EQ(L'S', TrainLetters(q, view)[0]) << "the table does not show the train in service";
  // Where it stands, read every few seconds from the layout saved at that
  // moment: at each stop once (a train just out of its place may pass the
  // first stop it meets, so a round may be needed).
  bool stopped[2] = {false, false};
  DWORD sampled = GetTickCount() - 2500;
  WaitFor(400000, [&] {
    if (GetTickCount() - sampled < 2500) return false;  // a save now and then leaves the clock running
    sampled = GetTickCount();
    // Sent, not posted: it returns once the save has been written.
    DWORD_PTR done = 0;
    if (!SendMessageTimeoutW(view, WM_COMMAND, CMD_SAVE, 0, SMTO_NORMAL, 30000, &done)) return false;
    if (Lay_LoadFile(u"ring.nt3") > LAY_LOAD_WARNINGS) return false;
    const TrainRec* r = TrnList_GetFirst();
    for (int s = 0; r && (r->StateFlags & TRN_AT_STOP) && s < 2; ++s)
      for (u32 i = 0; i <= r->LastCell; ++i)
        if (Trn_Cells(r)[i].X == ox + kRingStops[s].dx && Trn_Cells(r)[i].Y == oy + kRingStops[s].dy) {
          if (!stopped[s]) Shot(s ? "newlayout_second_stop" : "newlayout_first_stop");
          stopped[s] = true;
        }
    return stopped[0] && stopped[1];
  });
  EXPECT_TRUE(stopped[0]) << "the train did not stop at the right column's stop";
  EXPECT_TRUE(stopped[1]) << "the train did not stop at the bottom row's stop";
  ToggleRun(view);
  Grid_Clear();
  for (const std::wstring& b : CloseBoxes(q)) ADD_FAILURE() << "the run: " << std::string(b.begin(), b.end());
}

// A main signal placed from the palette on a new layout's track is drawn as
// soon as its dialog is confirmed once, without a second OK or a redraw.
TEST(OrbasimBuild, APlacedSignalIsDrawnAfterOneOk) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  ASSERT_TRUE(LoadProgramTexts(dir));
  const Item track = FindCode(0);
  const Item signal = FindItem(L"", [](u32 c) { return c == 440; });  // a main signal along x
  ASSERT_GE(track.index, 0);
  ASSERT_GE(signal.index, 0) << "no palette page holds the main signal";

  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /N /STOP"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  Settle();
  Cursor c{view, 0, 0};
  ASSERT_TRUE(Pick(p, view, track.index, nullptr));
  c.To(3, 4);
  for (int i = 0; i < 5; ++i) c.Place(track);
  c.To(5, 8);  // the cursor away from the signal's cell
  Settle();
  const POINT cell = At(5, 4);
  const std::vector<unsigned> before = CellPixels(view, cell);
  const std::vector<unsigned> above = CellPixels(view, At(5, 3));

  ASSERT_TRUE(Pick(p, view, signal.index, nullptr));
  c.To(5, 4);
  c.Place(signal);
  HWND d = WaitDialog(p, L"Main signal element");
  ASSERT_NE(nullptr, d) << "no signal element dialog on placement";
  SetDlgItemTextW(d, SIGDLG_EL_NAME, L"Home");
  ASSERT_TRUE(Press(d, IDOK));
  ASSERT_TRUE(WaitFor(10000, [&] { return !IsWindow(d); }));
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "the signal element: " << std::string(b.begin(), b.end());
  c.To(5, 8);
  // The lamps stand in the cell above the track.
  EXPECT_TRUE(WaitFor(10000, [&] {
    return Differences(before, CellPixels(view, cell)) + Differences(above, CellPixels(view, At(5, 3))) > 16;
  })) << "the signal is not drawn after one OK";
  ShotAfter(800, "placed_signal_drawn");
  ASSERT_TRUE(SaveAsAndClose(p, view, dir + L"signal.nt3"));
  ASSERT_TRUE(LayoutLoads(dir, u"signal.nt3"));
  SignalElementData e;
  EXPECT_EQ(0, Sig_GetElementData(5, 4, 0, &e)) << "the signal element was not made";
  Grid_Clear();
}

namespace {

// A key of the numeric keypad as Windows sends it: the virtual key that Num
// Lock gives it (VK_NUMPAD2 on, VK_DOWN off) and the keypad's scan code,
// without the extended-key bit that the separate arrow keys carry.
void Pad(HWND view, WPARAM key, UINT scan) {
  PostMessageW(view, WM_KEYDOWN, key, LPARAM(1 | scan << 16));
  PostMessageW(view, WM_KEYUP, key, LPARAM(0xC0000001u | scan << 16));
}

struct PadKey {
  WPARAM on, off;  // with Num Lock on and off
  UINT scan;
};
// The keypad's digits 0..9.
const PadKey kPad[10] = {{VK_NUMPAD0, VK_INSERT, 0x52}, {VK_NUMPAD1, VK_END, 0x4F},  {VK_NUMPAD2, VK_DOWN, 0x50},
                         {VK_NUMPAD3, VK_NEXT, 0x51},   {VK_NUMPAD4, VK_LEFT, 0x4B}, {VK_NUMPAD5, VK_CLEAR, 0x4C},
                         {VK_NUMPAD6, VK_RIGHT, 0x4D},  {VK_NUMPAD7, VK_HOME, 0x47}, {VK_NUMPAD8, VK_UP, 0x48},
                         {VK_NUMPAD9, VK_PRIOR, 0x49}};

std::wstring CellText(int x, int y) { return std::to_wstring(x) + L"," + std::to_wstring(y); }

}  // namespace

// The numeric keypad in a view: with Num Lock off its keys move the cursor
// as the arrows, Home, End, Page Up and Page Down do (5 and 0 do nothing);
// with Num Lock on its digits place the palette's slots as the digits above
// the letters do.
TEST(OrbasimBuild, TheKeypadMovesTheCursorAndPlacesPiecesWithNumLockOffAndOn) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  const std::wstring start = CursorCell(p, view);
  const size_t comma = start.find(L',');
  ASSERT_NE(std::wstring::npos, comma) << start;
  const int x0 = std::stoi(start.substr(0, comma)), y0 = std::stoi(start.substr(comma + 1));

  // Num Lock off: 8 up, 4 left, 6 right, 2 down, one cell each.
  for (int i = 0; i < 40; ++i) Pad(view, kPad[8].off, kPad[8].scan);
  Pad(view, kPad[4].off, kPad[4].scan);
  Pad(view, kPad[4].off, kPad[4].scan);
  Pad(view, kPad[6].off, kPad[6].scan);
  Pad(view, kPad[2].off, kPad[2].scan);
  const int x = x0 - 1, y = y0 - 39;
  EXPECT_EQ(CellText(x, y), CursorCell(p, view));
  // 7 and 1 a page left and right, 9 and 3 a page up and down: back where
  // they started; 5 and 0 leave the cursor.
  Pad(view, kPad[7].off, kPad[7].scan);
  EXPECT_NE(CellText(x, y), CursorCell(p, view)) << "Home (keypad 7) did not move";
  Pad(view, kPad[1].off, kPad[1].scan);
  Pad(view, kPad[9].off, kPad[9].scan);
  EXPECT_NE(CellText(x, y), CursorCell(p, view)) << "Page Up (keypad 9) did not move";
  Pad(view, kPad[3].off, kPad[3].scan);
  Pad(view, kPad[5].off, kPad[5].scan);
  Pad(view, kPad[0].off, kPad[0].scan);
  EXPECT_EQ(CellText(x, y), CursorCell(p, view));

  // Num Lock on: the start page's slot 2 is the straight piece along x
  // (code 0), which steps the cursor right; slot 4 the piece along y (code 1).
  for (int i = 0; i < 3; ++i) Pad(view, kPad[2].on, kPad[2].scan);
  Pad(view, kPad[4].on, kPad[4].scan);
  Shot("keypad_pieces");
  const int step = Ewin_AdvanceDirection(1);
  const int ax = x + 3 + ((step & 1) ? 1 : (step & 2) ? -1 : 0), ay = y + ((step & 4) ? 1 : (step & 8) ? -1 : 0);
  EXPECT_EQ(CellText(ax, ay), CursorCell(p, view));
  // F9 steps the variant; the eighth lays the straight piece on ballast, as
  // the start layout's track (the bar names the ground).
  for (int i = 0; i < 8; ++i) Key(view, VK_F9);
  Pad(view, kPad[2].on, kPad[2].scan);
  ShotAfter(1000, "keypad_ballast");
  const std::wstring file = dir + L"keypad.nt3";
  ASSERT_TRUE(SaveAsAndClose(p, view, file));
  ASSERT_TRUE(LayoutLoads(dir, u"keypad.nt3"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0u, u32(Grid_GetCell(x + i, y, 0))) << i;
  EXPECT_EQ(1u, u32(Grid_GetCell(x + 3, y, 0)));
  EXPECT_EQ(u32(CELL_EMPTY), u32(Grid_GetCell(x - 1, y, 0))) << "a piece before the first";
  EXPECT_EQ(4096u, u32(Grid_GetCell(ax, ay, 0))) << "the straight piece of variant 8";
}
