// Tunnel portals and ramps for the render tool: every shape of 208-210 and
// 216-255 once on its own and three times side by side (beside each other
// in a row for tracks running north-south or diagonally, one above the
// other for tracks running east-west), each with its track leading out, in
// groups of 10 x 7 cells, eight groups a row, from (ox, oy) on level 0.
#pragma once
#include "tools/render/demo_layout.h"

namespace demo {

inline void BuildPortalShowcase(i32 ox, i32 oy) {
  const u32 B = 4096;
  int n = 0;
  for (u32 s = 208; s <= 255; ++s) {
    if (s > 210 && s < 216) continue;
    const i32 gx = ox + (n % 8) * 10, gy = oy + (n / 8) * 7;
    ++n;
    const int d = s <= 210 ? (s == 208 ? 0 : 1) : int(s & 7);
    const bool rows = d == 2 || d == 3;  // side by side one above the other
    // The track on both sides of a portal, along its direction.
    auto lay = [&](i32 x, i32 y) {
      static const int dx[8] = {0, 0, 1, 1, 1, 1, 1, 1}, dy[8] = {1, 1, 0, 0, 1, 1, -1, -1};
      static const u32 track[8] = {kVertical, kVertical, kHorizontal, kHorizontal,
                                   kDiagFalling, kDiagFalling, kDiagRising, kDiagRising};
      for (int k : {-1, 1}) Grid_SetCell(x + k * dx[d], y + k * dy[d], 0, CellCode(B + track[d]));
      Grid_SetCell(x, y, 0, CellCode(B + s));
    };
    lay(gx + 1, gy + 3);
    for (int k = 0; k < 3; ++k) {
      if (rows) lay(gx + 6, gy + 2 + k);
      else lay(gx + 4 + k, gy + 3);
    }
  }
}

}  // namespace demo
