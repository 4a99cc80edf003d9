// The graphic editor's buffer, views, tools, texts and undo history.
#include "dialogs/fzged.h"
#include "shell/modreg.h"

#include <cstring>

#include "platform/dfw.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/compose.h"
#include "render/pal.h"
#include "shell/menu.h"

// The single editor state that every function here reads and writes; FzgEd_AllocBuffer zeroes it
// all, so only one graphic can be edited at a time.
FzgEditor g_fzg;

// One step of the undo history in a doubly linked list; it holds the pixels of an inclusive
// rectangle of one view, row by row.
struct FzgSnapshot {
  FzgSnapshot* next;
  FzgSnapshot* prev;
  // Inclusive bounds in the view's own coordinates: x from left to right, y from low to high.
  i32 view, left, low, right, high;
  // The layer (plane or copy) the pixels belong to, so that undoing after a
  // switch of plane or transparency mode puts them back where they came from.
  i32 layer;
  // The pixel array runs past the struct: FzgEd_UndoSave allocates room for (right - left + 1) x
  // (high - low + 1) values.
  u32 pixels[1];
};

namespace {

// Where each vehicle view lies in the buffer: first pixel, row length, rows,
// first pixel of the double-length continuation.
struct ViewRegion {
  // first is a buffer index, row is the pixels per row, rows is the row count, and cont is where
  // the second half of a double-length view starts (0 means the view has none).
  u32 first, row, rows, cont;
};
// Indexed by view - FZG_VIEW_FIRST: two side views 1024 x 56, two top views 64 x 512, and four end
// views 64 x 56 without a continuation.
const ViewRegion kVehicleViews[8] = {
    {114688, 1024, 56, 172032},  // 282 side view
    {0, 1024, 56, 57344},        // 283 side view
    {229376, 64, 512, 262144},   // 284 top view
    {294912, 64, 512, 327680},   // 285 top view
    {360448, 64, 56, 0},         // 286..289 end views
    {364032, 64, 56, 0},
    {367616, 64, 56, 0},
    {371200, 64, 56, 0}};

// The vehicle views run contiguously from FZG_VIEW_FIRST to FZG_VIEW_LAST, which is why
// kVehicleViews can be indexed by the offset.
int IsView(int view) { return view >= FZG_VIEW_FIRST && view <= FZG_VIEW_LAST; }
int IsSideView(int view) { return view == FZG_VIEW_SIDE || view == FZG_VIEW_SIDE_UPPER; }
int IsTopView(int view) { return view == FZG_VIEW_TOP || view == FZG_VIEW_TOP + 1; }

// The buffer pixels one graphic pixel covers in each direction.
i32 Grain(void) { return g_fzg.zoom == 4 ? 1 : g_fzg.zoom == 2 ? 2 : 4; }

// Rounds down towards minus infinity to a multiple of s, so negative element coordinates snap the
// same way as positive ones: FloorTo(5, 4) = 4 and FloorTo(-3, 4) = -((3 + 3) / 4) x 4 = -4.
i32 FloorTo(i32 v, i32 s) { return v >= 0 ? v / s * s : -((-v + s - 1) / s) * s; }

// The clock flags of the kind word (bits 8 to 15, render/gfx.h).
enum : u32 { CLOCK_DIGITAL = 0x100, CLOCK_MINUTES = 0x400, CLOCK_SECONDS = 0x800 };
// Either kind of smoke counts as smoke on; FzgEd_SetOptionRadio clears both bits before it sets
// one.
const u32 kSmoke = GFX_FX_SMOKE | GFX_FX_LIGHT_SMOKE;

// Smoke and clocks exist only for elements; in the vehicle editor both tests are always false.
int SmokeOn(void) { return g_fzg.kind == FZG_KIND_ELEMENT && (g_fzg.markerKind & kSmoke) != 0; }
int ClockOn(void) { return g_fzg.kind == FZG_KIND_ELEMENT && (g_fzg.markerKind & GFX_FX_CLOCK) != 0; }

// True only on the border of the inclusive rectangle, never inside it, so the smoke and clock
// boxes are drawn as frames.
int OnEdge(i32 x, i32 y, i32 x0, i32 y0, i32 x1, i32 y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1 && (x == x0 || x == x1 || y == y0 || y == y1);
}


// Indexed by a class radio's offset in its group. A value whose top byte is 0x80 is a special
// value that replaces the whole pixel, and any other value is a class byte that
// FzgEd_SetClassRadio combines with an RGB colour.
const u32 kClassValues[FZG_CLASS_RADIOS] = {0,           0x80000001u, 0x80000000u, 0x40000000u, 0x50000000u,
                                            0x51000000u, 0x60000000u, 0x61000000u, 0x62000000u, 0x64000000u,
                                            0x65000000u, 0x66000000u, 0x80000100u};

// The right button edits the secondary colour; every other button, the middle one included, maps
// to the primary colour.
u32& ButtonColourRef(int button) { return button == FZG_RIGHT ? g_fzg.secondary : g_fzg.primary; }

// Frees s and every node after it; a null pointer frees nothing.
void FreeFrom(FzgSnapshot* s) {
  while (s) {
    FzgSnapshot* next = s->next;
    Heap_Free(s);
    s = next;
  }
}

// Undo is possible whenever a current snapshot exists, and redo whenever a node follows it, or the
// first node exists when nothing is current. With no dialog, only the flags are updated.
void ShowUndoButtons(void* dialog) {
  g_fzg.undoEnabled = g_fzg.currentSnapshot != nullptr;
  FzgSnapshot* next = g_fzg.currentSnapshot ? g_fzg.currentSnapshot->next : g_fzg.firstSnapshot;
  g_fzg.redoEnabled = next != nullptr;
  if (dialog) {
    FzgEd_PlatformEnable(dialog, FZG_ID_UNDO, g_fzg.undoEnabled);
    FzgEd_PlatformEnable(dialog, FZG_ID_REDO, g_fzg.redoEnabled);
  }
}

// Exchanges a snapshot's pixels with the view's.
void Exchange(void* dialog, FzgSnapshot* s) {
  // The pixels are swapped rather than copied, so after an undo the snapshot holds the undone
  // state, and the same node serves for the redo.
  u32* p = s->pixels;
  for (i32 y = s->low; y <= s->high; ++y)
    for (i32 x = s->left; x <= s->right; ++x, ++p) {
      u32* at = FzgEd_PixelAddress(s->view, x, y, s->layer);
      // Pixels that no longer have an address, such as a hidden extra view, are skipped, and their
      // saved values stay in the snapshot.
      if (!at) continue;
      const u32 was = *at;
      *at = *p;
      *p = was;
    }
  // Any undo or redo counts as a change, even one that brings back the stored picture.
  FzgEd_ModifiedFlag(dialog, 1);
  if (dialog) FzgEd_PlatformRedraw(dialog, s->view);
}

}  // namespace

// ================================================================ life

int FzgEd_AllocBuffer(int kind, int zoom) {
  // The previous buffer and its history go first. If the new allocation fails, g_fzg is left
  // without a buffer but otherwise unchanged, and 1 is returned.
  FzgEd_FreeBuffer();
  u32* buffer = static_cast<u32*>(Heap_Alloc(FZG_BUFFER_PIXELS * 4u));
  if (!buffer) return 1;
  // The state is cleared only after the allocation succeeds, and before the buffer pointer is set,
  // so no setting from an earlier graphic survives.
  memset(&g_fzg, 0, sizeof g_fzg);
  g_fzg.buffer = buffer;
  // Every pixel starts transparent, so an empty view shows nothing.
  Asm_FillDwords(buffer, FZG_TRANSPARENT, FZG_BUFFER_PIXELS);
  g_fzg.kind = kind;
  g_fzg.zoom = zoom;
  g_fzg.sideHeight = g_fzg.endHeight = 40;
  g_fzg.endWidth = 40;
  g_fzg.length = 64;
  g_fzg.mode = 2;
  g_fzg.primary = 0x000000u;
  g_fzg.secondary = FZG_TRANSPARENT;
  g_fzg.plane = 1;
  // Each element plane starts with a 128 x 64 used area at the origin.
  for (int p = 0; p < FZG_PLANES; ++p) g_fzg.area[p] = FzgArea{0, 0, 128, 64};
  return 0;
}

void FzgEd_FreeBuffer(void) {
  FzgEd_UndoClear(nullptr);
  if (g_fzg.buffer) Heap_Free(g_fzg.buffer);
  g_fzg.buffer = nullptr;
}

// ================================================================ views

int FzgEd_CurrentLayer(int view) {
  // Elements draw on the selected plane. Vehicles draw on copy 1 only in the side views in mode 1,
  // and on layer 0 everywhere else.
  if (g_fzg.kind == FZG_KIND_ELEMENT) return g_fzg.plane;
  return (IsSideView(view) && g_fzg.mode == 1) ? 1 : 0;
}

// An element has only its side view, spanning x -128..255 and y -64..383; FzgEd_PixelAddress
// shifts these by +128 and +64 to reach the buffer.
int FzgEd_ViewBounds(int kind, int view, FzgRange* out) {
  if (kind == FZG_KIND_ELEMENT) {
    if (view != FZG_VIEW_SIDE) return 1;
    *out = FzgRange{-128, 255, -64, 383};
    return 0;
  }
  if (!IsView(view)) return 1;
  const ViewRegion& r = kVehicleViews[view - FZG_VIEW_FIRST];
  // Double length doubles the side views' width and the top views' height, and the second half
  // lies at the view's continuation.
  const int twice = g_fzg.doubleLength ? 2 : 1;
  if (IsSideView(view))
    *out = FzgRange{0, i32(r.row) * twice - 1, 0, i32(r.rows) - 1};
  else if (IsTopView(view))
    *out = FzgRange{0, i32(r.row) - 1, 0, i32(r.rows) * twice - 1};
  else
    *out = FzgRange{0, i32(r.row) - 1, 0, i32(r.rows) - 1};
  return 0;
}

// The part of a view that the graphic uses, as opposed to the whole editable range: side views use
// the lowest sideHeight of the 56 rows (40 gives rows 16..55). Hidden extra views get an empty
// range with x1 < x0.
int FzgEd_GraphicExtent(int view, FzgRange* out) {
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    if (view != FZG_VIEW_SIDE) return 1;
    const FzgArea& a = g_fzg.area[g_fzg.plane];
    *out = FzgRange{a.x, a.x + a.w - 1, a.y, a.y + a.h - 1};
    return 0;
  }
  if (!IsView(view)) return 1;
  const i32 L = g_fzg.length, twice = g_fzg.doubleLength ? 2 : 1;
  if (IsSideView(view))
    *out = FzgRange{0, L * twice - 1, 56 - g_fzg.sideHeight, 55};
  else if (IsTopView(view))
    *out = FzgRange{0, g_fzg.endWidth - 1, 0, L / 2 * twice - 1};
  else if ((view == FZG_VIEW_EXTRA || view == FZG_VIEW_EXTRA + 1) && !g_fzg.extraViews)
    *out = FzgRange{0, -1, 0, -1};
  else
    *out = FzgRange{0, g_fzg.endWidth - 1, 0, g_fzg.endHeight - 1};
  return 0;
}

// Gives null for no buffer, a hidden view, a point outside the view's bounds or a layer the view
// lacks; only a non-null answer may be read or written.
u32* FzgEd_PixelAddress(int view, i32 x, i32 y, int layer) {
  // The extra end views hold nothing while the vehicle has none.
  if (!g_fzg.buffer || !FzgEd_ViewShown(view)) return nullptr;
  FzgRange b;
  if (FzgEd_ViewBounds(g_fzg.kind, view, &b) || x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1) return nullptr;
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    if (layer < 0 || layer >= FZG_PLANES) return nullptr;
    // Example: x -128, y -64 gives offset 0 of the layer's plane, and each step up in y moves one
    // FZG_PLANE_COLS row.
    return g_fzg.buffer + layer * FZG_PLANE_PIXELS + (y + 64) * FZG_PLANE_COLS + (x + 128);
  }
  const ViewRegion& r = kVehicleViews[view - FZG_VIEW_FIRST];
  u32 first = r.first;
  const i32 L = g_fzg.length;
  if (IsSideView(view) && x >= i32(r.row)) return nullptr;  // only reached through the continuation
  // Example with length 64: side x 70 becomes x 6 counted from the continuation's first pixel.
  if (g_fzg.doubleLength && IsSideView(view) && x >= L) {
    x -= L;
    first = r.cont;
    if (x >= i32(r.row)) return nullptr;
  } else if (g_fzg.doubleLength && IsTopView(view) && y >= L / 2) {
    y -= L / 2;
    first = r.cont;
  }
  if (y >= i32(r.rows)) return nullptr;
  u32 at = first + u32(y) * r.row + u32(x);
  // The second copy exists only for side views and lies FZG_COPY1_OFFSET further into the buffer.
  if (layer == 1) {
    if (!IsSideView(view)) return nullptr;
    at += FZG_COPY1_OFFSET;
  }
  return g_fzg.buffer + at;
}

u32 FzgEd_GetPixel(int view, i32 x, i32 y, int layer) {
  const u32* p = FzgEd_PixelAddress(view, x, y, layer);
  return p ? *p : FZG_TRANSPARENT;
}

// Takes y last, after the value. It answers 2 outside the view, 1 when the pixel already has the
// value and 0 when written; writes outside the graphic's extent do not mark the graphic modified.
int FzgEd_SetPixel(void* dialog, int view, i32 x, int layer, u32 value, i32 y) {
  u32* p = FzgEd_PixelAddress(view, x, y, layer);
  if (!p) return 2;
  if (*p == value) return 1;
  *p = value;
  FzgRange e;
  if (FzgEd_GraphicExtent(view, &e) == 0 && x >= e.x0 && x <= e.x1 && y >= e.y0 && y <= e.y1)
    FzgEd_ModifiedFlag(dialog, 1);
  return 0;
}

// Only the side and top views scroll; the end views always answer offset 0.
i32 FzgEd_ViewScroll(int view) {
  return (view >= FZG_VIEW_FIRST && view <= FZG_VIEW_TOP + 1) ? g_fzg.scroll[view - FZG_VIEW_FIRST] : 0;
}

void FzgEd_SetViewScroll(int view, i32 offset) {
  if (view >= FZG_VIEW_FIRST && view <= FZG_VIEW_TOP + 1) g_fzg.scroll[view - FZG_VIEW_FIRST] = offset < 0 ? 0 : offset;
}

// Each buffer pixel becomes a 2 x 2 screen square behind a 2-pixel margin; side x 10 with scroll 4
// gives vx 6 and sx 14. It answers 1 when the pixel is scrolled out or lies past the window.
int FzgEd_PixelToScreen(int view, i32 x, i32 y, i32 scroll, i32 width, i32 height, i32* sx, i32* sy) {
  i32 vx = x, vy = y;
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    // Larger y higher on the screen: the view's top row is y 383 less the
    // scroll offset; x starts at -128.
    vx = x + 128;
    vy = 383 - scroll - y;
    if (vy < 0) return 1;
  } else if (IsSideView(view)) {
    vx = x - scroll;
    if (vx < 0) return 1;
  } else if (IsTopView(view)) {
    vy = y - scroll;
    if (vy < 0) return 1;
  }
  *sx = 2 + 2 * vx;
  *sy = 2 + 2 * vy;
  return (*sx >= width - 1 || *sy >= height - 1) ? 1 : 0;
}

int FzgEd_ScreenToPixel(int view, i32 sx, i32 sy, i32 scroll, i32 width, i32 height, i32* x, i32* y) {
  if (sx < 2 || sy < 2 || sx >= width - 1 || sy >= height - 1) return 1;
  // The inverse of FzgEd_PixelToScreen: an odd screen coordinate rounds down into the same buffer
  // pixel, so sx 15 also gives vx 6.
  i32 vx = (sx - 2) / 2, vy = (sy - 2) / 2;
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    *x = vx - 128;
    *y = 383 - scroll - vy;
  } else if (IsSideView(view)) {
    *x = vx + scroll;
    *y = vy;
  } else if (IsTopView(view)) {
    *x = vx;
    *y = vy + scroll;
  } else {
    *x = vx;
    *y = vy;
  }
  FzgRange b;
  if (FzgEd_ViewBounds(g_fzg.kind, view, &b)) return 1;
  return (*x < b.x0 || *x > b.x1 || *y < b.y0 || *y > b.y1) ? 1 : 0;
}

// ================================================================ colours and tools

u32 FzgEd_AveragePixel(u32 a, u32 b) {
  // Special values have no colour to mix, so painting with the middle button is refused when
  // either button holds one. Otherwise each channel is averaged and the top byte dropped: 0x000000
  // and 0xFFFFFF give 0x7F7F7F.
  if ((a >> 24) == 0x80 || (b >> 24) == 0x80) return FZG_NO_COLOUR;
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  return out;
}

u32 FzgEd_ButtonColour(int button) {
  if (button == FZG_MIDDLE) return FzgEd_AveragePixel(g_fzg.primary, g_fzg.secondary);
  return ButtonColourRef(button);
}

// An id in the secondary group is counted from that group's first id. Ids between the primary
// group's 13 radios and the secondary group are refused, and the last radio stands for 0 in the
// vehicle editor.
int FzgEd_ClassOfRadio(int kind, int id, u32* value) {
  int i = id - FZG_ID_CLASS_PRIMARY;
  if (id >= FZG_ID_CLASS_SECONDARY) i = id - FZG_ID_CLASS_SECONDARY;
  if (i < 0 || i >= FZG_CLASS_RADIOS || (id > FZG_ID_CLASS_PRIMARY + 12 && id < FZG_ID_CLASS_SECONDARY)) return 1;
  *value = (i == 12 && kind == FZG_KIND_VEHICLE) ? 0 : kClassValues[i];
  return 0;
}

void FzgEd_SetClassRadio(int id) {
  u32 cls;
  if (FzgEd_ClassOfRadio(g_fzg.kind, id, &cls)) return;
  u32& c = id >= FZG_ID_CLASS_SECONDARY ? g_fzg.secondary : g_fzg.primary;
  // A special value has no RGB part of its own; a plain class keeps the
  // colour last chosen (black after a special value).
  const u32 rgb = (c >> 24) == 0x80 ? 0 : (c & 0xFFFFFFu);
  // Choosing class 0x50000000 while the colour is 0x40123456 gives 0x50123456; a special value
  // chosen replaces the colour completely.
  c = (cls >> 24) == 0x80 ? cls : (cls | rgb);
}

// A special colour is matched whole, any other only by its top byte. The last radio is skipped for
// vehicles because it would match 0 as well; 0 is returned when no radio matches.
int FzgEd_RadioOfColour(int kind, u32 colour, int secondary) {
  const int base = secondary ? FZG_ID_CLASS_SECONDARY : FZG_ID_CLASS_PRIMARY;
  const u32 cls = (colour >> 24) == 0x80 ? colour : (colour & 0xFF000000u);
  for (int i = 0; i < FZG_CLASS_RADIOS; ++i) {
    u32 v;
    if (FzgEd_ClassOfRadio(kind, base + i, &v)) continue;  // no radio of a class there
    if (v == cls && !(i == 12 && kind == FZG_KIND_VEHICLE)) return base + i;
  }
  return 0;
}

// Keeps the three known special values and turns any other special value into transparent. It
// keeps a top byte that one of the radios 3..11 uses, and strips any other top byte to plain RGB.
u32 FzgEd_SanitizePixel(u32 value) {
  const u32 top = value >> 24;
  if (top == 0x80) return (value == FZG_TRANSPARENT || value == FZG_DARKEN || value == FZG_BACKGROUND) ? value : FZG_TRANSPARENT;
  for (int i = 3; i < 12; ++i)
    if (kClassValues[i] >> 24 == top) return value;
  return value & 0xFFFFFFu;
}

int FzgEd_Paint(void* dialog, int view, i32 x, i32 y, int button) {
  const u32 colour = FzgEd_ButtonColour(button);
  if (colour == FZG_NO_COLOUR) return 1;
  const int layer = FzgEd_CurrentLayer(view);
  const u32* at = FzgEd_PixelAddress(view, x, y, layer);
  if (!at || *at == colour) return 1;
  // The square of one graphic pixel, aligned to the graphic's grain.
  const i32 s = Grain();
  const i32 x0 = FloorTo(x, s), y0 = FloorTo(y, s);
  FzgRange b;
  FzgEd_ViewBounds(g_fzg.kind, view, &b);
  const i32 x1 = x0 + s - 1 > b.x1 ? b.x1 : x0 + s - 1, y1 = y0 + s - 1 > b.y1 ? b.y1 : y0 + s - 1;
  // The square is saved before any pixel changes, so one undo brings back the whole square.
  FzgEd_UndoSave(dialog, view, x0, y0, x1, y1);
  for (i32 yy = y0; yy <= y1; ++yy)
    for (i32 xx = x0; xx <= x1; ++xx) FzgEd_SetPixel(dialog, view, xx, layer, colour, yy);
  if (dialog) FzgEd_PlatformRedraw(dialog, view);
  return 0;
}

// Only the left and right buttons hold colours of their own; a pick outside the view changes
// nothing.
void FzgEd_PickColour(int view, i32 x, i32 y, int button) {
  if (button != FZG_LEFT && button != FZG_RIGHT) return;
  const u32* at = FzgEd_PixelAddress(view, x, y, FzgEd_CurrentLayer(view));
  if (at) ButtonColourRef(button) = *at;
}

// Exists only when both corners are set in this same view. It is clipped to the view's bounds and
// answers 1 when nothing is left after clipping.
int FzgEd_Selection(int view, FzgRange* out) {
  if (g_fzg.selCorners != 3 || g_fzg.selView != view) return 1;
  FzgRange b;
  if (FzgEd_ViewBounds(g_fzg.kind, view, &b)) return 1;
  FzgRange r = {g_fzg.selLeft, g_fzg.selRight, g_fzg.selTop, g_fzg.selBottom};
  if (r.x0 < b.x0) r.x0 = b.x0;
  if (r.x1 > b.x1) r.x1 = b.x1;
  if (r.y0 < b.y0) r.y0 = b.y0;
  if (r.y1 > b.y1) r.y1 = b.y1;
  if (r.x0 > r.x1 || r.y0 > r.y1) return 1;
  *out = r;
  return 0;
}

int FzgEd_ReplaceColour(void* dialog, int view, i32 x, i32 y, int button) {
  const u32 colour = FzgEd_ButtonColour(button);
  if (colour == FZG_NO_COLOUR) return 1;
  const int layer = FzgEd_CurrentLayer(view);
  const u32* at = FzgEd_PixelAddress(view, x, y, layer);
  if (!at || *at == colour) return 1;
  const u32 old = *at;
  FzgRange area;
  // Without a selection the whole view is the area; 1 is returned only when even the view's bounds
  // are missing.
  if (FzgEd_Selection(view, &area) && FzgEd_ViewBounds(g_fzg.kind, view, &area)) return 1;
  FzgEd_UndoSave(dialog, view, area.x0, area.y0, area.x1, area.y1);
  int changed = 0;
  for (i32 yy = area.y0; yy <= area.y1; ++yy)
    for (i32 xx = area.x0; xx <= area.x1; ++xx) {
      u32* p = FzgEd_PixelAddress(view, xx, yy, layer);
      if (p && *p == old) {
        *p = colour;
        changed = 1;
      }
    }
  // Nothing changed, for instance when the clicked colour occurs nowhere inside the selection.
  if (!changed) return 1;
  FzgEd_ModifiedFlag(dialog, 1);
  if (dialog) FzgEd_PlatformRedraw(dialog, view);
  return 0;
}

// The target is the selection's view, or the editor's default view; the point is the first corner
// when one is set, else the graphic's top-left, which for an element is its highest row.
void FzgEd_PasteTarget(int* view, i32* x, i32* y) {
  *view = g_fzg.selView ? g_fzg.selView : (g_fzg.kind == FZG_KIND_VEHICLE ? FZG_VIEW_SIDE_UPPER : FZG_VIEW_SIDE);
  const int up = g_fzg.kind == FZG_KIND_ELEMENT;
  if (g_fzg.selCorners & 1) {
    *x = g_fzg.selLeft;
    // A whole selection is put in order, so the element editor's top row is
    // then the larger one.
    *y = up && g_fzg.selCorners == 3 && g_fzg.selBottom > g_fzg.selTop ? g_fzg.selBottom : g_fzg.selTop;
    return;
  }
  FzgRange e;
  if (FzgEd_GraphicExtent(*view, &e)) e = FzgRange{0, 0, 0, 0};
  *x = e.x0;
  *y = up ? e.y1 : e.y0;
}

// The left button sets the first corner and any other button the second, both snapped outwards to
// whole graphic pixels. A corner set in another view drops the old ones; the answer is 1 once both
// are set and put in order.
int FzgEd_SetSelectionCorner(int view, i32 x, i32 y, int button) {
  const i32 s = Grain();
  // In the element editor y runs upwards: the first corner is the top of
  // the picture, so its row is the last buffer row of the graphic pixel.
  const int up = g_fzg.kind == FZG_KIND_ELEMENT;
  if (button == FZG_LEFT) {
    if (g_fzg.selView != view) g_fzg.selCorners = 0;
    g_fzg.selView = view;
    g_fzg.selLeft = FloorTo(x, s);
    // Example for an element with grain 2: a click at y 5 gives FloorTo(5, 2) + 1 = 5, the upper
    // row of that graphic pixel.
    g_fzg.selTop = up ? FloorTo(y, s) + s - 1 : FloorTo(y, s);
    g_fzg.selCorners |= 1;
  } else {
    if (g_fzg.selView != view) g_fzg.selCorners = 0;
    g_fzg.selView = view;
    g_fzg.selRight = FloorTo(x, s) + s - 1;
    g_fzg.selBottom = up ? FloorTo(y, s) : FloorTo(y, s) + s - 1;
    g_fzg.selCorners |= 2;
  }
  if (g_fzg.selCorners != 3) return 0;
  auto order = [](i32& a, i32& b) {
    if (a > b) {
      const i32 t = a;
      a = b;
      b = t;
    }
  };
  order(g_fzg.selLeft, g_fzg.selRight);
  order(g_fzg.selTop, g_fzg.selBottom);
  return 1;
}

// ================================================================ texts

void FzgEd_FormatMeasure(wch* out, i32 size, TextId text, i32 v) {
  Fmt_Print(out, size, u"%s = %i (= %i mm)", Lng_GetText(text), v / Grain(), v * 467 / 4);
}

void FzgEd_FormatSelection(wch* sizeText, wch* cornerText, i32 size) {
  FzgRange r;
  if (FzgEd_Selection(g_fzg.selView, &r)) {
    Str_Copy(sizeText, u"---");
    Str_Copy(cornerText, u"---");
    return;
  }
  const i32 s = Grain();
  // Size and corners are shown in graphic pixels, so buffer coordinates are divided by the grain.
  const i32 w = (r.x1 - r.x0 + 1) / s, h = (r.y1 - r.y0 + 1) / s;
  Fmt_Print(sizeText, size, u"%i x %i (%i x %i mm\u00B2)", w, h, w * 467 / g_fzg.zoom, h * 467 / g_fzg.zoom);
  Fmt_Print(cornerText, size, u"(%i, %i) - (%i, %i)", r.x0 / s, r.y0 / s, r.x1 / s, r.y1 / s);
}

void FzgEd_FormatMeasures(wch out[4][96]) {
  // The four texts start empty, so a vehicle and an element each fill all four lines with their
  // own measures.
  for (int i = 0; i < 4; ++i) Str_Copy(out[i], u"");
  if (g_fzg.kind == FZG_KIND_VEHICLE) {
    FzgEd_FormatMeasure(out[0], 96, FZGED_TEXT_LENGTH, g_fzg.length);
    FzgEd_FormatMeasure(out[1], 96, FZGED_TEXT_SIDE_HEIGHT, g_fzg.sideHeight);
    FzgEd_FormatMeasure(out[2], 96, FZGED_TEXT_WIDTH, g_fzg.endWidth);
    FzgEd_FormatMeasure(out[3], 96, FZGED_TEXT_END_HEIGHT, g_fzg.endHeight);
    return;
  }
  const FzgArea& a = g_fzg.area[g_fzg.plane];
  FzgEd_FormatMeasure(out[0], 96, FZGED_TEXT_LEFT, a.x);
  FzgEd_FormatMeasure(out[1], 96, FZGED_TEXT_BOTTOM, a.y);
  FzgEd_FormatMeasure(out[2], 96, FZGED_TEXT_WIDTH, a.w);
  FzgEd_FormatMeasure(out[3], 96, FZGED_TEXT_HEIGHT, a.h);
}

void FzgEd_FormatTitle(wch* out, i32 size) {
  wch name[OS_MAX_PATH];
  int folder;
  if (FzgEd_FileName(g_fzg.zoom, name, &folder)) name[0] = 0;
  // Only the file's own name: a user graphic's name carries its folder.
  const wch* shown = name;
  // Only what follows the last separator is kept, in either form: "a/b.x" shows as "b.x".
  for (const wch* p = name; *p; ++p)
    if (*p == u'\\' || *p == u'/') shown = p + 1;
  if (g_fzg.kind == FZG_KIND_VEHICLE) {
    const wch* suffix = g_fzg.mode == 0   ? Lng_GetText(FZGED_TEXT_FIRST_COPY)
                        : g_fzg.mode == 1 ? Lng_GetText(FZGED_TEXT_SECOND_COPY)
                                          : u"";
    Fmt_Print(out, size, u"%s%i %s \"%s\"%s", Lng_GetText(FZGED_TEXT_TITLE_ZOOM), g_fzg.zoom,
              Lng_GetText(FZGED_TEXT_VEHICLE), shown, suffix);
  } else {
    Fmt_Print(out, size, u"%s%i %s \"%s\"", Lng_GetText(FZGED_TEXT_TITLE_ZOOM), g_fzg.zoom,
              Lng_GetText(FZGED_TEXT_ELEMENT), shown);
  }
  const wch* mark = Lng_GetText(MENU_TEXT_CHANGED);
  if (g_fzg.modified && Str_Len(out) < 459 - Str_Len(mark) && Str_Len(out) + 1 + Str_Len(mark) < size) {
    Str_Append(out, u" ");
    Str_Append(out, mark);
  }
}

void FzgEd_UpdateTitle(void* dialog) {
  if (!dialog) return;
  wch title[460];
  FzgEd_FormatTitle(title, 460);
  FzgEd_PlatformSetTitle(dialog, title);
}

// op 1 marks the graphic modified, op 2 clears the mark, and any other op only asks. The title is
// rewritten only when the mark actually changes.
int FzgEd_ModifiedFlag(void* dialog, int op) {
  const int was = g_fzg.modified;
  if (op == 1) g_fzg.modified = 1;
  if (op == 2) g_fzg.modified = 0;
  if (was != g_fzg.modified) FzgEd_UpdateTitle(dialog);
  return g_fzg.modified;
}

// Only the vehicle editor's two extra end views can be hidden, and only while extraViews is off.
int FzgEd_ViewShown(int view) {
  return !(g_fzg.kind == FZG_KIND_VEHICLE && (view == FZG_VIEW_EXTRA || view == FZG_VIEW_EXTRA + 1) &&
           !g_fzg.extraViews);
}

// Answers whether the pixel lies on the outline drawn around the used part of a view, and hands
// back a dx, dy with it. For an element used 0..127 x 0..63, columns 0 and 128 are on it from y -1
// to 64.
int FzgEd_OutlineAt(int view, i32 x, i32 y, i32* dx, i32* dy) {
  FzgRange e;
  if (!FzgEd_ViewShown(view) || FzgEd_GraphicExtent(view, &e)) return 0;
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    // A frame just around the plane's used area.
    const int column = (x == e.x0 || x == e.x1 + 1) && y >= e.y0 - 1 && y <= e.y1 + 1;
    const int row = (y == e.y0 - 1 || y == e.y1 + 1) && x >= e.x0 && x <= e.x1 + 1;
    *dx = -1;
    *dy = 0;
    return column || row;
  }
  // The side views mark the column after the picture and its top row, the
  // other views the column and the row after it.
  if (IsSideView(view)) {
    *dx = 0;
    *dy = -1;
    return x == e.x1 + 1 || y == e.y0;
  }
  *dx = 1;
  *dy = 0;
  return x == e.x1 + 1 || y == e.y1 + 1;
}

// Returns the colour to draw and sets *mark to a frame colour, or to 0xFFFFFFFF for none. Later
// marks override earlier ones, so the selection's border wins over the clock box, which wins over
// the smoke box and the grid.
u32 FzgEd_DrawPixel(void* dialog, u32* mark, int view, i32 y, i32 x) {
  static const u32 kLightFlags[4] = {0, 121, 57, 25};
  (void)dialog;
  *mark = 0xFFFFFFFFu;
  const u32 v = FzgEd_GetPixel(view, x, y, FzgEd_CurrentLayer(view));
  u32 c;
  if (v & 0x80000000u) {
    const int marker = v == FZG_TRANSPARENT || v == FZG_BACKGROUND;
    *mark = v == FZG_TRANSPARENT ? 0x7F7F7Fu : v == FZG_BACKGROUND ? 0x00FF00u : 0xC8C8C8u;
    // Transparent and background pixels are drawn as palette colour 131 and told apart by their
    // marks; any other special value gets one fixed colour.
    c = marker ? (Pal_ColourCodeToBgr(131) & 0xFFFFFFu) : 0x643200u;
  } else {
    c = Map_ShadeColour(v, kLightFlags[g_fzg.light & 3]) & 0xFFFFFFu;
  }
  // In the element editor every 128th column and every 64th row is marked.
  if (g_fzg.kind == FZG_KIND_ELEMENT && (x % 128 == 0 || y % 64 == 0)) *mark = 0x009600u;
  if (SmokeOn()) {
    const i32 w = g_fzg.place[2] > 0 ? g_fzg.place[2] : 1;
    // The smoke box is place[2] pixels wide (at least 1) and 21 rows high from place[0], place[1].
    if (OnEdge(x, y, g_fzg.place[0], g_fzg.place[1], g_fzg.place[0] + w - 1, g_fzg.place[1] + 20))
      *mark = (g_fzg.markerKind & GFX_FX_SMOKE) ? 0x646464u : 0xC8C8C8u;
  }
  if (ClockOn() && OnEdge(x, y, g_fzg.marker[0], g_fzg.marker[1], g_fzg.marker[2], g_fzg.marker[3]))
    *mark = 0xFA9696u;
  FzgRange sel;
  if (FzgEd_Selection(view, &sel) == 0 && x >= sel.x0 && x <= sel.x1 && y >= sel.y0 && y <= sel.y1 &&
      (x == sel.x0 || x == sel.x1 || y == sel.y0 || y == sel.y1))
    *mark = ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 384 ? 0x000000u : 0xFFFFFFu;
  return c;
}

// ================================================================ element options

int FzgEd_SetOptionRadio(void* dialog, int id) {
  // There are three radio groups: smoke, clock and hands. The answer is 1 for the vehicle editor,
  // an unknown id, hands without a clock, or a choice that changes nothing; 0 means the kind word
  // changed and the graphic is marked modified.
  if (g_fzg.kind != FZG_KIND_ELEMENT) return 1;
  u32 k = g_fzg.markerKind;
  if (id >= FZG_ID_SMOKE_FIRST && id <= FZG_ID_SMOKE_FIRST + 2) {
    k &= ~kSmoke;
    if (id == FZG_ID_SMOKE_FIRST + 1) k |= GFX_FX_LIGHT_SMOKE;
    if (id == FZG_ID_SMOKE_FIRST + 2) k |= GFX_FX_SMOKE;
    // Smoke without a width has no particles: a new source stands in the
    // middle of the cell, two zoom-1 pixels wide.
    if ((k & kSmoke) && g_fzg.place[2] <= 0) {
      g_fzg.place[0] = 60;
      g_fzg.place[1] = 32;
      g_fzg.place[2] = 8;
    }
  } else if (id >= FZG_ID_CLOCK_FIRST && id <= FZG_ID_CLOCK_FIRST + 2) {
    // The first clock radio is off, the second an analogue clock and the third a digital one.
    k &= ~u32(GFX_FX_CLOCK | CLOCK_DIGITAL);
    if (id != FZG_ID_CLOCK_FIRST) k |= GFX_FX_CLOCK;
    if (id == FZG_ID_CLOCK_FIRST + 2) k |= CLOCK_DIGITAL;
  } else if (id >= FZG_ID_HANDS_FIRST && id <= FZG_ID_HANDS_FIRST + 2) {
    if (!(k & GFX_FX_CLOCK)) return 1;
    k &= ~u32(CLOCK_MINUTES | CLOCK_SECONDS);
    if (id != FZG_ID_HANDS_FIRST) k |= CLOCK_MINUTES;
    if (id == FZG_ID_HANDS_FIRST + 2) k |= CLOCK_SECONDS;
  } else {
    return 1;
  }
  if (k == g_fzg.markerKind) return 1;
  const int clockSwitchedOn = (k & GFX_FX_CLOCK) && !(g_fzg.markerKind & GFX_FX_CLOCK);
  g_fzg.markerKind = k;
  if (clockSwitchedOn) {
    // A clock needs a face the compositor can draw hands into.
    g_fzg.boxUnset = 0;
    // The clock box is widened and heightened to at least 12 pixels, keeping its left and bottom
    // edges.
    if (g_fzg.marker[2] - g_fzg.marker[0] < 12) g_fzg.marker[2] = g_fzg.marker[0] + 12;
    if (g_fzg.marker[3] - g_fzg.marker[1] < 12) g_fzg.marker[3] = g_fzg.marker[1] + 12;
  }
  FzgEd_ModifiedFlag(dialog, 1);
  return 0;
}

void FzgEd_OptionRadios(int out[3]) {
  const u32 k = g_fzg.markerKind;
  out[0] = FZG_ID_SMOKE_FIRST + ((k & GFX_FX_SMOKE) ? 2 : (k & GFX_FX_LIGHT_SMOKE) ? 1 : 0);
  out[1] = FZG_ID_CLOCK_FIRST + (!(k & GFX_FX_CLOCK) ? 0 : (k & CLOCK_DIGITAL) ? 2 : 1);
  // The hands group answers 0 rather than an id while no clock is set.
  out[2] = !(k & GFX_FX_CLOCK) ? 0 : FZG_ID_HANDS_FIRST + ((k & CLOCK_SECONDS) ? 2 : (k & CLOCK_MINUTES) ? 1 : 0);
}

void FzgEd_FormatOptionValues(wch out[FZG_OPTION_TEXTS][64]) {
  const i32 s = Grain();
  // The texts are smoke x, y and width, then clock x, y and width, shown rounded down to whole
  // graphic pixels; a text is "---" while its option is off.
  const i32 values[FZG_OPTION_TEXTS] = {g_fzg.place[0],  g_fzg.place[1],  g_fzg.place[2],
                                        g_fzg.marker[0], g_fzg.marker[1], g_fzg.marker[2] - g_fzg.marker[0]};
  for (int i = 0; i < FZG_OPTION_TEXTS; ++i) {
    if (!(i < 3 ? SmokeOn() : ClockOn()))
      Str_Copy(out[i], u"---");
    else
      Fmt_Print(out[i], 64, u"%s = %i", Lng_GetText(TextId(FZGED_TEXT_SMOKE_FIRST + i)), FloorTo(values[i], s) / s);
  }
}

// ================================================================ keys and help

// Zoom 1 chosen with F11 stays the vehicle editor's choice for zoom 2 while
// the program runs.
static int s_keepZoomOne;

int FzgEd_KeyCommand(int kind, u32 code, int ctrl, int shift, int inNameField) {
  if (inNameField) return 0;
  // Character codes 3 and 22 are the control characters of Ctrl+C and Ctrl+V.
  if (kind == FZG_KEY_CHAR) return code == 3 ? FZG_ID_COPY : code == 22 ? FZG_ID_PASTE : 0;
  // Insert counts only with exactly one of Ctrl and Shift: Ctrl+Insert copies and Shift+Insert
  // pastes.
  if (code != FZG_VK_INSERT || ctrl == shift) return 0;
  return ctrl ? FZG_ID_COPY : FZG_ID_PASTE;
}

// Vehicle editor only: F11 switches zoom 1 and 2 (never at zoom 4) and remembers the choice, F10
// shows or hides the extra views, and F2 switches double length. Answers 1 when one of these was
// handled.
int FzgEd_HelpButton(void* dialog, int held) {
  if (g_fzg.kind != FZG_KIND_VEHICLE || !g_fzg.buffer) return 0;
  if (held & FZG_HELD_F11) {
    if (g_fzg.zoom == 4) return 0;
    g_fzg.zoom = g_fzg.zoom == 1 ? 2 : 1;
    s_keepZoomOne = g_fzg.zoom == 1;
  } else if (held & FZG_HELD_F10) {
    g_fzg.extraViews = !g_fzg.extraViews;
  } else if (held & FZG_HELD_F2) {
    g_fzg.doubleLength = !g_fzg.doubleLength;
    // Double length changes every scroll range, so the old offsets are dropped.
    for (i32& offset : g_fzg.scroll) offset = 0;
  } else {
    return 0;
  }
  // Only the way the views show the picture changed: nothing to store.
  FzgEd_UpdateTitle(dialog);
  return 1;
}

// ================================================================ bars

namespace {

struct Bar {
  i32* value;
  i32 low, high, step, page;
  int up;     // the line-up code raises the value
  int scroll;  // a scroll offset (not a size of the graphic)
  // When set, this edge moves by the same amount as value, so the clock box keeps its size when it
  // is moved.
  i32* follow = nullptr;  // moves by as much as the value (the clock box's other edge)
};

// What a bar moves, in which range and steps.
int BarOf(int bar, i32 visible, Bar* b) {
  const i32 s = Grain(), m = 2 * s;
  FzgArea& a = g_fzg.area[g_fzg.plane];
  // The scroll range ends where the last part of the extent becomes visible, never below 0: extent
  // 128 with 100 visible gives 28.
  auto end = [&](i32 extent) { return extent - visible > 0 ? extent - visible : 0; };
  const i32 twice = g_fzg.doubleLength ? 2 : 1;
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    switch (bar) {
      case FZG_BAR_SCROLL: *b = Bar{&g_fzg.scroll[0], 0, end(FZG_PLANE_ROWS), s, 16, 0, 1}; return 0;
      // These ranges keep the used area inside the plane: with width 128, x can go up to 252 - 128
      // = 124.
      case FZG_BAR_AREA_X: *b = Bar{&a.x, -128, 252 - a.w, s, 4 * s, 0, 0}; return 0;
      case FZG_BAR_AREA_WIDTH: *b = Bar{&a.w, 4, 256 - a.x, s, 4 * s, 0, 0}; return 0;
      case FZG_BAR_AREA_Y: *b = Bar{&a.y, -64, 380 - a.h, s, 4 * s, 0, 0}; return 0;
      case FZG_BAR_AREA_HEIGHT: *b = Bar{&a.h, 4, 384 - a.y, s, 4 * s, 0, 0}; return 0;
    }
    i32* box = g_fzg.marker;
    if (bar >= FZG_BAR_SMOKE && bar <= FZG_BAR_SMOKE + 2 && SmokeOn()) {
      i32* place = g_fzg.place;
      if (bar == FZG_BAR_SMOKE) *b = Bar{&place[0], -128, 252 - place[2], 4, 16, 0, 0};
      if (bar == FZG_BAR_SMOKE + 1) *b = Bar{&place[1], -64, 360, 4, 16, 0, 0};
      if (bar == FZG_BAR_SMOKE + 2) *b = Bar{&place[2], 0, 256 - place[0], 4, 16, 0, 0};
      return 0;
    }
    if (bar >= FZG_BAR_CLOCK && bar <= FZG_BAR_CLOCK + 2 && ClockOn()) {
      if (bar == FZG_BAR_CLOCK) *b = Bar{&box[0], -128, 255 - (box[2] - box[0]), s, 4 * s, 0, 0, &box[2]};
      if (bar == FZG_BAR_CLOCK + 1) *b = Bar{&box[1], -64, 383 - (box[3] - box[1]), s, 4 * s, 0, 0, &box[3]};
      // The size: the right edge, the top following.
      if (bar == FZG_BAR_CLOCK + 2) {
        // The right edge may lie at most 128 beyond the left one and at most at 255, and it must
        // leave the following top edge at or below 383.
        i32 high = box[0] + 128 < 255 ? box[0] + 128 : 255;
        if (box[2] + 383 - box[3] < high) high = box[2] + 383 - box[3];
        *b = Bar{&box[2], box[0] + 12, high, s, 4 * s, 0, 0, &box[3]};
      }
      return 0;
    }
    return 1;
  }
  switch (bar) {
    case FZG_BAR_SCROLL:
    case FZG_BAR_SCROLL + 1:
      *b = Bar{&g_fzg.scroll[bar - FZG_BAR_SCROLL], 0, end(g_fzg.length * twice), s, 16, 0, 1};
      return 0;
    case FZG_BAR_SCROLL + 2:
    case FZG_BAR_SCROLL + 3:
      *b = Bar{&g_fzg.scroll[bar - FZG_BAR_SCROLL], 0, end(g_fzg.length / 2 * twice), s, 16, 0, 1};
      return 0;
    // up is set for the heights and the width, so a bar position reads the other way round from
    // the value.
    case FZG_BAR_SIDE_HEIGHT: *b = Bar{&g_fzg.sideHeight, 8, 56, s, 4 * s, 1, 0}; return 0;
    case FZG_BAR_END_WIDTH: *b = Bar{&g_fzg.endWidth, 16, 64, m, 2 * m, 1, 0}; return 0;
    case FZG_BAR_END_HEIGHT: *b = Bar{&g_fzg.endHeight, 8, 56, s, 4 * s, 1, 0}; return 0;
  }
  return 1;
}

}  // namespace

int FzgEd_BarRange(int bar, i32 visible, i32* low, i32* high, i32* pos) {
  Bar b;
  if (BarOf(bar, visible, &b)) return 1;
  *low = b.low;
  *high = b.high > b.low ? b.high : b.low;
  *pos = b.up ? b.low + b.high - *b.value : *b.value;
  return 0;
}

int FzgEd_ScrollBar(void* dialog, int bar, int code, i32 thumb, i32 visible) {
  Bar b;
  if (BarOf(bar, visible, &b)) return 0;
  i32 v = *b.value;
  const i32 dir = b.up ? -1 : 1;
  switch (code) {
    case FZG_SB_LINEUP: v -= dir * b.step; break;
    case FZG_SB_LINEDOWN: v += dir * b.step; break;
    case FZG_SB_PAGEUP: v -= dir * b.page; break;
    case FZG_SB_PAGEDOWN: v += dir * b.page; break;
    case FZG_SB_THUMBPOSITION:
    case FZG_SB_THUMBTRACK: v = b.up ? b.low + b.high - thumb : thumb; break;
    case FZG_SB_TOP: v = b.up ? b.high : b.low; break;
    case FZG_SB_BOTTOM: v = b.up ? b.low : b.high; break;
    default: return 0;
  }
  // A range whose upper end has fallen below its lower end, for example once the area fills the
  // plane, shrinks to the one value low.
  if (b.high < b.low) b.high = b.low;
  if (v > b.high) v = b.high;
  if (v < b.low) v = b.low;
  // Whole graphic pixels only (the ranges' ends are whole ones).
  v = b.low + FloorTo(v - b.low, b.step);
  if (v == *b.value) return 0;
  if (b.follow) *b.follow += v - *b.value;
  *b.value = v;
  // Scrolling only moves the view; every other bar changes the graphic and marks it modified.
  if (!b.scroll) FzgEd_ModifiedFlag(dialog, 1);
  return 1;
}

// ================================================================ undo

void FzgEd_UndoClear(void* dialog) {
  // Drops the whole history, redo tail included, and disables both buttons when a dialog is given.
  FreeFrom(g_fzg.firstSnapshot);
  g_fzg.firstSnapshot = g_fzg.currentSnapshot = nullptr;
  g_fzg.undoEnabled = g_fzg.redoEnabled = 0;
  if (dialog) {
    FzgEd_PlatformEnable(dialog, FZG_ID_UNDO, 0);
    FzgEd_PlatformEnable(dialog, FZG_ID_REDO, 0);
  }
}

void FzgEd_UndoSave(void* dialog, int view, i32 left, i32 low, i32 right, i32 high) {
  FzgRange b;
  if (FzgEd_ViewBounds(g_fzg.kind, view, &b)) return;
  // A rectangle that is empty or reaches outside the view's bounds saves nothing and leaves the
  // history as it was.
  if (right < left || high < low || left < b.x0 || right > b.x1 || low < b.y0 || high > b.y1) return;
  // The redo tail goes first: a new change ends what was undone.
  if (g_fzg.currentSnapshot) {
    FreeFrom(g_fzg.currentSnapshot->next);
    g_fzg.currentSnapshot->next = nullptr;
  } else {
    FreeFrom(g_fzg.firstSnapshot);
    g_fzg.firstSnapshot = nullptr;
  }
  const u32 count = u32(right - left + 1) * u32(high - low + 1);
  // The struct already holds one pixel, so count - 1 more are added: a 4 x 4 square needs 15 extra
  // values.
  FzgSnapshot* s = static_cast<FzgSnapshot*>(Heap_Alloc(u32(sizeof(FzgSnapshot)) + (count - 1) * 4u));
  if (!s) {
    // Without the snapshot the history is what is left after dropping the
    // redo tail, and the buttons say so.
    ShowUndoButtons(dialog);
    return;
  }
  s->next = nullptr;
  s->prev = g_fzg.currentSnapshot;
  if (g_fzg.currentSnapshot)
    g_fzg.currentSnapshot->next = s;
  else
    g_fzg.firstSnapshot = s;
  g_fzg.currentSnapshot = s;
  s->view = view;
  s->left = left;
  s->low = low;
  s->right = right;
  s->high = high;
  // The layer is recorded with the pixels, so an undo puts them back on the same plane or copy
  // even after a switch.
  s->layer = FzgEd_CurrentLayer(view);
  u32* p = s->pixels;
  for (i32 y = low; y <= high; ++y)
    for (i32 x = left; x <= right; ++x) *p++ = FzgEd_GetPixel(view, x, y, s->layer);
  ShowUndoButtons(dialog);
}

// Swaps the current snapshot's pixels back and steps to the one before it; with no history nothing
// happens.
void FzgEd_Undo(void* dialog) {
  FzgSnapshot* s = g_fzg.currentSnapshot;
  if (!s) return;
  Exchange(dialog, s);
  g_fzg.currentSnapshot = s->prev;
  ShowUndoButtons(dialog);
}

void FzgEd_Redo(void* dialog) {
  // The node after the current one, or the first node when everything has been undone.
  FzgSnapshot* s = g_fzg.currentSnapshot ? g_fzg.currentSnapshot->next : g_fzg.firstSnapshot;
  if (!s) return;
  Exchange(dialog, s);
  g_fzg.currentSnapshot = s;
  ShowUndoButtons(dialog);
}

// Counts every node, the redo tail included.
i32 FzgEd_UndoCount(void) {
  i32 n = 0;
  for (FzgSnapshot* s = g_fzg.firstSnapshot; s; s = s->next) ++n;
  return n;
}

// ================================================================ opening

namespace {

// Runs the dialog until it ends unmodified, stored or left on purpose: a
// modified graphic asks first (Yes stores, and shows the dialog again when
// that fails; Cancel shows it again). The buffer is freed at the end.
int RunAndAsk(int templateId, u32 question) {
  // The run starts unmodified, so only changes made during it lead to the question.
  FzgEd_ModifiedFlag(nullptr, 2);
  int end;
  for (;;) {
    end = FzgEd_PlatformRun(templateId);
    // 0: no dialog ran (no window system), so nothing can be shown again.
    if (end == 0 || !FzgEd_ModifiedFlag(nullptr, 0)) break;
    const int answer = Msg_Ask(question, Lng_GetText(FZGED_TEXT_STORE_ASK), 1);
    if (answer == DLG_RESULT_YES) {
      const int stored = g_fzg.kind == FZG_KIND_VEHICLE
                             ? FzgEd_StoreVehicle(g_fzg.vehicle, g_fzg.zoom)
                             : FzgEd_StoreElement(g_fzg.code, g_fzg.state, g_fzg.variant, g_fzg.zoom, g_fzg.sub);
      // A failed store shows the dialog again instead of losing the changes.
      if (stored == 0) break;
      continue;
    }
    // Any answer other than Yes or Cancel ends the run without storing.
    if (answer != DLG_RESULT_CANCEL) break;
  }
  FzgEd_FreeBuffer();
  return end;
}

}  // namespace

// Zoom 2 shows as zoom 1 once F11 has chosen zoom 1, for as long as the program runs.
int FzgEd_DisplayZoom(int zoom) { return zoom == 2 && s_keepZoomOne ? 1 : zoom; }

int FzgEd_OpenVehicle(VehicleId vehicle, int zoom) {
  // Answers 0 for a zoom other than 1, 2 or 4, an unknown vehicle, no memory for the buffer or a
  // picture that does not load; otherwise it answers the run's end.
  if ((zoom != 1 && zoom != 2 && zoom != 4) || !Gfx_FindVehicleRecord(vehicle)) return 0;
  zoom = FzgEd_DisplayZoom(zoom);
  if (FzgEd_AllocBuffer(FZG_KIND_VEHICLE, zoom)) return 0;
  if (!FzgEd_LoadVehicleFallback(nullptr, vehicle, zoom)) {
    FzgEd_FreeBuffer();
    return 0;
  }
  g_fzg.vehicle = vehicle;
  return RunAndAsk(FZG_DLG_VEHICLE, 595);
}

int FzgEd_OpenElement(GraphicCode code, i32 state, i32 third, int zoom, i32 variant) {
  if (zoom != 1 && zoom != 2 && zoom != 4) return 0;
  // An element code's picture variant is the one of its state.
  if (code < GFX_FIRST_PICTURE_CODE) variant = Gfx_ElementVariantIndex(code, state, nullptr);
  wch name[OS_MAX_PATH];
  // When the file name lookup answers 3, the element has no single file to edit, and the editor
  // does not open.
  if (Gfx_ElementFileName(code, state, third, zoom, name, code < GFX_FIRST_PICTURE_CODE ? 0 : variant) == 3) {
    Msg_WarnId(FZGED_MSG_NO_SINGLE_FILE, FZGED_TEXT_NO_SINGLE_FILE);
    return 0;
  }
  if (FzgEd_AllocBuffer(FZG_KIND_ELEMENT, zoom)) return 0;
  g_fzg.code = code;
  g_fzg.state = state;
  g_fzg.sub = third;
  g_fzg.variant = variant;
  FzgEd_LoadElement(nullptr, code, state, third, variant, zoom);
  // The name as loaded is kept apart from the name being edited.
  Str_Copy(g_fzg.storedName, g_fzg.name);
  return RunAndAsk(FZG_DLG_ELEMENT, 593);
}

// ---------------------------------------------------------------- registration

// The graphic editor on a cell's picture: args are the code, state, variant,
// the placed symbol's data and the zoom.
static int FzgEd_CellDialog(i32, i32, i32, u32, const i32* args) {
  if (!args) return 0;
  // Arguments arrive as code, state, variant, symbol data and zoom, so args[3] and args[2] are
  // swapped into FzgEd_OpenElement's third and variant places.
  return FzgEd_OpenElement(GraphicCode(args[0]), args[1], args[3], args[4], args[2]);
}

const ModReg* FzgEd_Registration(void) {
  // The editor opens only from a cell of the graphic kind; it registers no command.
  static const ModRegKind kinds[] = {
      {EWIN_KIND_GRAPHIC, nullptr, FzgEd_CellDialog, nullptr},
  };
  static const ModReg table = {"fzged", nullptr, 0, MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
