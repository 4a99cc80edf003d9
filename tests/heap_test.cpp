/*
 * Tests the heap by reading its counters through Heap_GetStats before and after each call and
 * comparing the difference. The sixth and seventh outputs are live bytes and blocks, and null
 * outputs are skipped. Plain, resized and zeroed blocks each count as one block until freed;
 * movable blocks are not counted. Zero sizes and null pointers give null or a return of 1. The
 * last test checks the fill, copy, colour-swap and pixel primitives.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/heap.h"

TEST(Heap, CountsBlocksAndBytes) {
  u32 bytes0, blocks0, bytes1, blocks1;
  Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, &bytes0, &blocks0, nullptr);
  EXPECT_EQ(nullptr, Heap_Alloc(0));
  void* p = Heap_Alloc(1000);
  ASSERT_NE(nullptr, p);
  Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, &bytes1, &blocks1, nullptr);
  EXPECT_EQ(blocks0 + 1, blocks1);
  // At least the requested size, so any overhead the heap counts still passes.
  EXPECT_GE(bytes1 - bytes0, 1000u);

  memset(p, 0x5A, 1000);
  void* q = Heap_Realloc(p, 100000);
  ASSERT_NE(nullptr, q);
  EXPECT_EQ(0x5A, ((u8*)q)[999]) << "contents kept by a resize";
  Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, &bytes1, &blocks1, nullptr);
  EXPECT_EQ(blocks0 + 1, blocks1);
  EXPECT_GE(bytes1 - bytes0, 100000u);

  // Resizing a null pointer yields null rather than a fresh block.
  EXPECT_EQ(nullptr, Heap_Realloc(nullptr, 10));
  EXPECT_EQ(nullptr, Heap_Realloc(q, 0));  // nothing freed: q stays valid
  ((u8*)q)[0] = 1;

  EXPECT_EQ(0, Heap_Free(q));
  // Freeing null reports 1, and freeing a live block reports 0.
  EXPECT_EQ(1, Heap_Free(nullptr));
  Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, &bytes1, &blocks1, nullptr);
  EXPECT_EQ(blocks0, blocks1);
  EXPECT_EQ(bytes0, bytes1);
}

// Zeroed blocks are zero even where a freed block of the same size left its
// bytes, at a size the heap keeps itself and at one the system gives; they
// are counted and freed as any block.
TEST(Heap, ZeroedBlocksAreZeroAndCounted) {
  for (u32 size : {48u, 4096u, 3u << 20}) {
    u8* dirty = (u8*)Heap_Alloc(size);
    ASSERT_NE(nullptr, dirty);
    // Filling with 0xA5 before freeing makes any reuse of the same memory show up as nonzero
    // bytes.
    memset(dirty, 0xA5, size);
    Heap_Free(dirty);
    u32 bytes0, blocks0, bytes1, blocks1;
    Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, &bytes0, &blocks0, nullptr);
    u8* p = (u8*)Heap_AllocZeroed(size);
    ASSERT_NE(nullptr, p) << size;
    u32 nonzero = 0;
    for (u32 i = 0; i < size; ++i) nonzero += p[i] != 0;
    EXPECT_EQ(0u, nonzero) << size;
    Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, &bytes1, &blocks1, nullptr);
    EXPECT_EQ(blocks0 + 1, blocks1) << size;
    EXPECT_GE(bytes1 - bytes0, size);
    EXPECT_EQ(0, Heap_Free(p));
    Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, &bytes1, &blocks1, nullptr);
    EXPECT_EQ(blocks0, blocks1) << size;
  }
  EXPECT_EQ(nullptr, Heap_AllocZeroed(0));
}

TEST(Heap, MovableBlocksAreZeroedAndNotCounted) {
  u32 blocks0, blocks1;
  Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &blocks0, nullptr);
  u8* p = (u8*)Heap_AllocMovable(256);
  ASSERT_NE(nullptr, p);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(0, p[i]);
  Heap_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &blocks1, nullptr);
  // A movable block leaves the block count unchanged.
  EXPECT_EQ(blocks0, blocks1);
  EXPECT_EQ(0, Heap_FreeMovable(p));
  EXPECT_EQ(1, Heap_FreeMovable(nullptr));
}

TEST(Heap, StatsReportMemory) {
  u32 load = 999, r1 = 7, r2 = 7;
  // The fourth and fifth outputs are cleared to 0, and the load is a percentage.
  u64 total = Heap_GetStats(nullptr, nullptr, nullptr, &r1, &r2, nullptr, nullptr, &load);
  EXPECT_GT(total, 0u);
  EXPECT_LE(load, 100u);
  EXPECT_EQ(0u, r1);
  EXPECT_EQ(0u, r2);
}

TEST(HeapPrimitives, FillCopySwapAndPixels) {
  u32 a[8] = {0}, b[8];
  // A count of 0 writes nothing.
  Asm_FillDwords(a, 0xDEADBEEF, 0);
  EXPECT_EQ(0u, a[0]);
  // Only the first five dwords are filled, so a[5] stays 0.
  Asm_FillDwords(a, 0xDEADBEEF, 5);
  EXPECT_EQ(0xDEADBEEFu, a[4]);
  EXPECT_EQ(0u, a[5]);
  Asm_CopyDwords(b, a, 8);
  EXPECT_EQ(0, memcmp(a, b, sizeof a));

  const u32 values[] = {0u, 0x00112233u, 0xFF0000FFu, 0x80FF00AAu};
  for (u32 v : values) {
    // Bytes 0 and 2 trade places while bytes 1 and 3 stay. For example, 0x00112233 becomes
    // 0x00332211, and Asm_SwapRedBlue2 turns it back.
    u32 s = Asm_SwapRedBlue(v);
    EXPECT_EQ(v & 0xFF00FF00u, s & 0xFF00FF00u);
    EXPECT_EQ(v & 0xFF, (s >> 16) & 0xFF);
    EXPECT_EQ((v >> 16) & 0xFF, s & 0xFF);
    EXPECT_EQ(v, Asm_SwapRedBlue2(s));
  }

  Asm_SetPixelZoom1(0, 0, 0x123456);
  // The expected indices put y = 0 in the last row. For Zoom1, (0, 0) lands at 15 × 32. For Zoom2,
  // (63, 31) lands in row 0 at 63. For Zoom4, (1, 0) lands at 63 × 128 + 1.
  EXPECT_EQ(0x123456u, ElementBitmapZoom1[15 * 32]);
  Asm_SetPixelZoom2(63, 31, 7);
  EXPECT_EQ(7u, ElementBitmapZoom2[63]);
  Asm_SetPixelZoom4(1, 0, 9);
  EXPECT_EQ(9u, ElementBitmapZoom4[63 * 128 + 1]);
}
