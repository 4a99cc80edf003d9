#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/clkstate.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/logp.h"
#include "model/prlb.h"
#include "model/txt.h"
#include "model/layfile.h"
#include "model/lfst.h"
#include "operation/clock.h"
#include "operation/snd.h"
#include "operation/trn.h"
#include "operation/trndepart.h"
#include "operation/trnlist.h"
#include "operation/trnstep.h"
#include "platform/fio.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "render/bgp.h"
#include "render/cursor.h"
#include "render/map.h"
#include "render/vehicles.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/gfx_fixture.h"
#include "tests/point_fields.h"
#include "tests/test_util.h"

#ifndef _WIN32
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

typedef std::vector<u8> Bytes;

void Put8(Bytes& b, u32 v) { b.push_back(u8(v)); }
void PutTag(Bytes& b, const char* tag) {
  while (*tag) b.push_back(u8(*tag++));
}
void PutAll(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
Bytes PutAllOf(Bytes a, const Bytes& b) {
  PutAll(a, b);
  return a;
}

// The header text up to and including the Ctrl-Z; the version bytes follow.
Bytes HeaderText() {
  Bytes b;
  PutTag(b, "Test layout 1.0\r\n\r\n");
  Put8(b, 0x1A);
  return b;
}

// Header of today's version, the general section that every body starts
// with, then the body as given. Hand-made bodies avoid the bytes C5 and B5, so
// the run-length decoding passes them unchanged.
Bytes FileOf(const Bytes& body) {
  Bytes b = HeaderText();
  Put8(b, 0x38);
  PutAll(b, {0x56, 0xD1, 0x4E, 0xD4});
  Put8(b, 0x50);
  PutAll(b, Test_MinimalGenl());
  for (u8 c : body) EXPECT_TRUE(c != 0xC5 && c != 0xB5) << "a body byte the coding would change";
  PutAll(b, body);
  return b;
}

Bytes Ma() { return Bytes{0x4D, 0x41, 0x00, 0x00}; }
Bytes Trailer() { return Bytes(16, 0); }
// An empty sound-point section, the last before the trailer.
Bytes Sndp() { return Bytes{'S', 'N', 'D', 'P', 0, 0, 0, 0}; }

// The sections between "NETZ" and "MA", each holding nothing.
Bytes MiddleSections() {
  Bytes b;
  PutTag(b, "ZUGD");
  Test_Put32(b, 0);
  PutTag(b, "WEIN");
  Test_Put32(b, 0);
  PutTag(b, "RNGP");
  Test_Put32(b, 0);
  PutTag(b, "DEPO");
  Test_Put32(b, 0);
  PutTag(b, "TKTP");
  Test_Put32(b, 0);
  PutTag(b, "DWXP");
  Test_Put32(b, 0);
  PutTag(b, "SIGS");
  Test_Put32(b, 0);
  PutTag(b, "SIGE");
  Test_Put32(b, 0);
  PutTag(b, "ZKTN");
  Test_Put32(b, 0);
  PutTag(b, "HSTP");
  Test_Put32(b, 0);
  PutTag(b, "LFST");
  Test_Put32(b, 0);
  PutAll(b, Test_MinimalLind());
  PutTag(b, "ZG");  // no vehicle sets, no background picture
  Test_Put32(b, 0);
  Test_Put32(b, 0);
  return b;
}

// "MA" and the empty sections between it and the trailer.
Bytes MaAndObjects() {
  Bytes b = Ma();
  PutTag(b, "LOGP");
  Test_Put32(b, 0);
  Test_Put32(b, 0);
  PutTag(b, "PRLB");
  Test_Put32(b, 0);
  PutTag(b, "INFO");
  Test_Put32(b, 0);
  return b;
}

// Body with one block (a cell 0x0077 at 640, 640 on level -1), the empty
// sections up to "MA", then what is given.
Bytes BodyWith(const Bytes& afterMiddle) {
  Bytes b = Test_GridHead(1);
  Test_PutGridBlock(b, 640, 640, -1, 0x0077);
  PutAll(b, MiddleSections());
  PutAll(b, afterMiddle);
  return b;
}

// A body of an old version: its general section, the grid as given, empty
// trains, the depot places as given ("BF" entries after the count; none by
// default), lines and background section in their old forms, "MA" and the
// trailer.
Bytes OldBody(u16 version, const Bytes& grid, u16 depotEntries = 0, const Bytes& depots = Bytes()) {
  Bytes b = Test_MinimalGenlOld(version);
  PutAll(b, grid);
  PutTag(b, "ZU");
  Test_Put16(b, 0);
  PutTag(b, "WE");  // no turnout controllers
  Test_Put16(b, 0);
  PutTag(b, "BF");  // files before 13575 mark the tag with 99
  if (version < 13575) Test_Put16(b, 99);
  Test_Put16(b, depotEntries);
  PutAll(b, depots);
  PutTag(b, "EP");  // no timetable points
  if (version >= 14171) Test_Put32(b, 0);
  else Test_Put16(b, 0);
  PutTag(b, "SI");  // a word that is skipped, no installations
  Test_Put16(b, 0);
  Test_Put16(b, 0);
  PutTag(b, "ZK");  // no texts on the grid
  Test_Put16(b, 0);
  PutTag(b, "HS");  // no stops
  Test_Put16(b, 0);
  PutTag(b, "LF");  // no LFST points
  Test_Put16(b, 0);
  PutAll(b, Test_MinimalLindOld());
  PutTag(b, "ZG");
  Test_Put16(b, 0);
  PutAll(b, Ma());
  PutTag(b, "ZA");  // no log points; no buffer-stop section yet
  Test_Put16(b, 0);
  PutTag(b, "IF");  // no info points
  Test_Put16(b, 0);
  PutAll(b, Trailer());
  return b;
}

// Every non-empty cell as (level, y, x, code), in directory order.
std::vector<u64> GridDump() {
  std::vector<u64> out;
  for (u32 slot = 0; slot < u32(GRID_BLOCK_COUNT) * GRID_LEVELS; ++slot) {
    const CellCode* p = g_gridDir[slot];
    if (!p) continue;
    const u32 block = slot / GRID_LEVELS, level = slot % GRID_LEVELS;
    for (u32 i = 0; i < GRID_BLOCK_CELLS; ++i) {
      if (p[i] == CELL_EMPTY) continue;
      const u64 x = (block % 512) * 64 + (i & 63), y = (block / 512) * 64 + (i >> 6);
      out.push_back(u64(level) << 48 | y << 32 | x << 16 | p[i]);
    }
  }
  return out;
}

// Track lines on three levels, an area of ground codes and single symbols.
void BuildLayout(u16 salt) {
  for (i32 x = 16000; x < 16600; ++x) Grid_SetCell(x, 16384, 0, CellCode(0x0100 + ((x + salt) & 7)));
  for (i32 y = 16300; y < 16500; ++y) Grid_SetCell(16100, y, -1, CellCode(0x0200 + salt % 8));
  for (i32 y = 15000; y < 15100; ++y)
    for (i32 x = 15000; x < 15150; ++x) Grid_SetCell(x, y, 0, 0xC010);
  Grid_SetCell(17000, 17000, -4, CellCode(0xD900 + salt));
  Grid_SetCell(0, 0, 0, 0x4001);
  Grid_UpdateExtent(0, 0, 0, 0);
}

class LayfileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Wire_InstallHooks();
    Fio_InitBuffers();
  }
  static void TearDownTestSuite() { Fio_FreeBuffers(); }
  void SetUp() override {
    folder = Test_MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(0, Grid_Init());
    Grid_Clear();
    LayoutFileVersion = 0;
    LayoutFileName[0] = 0;
    Ewin_ClearModified();
    Msg_ResetLast();
  }
  void TearDown() override {
    // Every driver closes its stream and its info box on every path.
    EXPECT_FALSE(Fio_IsReadOpen());
    EXPECT_FALSE(Fio_IsWriteOpen());
    EXPECT_EQ(0, Msg_InfoDepth());
    EXPECT_EQ(0, g_cursorState.waitCount);
    if (Fio_IsReadOpen()) Fio_CloseRead();
    if (Fio_IsWriteOpen()) Fio_CancelWrite();
    Grid_Exit();
  }

  static void SetName(const char* name) {
    wstr w = W16(name);
    ASSERT_LT(w.size(), size_t(OS_MAX_PATH));
    for (size_t i = 0; i <= w.size(); ++i) LayoutFileName[i] = i < w.size() ? w[i] : 0;
  }
  int SaveAs(const char* name) {
    SetName(name);
    return Lay_WriteFile(folder.c_str(), nullptr);
  }
  int Load(const char* name) { return Lay_LoadFile(W16(name).c_str()); }
  wstr PathOf(const char* name) { return folder + W16(name); }
  void WriteRaw(const char* name, const Bytes& bytes) { ASSERT_TRUE(Test_WriteFile(PathOf(name), bytes)); }

  wstr folder;
};

// ---------------------------------------------------------------- the "MA" section

TEST_F(LayfileTest, MaSection) {
  EXPECT_EQ(Ma(), Test_SaveSection(Lay_WriteMa));

  struct Case {
    Bytes bytes;
    int result;
  } cases[] = {{Ma(), 0}, {{0x4D, 0x41, 0x01, 0x00}, 3}, {{0x4D, 0x42, 0x00, 0x00}, 3}, {{0x4D, 0x41, 0x00}, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.result, Test_LoadSection(c.bytes, Lay_ReadMa, LAY_VERSION)) << c.bytes.size();
}

// ---------------------------------------------------------------- save and load

TEST_F(LayfileTest, SavedLayoutLoadsAsTheSameGridAndSavesAsTheSameBytes) {
  BuildLayout(3);
  const std::vector<u64> before = GridDump();
  Ewin_SetModified();
  LayoutFileVersion = 0x3700;
  ASSERT_EQ(0, SaveAs("a.nt3"));
  EXPECT_EQ(0, Ewin_IsModified());
  EXPECT_EQ(LAY_VERSION, LayoutFileVersion);

  Grid_Clear();
  Grid_SetCell(5, 5, 0, 0x0005);  // replaced by the load
  LayoutFileVersion = 0;
  SetName("other.nt3");
  Ewin_SetModified();
  const u32 redraws = Map_RedrawRequestCount();
  ASSERT_EQ(0, Load("a.nt3"));
  EXPECT_EQ(before, GridDump());
  EXPECT_EQ(LAY_VERSION, LayoutFileVersion);
  EXPECT_EQ(W16("a.nt3"), wstr(LayoutFileName));
  EXPECT_EQ(0, Ewin_IsModified());
  EXPECT_LT(redraws, Map_RedrawRequestCount());  // the views are renewed

  ASSERT_EQ(0, SaveAs("b.nt3"));
  const Bytes a = Test_ReadFile(PathOf("a.nt3"));
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, Test_ReadFile(PathOf("b.nt3")));
}

TEST_F(LayfileTest, EveryKindOfObjectSavesLoadsAndSavesAsTheSameBytes) {
  BuildLayout(2);
  ASSERT_EQ(0, Info_Set(16001, 16384, 0, 12));
  ASSERT_EQ(0, Info_SetText(16001, 16384, 0, u"platform 1"));
  ASSERT_EQ(0, Info_Set(16001, 16384, -1, 3));
  ASSERT_EQ(0, Info_SetText(16001, 16384, -1, u"ab"));
  ASSERT_EQ(0, Logp_Set(16002, 16384, 0, 0x0C, u"East end", LOGP_F_ENTER | LOGP_F_ARRIVE));
  ASSERT_EQ(0, Logp_Set(16100, 16400, -1, 0x03, u"Tunnel", LOGP_F_OFF));
  ASSERT_EQ(0, Prell_Set(16599, 16384, 0, 2, 30));
  ASSERT_EQ(0, Prell_Set(16000, 16384, 0, 1, 0));
  ASSERT_EQ(0, Prell_Set(16300, 16384, 0, 3, 10));
  for (i32 x = 15000; x < 15004; ++x) {
    TxtCell c = {{u'T', u'o', u'w', u'n', 0}, 0x0000FF, TXT_DEFAULT_COLOUR};
    ASSERT_EQ(TXT_SET_ADDED, Txt_Set(x, 15000 + (x & 1), 0, &c));
  }
  // Stores that keep their records in the order they were made: three of
  // each, so that a reversed list shows in the bytes.
  const StopPair pairs[2] = {{3, 1}, {5, 2}};
  ASSERT_EQ(0, Hst_Create(16010, 16384, 0, StopFieldsOf().DirMask(2).TypeMask(1)));
  ASSERT_EQ(0, Hst_Create(16020, 16384, 0, StopFieldsOf().Pairs(pairs, 2).DirMask(4).TypeMask(3)));
  ASSERT_EQ(0, Hst_Create(16030, 16384, 0, StopFieldsOf().DirMask(1).TypeMask(1)));
  const u32 table[LFST_TYPES] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
  for (i32 k = 0; k < 3; ++k)
    ASSERT_EQ(0, Lfst_Create(16040 + k, 16384, 0, LfstFieldsOf().DirMask(1u << k).Table1(table).Table2(table).Table3(table)));
  ASSERT_EQ(0, SaveAs("all.nt3"));
  Lay_ClearLayout();
  ASSERT_EQ(0, Load("all.nt3"));
  EXPECT_EQ(12u, Info_GetLength(16001, 16384, 0));
  EXPECT_EQ(u32(LOGP_F_OFF), Logp_GetInfo(16100, 16400, -1, nullptr, nullptr));
  EXPECT_EQ(30, Prell_GetValue(16599, 16384, 0));
  EXPECT_EQ(4u, Txt_Count());
  // Every list comes back in the order it was saved in: the first save
  // again gives the same bytes.
  ASSERT_EQ(0, SaveAs("all2.nt3"));
  const Bytes a = Test_ReadFile(PathOf("all.nt3"));
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, Test_ReadFile(PathOf("all2.nt3")));
  Lay_ClearLayout();
}

TEST_F(LayfileTest, FileStartsWithTheHeaderLinesVersionAndMagic) {
  BuildLayout(1);
  ASSERT_EQ(0, SaveAs("h.nt3"));
  const Bytes b = Test_ReadFile(PathOf("h.nt3"));
  size_t z = 0;
  while (z < b.size() && b[z] != 0x1A) ++z;
  ASSERT_LT(z + 6, b.size());
  ASSERT_GE(z, 5u);
  // "<program> <version>" CR LF, an empty line, Ctrl-Z.
  EXPECT_EQ(Bytes({'\r', '\n', '\r', '\n'}), Bytes(b.begin() + z - 4, b.begin() + z));
  for (size_t i = 0; i + 4 < z; ++i) EXPECT_GE(b[i], 0x20) << i;
  EXPECT_EQ(Bytes({0x38, 0x56, 0xD1, 0x4E, 0xD4, 0x50}), Bytes(b.begin() + z + 1, b.begin() + z + 7));
}

TEST_F(LayfileTest, EmptyLayoutRoundTrip) {
  ASSERT_EQ(0, SaveAs("empty.nt3"));
  Grid_SetCell(1, 1, 0, 1);
  ASSERT_EQ(0, Load("empty.nt3"));
  EXPECT_TRUE(Grid_IsEmpty());
}

TEST_F(LayfileTest, SoundPointsTravelWithTheLayout) {
  const u32 list[] = {1, 0, 0};
  ASSERT_EQ(0, Snd_CreatePoint(7, 8, -1, 3, list, 4, 0x11, SND_F_RUN_REPEAT | SND_F_LINES_ONLY));
  ASSERT_EQ(0, SaveAs("sound.nt3"));
  Snd_ClearPoints();
  ASSERT_EQ(0, Load("sound.nt3"));
  u32 mask = 0;
  EXPECT_EQ(u32(SND_F_RUN_REPEAT | SND_F_LINES_ONLY), Snd_GetPointAt(7, 8, -1, nullptr, nullptr, &mask));
  EXPECT_EQ(0x11u, mask);
  EXPECT_EQ(4u, Snd_GetPointValue(7, 8, -1));
  Lay_ClearLayout();
  EXPECT_EQ(0u, Snd_GetPointCount()) << "a new layout has no sound points";
}

TEST_F(LayfileTest, OlderHeadersAndBodiesLoad) {
  struct Case {
    const char* what;
    Bytes versionBytes;  // after the Ctrl-Z
    Bytes body;
    u16 version;
    CellCode cell;  // at 0, 0, 0
  };
  auto body = [](u16 version, const Bytes& grid) { return OldBody(version, grid); };
  // 0x35xx: "NP", the chunk head with 255, a "QU" part of u16 fields.
  Bytes np;
  PutTag(np, "NP");
  Test_Put32(np, 0);
  Put8(np, 255);
  PutTag(np, "QU");
  Test_Put16(np, 64);
  Test_Put16(np, 64);
  Test_Put16(np, 1);
  Test_Put16(np, 0);
  Test_Put16(np, 0);
  Test_Put16(np, 0x0032);
  for (int i = 0; i < 15; ++i) Test_Put16(np, 0x80FF);
  Test_Put16(np, 0x80FE);
  // 0x3400: the oldest chunk form, not run-length coded.
  Bytes oldest;
  PutTag(oldest, "NP");
  Test_Put32(oldest, 1);
  Put8(oldest, 1);
  Test_Put16(oldest, 50);
  const Case cases[] = {
      {"0x35 with the low byte before the magic", {0x35, 0x10, 0x56, 0xD1, 0x4E, 0xD4}, body(0x3510, np), 0x3510,
       0x0032},
      {"0x35 with the low byte after the magic", {0x35, 0x56, 0xD1, 0x4E, 0xD4, 0x10}, body(0x3510, np), 0x3510,
       0x0032},
      // Files before 0x3505 still use the oldest cell numbering: 50 is 54 today.
      {"0x3500 itself", {0x35, 0x56, 0xD1, 0x4E, 0xD4, 0x00}, body(0x3500, np), 0x3500, 54},
      {"0x34 with the magic and no low byte", {0x34, 0x56, 0xD1, 0x4E, 0xD4}, body(0x3400, oldest), 0x3400, 54},
  };
  for (const Case& c : cases) {
    Bytes file = HeaderText();
    PutAll(file, c.versionBytes);
    PutAll(file, c.body);
    WriteRaw("old.nt3", file);
    Grid_Clear();
    ASSERT_EQ(0, Snd_CreatePoint(3, 3, 0, 0, nullptr, 0, 1, SND_F_HORN));
    EXPECT_EQ(0, Load("old.nt3")) << c.what;
    EXPECT_EQ(0u, Snd_GetPointCount()) << "files before sound points have none: " << c.what;
    EXPECT_EQ(c.version, LayoutFileVersion) << c.what;
    EXPECT_EQ(c.cell, Grid_GetCell(0, 0, 0)) << c.what;
  }
  // A failing conversion of the old file's orphan signal cells ends the
  // load with its code, and the layout before stays.
  LayRunHooks failing = {};
  failing.removeOrphanSignalTiles = [] { return i32(-1); };
  Lay_SetRunHooks(&failing);
  Grid_Clear();
  Grid_SetCell(7, 7, 0, 0x0001);
  EXPECT_EQ(LAY_LOAD_SIGNAL_CONVERSION, Load("old.nt3"));
  EXPECT_EQ(0x0001u, u32(Grid_GetCell(7, 7, 0))) << "the layout before is back";
  Wire_InstallHooks();
}

// The oldest depot section stores no exit way. A place converted from it
// leaves onto the track beside it, as a new place does, so that the old
// layout runs: a train put at the place drives out along the track.
TEST_F(LayfileTest, AnOldLayoutsDepotPlaceLetsItsTrainOut) {
  const u16 version = 0x3510;
  enum : u16 { kPlace = 136, kTrack = 0 };  // a depot element and track, east-west
  // One block at (0, 0): the place at (10, 5), track east of it to x 20.
  Bytes grid;
  PutTag(grid, "NP");
  Test_Put32(grid, 0);
  Put8(grid, 255);
  PutTag(grid, "QU");
  Test_Put16(grid, 64);
  Test_Put16(grid, 64);
  Test_Put16(grid, 1);
  Test_Put16(grid, 0);
  Test_Put16(grid, 0);
  const u32 at = 5 * 64 + 10;
  Test_Put16(grid, 0x80FF);                 // cells 0..255 empty
  Test_Put16(grid, 0x8000 | (at - 256 - 1));  // up to the place
  Test_Put16(grid, kPlace);
  for (int i = 0; i < 10; ++i) Test_Put16(grid, kTrack);
  u32 rest = 64 * 64 - (at + 11);
  for (; rest > 256; rest -= 256) Test_Put16(grid, 0x80FF);
  Test_Put16(grid, 0x8000 | (rest - 1));
  Bytes depots;
  Test_Put16(depots, 10);
  Test_Put16(depots, 5);
  PutTag(depots, "Hafen   ");
  Test_Put16(depots, 0);    // no element
  Test_Put16(depots, 400);  // no waiting time
  Bytes file = HeaderText();
  PutAll(file, {0x35, 0x56, 0xD1, 0x4E, 0xD4, 0x10});
  PutAll(file, OldBody(version, grid, 1, depots));
  WriteRaw("old.nt3", file);
  ASSERT_EQ(0, Load("old.nt3"));
  // The old codes are today's of the same shapes.
  ASSERT_EQ(u32(kPlace), Cell_Shape(Grid_GetCell(10, 5, 0)));
  ASSERT_EQ(u32(kTrack), Cell_Shape(Grid_GetCell(11, 5, 0)));
  u32 place = 0;
  const u32 depot = Dep_FindAtPosition(10, 5, 0, &place);
  ASSERT_NE(0u, depot);
  DepotPlaceInfo info;
  ASSERT_EQ(0, Dep_GetPlace(depot, place, &info));
  EXPECT_EQ(8u, info.Directions) << "east, onto the track beside it";

  // A train of one coach put at the place leaves it eastwards.
  Clk_ResetPhases();
  Clk_SetLayoutScale(64);
  ViaTimer = 0;
  TrainRec tmpl = {};
  tmpl.Line = tmpl.CurLine = 1;
  tmpl.Number = 1;
  tmpl.LastCell = 1;
  tmpl.VehicleCount = 1;
  tmpl.MaxSpeed = 40000;
  tmpl.Accel = tmpl.Brake = 100;
  tmpl.PathOption = 1;
  tmpl.Category = tmpl.HomeCategory = tmpl.Type = tmpl.HomeType = 1;
  tmpl.HomeDepot = u16(depot);
  tmpl.HomePlace = u16(place);
  const TrainCompositionEntry coach = {TRN_MISSING_VEHICLE | 32, 0};
  ASSERT_EQ(TRN_CREATE_OK, TrnList_Create(&coach, &tmpl, nullptr, -1, 0, 0));
  TrainRec* t = TrnList_Find(1, 1);
  ASSERT_NE(nullptr, t);
  Trn_Vehicles(t)[0].Length = 32;
  t->TailOffset = 32;
  Trn_SetAccelSteps(t);
  ASSERT_EQ(0, Trn_PlaceAtDepotPlace(t, 0, 0, 0));
  for (int tick = 0; tick < 100 * 120 && Trn_Cells(t)[0].X < 15; ++tick) Clk_Tick();
  EXPECT_GE(Trn_Cells(t)[0].X, 15) << "the train stayed at its place";
  EXPECT_EQ(5, Trn_Cells(t)[0].Y);
  TrnList_Clear();
  Dep_Clear();
}

// ---------------------------------------------------------------- refused loads

TEST_F(LayfileTest, RefusedLoadsGiveTheirCodeAndLeaveTheLayoutAsItWas) {
  struct Case {
    const char* what;
    Bytes file;  // empty: no file at all
    int result;
  };
  auto raw = [](std::initializer_list<u8> after) {
    Bytes b = HeaderText();
    PutAll(b, Bytes(after));
    return b;
  };
  Bytes netzCut = Test_GridHead(2);
  Test_PutGridBlock(netzCut, 0, 0, 0, 0x0001);
  Test_Put16(netzCut, 64);
  Bytes twice = Test_GridHead(2);
  Test_PutGridBlock(twice, 0, 0, 0, 0x0001);
  Test_PutGridBlock(twice, 0, 0, 0, 0x0002);
  Bytes genl;
  PutTag(genl, "GENL");
  Test_Put32(genl, 0);
  Bytes zugd;
  PutTag(zugd, "ZUGD");
  Bytes trailerCut = PutAllOf(MaAndObjects(), Sndp());
  PutAll(trailerCut, Bytes(15, 0));
  Bytes foreignLogp = Ma();
  PutTag(foreignLogp, "INFO");
  Test_Put32(foreignLogp, 0);
  Bytes badMa = {0x4D, 0x41, 0x01, 0x00};
  PutAll(badMa, Trailer());
  // The general section cut short: the body holds only its first bytes.
  Bytes genlCut = raw({0x38, 0x56, 0xD1, 0x4E, 0xD4, 0x50});
  const Bytes genlHead = Test_MinimalGenl();
  genlCut.insert(genlCut.end(), genlHead.begin(), genlHead.begin() + 30);
  // A line table of 4001 lines.
  Bytes manyLines = Test_GridHead(1);
  Test_PutGridBlock(manyLines, 640, 640, -1, 0x0077);
  PutTag(manyLines, "ZUGD");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "WEIN");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "RNGP");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "DEPO");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "TKTP");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "DWXP");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "SIGS");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "SIGE");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "ZKTN");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "HSTP");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "LFST");
  Test_Put32(manyLines, 0);
  PutTag(manyLines, "LIND");
  Test_Put32(manyLines, 4001);

  const std::vector<Case> cases = {
      {"no file", Bytes(), 1},
      {"no Ctrl-Z", Bytes({'a', 'b', 'c'}), 1},
      {"nothing after the header text", raw({}), 2},
      {"magic cut short", raw({0x38, 0x56, 0xD1}), 2},
      {"no low byte", raw({0x38, 0x56, 0xD1, 0x4E, 0xD4}), 2},
      {"0x35 magic cut short after the low byte", raw({0x35, 0x10, 0x56, 0xD1, 0x4E}), 2},
      {"wrong magic", raw({0x38, 0x56, 0xD1, 0x4E, 0xD5, 0x50}), 3},
      {"low byte before the magic in a 0x36 file", raw({0x36, 0x10, 0x56, 0xD1, 0x4E, 0xD4}), 3},
      {"version 0x3300", raw({0x33, 0x56, 0xD1, 0x4E, 0xD4}), 4},
      {"version 0x2000 without magic", raw({0x20}), 4},
      {"version 0x3851", raw({0x38, 0x56, 0xD1, 0x4E, 0xD4, 0x51}), 5},
      {"version 0x3900", raw({0x39, 0x56, 0xD1, 0x4E, 0xD4, 0x00}), 5},
      {"ends right after the last section", FileOf(BodyWith(PutAllOf(MaAndObjects(), Sndp()))), 11},
      {"ends before SNDP", FileOf(BodyWith(MaAndObjects())), 211},
      {"ends right after MA", FileOf(BodyWith(Ma())), 151},
      {"INFO where LOGP is expected", FileOf(BodyWith(foreignLogp)), 153},
      {"trailer of 15 bytes", FileOf(BodyWith(trailerCut)), 11},
      {"ends after the NETZ tag", FileOf(Bytes({'N', 'E', 'T', 'Z'})), 31},
      {"ends inside a block", FileOf(netzCut), 31},
      {"a section of a later format where NETZ is expected", FileOf(genl), 33},
      {"a block twice", FileOf(twice), 34},
      {"ends inside GENL", genlCut, 21},
      {"4001 lines", FileOf(manyLines), 123},
      {"ends before MA", FileOf(BodyWith(Bytes())), 141},
      {"a foreign section where MA is expected", FileOf(BodyWith(zugd)), 143},
      {"MA with a non-zero word", FileOf(BodyWith(badMa)), 143},
  };

  BuildLayout(5);
  const std::vector<u64> before = GridDump();
  ASSERT_FALSE(before.empty());
  for (int modified = 0; modified <= 1; ++modified) {
    for (const Case& c : cases) {
      if (!c.file.empty()) WriteRaw("bad.nt3", c.file);
      const char* name = c.file.empty() ? "absent.nt3" : "bad.nt3";
      LayoutFileVersion = 0x3820;
      SetName("keep.nt3");
      if (modified) Ewin_SetModified();
      else Ewin_ClearModified();
      EXPECT_EQ(c.result, Load(name)) << c.what;
      EXPECT_EQ(before, GridDump()) << c.what;
      EXPECT_EQ(0x3820, LayoutFileVersion) << c.what;
      EXPECT_EQ(W16("keep.nt3"), wstr(LayoutFileName)) << c.what;
      EXPECT_EQ(modified, Ewin_IsModified()) << c.what;
      EXPECT_FALSE(Fio_IsReadOpen()) << c.what;
      EXPECT_EQ(0, Msg_InfoDepth()) << c.what;
    }
  }
}

// The ids of the cached vehicle sets, in cache order.
std::vector<u32> CachedSets() {
  std::vector<u32> ids;
  for (const VehicleSetRecord* s = g_vehicleSets; s; s = s->next) ids.push_back(s->id);
  return ids;
}

TEST_F(LayfileTest, RefusedLoadKeepsTheVehicleSetsAndTheBackgroundPicture) {
  // A file of 10 bytes (header text, version, nothing of the body) once
  // emptied the vehicle-set cache and dropped the picture; the next save
  // then wrote the layout without its sets.
  const Bytes tenBytes = {'n', 't', '3', 0x1A, 0x38, 0x56, 0xD1, 0x4E, 0xD4, 0x50};
  ASSERT_EQ(10u, tenBytes.size());
  // Refused after its own "ZG" was read: a set list and a picture of its own.
  Bytes otherGraphics = Test_GridHead(0);
  PutTag(otherGraphics, "ZUGD");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "WEIN");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "RNGP");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "DEPO");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "TKTP");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "DWXP");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "SIGS");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "SIGE");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "ZKTN");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "HSTP");
  Test_Put32(otherGraphics, 0);
  PutTag(otherGraphics, "LFST");
  Test_Put32(otherGraphics, 0);
  PutAll(otherGraphics, Test_MinimalLind());
  PutTag(otherGraphics, "ZG");
  Test_Put32(otherGraphics, 1);
  Test_Put32(otherGraphics, kRequiredVehicleSets[3]);
  Test_Put32(otherGraphics, 1);
  for (u32 v : {0u, 10u, 20u, 30u, 40u}) Test_Put32(otherGraphics, v);
  for (char c : std::string("other.bmp")) Test_Put16(otherGraphics, u8(c));
  Test_Put16(otherGraphics, 0);
  PutAll(otherGraphics, Bytes{0x4D, 0x41, 0x01, 0x00});  // "MA" with a non-zero word
  struct Case {
    const char* what;
    Bytes file;
    int result;
  } cases[] = {{"header and version only", tenBytes, 21}, {"refused after its ZG", FileOf(otherGraphics), 143}};

  GfxFixture fx;
  ASSERT_EQ(0, fx.Write(0, 2));
  Gfx_EmptyVehicleSets();
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kRequiredVehicleSets[1], 0));
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kRequiredVehicleSets[5], 0));
  ASSERT_EQ(0, Bgp_SetPath(u"mine.bmp"));
  ASSERT_EQ(0, Bgp_SetArea(100, 200, 30, 40));
  const Bytes bmp = Test_Bmp(24, 2, 2, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  ASSERT_EQ(0, Bgp_LoadPictureMemory(bmp.data(), u32(bmp.size())));
  BuildLayout(3);
  ASSERT_EQ(0, SaveAs("mine.nt3"));
  const Bytes saved = Test_ReadFile(PathOf("mine.nt3"));
  const std::vector<u32> sets = CachedSets();
  ASSERT_EQ(2u, sets.size());
  const u32 length = Gfx_GetVehicleLength(kRequiredVehicleSets[1]);
  ASSERT_NE(0u, length);
  const u8* pixels = g_background.pixels;
  const u32 pixel = Bgp_GetPixel(1, 0);

  for (const Case& c : cases) {
    WriteRaw("bad.nt3", c.file);
    EXPECT_EQ(c.result, Load("bad.nt3")) << c.what;
    EXPECT_EQ(sets, CachedSets()) << c.what;
    EXPECT_EQ(length, Gfx_GetVehicleLength(kRequiredVehicleSets[1])) << c.what;
    EXPECT_EQ(pixels, g_background.pixels) << c.what;
    EXPECT_EQ(pixel, Bgp_GetPixel(1, 0)) << c.what;
    EXPECT_EQ(W16("mine.bmp"), wstr(g_background.path)) << c.what;
    EXPECT_EQ(30, g_background.width) << c.what;
    // What a save now writes is what it wrote before the load.
    ASSERT_EQ(0, SaveAs("again.nt3")) << c.what;
    EXPECT_EQ(saved, Test_ReadFile(PathOf("again.nt3"))) << c.what;
  }

  // An accepted load gives up what was set aside: its own list and picture.
  WriteRaw("empty.nt3", FileOf(BodyWith(PutAllOf(PutAllOf(MaAndObjects(), Sndp()), Trailer()))));
  ASSERT_EQ(0, Load("empty.nt3"));
  EXPECT_TRUE(CachedSets().empty());
  EXPECT_EQ(nullptr, g_background.pixels);
  EXPECT_EQ(0, g_background.path[0]);
}

TEST_F(LayfileTest, LoadWithoutRoomForTheSnapshotReadsNothing) {
  // The snapshot is written through the one write stream; while it is taken
  // by another writer, as when memory runs out, no snapshot can be made.
  BuildLayout(4);
  const std::vector<u64> before = GridDump();
  ASSERT_EQ(0, SaveAs("other.nt3"));
  Grid_Clear();
  BuildLayout(7);
  const std::vector<u64> mine = GridDump();
  ASSERT_NE(before, mine);
  SetName("mine.nt3");
  Ewin_SetModified();
  ASSERT_EQ(0, Fio_OpenWriteMemory());
  EXPECT_EQ(LAY_LOAD_NO_SNAPSHOT, Load("other.nt3"));
  Fio_CancelWrite();
  EXPECT_EQ(mine, GridDump());
  EXPECT_EQ(W16("mine.nt3"), wstr(LayoutFileName));
  EXPECT_EQ(1, Ewin_IsModified());
  Msg_ResetLast();
  Lay_ReportLoadResult(LAY_LOAD_NO_SNAPSHOT);
  EXPECT_EQ(113u, Msg_LastNumber());
}

TEST_F(LayfileTest, TruncatedFileOfThisProgramLeavesTheLayoutAsItWas) {
  // Another layout, saved and cut inside its last bytes, must not replace
  // the one in memory even though its whole grid section reads well.
  BuildLayout(2);
  ASSERT_EQ(0, SaveAs("other.nt3"));
  Bytes cut = Test_ReadFile(PathOf("other.nt3"));
  ASSERT_GT(cut.size(), 4u);
  cut.resize(cut.size() - 3);
  WriteRaw("cut.nt3", cut);

  Grid_Clear();
  BuildLayout(6);
  Grid_SetCell(30000, 100, -3, 0x0999);
  const std::vector<u64> before = GridDump();
  SetName("mine.nt3");
  LayoutFileVersion = LAY_VERSION;
  Ewin_SetModified();
  // Where the cut falls inside the coded tail decides between 11 and the
  // codes of the sections from "MA" on; either way the load is refused.
  const int r = Load("cut.nt3");
  EXPECT_TRUE(r == LAY_LOAD_NO_TRAILER || (r > 140 && r < 180) || (r > 210 && r < 220)) << r;
  EXPECT_EQ(before, GridDump());
  EXPECT_EQ(W16("mine.nt3"), wstr(LayoutFileName));
  EXPECT_EQ(1, Ewin_IsModified());

  // The layout kept is whole: it saves and loads as before.
  ASSERT_EQ(0, SaveAs("mine.nt3"));
  Grid_Clear();
  ASSERT_EQ(0, Load("mine.nt3"));
  EXPECT_EQ(before, GridDump());
}

TEST_F(LayfileTest, LoadResultMessages) {
  struct Case {
    int result;
    u32 number;
  } cases[] = {{0, 0},     {1, 105},   {2, 106},   {3, 103},   {4, 107},   {5, 108},   {6, 104},
               {11, 148},  {12, 149},  {14, 199},  {15, 109},  {17, 185},  {18, 186},  {31, 110},
               {32, 111},  {33, 115},  {34, 116},  {35, 0},    {141, 110}, {142, 111}, {143, 158},
               {144, 159}, {181, 177}, {182, 117},
               // No memory for the vehicle sets and an aborted reload of the
               // user graphics: their own loaders showed why.
               {13, 0},    {16, 0},
               // This program's own: no memory for the snapshot of the layout
               // before, and a refused load whose layout could not come back.
               {7, 113},   {19, 118}};
  for (const Case& c : cases) {
    Msg_ResetLast();
    Lay_ReportLoadResult(c.result);
    EXPECT_EQ(c.number, Msg_LastNumber()) << c.result;
  }
  // The causes behind the file's results.
  const struct {
    int result, number;
  } codes[] = {{LAY_LOAD_VEHICLES_NO_MEMORY, 13}, {LAY_LOAD_RELOAD_ABORTED, 16}, {LAY_LOAD_NO_SNAPSHOT, 7},
               {LAY_LOAD_NOT_RESTORED, 19}};
  for (const auto& c : codes) EXPECT_EQ(c.number, c.result);
}

// ---------------------------------------------------------------- failed saves

TEST_F(LayfileTest, SaveIntoAMissingFolderFailsAndChangesNothing) {
  BuildLayout(1);
  LayoutFileVersion = 0x3700;
  Ewin_SetModified();
  EXPECT_EQ(LAY_SAVE_CREATE_FAILED, SaveAs("nofolder\\x.nt3"));
  EXPECT_EQ(1, Ewin_IsModified());
  EXPECT_EQ(0x3700, LayoutFileVersion);
  EXPECT_FALSE(Test_FileExists(PathOf("nofolder")));

  // The save driver reports it, under a wait cursor that it ends again.
  Msg_ResetLast();
  EXPECT_EQ(1, Lay_Save(folder.c_str(), nullptr));
  EXPECT_EQ(242u, Msg_LastNumber());

  // The next save works.
  SetName("x.nt3");
  Msg_ResetLast();
  EXPECT_EQ(0, Lay_Save(folder.c_str(), nullptr));
  EXPECT_EQ(0u, Msg_LastNumber());
  EXPECT_EQ(0, Ewin_IsModified());
  EXPECT_EQ(LAY_VERSION, LayoutFileVersion);
  EXPECT_TRUE(Test_FileExists(PathOf("x.nt3")));
}

TEST_F(LayfileTest, SaveOverAFolderFailsOnCloseAndLeavesItAlone) {
  ASSERT_EQ(0, Os_CreateFolder(PathOf("dir.nt3").c_str()));
  BuildLayout(1);
  Ewin_SetModified();
  const int r = SaveAs("dir.nt3");
  EXPECT_NE(0, r);
  EXPECT_LE(r, 6);
  EXPECT_EQ(1, Ewin_IsModified());
  EXPECT_EQ(1, Lay_PathMissing(PathOf("dir.nt3\\x").c_str()));
  EXPECT_EQ(0, Lay_PathMissing(PathOf("dir.nt3").c_str()));
  EXPECT_EQ(0, SaveAs("ok.nt3"));
}

#ifndef _WIN32
// Lets every write beyond a file size fail while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit r = old_;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_;
  void (*oldHandler_)(int);
};

std::vector<std::string> FolderEntries(const wstr& folder) {
  std::vector<std::string> out;
  if (DIR* d = opendir(U8(folder).c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}
#endif

TEST_F(LayfileTest, WriteFailingMidwayLeavesTheOldFileByteForByte) {
#ifdef _WIN32
  GTEST_SKIP() << "the forced write failure uses a POSIX file size limit";
#else
  BuildLayout(1);
  ASSERT_EQ(0, SaveAs("x.nt3"));
  const Bytes old = Test_ReadFile(PathOf("x.nt3"));

  // A layout that codes to far more than the limit.
  u32 seed = 12345;
  for (i32 y = 2000; y < 2400; ++y)
    for (i32 x = 2000; x < 2400; ++x) {
      seed = seed * 1103515245u + 12345u;
      Grid_SetCell(x, y, -2, CellCode((seed >> 16) & 0x3FFF));
    }
  const std::vector<u64> layout = GridDump();
  Ewin_SetModified();
  int r;
  {
    FileSizeLimit limit(64 * 1024);
    r = SaveAs("x.nt3");
  }
  EXPECT_TRUE(r == 1 || r == 2) << r;
  EXPECT_EQ(1, Ewin_IsModified());
  EXPECT_EQ(old, Test_ReadFile(PathOf("x.nt3")));
  EXPECT_EQ(std::vector<std::string>({"x.nt3"}), FolderEntries(folder));  // no temporary file left

  // The stream is free again: the next save writes the whole layout.
  ASSERT_EQ(0, SaveAs("x.nt3"));
  Grid_Clear();
  ASSERT_EQ(0, Load("x.nt3"));
  EXPECT_EQ(layout, GridDump());
#endif
}

TEST_F(LayfileTest, PathMissing) {
  WriteRaw("here.nt3", Bytes{1});
  EXPECT_EQ(0, Lay_PathMissing(PathOf("here.nt3").c_str()));
  EXPECT_EQ(1, Lay_PathMissing(PathOf("gone.nt3").c_str()));
  EXPECT_EQ(0, Lay_PathMissing(folder.c_str()));
}

}  // namespace
