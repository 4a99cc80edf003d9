// Memory layer: every heap block of the program comes from here, so that the
// system information text can show how many blocks and bytes are live.
// Blocks are not zeroed; a size of 0 or a failure gives null without a
// message; a failed resize keeps the old block. Inner-loop pixel primitives of
// the graphics code live beside it.
#pragma once
#include "platform/types.h"

int Heap_Init(void);
void Heap_Exit(void);
void* Heap_Alloc(u32 size);
// A zero-filled block, counted and freed as Heap_Alloc's. For a large
// table that is mostly left empty: the system's zero pages are not all
// written at the start as a fill after Heap_Alloc would.
void* Heap_AllocZeroed(u32 size);
void* Heap_Realloc(void* block, u32 size);
// 0 freed, 1 null, 2 not a block of this layer, 3 size 0, 4 refused.
int Heap_Free(void* block);
// Doubles the room of an array of items (to `first` items when it has none):
// the block, where Heap_Realloc moved it, and *room raised; null when
// memory is short, the block and *room then as they were.
void* Heap_GrowArray(void* block, u32* room, u32 itemSize, u32 first);
void* Heap_AllocMovable(u32 size);  // zero-filled, not counted
int Heap_FreeMovable(void* block);
// Fills each non-null out; returns the total physical memory.
u64 Heap_GetStats(u64* availPhys, u64* totalVirtual, u64* availVirtual, u32* reserved1, u32* reserved2,
                  u32* bytes, u32* blocks, u32* loadPercent);

// Asks the processor to bring the memory line holding p closer, a hint that
// changes nothing and never faults. It is written out as an instruction the
// compiler must keep: the compiler's own prefetch counts as no effect, so a
// function that does nothing but prefetch is taken for one without effects
// and its calls are dropped (the cells of the trains' walk were never asked
// for so). It also gives the 32-bit build, which targets processors without
// the streaming extensions, an instruction every processor a 32-bit Windows
// runs on today has.
inline void Heap_Prefetch(const void* p) {
#if defined(__i386__) || defined(__x86_64__)
  __asm__ __volatile__("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p, 1);
#endif
}

void Asm_FillDwords(u32* dst, u32 value, u32 count);
void Asm_CopyDwords(u32* dst, const u32* src, u32 count);
inline u32 Asm_SwapRedBlue(u32 c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }
inline u32 Asm_SwapRedBlue2(u32 c) { return Asm_SwapRedBlue(c); }

// The three element bitmaps (bottom-up rows) that the picture composition
// fills; owned by the graphics store, written through these primitives.
extern u32 ElementBitmapZoom1[32 * 16];
extern u32 ElementBitmapZoom2[64 * 32];
extern u32 ElementBitmapZoom4[128 * 64];
inline void Asm_SetPixelZoom1(int x, int y, u32 p) { ElementBitmapZoom1[(15 - y) * 32 + x] = p; }
inline void Asm_SetPixelZoom2(int x, int y, u32 p) { ElementBitmapZoom2[(31 - y) * 64 + x] = p; }
inline void Asm_SetPixelZoom4(int x, int y, u32 p) { ElementBitmapZoom4[(63 - y) * 128 + x] = p; }
