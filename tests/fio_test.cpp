/*
 * Exercises the file stream layer: the pair coder, written to memory and read back byte by byte
 * and in blocks, with its exact forms, cut groups and groups across the buffer's edge;
 * little-endian fields whose holder keeps the first failing code; reads, blocks and seeks over
 * several buffers; writes through a per-target temporary file that replaces the target only on
 * close; open rules, byte order marks, text modes and line ends; and path and whole-file helpers.
 * Encode and Decode drive the memory streams, and each test gets fresh buffers and a temp folder.
 * Here 1 marks the end of data or a missing file, 2 a bad file, and 3 no open stream or one
 * already open.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "tests/test_util.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

typedef std::vector<u8> Bytes;

namespace {

// The names of the files in a folder, sorted.
std::vector<wstr> FilesIn(const wstr& folder) {
  // Lists one folder's files sorted by name, so a test can compare the whole folder and see that
  // no temporary file stays behind.
  std::vector<wstr> names;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(folder)))
    names.push_back(e.path().filename().u16string());
  std::sort(names.begin(), names.end());
  return names;
}

// Joins times copies of unit, giving the long runs the coder cases need.
Bytes Repeat(const Bytes& unit, size_t times) {
  Bytes out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Codes bytes with the pair coder into memory, one byte at a time or as blocks.
Bytes Encode(const Bytes& in, bool byBlock) {
  // Opens a memory stream, switches on the pair coder and writes the input; by block, chunk
  // lengths of 1 + (i * 7919) % 5003 put block edges at scattered places in runs (the first chunk
  // is 1 byte, the second 2917), and the result must equal the byte-by-byte one.
  EXPECT_EQ(0, Fio_OpenWriteMemory());
  Fio_BeginWriteRle();
  if (byBlock) {
    size_t i = 0;
    while (i < in.size()) {
      size_t n = std::min<size_t>(in.size() - i, 1 + (i * 7919) % 5003);
      EXPECT_EQ(0, Fio_WriteBlock(in.data() + i, u32(n)));
      i += n;
    }
  } else {
    for (u8 b : in) EXPECT_EQ(0, Fio_WriteByte(b));
  }
  // Closing flushes the group still open; the taken memory then belongs to the caller and is freed
  // here.
  EXPECT_EQ(0, Fio_CloseWrite());
  u32 size = 0;
  u8* mem = Fio_TakeWriteMemory(&size);
  Bytes out(mem, mem + size);
  Heap_Free(mem);
  return out;
}

// Decodes coded bytes; the result code is that of the first failing read.
Bytes Decode(const Bytes& coded, size_t expect, int* code, bool byBlock) {
  // An exact-size heap copy, so the sanitizer sees any read past its end.
  u8* copy = (u8*)Heap_Alloc(u32(coded.size() ? coded.size() : 1));
  if (!coded.empty()) memcpy(copy, coded.data(), coded.size());
  EXPECT_EQ(0, Fio_OpenReadMemory(copy, u32(coded.size())));
  Fio_BeginReadRle();
  Bytes out;
  *code = 0;
  if (byBlock) {
    // The block read asks for 16 more bytes than expected so extra output would show in the size;
    // the byte read after it gives the end code, or 2 when a bad group has already closed the
    // stream.
    out.resize(expect + 16);
    u32 n = Fio_ReadBlock(out.data(), u32(out.size()));
    out.resize(n);
    u8 extra;
    *code = Fio_IsReadOpen() ? Fio_ReadByte(&extra) : 2;
  } else {
    // Reads single bytes until the first nonzero code, which becomes the result.
    for (;;) {
      u8 b;
      int r = Fio_ReadByte(&b);
      if (r) {
        *code = r;
        break;
      }
      out.push_back(b);
    }
  }
  // A bad group closes the stream itself, so it is closed here only while still open.
  if (Fio_IsReadOpen()) Fio_CloseRead();
  Heap_Free(copy);
  return out;
}

struct RleCase {
  const char* what;
  Bytes input;
  Bytes coded;  // empty: only the round trip is checked
};

// Two different bytes that are neither 0xC5 nor 0xB5, the coder's two mark bytes.
const u8 X = 0x41, Y = 0x42;

std::vector<RleCase> RleCases() {
  std::vector<RleCase> c;
  // The forms of a lone mark byte: 0xC5 is followed by a count of 0, 0xB5 by two zero count bytes.
  c.push_back({"literal C5", {0xC5}, {0xC5, 0x00}});
  c.push_back({"literal B5", {0xB5}, {0xB5, 0x00, 0x00}});
  // Inside a group the pair is written as it is, so four 0xC5 become one group with count 1 and
  // the pair 0xC5 0xC5.
  c.push_back({"C5 pairs are not escaped inside a group", {0xC5, 0xC5, 0xC5, 0xC5}, {0xC5, 0x01, 0xC5, 0xC5}});
  // The count byte is the repeats minus one: a pair twice gives 0x01.
  c.push_back({"shortest run: a pair twice", {X, Y, X, Y}, {0xC5, 0x01, X, Y}});
  c.push_back({"no repetition", {X, Y, X, 0x43}, {X, Y, X, 0x43}});
  // Five equal bytes are the pair X X twice and a trailing X written plainly.
  c.push_back({"five equal bytes", {X, X, X, X, X}, {0xC5, 0x01, X, X, X}});
  c.push_back({"odd trailing byte of a run", {X, Y, X, Y, X}, {0xC5, 0x01, X, Y, X}});
  c.push_back({"odd trailing C5 after a run", {X, Y, X, Y, 0xC5}, {0xC5, 0x01, X, Y, 0xC5, 0x00}});
  // 256 repeats give k = 255, the largest one-byte count; 257 give k = 256, written after 0xB5 as
  // 0x00 0x01, low byte first.
  c.push_back({"k = 255, short form", Repeat({X, Y}, 256), {0xC5, 0xFF, X, Y}});
  c.push_back({"k = 256, long form", Repeat({X, Y}, 257), {0xB5, 0x00, 0x01, X, Y}});
  // 131002 bytes are 65501 pairs, k = 65500 = 0xFFDC, written DC FF; one byte more is written
  // plainly after the group.
  c.push_back({"longest run", Repeat({X}, 131002), {0xB5, 0xDC, 0xFF, X, X}});
  c.push_back({"one byte more than the longest run", Repeat({X}, 131003), {0xB5, 0xDC, 0xFF, X, X, X}});
  // 65801 pairs fill a longest group of 65501 and leave 300 for a second group, k = 299 = 0x012B,
  // written 2B 01.
  c.push_back({"a longer run starts a second group", Repeat({X, Y}, 65501 + 300),
               {0xB5, 0xDC, 0xFF, X, Y, 0xB5, 0x2B, 0x01, X, Y}});
  // Six 0xB5 are three pairs, count 2, and the pair inside the group is not escaped.
  c.push_back({"run of escaped bytes", Repeat({0xB5}, 6), {0xC5, 0x02, 0xB5, 0xB5}});
  c.push_back({"empty", {}, {}});
  return c;
}

}  // namespace

class FioTest : public ::testing::Test {
 protected:
  // Each test gets fresh stream buffers and its own temp folder, which the tests reach through
  // FOLDER_PROGRAM.
  void SetUp() override {
    ASSERT_EQ(0, Fio_InitBuffers());
    folder = Test_MakeTempFolder();
  }
  // A failing assertion can leave a stream open and the next open would return 3, so any open
  // stream is closed or cancelled here.
  void TearDown() override {
    if (Fio_IsReadOpen()) Fio_CloseRead();
    if (Fio_IsWriteOpen()) Fio_CancelWrite();
  }
  wstr folder;
};

// For each case the two coders must agree byte for byte and give the expected form, and both
// readers must return the input and end with code 1.
TEST_F(FioTest, PairRleFormsAndRoundTrip) {
  for (const RleCase& c : RleCases()) {
    SCOPED_TRACE(c.what);
    Bytes coded = Encode(c.input, false);
    EXPECT_EQ(coded, Encode(c.input, true)) << "block coder differs from the byte coder";
    EXPECT_EQ(c.coded, coded);
    for (bool byBlock : {false, true}) {
      int code;
      EXPECT_EQ(c.input, Decode(coded, c.input.size(), &code, byBlock));
      EXPECT_EQ(1, code);
    }
  }
}

// Seed 7 makes the data the same on every run: random bytes, single-byte runs and pair runs up to
// 700 long, with 0xC5 and 0xB5 put in about one time in eight, and the coded form must come out
// smaller.
TEST_F(FioTest, PairRleRoundTripOfMixedData) {
  std::mt19937 rng(7);
  Bytes in;
  while (in.size() < 300000) {
    int kind = rng() % 4;
    size_t n = 1 + rng() % 700;
    u8 a = u8(rng()), b = u8(rng());
    if (rng() % 8 == 0) a = 0xC5;
    if (rng() % 8 == 0) b = 0xB5;
    for (size_t i = 0; i < n; ++i) {
      if (kind == 0) in.push_back(u8(rng()));
      else if (kind == 1) in.push_back(a);
      else in.push_back(i % 2 ? b : a);
    }
  }
  Bytes coded = Encode(in, false);
  EXPECT_EQ(coded, Encode(in, true));
  EXPECT_LT(coded.size(), in.size());
  for (bool byBlock : {false, true}) {
    int code;
    EXPECT_EQ(in, Decode(coded, in.size(), &code, byBlock));
  }
}

// Six pairs would be written in the short form, but the reader also takes 0xB5 with count 5, low
// byte first, and gives the pair six times.
TEST_F(FioTest, PairRleDecoderAcceptsLongFormOfShortRun) {
  int code;
  EXPECT_EQ(Repeat({X, Y}, 6), Decode({0xB5, 0x05, 0x00, X, Y}, 12, &code, false));
  EXPECT_EQ(1, code);
}

// Each cut group ends before its counts or pair are complete: both readers get 2 and the stream
// closes itself.
TEST_F(FioTest, PairRleTruncatedStreamIsBadFile) {
  const std::vector<Bytes> cut = {
      {0xC5}, {0xC5, 0x03}, {0xC5, 0x03, X}, {0xB5}, {0xB5, 0x00}, {0xB5, 0x01}, {0xB5, 0x01, 0x01, X}, {X, Y, 0xB5, 0x00}};
  for (const Bytes& b : cut) {
    for (bool byBlock : {false, true}) {
      int code;
      Decode(b, 16, &code, byBlock);
      EXPECT_EQ(2, code) << "truncated group of " << b.size() << " bytes, block " << byBlock;
      EXPECT_FALSE(Fio_IsReadOpen());
    }
  }
}

// Groups that straddle the file buffer's edge at every split, read in blocks
// of several sizes: the block reader must give what the byte reader gives,
// and a group cut by the end of the file must still be a bad file.
TEST_F(FioTest, PairRleGroupsAcrossBufferEdges) {
  // The longest group, a lone 0xC5, a lone 0xB5, a group of count 1 and a plain 0x43; decoded
  // holds what they stand for.
  const Bytes groups = {0xB5, 0xDC, 0xFF, X, Y,  // the longest run
                        0xC5, 0x00, 0xB5, 0x00, 0x00, 0xC5, 0x01, X, Y, 0x43};
  const Bytes decoded = [&] {
    Bytes d = Repeat({X, Y}, 65501);
    for (u8 b : Bytes{0xC5, 0xB5, X, Y, X, Y, 0x43}) d.push_back(b);
    return d;
  }();
  const u32 chunks[] = {1, 3, 4096, 1u << 20};
  // The 0x11 filler ends 1 to 6 bytes before the buffer's edge, so the edge falls after each of
  // the first six bytes of the groups in turn.
  for (u32 before = 1; before <= 6; ++before) {
    Bytes coded(FIO_BUFFER_SIZE - before, 0x11);
    Bytes expect = coded;
    coded.insert(coded.end(), groups.begin(), groups.end());
    expect.insert(expect.end(), decoded.begin(), decoded.end());
    // A cut of 2 drops Y and 0x43, leaving the last group without its full pair.
    for (size_t cut : {size_t(0), size_t(2)}) {
      ASSERT_TRUE(Test_WriteFile(folder + u"edge.bin", Bytes(coded.begin(), coded.end() - cut)));
      for (u32 chunk : chunks) {
        SCOPED_TRACE(testing::Message() << before << " bytes before the edge, cut " << cut << ", blocks of " << chunk);
        ASSERT_EQ(0, Fio_OpenRead(u"edge.bin", 0, FOLDER_PROGRAM));
        Fio_BeginReadRle();
        Bytes out(expect.size() + 8, 0xEE);
        u32 got = 0;
        // Reads chunk by chunk until out is full or a read brings nothing.
        while (got < out.size()) {
          const u32 n = Fio_ReadBlock(out.data() + got, std::min<u32>(chunk, u32(out.size()) - got));
          got += n;
          if (!n) break;
        }
        if (cut) {
          // The last group lost its pair: what came before it arrives, nothing
          // is written past it, and the stream closes as a bad file.
          const size_t whole = expect.size() - 5;
          EXPECT_EQ(whole, got);
          EXPECT_TRUE(std::equal(expect.begin(), expect.begin() + whole, out.begin()));
          EXPECT_TRUE(std::all_of(out.begin() + got, out.end(), [](u8 b) { return b == 0xEE; }));
          EXPECT_FALSE(Fio_IsReadOpen());
        } else {
          out.resize(got);
          EXPECT_EQ(expect, out);
          u8 extra;
          // A whole stream ends with code 1 and stays open until closed.
          EXPECT_EQ(1, Fio_ReadByte(&extra));
          Fio_CloseRead();
        }
      }
    }
  }
}

// 0x1234 is written 34 12 and 0xA1B2C3D4 as D4 C3 B2 A1; a further 32-bit read finds only the end
// and returns 1, and closing a closed stream returns 3.
TEST_F(FioTest, IntegersAreLittleEndianThroughFiles) {
  ASSERT_EQ(0, Fio_OpenWrite(u"ints.bin", 0, FOLDER_PROGRAM));
  EXPECT_EQ(0, Fio_WriteU16(0x1234));
  EXPECT_EQ(0, Fio_WriteU32(0xA1B2C3D4));
  ASSERT_EQ(0, Fio_CloseWrite());
  EXPECT_EQ((Bytes{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}), Test_ReadFile(folder + u"ints.bin"));
  ASSERT_EQ(0, Fio_OpenRead(u"ints.bin", 0, FOLDER_PROGRAM));
  u16 a;
  u32 b, c;
  EXPECT_EQ(0, Fio_ReadU16(&a));
  EXPECT_EQ(0, Fio_ReadU32(&b));
  EXPECT_EQ(1, Fio_ReadU32(&c));
  EXPECT_EQ(0x1234, a);
  EXPECT_EQ(0xA1B2C3D4u, b);
  EXPECT_EQ(0, Fio_CloseRead());
  EXPECT_EQ(3, Fio_CloseRead());
}

// Fields of 1, 2 and 4 bytes, little-endian, unsigned and sign-extended,
// through the plain readers and through fields that keep their code.
TEST_F(FioTest, FieldsOfEachWidthAndSign) {
  const struct {
    int bytes;
    Bytes data;
    u32 value;
    i32 signedValue;
  } cases[] = {
      {1, {0x7F}, 0x7Fu, 127},
      {1, {0xFE}, 0xFEu, -2},
      {2, {0x34, 0x12}, 0x1234u, 0x1234},
      {2, {0x34, 0x82}, 0x8234u, -32204},
      {4, {0x78, 0x56, 0x34, 0x12}, 0x12345678u, 0x12345678},
      {4, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The data is there four times: the two plain readers take the first two copies, the two field
    // readers the next two, and the read after that finds the end.
    Bytes twice = c.data;
    twice.insert(twice.end(), c.data.begin(), c.data.end());
    twice.insert(twice.end(), twice.begin(), twice.end());
    ASSERT_EQ(0, Fio_OpenReadMemory(twice.data(), u32(twice.size())));
    u32 value = 99;
    i32 signedValue = 99;
    EXPECT_EQ(0, Fio_ReadField(&value, c.bytes));
    EXPECT_EQ(c.value, value);
    EXPECT_EQ(0, Fio_ReadSignedField(&signedValue, c.bytes));
    EXPECT_EQ(c.signedValue, signedValue);
    // An error of 0 means no code is held yet.
    FioFields in = {0};
    EXPECT_EQ(c.value, Fio_GetField(&in, c.bytes));
    EXPECT_EQ(c.signedValue, Fio_GetSignedField(&in, c.bytes));
    EXPECT_EQ(0, in.error);
    // The end of the data: the stream's code, and a value of 0.
    EXPECT_EQ(1, Fio_ReadField(&value, c.bytes));
    EXPECT_EQ(0u, value);
    Fio_CloseRead();

    ASSERT_EQ(0, Fio_OpenWriteMemory());
    FioFields out = {0};
    // The value and its signed form have the same bits, so the output is the data twice.
    Fio_PutField(&out, c.value, c.bytes);
    Fio_PutField(&out, u32(c.signedValue), c.bytes);
    EXPECT_EQ(0, out.error);
    ASSERT_EQ(0, Fio_CloseWrite());
    u32 size = 0;
    u8* mem = Fio_TakeWriteMemory(&size);
    EXPECT_EQ(Bytes(twice.begin(), twice.begin() + 2 * c.bytes), Bytes(mem, mem + size));
    Heap_Free(mem);
  }
}

// Once fields hold a code, reads deliver 0 without reading and writes write
// nothing; the code is the first one.
TEST_F(FioTest, FieldsKeepTheFirstFailingCode) {
  // After the first field reads 0x0201, KeepCode sets 2, and a later 3 does not replace it.
  const Bytes data = {1, 2, 3, 4, 5};
  ASSERT_EQ(0, Fio_OpenReadMemory(data.data(), u32(data.size())));
  FioFields in = {0};
  EXPECT_EQ(0x0201u, Fio_GetField(&in, 2));
  EXPECT_EQ(2, Fio_KeepCode(&in, 2));
  EXPECT_EQ(2, Fio_KeepCode(&in, 3));
  EXPECT_EQ(0u, Fio_GetField(&in, 1));
  EXPECT_EQ(0, Fio_GetSignedField(&in, 4));
  Fio_SkipBytes(&in, 2);
  EXPECT_EQ(2, in.error);
  // The stream still stands at byte 3, since the two reads and the skip after the code read
  // nothing.
  u8 next = 0;
  EXPECT_EQ(0, Fio_ReadByte(&next));
  EXPECT_EQ(3, next) << "fields that hold a code read nothing";
  // A skip stops at the end of the data with the stream's code.
  FioFields rest = {0};
  // Five bytes are asked for with three left.
  Fio_SkipBytes(&rest, 5);
  EXPECT_EQ(1, rest.error);
  Fio_CloseRead();

  ASSERT_EQ(0, Fio_OpenWriteMemory());
  FioFields out = {0};
  Fio_PutField(&out, 0xAB, 1);
  // KeepCode with 0 holds no code; the 2 then stops both later writes, so only 0xAB arrives.
  EXPECT_EQ(0, Fio_KeepCode(&out, 0));
  EXPECT_EQ(2, Fio_KeepCode(&out, 2));
  Fio_PutField(&out, 0x12345678, 4);
  Fio_PutField(&out, 0xCD, 1);
  EXPECT_EQ(2, out.error);
  ASSERT_EQ(0, Fio_CloseWrite());
  u32 size = 0;
  u8* mem = Fio_TakeWriteMemory(&size);
  EXPECT_EQ(Bytes{0xAB}, Bytes(mem, mem + size));
  Heap_Free(mem);
}

// A failed write closes the stream: every later field writes nothing and the
// first code stays.
TEST_F(FioTest, FieldsOfAClosedStreamKeepItsCode) {
  // No stream is open, so the first write sets 3; opening a stream later does not clear it, and
  // nothing reaches the memory.
  FioFields out = {0};
  Fio_PutField(&out, 1, 4);
  EXPECT_EQ(3, out.error);
  ASSERT_EQ(0, Fio_OpenWriteMemory());
  Fio_PutField(&out, 2, 4);
  EXPECT_EQ(3, out.error);
  ASSERT_EQ(0, Fio_CloseWrite());
  u32 size = 0;
  u8* mem = Fio_TakeWriteMemory(&size);
  EXPECT_EQ(0u, size);
  // An empty result can come back without memory, so it is freed only when given.
  if (mem) Heap_Free(mem);
}

TEST_F(FioTest, LargeFileCrossesBufferBoundaries) {
  // Three buffers plus 77 bytes make both the coding writer and the reader cross buffer edges in
  // one block.
  Bytes in(FIO_BUFFER_SIZE * 3 + 77);
  for (size_t i = 0; i < in.size(); ++i) in[i] = u8(i * 31 + (i >> 9));
  ASSERT_EQ(0, Fio_OpenWrite(u"big.bin", 0, FOLDER_PROGRAM));
  Fio_BeginWriteRle();
  ASSERT_EQ(0, Fio_WriteBlock(in.data(), u32(in.size())));
  ASSERT_EQ(0, Fio_CloseWrite());
  ASSERT_EQ(0, Fio_OpenRead(u"big.bin", 0, FOLDER_PROGRAM));
  Fio_BeginReadRle();
  Bytes out(in.size());
  EXPECT_EQ(u32(in.size()), Fio_ReadBlock(out.data(), u32(out.size())));
  EXPECT_EQ(in, out);
  Fio_CloseRead();
}

// Blocks of a plain file larger than the stream's buffer, read after a few
// single bytes or on their own, bring the bytes in order; the bytes, seeks and
// the end of file after them are where they belong.
TEST_F(FioTest, PlainFileBlocksMixWithBytesAndSeeks) {
  // The cases read the whole file in one block, a few bytes then a block over two buffers, exactly
  // one buffer, a full buffer of single bytes then one more than a buffer, and a block longer than
  // the file, which brings only what is left.
  Bytes in(FIO_BUFFER_SIZE * 3 + 77);
  for (size_t i = 0; i < in.size(); ++i) in[i] = u8(i * 7 + (i >> 11));
  ASSERT_TRUE(Test_WriteFile(folder + u"plain.bin", in));
  struct Case {
    u32 before, block;
  } cases[] = {{0, u32(in.size())},         {5, FIO_BUFFER_SIZE * 2 + 3}, {0, FIO_BUFFER_SIZE},
               {FIO_BUFFER_SIZE, FIO_BUFFER_SIZE + 1}, {3, u32(in.size()) + 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " bytes, then a block of " << c.block);
    ASSERT_EQ(0, Fio_OpenRead(u"plain.bin", 0, FOLDER_PROGRAM));
    for (u32 i = 0; i < c.before; ++i) {
      u8 b = 0;
      ASSERT_EQ(0, Fio_ReadByte(&b));
      ASSERT_EQ(in[i], b);
    }
    // want is what the block can bring: in the last case, the file size minus the 3 bytes already
    // read.
    const u32 want = std::min<u32>(c.block, u32(in.size()) - c.before);
    Bytes out(c.block, 0xEE);
    ASSERT_EQ(want, Fio_ReadBlock(out.data(), c.block));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + want, in.begin() + c.before));
    const u32 at = c.before + want;
    u8 b = 0;
    // At the end the read fails with 1 without moving, so the seek goes back 10; otherwise one
    // more byte was read and it goes back 11; both land at at - 10.
    if (at < in.size()) {
      ASSERT_EQ(0, Fio_ReadByte(&b));
      EXPECT_EQ(in[at], b);
    } else {
      EXPECT_EQ(1, Fio_ReadByte(&b));
    }
    ASSERT_EQ(0, Fio_SeekRead(at < in.size() ? -11 : -10));
    ASSERT_EQ(0, Fio_ReadByte(&b));
    EXPECT_EQ(in[at - 10], b) << "a seek counts from where the reading stands";
    Fio_CloseRead();
  }
}

// Even after more than two buffers are written the old file stays as it was; cancelling leaves it,
// and a close after the cancel returns 3 since no stream is open.
TEST_F(FioTest, WriteKeepsOldFileUntilComplete) {
  Bytes old = {1, 2, 3, 4, 5};
  ASSERT_TRUE(Test_WriteFile(folder + u"keep.bin", old));

  // Cancelled: nothing of the new content arrives.
  ASSERT_EQ(0, Fio_OpenWrite(u"keep.bin", 0, FOLDER_PROGRAM));
  Bytes big(FIO_BUFFER_SIZE * 2 + 5, 9);
  ASSERT_EQ(0, Fio_WriteBlock(big.data(), u32(big.size())));
  EXPECT_EQ(old, Test_ReadFile(folder + u"keep.bin")) << "old file touched while writing";
  EXPECT_EQ(0, Fio_CancelWrite());
  EXPECT_EQ(old, Test_ReadFile(folder + u"keep.bin"));
  EXPECT_EQ(3, Fio_CloseWrite());

  // Completed: the new file replaces the old one and no temporary file stays.
  ASSERT_EQ(0, Fio_OpenWrite(u"keep.bin", 0, FOLDER_PROGRAM));
  ASSERT_EQ(0, Fio_WriteBlock(big.data(), u32(big.size())));
  ASSERT_EQ(0, Fio_CloseWrite());
  EXPECT_EQ(big, Test_ReadFile(folder + u"keep.bin"));
  // After a complete close only the target is left in the folder.
  EXPECT_EQ(std::vector<wstr>{u"keep.bin"}, FilesIn(folder));

  // A file that cannot be made leaves nothing behind.
  EXPECT_EQ(1, Fio_OpenWrite(u"missing\\x.bin", 0, FOLDER_PROGRAM));
  EXPECT_FALSE(Fio_IsWriteOpen());
}

// The temporary name starts with "~orbawr", carries this process's id as eight hex digits, is not
// the name the other program's file has, and differs per target; that other file is left
// untouched.
TEST_F(FioTest, TemporaryFileBelongsToTheTargetAndTheProcess) {
  // The temporary file of another program saving into this folder under the
  // one name every program used to take.
  const Bytes theirs = {7, 7, 7};
  ASSERT_TRUE(Test_WriteFile(folder + u"~orbawr.tmp", theirs));
  char pid[16];
  snprintf(pid, sizeof pid, "%08x", unsigned(Os_GetProcessId()));

  std::vector<wstr> temps;
  for (const char16_t* target : {u"a.bin", u"b.bin"}) {
    ASSERT_EQ(0, Fio_OpenWrite(target, 0, FOLDER_PROGRAM));
    ASSERT_EQ(0, Fio_WriteU32(0x01020304));
    std::vector<wstr> names = FilesIn(folder);
    wstr temp;
    for (const wstr& n : names)
      if (n != u"~orbawr.tmp" && n.rfind(u"~orbawr", 0) == 0) temp = n;
    ASSERT_FALSE(temp.empty());
    EXPECT_NE(std::string::npos, U8(temp).find(pid)) << U8(temp);
    temps.push_back(temp);
    ASSERT_EQ(0, Fio_CloseWrite());
    EXPECT_EQ(Bytes({4, 3, 2, 1}), Test_ReadFile(folder + target));
  }
  EXPECT_NE(temps[0], temps[1]) << "two targets share a temporary name";
  EXPECT_EQ(theirs, Test_ReadFile(folder + u"~orbawr.tmp"));
  EXPECT_EQ((std::vector<wstr>{u"a.bin", u"b.bin", u"~orbawr.tmp"}), FilesIn(folder));
}

// The cases show a file stream closing the info box that was on top when it opened, only if that
// box is still on top at the close; with no box open at the start it closes none, and a memory
// stream closes none.
TEST_F(FioTest, CloseWriteTakesDownOnlyTheBoxItWasGiven) {
  struct Case {
    const char* what;
    int boxesBefore;  // open when the stream opens
    int boxesAfter;   // opened while it writes
    bool memory;
    int left;         // open after the close
  } cases[] = {
      {"the caller's progress box", 1, 0, false, 0},
      {"no box given", 0, 0, false, 0},
      {"no box given, someone's box opened since", 0, 1, false, 1},
      {"a box above the caller's", 1, 1, false, 2},
      {"two boxes, the top one the caller's", 2, 0, false, 1},
      {"a memory stream", 1, 0, true, 1},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.boxesBefore; ++i) Msg_InfoOpen(u"x", u"y", 0, 0);
    ASSERT_EQ(0, c.memory ? Fio_OpenWriteMemory() : Fio_OpenWrite(u"box.bin", 0, FOLDER_PROGRAM)) << c.what;
    for (int i = 0; i < c.boxesAfter; ++i) Msg_InfoOpen(u"x", u"y", 0, 0);
    EXPECT_EQ(0, Fio_WriteByte(1)) << c.what;
    EXPECT_EQ(0, Fio_CloseWrite()) << c.what;
    EXPECT_EQ(c.left, Msg_InfoDepth()) << c.what;
    while (Msg_InfoDepth() > 0) Msg_InfoClose();
    // Any memory the case's stream left is taken and freed, so none carries over to the next case.
    u32 n;
    Heap_Free(Fio_TakeWriteMemory(&n));
  }
}

// An empty or missing name gives 1; a second read or write open while one is open gives 3.
TEST_F(FioTest, OpenRulesAndResults) {
  ASSERT_TRUE(Test_WriteFile(folder + u"a.txt", {'a', 'b'}));
  EXPECT_EQ(1, Fio_OpenRead(u"", 0, FOLDER_PROGRAM));
  EXPECT_EQ(1, Fio_OpenRead(u"nothere.txt", 0, FOLDER_PROGRAM));
  ASSERT_EQ(0, Fio_OpenRead(u"a.txt", 0, FOLDER_PROGRAM));
  EXPECT_EQ(3, Fio_OpenRead(u"a.txt", 0, FOLDER_PROGRAM));
  u8 b;
  EXPECT_EQ(0, Fio_ReadByte(&b));
  EXPECT_EQ('a', b);
  Fio_CloseRead();

  ASSERT_EQ(0, Fio_OpenWrite(u"w.txt", 0, FOLDER_PROGRAM));
  EXPECT_EQ(3, Fio_OpenWrite(u"w2.txt", 0, FOLDER_PROGRAM));
  Fio_CancelWrite();

  // Folder plus name reaching 260 characters is refused before the file system.
  wstr longName(OS_MAX_PATH - folder.size(), u'n');
  // The name's length is OS_MAX_PATH minus the folder's, so folder plus name is exactly
  // OS_MAX_PATH; Fio_GetFileSize refuses it with 1, not the -1 it gives a missing file.
  EXPECT_EQ(1, Fio_OpenRead(longName.c_str(), 0, FOLDER_PROGRAM));
  EXPECT_EQ(1, Fio_OpenWrite(longName.c_str(), 0, FOLDER_PROGRAM));
  EXPECT_EQ(1, Fio_GetFileSize(longName.c_str(), FOLDER_PROGRAM));
}

TEST_F(FioTest, TextByteOrderMarks) {
  // Flag 4 with FE FF reads big-endian; without a mark the open fails and closes.
  ASSERT_TRUE(Test_WriteFile(folder + u"be.txt", {0xFE, 0xFF, 0x00, 'A', 0x00, 0xE4}));
  // Though FIO_UTF16LE is asked for, the FE FF mark switches to big-endian: 00 41 reads 'A' and 00
  // E4 reads 0xE4.
  ASSERT_EQ(0, Fio_OpenRead(u"be.txt", FIO_UTF16LE, FOLDER_PROGRAM));
  u32 c;
  EXPECT_EQ(0, Fio_ReadChar(&c));
  EXPECT_EQ(u32('A'), c);
  EXPECT_EQ(0, Fio_ReadChar(&c));
  EXPECT_EQ(0xE4u, c);
  EXPECT_EQ(1, Fio_ReadChar(&c));
  Fio_CloseRead();

  ASSERT_TRUE(Test_WriteFile(folder + u"nobom.txt", {'A', 0, 'B', 0}));
  // Without a mark the flag makes the open fail with 2, and the stream is closed.
  EXPECT_EQ(2, Fio_OpenRead(u"nobom.txt", FIO_UTF16LE, FOLDER_PROGRAM));
  EXPECT_FALSE(Fio_IsReadOpen());

  // A mark inside a little-endian text keeps the order; a swapped one
  // switches to the order it shows. The line and paragraph separators
  // (U+2028, U+2029) and U+FFFF are skipped in either order, while U+2820,
  // the byte-swapped line separator, is a character like any other.
  ASSERT_TRUE(Test_WriteFile(folder + u"inner.txt",
                             {0xFF, 0xFE, 'A', 0,    0x28, 0x20, 0x29, 0x20, 0xFF, 0xFF, 0xFF, 0xFE, 'B', 0,
                              0x20, 0x28, 0xFE, 0xFF, 0,   'C',  0x20, 0x28, 0x20, 0x29, 0xFF, 0xFF, 0,   'D',
                              0x28, 0x20, 0,    'E'}));
  // Traced: A; both separators and FFFF skipped; FF FE keeps little-endian; B; 20 28 is U+2820; FE
  // FF switches to big-endian; C; separators and FFFF skipped again; D; 28 20 is now U+2820; E.
  ASSERT_EQ(0, Fio_OpenRead(u"inner.txt", FIO_UTF16LE, FOLDER_PROGRAM));
  std::u16string got;
  while (Fio_ReadChar(&c) == 0) got += char16_t(c);
  Fio_CloseRead();
  EXPECT_EQ(u"AB\u2820CD\u2820E", got);
}

// The encoding can change mid-stream: 0xFFFE reads 'A' 0 as 'A', 0xFEFF reads 0 'B' as 'B', and 0
// reads the single byte 'C'.
TEST_F(FioTest, SetReadEncodingTakesFFFEForLittleEndian) {
  ASSERT_TRUE(Test_WriteFile(folder + u"enc.txt", {'A', 0, 0, 'B', 'C'}));
  ASSERT_EQ(0, Fio_OpenRead(u"enc.txt", 0, FOLDER_PROGRAM));
  u32 c;
  Fio_SetReadEncoding(0xFFFE);
  EXPECT_EQ(0, Fio_ReadChar(&c));
  EXPECT_EQ(u32('A'), c);
  Fio_SetReadEncoding(0xFEFF);
  EXPECT_EQ(0, Fio_ReadChar(&c));
  EXPECT_EQ(u32('B'), c);
  Fio_SetReadEncoding(0);
  EXPECT_EQ(0, Fio_ReadChar(&c));
  EXPECT_EQ(u32('C'), c);
  Fio_CloseRead();
}

// Everything up to and including byte 26 is skipped; a token drops the blanks before it, keeps a
// blank inside and ends at the line end, and after the last token the end gives 1.
TEST_F(FioTest, ReadTokenAndSkipToCtrlZ) {
  ASSERT_TRUE(Test_WriteFile(folder + u"tok.txt", {'h', 'e', 'a', 'd', 26, ' ', ' ', ' ', 'a', 'b', 'c', ' ', 'd',
                                                   'e', 'f', '\r', '\n', 'x', 'y'}));
  ASSERT_EQ(0, Fio_OpenRead(u"tok.txt", FIO_SKIP_TO_CTRLZ, FOLDER_PROGRAM));
  wch buf[32];
  EXPECT_EQ(0, Fio_ReadToken(buf, 32));
  EXPECT_EQ(wstr(u"abc def"), wstr(buf));
  EXPECT_EQ(0, Fio_ReadToken(buf, 32));
  EXPECT_EQ(wstr(u"xy"), wstr(buf));
  EXPECT_EQ(1, Fio_ReadToken(buf, 32));
  EXPECT_EQ(2, Fio_ReadToken(buf, 1));
  Fio_CloseRead();

  ASSERT_TRUE(Test_WriteFile(folder + u"noz.txt", {'a', 'b'}));
  // With FIO_SKIP_TO_CTRLZ, a file without byte 26 fails to open with 2 and leaves no stream.
  EXPECT_EQ(2, Fio_OpenRead(u"noz.txt", FIO_SKIP_TO_CTRLZ, FOLDER_PROGRAM));
  EXPECT_FALSE(Fio_IsReadOpen());
}

// Each mode writes its own mark first, except ANSI, which writes none though FIO_WRITE_BOM is
// given; é is 0xE9 in all three, and each line end becomes CR LF.
TEST_F(FioTest, TextWritingModesAndLineEnds) {
  struct Case {
    int flags;
    Bytes expect;
  } cases[] = {
      {FIO_UTF16LE | FIO_WRITE_BOM, {0xFF, 0xFE, 'a', 0, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0, '\n', 0, 'c', 0}},
      {FIO_UTF16BE | FIO_WRITE_BOM, {0xFE, 0xFF, 0, 'a', 0, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0, '\n', 0, 'c'}},
      {FIO_ANSI | FIO_WRITE_BOM, {'a', 0xE9, '\r', '\n', 'b', '\r', '\n', 'c'}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, Fio_OpenWrite(u"t.txt", c.flags, FOLDER_PROGRAM));
    // CR LF and LF CR are one line end each.
    EXPECT_EQ(0, Fio_WriteString(u"a\u00e9\n\rb\r\nc"));
    ASSERT_EQ(0, Fio_CloseWrite());
    EXPECT_EQ(c.expect, Test_ReadFile(folder + u"t.txt")) << "flags " << c.flags;
  }
}

// A formatted line is written as text (line ends as the stream writes them)
// and cut at its longest length; a name of a binary record ends in a zero
// unit, as 2-byte fields whatever the text mode.
TEST_F(FioTest, FormattedLinesAndZeroEndedNames) {
  // The "\n" becomes CR LF, and a line longer than FIO_FORMAT_MAX is cut to exactly that many
  // characters.
  ASSERT_EQ(0, Fio_OpenWrite(u"t.txt", FIO_ANSI, FOLDER_PROGRAM));
  EXPECT_EQ(0, Fio_WriteFormat(u"%s %3u\n", u"ab", 7u));
  const wstr longText(FIO_FORMAT_MAX + 10, u'x');
  EXPECT_EQ(0, Fio_WriteFormat(u"%s", longText.c_str()));
  ASSERT_EQ(0, Fio_CloseWrite());
  const Bytes text = Test_ReadFile(folder + u"t.txt");
  EXPECT_EQ("ab   7\r\n" + std::string(FIO_FORMAT_MAX, 'x'), std::string(text.begin(), text.end()));

  // Each unit goes out as a 2-byte little-endian field even in ANSI mode, with a zero unit after
  // the name; an empty name is the zero unit alone.
  ASSERT_EQ(0, Fio_OpenWrite(u"n.bin", FIO_ANSI, FOLDER_PROGRAM));
  EXPECT_EQ(0, Fio_WriteZeroEnded(u"A\u00e9"));
  EXPECT_EQ(0, Fio_WriteZeroEnded(u""));
  ASSERT_EQ(0, Fio_CloseWrite());
  EXPECT_EQ((Bytes{'A', 0, 0xE9, 0, 0, 0, 0, 0}), Test_ReadFile(folder + u"n.bin"));
}

TEST_F(FioTest, SeekReadMovesFromTheLogicalPosition) {
  Bytes in(FIO_BUFFER_SIZE + 100);
  for (size_t i = 0; i < in.size(); ++i) in[i] = u8(i);
  ASSERT_TRUE(Test_WriteFile(folder + u"seek.bin", in));
  ASSERT_EQ(0, Fio_OpenRead(u"seek.bin", 0, FOLDER_PROGRAM));
  u8 b;
  Fio_ReadByte(&b);
  Fio_ReadByte(&b);
  // After two bytes the position is 2, so the seek lands at FIO_BUFFER_SIZE + 2, past the loaded
  // buffer; the read moves to + 3, and -3 goes back to FIO_BUFFER_SIZE.
  EXPECT_EQ(0, Fio_SeekRead(FIO_BUFFER_SIZE));
  EXPECT_EQ(0, Fio_ReadByte(&b));
  EXPECT_EQ(in[FIO_BUFFER_SIZE + 2], b);
  EXPECT_EQ(0, Fio_SeekRead(-3));
  EXPECT_EQ(0, Fio_ReadByte(&b));
  EXPECT_EQ(in[FIO_BUFFER_SIZE], b);
  Fio_CloseRead();
  // Seeking with no stream open gives 3.
  EXPECT_EQ(3, Fio_SeekRead(1));
}

TEST_F(FioTest, PathsAndExtensions) {
  wch buf[OS_MAX_PATH];
  // Folder numbers 29 and 7 are refused with 1, FOLDER_FULLPATH gives an empty path, and
  // FOLDER_ZOOM4G is the subfolder "zoom4g\\" of the temp folder.
  EXPECT_EQ(1, Fio_FolderPath(29, buf, OS_MAX_PATH));
  EXPECT_EQ(1, Fio_FolderPath(7, buf, OS_MAX_PATH));
  EXPECT_EQ(0, Fio_FolderPath(FOLDER_FULLPATH, buf, OS_MAX_PATH));
  EXPECT_EQ(0, buf[0]);
  EXPECT_EQ(0, Fio_FolderPath(FOLDER_ZOOM4G, buf, OS_MAX_PATH));
  EXPECT_EQ(folder + u"zoom4g\\", wstr(buf));
  // That path needs the folder's length plus 8 places with its ending zero, so a size of the
  // folder's length plus 3 is refused with 2.
  EXPECT_EQ(2, Fio_FolderPath(FOLDER_ZOOM4G, buf, int(folder.size()) + 3));

  // A dot in a folder name is no extension; ".hidden" stays whole when stripped or extended, yet
  // its extension reads "hidden"; only the last dot counts, and adding leaves any name that has an
  // extension as it is.
  struct {
    const char16_t* in;
    const char16_t* stripped;
    const char16_t* added;
    const char16_t* ext;
  } cases[] = {
      {u"c:\\a.b\\name", u"c:\\a.b\\name", u"c:\\a.b\\name.nt3", u""},
      {u"c:\\dir\\file.nt3", u"c:\\dir\\file", u"c:\\dir\\file.nt3", u"nt3"},
      {u".hidden", u".hidden", u".hidden", u"hidden"},
      {u"x.tar.gz", u"x.tar", u"x.tar.gz", u"gz"},
  };
  for (auto& c : cases) {
    wstr s = c.in;
    wch p[OS_MAX_PATH];
    // Copies the ending zero too: size plus one units of two bytes.
    memcpy(p, s.c_str(), (s.size() + 1) * 2);
    Fio_StripExtension(p);
    EXPECT_EQ(wstr(c.stripped), wstr(p));
    memcpy(p, s.c_str(), (s.size() + 1) * 2);
    Fio_AddExtension(p, u"nt3");
    EXPECT_EQ(wstr(c.added), wstr(p));
    wch e[OS_MAX_PATH];
    // A name with no extension gives 1 and an empty result.
    EXPECT_EQ(wstr(c.ext).empty() ? 1 : 0, Fio_GetExtension(c.in, e));
    EXPECT_EQ(wstr(c.ext), wstr(e));
  }
}

TEST_F(FioTest, WholeFileOperations) {
  ASSERT_TRUE(Test_WriteFile(folder + u"f.bin", {1, 2, 3}));
  EXPECT_EQ(1, Fio_FileExists(u"f.bin", FOLDER_PROGRAM));
  EXPECT_EQ(0, Fio_FileExists(u"g.bin", FOLDER_PROGRAM));
  EXPECT_EQ(3, Fio_GetFileSize(u"f.bin", FOLDER_PROGRAM));
  EXPECT_EQ(-1, Fio_GetFileSize(u"g.bin", FOLDER_PROGRAM));

  // The arguments go year, second, minute, hour, day, month; 31 seconds come back as 30, so an odd
  // second is not kept.
  EXPECT_EQ(0, Fio_SetFileTime(u"f.bin", FOLDER_PROGRAM, 2024, 31, 45, 13, 9, 5));
  int y, s, mi, h, d, mo;
  EXPECT_EQ(0, Fio_GetFileTime(u"f.bin", FOLDER_PROGRAM, &y, &s, &mi, &h, &d, &mo));
  EXPECT_EQ(2024, y);
  EXPECT_EQ(5, mo);
  EXPECT_EQ(9, d);
  EXPECT_EQ(13, h);
  EXPECT_EQ(45, mi);
  EXPECT_EQ(30, s);

  // Fio_CopyFile takes full paths rather than a folder number; a missing source gives 1.
  EXPECT_EQ(0, Fio_CopyFile((folder + u"f.bin").c_str(), (folder + u"c.bin").c_str()));
  EXPECT_EQ((Bytes{1, 2, 3}), Test_ReadFile(folder + u"c.bin"));
  EXPECT_EQ(1, Fio_CopyFile((folder + u"none.bin").c_str(), (folder + u"d.bin").c_str()));
  // Renaming a missing file gives 2; renaming onto an existing file gives 1.
  EXPECT_EQ(2, Fio_RenameFile(u"none.bin", u"e.bin", FOLDER_PROGRAM));
  EXPECT_EQ(0, Fio_RenameFile(u"c.bin", u"e.bin", FOLDER_PROGRAM));
  EXPECT_EQ(1, Fio_RenameFile(u"e.bin", u"f.bin", FOLDER_PROGRAM)) << "rename over an existing file";
  EXPECT_EQ(0, Fio_DeleteFile(u"e.bin", FOLDER_PROGRAM));
  // Deleting a file that is already gone gives 1.
  EXPECT_EQ(1, Fio_DeleteFile(u"e.bin", FOLDER_PROGRAM));
}

TEST_F(FioTest, ConvertToAnsi) {
  ASSERT_TRUE(Test_WriteFile(folder + u"bom.txt", {0xFF, 0xFE}));
  // A file holding only the mark is refused with 1 and keeps its two bytes.
  EXPECT_EQ(1, Fio_ConvertToAnsi(u"bom.txt", FOLDER_PROGRAM));
  EXPECT_EQ((Bytes{0xFF, 0xFE}), Test_ReadFile(folder + u"bom.txt"));

  ASSERT_TRUE(Test_WriteFile(folder + u"u.txt", {0xFF, 0xFE, 'K', 0, '=', 0, 0xFC, 0, '\r', 0, '\n', 0}));
  EXPECT_EQ(1, Fio_IsUtf16File(u"u.txt", FOLDER_PROGRAM));
  // The mark goes and each unit becomes one byte, 0xFC included; afterwards the file is no longer
  // seen as UTF-16.
  EXPECT_EQ(0, Fio_ConvertToAnsi(u"u.txt", FOLDER_PROGRAM));
  EXPECT_EQ((Bytes{'K', '=', 0xFC, '\r', '\n'}), Test_ReadFile(folder + u"u.txt"));
  EXPECT_EQ(0, Fio_IsUtf16File(u"u.txt", FOLDER_PROGRAM));
}
