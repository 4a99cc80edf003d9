// The graphics store: slot tables, start-up on a complete set of files and
// its result codes on missing or damaged ones, the zoom set, placeholders.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/grid.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "render/disp.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/gfxfile.h"
#include "render/cellin.h"
#include "render/pal.h"
#include "render/vehicles.h"
#include "tests/gfx_fixture.h"
#include "tests/test_util.h"

namespace {

// Gfx_Init's ready result on this screen (the Windows build asks the real one).
int Ready() { return (Disp_GetScreenInfo(nullptr, nullptr) < 15 || Disp_IsPaletteScreen()) ? GFX_INIT_LOW_COLOUR : GFX_INIT_OK; }

// The kinds the tests give some shapes (the layout modules' query later).
int TestKinds(GraphicCode code, GfxElementKind* k) {
  switch (code & 0x1FF) {
    case 200: *k = {2, 0, 0, 8}; break;                  // three variants of three states
    case 201: *k = {4, 0, 0, 5}; break;                  // two states per variant
    case 202: *k = {10, 0, 0, 9}; break;                 // a 10-state signal
    case 203: *k = {3, GFX_KIND_TURNOUT, 0, 120}; break;
    case 204: *k = {5, GFX_KIND_HIDDEN, 0, 2}; break;
    case 440: *k = {1, 0, 0, 191}; break;                // user element files 1..20
    default: return 0;
  }
  return k->kind;
}

class GfxStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Fio_InitBuffers(); }
  void SetUp() override {
    folder = Test_MakeTempFolder();
    Gfx_SetKindQuery(TestKinds);
    Disp_ResetOptions();
    Disp_SetSingleFileGfx(0);
#ifndef _WIN32
    Disp_SetNativeScreen(32, 0);
#endif
    Msg_ResetLast();
  }
  void TearDown() override {
    Gfx_Free();
    Gfx_SetKindQuery(nullptr);
    Disp_ResetOptions();
    EXPECT_FALSE(Fio_IsReadOpen());
  }
  wstr folder;
  GfxFixture fx;
};

// ---------------------------------------------------------------- tables

TEST(GfxSlots, PictureCodesMapByTheirRanges) {
  struct Case {
    GraphicCode code;
    i32 slot;
  } cases[] = {
      {49151, -1}, {49152, 1808}, {49158, 1814}, {49159, -1}, {49408, 1488}, {49487, 1567}, {50452, 1470},
      {53248, 90}, {53760, 0},    {53849, 89},   {54713, 691}, {55296, 1172}, {55313, 1189}, {55314, -1},
      {55551, -1}, {55552, 3863}, {55552 + 90 * 3 + 7, 3863 + 90 * 3 + 7}, {65451, 13762}, {65452, -1}, {65535, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, Gfx_UserCodeSlot(c.code)) << c.code;
}

TEST(GfxSlots, ElementCodesByClassAndVisibility) {
  Gfx_SetKindQuery(TestKinds);
  Disp_ResetOptions();
  struct Case {
    const char* what;
    GraphicCode code;
    i32 state;
    int optH, optLwx;
    i32 slot;
  } cases[] = {
      {"shape below 96", 95, 0, 1, 1, -1},
      {"shape 96 class 0", 96, 0, 1, 1, 1815 + 96},
      {"class 1", 4096 + 300, 0, 1, 1, 512 + 1815 + 300},
      {"class 2", 7168 + 511, 0, 1, 1, 1024 + 1815 + 511},
      {"class 3 last", 8192 + 511, 0, 1, 1, 3862},
      {"between classes", 6144 + 200, 0, 1, 1, 1815 + 200},
      {"picture code", 16384, 0, 1, 1, -1},
      {"10-state signal with H", 202, 0, 1, 1, 1815 + 202},
      {"10-state signal without H", 202, 0, 0, 1, -1},
      {"hidden kind with Lwx", 204, 0, 1, 1, 1815 + 204},
      {"hidden kind without Lwx", 204, 0, 1, 0, -1},
      {"turnout state 99", 203, 99, 1, 1, 1815 + 203},
      {"turnout state 100", 203, 100, 1, 1, -1},
      {"kind with states at 241", 200, 241, 1, 1, 1815 + 200},
      {"kind with states at 242", 200, 242, 1, 1, -1},
      {"kind 4 at 242", 201, 242, 1, 1, 1815 + 201},
      {"no kind at 300", 128, 300, 1, 1, 1815 + 128},
  };
  for (const Case& c : cases) {
    Disp_SetOptH(c.optH);
    Disp_SetOptLwx(c.optLwx);
    EXPECT_EQ(c.slot, Gfx_ElementSlot(c.code, c.state)) << c.what;
  }
  Disp_ResetOptions();
  Gfx_SetKindQuery(nullptr);
}

TEST(GfxSlots, VariantIndexByKind) {
  Gfx_SetKindQuery(TestKinds);
  struct Case {
    GraphicCode code;
    i32 state, variant, canonical;
  } cases[] = {
      {200, 0, 0, 0}, {200, 2, 0, 0}, {200, 3, 1, 3},     {200, 8, 2, 6},     {201, 3, 1, 2},
      {201, 4, 2, 4}, {200, 242, 242, 242}, {202, 242, 80, 240}, {128, 5, 0, 0},
  };
  for (const Case& c : cases) {
    i32 canon = -1;
    EXPECT_EQ(c.variant, Gfx_ElementVariantIndex(c.code, c.state, &canon)) << c.code << "/" << c.state;
    EXPECT_EQ(c.canonical, canon) << c.code << "/" << c.state;
  }
  EXPECT_EQ(1, Gfx_CodeClass(4096));
  EXPECT_EQ(0, Gfx_CodeClass(6144));
  EXPECT_EQ(2, Gfx_CodeClass(8191));
  EXPECT_EQ(3, Gfx_CodeClass(12799));
  EXPECT_EQ(0, Gfx_CodeClass(12800));
  Gfx_SetKindQuery(nullptr);
}

TEST(GfxSlots, SingleFileNames) {
  struct Case {
    GraphicCode code;
    i32 state, sub, zoom, variant;
    const char* name;
    int result;
  } cases[] = {
      {128, 0, 0, 1, 0, "s128-000.gz1", 0},
      {4096 + 5 + 256, 12, 2, 4, 0, "t261-012b.gz4", 0},
      {7168 + 300, 0, 0, 2, 3, "h300-03-000.gz2", 0},
      {8192 + 99 + 0x4000 - 0x4000, 1, 4, 0, 0, "b099-001d", 0},
      {51200, 0, 1, 1, 0, "051200a.gz1", 0},
      {53760, 0, 0, 2, 12, "053760-12.gz2", 0},
      {55552 + 90 * 2 + 5, 0, 0, 1, 0, "u05-002.uz1", 3},
      {55552 + 17, 0, 3, 4, 1, "u17-01c-000.uz4", 3},
      {128, 0, 5, 1, 0, "", 2},
      {128, 0, 0, 1, 100, "", 2},
  };
  for (const Case& c : cases) {
    wch name[OS_MAX_PATH];
    EXPECT_EQ(c.result, Gfx_ElementFileName(c.code, c.state, c.sub, c.zoom, name, c.variant)) << c.name;
    EXPECT_EQ(W16(c.name), wstr(name));
  }
}

// ---------------------------------------------------------------- start-up

TEST_F(GfxStoreTest, InitOnCompleteFilesIsReady) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  EXPECT_EQ(1, Gfx_GetZoomSet());
  for (VehicleId id : kRequiredVehicleSets) EXPECT_TRUE(Gfx_IsVehicleSetCached(id)) << id;
  EXPECT_EQ(48u, Gfx_GetVehicleLength(kRequiredVehicleSets[0]));
  EXPECT_EQ(1u, Gfx_GetVehicleFlags(kRequiredVehicleSets[0] | 1)) << "file bit 6 -> record flag 1";
  // The strip: 8-bit block byte 7 -> number 34 -> its colour; planar 255 transparent.
  const u32* p0 = Gfx_BasePicture(0);
  ASSERT_NE(nullptr, p0);
  EXPECT_EQ(Pal_ColourCodeToBgr(34), p0[0]);
  EXPECT_EQ(Pal_ColourCodeToBgr(144), p0[1]);
  const u32* p = Gfx_BasePicture(144 + 9);  // (n + row + col) % 9 == 0 at row 0 col 0
  EXPECT_EQ(0x80000001u, p[0]);
  // Element pictures at zoom 1.
  const GfxBlock* b = Gfx_GetElementBitmap(49154, 0, 0, 1, 0);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(32, b->width);
  EXPECT_EQ(24, b->height);
  EXPECT_EQ(nullptr, Gfx_GetElementBitmap(49154, 0, 0, 2, 0)) << "zoom 2 is not loaded";
  EXPECT_EQ(2, Gfx_PictureVariantCount(53760));
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(53760, 0, 0, 1, 1));
  EXPECT_EQ(nullptr, Gfx_GetElementBitmap(53760, 0, 0, 1, 2));
  EXPECT_EQ(2, Gfx_PictureFrameCount(51200, 0));
  EXPECT_EQ(0, Gfx_PictureFrameCount(49154, 0));
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(51200, 0, 2, 1, 0));
  EXPECT_EQ(Gfx_GetElementBitmap(51200, 0, 1, 1, 0), Gfx_GetElementBitmap(51200, 0, 4, 1, 0))
      << "a sub-picture beyond the count falls back to the first";
  EXPECT_EQ(nullptr, Gfx_GetElementBitmap(51200, 0, 5, 1, 0));
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(128, 0, 0, 1, 0));
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(4096 + 130, 0, 0, 1, 0));
  // Placement: the zoom-1 box spreads to zoom 2 and 4.
  const GfxSubPicture* sp = Gfx_GetSubPicture(128, 0, 0, 0);
  ASSERT_NE(nullptr, sp);
  EXPECT_EQ(1, sp->box[0][0]);
  EXPECT_EQ(20, sp->box[0][2]);
  EXPECT_EQ(2, sp->box[1][0]);
  EXPECT_EQ(39, sp->box[1][2]);
  EXPECT_EQ(47, sp->box[2][3]);
  EXPECT_EQ(8, sp->offsets[0][0]);
  EXPECT_EQ(wstr(u"Test"), wstr(sp->name[0]));
  // User graphic placeholders: 30 x 8 with a label.
  const GfxBlock* u = Gfx_GetElementBitmap(55552 + 5, 0, 0, 1, 0);
  ASSERT_NE(nullptr, u);
  EXPECT_EQ(30, u->width);
  EXPECT_EQ(8, u->height);
  int inked = 0;
  for (int i = 0; i < 240; ++i) inked += u->pixels[i] != GFX_TRANSPARENT;
  EXPECT_GT(inked, 20);
  EXPECT_EQ(0u, Msg_Count()) << "no message on complete files";
}

static void HeapBlocks(u32* bytes, u32* blocks) {
  Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, bytes, blocks, nullptr);
}

// The start reads a record for each of the full set's 2,800 pictures and
// shapes; their slots, variant lists, sub-pictures and names are carved out
// of a few large blocks rather than made one heap block each. Records read
// after the start (an edited picture, variants added to a slot the start
// carved) take heap blocks; whatever was made how, the variants a slot had
// keep their pictures, and the store's end leaves no block behind.
TEST_F(GfxStoreTest, StartRecordsTakeFewBlocksAndAllGoWithTheStore) {
  ASSERT_EQ(0, fx.Write(1, 1));
  u32 bytes0 = 0, blocks0 = 0, bytes = 0, blocks = 0;
  HeapBlocks(&bytes0, &blocks0);
  ASSERT_EQ(Ready(), Gfx_Init());
  HeapBlocks(&bytes, &blocks);
  EXPECT_LT(blocks - blocks0, 300u) << "a heap block per record";
  Os_CreateFolder((folder + u"zoom1f").c_str());
  const GraphicCode code = 53760;
  ASSERT_EQ(1, Gfx_PictureVariantCount(code));
  const i16 width0 = Gfx_GetElementBitmap(code, 0, 0, 1, 0)->width;
  // Each variant read from its single file: the slot's list grows past the
  // room the start gave it, then again on the heap.
  struct Case {
    i32 variant;
    i16 width;
  } cases[] = {{1, 6}, {3, 10}, {4, 12}, {9, 14}};
  for (const Case& c : cases) {
    GfxElementRecord rec = fx.Record(1, u32(c.variant), c.width, 3);
    wch name[OS_MAX_PATH];
    Gfx_ElementFileName(code, 0, 0, 1, name, c.variant);
    ASSERT_EQ(0, GfxFile_SaveSingleElement(name, FOLDER_ZOOM1F, nullptr, &rec));
    ASSERT_EQ(0, Gfx_ReadElementRecord(code, 0, 0, 1, 1, c.variant)) << c.variant;
    EXPECT_EQ(c.variant + 1, Gfx_PictureVariantCount(code));
  }
  EXPECT_EQ(width0, Gfx_GetElementBitmap(code, 0, 0, 1, 0)->width) << "the start's variant kept";
  for (const Case& c : cases) EXPECT_EQ(c.width, Gfx_GetElementBitmap(code, 0, 0, 1, c.variant)->width) << c.variant;
  // An edited picture over a record the start carved, its name too.
  GfxElementRecord rec = fx.Record(1, 42, 6, 3);
  ASSERT_EQ(0, GfxFile_SaveSingleElement(u"s128-000.gz1", FOLDER_ZOOM1F, nullptr, &rec));
  EXPECT_EQ(0, Gfx_ReadElementRecord(128, 0, 0, 1, 1, 0));
  EXPECT_EQ(6, Gfx_GetElementBitmap(128, 0, 0, 1, 0)->width);
  EXPECT_EQ(wstr(u"Test"), wstr(Gfx_GetSubPicture(128, 0, 0, 0)->name[0]));
  Gfx_Free();
  HeapBlocks(&bytes, &blocks);
  EXPECT_EQ(blocks0, blocks);
  EXPECT_EQ(bytes0, bytes);
}

// A user graphic's placeholder names its set and place: "U", the set number
// (three digits from set 100 on, shifting the rest right), "." and the place,
// each in its colour, the later labels over the earlier ones where they meet.
TEST_F(GfxStoreTest, UserPlaceholdersSpellSetAndPlace) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  struct Case {
    int set, place;
    const char* rows[8];
  } cases[] = {
      {7, 42, {"c---sss-sssss-----p--ppp------", "c--sc--s----s----pp-p---p-----", "c--sc-ss---s----p-p-----p-----",
               "c--scs-s--s----p--p----p------", "c--ss--s-s-----ppppp--p-------", "c--sc--s-s---cc---p--p--------",
               "-cccsss--s---cc---p-ppppp-----", "------------------------------"}},
      {103, 5, {"c-s-c-sss-ssss----ppp-ppppp---", "css-cs---s----s--p---pp-------", "c-s-cs--ss----s--p--pppppp----",
                "c-s-cs-s-s-sss---p-p-p----p---", "c-s-css--s----s--pp--p----p---", "c-s-cs---s----sccp---pp---p---",
                "-sss--sss-ssss-cc-ppp--ppp----", "------------------------------"}},
  };
  for (const Case& c : cases) {
    const GraphicCode code = GFX_USER_FIRST_CODE + u32(c.set * GFX_USER_SET_CODES + c.place);
    const GfxBlock* b = Gfx_GetElementBitmap(code, 0, 0, 1, 0);
    ASSERT_NE(nullptr, b) << c.set;
    ASSERT_EQ(30, b->width);
    ASSERT_EQ(8, b->height);
    for (int r = 0; r < 8; ++r) {
      std::string row;
      for (int x = 0; x < 30; ++x) {
        const u32 p = b->pixels[r * 30 + x];
        row += p == GFX_TRANSPARENT ? '-' : p == 0x00E6E6 ? 'c' : p == 0xFAFAC8 ? 's' : p == 0xC8FAFA ? 'p' : '?';
      }
      EXPECT_EQ(c.rows[r], row) << "set " << c.set << ", place " << c.place << ", row " << r;
    }
  }
}

// Placeholders are built when first asked for: whatever comes before the
// first look (a count, a zoom raised or lowered, another set's import, the
// table freed and made again) leaves the one a user sees as it was.
TEST_F(GfxStoreTest, UserPlaceholderIsTheSameWhateverCameBeforeItsFirstLook) {
  ASSERT_EQ(0, fx.Write(0, 1 | 2 | 4));
  const GraphicCode code = GFX_USER_FIRST_CODE + 7 * GFX_USER_SET_CODES + 42;
  std::vector<u32> seen;
  struct Case {
    const char* what;
    std::function<void()> before;
    bool placeholder;
  } cases[] = {
      {"looked at first", [] {}, true},
      {"its variants counted first", [&] { EXPECT_EQ(1, Gfx_PictureVariantCount(code)); }, true},
      {"its frames counted first", [&] { EXPECT_EQ(0, Gfx_PictureFrameCount(code, 0)); }, true},
      {"zoom 4 raised first", [] { ASSERT_EQ(0, Gfx_SetZoomSet(4, 0)); }, true},
      {"zoom raised and lowered first", [] { ASSERT_EQ(0, Gfx_SetZoomSet(2, 0)); ASSERT_EQ(0, Gfx_SetZoomSet(1, 0)); }, true},
      {"another set imported first", [] { EXPECT_EQ(3, Gfx_ImportUserGraphicSet(8, nullptr)); }, true},
      {"its own set imported first", [] { EXPECT_EQ(3, Gfx_ImportUserGraphicSet(7, nullptr)); }, true},
      {"the table freed and made again", [] { Gfx_FreeElementTable(); ASSERT_EQ(0, Gfx_AllocElementTable()); }, false},
  };
  for (const Case& c : cases) {
    Gfx_Free();
    ASSERT_EQ(Ready(), Gfx_Init()) << c.what;
    c.before();
    const GfxBlock* b = Gfx_GetElementBitmap(code, 0, 0, 1, 0);
    if (!c.placeholder) {
      EXPECT_EQ(nullptr, b) << c.what;
      continue;
    }
    ASSERT_NE(nullptr, b) << c.what;
    ASSERT_EQ(30 * 8, b->width * b->height) << c.what;
    EXPECT_EQ(nullptr, Gfx_GetElementBitmap(code, 0, 0, 2, 0)) << c.what << ": a placeholder has zoom 1 only";
    EXPECT_EQ(nullptr, Gfx_GetElementBitmap(code, 0, 0, 4, 0)) << c.what;
    const std::vector<u32> px(b->pixels, b->pixels + 30 * 8);
    if (seen.empty()) seen = px;
    EXPECT_EQ(seen, px) << c.what;
  }
}

// Smoke and clock of a record from its placement block and offsets (the
// fixture's records: kind 7, offsets 8, -4, 16, box 1, 2, 20, 12, value 3,
// kept 5 and 6); placeholders have neither.
TEST_F(GfxStoreTest, SmokeAndClockFieldsOfARecord) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  GfxEffects e;
  ASSERT_EQ(1, Gfx_PictureEffects(Gfx_GetSubPicture(128, 0, 0, 0), &e));
  EXPECT_EQ(1, e.smoke);
  EXPECT_EQ(1, e.lightSmoke);
  EXPECT_EQ(2, e.smokeX) << "zoom-4 scale: a quarter of 8";
  EXPECT_EQ(-1, e.smokeY);
  EXPECT_EQ(4, e.smokeWidth);
  EXPECT_EQ(1, e.clock);
  EXPECT_EQ(3, e.clockLayer);
  EXPECT_EQ(0, e.clockFlags);
  EXPECT_EQ(5u, e.handA);
  EXPECT_EQ(6u, e.handB);
  const int x[3] = {1, 2, 4}, y[3] = {2, 4, 8}, size[3] = {19, 38, 76};
  for (int zi = 0; zi < 3; ++zi) {
    EXPECT_EQ(x[zi], e.clockX[zi]) << zi;
    EXPECT_EQ(y[zi], e.clockY[zi]) << zi;
    EXPECT_EQ(size[zi], e.clockSize[zi]) << "the box spread from zoom 1 keeps its size, zoom index " << zi;
  }
  EXPECT_EQ(0, Gfx_PictureEffects(Gfx_GetSubPicture(55552 + 3, 0, 0, 0), &e)) << "a placeholder";
  EXPECT_EQ(0, e.smoke + e.clock);
  EXPECT_EQ(0, Gfx_PictureEffects(nullptr, &e));
}

TEST_F(GfxStoreTest, PictureVariantByCellParity) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  struct {
    i32 x, y;
    u32 code;
    i32 variant;
  } cases[] = {
      {2, 4, 51200, 1}, {3, 4, 51200, 2}, {2, 5, 51200, 5 - 3}, {3, 5, 51200, 5 - 4},  // two pictures
      {3, 5, 49152, 4}, {2, 5, 49152, 3},  // the empty cell: parity as it stands
      {3, 5, 49154, 0},                    // one picture
      {3, 5, 128, 0},   {3, 5, 70000, 0}, {3, 5, 0xC3FF, 0},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.variant, Map_CellPictureVariant(c.x, c.y, c.code)) << c.code << " " << c.x << "," << c.y;
}

// A user's field graphic of two pictures and forest graphic of three keep
// their edges alternating: the neighbours' choice of 3 and 4 folds onto 2
// and 1 as the parity does, never all onto picture 1.
TEST_F(GfxStoreTest, FieldAndForestOfTwoOrThreePicturesFoldTheirEdgePictures) {
  ASSERT_EQ(0, fx.Write(0, 1));
  enum : u32 { BARLEY = 53505, PINES = 53761 };
  std::vector<GfxElementRecord> recs;
  for (u32 seed = 1; seed <= 6; ++seed) recs.push_back(fx.Record(1, seed, 32, 16));
  const GfxCombinedEntry entries[] = {
      {49154, 0, 0, 0, nullptr, &recs[0]}, {BARLEY, 0, 1, 0, nullptr, &recs[1]}, {BARLEY, 0, 2, 0, nullptr, &recs[2]},
      {PINES, 0, 1, 0, nullptr, &recs[3]}, {PINES, 0, 2, 0, nullptr, &recs[4]},  {PINES, 0, 3, 0, nullptr, &recs[5]}};
  ASSERT_EQ(0, GfxFile_SaveCombined(u"orba.fx1", FOLDER_PROGRAM, "Test pictures\r\n", "GZX", 1, entries, 6));
  ASSERT_EQ(Ready(), Gfx_Init());
  ASSERT_EQ(2, Gfx_PictureFrameCount(BARLEY, 0));
  ASSERT_EQ(3, Gfx_PictureFrameCount(PINES, 0));
  ASSERT_EQ(0, Grid_Init());
  Grid_Clear();
  // Barley from x 11 on, rows 21..22, meadow left and behind; pines in row
  // 30 with meadow in front, in row 40 with pines in front.
  for (i32 y = 21; y <= 22; ++y)
    for (i32 x = 11; x <= 13; ++x) Grid_SetCell(x, y, 0, CellCode(BARLEY));
  for (i32 x = 10; x <= 13; ++x) Grid_SetCell(x, 30, 0, CellCode(PINES));
  for (i32 y = 40; y <= 41; ++y)
    for (i32 x = 10; x <= 13; ++x) Grid_SetCell(x, y, 0, CellCode(PINES));
  const struct {
    i32 x, y;
    u32 code;
    i32 variant;
    const char* what;
  } cases[] = {
      {12, 22, BARLEY, 1, "inside the field"},
      {11, 22, BARLEY, 2, "meadow on the left"},
      {12, 21, BARLEY, 5 - 3, "meadow behind: 3 folds onto 2"},
      {11, 21, BARLEY, 5 - 4, "meadow left and behind: 4 folds onto 1"},
      {12, 30, PINES, 3, "meadow in front, even: three pictures keep 3"},
      {11, 30, PINES, 5 - 4, "meadow in front, odd: 4 folds onto 1"},
      {12, 40, PINES, 1, "pines in front, even"},
      {11, 40, PINES, 2, "pines in front, odd"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.variant, Map_CellPictureVariantAt(c.x, c.y, 0, c.code)) << c.what << " at " << c.x << "," << c.y;
  Grid_Exit();
}

TEST_F(GfxStoreTest, EveryStatesPictureIsLoadedNotOnlyStateZeros) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  // Shape 200: states 0, 3 and 6 open the three variants.
  EXPECT_EQ(3, Gfx_PictureVariantCount(200));
  const GfxBlock* v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = Gfx_GetElementBitmap(200, 3 * i + 1, 0, 1, 0);
    ASSERT_NE(nullptr, v[i]) << "variant " << i;
  }
  EXPECT_NE(0, memcmp(v[0]->pixels, v[1]->pixels, 32 * 24 * 4)) << "each state shows its own picture";
  EXPECT_NE(0, memcmp(v[1]->pixels, v[2]->pixels, 32 * 24 * 4));
}

TEST_F(GfxStoreTest, InitResultsOfMissingOrDamagedFiles) {
  struct Case {
    const char* what;
    std::function<void(const wstr&)> damage;
    int result;
  } cases[] = {
      {"no orba.gzg", [](const wstr& f) { Os_Remove((f + u"orba.gzg").c_str()); }, GFX_INIT_NO_BASE},
      {"orba.gzg cut short",
       [](const wstr& f) {
         std::vector<u8> b = Test_ReadFile(f + u"orba.gzg");
         b.resize(b.size() / 2);
         Test_WriteFile(f + u"orba.gzg", b);
       },
       GFX_INIT_BAD_BASE},
      {"orba.gzg that holds no base pictures",
       [](const wstr& f) { Test_WriteFile(f + u"orba.gzg", std::vector<u8>(100, 'x')); }, GFX_INIT_BAD_BASE},
      // The blocks stand from the first byte: a text header before them
      // (the form of the combined files) is no base file.
      {"orba.gzg with a text header",
       [](const wstr& f) {
         std::vector<u8> b = Test_ReadFile(f + u"orba.gzg");
         const char head[] = "Base pictures\r\n\x1a";
         b.insert(b.begin(), head, head + sizeof head - 1);
         Test_WriteFile(f + u"orba.gzg", b);
       },
       GFX_INIT_BAD_BASE},
      {"no orba.fzg", [](const wstr& f) { Os_Remove((f + u"orba.fzg").c_str()); }, GFX_INIT_NO_VEHICLES},
      {"damaged element record",
       [](const wstr&) {
         GfxFixture f;
         GfxElementRecord r = f.Record(1, 1, 8, 8);
         r.pictures[0].layer = 9;
         GfxCombinedEntry e = {128, 0, 0, 0, nullptr, &r};
         GfxFile_SaveCombined(u"orba.fw1", FOLDER_PROGRAM, nullptr, "GZX", 1, &e, 1);
       },
       GFX_INIT_NO_MEMORY},
      {"no combined element files: pictures stay absent",
       [](const wstr& f) {
         Os_Remove((f + u"orba.fx1").c_str());
         Os_Remove((f + u"orba.fw1").c_str());
       },
       -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, fx.Write(0, 1)) << c.what;
    c.damage(folder);
    Msg_ResetLast();
    EXPECT_EQ(c.result < 0 ? Ready() : c.result, Gfx_Init()) << c.what;
    EXPECT_FALSE(Fio_IsReadOpen()) << c.what;
    Gfx_Free();
  }
}

TEST_F(GfxStoreTest, MissingLastRequiredSetGivesFourAfterTheOthers) {
  ASSERT_EQ(0, fx.Write(0, 1, 6256));
  EXPECT_EQ(GFX_INIT_NO_VEHICLES, Gfx_Init());
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Gfx_IsVehicleSetCached(kRequiredVehicleSets[i])) << i;
  EXPECT_FALSE(Gfx_IsVehicleSetCached(kRequiredVehicleSets[8]));
  EXPECT_EQ(624u, Msg_LastNumber()) << "the failed standard set is reported";
}

#ifndef _WIN32
TEST_F(GfxStoreTest, LowColourScreenCompletesAndGivesSix) {
  ASSERT_EQ(0, fx.Write(0, 1));
  Disp_SetNativeScreen(8, 1);
  EXPECT_EQ(GFX_INIT_LOW_COLOUR, Gfx_Init());
  EXPECT_TRUE(Gfx_IsVehicleSetCached(kRequiredVehicleSets[8]));
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(128, 0, 0, 1, 0));
  Gfx_Free();
  Disp_SetNativeScreen(16, 1);
  EXPECT_EQ(GFX_INIT_LOW_COLOUR, Gfx_Init()) << "a palette screen counts too";
}
#endif

TEST_F(GfxStoreTest, ZoomSetRaisesAndLowers) {
  ASSERT_EQ(0, fx.Write(0, 1 | 2 | 4));
  ASSERT_EQ(Ready(), Gfx_Init());
  EXPECT_EQ(2, Gfx_SetZoomSet(3, 0));
  EXPECT_EQ(1, Gfx_GetZoomSet());
  EXPECT_EQ(0, Gfx_SetZoomSet(4, 0));
  EXPECT_EQ(4, Gfx_GetZoomSet());
  for (int z : {2, 4}) {
    const GfxBlock* b = Gfx_GetElementBitmap(49154, 0, 0, z, 0);
    ASSERT_NE(nullptr, b) << z;
    EXPECT_EQ(32 * z, b->width);
    EXPECT_NE(nullptr, Gfx_GetElementBitmap(200, 7, 0, z, 0)) << z;
    EXPECT_NE(nullptr, Gfx_GetVehicleZoomData(kRequiredVehicleSets[3] | 1, z)) << z;
  }
  const GfxSubPicture* sp = Gfx_GetSubPicture(128, 0, 0, 0);
  EXPECT_EQ(1, sp->box[1][0]) << "each zoom's record brings its own box";
  EXPECT_EQ(20, sp->box[2][2]);
  EXPECT_EQ(4, sp->offsets[1][0]);
  EXPECT_EQ(2, sp->offsets[2][0]);
  EXPECT_EQ(0, Gfx_SetZoomSet(1, 0));
  for (int z : {2, 4}) {
    EXPECT_EQ(nullptr, Gfx_GetElementBitmap(49154, 0, 0, z, 0)) << z;
    EXPECT_EQ(nullptr, Gfx_GetVehicleZoomData(kRequiredVehicleSets[3] | 1, z)) << z;
  }
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(49154, 0, 0, 1, 0));
  // A set loaded while the zoom set is 2 comes with its zoom-2 pictures.
  EXPECT_EQ(0, Gfx_SetZoomSet(2, 0));
  Gfx_FreeVehicleSet(kRequiredVehicleSets[2], 0);
  EXPECT_EQ(0, Gfx_LoadVehicleSet(kRequiredVehicleSets[2], 0));
  EXPECT_NE(nullptr, Gfx_GetVehicleZoomData(kRequiredVehicleSets[2], 2));
  EXPECT_EQ(nullptr, Gfx_GetVehicleZoomData(kRequiredVehicleSets[2], 4));
}

// The settings' zoom set is only chosen at start-up: its pictures are
// decoded when a picture of that scale is first asked for, and then they are
// the same as those a set raised at once brings.
TEST_F(GfxStoreTest, ChosenZoomSetDecodesOnFirstUse) {
  ASSERT_EQ(0, fx.Write(0, 1 | 2 | 4));
  ASSERT_EQ(Ready(), Gfx_Init());
  EXPECT_EQ(2, Gfx_ChooseZoomSet(3));
  EXPECT_EQ(0, Gfx_ChooseZoomSet(4));
  EXPECT_EQ(1, Gfx_GetZoomSet());
  EXPECT_EQ(4, Gfx_GetChosenZoomSet());
  for (int z : {2, 4}) {
    EXPECT_EQ(nullptr, Gfx_GetElementBitmap(49154, 0, 0, z, 0)) << z;
    EXPECT_EQ(nullptr, Gfx_GetVehicleZoomData(kRequiredVehicleSets[3] | 1, z)) << z;
  }
  EXPECT_EQ(1, Gfx_ZoomFor(1));
  EXPECT_EQ(1, Gfx_GetZoomSet()) << "scale 1 decodes nothing";
  EXPECT_EQ(2, Gfx_ZoomFor(2));
  EXPECT_EQ(2, Gfx_GetZoomSet());
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(49154, 0, 0, 2, 0));
  EXPECT_EQ(nullptr, Gfx_GetElementBitmap(49154, 0, 0, 4, 0));
  EXPECT_EQ(4, Gfx_ZoomFor(8));
  EXPECT_EQ(4, Gfx_GetZoomSet());
  std::vector<u32> lazy[3];
  for (int i = 0, z = 1; z <= 4; ++i, z *= 2) {
    const GfxBlock* b = Gfx_GetElementBitmap(49154, 0, 0, z, 0);
    ASSERT_NE(nullptr, b) << z;
    lazy[i].assign(b->pixels, b->pixels + b->width * b->height);
    if (z > 1) {
      EXPECT_NE(nullptr, Gfx_GetVehicleZoomData(kRequiredVehicleSets[3] | 1, z)) << z;
    }
  }
  Gfx_Free();
  ASSERT_EQ(Ready(), Gfx_Init());
  ASSERT_EQ(0, Gfx_SetZoomSet(4, 0));
  EXPECT_EQ(4, Gfx_GetChosenZoomSet());
  for (int i = 0, z = 1; z <= 4; ++i, z *= 2) {
    const GfxBlock* b = Gfx_GetElementBitmap(49154, 0, 0, z, 0);
    ASSERT_NE(nullptr, b) << z;
    EXPECT_EQ(lazy[i], std::vector<u32>(b->pixels, b->pixels + b->width * b->height)) << z;
  }
  // A lower choice frees at once; a view at scale 4 then draws at zoom 2.
  EXPECT_EQ(0, Gfx_ChooseZoomSet(2));
  EXPECT_EQ(2, Gfx_GetZoomSet());
  EXPECT_EQ(nullptr, Gfx_GetElementBitmap(49154, 0, 0, 4, 0));
  EXPECT_EQ(2, Gfx_ZoomFor(4));
}

// The pictures of a raised zoom are decoded the first time a record is
// handed out, from the combined file kept until the zoom goes: they equal
// the record read again at once, every picture of it; pictures never drawn
// are freed with their zoom without a write to them (the address sanitizer
// watches), and the set raised again decodes afresh.
TEST_F(GfxStoreTest, RaisedZoomDecodesEachRecordOnFirstUse) {
  ASSERT_EQ(0, fx.Write(0, 1 | 2 | 4));
  ASSERT_EQ(Ready(), Gfx_Init());
  ASSERT_EQ(0, Gfx_SetZoomSet(4, 0));
  ASSERT_EQ(0, Gfx_SetZoomSet(1, 0));
  ASSERT_EQ(0, Gfx_SetZoomSet(4, 0));
  const u32 codes[][2] = {{49154, 0}, {200, 6}, {128, 0}};
  for (const auto& c : codes)
    for (int z : {1, 2, 4}) {
      std::vector<u32> first[3];
      const GfxSubPicture* sp = Gfx_GetSubPicture(c[0], c[1], 0, 0);
      ASSERT_NE(nullptr, sp) << c[0];
      for (int k = 0; k < 3; ++k) {
        const GfxBlock& b = sp->blocks[k][z / 2];
        if (b.pixels) first[k].assign(b.pixels, b.pixels + b.width * b.height);
      }
      ASSERT_FALSE(first[0].empty()) << c[0] << " zoom " << z;
      ASSERT_EQ(0, Gfx_ReadElementRecord(c[0], c[1], 0, 0, z, 0)) << c[0];
      sp = Gfx_GetSubPicture(c[0], c[1], 0, 0);
      for (int k = 0; k < 3; ++k) {
        const GfxBlock& b = sp->blocks[k][z / 2];
        EXPECT_EQ(first[k], b.pixels ? std::vector<u32>(b.pixels, b.pixels + b.width * b.height) : std::vector<u32>())
            << c[0] << " picture " << k << " zoom " << z;
      }
    }
  Gfx_Free();
}

// A raised zoom reads each record when it is first handed out, not at the
// switch: a damaged one is reported then. The fields that are not per zoom
// (flags, placement) are the last loaded record's whether or not it was
// drawn before its zoom went: a record never drawn gives them as it goes.
TEST_F(GfxStoreTest, RaisedZoomReadsEachRecordWhenFirstHandedOut) {
  ASSERT_EQ(0, fx.Write(0, 1 | 2 | 4));
  // Zoom 2's 128 carries other smoke and clock fields than zoom 1's; its
  // 4096 + 130 has a picture in a layer that does not exist.
  GfxElementRecord recs[2] = {fx.Record(2, 40, 16, 8), fx.Record(2, 41, 16, 8)};
  recs[0].placeKind = GFX_FX_CLOCK;
  recs[0].box[0] = 3;
  recs[0].box[2] = 30;
  recs[0].placeValue = 4;
  recs[0].kept[0] = 9;
  recs[1].pictures[0].layer = 7;
  const GfxCombinedEntry entries[2] = {{128, 0, 0, 0, nullptr, &recs[0]}, {4096 + 130, 0, 0, 0, nullptr, &recs[1]}};
  ASSERT_EQ(0, GfxFile_SaveCombined(u"orba.fw2", FOLDER_PROGRAM, "Test elements\r\n", "GZX", 2, entries, 2));
  struct Case {
    const char* what;
    int drawnAtZoom2;
  } cases[] = {{"drawn at zoom 2", 1}, {"never drawn at zoom 2", 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(Ready(), Gfx_Init()) << c.what;
    Msg_ResetLast();
    ASSERT_EQ(0, Gfx_SetZoomSet(2, 0));
    EXPECT_EQ(0u, Msg_LastNumber()) << c.what << ": the damaged record is not read at the switch";
    EXPECT_EQ(nullptr, Gfx_GetElementBitmap(4096 + 130, 0, 0, 2, 0)) << c.what;
    EXPECT_EQ(621u, Msg_LastNumber()) << c.what << ": it is reported when it is first asked for";
    EXPECT_NE(nullptr, Gfx_GetElementBitmap(4096 + 130, 0, 0, 1, 0)) << c.what;
    if (c.drawnAtZoom2) {
      const GfxBlock* b = Gfx_GetElementBitmap(128, 0, 0, 2, 0);
      ASSERT_NE(nullptr, b) << c.what;
      EXPECT_EQ(16, b->width);
    }
    ASSERT_EQ(0, Gfx_SetZoomSet(1, 0));
    GfxEffects e;
    ASSERT_EQ(1, Gfx_PictureEffects(Gfx_GetSubPicture(128, 0, 0, 0), &e)) << c.what;
    EXPECT_EQ(0, e.smoke) << c.what << ": zoom 2's placement, not zoom 1's";
    EXPECT_EQ(1, e.clock) << c.what;
    EXPECT_EQ(4, e.clockLayer) << c.what;
    EXPECT_EQ(9u, e.handA) << c.what;
    EXPECT_EQ(3, e.clockX[1]) << c.what;
    EXPECT_EQ(28, e.clockSize[1]) << c.what;
    EXPECT_EQ(1, e.clockX[0]) << c.what << ": zoom 1's box stays";
    EXPECT_EQ(nullptr, Gfx_GetElementBitmap(128, 0, 0, 2, 0)) << c.what;
    Gfx_Free();
  }
}

TEST_F(GfxStoreTest, SingleFilesComeFirstWhenAsked) {
  ASSERT_EQ(0, fx.Write(0, 1));
  Os_CreateFolder((folder + u"zoom1f").c_str());
  GfxElementRecord rec = fx.Record(1, 99, 10, 5);
  ASSERT_EQ(0, GfxFile_SaveSingleElement(u"049154.gz1", FOLDER_ZOOM1F, "single\r\n", &rec));
  Disp_SetSingleFileGfx(1);
  ASSERT_EQ(Ready(), Gfx_Init());
  const GfxBlock* b = Gfx_GetElementBitmap(49154, 0, 0, 1, 0);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(10, b->width) << "the single file stands in front of the combined file";
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(128, 0, 0, 1, 0)) << "others still come from the combined file";
  Gfx_Free();
  Disp_SetSingleFileGfx(0);
  ASSERT_EQ(Ready(), Gfx_Init());
  EXPECT_EQ(32, Gfx_GetElementBitmap(49154, 0, 0, 1, 0)->width);
}

TEST_F(GfxStoreTest, UserGraphicSetImport) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  EXPECT_EQ(11, Gfx_ImportUserGraphicSet(110, u"x.uz1"));
  EXPECT_EQ(11, Gfx_ImportUserGraphicSet(-1, u"x.uz1"));
  EXPECT_EQ(3, Gfx_ImportUserGraphicSet(4, u""));
  EXPECT_EQ(12, Gfx_ImportUserGraphicSet(4, u"old.uzg")) << "an older set file is refused by its own code";
  // Set 4's single files in their own folder.
  wstr dir = folder + u"set4";
  Os_CreateFolder(dir.c_str());
  dir += folder.back();
  GfxElementRecord rec = fx.Record(1, 5, 12, 6);
  wch name[OS_MAX_PATH];
  const GraphicCode code = 55552 + 4 * 90 + 7;
  ASSERT_EQ(3, Gfx_ElementFileName(code, 0, 0, 1, name, 0));
  // With the set's folder configured the name has no set number.
  ASSERT_EQ(0, Test_WriteFile(dir + u"list.uz1", {1}) ? 0 : 1);
  ASSERT_EQ(0, GfxFile_SaveSingleElement((dir + u"u07.uz1").c_str(), FOLDER_FULLPATH, nullptr, &rec));
  EXPECT_EQ(0, Gfx_ImportUserGraphicSet(4, (dir + u"list.UZ1").c_str()));
  ASSERT_EQ(1, Gfx_ElementFileName(code, 0, 0, 1, name, 0));
  EXPECT_EQ(wstr(u"u07.uz1"), wstr(name));
  const GfxBlock* b = Gfx_GetElementBitmap(code, 0, 0, 1, 0);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(12, b->width);
  EXPECT_EQ(30, Gfx_GetElementBitmap(code + 1, 0, 0, 1, 0)->width) << "records not found keep the placeholder";
  // A folder without any record: placeholders again, 3.
  wstr empty = folder + u"empty";
  Os_CreateFolder(empty.c_str());
  EXPECT_EQ(3, Gfx_ImportUserGraphicSet(4, (empty + folder.back() + u"a.uz1").c_str()));
  EXPECT_EQ(30, Gfx_GetElementBitmap(code, 0, 0, 1, 0)->width);
  EXPECT_EQ(wstr(), wstr(Gfx_UserSetFolder(4)));
}

TEST_F(GfxStoreTest, UserSlotsLoadTheFilesTheyName) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  // Names are relative to the layouts folder (the test's base folder).
  Os_CreateFolder((folder + u"set4").c_str());
  Os_CreateFolder((folder + u"none").c_str());
  const wstr sep(1, folder.back());
  GfxElementRecord rec = fx.Record(1, 5, 12, 6);
  ASSERT_TRUE(Test_WriteFile(folder + u"set4" + sep + u"list.uz1", {1}));
  ASSERT_EQ(0, GfxFile_SaveSingleElement((folder + u"set4" + sep + u"u07.uz1").c_str(), FOLDER_FULLPATH, nullptr, &rec));
  const GraphicCode code = 55552 + 4 * 90 + 7;
  struct Case {
    int vehicles, slot;
    wstr name;
    int result;
    i32 width;  // of the set's picture afterwards; 0 unchecked
  } cases[] = {
      {0, 4, u"set4" + sep + u"list.uz1", 0, 12},
      {0, 4, u"", 0, 30},  // a set no longer named goes back to its placeholders
      {0, 4, u"gone" + sep + u"list.uz1", 3, 0},
      {0, 110, u"set4" + sep + u"list.uz1", 6, 0},
      {1, 1, u"", 0, 0},
      {1, 1, u"gone" + sep + u"a.uz1", 3, 0},
      {1, 1, u"none" + sep + u"a.uz1", 6, 0},  // no record in its folder: a bad file
  };
  for (const Case& c : cases) {
    if (c.vehicles && c.name.size() && c.result == 6) {
      ASSERT_TRUE(Test_WriteFile(folder + c.name, {1}));
    }
    const int r = c.vehicles ? Gfx_LoadUserVehicleSlot(c.slot, c.name.c_str()) : Gfx_LoadUserElementSlot(c.slot, c.name.c_str());
    EXPECT_EQ(c.result, r) << c.vehicles << " " << c.slot;
    if (c.width) {
      EXPECT_EQ(c.width, Gfx_GetElementBitmap(code, 0, 0, 1, 0)->width) << c.slot;
    }
  }
}

TEST_F(GfxStoreTest, OneRecordReadAgain) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  EXPECT_EQ(GFXR_BAD_SUBPICTURE, Gfx_ReadElementRecord(128, 0, 5, 0, 1, 0));
  EXPECT_EQ(GFXR_BAD_VARIANT, Gfx_ReadElementRecord(53760, 0, 0, 0, 1, 100));
  EXPECT_EQ(GFXR_NO_SLOT, Gfx_ReadElementRecord(95, 0, 0, 0, 1, 0));
  EXPECT_EQ(GFXR_NO_SLOT, Gfx_ReadElementRecord(55551, 0, 0, 0, 1, 0));
  EXPECT_EQ(GFXR_NOT_PRESENT, Gfx_ReadElementRecord(128, 0, 0, 1, 1, 0)) << "single file only, none there";
  EXPECT_EQ(0, Gfx_ReadElementRecord(128, 0, 0, 0, 1, 0)) << "from the combined file";
  Os_CreateFolder((folder + u"zoom1f").c_str());
  GfxElementRecord rec = fx.Record(1, 42, 6, 3);
  ASSERT_EQ(0, GfxFile_SaveSingleElement(u"s128-000.gz1", FOLDER_ZOOM1F, nullptr, &rec));
  EXPECT_EQ(0, Gfx_ReadElementRecord(128, 0, 0, 1, 1, 0));
  EXPECT_EQ(6, Gfx_GetElementBitmap(128, 0, 0, 1, 0)->width) << "the edited picture replaces the old one";
}

TEST_F(GfxStoreTest, UserElementFileImport) {
  ASSERT_EQ(0, fx.Write(0, 1));
  ASSERT_EQ(Ready(), Gfx_Init());
  const GfxBlock* ph = Gfx_GetElementBitmap(440, 75, 0, 1, 0);
  ASSERT_NE(nullptr, ph) << "file 1's states have placeholders";
  EXPECT_EQ(30, ph->width);
  EXPECT_EQ(11, Gfx_ImportUserElementFile(0, u"a.uz1"));
  EXPECT_EQ(11, Gfx_ImportUserElementFile(61, u"a.uz1"));
  EXPECT_EQ(3, Gfx_ImportUserElementFile(1, u""));
  EXPECT_EQ(12, Gfx_ImportUserElementFile(1, u"a.bmp"));
  wstr dir = folder + u"elements";
  Os_CreateFolder(dir.c_str());
  dir += folder.back();
  EXPECT_EQ(3, Gfx_ImportUserElementFile(1, (dir + u"a.uz1").c_str())) << "no record at all";
  wch name[OS_MAX_PATH];
  EXPECT_EQ(3, Gfx_ElementFileName(440, 72, 0, 1, name, 0));
  EXPECT_EQ(wstr(u"u00-000.uz1"), wstr(name));
  GfxElementRecord rec = fx.Record(1, 4, 14, 9);
  ASSERT_EQ(0, GfxFile_SaveSingleElement((dir + u"u00.uz1").c_str(), FOLDER_FULLPATH, nullptr, &rec));
  EXPECT_EQ(0, Gfx_ImportUserElementFile(1, (dir + u"a.uz1").c_str()));
  EXPECT_EQ(1, Gfx_ElementFileName(440, 75, 0, 1, name, 0));
  EXPECT_EQ(wstr(u"u03.uz1"), wstr(name));
  EXPECT_EQ(14, Gfx_GetElementBitmap(440, 73, 0, 1, 0)->width);
  EXPECT_EQ(30, Gfx_GetElementBitmap(440, 76, 0, 1, 0)->width) << "a state without its file keeps the placeholder";
  // Raising the zoom set brings the file's zoom-2 pictures along.
  GfxElementRecord rec2 = fx.Record(2, 4, 28, 18);
  ASSERT_EQ(0, GfxFile_SaveSingleElement((dir + u"u00.uz2").c_str(), FOLDER_FULLPATH, nullptr, &rec2));
  EXPECT_EQ(0, Gfx_SetZoomSet(2, 0));
  ASSERT_NE(nullptr, Gfx_GetElementBitmap(440, 72, 0, 2, 0));
  EXPECT_EQ(28, Gfx_GetElementBitmap(440, 72, 0, 2, 0)->width);
}

// The files the build generates (tools/gfxgen) start the store with every
// zoom set and without a message.
TEST_F(GfxStoreTest, GeneratedFilesStartTheStore) {
  const wstr data = Test_DataFolder();
  if (!Test_FileExists(data + u"orba.gzg")) GTEST_SKIP() << "no generated graphics files in this build";
  Fio_SetFolderPath(FOLDER_PROGRAM, data.c_str());
  Gfx_SetKindQuery(nullptr);
  ASSERT_EQ(Ready(), Gfx_Init());
  for (VehicleId id : kRequiredVehicleSets) EXPECT_TRUE(Gfx_IsVehicleSetCached(id)) << id;
  EXPECT_EQ(0, Gfx_SetZoomSet(4, 0));
  EXPECT_EQ(0u, Msg_Count()) << "every record and vehicle picture read";
  EXPECT_NE(nullptr, Gfx_GetElementBitmap(49154, 0, 0, 4, 0));
  EXPECT_NE(nullptr, Gfx_GetVehicleZoomData(kRequiredVehicleSets[0], 4));
  Fio_SetFolderPath(FOLDER_PROGRAM, folder.c_str());
}

TEST_F(GfxStoreTest, LookupsWithoutAStoreGiveNothing) {
  EXPECT_EQ(nullptr, Gfx_GetElementBitmap(128, 0, 0, 1, 0));
  EXPECT_EQ(0, Gfx_PictureVariantCount(49154));
  EXPECT_EQ(nullptr, Gfx_BasePicture(0));
  ASSERT_EQ(0, Gfx_AllocElementTable());
  EXPECT_EQ(nullptr, Gfx_GetElementBitmap(128, 0, 0, 1, 0));
  EXPECT_EQ(nullptr, Gfx_GetElementBitmap(55552, 0, 0, 1, -1));
  EXPECT_EQ(49152u, Gfx_ElementDisplayCode(16384, 0));
  EXPECT_EQ(49152u, Gfx_ElementDisplayCode(200, 9)) << "a state the family does not have";
  EXPECT_EQ(161u + 4096, Gfx_ElementDisplayCode(4096 + 201, 0));
}

}  // namespace
