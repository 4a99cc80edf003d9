// The graphic editor's pixels in and out: loading from the graphics store,
// the single-file writers, the clipboard text and bitmap, mirror, reduce
// and the fitting of the element planes.
#include <cstring>

#include "dialogs/fzged.h"
#include "platform/clip.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/blit.h"
#include "render/gfxfile.h"
#include "render/map.h"
#include "render/preview.h"

namespace {

// Maps a picture zoom to its grain, the editor pixels per picture pixel along each axis: zoom 4
// gives 1, zoom 2 gives 2, and any other value gives 4, as zoom 1 does.
i32 GrainOf(int zoom) { return zoom == 4 ? 1 : zoom == 2 ? 2 : 4; }
// Index into the three-entry per-zoom arrays of the store: zoom 4 gives 2, zoom 2 gives 1, and any
// other value gives 0.
int FzgEdIo_ZoomIndex(int zoom) { return zoom == 4 ? 2 : zoom == 2 ? 1 : 0; }

// Fills all FZG_BUFFER_PIXELS dwords of the editor buffer with FZG_TRANSPARENT, so no earlier
// picture survives a load.
void ClearBuffer(void) { Asm_FillDwords(g_fzg.buffer, FZG_TRANSPARENT, FZG_BUFFER_PIXELS); }

// How a vehicle section lies in the editor: the view, the copy, whether it
// is the second picture of double length, and its shape (0 rows of the
// side height, 1 columns of half the length, 2 rows of the end size).
struct SectionView {
  int view, copy, second, shape;
};
// Indexed by the section number k that Gfx_VehicleSection takes. Entries 8 to 11 are the second
// half of double-length pictures, and 12 to 15 are copy 1 of the two side views.
const SectionView kSections[VEH_SECTIONS] = {
    {FZG_VIEW_SIDE_UPPER, 0, 0, 0},
    {FZG_VIEW_SIDE, 0, 0, 0},
    {FZG_VIEW_TOP, 0, 0, 1},
    {FZG_VIEW_END, 0, 0, 2},
    {FZG_VIEW_TOP + 1, 0, 0, 1},
    {FZG_VIEW_END + 1, 0, 0, 2},
    {FZG_VIEW_EXTRA, 0, 0, 2},
    {FZG_VIEW_EXTRA + 1, 0, 0, 2},
    {FZG_VIEW_SIDE_UPPER, 0, 1, 0},
    {FZG_VIEW_SIDE, 0, 1, 0},
    {FZG_VIEW_TOP, 0, 1, 1},
    {FZG_VIEW_TOP + 1, 0, 1, 1},
    {FZG_VIEW_SIDE_UPPER, 1, 0, 0},
    {FZG_VIEW_SIDE_UPPER, 1, 1, 0},
    {FZG_VIEW_SIDE, 1, 0, 0},
    {FZG_VIEW_SIDE, 1, 1, 0},
};

}  // namespace

// The side view whose picture the trains and the composition dialog draw
// facing that way: asked of the drawing's own choice, so the labels cannot
// disagree with it.
int FzgEd_SideViewFacing(u32 facing) {
  // Only the left and right facings have a side picture; any other value gives 0.
  if (facing != MAP_VEH_LEFT && facing != MAP_VEH_RIGHT) return 0;
  // The section the drawing chooses for this facing picks the view from the table; a section
  // outside the table gives 0.
  const int section = Spr_CrosswiseSection(nullptr, int(facing), 0);
  return section >= 0 && section < VEH_SECTIONS ? kSections[section].view : 0;
}

namespace {

// The editor place of pixel i of a section at grain s, whose sizes at the
// file's zoom are len, a, b, c.
void SectionPlace(const SectionView& sv, u32 i, i32 len, i32 a, i32 b, i32 s, i32* x, i32* y) {
  // Shape 0 is row-major with len columns, and its rows end just above y 56. For example, len 10,
  // a 3, s 4 and i 13 give x 12 and y 56-12+4 = 48; the second picture adds len*s = 40 to x.
  if (sv.shape == 0) {
    *x = i32(i % u32(len)) * s + (sv.second ? len * s : 0);
    *y = 56 - a * s + i32(i / u32(len)) * s;
  } else if (sv.shape == 1) {
    // Shape 1 fills columns of half the length. For example, len 10 gives half 5, and i 7 at s 4
    // lands at x 4, y 8; the second picture moves down by half*s = 20. Shape 2 is row-major with b
    // columns.
    const i32 half = len / 2;
    *x = i32(i / u32(half)) * s;
    *y = i32(i % u32(half)) * s + (sv.second ? half * s : 0);
  } else {
    *x = i32(i % u32(b)) * s;
    *y = i32(i / u32(b)) * s;
  }
}

// Puts a block in the store's section order into the views at grain s.
void PutVehicleBlock(const u32* pixels, u32 count, i32 len, i32 a, i32 b, i32 c, u32 fileFlags, i32 s) {
  // Only the top-left editor pixel of each s by s cell is written here; the caller's
  // FzgEd_ReduceZoom fills the rest of the cell from it.
  for (int k = 0; k < VEH_SECTIONS; ++k) {
    u32 size;
    const i64 first = Gfx_VehicleSection(u32(len), u32(a), u32(b), u32(c), fileFlags, k, &size);
    // A negative start marks a section the flags leave out. A section that would run past the
    // block's count is skipped whole rather than read beyond the block.
    if (first < 0 || u64(first) + size > count) continue;
    for (u32 i = 0; i < size; ++i) {
      i32 x, y;
      SectionPlace(kSections[k], i, len, a, b, s, &x, &y);
      // A null address means the place lies outside the view, and that pixel is dropped.
      if (u32* p = FzgEd_PixelAddress(kSections[k].view, x, y, kSections[k].copy)) *p = pixels[first + i];
    }
  }
}

// Takes the views into a block in section order at grain s.
void TakeVehicleBlock(u32* pixels, i32 len, i32 a, i32 b, i32 c, u32 fileFlags, i32 s) {
  // The reverse of PutVehicleBlock: it reads the corner pixel of each cell. The caller sizes
  // pixels with GfxFile_VehiclePixelCount for the same sizes and flags.
  for (int k = 0; k < VEH_SECTIONS; ++k) {
    u32 size;
    const i64 first = Gfx_VehicleSection(u32(len), u32(a), u32(b), u32(c), fileFlags, k, &size);
    // Sections the flags leave out are not taken.
    if (first < 0) continue;
    for (u32 i = 0; i < size; ++i) {
      i32 x, y;
      SectionPlace(kSections[k], i, len, a, b, s, &x, &y);
      pixels[first + i] = FzgEd_GetPixel(kSections[k].view, x, y, kSections[k].copy);
    }
  }
}

// Sizes arrive in editor pixels, already multiplied by the grain. Mode 0 means the file carries a
// second copy of a side view; mode 2 means it does not, and VehicleOptions then looks for none.
void SetVehicleGeometry(i32 length4, i32 h, i32 w, i32 d, u32 fileFlags) {
  g_fzg.length = length4;
  g_fzg.sideHeight = h;
  g_fzg.endWidth = w;
  g_fzg.endHeight = d;
  g_fzg.extraViews = (fileFlags & GFX_VF_EXTRA_VIEWS) != 0;
  g_fzg.doubleLength = (fileFlags & GFX_VF_DOUBLE) != 0;
  // With either copy flag set the editor works with both copies; otherwise it stays in mode 2.
  g_fzg.mode = (fileFlags & (GFX_VF_EXTRA_1 | GFX_VF_EXTRA_2)) ? 0 : 2;
}

// The first-line header of the clipboard text.
const wch kClipHead[] = u"VQORBACOPYZOOMX-3851,";

// "%s%i%s\r\n  %s %s\r\n" in 8 bits: what the single files carry before
// their 0x1A.
void HeaderText(char* out, int size, TextId kindText) {
  // The wide text is built first and then converted. A failed conversion leaves an empty header
  // rather than a partial one.
  wch wide[400];
  Fmt_Print(wide, 400, u"%s%i%s\r\n  %s %s\r\n", Lng_GetText(FZGED_TEXT_SINGLE_ZOOM), g_fzg.zoom, Lng_GetText(kindText),
            Lng_GetText(FZGED_TEXT_WRITTEN), Lng_GetText(LNG_TEXT_PROGRAM));
  if (Lng_WideToAnsi(wide, out, size) < 1) out[0] = 0;
}

// The vehicle's option word: the file's flag bits of the pictures it
// carries. Copy 1 of a side view is stored only where it differs from copy 0
// and is not wholly transparent.
u32 VehicleOptions(void) {
  // Bit 0x200 is always set. The zoom-1 writer keeps it in the option word; the zoom record's
  // flags take it as bit 1 through the shift by 8, and the file flags drop it.
  u32 option = 0x200;
  if (g_fzg.extraViews) option |= GFX_VF_EXTRA_VIEWS;
  if (g_fzg.doubleLength) option |= GFX_VF_DOUBLE;
  if (g_fzg.mode == 2) return option;
  static const int kViews[2] = {FZG_VIEW_SIDE_UPPER, FZG_VIEW_SIDE};
  static const u32 kBits[2] = {GFX_VF_EXTRA_1, GFX_VF_EXTRA_2};
  // A double-length picture puts its second half to the right of the first, so the comparison
  // covers twice the length.
  const i32 w = g_fzg.length * (g_fzg.doubleLength ? 2 : 1);
  for (int k = 0; k < 2; ++k) {
    int differs = 0, visible = 0;
    // This is the band of rows SectionPlace gives shape-0 sections: the sideHeight rows just above
    // y 56.
    for (i32 y = 56 - g_fzg.sideHeight; y < 56; ++y)
      for (i32 x = 0; x < w; ++x) {
        const u32 one = FzgEd_GetPixel(kViews[k], x, y, 1);
        if (one != FzgEd_GetPixel(kViews[k], x, y, 0)) differs = 1;
        if (one != FZG_TRANSPARENT) visible = 1;
      }
    // A copy that equals copy 0, or that is wholly transparent, adds no bit and so is not written.
    if (differs && visible) option |= kBits[k];
  }
  return option;
}

// The zoom folders of edited pictures are made on the first store.
void MakeFolder(int folder) {
  // Files named by a full path need no zoom folder.
  if (folder == FOLDER_FULLPATH) return;
  wch path[OS_MAX_PATH];
  // If the folder has no path, or its path is empty, nothing is made; a non-empty path keeps
  // path[n - 1] in range.
  if (Fio_FolderPath(folder, path, OS_MAX_PATH) || !path[0]) return;
  const i32 n = Str_Len(path);
  // A trailing separator is cut before the folder is created.
  if (path[n - 1] == u'\\' || path[n - 1] == u'/') path[n - 1] = 0;
  Os_CreateFolder(path);
}

// Each section ends with the flush marker, so no run crosses into the next section. The first
// nonzero result stops the section and is returned.
int WriteRleSection(const u32* pixels, u32 n) {
  for (u32 i = 0; i < n; ++i)
    if (int r = FzgEd_WriteRlePixel(pixels[i])) return r;
  return FzgEd_WriteRlePixel(GFX_RLE_FLUSH);
}

}  // namespace

int FzgEd_WriteRlePixel(u32 pixel) { return Gfx_WriteRleU32(pixel); }

// ================================================================ names

int FzgEd_FileName(int zoom, wch* name, int* folder) {
  // The name is cleared first, so a failed lookup never leaves an old name behind.
  name[0] = 0;
  if (g_fzg.kind == FZG_KIND_VEHICLE) {
    // A nonzero result means the vehicle has no file name at this zoom, and 1 is returned with the
    // folder unset.
    if (Gfx_VehicleFileName(g_fzg.vehicle, name, zoom)) return 1;
    // Where the store looks for the edited pictures of each zoom.
    *folder = (g_fzg.vehicle & VEH_USER_BIT) ? FOLDER_FULLPATH
              : zoom == 4                    ? FOLDER_ZOOM4
              : zoom == 2                    ? FOLDER_ZOOM2
                                             : FOLDER_ZOOM1;
    return 0;
  }
  // Codes below GFX_FIRST_PICTURE_CODE always use variant 0.
  const i32 variant = g_fzg.code < GFX_FIRST_PICTURE_CODE ? 0 : g_fzg.variant;
  return Gfx_ElementFilePath(g_fzg.code, g_fzg.state, g_fzg.sub, zoom, variant, name, folder) ? 1 : 0;
}

// ================================================================ reduce and planes

void FzgEd_ReduceZoom(int kind, int s) {
  // Grain 1 has no cells to fill, and other grains are not handled.
  if (s != 2 && s != 4) return;
  struct Pass {
    int view, layer;
  };
  // Vehicles use ten passes: the eight views of copy 0, then copy 1 of the two side views. The
  // layer field carries the copy there.
  Pass passes[12];
  int n = 0;
  if (kind == FZG_KIND_ELEMENT) {
    for (int p = 0; p < FZG_PLANES; ++p) passes[n++] = Pass{FZG_VIEW_SIDE, p};
  } else {
    static const int kViews[8] = {FZG_VIEW_SIDE_UPPER, FZG_VIEW_SIDE,    FZG_VIEW_TOP,       FZG_VIEW_END,
                                  FZG_VIEW_TOP + 1,    FZG_VIEW_END + 1, FZG_VIEW_EXTRA, FZG_VIEW_EXTRA + 1};
    for (int v : kViews) passes[n++] = Pass{v, 0};
    passes[n++] = Pass{FZG_VIEW_SIDE_UPPER, 1};
    passes[n++] = Pass{FZG_VIEW_SIDE, 1};
  }
  for (int k = 0; k < n; ++k) {
    FzgRange b;
    // Views that report no bounds are left as they are.
    if (FzgEd_ViewBounds(kind, passes[k].view, &b)) continue;
    // Cells start at the bounds' origin and step by the grain, and each cell copies its corner.
    // For example, at s 4 and x0 0, the cell at x 8 copies (8, y) to x 8 to 11, stopping at the
    // bounds' last row and column.
    for (i32 y = b.y0; y <= b.y1; y += s)
      for (i32 x = b.x0; x <= b.x1; x += s) {
        const u32* corner = FzgEd_PixelAddress(passes[k].view, x, y, passes[k].layer);
        if (!corner) continue;
        const u32 v = *corner;
        for (i32 yy = y; yy < y + s && yy <= b.y1; ++yy)
          for (i32 xx = x; xx < x + s && xx <= b.x1; ++xx)
            if (u32* p = FzgEd_PixelAddress(passes[k].view, xx, yy, passes[k].layer)) *p = v;
      }
  }
}

int FzgEd_IsPlaneEmpty(int plane) {
  // Vehicles never count as empty here. A plane number out of range counts as empty.
  if (g_fzg.kind == FZG_KIND_VEHICLE) return 0;
  if (plane < 0 || plane >= FZG_PLANES) return 1;
  // Only the plane's area is scanned, so pixels outside it do not make the plane count.
  const FzgArea& a = g_fzg.area[plane];
  for (i32 y = a.y; y < a.y + a.h; ++y)
    for (i32 x = a.x; x < a.x + a.w; ++x)
      if (FzgEd_GetPixel(FZG_VIEW_SIDE, x, y, plane) != FZG_TRANSPARENT) return 0;
  return 1;
}

int FzgEd_FitPlaneAreas(void) {
  if (g_fzg.kind != FZG_KIND_ELEMENT) return 0;
  int changed = 0;
  for (int p = 0; p < FZG_PLANES; ++p) {
    // The start values lie one beyond the scanned square, x -128 to 255 and y -64 to 383. A plane
    // with no opaque pixel keeps x1 below x0, and its area is left unchanged.
    i32 x0 = 256, x1 = -129, y0 = 384, y1 = -65;
    for (i32 y = -64; y <= 383; ++y)
      for (i32 x = -128; x <= 255; ++x)
        if (FzgEd_GetPixel(FZG_VIEW_SIDE, x, y, p) != FZG_TRANSPARENT) {
          if (x < x0) x0 = x;
          if (x > x1) x1 = x;
          if (y < y0) y0 = y;
          if (y > y1) y1 = y;
        }
    if (x1 < x0) continue;
    // For example, opaque columns 10 to 19 give x 10 and w 10.
    const FzgArea fit = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    FzgArea& a = g_fzg.area[p];
    if (fit.x != a.x || fit.y != a.y || fit.w != a.w || fit.h != a.h) {
      a = fit;
      changed = 1;
    }
  }
  // Returns 1 when any plane's area was changed, otherwise 0.
  return changed;
}

// ================================================================ loading

int FzgEd_LoadVehicleFile(void* dialog, VehicleId vehicle) {
  // Reads the zoom-1 vehicle file. It returns 3 when the record, buffer, name or opening fails, 9
  // for an unknown version, 4 for a length unlike the record's, 8 for other read or size failures,
  // and 0 on success.
  const VehicleRecord* v = Gfx_FindVehicleRecord(vehicle);
  if (!v || !g_fzg.buffer) return 3;
  // FzgEd_FileName names g_fzg.vehicle, so that field is swapped for the call and restored before
  // anything can return.
  const VehicleId saved = g_fzg.vehicle;
  g_fzg.vehicle = vehicle;
  wch name[OS_MAX_PATH];
  int folder;
  const int named = FzgEd_FileName(1, name, &folder);
  g_fzg.vehicle = saved;
  if (named || Fio_IsReadOpen() || Fio_OpenRead(name, 0, folder)) return 3;
  u16 version = 0, half = 0, len = 0, a = 0, b = 0, c = 0;
  u32 option = 0;
  int r = 8;
  do {
    if (Fio_ReadU16(&version)) break;
    // The version word stands as the bytes 03 85 (older files 03 83).
    version = u16((version << 8) | (version >> 8));
    // Only these two versions are read. 0x0385 carries a half word and a 32-bit option word;
    // 0x0383 carries one flag byte.
    if (version != 0x0385 && version != 0x0383) {
      r = 9;
      break;
    }
    if (version == 0x0385) {
      if (Fio_ReadU16(&half) || Fio_ReadU32(&option)) break;
    } else {
      u8 flagByte;
      if (Fio_ReadByte(&flagByte)) break;
      // The old flag byte's bit 64 means extra views and bit 128 means double length; no other
      // bits are taken.
      option = ((flagByte & 64) ? u32(GFX_VF_EXTRA_VIEWS) : 0u) | ((flagByte & 128) ? u32(GFX_VF_DOUBLE) : 0u);
    }
    if (Fio_ReadU16(&len) || Fio_ReadU16(&a) || Fio_ReadU16(&b) || Fio_ReadU16(&c)) break;
    // A file whose length differs from the vehicle record's is refused with 4.
    if (len != v->length) {
      r = 4;
      break;
    }
    if (version == 0x0385) {
      u16 ch = 1;
      int bad = 0;
      // Version 0x0385 carries a 16-bit text ended by a 0 word, which is skipped. The zoom-1
      // writer puts 0xFEFF then 0 there. The scan gives up after about 200000 words.
      for (int i = 0; ch && !bad; ++i) bad = i > 200000 || Fio_ReadU16(&ch);
      if (bad) break;
    }
    // A depth of 0 passes this check and is turned into 2 on the next line.
    if (a < 2 || a > 14 || b < 4 || b > 16 || c > 14) break;
    if (c == 0) c = 2;  // a depth of 0 stands for 8 editor pixels
    // Only the four picture flags are kept; the 0x200 bit and any others are dropped.
    const u32 fileFlags = option & (GFX_VF_EXTRA_VIEWS | GFX_VF_DOUBLE | GFX_VF_EXTRA_1 | GFX_VF_EXTRA_2);
    const u32 count = GfxFile_VehiclePixelCount(len, a, b, c, fileFlags);
    u32* pixels = static_cast<u32*>(Heap_Alloc(count * 4u));
    if (!pixels) break;
    Gfx_ReadRleU32(nullptr);
    // The editor changes only after the whole block has been read. A failed read leaves the
    // editor's picture as it was, and the result stays 8.
    if (Gfx_ReadRleBlock(pixels, count) == 0) {
      FzgEd_UndoClear(dialog);
      ClearBuffer();
      // The zoom-1 sizes are multiplied by grain 4.
      SetVehicleGeometry(i32(len) * 4, a * 4, b * 4, c * 4, fileFlags);
      PutVehicleBlock(pixels, count, len, a, b, c, fileFlags, 4);
      FzgEd_ReduceZoom(FZG_KIND_VEHICLE, 4);
      r = 0;
    }
    Heap_Free(pixels);
  } while (0);
  Fio_CloseRead();
  return r;
}

int FzgEd_LoadVehicle(void* dialog, VehicleId vehicle, int zoom) {
  const VehicleRecord* v = Gfx_FindVehicleRecord(vehicle);
  // Returns 1 for an unknown vehicle, an unsupported zoom or a missing buffer. g_fzg.vehicle is
  // set before any picture is found, so it stays set even on a later failure.
  if (!v || (zoom != 1 && zoom != 2 && zoom != 4) || !g_fzg.buffer) return 1;
  g_fzg.vehicle = vehicle;
  // At zoom 1 the single file is tried first. If it cannot be read, the picture in the store is
  // used.
  if (zoom == 1 && FzgEd_LoadVehicleFile(dialog, vehicle) == 0) {
    g_fzg.zoom = 1;
    return 0;
  }
  // A missing zoom-2 or zoom-4 picture is loaded into the store on demand.
  if (zoom != 1 && !Gfx_GetVehicleZoomPicture(v, zoom)) Gfx_LoadVehicleSetZoom(vehicle, zoom);
  const VehiclePicture& pic = v->zoom[FzgEdIo_ZoomIndex(zoom)];
  if (!pic.pixels || pic.length == 0) return 1;
  const i32 s = GrainOf(zoom);
  FzgEd_UndoClear(dialog);
  ClearBuffer();
  // The length always comes from the record in zoom-1 units times 4, while the other sizes use the
  // grain. For example, at zoom 2, a 6 gives 12 editor rows.
  SetVehicleGeometry(i32(v->length) * 4, pic.a * s, pic.b * s, pic.c * s, pic.fileFlags);
  PutVehicleBlock(pic.pixels, pic.count, pic.length, pic.a, pic.b, pic.c, pic.fileFlags, s);
  FzgEd_ReduceZoom(FZG_KIND_VEHICLE, s);
  g_fzg.zoom = zoom;
  return 0;
}

// Returns the zoom loaded, or 0 when nothing loaded. Zoom 4 tries 2 and then 1; zoom 2 tries 1;
// zoom 1 has no fallback. Zoom 4 falling to 1 shows the zoom-2 note.
int FzgEd_LoadVehicleFallback(void* dialog, VehicleId vehicle, int zoom) {
  g_fzg.note[0] = 0;
  if (FzgEd_LoadVehicle(dialog, vehicle, zoom) == 0) return zoom;
  int loaded = 0;
  if (zoom == 4 && FzgEd_LoadVehicle(dialog, vehicle, 2) == 0) {
    Str_Copy(g_fzg.note, Lng_GetText(FZGED_TEXT_ZOOM4_MISSING));
    loaded = 2;
  } else if (zoom != 1 && FzgEd_LoadVehicle(dialog, vehicle, 1) == 0) {
    Str_Copy(g_fzg.note, Lng_GetText(FZGED_TEXT_ZOOM2_MISSING));
    loaded = 1;
  }
  // The lower zoom's picture, filled out to the buffer's grain, is where the
  // larger one begins: the editor stays at the zoom asked for and stores it.
  if (loaded) g_fzg.zoom = zoom;
  return loaded;
}

// All editor state is reset before the lookup, so even a return of 1 after this point leaves an
// empty picture.
int FzgEd_LoadElement(void* dialog, GraphicCode code, i32 state, i32 sub, i32 variant, int zoom) {
  if (!g_fzg.buffer) return 1;
  FzgEd_UndoClear(dialog);
  ClearBuffer();
  g_fzg.note[0] = 0;
  // Each plane's area starts as 128 by 64 at the origin; the loaded blocks only widen it.
  for (int p = 0; p < FZG_PLANES; ++p) g_fzg.area[p] = FzgArea{0, 0, 128, 64};
  g_fzg.option = 0;
  g_fzg.place[0] = g_fzg.place[1] = g_fzg.place[2] = 0;
  // No smoke, no clock; a clock switched on starts as a 12-pixel box at
  // (64, 48) in layer 2.
  g_fzg.markerKind = 0;
  g_fzg.markerCount = 2;
  g_fzg.marker[0] = 64;
  g_fzg.marker[1] = 48;
  g_fzg.marker[2] = 76;
  g_fzg.marker[3] = 60;
  g_fzg.boxUnset = 1;
  g_fzg.kept[0] = g_fzg.kept[1] = 0;
  g_fzg.name[0] = g_fzg.storedName[0] = 0;
  const i32 pictureVariant = code < GFX_FIRST_PICTURE_CODE ? 0 : variant;
  const GfxSubPicture* sp = Gfx_GetSubPicture(code, state, sub, pictureVariant);
  // A sub-picture, or its first block at this zoom, missing from the store makes the record be
  // read once more.
  if (!sp || !sp->blocks[0][FzgEdIo_ZoomIndex(zoom)].pixels) {
    Gfx_ReadElementRecord(code, state, sub, 0, zoom, pictureVariant);
    sp = Gfx_GetSubPicture(code, state, sub, pictureVariant);
  }
  if (!sp) return 1;
  int loaded = zoom;
  // The first block decides the zoom: 4 falls back to 2, and then to 1.
  if (!sp->blocks[0][FzgEdIo_ZoomIndex(loaded)].pixels && loaded == 4) loaded = 2;
  if (!sp->blocks[0][FzgEdIo_ZoomIndex(loaded)].pixels && loaded == 2) loaded = 1;
  if (!sp->blocks[0][FzgEdIo_ZoomIndex(loaded)].pixels) return 1;
  // The note appears only when the store also has a bitmap at the zoom used.
  if (loaded != zoom && Gfx_GetElementBitmap(code, state, sub, loaded, pictureVariant))
    Str_Copy(g_fzg.note, Lng_GetText(loaded == 2 ? FZGED_TEXT_ZOOM4_MISSING : FZGED_TEXT_ZOOM2_MISSING));
  // A larger picture the files do not hold begins from the lower zoom's,
  // filled out to the buffer's grain below: the editor stays at the zoom
  // asked for and stores it.
  g_fzg.zoom = zoom == 2 || zoom == 4 ? zoom : 1;
  const int zi = FzgEdIo_ZoomIndex(loaded);
  // The grain of the zoom actually loaded, so a lower zoom's pixels each cover a larger cell.
  const i32 s = GrainOf(loaded);
  g_fzg.option = sp->flags;
  // The store keeps the offsets divided by the record's zoom; the file
  // holds them as they were written.
  for (int i = 0; i < 3; ++i) g_fzg.place[i] = sp->offsets[zi][i] * loaded;
  // Flag 4 marks a record with a placement block: marker kind, count, box and the two kept words.
  if (sp->flags & 4) {
    g_fzg.markerKind = sp->placeKind;
    g_fzg.markerCount = sp->placeValue;
    // 65535 in the first or third box word means no box was stored, and the default box stays.
    if (sp->box[zi][0] != 65535 && sp->box[zi][2] != 65535) {
      g_fzg.boxUnset = 0;
      // The box words are signed 16-bit values in picture pixels.
      for (int i = 0; i < 4; ++i) g_fzg.marker[i] = i32(i16(sp->box[zi][i])) * s;
    }
    g_fzg.kept[0] = sp->kept[0];
    g_fzg.kept[1] = sp->kept[1];
  }
  if (sp->name[zi]) {
    // At most 80 characters are copied, and the terminator is rewritten after each one.
    for (int i = 0; i < 80 && sp->name[zi][i]; ++i) g_fzg.name[i] = sp->name[zi][i], g_fzg.name[i + 1] = 0;
    Str_Copy(g_fzg.storedName, g_fzg.name);
  }
  for (int k = 0; k < 3; ++k) {
    const GfxBlock& blk = sp->blocks[k][zi];
    // Blocks without pixels, or with a layer outside 1 to FZG_PLANES, are skipped.
    if (!blk.pixels || blk.layer < 1 || blk.layer > FZG_PLANES) continue;
    const int plane = blk.layer - 1;
    // The area becomes the union of itself and the block in editor pixels. For example, the
    // default area with a block at x -2 and width 10 at s 2 gives x -4 and width 132.
    const i32 bx = i32(i16(blk.x)) * s, by = i32(i16(blk.y)) * s, bw = blk.width * s, bh = blk.height * s;
    FzgArea& a = g_fzg.area[plane];
    const i32 x0 = bx < a.x ? bx : a.x, y0 = by < a.y ? by : a.y;
    const i32 x1 = bx + bw > a.x + a.w ? bx + bw : a.x + a.w, y1 = by + bh > a.y + a.h ? by + bh : a.y + a.h;
    a = FzgArea{x0, y0, x1 - x0, y1 - y0};
    for (u32 r = 0; r < blk.height; ++r)
      for (u32 c = 0; c < blk.width; ++c) {
        const u32 v = blk.pixels[r * blk.width + c];
        if (v == FZG_TRANSPARENT) continue;
        // Rows come top first; y counts upwards.
        const i32 y = (i32(i16(blk.y)) + i32(blk.height) - 1 - i32(r)) * s, x = (i32(i16(blk.x)) + i32(c)) * s;
        // Only the cell corner is set; ReduceZoom below fills each cell.
        if (u32* p = FzgEd_PixelAddress(FZG_VIEW_SIDE, x, y, plane)) *p = v;
      }
  }
  if (s > 1) FzgEd_ReduceZoom(FZG_KIND_ELEMENT, s);
  return 0;
}

// ================================================================ writers

int FzgEd_WriteElementFile(GraphicCode code, i32 state, i32 variant, int zoom, i32 sub) {
  // Returns 7 for a variant unlike the element's own below GFX_FIRST_PICTURE_CODE, 1 without a
  // slot, 3 for a bad zoom, path or memory, 5 with no opaque plane, 6 with too many, 4 when
  // rereading fails, and otherwise the save's result.
  if (code < GFX_FIRST_PICTURE_CODE && Gfx_ElementVariantIndex(code, state, nullptr) != variant) return 7;
  const i32 pictureVariant = code < GFX_FIRST_PICTURE_CODE ? 0 : variant;
  if (Gfx_SlotOf(code, state) < 0) return 1;
  if (zoom != 1 && zoom != 2 && zoom != 4) return 3;
  wch name[OS_MAX_PATH];
  int folder;
  if (Gfx_ElementFilePath(code, state, sub, zoom, pictureVariant, name, &folder)) return 3;
  int planes = 0;
  // Counts the planes with an opaque pixel inside their area; only those are written.
  for (int p = 0; p < FZG_PLANES; ++p) planes += !FzgEd_IsPlaneEmpty(p);
  if (planes == 0) return 5;
  if (planes > GFX_RECORD_PICTURES) return 6;
  const i32 s = GrainOf(zoom);
  GfxElementRecord rec;
  memset(&rec, 0, sizeof rec);
  rec.zoom = u8(zoom);
  // The store reads only records with flag bit 1; smoke and clock travel in
  // the placement block, which a record that had one keeps.
  const int effects = (g_fzg.markerKind & (GFX_FX_SMOKE | GFX_FX_LIGHT_SMOKE | GFX_FX_CLOCK)) != 0;
  rec.flags = g_fzg.option | 2 | (effects ? 4u : 0u);
  // The half word is 3 exactly when the record has a placement block.
  rec.versionHalf = (rec.flags & 4) ? 3 : 0;
  for (int i = 0; i < 3; ++i) rec.offsets[i] = g_fzg.place[i];
  if (rec.flags & 4) {
    rec.placeKind = g_fzg.markerKind;
    for (int i = 0; i < 4; ++i)
      rec.box[i] = g_fzg.boxUnset ? 65535u : u32(i32(g_fzg.marker[i] >= 0 ? g_fzg.marker[i] / s : -((-g_fzg.marker[i] + s - 1) / s)));
    rec.placeValue = g_fzg.markerCount;
    rec.kept[0] = g_fzg.kept[0];
    rec.kept[1] = g_fzg.kept[1];
    // The pixel under the marker's first corner in the current plane.
    rec.lastWord = FzgEd_GetPixel(FZG_VIEW_SIDE, g_fzg.marker[0], g_fzg.marker[1], g_fzg.plane);
  }
  rec.nameForm = GFX_NAME_UTF16LE;
  for (int i = 0; i < GFX_NAME_MAX && g_fzg.name[i]; ++i) rec.name[i] = g_fzg.name[i];
  u32* blocks[GFX_RECORD_PICTURES] = {};
  int r = 0;
  for (int p = 0; p < FZG_PLANES && r == 0; ++p) {
    if (FzgEd_IsPlaneEmpty(p)) continue;
    const FzgArea& a = g_fzg.area[p];
    GfxPicture& pic = rec.pictures[rec.count];
    pic.layer = i16(p + 1);
    // The position is divided with truncation and the size is rounded up. For example, w 130 at s
    // 4 gives 33 columns.
    pic.x = i16(a.x / s);
    pic.y = i16(a.y / s);
    pic.width = i16((a.w + s - 1) / s);
    pic.height = i16((a.h + s - 1) / s);
    u32* px = static_cast<u32*>(Heap_Alloc(u32(pic.width) * u32(pic.height) * 4u));
    if (!px) {
      r = 3;
      break;
    }
    blocks[rec.count] = px;
    pic.pixels = px;
    // Top row first in memory: the highest y of the plane first.
    for (i32 row = 0; row < pic.height; ++row)
      for (i32 col = 0; col < pic.width; ++col)
        *px++ = FzgEd_GetPixel(FZG_VIEW_SIDE, (pic.x + col) * s, (pic.y + pic.height - 1 - row) * s, p);
    ++rec.count;
  }
  if (r == 0) {
    char header[400];
    HeaderText(header, sizeof header, FZGED_TEXT_ELEMENT_PICTURES);
    MakeFolder(folder);
    r = GfxFile_SaveSingleElement(name, folder, header, &rec);
  }
  for (u32* b : blocks) Heap_Free(b);
  if (r) return r;
  // The new file is read back with 1, so the store and the views show it. A read left open by a
  // failure is closed.
  if (Gfx_ReadElementRecord(code, state, sub, 1, zoom, pictureVariant)) {
    if (Fio_IsReadOpen()) Fio_CloseRead();
    return 4;
  }
  Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
  return 0;
}

int FzgEd_StoreElement(GraphicCode code, i32 state, i32 variant, int zoom, i32 sub) {
  // Results 5 and 6 have their own messages; any other failure shows the general store message. It
  // returns 1 after any message.
  const int r = FzgEd_WriteElementFile(code, state, variant, zoom, sub);
  if (r == 0) return 0;
  if (r == 5)
    Msg_WarnId(FZGED_MSG_ALL_LAYERS_EMPTY, FZGED_TEXT_ALL_LAYERS_EMPTY);
  else if (r == 6)
    Msg_ErrorId(FZGED_MSG_TOO_MANY_LAYERS, FZGED_TEXT_TOO_MANY_LAYERS);
  else
    Msg_ErrorId(FZGED_MSG_STORE_FAILED, FZGED_TEXT_STORE_FAILED);
  return 1;
}

int FzgEd_WriteVehicleFile(VehicleId vehicle, int zoom) {
  if (!Gfx_FindVehicleRecord(vehicle) || (zoom != 1 && zoom != 2 && zoom != 4)) return 3;
  const VehicleId saved = g_fzg.vehicle;
  g_fzg.vehicle = vehicle;
  wch name[OS_MAX_PATH];
  int folder;
  // The vehicle is swapped the same way as in FzgEd_LoadVehicleFile.
  const int named = FzgEd_FileName(zoom, name, &folder);
  g_fzg.vehicle = saved;
  if (named) return 1;
  const i32 s = GrainOf(zoom);
  const u32 option = VehicleOptions();
  // The file flags drop the 0x200 bit that the option word always has.
  const u32 fileFlags = option & ~0x200u;
  // The sizes stored are those of the pixels sampled: whole graphic pixels.
  const i32 len = g_fzg.length / s, a = g_fzg.sideHeight / s, b = g_fzg.endWidth / s, c = g_fzg.endHeight / s;
  const u32 count = GfxFile_VehiclePixelCount(u32(len), u32(a), u32(b), u32(c), fileFlags);
  u32* pixels = static_cast<u32*>(Heap_Alloc(count * 4u));
  if (!pixels) return 3;
  TakeVehicleBlock(pixels, len, a, b, c, fileFlags, s);
  int r;
  MakeFolder(folder);
  if (zoom == 1) {
    // The zoom-1 file: no header text, the version word first.
    r = Fio_IsWriteOpen() ? 3 : Fio_OpenWrite(name, FIO_ANSI, folder);
    if (r == 0) {
      Gfx_ResetRleWriter();
      // 0x0300 marks a file with a second side copy, matching the zoom record's half value 3.
      const u16 half = (option & (GFX_VF_EXTRA_1 | GFX_VF_EXTRA_2)) ? 0x0300 : 0;
      // The version is written as 0x8503, which the loader swaps to 0x0385. Then come the half
      // word, option, four sizes, and the 0xFEFF, 0 text that the loader skips.
      if (!(r = Fio_WriteU16(0x8503)) && !(r = Fio_WriteU16(half)) && !(r = Fio_WriteU32(option)) &&
          !(r = Fio_WriteU16(u16(len))) && !(r = Fio_WriteU16(u16(a))) && !(r = Fio_WriteU16(u16(b))) &&
          !(r = Fio_WriteU16(u16(c))) && !(r = Fio_WriteU16(0xFEFF)) && !(r = Fio_WriteU16(0)))
        for (int k = 0; k < VEH_SECTIONS && r == 0; ++k) {
          u32 size;
          const i64 first = Gfx_VehicleSection(u32(len), u32(a), u32(b), u32(c), fileFlags, k, &size);
          // Sections the flags leave out write nothing.
          if (first >= 0) r = WriteRleSection(pixels + first, size);
        }
      // On failure the RLE writer is reset and the partial file is cancelled instead of closed.
      if (r) {
        Gfx_ResetRleWriter();
        Fio_CancelWrite();
      } else {
        r = Fio_CloseWrite();
      }
    }
    Heap_Free(pixels);
    return r;
  }
  GfxVehicleZoom rec;
  memset(&rec, 0, sizeof rec);
  rec.id = vehicle;
  rec.zoom = u8(zoom);
  rec.version = 901;
  rec.versionHalf = (option & (GFX_VF_EXTRA_1 | GFX_VF_EXTRA_2)) ? 3 : 0;
  // The zoom record's flag bits are the option word's bits 8 to 12.
  rec.flags = (option >> 8) & 0x1F;
  rec.length = u16(len);
  rec.a = u16(a);
  rec.b = u16(b);
  rec.c = u16(c);
  rec.pixelCount = count;
  rec.pixels = pixels;
  char header[400];
  HeaderText(header, sizeof header, FZGED_TEXT_VEHICLE_PICTURES);
  r = GfxFile_SaveVehicleZoomSingle(name, folder, header, &rec);
  Heap_Free(pixels);
  if (r) return r;
  // Reloading the zoom set makes the store hold the new picture; a failure returns 4.
  if (Gfx_LoadVehicleSetZoom(vehicle, zoom)) return 4;
  Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
  return 0;
}

int FzgEd_StoreVehicle(VehicleId vehicle, int zoom) {
  if (FzgEd_WriteVehicleFile(vehicle, zoom) == 0) return 0;
  Msg_ErrorId(FZGED_MSG_VEHICLE_STORE_FAILED, FZGED_TEXT_STORE_FAILED);
  return 1;
}

// ================================================================ clipboard

int FzgEd_CopyToClipboard(void) {
  FzgRange r;
  const int view = g_fzg.selView;
  // Returns 1 without a selection and 2 for any clipboard failure. On failure the clipboard is
  // emptied so no partial text stays.
  if (FzgEd_Selection(view, &r)) return 1;
  const int layer = FzgEd_CurrentLayer(view);
  if (Clip_Empty()) return 2;
  // Room for 50 fields of 9 characters, eight hex digits and a comma, plus a terminator.
  wch line[50 * 9 + 40];
  // The first line is the head followed by width and height. For example, a 10 by 5 selection ends
  // in "10,5".
  Fmt_Print(line, 64, u"%s%u,%u", kClipHead, u32(r.x1 - r.x0 + 1), u32(r.y1 - r.y0 + 1));
  if (Clip_AppendLine(line)) {
    Clip_Empty();
    return 2;
  }
  int n = 0;
  line[0] = 0;
  for (i32 y = r.y0; y <= r.y1; ++y)
    for (i32 x = r.x0; x <= r.x1; ++x) {
      // Each field is printed at n*9 with its terminator, which the next field overwrites.
      Fmt_Print(line + n * 9, 10, u"%08x,", FzgEd_GetPixel(view, x, y, layer));
      // Rows are written from y0 upwards, 50 values to a line, with no regard to row ends.
      if (++n == 50) {
        if (Clip_AppendLine(line)) {
          Clip_Empty();
          return 2;
        }
        n = 0;
        line[0] = 0;
      }
    }
  if (n && Clip_AppendLine(line)) {
    Clip_Empty();
    return 2;
  }
  return 0;
}

int FzgEd_PastePixels(void* dialog, int view, i32 x, i32 y, i32 w, i32 h, const u32* pixels) {
  FzgRange b;
  // Returns 1 when the anchor lies outside the view's bounds.
  if (FzgEd_ViewBounds(g_fzg.kind, view, &b) || x > b.x1 || y > b.y1 || x < b.x0 || y < b.y0) return 1;
  i32 first, last;
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    // The target is the picture's top row, and y runs upwards.
    first = y - h + 1 < b.y0 ? b.y0 : y - h + 1;
    last = first + h - 1;
  } else {
    // Vehicle views take y as the first row, and only the last row is clipped.
    first = y;
    last = y + h - 1 > b.y1 ? b.y1 : y + h - 1;
  }
  const i32 right = x + w - 1 > b.x1 ? b.x1 : x + w - 1;
  // The undo covers the pasted rectangle clipped to the view's bounds.
  FzgEd_UndoSave(dialog, view, x, first, right, last > b.y1 ? b.y1 : last);
  const int layer = FzgEd_CurrentLayer(view);
  for (i32 r = 0; r < h; ++r)
    for (i32 c = 0; c < w; ++c)
      FzgEd_SetPixel(dialog, view, x + c, layer, FzgEd_SanitizePixel(pixels[r * w + c]), first + r);
  if (dialog) FzgEd_PlatformRedraw(dialog, view);
  return 0;
}

int FzgEd_PasteText(void* dialog, int view, i32 x, i32 y) {
  FzgRange b;
  // Returns 1 for an anchor out of bounds, 2 for a failed clipboard read or allocation, and 3 for
  // a wrong head or size.
  if (FzgEd_ViewBounds(g_fzg.kind, view, &b) || x > b.x1 || y > b.y1 || x < b.x0 || y < b.y0) return 1;
  wch line[452];
  if (Clip_ReadLine(0, 452, line)) return 2;
  const i32 head = Str_Len(kClipHead);
  u32 size[2];
  // The read line is forced to end, so the scans below stop within it.
  line[451] = 0;
  for (i32 i = 0; i < head; ++i)
    if (line[i] != kClipHead[i]) return 3;
  // Clip_ScanFields returns the characters used, or a negative value when the fields do not match.
  if (Clip_ScanFields(line + head, "uu", size) < 0) {
    // The last field has no comma after it.
    Str_Append(line, u",");
    if (Clip_ScanFields(line + head, "uu", size) < 0) return 3;
  }
  // Each side must be 1 to 4096, which bounds the allocation.
  if (size[0] < 1 || size[1] < 1 || size[0] > 4096 || size[1] > 4096) return 3;
  const i32 w = i32(size[0]), h = i32(size[1]);
  u32* pixels = static_cast<u32*>(Heap_Alloc(u32(w) * u32(h) * 4u));
  if (!pixels) return 2;
  i32 n = 0, lineNo = 1;
  int r = 0;
  // Lines are read until w times h values are in. A line that yields no value ends the paste with
  // 2.
  while (n < w * h && r == 0) {
    if (Clip_ReadLine(lineNo++, 452, line)) {
      r = 2;
      break;
    }
    i32 at = 0;
    while (n < w * h) {
      u32 v;
      const i32 used = Clip_ScanFields(line + at, "x", &v);
      if (used < 0) break;
      at += used;
      pixels[n++] = v;
    }
    if (at == 0) r = 2;
  }
  if (r == 0) r = FzgEd_PastePixels(dialog, view, x, y, w, h, pixels);
  Heap_Free(pixels);
  return r;
}

// Returns 6 for a zero height or a width below 1, and 7 for a short, unsupported or inconsistent
// bitmap. On success the pixels come top row first as 0xRRGGBB words from the blue, green, red
// byte order.
int FzgEd_DecodeDib(const u8* dib, u32 size, i32* w, i32* h, u32** pixels) {
  auto u16at = [&](u32 o) { return u32(dib[o]) | u32(dib[o + 1]) << 8; };
  auto u32at = [&](u32 o) { return u16at(o) | u16at(o + 2) << 16; };
  *pixels = nullptr;
  // Even the fixed 40-byte header must fit before any field is read.
  if (!dib || size < 40) return 7;
  const u32 header = u32at(0);
  const i32 width = i32(u32at(4)), height = i32(u32at(8));
  const u32 planes = u16at(12), bits = u16at(14), compression = u32at(16);
  if (width < 1 || height == 0) return 6;
  if (header < 40 || header > size || planes != 1 || compression != 0 ||
      (bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return 7;
  u32 colours = u32at(32);
  // A used-colour count of 0 means every colour the depth can name.
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  // A count larger than the depth can index is refused.
  if (bits <= 8 && colours > (1u << bits)) return 7;
  if (width > 4096 || height > 4096 || height < -4096) return 7;
  const u32 rows = u32(height < 0 ? -height : height);
  // Rows are padded to 32 bits. For example, width 5 at 4 bits takes 4 bytes, and at 24 bits 16
  // bytes.
  const u64 stride = (u64(u32(width)) * bits + 31) / 32 * 4;
  // The pixel rows are read straight after the colour table.
  const u64 table = u64(header) + u64(colours) * 4u;
  // The whole pixel area must lie within size.
  if (table + stride * rows > size) return 7;
  u32* out = static_cast<u32*>(Heap_Alloc(u32(width) * rows * 4u));
  if (!out) return 7;
  for (u32 r = 0; r < rows; ++r) {
    // Bottom-up bitmaps store the picture's last row first.
    const u32 stored = height > 0 ? rows - 1 - r : r;
    const u8* row = dib + table + stride * stored;
    for (i32 c = 0; c < width; ++c) {
      u32 v;
      if (bits == 32) {
        // At 32 bits the fourth byte is kept as the top byte.
        v = u32(row[c * 4]) | u32(row[c * 4 + 1]) << 8 | u32(row[c * 4 + 2]) << 16 | u32(row[c * 4 + 3]) << 24;
      } else if (bits == 24) {
        v = u32(row[c * 3]) | u32(row[c * 3 + 1]) << 8 | u32(row[c * 3 + 2]) << 16;
      } else {
        // At 4 bits an even column takes the high nibble. An index beyond the table reads entry 0.
        const u32 index = bits == 8 ? row[c] : (c & 1 ? row[c / 2] & 15 : row[c / 2] >> 4);
        const u32 e = u32(header) + (index < colours ? index : 0) * 4u;
        v = u32(dib[e]) | u32(dib[e + 1]) << 8 | u32(dib[e + 2]) << 16;
      }
      out[r * u32(width) + u32(c)] = v;
    }
  }
  *w = width;
  *h = i32(rows);
  *pixels = out;
  return 0;
}

int FzgEd_PasteBitmap(void* dialog, int view, i32 x, i32 y) {
  FzgRange b;
  if (FzgEd_ViewBounds(g_fzg.kind, view, &b) || x > b.x1 || y > b.y1 || x < b.x0 || y < b.y0) return 1;
  void* dib = nullptr;
  // Returns 2 when the clipboard holds no bitmap. The bitmap is freed right after decoding,
  // whatever the result.
  if (Clip_GetDib(&dib)) return 2;
  i32 w, h;
  u32* pixels;
  int r = FzgEd_DecodeDib(static_cast<const u8*>(dib), Clip_DibSize(static_cast<const u8*>(dib), 0xFFFFFFFFu), &w, &h,
                          &pixels);
  Heap_Free(dib);
  if (r) return r;
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    // The element editor's first row is the picture's bottom one.
    for (i32 row = 0; row < h / 2; ++row)
      for (i32 c = 0; c < w; ++c) {
        // Rows are swapped in pairs from the outside in; an odd middle row stays in place.
        const u32 t = pixels[row * w + c];
        pixels[row * w + c] = pixels[(h - 1 - row) * w + c];
        pixels[(h - 1 - row) * w + c] = t;
      }
  }
  r = FzgEd_PastePixels(dialog, view, x, y, w, h, pixels);
  Heap_Free(pixels);
  return r;
}

// ================================================================ mirror

int FzgEd_MirrorSelection(void* dialog) {
  FzgRange r;
  const int view = g_fzg.selView;
  // Returns 1 without a selection, and 2 when every row already reads the same both ways, in which
  // case no undo is taken.
  if (FzgEd_Selection(view, &r)) return 1;
  const int layer = FzgEd_CurrentLayer(view);
  int symmetric = 1;
  for (i32 y = r.y0; y <= r.y1 && symmetric; ++y)
    for (i32 i = 0; r.x0 + i < r.x1 - i; ++i)
      if (FzgEd_GetPixel(view, r.x0 + i, y, layer) != FzgEd_GetPixel(view, r.x1 - i, y, layer)) symmetric = 0;
  if (symmetric) return 2;
  // The undo is saved before any pixel changes.
  FzgEd_UndoSave(dialog, view, r.x0, r.y0, r.x1, r.y1);
  // Each pair is exchanged once: up to the middle, not past it.
  for (i32 y = r.y0; y <= r.y1; ++y)
    for (i32 i = 0; r.x0 + i < r.x1 - i; ++i) {
      u32* a = FzgEd_PixelAddress(view, r.x0 + i, y, layer);
      u32* b = FzgEd_PixelAddress(view, r.x1 - i, y, layer);
      const u32 t = *a;
      *a = *b;
      *b = t;
    }
  // The dialog is marked modified after every mirror that changes pixels.
  FzgEd_ModifiedFlag(dialog, 1);
  if (dialog) FzgEd_PlatformRedraw(dialog, view);
  return 0;
}
