// The rows and the descriptor of the depot list, the place chosen there, and
// the spin steppers of place and line fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/depdlg.h"
#include "platform/dfw.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/line.h"
#include "operation/clock.h"
#include "operation/sig.h"
#include "operation/trn.h"
#include "operation/trndepart.h"
#include "platform/msg.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

void Dep_Copy16(wch* dst, const wch* src) {
  while ((*dst++ = *src++) != 0) {
  }
}

class DepDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Test_FreshProgram());
    g_simClock.weekday = 3;
  }
  void TearDown() override {
    Test_EmptyLayout();
    Lin_Exit();
    Grid_Exit();
  }
};

TEST_F(DepDlgTest, RowsCarryTheirKeysAndUses) {
  DepotPlace p = {};
  p.X = 4, p.Number = 1, p.WaitMs = 45000;
  ASSERT_EQ(0, Dep_InsertPlace(6, u"Nordbahnhof", u"NB", &p));
  p = {};
  p.X = 5, p.Number = 12;
  ASSERT_EQ(0, Dep_InsertPlace(6, u"Nordbahnhof", u"NB", &p));
  TrainRec t = {};
  t.Line = t.CurLine = 1;
  t.Number = 1;
  t.LastCell = 1;
  t.HomeDepot = 6;
  t.HomePlace = 12;
  t.TimeA[0] = 0x7F080000;
  t.DepotA[0] = 6;
  t.PlaceA[0] = 12;
  t.TimeB[0] = 0x01090000;  // Monday only: not today
  t.DepotB[0] = 6;
  t.PlaceB[0] = 12;
  ASSERT_EQ(0, TrnList_Create(nullptr, &t, nullptr, 5, 0, 0));
  wch block[3 * DEP_ROW_UNITS + 2];
  ASSERT_EQ(2, Dep_FormatListRows(block));
  EXPECT_EQ(DEP_ROW_MARK, block[0]);
  EXPECT_EQ(6, block[1]);
  EXPECT_EQ(1, block[2]);
  EXPECT_EQ(0, block[3]);
  const std::string first = U8(wstr(block + DEP_ROW_KEYS));
  const std::string second = U8(wstr(block + DEP_ROW_UNITS + DEP_ROW_KEYS));
  SCOPED_TRACE("[" + first + "]\n[" + second + "]");
  EXPECT_EQ(0u, first.find("Nordbahnhof      NB      1")) << first;
  EXPECT_NE(std::string::npos, first.find(" 45  -----")) << first;
  EXPECT_EQ(0u, second.find("                 NB     12")) << second;
  EXPECT_NE(std::string::npos, second.find("---  -----")) << second;
  EXPECT_NE(std::string::npos, second.find("    1    1    0    1    1    7")) << second;
  EXPECT_EQ(0, block[2 * DEP_ROW_UNITS]);
  EXPECT_EQ(0, block[2 * DEP_ROW_UNITS + 1]);
}

TEST_F(DepDlgTest, SpinKeysStepThroughPlacesAndLines) {
  DepotPlace p = {};
  for (u32 n : {1u, 4u}) {
    p.Number = n;
    ASSERT_EQ(0, Dep_InsertPlace(2, u"Ost", u"O", &p));
  }
  u8 bytes[200];
  DlgBuild b;
  wch field[24] = u"Ost:1";
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddEdit(&b, 140, field, 24, DLG_EDIT_SPIN, DFW_SPIN_PLACE, DFW_SPIN_PLACE);
  ASSERT_EQ(0, Dfw_BuildEnd(&b));
  wch text[24] = u"Ost:1";
  i32 caret = 0;
  ASSERT_EQ(1, Dfw_SpinText(bytes, text, 24, &caret, DFW_KEY_UP));
  EXPECT_EQ(wstr(u"Ost:4"), wstr(text));
  ASSERT_EQ(1, Dfw_SpinText(bytes, text, 24, &caret, DFW_KEY_UP));
  EXPECT_EQ(wstr(u"Ost:1"), wstr(text));

  LineId a = 0, c = 0;
  ASSERT_EQ(0, Lin_Create(u"A", 0, 0, &a));
  ASSERT_EQ(0, Lin_Create(u"C", 0, 0, &c));
  wch line[LINE_NAME_SIZE] = u"A";
  EXPECT_EQ(0, Dep_StepLineField(line, 1, LINE_NAME_SIZE));
  EXPECT_EQ(wstr(u"C"), wstr(line));
  EXPECT_EQ(1, Dep_StepLineField(line, 1, 4));
}

// The list's items are keyed by their row and end where the row ends, though
// a row begins with its keys and their zero: the item shows the row text, and
// the key of any item leads back to its row's depot and place.
TEST_F(DepDlgTest, ListItemsLeadBackToTheirRows) {
  DepotPlace p = {};
  const struct {
    u32 depot, place;
    const wch *name, *shortName;
  } places[] = {{6, 1, u"Nordbahnhof", u"NB"}, {6, 12, u"Nordbahnhof", u"NB"}, {2, 3, u"Alt", u"A"}};
  for (const auto& c : places) {
    p.Number = c.place;
    ++p.X;
    ASSERT_EQ(0, Dep_InsertPlace(c.depot, c.name, c.shortName, &p));
  }
  wch rows[6 * DEP_ROW_UNITS + 2];
  ASSERT_EQ(3, Dep_FormatListRows(rows));
  wch block[3 * (DEP_ROW_UNITS + 1) + 1];
  Dep_BuildListBlock(rows, 3, block);
  wch title[8] = u"T", caption[8] = u"C";
  u8 bytes[200];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, Dep_BuildListDesc(&b, block, title, caption, 1));
  const u8* list = Dfw_FindDescItem(bytes, DLG_ID_LIST);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(3, Dfw_ListItemCount(list));
  // In name order: Alt first, then the two places of Nordbahnhof.
  const struct {
    u32 depot, place;
    wch initial;
  } want[] = {{2, 3, u'A'}, {6, 1, u'N'}, {6, 12, u'N'}};
  for (i32 n = 0; n < 3; ++n) {
    u16 key = 0;
    const wch* text = Dfw_ListItemKeyed(list, n, &key);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(u32(n + 1), key);
    EXPECT_EQ(DEP_ROW_MARK, text[0]) << "the row's own mark opens it";
    EXPECT_EQ(wstr(rows + n * DEP_ROW_UNITS + DEP_ROW_KEYS), wstr(text + 4));
    EXPECT_EQ(want[n].initial, Dfw_ItemInitial(text)) << n;  // typed letters find rows
  }
#ifndef _WIN32
  // The list the user sees: each key taken there leads back to its row's
  // depot and place; OK with no row selected takes none. (The stand-in user
  // answers only in the native build.)
  static u16 chosen;
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(DEP_DLG_LIST), t);
    EXPECT_EQ(3, Dfw_ListItemCount(Dfw_FindDescItem(d, DLG_ID_LIST)));
    Dfw_PickListChoose(chosen);
    return int(DLG_RESULT_OK);
  });
  const i32 active = g_activeViewSlot;
  g_activeViewSlot = 0;
  for (i32 n = 0; n < 3; ++n) {
    chosen = u16(n + 1);
    EXPECT_EQ(want[n].depot, Dep_ShowList(0)) << n;
    u32 place = 0;
    EXPECT_EQ(want[n].depot, Dep_ListChoice(&place)) << n;
    EXPECT_EQ(want[n].place, place) << n;
  }
  chosen = 0;
  EXPECT_EQ(0u, Dep_ShowList(0));
  EXPECT_EQ(0u, Dep_ListChoice(nullptr)) << "nothing selected";
  Dfw_SetNativeAnswer(nullptr);
  g_activeViewSlot = active;
#endif
  // The help topic tells the centring list from the choosing one.
  EXPECT_EQ(41045u, Dfw_Get16(bytes, 8));
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, Dep_BuildListDesc(&b, block, title, caption, 0));
  EXPECT_EQ(41046u, Dfw_Get16(bytes, 8));
}

// The list needs an active view and a depot; a list that is not confirmed
// chooses nothing, and a reference error box that is only closed picks none.
TEST_F(DepDlgTest, TheListChoosesNothingWithoutAViewADepotOrAConfirmation) {
  const i32 active = g_activeViewSlot;
  g_activeViewSlot = 0;
  EXPECT_EQ(0u, Dep_ShowList(1)) << "no depot";
  DepotPlace p = {};
  p.Number = 1;
  ASSERT_EQ(0, Dep_InsertPlace(2, u"Ost", u"O", &p));
#ifndef _WIN32
  // The stand-in user takes the row and cancels.
  Dfw_SetNativeAnswer([](u32, DlgDesc*) {
    Dfw_PickListChoose(1);
    return int(DLG_RESULT_CANCEL);
  });
#endif
  EXPECT_EQ(0u, Dep_ShowList(1)) << "cancelled";
#ifndef _WIN32
  Dfw_SetNativeAnswer(nullptr);
#endif
  EXPECT_EQ(0u, Dep_ListChoice(nullptr));
  g_activeViewSlot = -1;
  EXPECT_EQ(0u, Dep_ShowList(0)) << "no view";
  g_activeViewSlot = active;
  wch chosen[24] = u"x";
  EXPECT_EQ(0, Dep_ErrorOfferList(309, u"text", chosen));
  EXPECT_EQ(wstr(u"x"), wstr(chosen));
}

// The place dialog's form: filled from the place, its radios and check boxes
// read back into the bits, and stored as OK stores it, with the refusals that
// bring the dialog back at the field at fault.
TEST_F(DepDlgTest, ThePlaceFormStoresRenumbersDeletesAndRefuses) {
  ASSERT_EQ(0, Test_LoadTexts());
  for (i32 x = 10; x < 14; ++x) ASSERT_EQ(1, Grid_SetCell(x, 5, 0, CellCode(136 + 1)));  // orientation 1: bits 2, 1
  ASSERT_EQ(0, Dep_SetPlaceAt(10, 5, 0, 1, u"Nordbahnhof"));
  const u32 nord = u32(Dep_FindByName(u"Nordbahnhof", 0));
  ASSERT_EQ(0, Dep_StorePlace(nord, u"Nordbahnhof", u"NB", 0x4000 | 4, 45000, nullptr, 0, nullptr, 0, nullptr, 0,
                              2 | 0x40, 1, 1));
  DepPlaceForm f;
  ASSERT_EQ(1, Dep_FillPlaceForm(&f, 10, 5, 0, 136 + 1));
  EXPECT_EQ(wstr(u"Nordbahnhof: 1"), wstr(f.ref));
  EXPECT_EQ(wstr(u"NB"), wstr(f.shortName));
  EXPECT_EQ(wstr(u"45"), wstr(f.wait));
  EXPECT_EQ(wstr(u"Depot place Nordbahnhof (NB) place 1"), wstr(f.title));

  // The descriptor shows the bits; the read-back keeps the other
  // orientations' exit bits and the options it does not show.
  u8 bytes[900];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, Dep_BuildPlaceDesc(&b, &f));
  auto checked = [&](i32 id) { return (Dfw_ItemFlags(Dfw_FindDescItem(bytes, id)) & DLG_BUTTON_CHECKED) != 0; };
  const struct {
    i32 id;
    bool on;
  } shown[] = {{400, true}, {401, false}, {402, false}, {403, true}, {404, false}, {405, true}, {406, false},
               {470, false}, {471, true}, {472, false}, {473, true}};
  for (const auto& c : shown) EXPECT_EQ(c.on, checked(c.id)) << c.id;
  // The info button and, for a place that exists, its train tables are open.
  EXPECT_FALSE(Dfw_FindDescItem(bytes, DEP_BTN_INFO)[0] == DLG_CAPTION_DISABLED);
  EXPECT_EQ(f.depot != 0, Dfw_FindDescItem(bytes, DEP_BTN_PLACE_TRAINS)[0] != DLG_CAPTION_DISABLED);
  EXPECT_EQ(f.depot != 0, Dfw_FindDescItem(bytes, DEP_BTN_DEPOT_TRAINS)[0] != DLG_CAPTION_DISABLED);
  auto set = [&](i32 id, bool on) {
    u8* r = Dfw_FindDescItem(bytes, id);
    Dfw_SetItemFlags(r, on ? DLG_BUTTON_CHECKED : 0);
  };
  set(400, false), set(401, true), set(403, false), set(404, true), set(406, true), set(405, false);
  set(470, true), set(471, false), set(473, true);
  f.options |= 0x100;
  Dep_ReadPlaceDesc(bytes, &f);
  EXPECT_EQ(1u | 0x40u, f.directions);
  EXPECT_EQ(0x100u | 0x2000u | 0x8000u | 1u | 2u | 4u, f.options);

  struct Step {
    const wch *ref, *wait;
    int result;
    i32 focus;
    u32 message;
  };
  const Step steps[] = {
      {u"Nordbahnhof:1", u"700", DFW_FORM_AGAIN, 142, 311},  // waiting time out of range
      {u"Nordbahnhof:1", u"-1", DFW_FORM_AGAIN, 142, 311},
      {u"Nordbahnhof:3", u"", DFW_FORM_STORED, -1, 0},  // renumbered, no waiting time
  };
  for (const auto& c : steps) {
    Msg_ResetLast();
    Dep_Copy16(f.ref, c.ref);
    Dep_Copy16(f.wait, c.wait);
    f.focus = -1;
    EXPECT_EQ(c.result, Dep_ApplyPlaceForm(&f)) << U8(wstr(c.ref));
    EXPECT_EQ(c.focus, f.focus) << U8(wstr(c.ref));
    EXPECT_EQ(c.message, Msg_LastNumber()) << U8(wstr(c.ref));
  }
  DepotPlaceInfo p;
  ASSERT_EQ(0, Dep_GetPlace(nord, 3, &p));
  EXPECT_EQ(0u, p.WaitMs);
  EXPECT_EQ(f.options, p.Options);
  EXPECT_EQ(1u | 0x40u, p.Directions);

  // An empty reference deletes the place, unless a train has it as home.
  TrainRec t = {};
  t.Line = t.CurLine = 1;
  t.Number = 1;
  t.LastCell = 1;
  t.HomeDepot = u16(nord);
  t.HomePlace = 3;
  ASSERT_EQ(0, TrnList_Create(nullptr, &t, nullptr, 50, 0, 0));
  ASSERT_EQ(1, Dep_FillPlaceForm(&f, 10, 5, 0, 136 + 1));
  f.ref[0] = 0;
  Msg_ResetLast();
  EXPECT_EQ(DFW_FORM_AGAIN, Dep_ApplyPlaceForm(&f));
  EXPECT_EQ(325u, Msg_LastNumber());
  TrnList_Clear();
  EXPECT_EQ(DFW_FORM_STORED, Dep_ApplyPlaceForm(&f));
  EXPECT_EQ(0u, Dep_Count(nullptr));

  // New places: a new depot is made; joining an existing one is asked
  // first (no answer here: nothing is made); a bad reference is refused.
  ASSERT_EQ(0, Dep_FillPlaceForm(&f, 11, 5, 0, 136 + 1));
  EXPECT_EQ(wstr(u"New depot place"), wstr(f.title));
  // No track beside it: no exit, and storing asks first (no answer here).
  EXPECT_EQ(0u, f.directions);
  Dep_Copy16(f.ref, u"Süd:2");
  Msg_ResetLast();
  EXPECT_EQ(DFW_FORM_AGAIN, Dep_ApplyPlaceForm(&f));
  EXPECT_EQ(u32(DEP_MSG_NO_EXIT_ASK), Msg_LastNumber());
  EXPECT_EQ(328u, Msg_LastNumber()) << "341 is the week-time reader's";
  EXPECT_EQ(DEP_PLACE_EXIT, f.focus);
  f.directions = 2;
  Dep_Copy16(f.shortName, u"SD");
  EXPECT_EQ(DFW_FORM_STORED, Dep_ApplyPlaceForm(&f));
  const i32 sued = Dep_FindByName(u"SD", 2);
  ASSERT_GT(sued, 0);
  ASSERT_EQ(0, Dep_FillPlaceForm(&f, 12, 5, 0, 136 + 1));
  f.directions = 2;
  Dep_Copy16(f.ref, u"Süd:4");
  EXPECT_EQ(DFW_FORM_CANCELLED, Dep_ApplyPlaceForm(&f));
  EXPECT_EQ(316u, Msg_LastNumber());
  EXPECT_EQ(1u, Dep_PlaceCount(u32(sued)));
  f.ref[0] = 0;
  EXPECT_EQ(DFW_FORM_AGAIN, Dep_ApplyPlaceForm(&f));
  EXPECT_EQ(140, f.focus);
}

// A new place's exit is the way that leads onto track a train can run on
// from the place: a straight, a curve that takes the train, not one that
// turns its back on it, nor a cell beyond the grid's edge of the level.
// Track of every kind counts: railway track, street track (codes 7168..8191,
// the trams' kind 2) and track of kind 4 (codes 8192..12799).
TEST_F(DepDlgTest, ANewPlaceLeavesByTheWayOntoItsTrack) {
  enum : u32 { kEastWest = 136, kNorthSouth = 137, kStreet = 7168, kKind4 = 8192 };
  const struct {
    const char* what;
    u32 place;
    i32 dx, dy;    // the neighbour laid
    u32 neighbour;  // its code, 49152 none
    u32 exit;
  } cases[] = {
      {"nothing beside it", kEastWest, 1, 0, 49152, 0},
      {"a straight to the east", kEastWest, 1, 0, 0, 8},
      {"a straight to the west", kEastWest, -1, 0, 0, 4},
      {"a straight across the way east", kEastWest, 1, 0, 1, 0},
      {"a straight to the south", kNorthSouth, 0, 1, 1, 2},
      {"a straight to the north", kNorthSouth, 0, -1, 1, 1},
      {"a curve that takes a train from the west", kEastWest, 1, 0, 8, 8},
      {"a curve turned away from the place", kEastWest, 1, 0, 11, 0},
      {"a street straight to the east", kEastWest, 1, 0, kStreet, 8},
      {"a street straight to the north", kNorthSouth, 0, -1, kStreet + 1, 1},
      {"a street straight across the way", kEastWest, 1, 0, kStreet + 1, 0},
      {"a straight of the fourth kind to the west", kEastWest, -1, 0, kKind4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid_Clear();
    ASSERT_EQ(1, Grid_SetCell(20, 20, 0, CellCode(c.place)));
    if (c.neighbour != 49152) {
      ASSERT_EQ(1, Grid_SetCell(20 + c.dx, 20 + c.dy, 0, CellCode(c.neighbour)));
    }
    EXPECT_EQ(c.exit, Trn_PlaceExitWay(20, 20, 0, c.place));
    DepPlaceForm f;
    ASSERT_EQ(0, Dep_FillPlaceForm(&f, 20, 20, 0, c.place));
    EXPECT_EQ(c.exit, f.directions);
    // The radio of that way is the one shown checked.
    u8 bytes[900];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    ASSERT_EQ(0, Dep_BuildPlaceDesc(&b, &f));
    const bool first = c.exit == 8 || c.exit == 2, second = c.exit == 4 || c.exit == 1;
    EXPECT_EQ(first, (Dfw_ItemFlags(Dfw_FindDescItem(bytes, DEP_PLACE_EXIT)) & DLG_BUTTON_CHECKED) != 0);
    EXPECT_EQ(second, (Dfw_ItemFlags(Dfw_FindDescItem(bytes, DEP_PLACE_EXIT + 1)) & DLG_BUTTON_CHECKED) != 0);
  }
  Grid_Clear();
}

// An empty name deletes the place whatever its exit: the question about a
// place without an exit comes only when the place is kept.
TEST_F(DepDlgTest, AnEmptyNameDeletesAPlaceWithoutAnExitUnasked) {
  const struct {
    const char* what;
    u32 directions;
    const char16_t* ref;
    int result;
    u32 message;
    i32 focus;
    u32 placesLeft;
  } cases[] = {
      {"an exit, the name emptied", 8, u"", DFW_FORM_STORED, 0, -1, 0},
      {"no exit, the name emptied", 0, u"", DFW_FORM_STORED, 0, -1, 0},
      {"no exit, the name kept", 0, u"Nord:1", DFW_FORM_AGAIN, DEP_MSG_NO_EXIT_ASK, DEP_PLACE_EXIT, 1},
      {"an exit of another orientation only", 2, u"Nord:1", DFW_FORM_AGAIN, DEP_MSG_NO_EXIT_ASK, DEP_PLACE_EXIT, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Dep_Clear();
    Grid_Clear();
    ASSERT_EQ(1, Grid_SetCell(10, 5, 0, CellCode(136)));
    ASSERT_EQ(0, Dep_SetPlaceAt(10, 5, 0, 1, u"Nord"));
    const u32 nord = u32(Dep_FindByName(u"Nord", 0));
    ASSERT_EQ(0, Dep_SetDirections(nord, 1, c.directions));
    DepPlaceForm f;
    ASSERT_EQ(1, Dep_FillPlaceForm(&f, 10, 5, 0, 136));
    Dep_Copy16(f.ref, c.ref);
    Msg_ResetLast();
    EXPECT_EQ(c.result, Dep_ApplyPlaceForm(&f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f.focus);
    u32 places = 0;
    Dep_Count(&places);
    EXPECT_EQ(c.placesLeft, places);
  }
  Dep_Clear();
  Grid_Clear();
}

#ifndef _WIN32
// The place dialog runs whole natively: the stand-in user types the waiting
// time, sets the first option and ends each showing; a time out of range
// brings the dialog back at its field, OK stores, Cancel leaves the place.
struct PlaceShowing {
  const char16_t* wait;
  int option;  // check box 470
  int result;
  i32 focus;   // the focus it opened with
};
std::vector<PlaceShowing> g_placeShowings;
size_t g_placeShown;

TEST_F(DepDlgTest, ThePlaceDialogReadsWhatTheUserTypedAndStoresOnOk) {
  ASSERT_EQ(0, Test_LoadTexts());
  for (i32 x = 10; x < 14; ++x) ASSERT_EQ(1, Grid_SetCell(x, 5, 0, CellCode(136 + 1)));
  Dfw_SetNativeAnswer([](u32 t, DlgDesc* d) {
    EXPECT_EQ(u32(DEP_DLG_PLACE), t);
    if (g_placeShown >= g_placeShowings.size()) return int(DLG_RESULT_CANCEL);
    const PlaceShowing& s = g_placeShowings[g_placeShown++];
    EXPECT_EQ(s.focus, i32(Dfw_Get32(d, 12))) << "showing " << g_placeShown;
    Dep_Copy16(static_cast<wch*>(Dfw_GetPtr(Dfw_FindDescItem(d, 142), 4)), s.wait);
    Dfw_SetItemFlags(Dfw_FindDescItem(d, 470), s.option ? DLG_BUTTON_CHECKED : 0);
    return s.result;
  });
  const i32 active = g_activeViewSlot;
  g_activeViewSlot = 0;
  const struct {
    const char* what;
    std::vector<PlaceShowing> showings;
    int stored;
    u32 message, waitMs;
    bool option;
  } cases[] = {
      {"cancel", {{u"30", 1, DLG_RESULT_CANCEL, -1}}, 0, 0, 45000, false},
      {"ok", {{u"30", 1, DLG_RESULT_OK, -1}}, 1, 0, 30000, true},
      {"out of range, then ok", {{u"700", 1, DLG_RESULT_OK, -1}, {u"", 0, DLG_RESULT_OK, 142}}, 1, 311, 0, false},
      {"out of range, then cancel", {{u"-1", 1, DLG_RESULT_OK, -1}, {u"5", 1, DLG_RESULT_CANCEL, 142}}, 0, 311, 45000,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Dep_Clear();
    ASSERT_EQ(0, Dep_SetPlaceAt(10, 5, 0, 1, u"Nordbahnhof"));
    const u32 nord = u32(Dep_FindByName(u"Nordbahnhof", 0));
    ASSERT_EQ(0, Dep_StorePlace(nord, u"Nordbahnhof", u"NB", 0x4000 | 4, 45000, nullptr, 0, nullptr, 0, nullptr, 0,
                                2 | 0x40, 1, 1));
    g_placeShowings = c.showings;
    g_placeShown = 0;
    Msg_ResetLast();
    EXPECT_EQ(c.stored, Dep_PlaceDialog(10, 5, 0, 136 + 1));
    EXPECT_EQ(c.showings.size(), g_placeShown);
    EXPECT_EQ(c.message, Msg_LastNumber());
    DepotPlaceInfo p;
    ASSERT_EQ(0, Dep_GetPlace(nord, 1, &p));
    EXPECT_EQ(c.waitMs, p.WaitMs);
    EXPECT_EQ(c.option, (p.Options & 1u) != 0);
  }
  g_activeViewSlot = active;
  Dfw_SetNativeAnswer(nullptr);
}
#endif

}  // namespace
