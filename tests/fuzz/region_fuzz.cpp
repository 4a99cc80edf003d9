// A region text as another program or a damaged copy leaves it on the
// clipboard: the bytes (UTF-16 pairs) become the clipboard's lines and are
// pasted into an empty layout. Whatever the text, the paste either
// succeeds, and then a copy of the pasted box pasted again into an empty
// layout gives the same cells, or it is refused and the layout stays empty.
#include <vector>

#include "model/grid.h"
#include "platform/clip.h"
#include "shell/blk.h"
#include "tests/fuzz/fuzz_util.h"

namespace {
int g_window;

// The cells of the box the header names (clamped to a small area).
std::vector<u32> Cells(i32 x, i32 y, i32 level, i32 w, i32 h, i32 levels) {
  std::vector<u32> out;
  for (i32 l = 0; l < levels; ++l)
    for (i32 j = 0; j < h; ++j)
      for (i32 i = 0; i < w; ++i) out.push_back(Grid_GetCell(x + i, y + j, level + l));
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
  Fuzz_Init();
  Clip_SetWindow(&g_window);
  Fuzz_ClearLayout();
  FUZZ_CHECK(Clip_Empty() == 0, 0);
  // The text's lines: CR LF between them.
  std::u16string line;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t c = char16_t(data[i] | data[i + 1] << 8);
    if (c == u'\n') {
      Clip_AppendLine(line.c_str());
      line.clear();
    } else if (c != 0 && c != u'\r') {
      line += c;
    }
  }
  Clip_AppendLine(line.c_str());
  i32 x1, y1, l1, l2, y2, x2;
  if (Blk_ReadClipHeader(&x1, &y1, &l1, &l2, &y2, &x2) != 0) return 0;
  // Keep the boxes small: a huge one is only slow.
  if ((i64(x2) - x1 + 1) * (i64(y2) - y1 + 1) * (i64(l2) - l1 + 1) > 4096) return 0;
  const u32 r = Blk_PasteFromClip(100, 100, -2);
  const i32 w = x2 - x1 + 1, h = y2 - y1 + 1, levels = l2 - l1 + 1;
  if (r != 0 && !(r & BLK_WARNINGS)) {
    if (r == 4) return 0;
    for (u32 c : Cells(100, 100, -2, w, h, levels)) FUZZ_CHECK(c == 0xC000, r);
    return 0;
  }
  const std::vector<u32> pasted = Cells(100, 100, -2, w, h, levels);
  for (u32 c : pasted) FUZZ_CHECK(Blk_CodeAccepted(c), c);
  FUZZ_CHECK(Blk_CopyToClip(100, 100, -2, -2 + levels - 1, 100 + h - 1, 100 + w - 1) == 0, 0);
  Fuzz_ClearLayout();
  const u32 again = Blk_PasteFromClip(200, 200, -2);
  FUZZ_CHECK(again == 0 || (again & BLK_WARNINGS), again);
  FUZZ_CHECK(Cells(200, 200, -2, w, h, levels) == pasted, 0);
  return 0;
}
