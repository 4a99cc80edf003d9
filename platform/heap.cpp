/*
 * Wraps the system's global allocator with two running counters of live counted blocks and their
 * bytes, which Heap_GetStats reports. Heap_Alloc, Heap_AllocZeroed, Heap_Realloc and Heap_Free
 * keep the counters in step, taking sizes from Os_GlobalSize rather than from the size asked for.
 * Movable blocks bypass the counters. The file also holds the three element bitmaps and the dword
 * fill and copy loops.
 */
#include "platform/heap.h"

#include <string.h>

#include "platform/os.h"

// Plain words without a lock: they only feed the information text.
static u32 g_heapBlocks;
static u32 g_heapBytes;

u32 ElementBitmapZoom1[32 * 16];
u32 ElementBitmapZoom2[64 * 32];
u32 ElementBitmapZoom4[128 * 64];

int Heap_Init(void) {
  g_heapBlocks = 0;
  g_heapBytes = 0;
  return 0;
}

void Heap_Exit(void) {
  g_heapBlocks = 0;
  g_heapBytes = 0;
}

// A new block counted; null stays null.
static void* Heap_Counted(void* p) {
  if (!p) return nullptr;
  g_heapBlocks++;
  g_heapBytes += Os_GlobalSize(p);
  return p;
}

void* Heap_Alloc(u32 size) { return size ? Heap_Counted(Os_GlobalAlloc(size)) : nullptr; }

void* Heap_AllocZeroed(u32 size) { return size ? Heap_Counted(Os_GlobalAllocZeroed(size)) : nullptr; }

void* Heap_Realloc(void* block, u32 size) {
  // Unlike realloc, a null block or a zero size gives null and changes nothing.
  if (!block || size == 0) return nullptr;
  u32 oldSize = Os_GlobalSize(block);
  void* p = Os_GlobalReAlloc(block, size);
  if (!p) return nullptr;
  // Unsigned arithmetic wraps correctly when the block shrinks.
  g_heapBytes += Os_GlobalSize(p) - oldSize;
  return p;
}

int Heap_Free(void* block) {
  if (!block) return 1;
  if (!Os_GlobalHandleValid(block)) return 2;
  u32 size = Os_GlobalSize(block);
  if (size == 0) return 3;
  if (Os_GlobalFree(block) != 0) return 4;
  // The counters drop only after the system has freed the block.
  g_heapBlocks--;
  g_heapBytes -= size;
  return 0;
}

void* Heap_GrowArray(void* block, u32* room, u32 itemSize, u32 first) {
  // Example with first 16: room goes 0, 16, 32, 64. u64 keeps the doubling and the byte product
  // from wrapping, and more than 0x7FFFFFFF bytes gives null.
  const u64 want = *room ? 2 * u64(*room) : first;
  if (want * itemSize > 0x7FFFFFFFu || want == 0) return nullptr;
  void* grown = block ? Heap_Realloc(block, u32(want * itemSize)) : Heap_Alloc(u32(want * itemSize));
  if (grown) *room = u32(want);
  return grown;
}

void* Heap_AllocMovable(u32 size) { return Os_GlobalAllocMovable(size); }

int Heap_FreeMovable(void* block) {
  if (!block) return 1;
  if (!Os_GlobalHandleValid(block)) return 2;
  if (Os_GlobalSize(block) == 0) return 3;
  return Os_GlobalFree(block) == 0 ? 0 : 4;
}

u64 Heap_GetStats(u64* availPhys, u64* totalVirtual, u64* availVirtual, u32* reserved1, u32* reserved2,
                  u32* bytes, u32* blocks, u32* loadPercent) {
  u64 total = 0;
  Os_GlobalMemoryStatus(&total, availPhys, totalVirtual, availVirtual, loadPercent);
  if (reserved1) *reserved1 = 0;
  if (reserved2) *reserved2 = 0;
  if (bytes) *bytes = g_heapBytes;
  if (blocks) *blocks = g_heapBlocks;
  return total;
}

void Asm_FillDwords(u32* dst, u32 value, u32 count) {
  for (u32 i = 0; i < count; ++i) dst[i] = value;
}

// memmove, so overlapping ranges are copied correctly.
void Asm_CopyDwords(u32* dst, const u32* src, u32 count) { memmove(dst, src, size_t(count) * 4); }
