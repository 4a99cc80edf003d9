// The graphics file formats: every reader takes back what the writers write,
// and refuses each damaged form with its numbered result.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/str.h"
#include "render/gfxfile.h"
#include "tests/gfx_fixture.h"
#include "tests/test_util.h"

namespace {

// Checks that the graphics readers take back what the writers produce and turn damaged input into
// its numbered result, for the run-coded pixel stream, the base picture file, element records,
// combined and single-element files, vehicle files with their zoom records, and title files.
// Writers run into a memory stream through WriteToMemory, which returns the bytes, and readers run
// over bytes through ReadFromMemory. Most damage cases patch those bytes at offsets worked out in
// the test before reading them again. The fixture sets up the stream buffers once for the suite;
// for each test it makes a temporary folder and resets the run writer, and GfxFixture builds the
// records, sets and pixels the cases start from.
typedef std::vector<u8> Bytes;

// Runs a writer into a memory stream and gives the bytes.
Bytes WriteToMemory(const std::function<int()>& writer, int* result = nullptr) {
  // The stream must open for anything below to mean something. The writer's result is kept even
  // when it fails, so cases that expect GFXW_BAD_INPUT still get the bytes written so far.
  EXPECT_EQ(0, Fio_OpenWriteMemory());
  int r = writer();
  if (result) *result = r;
  // The stream is closed before its memory is taken. The block returned belongs to this function,
  // which copies n bytes out of it and frees it with Heap_Free.
  Fio_CloseWrite();
  u32 n = 0;
  u8* m = Fio_TakeWriteMemory(&n);
  Bytes b(m, m + n);
  Heap_Free(m);
  return b;
}

// Runs a reader over bytes in a memory stream (closed afterwards).
int ReadFromMemory(const Bytes& b, const std::function<int()>& reader) {
  // The reader works straight on b's storage, which stays alive for the whole call.
  EXPECT_EQ(0, Fio_OpenReadMemory(b.data(), u32(b.size())));
  int r = reader();
  // A reader may already have closed the stream (some tests check that none is left open), so it
  // is closed here only if it is still open, which avoids a second close.
  if (Fio_IsReadOpen()) Fio_CloseRead();
  return r;
}

// Appends v as four bytes, lowest first, the order in which the format's words are laid out in the
// expected byte vectors below.
void Put32(Bytes& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}

class GfxFileTest : public ::testing::Test {
 protected:
  // The stream buffers are set up once for the whole suite, not before each test.
  static void SetUpTestSuite() { Fio_InitBuffers(); }
  void SetUp() override {
    // Each test gets its own temporary folder. Files written into it through folder are later
    // loaded by name from FOLDER_PROGRAM, so here the two name the same place.
    folder = Test_MakeTempFolder();
    // Resetting the run writer keeps each test's writes from starting with whatever an earlier
    // test left in it.
    Gfx_ResetRleWriter();
  }
  wstr folder;
  // Builds the records, vehicle sets and pixel buffers the cases start from.
  GfxFixture fx;
};

// ---------------------------------------------------------------- pixel stream

TEST_F(GfxFileTest, RunWordsYieldTheirCounts) {
  // Each case is one run word (or one single word) with what it must expand to. A run's count is
  // its low byte plus 2: 0x00 gives 2, 0xFF gives 257, 0x05 gives 7. With bit 16 set (0xC001...)
  // the run is transparent and no value word follows it.
  struct Case {
    std::vector<u32> words;
    u32 pixels;      // how many pixels the words give
    u32 firstValue;  // the value of the first pixel
  } cases[] = {
      {{0xC0000000u, 0x123456}, 2, 0x123456},       // run words count from 2
      {{0xC00000FFu, 0x00ABCDEF}, 257, 0x00ABCDEF},  // and reach 257
      {{0xC0010005u}, 7, GFX_TRANSPARENT},           // transparent: no value word
      {{0x80000001u}, 1, GFX_TRANSPARENT},
      {{0x00FF00FFu}, 1, 0x00FF00FF},
  };
  for (const Case& c : cases) {
    Bytes b;
    for (u32 w : c.words) Put32(b, w);
    // This sentinel comes after the run. Reading it back with the right value proves the run used
    // exactly its own words, no more and no fewer.
    Put32(b, 0x00777777);  // the word after the run
    ReadFromMemory(b, [&] {
      // Every stream here starts with a call given nullptr, before the first pixel; no pixel is
      // counted for it.
      Gfx_ReadRleU32(nullptr);
      u32 p;
      for (u32 i = 0; i < c.pixels; ++i) {
        EXPECT_EQ(0, Gfx_ReadRleU32(&p));
        EXPECT_EQ(c.firstValue, p) << "pixel " << i;
      }
      EXPECT_EQ(0, Gfx_ReadRleU32(&p));
      EXPECT_EQ(0x00777777u, p) << "the run took the wrong number of words";
      // After the sentinel the data is used up, and running out in the middle of a picture gives 2
      // rather than a normal end.
      EXPECT_EQ(2, Gfx_ReadRleU32(&p)) << "end of data inside a picture is a read error";
      return 0;
    });
  }
}

// The block reader: a run goes on into the next block, a plain word after it
// is read, and data that ends inside a run word or before the pixels are
// all there is a read error.
TEST_F(GfxFileTest, BlockReaderCarriesRunsAcrossBlocks) {
  Bytes b;
  // The stream holds eight pixels: 0xC0000003 gives five 7s, 0xC0010000 gives two transparent
  // pixels, then a 9. Blocks of 3, 5 and 1 ask for nine, so the first block takes three 7s, the
  // second takes the last two 7s and the rest, and the third finds nothing.
  for (u32 w : {0xC0000003u, 7u, 0xC0010000u, 9u}) Put32(b, w);
  ReadFromMemory(b, [&] {
    Gfx_ReadRleU32(nullptr);
    std::vector<u32> first(3), second(5), third(1);
    EXPECT_EQ(0, Gfx_ReadRleBlock(first.data(), 3));
    EXPECT_EQ(0, Gfx_ReadRleBlock(second.data(), 5));
    EXPECT_EQ((std::vector<u32>{7, 7, 7}), first);
    EXPECT_EQ((std::vector<u32>{7, 7, GFX_TRANSPARENT, GFX_TRANSPARENT, 9}), second);
    EXPECT_EQ(2, Gfx_ReadRleBlock(third.data(), 1));
    return 0;
  });
  // There are two cut streams: a run word of six pixels whose value word is cut to one byte, and
  // two single pixels followed by a one-byte fragment. Both run out before the eight pixels asked
  // for.
  for (const std::vector<u32>& cut : {std::vector<u32>{0xC0000004u}, std::vector<u32>{1u, 2u}}) {
    Bytes c;
    for (u32 w : cut) Put32(c, w);
    c.push_back(0x11);  // a word cut short
    ReadFromMemory(c, [&] {
      Gfx_ReadRleU32(nullptr);
      std::vector<u32> out(8);
      EXPECT_EQ(2, Gfx_ReadRleBlock(out.data(), 8)) << cut.size() << " words";
      return 0;
    });
  }
}

TEST_F(GfxFileTest, WriterCodesRunsByTheRule) {
  // Each case pairs pixels with the exact words the writer must produce, and the words must read
  // back to the same pixels. For 258 pixels of 9 the writer emits a full run of 257 and then the
  // one left over as a plain word. For 259 transparent pixels it emits 257 and then a transparent
  // run of 2 (low byte 0).
  struct Case {
    std::vector<u32> pixels;
    std::vector<u32> words;
  } cases[] = {
      {{5}, {5}},
      {{5, 5}, {0xC0000000u, 5}},
      {{5, 5, 5, 6}, {0xC0000001u, 5, 6}},
      {{GFX_TRANSPARENT}, {GFX_TRANSPARENT}},
      {{GFX_TRANSPARENT, GFX_TRANSPARENT, GFX_TRANSPARENT}, {0xC0010001u}},
      {std::vector<u32>(257, 9), {0xC00000FFu, 9}},
      {std::vector<u32>(258, 9), {0xC00000FFu, 9, 9}},
      {std::vector<u32>(259, GFX_TRANSPARENT), {0xC00100FFu, 0xC0010000u}},
  };
  for (const Case& c : cases) {
    Bytes b = WriteToMemory([&] { return Gfx_WriteRleBlock(c.pixels.data(), u32(c.pixels.size())); });
    Bytes want;
    for (u32 w : c.words) Put32(want, w);
    EXPECT_EQ(want, b) << "pixels " << c.pixels.size();
    std::vector<u32> back(c.pixels.size());
    ReadFromMemory(b, [&] {
      Gfx_ReadRleU32(nullptr);
      return Gfx_ReadRleBlock(back.data(), u32(back.size()));
    });
    EXPECT_EQ(c.pixels, back);
  }
  // This value carries the same leading 0xC0 as the run words above.
  u32 bad = 0xC0123456u;
  int r = 0;
  WriteToMemory([&] { return Gfx_WriteRleBlock(&bad, 1); }, &r);
  EXPECT_EQ(GFXW_BAD_INPUT, r) << "a pixel that reads as a run word cannot be stored";
}

// ---------------------------------------------------------------- base file

TEST_F(GfxFileTest, BaseFileRoundTripsAndMapsEightBitBytes) {
  // The fixture fills the whole file. Then three pixels of the first picture are set to codes
  // whose mapped values are checked after reading.
  GfxBaseFile* f = new GfxBaseFile;
  GfxFixture::BaseFile(f);
  f->pixels[0][0][0] = 7;  // 8-bit block: 7 -> 34
  f->pixels[0][0][1] = 8;  // 8 -> 0
  f->pixels[0][0][2] = 1;  // 1 -> 144
  Bytes b = WriteToMemory([&] { return GfxFile_WriteBase(f); });
  // The first block from the first byte: no header text.
  ASSERT_EQ(0xFF, b[0]);
  ASSERT_EQ(0xFF, b[1]);
  // The reader takes a pointer to 16-by-8 pictures. codes views the flat vector that way: one
  // 128-byte picture after another, GFX_BASE_PICTURES of them.
  std::vector<u8> out(GFX_BASE_PICTURES * 16 * 8);
  u8(*codes)[16][8] = (u8(*)[16][8])out.data();
  ASSERT_EQ(0, ReadFromMemory(b, [&] { return GfxFile_ReadBase(codes); }));
  EXPECT_EQ(34, codes[0][0][0]);
  EXPECT_EQ(0, codes[0][0][1]);
  EXPECT_EQ(144, codes[0][0][2]);
  // From GFX_BASE_PER_BLOCK on, the read codes are compared straight with the written pixels. The
  // first block is checked only at the three mapped pixels.
  for (int n = GFX_BASE_PER_BLOCK; n < GFX_BASE_PICTURES; ++n)
    for (int row = 0; row < 16; ++row)
      for (int col = 0; col < 8; ++col)
        ASSERT_EQ(f->pixels[n][row][col], codes[n][row][col]) << n << " " << row << " " << col;
  // Damaged forms: every one gives 2.
  struct Damage {
    // The patches hit the count at byte 2, a reserved byte at 4, the end of the data, and the byte
    // right after the first block's 144 pictures of 128 bytes (data starting at 6), which is named
    // here as the planar block's count.
    const char* what;
    std::function<void(Bytes&)> apply;
  } damages[] = {
      {"count other than 144", [](Bytes& d) { d[2] = 143; }},
      {"reserved not 0", [](Bytes& d) { d[4] = 1; }},
      {"cut short", [](Bytes& d) { d.resize(d.size() - 1); }},
      {"planar block count", [](Bytes& d) { d[6 + 144 * 128] = 0x91; }},
  };
  // Each damage works on a copy, so b stays whole for the single-picture check below.
  for (const Damage& dm : damages) {
    Bytes d = b;
    dm.apply(d);
    EXPECT_EQ(2, ReadFromMemory(d, [&] { return GfxFile_ReadBase(codes); })) << dm.what;
  }
  // One picture decoded on its own into a wider target: the rows land a
  // stride apart, the mode names the block's form.
  {
    std::vector<u8> wide(16 * 20, 0xEE);
    // Bytes 6 up to 6 + 128 are the first picture's sixteen rows of eight bytes. They are handed
    // to the decoder with no file header around them.
    Bytes one(b.begin() + 6, b.begin() + 6 + 16 * 8);  // the first 8-bit picture
    // With a stride of 20, row r starts at wide[20 r], so row 1 starts at wide[20]. Columns 8 to
    // 19 of each row keep their 0xEE fill.
    ASSERT_EQ(0, ReadFromMemory(one, [&] { return Gfx_DecodeBasePicture(wide.data(), 20, GFX_BASE_8BIT); }));
    EXPECT_EQ(34, wide[0]);
    EXPECT_EQ(144, wide[2]);
    EXPECT_EQ(0xEE, wide[8]) << "nothing beyond the picture's eight columns";
    EXPECT_EQ(codes[0][1][0], wide[20]);
    // A picture one byte short of its 128 bytes is a read error too.
    one.resize(one.size() - 1);
    EXPECT_EQ(2, ReadFromMemory(one, [&] { return Gfx_DecodeBasePicture(wide.data(), 20, GFX_BASE_8BIT); }));
  }
  // This makes block 1 planar. Picture 200 lies in that second block, since blocks hold 144
  // pictures, and 16 is outside 0..15.
  f->eightBit[1] = 0;
  f->pixels[200][0][0] = 16;
  int r = 0;
  WriteToMemory([&] { return GfxFile_WriteBase(f); }, &r);
  EXPECT_EQ(GFXW_BAD_INPUT, r) << "a planar pixel holds 0..15 or the mask";
  delete f;
}

// ---------------------------------------------------------------- element records

TEST_F(GfxFileTest, ElementRecordRoundTrips) {
  // For each stored form the name comes back as "Test"; for GFX_NAME_NONE it comes back empty.
  for (int form : {GFX_NAME_NONE, GFX_NAME_ANSI, GFX_NAME_UTF16LE, GFX_NAME_UTF16BE}) {
    // Zoom 2, the zoom the reader is given below: width 40, height 30, three pictures.
    GfxElementRecord rec = fx.Record(2, 9, 40, 30, 3);
    rec.nameForm = u8(form);
    // At zoom 2 the reader needs x >= -32z = -64 and y + height <= 96z = 192. So x of -64 is the
    // lowest x allowed, and y of 161 with height 30 ends at row 191, the last row inside.
    rec.pictures[1].x = -64;
    rec.pictures[1].y = 191 - 30;
    rec.pictures[2].layer = 5;
    // Bit 9 is written to the file but must be gone after loading.
    rec.flags |= 0x200;
    rec.lastWord = 77;
    Bytes b = WriteToMemory([&] { return GfxFile_WriteElementRecord(&rec); });
    EXPECT_EQ(0, memcmp(b.data(), "GZG2\x03\x84\x00\x03", 8)) << "magic, digit, version high byte first";
    GfxElementRecord back;
    ASSERT_EQ(0, ReadFromMemory(b, [&] { return GfxFile_ReadElementRecord(2, &back); })) << form;
    EXPECT_EQ(rec.flags & ~0x200u, back.flags) << "bit 9 is cleared on loading";
    EXPECT_EQ(4, GfxFile_ScaledOffset(&back, 0)) << "offsets are stored divided by the zoom";
    EXPECT_EQ(-2, GfxFile_ScaledOffset(&back, 1));
    EXPECT_EQ(rec.placeKind, back.placeKind);
    EXPECT_EQ(0, memcmp(rec.box, back.box, sizeof rec.box));
    EXPECT_EQ(rec.placeValue, back.placeValue);
    EXPECT_EQ(rec.kept[1], back.kept[1]);
    EXPECT_EQ(form == GFX_NAME_NONE ? wstr() : wstr(u"Test"), wstr(back.name));
    EXPECT_EQ(form, back.nameForm);
    ASSERT_EQ(3, back.count);
    for (int i = 0; i < 3; ++i) {
      const GfxPicture &a = rec.pictures[i], &c = back.pictures[i];
      EXPECT_EQ(a.layer, c.layer);
      EXPECT_EQ(a.x, c.x);
      EXPECT_EQ(a.y, c.y);
      ASSERT_EQ(a.width, c.width);
      ASSERT_EQ(a.height, c.height);
      // Rows are stored bottom row first (see FileHoldsTheBottomRowFirst) but must come back top
      // row first, so a straight memcmp checks the flip in both directions.
      EXPECT_EQ(0, memcmp(a.pixels, c.pixels, 4u * a.width * a.height)) << "rows come back top row first";
    }
    // Freeing also resets the picture pointers; the damage tests rely on that when they check for
    // nullptr after a successful read is freed.
    GfxFile_FreeElementRecord(&back);
  }
}

TEST_F(GfxFileTest, LargestPictureCrossesStreamBuffers) {
  // 256 x 384 at zoom 4, runs and single pixels mixed: the words straddle the
  // stream's 16 KB buffers at every offset.
  GfxElementRecord rec = fx.Record(4, 0, 256, 384, 2);
  // At zoom 4, x of -128 and y of -64 are -32z and -16z, the lowest offsets the reader accepts.
  rec.pictures[0].x = -128;
  rec.pictures[0].y = -64;
  u32* px = rec.pictures[1].pixels;
  // In picture 1 no two neighbouring pixels are equal. Consecutive hash values differ by the odd
  // constant, and the transparent pixels are five apart, so each pixel becomes one word. The
  // picture is about 393 KB, spanning many 16 KB buffers; picture 0 keeps the fixture's pixels.
  for (u32 i = 0; i < 256u * 384u; ++i) px[i] = (i % 5 == 0) ? GFX_TRANSPARENT : (i * 2654435761u) & 0xFFFFFF;
  // This goes through a real file with a header text, read back by name, so the pixel words pass
  // through the file stream's buffers.
  ASSERT_EQ(0, GfxFile_SaveSingleElement(u"big.gz4", FOLDER_PROGRAM, "big\r\n", &rec));
  GfxElementRecord back;
  ASSERT_EQ(0, Gfx_ReadSingleElementFile(u"big.gz4", FOLDER_PROGRAM, 4, &back));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(0, memcmp(rec.pictures[i].pixels, back.pictures[i].pixels, 256u * 384u * 4)) << i;
  GfxFile_FreeElementRecord(&back);
}

// Runs of every length up to a dozen end at every place in a row, and runs
// of whole rows go on into the rows after them: each comes back pixel for
// pixel, none spills into the row beside the one it ends in.
TEST_F(GfxFileTest, RunsComeBackWhereverTheyEndInARow) {
  // The widths fall both below and above the run lengths 1 to 12 used below, so runs end at every
  // column and some carry on into the next row.
  for (i16 w : {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 16, 31}) {
    const i16 h = 24;
    GfxElementRecord rec = fx.Record(1, 0, w, h);
    u32* px = rec.pictures[0].pixels;
    const u32 n = u32(w) * u32(h);
    u32 len = 1, colour = 1;
    // Run lengths go 1, 2, ..., 12 and then start again at 1, each run a new colour, with every
    // fourth colour transparent. The inner loop stops at n, so the last run may be short.
    for (u32 i = 0; i < n; ++colour, len = len % 12 + 1)
      for (u32 k = 0; k < len && i < n; ++k)
        px[i++] = colour % 4 == 0 ? GFX_TRANSPARENT : (colour * 0x010305u) & 0xFFFFFF;
    // Rows 4 to 19 of one colour: runs of 257 pixels across rows.
    for (u32 i = 4u * u32(w); i < 20u * u32(w); ++i) px[i] = 0x00ABCDEF;
    // Rows 4 to 19 hold 16 w equal pixels, 496 at width 31, which the writer must split into runs
    // of at most 257.
    Bytes b = WriteToMemory([&] { return GfxFile_WriteElementRecord(&rec); });
    GfxElementRecord back;
    ASSERT_EQ(0, ReadFromMemory(b, [&] { return GfxFile_ReadElementRecord(1, &back); })) << w;
    ASSERT_EQ(w, back.pictures[0].width);
    ASSERT_EQ(h, back.pictures[0].height);
    // Compared one pixel at a time, so a failure names the first wrong pixel.
    for (u32 i = 0; i < n; ++i) ASSERT_EQ(px[i], back.pictures[0].pixels[i]) << "width " << w << ", pixel " << i;
    GfxFile_FreeElementRecord(&back);
  }
}

TEST_F(GfxFileTest, FileHoldsTheBottomRowFirst) {
  GfxElementRecord rec = fx.Record(1, 0, 2, 2);
  // All four pixels differ, so none forms a run and each is written as one four-byte word after
  // the 37-byte head.
  u32 px[4] = {1, 2, 3, 4};  // top row 1 2, bottom row 3 4
  rec.pictures[0].pixels = px;
  // Flags of 2 set bit 1, which the reader requires (see GFXR_NO_FLAG_BIT1 below).
  rec.flags = 2;
  rec.nameForm = GFX_NAME_NONE;
  Bytes b = WriteToMemory([&] { return GfxFile_WriteElementRecord(&rec); });
  // magic 4, version 4, flags 4, offsets 12, count 2, name 1, five i16 -> 37
  ASSERT_EQ(37u + 16, b.size());
  Bytes want;
  // The expected words put the bottom row (3, 4) first and then the top row (1, 2).
  for (u32 v : {3u, 4u, 1u, 2u}) Put32(want, v);
  EXPECT_EQ(want, Bytes(b.begin() + 37, b.end()));
}

TEST_F(GfxFileTest, DamagedElementRecordsGiveTheirNumbers) {
  // Each case either changes the record before writing or patches the written bytes, then reads at
  // the given zoom. At zoom 2, x runs from -64 up to 128 - width, y from -32 up to below 192, and
  // y + height up to 192. x of 127 with width 1 ends at 128 and loads, but width 2 ends at 129 and
  // is refused. Layers 0 and 6 are refused; layer 5 loads in the round trip above.
  struct Case {
    const char* what;
    std::function<void(GfxElementRecord&)> change;  // written as given
    std::function<void(Bytes&)> patch;              // or patched afterwards
    int zoom;
    int result;
  } cases[] = {
      {"x = 64z - 1 with width 1 loads", [](GfxElementRecord& r) { r.pictures[0].x = 127, r.pictures[0].width = 1; }, nullptr, 2, 0},
      {"width 2 there", [](GfxElementRecord& r) { r.pictures[0].x = 127, r.pictures[0].width = 2; }, nullptr, 2, GFXR_BAD_WIDTH},
      {"x below -32z", [](GfxElementRecord& r) { r.pictures[0].x = -65; }, nullptr, 2, GFXR_BAD_X},
      {"y below -16z", [](GfxElementRecord& r) { r.pictures[0].y = -33; }, nullptr, 2, GFXR_BAD_Y},
      {"y at 96z", [](GfxElementRecord& r) { r.pictures[0].y = 192; }, nullptr, 2, GFXR_BAD_Y},
      {"height beyond 96z", [](GfxElementRecord& r) { r.pictures[0].y = 180, r.pictures[0].height = 13; }, nullptr, 2, GFXR_BAD_HEIGHT},
      {"width 0", [](GfxElementRecord& r) { r.pictures[0].width = 0; }, nullptr, 2, GFXR_BAD_WIDTH},
      {"height 0", [](GfxElementRecord& r) { r.pictures[0].height = 0; }, nullptr, 2, GFXR_BAD_HEIGHT},
      {"layer 0", [](GfxElementRecord& r) { r.pictures[0].layer = 0; }, nullptr, 2, GFXR_BAD_LAYER},
      {"layer 6", [](GfxElementRecord& r) { r.pictures[0].layer = 6; }, nullptr, 2, GFXR_BAD_LAYER},
      {"picture count 0", [](GfxElementRecord& r) { r.count = 0; }, nullptr, 2, GFXR_BAD_COUNT},
      {"flags without bit 1", [](GfxElementRecord& r) { r.flags = 4; }, nullptr, 2, GFXR_NO_FLAG_BIT1},
      {"version half 1", [](GfxElementRecord& r) { r.versionHalf = 1; }, nullptr, 2, GFXR_VERSION_HALF},
      {"version half 2", [](GfxElementRecord& r) { r.versionHalf = 2; }, nullptr, 2, GFXR_VERSION_HALF},
      {"version half 4", [](GfxElementRecord& r) { r.versionHalf = 4; }, nullptr, 2, GFXR_VERSION_HALF_HIGH},
      {"zoom digit", nullptr, nullptr, 4, GFXR_BAD_MAGIC},
      {"magic", nullptr, [](Bytes& b) { b[1] = 'X'; }, 2, GFXR_BAD_MAGIC},
      {"version first byte 0", nullptr, [](Bytes& b) { b[4] = 0; }, 2, GFXR_VERSION_ZERO},
      {"version 899", nullptr, [](Bytes& b) { b[5] = 0x83; }, 2, GFXR_VERSION_LOW},
      {"version 901", nullptr, [](Bytes& b) { b[5] = 0x85; }, 2, GFXR_VERSION_HIGH},
      {"placement not opened by 1", nullptr, [](Bytes& b) { b[24] = 2; }, 2, GFXR_BAD_PLACEMENT},
      {"picture count 4", nullptr, [](Bytes& b) { b[64] = 4; }, 2, GFXR_BAD_COUNT},
      {"cut in the pixels", nullptr, [](Bytes& b) { b.resize(b.size() - 2); }, 2, GFXR_READ_ERROR},
  };
  // The version bytes are stored high byte first, so setting byte 5 to 0x83 or 0x85 turns the
  // written version into 899 or 901. The "zoom digit" case reads a zoom-2 record at zoom 4, and
  // the digit in the magic no longer matches.
  for (const Case& c : cases) {
    GfxElementRecord rec = fx.Record(2, 1, 8, 4);
    if (c.change) c.change(rec);
    // Pixel buffers are made afresh from each picture's width and height, which the case may have
    // changed, so the writer reads a buffer of the right size. Pictures with a width or height of
    // 0 get no buffer.
    for (GfxPicture& p : rec.pictures)
      if (p.width > 0 && p.height > 0) p.pixels = fx.Pixels(u32(p.width) * u32(p.height), 1);
    Bytes b = WriteToMemory([&] { return GfxFile_WriteElementRecord(&rec); });
    // A patch puts damage into the bytes that the writer itself would not produce.
    if (c.patch) c.patch(b);
    GfxElementRecord back;
    int r = ReadFromMemory(b, [&] { return GfxFile_ReadElementRecord(c.zoom, &back); });
    EXPECT_EQ(c.result, r) << c.what;
    if (r == 0) GfxFile_FreeElementRecord(&back);
    // Whether the read was refused or the loaded record was freed, no picture pointer may remain
    // set.
    for (const GfxPicture& p : back.pictures) EXPECT_EQ(nullptr, p.pixels) << c.what << ": nothing kept";
  }
}

TEST_F(GfxFileTest, NamesUpToEightyUnits) {
  // One two-byte and one one-byte name form, each given exactly 80 units, the longest name that
  // loads here.
  for (int form : {GFX_NAME_UTF16LE, GFX_NAME_ANSI}) {
    GfxElementRecord rec = fx.Record(1, 1, 4, 4);
    rec.flags = 2;
    rec.nameForm = u8(form);
    for (int i = 0; i < 80; ++i) rec.name[i] = u'a';
    rec.name[80] = 0;
    Bytes b = WriteToMemory([&] { return GfxFile_WriteElementRecord(&rec); });
    GfxElementRecord back;
    ASSERT_EQ(0, ReadFromMemory(b, [&] { return GfxFile_ReadElementRecord(1, &back); })) << form;
    EXPECT_EQ(80, Str_Len(back.name));
    GfxFile_FreeElementRecord(&back);
    // An 81st unit in place of the end.
    const size_t nameAt = 26, unit = form == GFX_NAME_ANSI ? 1 : 2, skip = form == GFX_NAME_ANSI ? 0 : 2;
    b[nameAt + skip + 80 * unit] = 'b';
    EXPECT_EQ(GFXR_NAME_TOO_LONG, ReadFromMemory(b, [&] { return GfxFile_ReadElementRecord(1, &back); })) << form;
  }
}

// ---------------------------------------------------------------- combined files

TEST_F(GfxFileTest, CombinedFileFindsEveryRecordAndStopsAtGreaterCodes) {
  // Three 8-by-8 records at zoom 1. e keys them by code, state, subPicture and variant: two share
  // code 100 and differ in the rest of the key, and the one with code 200 has no label.
  std::vector<GfxElementRecord> recs = {fx.Record(1, 1, 8, 8), fx.Record(1, 2, 8, 8), fx.Record(1, 3, 8, 8)};
  GfxCombinedEntry e[3] = {{100, 0, 0, 0, "a", &recs[0]}, {100, 3, 1, 0, "b", &recs[1]}, {200, 0, 0, 2, nullptr, &recs[2]}};
  ASSERT_EQ(0, GfxFile_SaveCombined(u"t.fx1", FOLDER_PROGRAM, "header\r\n", "GZX", 1, e, 3));
  GfxCombinedFile f;
  // The kind and zoom given here must match the ones used in the save, as the refusals with "UZX"
  // and zoom 2 below show.
  ASSERT_EQ(0, GfxFile_LoadCombined(u"t.fx1", FOLDER_PROGRAM, "GZX", 1, &f));
  EXPECT_EQ(3u, f.indexCount);
  for (const GfxCombinedEntry& k : e) {
    GfxElementRecord back;
    ASSERT_EQ(0, GfxFile_ReadCombined(&f, k.code, k.state, k.subPicture, k.variant, &back)) << k.code;
    EXPECT_EQ(0, memcmp(k.record->pictures[0].pixels, back.pictures[0].pixels, 8 * 8 * 4));
    GfxFile_FreeElementRecord(&back);
    // The same record by its index entry, whole and its head alone.
    u32 entry = 99, key[4];
    ASSERT_EQ(0, GfxFile_FindCombinedEntry(&f, k.code, k.state, k.subPicture, k.variant, &entry)) << k.code;
    ASSERT_EQ(0, GfxFile_CombinedEntryKey(&f, entry, key));
    EXPECT_EQ(k.code, key[0]);
    EXPECT_EQ(k.state, key[1]);
    EXPECT_EQ(k.subPicture, key[2]);
    EXPECT_EQ(k.variant, key[3]);
    ASSERT_EQ(0, GfxFile_ReadCombinedEntry(&f, entry, &back)) << k.code;
    EXPECT_EQ(0, memcmp(k.record->pictures[0].pixels, back.pictures[0].pixels, 8 * 8 * 4));
    GfxFile_FreeElementRecord(&back);
    // The head alone carries the flags, placement, box and offsets, but no pictures.
    ASSERT_EQ(0, GfxFile_ReadCombinedEntryHead(&f, entry, &back)) << k.code;
    EXPECT_EQ(0, back.count) << "no pictures in a head";
    EXPECT_EQ(k.record->flags, back.flags);
    EXPECT_EQ(k.record->placeKind, back.placeKind);
    EXPECT_EQ(k.record->box[2], back.box[2]);
    EXPECT_EQ(k.record->offsets[1], back.offsets[1]);
  }
  GfxElementRecord back;
  u32 key[4];
  // Entries are numbered 0 to 2. Entry 3 is past the index: the key lookup gives 3 and the read
  // gives GFXR_NOT_PRESENT.
  EXPECT_EQ(3, GfxFile_CombinedEntryKey(&f, 3, key)) << "past the index";
  EXPECT_EQ(GFXR_NOT_PRESENT, GfxFile_ReadCombinedEntry(&f, 3, &back));
  // Code 150 falls between the stored codes, and (100, 1, 0, 0) matches no key in full, so both
  // are missing.
  EXPECT_EQ(GFXR_NOT_PRESENT, GfxFile_ReadCombined(&f, 150, 0, 0, 0, &back));
  EXPECT_EQ(GFXR_NOT_PRESENT, GfxFile_ReadCombined(&f, 100, 1, 0, 0, &back));
  GfxFile_FreeCombined(&f);
  // Wrong kind or zoom: the file is not used.
  EXPECT_EQ(4, GfxFile_LoadCombined(u"t.fx1", FOLDER_PROGRAM, "UZX", 1, &f));
  EXPECT_EQ(4, GfxFile_LoadCombined(u"t.fx1", FOLDER_PROGRAM, "GZX", 2, &f));
  EXPECT_EQ(3, GfxFile_LoadCombined(u"none.fx1", FOLDER_PROGRAM, "GZX", 1, &f));
  // A failed load leaves f.data null.
  EXPECT_EQ(nullptr, f.data);
  // A header without its closing 0x1A, and an empty file, are refused.
  Bytes noEnd = {'h', 'e', 'a', 'd', 'G', 'Z', 'X', '1'};
  ASSERT_TRUE(Test_WriteFile(folder + u"noend.fx1", noEnd));
  EXPECT_EQ(2, GfxFile_LoadCombined(u"noend.fx1", FOLDER_PROGRAM, "GZX", 1, &f));
  ASSERT_TRUE(Test_WriteFile(folder + u"empty.fx1", Bytes()));
  EXPECT_EQ(2, GfxFile_LoadCombined(u"empty.fx1", FOLDER_PROGRAM, "GZX", 1, &f));
  EXPECT_EQ(nullptr, f.data);
}

// An index out of code order (written by another program) is searched from
// its start up to the first greater code, so an entry out of its place is
// still found; a sorted index gives every code the same answer however the
// searches follow one another.
TEST_F(GfxFileTest, CombinedIndexOutOfOrderIsSearchedFromItsStart) {
  std::vector<GfxElementRecord> recs = {fx.Record(1, 1, 4, 4), fx.Record(1, 2, 4, 4), fx.Record(1, 3, 4, 4)};
  // Codes 100, 110 and 200 in ascending order.
  GfxCombinedEntry e[3] = {{100, 0, 0, 0, "a", &recs[0]}, {110, 0, 0, 0, "b", &recs[1]}, {200, 0, 0, 0, "c", &recs[2]}};
  // With nullptr for the header the first byte is 0x1A alone. Skipping it gives the bytes from the
  // magic on, which is what OpenCombinedMemory takes.
  Bytes b = WriteToMemory([&] { return GfxFile_WriteCombined(nullptr, "GZX", 1, e, 3); });
  Bytes sorted(b.begin() + 1, b.end());  // from the magic on
  // Returns only the read's result; the record is freed either way.
  auto found = [](const GfxCombinedFile& f, u32 code) {
    GfxElementRecord back;
    const int r = GfxFile_ReadCombined(&f, code, 0, 0, 0, &back);
    GfxFile_FreeElementRecord(&back);
    return r;
  };
  GfxCombinedFile f;
  ASSERT_EQ(0, GfxFile_OpenCombinedMemory(sorted.data(), u32(sorted.size()), "GZX", 1, &f));
  // Two passes, with repeated codes and codes that fall, check that one search leaves nothing
  // behind that changes the next. 105, 300 and 99 are missing every time.
  for (int pass = 0; pass < 2; ++pass)
    for (u32 code : {100u, 105u, 105u, 110u, 200u, 100u, 300u, 99u})
      EXPECT_EQ(code == 100 || code == 110 || code == 200 ? 0 : GFXR_NOT_PRESENT, found(f, code)) << code;
  GfxFile_FreeCombined(&f);
  // The first entry becomes code 150 (in the index and at its record): 150,
  // 110, 200.
  Bytes moved = sorted;
  // Index entries start at byte 4 and take 24 bytes each. Bytes 20 to 23 of the first entry hold
  // its record's offset, low byte first, the same field the damage test below overwrites.
  const u32 offset = u32(moved[24]) | u32(moved[25]) << 8 | u32(moved[26]) << 16 | u32(moved[27]) << 24;
  // 150 is written at byte 4, the first entry's code, and at the first bytes of that entry's
  // record, so the index and the record still agree.
  for (u32 at : {4u, offset}) {
    moved[at] = 150;
    moved[at + 1] = 0;
  }
  ASSERT_EQ(0, GfxFile_OpenCombinedMemory(moved.data(), u32(moved.size()), "GZX", 1, &f));
  // The index now reads 150, 110, 200. 200 is reached because 150 and 110 are both below it. A
  // search for 110, 100 or 120 stops at 150, which is greater, before the entry for 110 is seen.
  EXPECT_EQ(0, found(f, 150)) << "found from the start of the index";
  EXPECT_EQ(0, found(f, 200));
  for (u32 code : {110u, 100u, 120u}) EXPECT_EQ(GFXR_NOT_PRESENT, found(f, code)) << code << ": behind a greater code";
  GfxFile_FreeCombined(&f);
}

// Pictures left to the file's release (deferPixels) come out as those
// decoded at once, however their words run: literals, runs across rows,
// runs longer than one word holds, several pictures to a record. Records
// freed before the release are not written to (the address sanitizer
// watches), and enough pixels are left for the release to share them out
// among threads (about 7 million).
TEST_F(GfxFileTest, PicturesLeftToTheReleaseMatchThoseDecodedAtOnce) {
  std::vector<GfxElementRecord> recs;
  std::vector<GfxCombinedEntry> e;
  // Reserved up front because each entry keeps &recs.back(); a reallocation during push_back would
  // leave the earlier pointers dangling.
  recs.reserve(600);
  for (u32 i = 0; i < 600; ++i) {
    // Widths run 5 to 127 and heights 3 to 189, from i % 123 and (i * 7) % 187, with one to three
    // pictures per record.
    const i16 w = i16(5 + i % 123), h = i16(3 + (i * 7) % 187);
    recs.push_back(fx.Record(2, i, w, h, 1 + int(i % 3)));
    for (u32 k = 0; k < recs.back().count; ++k) {
      u32* px = recs.back().pictures[k].pixels;
      const u32 n = u32(w) * u32(h);
      // Every thirteenth pixel is overwritten with a value that depends on the record and the
      // position, which breaks the fixture's pixels into literal words.
      for (u32 j = 0; j < n; j += 13) px[j] = 0x00010203u * (i + j);  // literal words
      // In every fifth record with more than 400 pixels, pixels 20 to 399 turn transparent. That
      // is 380 in a row, more than the 257 one run word holds.
      if (i % 5 == 0 && n > 400)
        for (u32 j = 20; j < 400; ++j) px[j] = GFX_TRANSPARENT;  // a run past 257 pixels
    }
    e.push_back(GfxCombinedEntry{100 + i, 0, 0, 0, "p", &recs.back()});
  }
  ASSERT_EQ(0, GfxFile_SaveCombined(u"d.fx2", FOLDER_PROGRAM, "pictures\r\n", "GZX", 2, e.data(), u32(e.size())));
  GfxCombinedFile f;
  ASSERT_EQ(0, GfxFile_LoadCombined(u"d.fx2", FOLDER_PROGRAM, "GZX", 2, &f));
  // With deferPixels set, the reads below leave their pictures to be filled in by the file's
  // release in GfxFile_FreeCombined.
  f.deferPixels = 1;
  std::vector<GfxElementRecord> back(e.size());
  for (size_t i = 0; i < e.size(); ++i) ASSERT_EQ(0, GfxFile_ReadCombined(&f, e[i].code, 0, 0, 0, &back[i])) << i;
  // The release must not write into these freed records; the address sanitizer reports it if it
  // does.
  for (size_t i = 0; i < e.size(); i += 7) GfxFile_FreeElementRecord(&back[i]);
  GfxFile_FreeCombined(&f);
  // The remaining pictures are compared only after the release, once the deferred pixels are in
  // place.
  for (size_t i = 0; i < e.size(); ++i) {
    if (i % 7 == 0) continue;
    ASSERT_EQ(recs[i].count, back[i].count) << i;
    for (u32 k = 0; k < back[i].count; ++k) {
      const GfxPicture& want = recs[i].pictures[k];
      const GfxPicture& got = back[i].pictures[k];
      ASSERT_EQ(want.width, got.width);
      ASSERT_EQ(want.height, got.height);
      ASSERT_EQ(0, memcmp(want.pixels, got.pixels, size_t(want.width) * size_t(want.height) * 4)) << i << "/" << k;
    }
    GfxFile_FreeElementRecord(&back[i]);
  }
}

TEST_F(GfxFileTest, DamagedCombinedFilesAreCheckedBeforeUse) {
  GfxElementRecord rec = fx.Record(1, 1, 4, 4);
  GfxCombinedEntry e = {100, 0, 0, 0, "x", &rec};
  Bytes b = WriteToMemory([&] { return GfxFile_WriteCombined(nullptr, "GZX", 1, &e, 1); });
  // With no header text the written bytes begin with 0x1A, which is dropped so that data starts at
  // the magic.
  ASSERT_EQ(0x1A, b[0]);
  Bytes data(b.begin() + 1, b.end());  // from the magic on
  GfxCombinedFile f;
  GfxElementRecord back;
  // open is the expected result of opening the patched bytes, and read is the expected result of
  // reading code 100. Layout used: a 4-byte magic, one index entry of 24 bytes with its offset at
  // bytes 20 to 23, then the rest of the index, so the record's key starts at 4 + 48.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> patch;
    int open, read;
  } cases[] = {
      {"intact", [](Bytes&) {}, 0, 0},
      {"index without its end", [](Bytes& d) { d.resize(4 + 24 + 10); }, 2, 0},
      {"offset past the data", [](Bytes& d) { d[4 + 20] = 0xFF, d[4 + 23] = 0x7F; }, 0, GFXR_READ_ERROR},
      {"key at the offset differs", [](Bytes& d) { d[4 + 48] = 99; }, 0, GFXR_READ_ERROR},
      {"label without its end", [](Bytes& d) { d.resize(4 + 48 + 28 + 1); }, 0, GFXR_READ_ERROR},
      {"record cut", [](Bytes& d) { d.resize(d.size() - 3); }, 0, GFXR_READ_ERROR},
  };
  // Whether the pictures are left to the release or not, the same results.
  for (int defer = 0; defer <= 1; ++defer)
    for (const Case& c : cases) {
      Bytes d = data;
      c.patch(d);
      int r = GfxFile_OpenCombinedMemory(d.data(), u32(d.size()), "GZX", 1, &f);
      EXPECT_EQ(c.open, r) << c.what;
      // A refused open leaves nothing to read or free.
      if (r) continue;
      f.deferPixels = defer;
      int rr = GfxFile_ReadCombined(&f, 100, 0, 0, 0, &back);
      EXPECT_EQ(c.read, rr) << c.what << " " << defer;
      // Even after a read error, no stream may be left open.
      EXPECT_FALSE(Fio_IsReadOpen()) << c.what;
      GfxFile_FreeCombined(&f);
      // Only a successful read leaves a record to free.
      if (!rr) GfxFile_FreeElementRecord(&back);
    }
  // A record of three pictures cut inside each of them in turn: the words
  // of a picture another follows are passed over to the end, and one that
  // runs out is an error, not a picture left to the release.
  GfxElementRecord three = fx.Record(1, 2, 16, 8, 3);
  GfxCombinedEntry e3 = {100, 0, 0, 0, "x", &three};
  Bytes b3 = WriteToMemory([&] { return GfxFile_WriteCombined(nullptr, "GZX", 1, &e3, 1); });
  Bytes data3(b3.begin() + 1, b3.end());
  // Cuts start 8 bytes from the end and go 24 bytes further each time, stopping 120 bytes short of
  // the whole. Both modes must give GFXR_READ_ERROR for every cut.
  for (size_t cut = 8; cut < data3.size() - 120; cut += 24)
    for (int defer = 0; defer <= 1; ++defer) {
      Bytes d(data3.begin(), data3.end() - cut);
      ASSERT_EQ(0, GfxFile_OpenCombinedMemory(d.data(), u32(d.size()), "GZX", 1, &f));
      f.deferPixels = defer;
      EXPECT_EQ(GFXR_READ_ERROR, GfxFile_ReadCombined(&f, 100, 0, 0, 0, &back)) << cut << " " << defer;
      GfxFile_FreeCombined(&f);
    }
}

TEST_F(GfxFileTest, SingleElementFileKeepsAnOldFileWhenRefused) {
  // A 16-by-16 record at zoom 4, saved under a name that is read back below.
  GfxElementRecord rec = fx.Record(4, 1, 16, 16);
  ASSERT_EQ(0, GfxFile_SaveSingleElement(u"s128-000.gz4", FOLDER_PROGRAM, "Title\r\n", &rec));
  Bytes before = Test_ReadFile(folder + u"s128-000.gz4");
  // A count of 4 was refused on reading above (GFXR_BAD_COUNT). Here the save with that count is
  // refused, and the file on disk must stay byte for byte as it was.
  rec.count = 4;
  EXPECT_EQ(GFXW_BAD_INPUT, GfxFile_SaveSingleElement(u"s128-000.gz4", FOLDER_PROGRAM, "Title\r\n", &rec));
  EXPECT_EQ(before, Test_ReadFile(folder + u"s128-000.gz4"));
  GfxElementRecord back;
  EXPECT_EQ(0, Gfx_ReadSingleElementFile(u"s128-000.gz4", FOLDER_PROGRAM, 4, &back));
  GfxFile_FreeElementRecord(&back);
  // The file was saved at zoom 4. Asking for zoom 1 fails on the magic, whose digit must match the
  // zoom asked for.
  EXPECT_EQ(GFXR_BAD_MAGIC, Gfx_ReadSingleElementFile(u"s128-000.gz4", FOLDER_PROGRAM, 1, &back));
  EXPECT_EQ(GFXR_NOT_PRESENT, Gfx_ReadSingleElementFile(u"missing.gz4", FOLDER_PROGRAM, 4, &back));
  // None of the reads above, refused ones included, leaves a stream open.
  EXPECT_FALSE(Fio_IsReadOpen());
}

// ---------------------------------------------------------------- vehicle file

TEST_F(GfxFileTest, VehicleFileRoundTripsStandardAndUserSets) {
  for (u16 version : {GFX_FZG_V3830, GFX_FZG_V3840, GFX_FZG_V3850, GFX_FZG_V3853}) {
    for (int user : {0, 1}) {
      GfxVehicleSet sets[2] = {fx.VehicleSet(3), fx.VehicleSet(7)};
      // The text block holds eleven strings, "Set" and ten "t", each ending in 0. That is 24
      // units: 3 for "Set", 2 for each of the ten, and 1 for the final end.
      std::u16string texts = u"Set";
      for (int i = 0; i < 10; ++i) texts += std::u16string(1, u'\0') + u"t";
      texts += u'\0';
      sets[1].textLength = u32(texts.size());
      // The set only points into texts, which lives until the end of this iteration, past the
      // write and the read.
      sets[1].texts = (wch*)texts.data();
      // The extra flag bits change how many pixels vehicle 1 needs, so the count is worked out
      // again from its dimensions and flags, and a buffer of that size is made.
      sets[1].vehicles[1].flags |= GFX_VF_DOUBLE | GFX_VF_EXTRA_1 | GFX_VF_EXTRA_VIEWS;
      GfxVehicle& v = sets[1].vehicles[1];
      v.pixelCount = GfxFile_VehiclePixelCount(v.length, v.a, v.b, v.c, v.flags);
      v.pixels = fx.Pixels(v.pixelCount, 1);
      // For user files, set 3 is a copy of set 7, so both sets written carry texts.
      if (user) sets[0] = sets[1], sets[0].number = 3;
      Bytes b = WriteToMemory([&] { return GfxFile_WriteVehicleFile(sets, 2, user, version); });
      GfxVehicleSet back;
      // Set 7 is looked up through the file's index; set 5 is absent and gives GFXV_NOT_IN_INDEX
      // below.
      ASSERT_EQ(0, GfxFile_ReadVehicleSetMemory(b.data(), u32(b.size()), 7, user, &back)) << version;
      EXPECT_EQ(2u, back.count);
      EXPECT_EQ(sets[1].flags, back.flags);
      // User sets come back with their texts; standard sets carry a text number instead.
      if (user) {
        ASSERT_EQ(texts.size(), back.textLength);
        EXPECT_EQ(0, memcmp(texts.data(), back.texts, texts.size() * 2));
      } else {
        EXPECT_EQ(sets[1].textNumber, back.textNumber);
      }
      for (int i = 0; i < 2; ++i) {
        const GfxVehicle &a = sets[1].vehicles[i], &c = back.vehicles[i];
        EXPECT_EQ(a.length, c.length);
        EXPECT_EQ(a.flags, c.flags);
        EXPECT_EQ(a.markers[0].value, c.markers[0].value);
        ASSERT_EQ(a.pixelCount, c.pixelCount);
        EXPECT_EQ(0, memcmp(a.pixels, c.pixels, 4 * a.pixelCount));
      }
      GfxFile_FreeVehicleSet(&back);
      EXPECT_EQ(GFXV_NOT_IN_INDEX, GfxFile_ReadVehicleSetMemory(b.data(), u32(b.size()), 5, user, &back));
    }
  }
}

TEST_F(GfxFileTest, VehicleFileHeaderVersions) {
  // Each head is the first bytes of a file. Swapping the two version bytes, or changing the third
  // byte, is refused; a three-byte head of another form is accepted; and two bytes alone give 2.
  struct Case {
    std::vector<u8> head;
    int result;
  } cases[] = {
      {{0x46, 0x5A, 0xC7, 0x38, 0x53}, 0},
      {{0x46, 0x5A, 0xC7, 0x53, 0x38}, GFXV_BAD_VERSION},
      {{0x46, 0x5A, 0xC7, 0x35, 0x06}, 0},
      {{0x46, 0xDA, 0x47}, 0},
      {{0x46, 0x5A, 0xC8, 0x38, 0x53}, GFXV_BAD_MAGIC},
      {{0x46, 0x5A}, 2},
  };
  for (const Case& c : cases) {
    u16 v = 0;
    EXPECT_EQ(c.result, ReadFromMemory(c.head, [&] { return GfxFile_ReadVehicleHeader(&v); }));
  }
  // Older files are listed but their records are not read by this build.
  Bytes old = {0x46, 0x5A, 0xC7, 0x35, 0x09, 1, 0, 11, 0, 0, 0, 0, 0};
  GfxVehicleSet s;
  EXPECT_EQ(GFXV_BAD_VERSION, GfxFile_ReadVehicleSetMemory(old.data(), u32(old.size()), 1, 0, &s));
}

TEST_F(GfxFileTest, DamagedVehicleSetsGiveTheirNumbers) {
  // Each case breaks one field of set 9 before writing, and user chooses whether texts are
  // written. In "one string short", texts[1] is the end after "N", so "N" and the first "t" merge
  // and ten strings remain instead of eleven. Lengths 7 and 257, A 15, B 3, C 1 and index 16 are
  // refused, as are two vehicles at index 0.
  struct Case {
    const char* what;
    std::function<void(GfxVehicleSet&)> change;
    int user;
    int result;
  } cases[] = {
      {"vehicle count 0", [](GfxVehicleSet& s) { s.count = 0; }, 0, GFXV_BAD_VEHICLE_COUNT},
      {"flags 0", [](GfxVehicleSet& s) { s.flags = 0; }, 0, GFXV_FLAGS_ZERO},
      {"bit 15 in a standard set", [](GfxVehicleSet& s) { s.flags = 0x8001; }, 0, GFXV_USER_FLAG},
      {"length 7", [](GfxVehicleSet& s) { s.vehicles[1].length = 7; }, 0, GFXV_BAD_LENGTH},
      {"length 257", [](GfxVehicleSet& s) { s.vehicles[1].length = 257; }, 0, GFXV_BAD_LENGTH},
      {"A 15", [](GfxVehicleSet& s) { s.vehicles[0].a = 15; }, 0, GFXV_BAD_A},
      {"B 3", [](GfxVehicleSet& s) { s.vehicles[0].b = 3; }, 0, GFXV_BAD_B},
      {"C 1", [](GfxVehicleSet& s) { s.vehicles[0].c = 1; }, 0, GFXV_BAD_C},
      {"index 16", [](GfxVehicleSet& s) { s.vehicles[1].index = 16; }, 0, GFXV_BAD_INDEX},
      {"index twice", [](GfxVehicleSet& s) { s.vehicles[1].index = 0; }, 0, GFXV_DOUBLE_INDEX},
      {"marker position at L", [](GfxVehicleSet& s) { s.vehicles[0].markers[0].position = s.vehicles[0].length; }, 0, GFXV_BAD_MARKER_POS},
      {"marker value 14", [](GfxVehicleSet& s) { s.vehicles[0].markers[0].value = 14; }, 0, GFXV_BAD_MARKER_VALUE},
      {"text length 0", [](GfxVehicleSet& s) { s.textLength = 0; }, 1, GFXV_BAD_TEXT_LENGTH},
      {"one string short", [](GfxVehicleSet& s) { s.texts[1] = u'x'; }, 1, GFXV_BAD_STRING_COUNT},
      {"last string open", [](GfxVehicleSet& s) { s.texts[s.textLength - 1] = u'x'; }, 1, GFXV_BAD_STRING_COUNT},
  };
  for (const Case& c : cases) {
    GfxVehicleSet s = fx.VehicleSet(9);
    std::u16string texts = u"N";
    for (int i = 0; i < 10; ++i) texts += std::u16string(1, u'\0') + u"t";
    texts += u'\0';
    if (c.user) {
      // Only user sets are given texts; in standard cases the set's text fields stay as the
      // fixture made them.
      s.textLength = u32(texts.size());
      s.texts = (wch*)texts.data();
    }
    c.change(s);
    Bytes b = WriteToMemory([&] { return GfxFile_WriteVehicleFile(&s, 1, c.user, GFX_FZG_CURRENT); });
    GfxVehicleSet back;
    EXPECT_EQ(c.result, GfxFile_ReadVehicleSetMemory(b.data(), u32(b.size()), 9, c.user, &back)) << c.what;
    // After a refusal, neither texts nor pixels are kept.
    EXPECT_EQ(nullptr, back.texts) << c.what;
    EXPECT_EQ(nullptr, back.vehicles[0].pixels) << c.what;
  }
  // Index and record damages.
  GfxVehicleSet s = fx.VehicleSet(9);
  Bytes b = WriteToMemory([&] { return GfxFile_WriteVehicleFile(&s, 1, 0, GFX_FZG_CURRENT); });
  GfxVehicleSet back;
  Bytes d = b;
  // The head takes 5 bytes, the one index entry 6 and the index end 2, so the record begins at
  // byte 13 with its set number. Changed to 10, it no longer matches set 9 in the index.
  d[5 + 6 + 2] = 10;  // the set number at the offset (index entry 6 bytes, end 2)
  EXPECT_EQ(GFXV_READ_ERROR, GfxFile_ReadVehicleSetMemory(d.data(), u32(d.size()), 9, 0, &back));
  // The file is cut 3 bytes after the head, in the middle of the index entry.
  d = Bytes(b.begin(), b.begin() + 5 + 3);
  EXPECT_EQ(GFXV_INDEX_END, GfxFile_ReadVehicleSetMemory(d.data(), u32(d.size()), 9, 0, &back));
  d = b;
  // Bytes 7 and 10 are taken as the low and high bytes of the entry's offset, set so that it
  // points far past the end.
  d[7] = 0xFF;  // offset far beyond the file
  d[10] = 0x7F;
  EXPECT_EQ(GFXV_READ_ERROR, GfxFile_ReadVehicleSetMemory(d.data(), u32(d.size()), 9, 0, &back));
  // Four bytes short at the end cuts into the record.
  d = Bytes(b.begin(), b.end() - 4);
  EXPECT_EQ(GFXV_READ_ERROR, GfxFile_ReadVehicleSetMemory(d.data(), u32(d.size()), 9, 0, &back));
  d = b;
  // The sum walks from the record's start to vehicle 0's marker count; a count of 4 is refused.
  d[5 + 6 + 2 + 2 + 2 + 4 + 4 + 13] = 4;  // marker count of vehicle 0
  EXPECT_EQ(GFXV_BAD_MARKER_COUNT, GfxFile_ReadVehicleSetMemory(d.data(), u32(d.size()), 9, 0, &back));
}

TEST_F(GfxFileTest, PixelCountFollowsTheFlagBits) {
  // Expected counts for L 20, A 3, B 4, C 5 under each flag combination. EXTRA_VIEWS adds 40,
  // DOUBLE 200, EXTRA_1 60, and EXTRA_1 with EXTRA_2 and DOUBLE together 440.
  struct Case {
    u32 flags, pixels;
  } cases[] = {
      // L 20, A 3, B 4, C 5: 2 (60 + 20 + 40) = 240
      {0, 240},
      {GFX_VF_EXTRA_VIEWS, 240 + 40},
      {GFX_VF_DOUBLE, 240 + 2 * (60 + 40)},
      {GFX_VF_EXTRA_1, 240 + 60},
      {GFX_VF_EXTRA_1 | GFX_VF_EXTRA_2 | GFX_VF_DOUBLE, 240 + 200 + 2 * 120},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pixels, GfxFile_VehiclePixelCount(20, 3, 4, 5, c.flags)) << c.flags;
  // With L 21, 21 / 2 truncates to 10, the same as for L 20. So the count grows by only 6, giving
  // 246 against 240.
  EXPECT_EQ(246u, GfxFile_VehiclePixelCount(21, 3, 4, 5, 0)) << "L / 2 truncates";
  struct Map {
    u32 bit;
    u16 flag;
  } maps[] = {{1u << 6, 1}, {1u << 0, 8}, {1u << 15, 16}, {1u << 7, 32}, {1u << 8, 64}, {1u << 10, 128}, {1u << 9, 0}};
  for (const Map& m : maps) EXPECT_EQ(m.flag, GfxFile_VehicleRecordFlags(m.bit)) << m.bit;
}

// ---------------------------------------------------------------- vehicle zoom files

TEST_F(GfxFileTest, VehicleZoomRecords) {
  GfxVehicleSet s = fx.VehicleSet(4);
  const GfxVehicle& v = s.vehicles[0];
  // Zoom records for vehicle 0 of set 4, each case changing one field of a valid record. Version
  // 901 loads at zoom 2 and 4; 899 loads at zoom 2 with half 2; 900, 898 and 902 are refused.
  // Length must be L times z. At zoom 2, A of 29 exceeds 14z = 28; at zoom 4, B of 15 is below 4z
  // = 16.
  struct Case {
    const char* what;
    int zoom;
    std::function<void(GfxVehicleZoom&)> change;
    int result;
  } cases[] = {
      {"901 at zoom 2", 2, [](GfxVehicleZoom&) {}, 0},
      {"901 at zoom 4", 4, [](GfxVehicleZoom&) {}, 0},
      {"899 at zoom 2", 2, [](GfxVehicleZoom& z) { z.version = 899, z.versionHalf = 2; }, 0},
      {"899 at zoom 4", 4, [](GfxVehicleZoom& z) { z.version = 899, z.versionHalf = 3; }, GFXZ_BAD_ZOOM},
      {"899 half 1", 2, [](GfxVehicleZoom& z) { z.version = 899, z.versionHalf = 1; }, GFXZ_VERSION_HALF},
      {"900", 2, [](GfxVehicleZoom& z) { z.version = 900; }, GFXZ_VERSION_900},
      {"898", 2, [](GfxVehicleZoom& z) { z.version = 898; }, GFXZ_VERSION_LOW},
      {"902", 2, [](GfxVehicleZoom& z) { z.version = 902; }, GFXZ_VERSION_HIGH},
      {"half 2", 2, [](GfxVehicleZoom& z) { z.versionHalf = 2; }, GFXZ_VERSION_HALF},
      {"half 4", 2, [](GfxVehicleZoom& z) { z.versionHalf = 4; }, GFXZ_VERSION_HALF_HIGH},
      {"flags bit 1", 2, [](GfxVehicleZoom& z) { z.flags = 1; }, GFXZ_NO_FLAG_BIT1},
      {"length not L z", 2, [](GfxVehicleZoom& z) { z.length += 1; }, GFXZ_BAD_LENGTH},
      {"A above 14z", 2, [](GfxVehicleZoom& z) { z.a = 29; }, GFXZ_BAD_A},
      {"B below 4z", 4, [](GfxVehicleZoom& z) { z.b = 15; }, GFXZ_BAD_B},
  };
  for (const Case& c : cases) {
    GfxVehicleZoom z = fx.VehicleZoom(0x41, v, c.zoom);
    c.change(z);
    // The pixel count is worked out after the change because it depends on the record's fields and
    // the vehicle's flags; the buffer is then made to match.
    z.pixelCount = GfxFile_VehicleZoomPixelCount(&z, v.flags);
    z.pixels = fx.Pixels(z.pixelCount, 3);
    Bytes b = WriteToMemory([&] { return GfxFile_WriteVehicleZoomRecord(&z); });
    GfxVehicleZoom back;
    // The reader gets the zoom, and the vehicle's length and flags from the standard set, to check
    // the record against.
    int r = ReadFromMemory(b, [&] { return GfxFile_ReadVehicleZoomRecord(c.zoom, v.length, v.flags, &back); });
    EXPECT_EQ(c.result, r) << c.what;
    if (r == 0) {
      ASSERT_EQ(z.pixelCount, back.pixelCount);
      EXPECT_EQ(0, memcmp(z.pixels, back.pixels, 4 * z.pixelCount)) << c.what;
    }
    // Freed on every path, refused reads included.
    GfxFile_FreeVehicleZoom(&back);
  }
  // Zoom digit and the combined file's index.
  GfxVehicleZoom z = fx.VehicleZoom(0x41, v, 2);
  GfxVehicleZoom z2 = fx.VehicleZoom(0x52, s.vehicles[1], 2);
  GfxVehicleZoom both[2] = {z, z2};
  // Two records at zoom 2 with ids 0x41 then 0x52, in ascending order. 0x50 is not among them, and
  // zoom 4 does not match the file.
  Bytes b = WriteToMemory([&] { return GfxFile_WriteVehicleZoomFile(2, both, 2); });
  GfxVehicleZoom back;
  EXPECT_EQ(0, ReadFromMemory(b, [&] { return GfxFile_ReadVehicleZoomCombined(2, 0x52, s.vehicles[1].length, s.vehicles[1].flags, &back); }));
  GfxFile_FreeVehicleZoom(&back);
  EXPECT_EQ(GFXZ_MISSING, ReadFromMemory(b, [&] { return GfxFile_ReadVehicleZoomCombined(2, 0x50, 48, 0, &back); }));
  EXPECT_EQ(GFXZ_BAD_ZOOM, ReadFromMemory(b, [&] { return GfxFile_ReadVehicleZoomCombined(4, 0x41, 48, 0, &back); }));
  std::swap(both[0], both[1]);
  int r = 0;
  // Once swapped, the ids fall, and the writer refuses the file.
  WriteToMemory([&] { return GfxFile_WriteVehicleZoomFile(2, both, 2); }, &r);
  EXPECT_EQ(GFXW_BAD_INPUT, r) << "ids must ascend";
}

// ---------------------------------------------------------------- title file

TEST_F(GfxFileTest, TitleFileRoundTripsBothFormats) {
  // Format '8' stores one code per pixel: a 6-by-4 picture whose first ten codes are 5, forming a
  // run, and whose remaining codes are i % 7.
  std::vector<u8> codes(6 * 4);
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = u8(i < 10 ? 5 : i % 7);
  std::vector<u32> colours(5 * 3);
  // Format '9' stores colours: a 5-by-3 picture cycling through four values.
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = u32(0x102030 * (i % 4));
  // p8 holds two pictures with backgrounds 3 and 5. The read asks for the last one, count - 1, so
  // background 5 is expected.
  GfxTitlePicture p8[2] = {{6, 4, 3, codes.data(), nullptr}, {6, 4, 5, codes.data(), nullptr}};
  GfxTitlePicture p9 = {5, 3, 0x00FF00, nullptr, colours.data()};
  for (int format : {'8', '9'}) {
    Bytes b = format == '8' ? WriteToMemory([&] { return GfxFile_WriteTitleFile('8', p8, 2); })
                            : WriteToMemory([&] { return GfxFile_WriteTitleFile('9', &p9, 1); });
    GfxTitleImage img;
    int r = ReadFromMemory(b, [&] {
      int f;
      u32 count;
      // The count read yields the format and the number of pictures, and the picture read needs
      // both.
      int rr = GfxFile_ReadTitleCount(&f, &count);
      if (rr) return rr;
      EXPECT_EQ(format, f);
      return GfxFile_ReadTitlePicture(f, count, count - 1, &img);
    });
    ASSERT_EQ(0, r);
    if (format == '8') {
      EXPECT_EQ(5u, img.background);
      for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], img.pixels[i]) << i;
    } else {
      for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(colours[i], img.pixels[i]) << i;
    }
    GfxFile_FreeTitleImage(&img);
  }
}

// Reads the count, then picture n if the count read succeeded; the first nonzero result is
// returned.
int ReadTitle(const Bytes& b, u32 n, GfxTitleImage* img) {
  return ReadFromMemory(b, [&] {
    int f;
    u32 count;
    int r = GfxFile_ReadTitleCount(&f, &count);
    return r ? r : GfxFile_ReadTitlePicture(f, count, n, img);
  });
}

TEST_F(GfxFileTest, TitleRunBytes) {
  // One picture 10 x 1, format '8': 0xC5 then 6 -> ten pixels of code 5.
  Bytes b = {0x54, 0xC2, 0x44, '8', 1, 0, 10, 0, 0, 0, 10, 0, 1, 0, 0, 0, 0xC5, 6};
  GfxTitleImage img;
  ASSERT_EQ(0, ReadTitle(b, 0, &img));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(5u, img.pixels[i]);
  GfxFile_FreeTitleImage(&img);
  Bytes d = b;
  // One more in the count byte asks for eleven pixels where the picture holds ten.
  d[17] = 7;  // a run past the picture's end
  EXPECT_EQ(GFXT_BAD, ReadTitle(d, 0, &img));
  d = b;
  // '7' is not a title format.
  d[3] = '7';
  EXPECT_EQ(GFXT_BAD, ReadTitle(d, 0, &img));
  d = b;
  d[10] = 0;  // width 0
  EXPECT_EQ(GFXT_BAD, ReadTitle(d, 0, &img));
  d = b;
  d[4] = 0;  // count 0
  EXPECT_EQ(GFXT_BAD, ReadTitle(d, 0, &img));
  // Only picture 0 exists. After each refusal img.pixels stays null.
  EXPECT_EQ(GFXT_BAD, ReadTitle(b, 1, &img)) << "no picture 1";
  EXPECT_EQ(nullptr, img.pixels);
}

}  // namespace
