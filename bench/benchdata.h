// The start of a benchmark that draws: the heap, the file buffers and the
// graphics store read from the data folder that the build generates.
#pragma once
#include <string>

#include "platform/fio.h"
#include "platform/heap.h"
#include "render/font.h"
#include "render/gfx.h"

// false when the buffers or the pictures could not be had.
inline bool Bench_LoadPictures(void) {
  Heap_Init();
  if (Fio_InitBuffers()) return false;
  std::string d = ORBA_DATA_DIR;
  std::u16string w(d.begin(), d.end());
  w += u'/';
  Fio_SetFolderPath(0, w.c_str());
  Disp_SetNativeScreen(32, 0);
  const int r = Gfx_Init();
  return r == GFX_INIT_OK || r == GFX_INIT_LOW_COLOUR;
}
