#include "shell/wire.h"

#include "dialogs/aboutdlg.h"
#include "dialogs/blddlg.h"
#include "dialogs/blkdlg.h"
#include "dialogs/clkdlg.h"
#include "dialogs/depdlg.h"
#include "platform/dfw.h"
#include "dialogs/dmsgdlg.h"
#include "dialogs/dwxdlg.h"
#include "dialogs/eldlg.h"
#include "dialogs/fontdlg.h"
#include "dialogs/fzged.h"
#include "dialogs/gfxwarn.h"
#include "dialogs/hstdlg.h"
#include "dialogs/infodlg.h"
#include "dialogs/infotext.h"
#include "dialogs/lfstdlg.h"
#include "dialogs/linask.h"
#include "dialogs/lindlg.h"
#include "dialogs/logpdlg.h"
#include "dialogs/mweidlg.h"
#include "dialogs/optdlg.h"
#include "dialogs/paldlg.h"
#include "dialogs/posdlg.h"
#include "dialogs/prelldlg.h"
#include "dialogs/progdlg.h"
#include "dialogs/ptsask.h"
#include "dialogs/ptsdlg.h"
#include "dialogs/rpask.h"
#include "dialogs/rpdlg.h"
#include "dialogs/searchdlg.h"
#include "dialogs/sigdlg.h"
#include "dialogs/sndpdlg.h"
#include "dialogs/statdlg.h"
#include "dialogs/tpdlg.h"
#include "dialogs/txtdlg.h"
#include "dialogs/weidlg.h"
#include "dialogs/fzgset.h"
#include "dialogs/zugdlg.h"
#include "dialogs/zughand.h"
#include "dialogs/zugtab.h"
#include "model/dep.h"
#include "model/depref.h"
#include "model/genl.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/layaddon.h"
#include "model/layfile.h"
#include "model/laylevels.h"
#include "model/laymod.h"
#include "model/layprot.h"
#include "model/lfst.h"
#include "model/line.h"
#include "operation/logprun.h"
#include "model/mcs.h"
#include "model/pointobj.h"
#include "model/prlb.h"
#include "model/region.h"
#include "model/tp.h"
#include "model/dwx.h"
#include "operation/rprun.h"
#include "model/rule.h"
#include "model/txt.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "operation/pts.h"
#include "operation/ptsfile.h"
#include "operation/sig.h"
#include "operation/sigclip.h"
#include "operation/sigeval.h"
#include "operation/sigfile.h"
#include "operation/snd.h"
#include "operation/sndcat.h"
#include "operation/trn.h"
#include "operation/trnexport.h"
#include "operation/trnfile.h"
#include "operation/trnfollow.h"
#include "operation/trnlist.h"
#include "operation/trnramp.h"
#include "operation/trnres.h"
#include "operation/trnrev.h"
#include "operation/trnops.h"
#include "operation/tprun.h"
#include "operation/trnquery.h"
#include "platform/clip.h"
#include "platform/dfw.h"
#include "platform/fio.h"
#include "platform/os.h"
#include "platform/str.h"
#include "render/bgp.h"
#include "render/cellin.h"
#include "render/clkpaint.h"
#include "render/cursor.h"
#include "render/daylight.h"
#include "render/disp.h"
#include "render/dlgpaint.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/map.h"
#include "render/overlay.h"
#include "render/ovw.h"
#include "render/pal.h"
#include "render/preview.h"
#include "render/status.h"
#include "render/symstr.h"
#include "render/vehicles.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/bld.h"
#include "shell/blk.h"
#include "shell/bna.h"
#include "shell/celledit.h"
#include "shell/cfg.h"
#include "shell/cmd.h"
#include "shell/cmdmouse.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/help.h"
#include "shell/marks.h"
#include "shell/menu.h"
#include "shell/userfiles.h"
#include "shell/vwin.h"

// The lower layers name the masks and table sizes in their own words; they
// must mean what their owners' do, since the hooks pass them straight on.
static constexpr bool Wire_Same(int a, int b) { return a == b; }
static_assert(Wire_Same(GRID_REDRAW_PICTURE, MAP_REDRAW_PICTURE) &&
                  Wire_Same(GRID_REDRAW_SCHEMATIC, MAP_REDRAW_SCHEMATIC) &&
                  Wire_Same(GRID_REDRAW_OVERVIEW, MAP_REDRAW_OVERVIEW) && Wire_Same(GRID_REDRAW_ALL, MAP_REDRAW_ALL),
              "redraw masks differ");
static_assert(Wire_Same(GRID_INVALIDATE_FRAME, MAP_INVALIDATE_FRAME) &&
                  Wire_Same(GRID_INVALIDATE_VIEWS, MAP_INVALIDATE_VIEWS) &&
                  Wire_Same(GRID_INVALIDATE_PICTURE, MAP_INVALIDATE_PICTURE),
              "invalidate masks differ");
static_assert(Wire_Same(GENL_MARKS, MARK_COUNT) && Wire_Same(GENL_MARK_NAME_MAX, MARK_NAME_MAX), "mark table differs");
static_assert(Wire_Same(GENL_ELEMENT_NAMES, USERFILE_ELEMENT_SLOTS) &&
                  Wire_Same(GENL_VEHICLE_NAMES, USERFILE_VEHICLE_SLOTS) &&
                  Wire_Same(GENL_SET_NAMES, USERFILE_SET_SLOTS) && Wire_Same(GENL_NAME_MAX, USERFILE_NAME_MAX),
              "user file tables differ");
static_assert(sizeof(g_daylight.times) == 4 * sizeof(u16), "daylight times differ");

// ---------------------------------------------------------------- layout file

static void Wire_Busy(int begin) { Cur_SetState(begin ? CUR_WAIT_BEGIN : CUR_WAIT_END); }

static void Wire_StopSimulation(void) { Ewin_RunStop(EWIN_RUN_STOP); }
static int Wire_CodeClass(u32 code) { return Gfx_CodeClass(GraphicCode(code)); }

// ---------------------------------------------------------------- general section

// The active view's slot, slot 0 when none is active.
static MapView& Wire_ActiveView(void) {
  const i32 s = (g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS) ? g_activeViewSlot : 0;
  return g_mapViews[s];
}

static void Wire_GetView(GenlView* out) {
  const MapView& v = Wire_ActiveView();
  out->originX = v.originX;
  out->originY = v.originY;
  out->cursorX = v.cursorX;
  out->cursorY = v.cursorY;
  out->level = v.level;
  out->cellsX = v.visWidth;
  out->cellsY = v.visHeight;
}

static void Wire_SetView(const GenlView* in) {
  MapView& v = Wire_ActiveView();
  v.originX = in->originX;
  v.originY = in->originY;
  v.cursorX = in->cursorX;
  v.cursorY = in->cursorY;
  v.level = in->level;
}

static int Wire_GetBoxShown(void) { return Ewin_SelectionShown(EWIN_SEL_QUERY); }

static void Wire_SetBoxShown(int shown) { Ewin_SelectionShown(shown ? EWIN_SEL_SET_QUIET : EWIN_SEL_CLEAR_QUIET); }

// A loaded box is stored as it is; the load draws every view anew.
static int Wire_SetBox(i32 x1, i32 y1, i32 level1, i32 level2, i32 y2, i32 x2) {
  return Ewin_SetSelection(x1, y1, level1, 0, level2, y2, x2) == 2 ? 1 : 0;
}

static void Wire_GetDaylight(int* enabled, u16 times[4]) {
  *enabled = g_daylight.enabled;
  for (int k = 0; k < 4; ++k) times[k] = g_daylight.times[k];
}

static void Wire_SetDaylight(int enabled, const u16 times[4]) {
  g_daylight.enabled = enabled;
  for (int k = 0; k < 4; ++k) g_daylight.times[k] = times[k];
}

// ---------------------------------------------------------------- clock

// Each simulated minute the daylight phase follows the clock; a changed phase
// shades every picture view anew.
// A new daylight phase repaints the picture views; otherwise the symbols
// larger than their cell are drawn again when the animation word asks.
static void Wire_ClockMinute(void) {
  if (Disp_UpdateDaylightPhase()) Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
  else if (Mcs_GetAnimationWord() & MCS_ANIM_MINUTE) Mcs_RedrawAreas();
  Ewin_CheckMarkAlarms();
}

// ---------------------------------------------------------------- trains and stops

static int Wire_LoadVehicleSet(u32 setId) { return Gfx_LoadVehicleSet(setId, 0); }

// A followed train's info texts open in the info text dialog.
static void Wire_ShowInfoAt(i32 x, i32 y, i32 level) { Dlg_EditInfoAt(x, y, level, 1); }

static void Wire_McsNotAdded(i32 x, i32 y, i32 level) { Dmsg_Post(9, x, y, level, 0, 0, 0, 0); }

static int Wire_TrainsLabelled(void) {
  u32 word = 0;
  Disp_GetTrainTextMode(&word, nullptr);
  return int(word & 3);
}

// ---------------------------------------------------------------- views

static i32 Wire_ActiveViewSlot(void) { return g_activeViewSlot; }
static i32 Wire_FollowedViewSlot(void) { return g_followedViewSlot; }
static void Wire_RedrawClockFields(void) { Clk_RedrawAll(nullptr); }
static int Wire_SimRunning(void) { return SimRunFlag; }

// The line table asks each module with rules for the objects in a box that
// name a line, through the module's own search with a cursor.
// Counts the hits of a module's in-box line search (x -1 continues).
typedef int (*WireNextWithLine)(u32 id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32* x, i32* y,
                                i32* level);
static i32 Wire_CountWithLine(WireNextWithLine next, LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2,
                              i32 level2, int firstOnly) {
  i32 n = 0, x = 0, y, level;
  while (next(id, x1, y1, level1, x2, y2, level2, &x, &y, &level)) {
    if (++n && firstOnly) break;
    x = -1;
  }
  return n;
}
static i32 Wire_StopsWithLine(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  return Wire_CountWithLine(Hst_FindNextWithLine, id, x1, y1, level1, x2, y2, level2, firstOnly);
}
static i32 Wire_TurnoutsWithLine(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  i32 n = 0, x = 0, y, level;
  u32 controller;
  while (Pts_NextWithLineInBox(id, x1, y1, level1, x2, y2, level2, &x, &y, &level, &controller)) {
    if (++n && firstOnly) break;
    x = -1;
  }
  return n;
}
static i32 Wire_SignalsWithLine(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  i32 n = 0, x = 0, y, level;
  wch name[SIG_NAME_UNITS];
  u32 type;
  while (Sig_FindElementInRect(id, x1, y1, level1, x2, y2, level2, &x, &y, &level, name, &type)) {
    if (++n && firstOnly) break;
    x = -1;
  }
  return n;
}
static int Wire_SignalsCopyLine(LineId newId, LineId fromId) { return Sig_OnLineCopied(fromId, newId); }
static int Wire_TpNextWithLine(u32 id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32* x, i32* y,
                               i32* level) {
  return Tp_Iterate(id, x1, y1, level1, x2, y2, level2, x, y, level, nullptr);
}
static i32 Wire_TpWithLine(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  return Wire_CountWithLine(Wire_TpNextWithLine, id, x1, y1, level1, x2, y2, level2, firstOnly);
}
static i32 Wire_SoundsWithLine(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  return Wire_CountWithLine(Snd_NextPointInBox, id, x1, y1, level1, x2, y2, level2, firstOnly);
}
static int Wire_SoundsCopyLine(LineId newId, LineId fromId) { return Snd_OnLineCopied(fromId, newId); }

// The grid asks a view slot's level (Grid_ViewLevelCheck).
static i32 Wire_ViewLevel(int slot) { return g_mapViews[slot].level; }

// The rule texts name depot places by the depot module's names.
static int Wire_FormatPlaceName(i32 depot, i32 place, wch* longText, wch* shortText) {
  return depot < 1 ? 1 : Dep_FormatName(u32(depot), place, longText, shortText);
}

// ---------------------------------------------------------------- sounds and following

static int Wire_GetView(int slot, SndView* out) {
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return 0;
  const MapView& m = g_mapViews[slot];
  out->mode = m.mode;
  out->scale = m.scale;
  out->showState = m.showState;
  out->level = m.level;
  out->originX = m.originX;
  out->originY = m.originY;
  out->visWidth = m.visWidth;
  out->visHeight = m.visHeight;
  out->cursorX = m.cursorX;
  out->cursorY = m.cursorY;
  return 1;
}

static void Wire_RetitleView(int slot) { Menu_SetWindowTitles(slot + 1); }

// The view a train is followed in: -1 stands for the active one.
static i32 Wire_BindFollowView(i32 slot) {
  if (slot == -1) slot = g_activeViewSlot;
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return -1;
  g_followedViewSlot = slot;
  return slot;
}

// An overview map moves by pixels of its map, the other views by cells.
static void Wire_FollowScroll(int slot, i32 dx, i32 dy) {
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return;
  if (g_mapViews[slot].mode != MAP_MODE_OVERVIEW) {
    Vwin_ScrollCells(slot, dx, dy);
    return;
  }
  if (dx > 0) Ovw_ScrollRight(slot, dx);
  else if (dx < 0) Ovw_ScrollLeft(slot, -dx);
  if (dy > 0) Ovw_ScrollDown(slot, dy);
  else if (dy < 0) Ovw_ScrollUp(slot, -dy);
}

static void Wire_SetCursor(int slot, i32 x, i32 y) {
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return;
  g_mapViews[slot].cursorX = x;
  g_mapViews[slot].cursorY = y;
  Map_OverlayChanged(slot);
}

// The objects' extent joins the stores beside the grid, each through its
// own extent query.
static int Wire_TextsExtent(LayoutExtent* b) {
  return Txt_GetExtent(&b->minX, &b->minY, &b->minLevel, &b->maxLevel, &b->maxY, &b->maxX);
}
static int Wire_InfoExtent(LayoutExtent* b) {
  return Info_GetExtent(&b->minX, &b->minY, &b->minLevel, &b->maxLevel, &b->maxY, &b->maxX);
}
static int Wire_LogExtent(LayoutExtent* b) {
  return Logp_GetExtent(&b->minX, &b->minY, &b->minLevel, &b->maxLevel, &b->maxY, &b->maxX);
}

static void Wire_RetitleWindows(void) { Menu_SetWindowTitles(-1); }

// ---------------------------------------------------------------- add-on files

static int Wire_AddOnLoadMode(void) { return File_OptAddOnLoad(0); }

static void Wire_GetSlotName(int kind, int slot, wch* name) {
  name[0] = 0;
  // The name table counts element slots from 1, the graphics store from 0.
  if (kind == LAY_SLOTS_ELEMENTS) File_GetUzgName(slot + 1, name);
  else if (kind == LAY_SLOTS_VEHICLES) File_GetUz1Name(slot, name);
  else if (kind == LAY_SLOTS_SETS) File_GetVehicleSetName(slot, name);
}

static void Wire_SetSlotName(int kind, int slot, const wch* name) {
  if (kind == LAY_SLOTS_ELEMENTS) File_SetUzgName(slot + 1, name);
  else if (kind == LAY_SLOTS_SETS) File_SetVehicleSetName(slot, name);
}

static int Wire_LoadSlot(int kind, int slot) {
  wch name[OS_MAX_PATH];
  Wire_GetSlotName(kind, slot, name);
  return kind == LAY_SLOTS_ELEMENTS ? Gfx_LoadUserElementSlot(slot, name) : Gfx_LoadUserVehicleSlot(slot, name);
}

// The name with another extension.
static void Wire_WithExtension(const wch* name, const wch* ext, wch* out) {
  Str_Copy(out, name);
  Fio_StripExtension(out);
  Fio_AddExtension(out, ext);
}

static void Wire_ListAddOns(int (*each)(const wch* name, int kind, void* ctx), void* ctx) {
  wch name[OS_MAX_PATH], other[OS_MAX_PATH];
  for (int s = 0; s < GFX_USER_SETS; ++s) {
    File_GetUzgName(s + 1, name);
    if (!name[0]) continue;
    if (each(name, LAY_ADDON_OWN, ctx)) return;
    static const wch* const kCompanions[] = {u"uz2", u"uz4", u"bnm"};
    for (const wch* ext : kCompanions) {
      Wire_WithExtension(name, ext, other);
      if (each(other, LAY_ADDON_COMPANION, ctx)) return;
    }
    for (int k = 0; k < GFX_USER_SET_CODES; ++k) {
      const GraphicCode code = GraphicCode(GFX_USER_FIRST_CODE + GFX_USER_SET_CODES * s + k);
      const i32 variants = Gfx_PictureVariantCount(code);
      for (i32 v = 0; v < (variants > 0 ? variants : 1); ++v) {
        const i32 frames = Gfx_PictureFrameCount(code, v);
        for (i32 j = frames > 0 ? 1 : 0; j <= frames; ++j) {
          if (Gfx_ElementFileName(code, 0, j, 1, name, v) == 2) continue;
          if (each(name, LAY_ADDON_COMPANION, ctx)) return;
          Wire_WithExtension(name, u"gz2", other);
          if (each(other, LAY_ADDON_IGNORED, ctx)) return;
          Wire_WithExtension(name, u"gz4", other);
          if (each(other, LAY_ADDON_COMPANION, ctx)) return;
        }
      }
    }
  }
  for (int s = 1; s <= GFX_USER_ELEMENT_FILES; ++s) {
    File_GetUz1Name(s, name);
    if (!name[0]) continue;
    if (each(name, LAY_ADDON_OWN, ctx)) return;
    static const wch* const kZooms[] = {u"uz2", u"uz4"};
    for (const wch* ext : kZooms) {
      Wire_WithExtension(name, ext, other);
      if (each(other, LAY_ADDON_COMPANION, ctx)) return;
    }
  }
  for (int s = 0; s < 100; ++s) {
    File_GetVehicleSetName(s, name);
    if (!name[0]) continue;
    if (each(name, LAY_ADDON_OWN, ctx)) return;
    wch ext[OS_MAX_PATH];
    if (Fio_GetExtension(name, ext) == 0 && Str_CompareOs(ext, u"ufg", 1) == 0) {
      Wire_WithExtension(name, u"uzz", other);
      if (each(other, LAY_ADDON_OWN, ctx)) return;
    }
    for (u32 set = u32(s) * 10; set < u32(s) * 10 + 10; ++set)
      for (u32 v = 0; v < 16; ++v) {
        const VehicleId id = VehicleId(0x80000000u | (set << 4) | v);
        if (Gfx_VehicleFileName(id, name, 2) != 0) continue;
        if (each(name, LAY_ADDON_COMPANION, ctx)) return;
        Wire_WithExtension(name, u"fzz", other);
        if (each(other, LAY_ADDON_COMPANION, ctx)) return;
        if (Gfx_VehicleFileName(id, name, 4) == 0 && each(name, LAY_ADDON_COMPANION, ctx)) return;
      }
  }
  // The background picture is kept as a full path: it travels when it lies
  // in the layouts folder, under its name relative to it.
  const wch* picture = Bgp_GetSettings(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  wch folder[OS_MAX_PATH];
  if (!picture || !picture[0] || Fio_FolderPath(FOLDER_LAYOUTS, folder, OS_MAX_PATH) != 0) return;
  const i32 n = Str_Len(folder);
  if (n == 0 || Str_Len(picture) <= n) return;
  Mem_CopyWide(other, picture, n);
  other[n] = 0;
  if (Str_CompareOs(other, folder, 1) == 0) each(picture + n, LAY_ADDON_OWN, ctx);
}

// ---------------------------------------------------------------- multi-cell symbols

static int Wire_McsPictureViews(McsView* out, int max) {
  int n = 0;
  for (int v = 0; v < MAP_VIEWS && n < max; ++v) {
    const MapView& m = g_mapViews[v];
    if (!m.window || m.mode != MAP_MODE_PICTURE) continue;
    out[n++] = McsView{v, m.originX, m.originY, m.originX + m.visWidth, m.originY + m.visHeight + 3, m.level};
  }
  return n;
}

static i32 Wire_McsCellVariant(i32 x, i32 y, i32, u32 code) { return Map_CellPictureVariant(x, y, code); }

// The cells around a symbol's cell that its first picture covers: the
// animation redraws them all.
static int Wire_McsPictureArea(u32 code, i32* left, i32* top, i32* width, i32* height) {
  i32 up = 0;
  if (!Map_SymbolPictureArea(code, 0, left, height, width, &up)) return 0;
  *top = -up;
  return 1;
}

static int Wire_McsTrainCellPart(i32 x, i32 y, i32 level) {
  return Map_TrainCellPart(x, y, level, u16(Grid_GetCell(x, y, level)));
}

static void Wire_McsLibraryName(int library, wch* name) { File_GetUzgName(library, name); }

static void Wire_McsBuildPicture(u32 code, i32 variant, i32 picture, int zoom) {
  Gfx_BuildElementGraphic(code, variant, zoom, picture);
}

// A symbol's step sound is heard while sound output and the animation
// sounds are on and a picture view shows the symbol's cell.
static void Wire_McsStepSound(i32 x, i32 y, i32 level, i32 sound) {
  if (Snd_OutputOn() && (Snd_GetOptions() & SND_OPT_ANIMATION) && Snd_CellAudibility(x, y, level) == 1)
    Snd_PostRequest(u32(sound), 0);
}

static int Wire_LoadLayoutGraphics(u16 version) {
  if (Bgp_GetSettings(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)[0]) Bgp_LoadPicture();
  return Gfx_LoadLayoutVehicleSets(version);
}

static void Wire_LoadZoomVehicleSets(void) {
  const int zoom = Gfx_GetZoomSet();
  if (zoom >= 2) Gfx_LoadAllVehicleSetsZoom(2, 0, 0);
  if (zoom >= 4) Gfx_LoadAllVehicleSetsZoom(4, 0, 0);
}

// Dispatcher messages ring their slot (1 first, 2 another, 3 table full)
// while sound output and the dispatcher sound option are on.
static void Wire_DispatcherSound(int slot) {
  if (Snd_OutputOn() && (Snd_GetOptions() & SND_OPT_DISPATCHER)) Snd_PostRequest(u32(slot), SND_REQ_SLOT);
}
// A dispatcher message's line in the run log, with the train it names
// when there is one.
static void Wire_LogDispatcherMessage(const DispatcherMessage* m) {
  if (!Logp_IsLogging()) return;
  TrainRec* t = nullptr;
  int exists = 0;
  if (m->Line >= 1 && i32(m->Number) >= 1) t = TrnList_FindSorted(m->Line, i32(m->Number), &exists);
  if (!exists) t = nullptr;
  // The departure time of a late train stands in the log's time field.
  wch time[16] = {0}, text[DMSG_LINE_WIDTH + 100];
  Dmsg_FormatText(m->Kind, m->X, m->Y, m->Kind == 26 ? time : nullptr, text, DMSG_LINE_WIDTH + 100, m->Data, m->Second,
                  m->Minute, m->Hour, m->Level);
  Logp_LogDispatchMsg(m->X, m->Y, m->Level, time, text, m->Line, t);
}
static void Wire_PaintDispatcherIndicator(void) { Map_PaintDispatcherIndicator(nullptr); }
static int Wire_DispatcherSoundOn(void) { return (Snd_GetOptions() & SND_OPT_DISPATCHER) ? 1 : 0; }
static void Wire_SetDispatcherSound(int on) {
  const u32 o = Snd_GetOptions();
  Snd_SetOptions(on ? (o | SND_OPT_DISPATCHER) : (o & ~u32(SND_OPT_DISPATCHER)));
}

// ---------------------------------------------------------------- installers

// Redraws, the objects' extent and the window titles.
static void Wire_InstallViewHooks(void) {
  Logp_SetTitleHook(Wire_RetitleWindows);
  static const GridViewHooks grid = {Map_RedrawCell,      Map_QueueCellRedraw, Map_FlushCellRedraws, Map_InvalidateViews,
                                     Wire_ViewLevel,      Map_PictureViewBox,  Map_OpenViewBox,      Map_CountRedraws};
  Grid_SetViewHooks(&grid);
  static const GridTrainHooks trains = {Trn_GetCellGraphic, Trn_SetCellGraphic, Trn_ScaleRegionPos,
                                               Tp_OccupantFromTrain};
  Grid_SetTrainHooks(&trains);
  static const GridObjectStores objects = {Wire_TextsExtent, Wire_InfoExtent, Wire_LogExtent};
  Grid_SetObjectStores(&objects);
  static const MapShellHooks views = {Wire_ActiveViewSlot, Wire_FollowedViewSlot, Wire_RedrawClockFields};
  Map_SetShellHooks(&views);
}

// The graphics steps of the loader are the store's own.
static_assert(Wire_Same(BGP_SET_ASIDE, LAY_GRAPHICS_SET_ASIDE) && Wire_Same(BGP_PUT_BACK, LAY_GRAPHICS_PUT_BACK) &&
                  Wire_Same(BGP_DROP, LAY_GRAPHICS_DROP) && Wire_Same(BGP_DROP_ALL, LAY_GRAPHICS_DROP_ALL),
              "the graphics steps of the loader and the store");

// Loading and saving the layout file, its protection and its add-on files.
static void Wire_InstallLayoutHooks(void) {
  LayHooks layout = {};
  layout.setModified = Ewin_SetModified;
  layout.clearModified = Ewin_ClearModified;
  layout.isModified = Ewin_IsModified;
  layout.busy = Wire_Busy;
  layout.stopSimulation = Wire_StopSimulation;
  layout.clearMarks = Ewin_ClearMarks;
  layout.resetViewState = Vwin_ResetActiveSlotState;
  layout.readBackgroundSection = Bgp_LoadSection;
  layout.writeBackgroundSection = Bgp_SaveSection;
  layout.keepGraphics = Bgp_KeepLayoutGraphics;
  layout.loadLayoutGraphics = Wire_LoadLayoutGraphics;
  layout.loadZoomVehicleSets = Wire_LoadZoomVehicleSets;
  Lay_SetHooks(&layout);
#ifndef ORBA_VIEWER
  static const LayProtectHooks protect = {File_AskCodePrompt};
  Lay_SetProtectHooks(&protect);
#endif

  LayAddOnHooks addOns = {};
  addOns.loadMode = Wire_AddOnLoadMode;
  addOns.listCandidates = Wire_ListAddOns;
  addOns.getSlotName = Wire_GetSlotName;
  addOns.setSlotName = Wire_SetSlotName;
  addOns.loadSlot = Wire_LoadSlot;
  addOns.graphicsWarning = GfxWarn_Show;
  Lay_SetAddOnHooks(&addOns);
}

static void Wire_InstallSymbolHooks(void) {
  McsHooks symbols = {};
  symbols.pictureViews = Wire_McsPictureViews;
  symbols.cellVariant = Wire_McsCellVariant;
  symbols.zoomSet = Gfx_GetZoomSet;
  symbols.libraryName = Wire_McsLibraryName;
  symbols.stepSound = Wire_McsStepSound;
  symbols.notAdded = Wire_McsNotAdded;
  symbols.buildPicture = Wire_McsBuildPicture;
  symbols.displayPaused = Disp_GetDisplayPause;
  symbols.loadFailed = Lay_LoadErrorFlag;
  symbols.pictureArea = Wire_McsPictureArea;
  symbols.trainCellPart = Wire_McsTrainCellPart;
  Mcs_SetHooks(&symbols);
}

static void Wire_InstallGeneralHooks(void) {
  GenlHooks general = {};
  general.getView = Wire_GetView;
  general.setView = Wire_SetView;
  general.getMark = Ewin_GetMark;
  general.setMark = Ewin_SetMark;
  general.getHome = Ewin_GetHome;
  general.setHome = Ewin_SetHome;
  general.getBox = Ewin_GetSelection;
  general.setBox = Wire_SetBox;
  general.getBoxShown = Wire_GetBoxShown;
  general.setBoxShown = Wire_SetBoxShown;
  general.getLineEnd = Bld_GetLastLineEnd;
  general.setLineEnd = Bld_SetLastLineEnd;
  general.clearNames = File_ClearUserFileNames;
  general.getElementName = File_GetUzgName;
  general.setElementName = File_SetUzgName;
  general.getVehicleName = File_GetUz1Name;
  general.setVehicleName = File_SetUz1Name;
  general.getSetName = File_GetVehicleSetName;
  general.setSetName = File_SetVehicleSetName;
  general.getDaylight = Wire_GetDaylight;
  general.setDaylight = Wire_SetDaylight;
  Genl_SetHooks(&general);
}

// The clock, trains and the objects they meet on the grid.
static void Wire_RepaintClockFields(void) { Clk_RedrawAll(nullptr); }
static void Wire_AlarmCounted(void) { Ewin_PaintAlarmField(nullptr); }

static void Wire_InstallOperationHooks(void) {
  static const ClkHooks clock = {Wire_ClockMinute, Dlg_ClockAlarm, Wire_AlarmCounted};
  Clk_SetHooks(&clock);
  Clk_SetSpeedRepaint(Wire_RepaintClockFields);
  Clk_SetRunningQuery(Wire_SimRunning);
  static const TrnHooks trains = {Gfx_GetVehicleLength, Gfx_GetVehicleFlags, Wire_LoadVehicleSet,
                                  Wire_TrainsLabelled, Gfx_ReadVehicleIndexEntry};
  Trn_SetHooks(&trains);
  static const HstHooks stops = {Disp_GetOptAnzHst, Gfx_CodeClass};
  Hst_SetHooks(&stops);
  static const LfstHooks lfst = {Disp_GetOptLfst};
  Lfst_SetHooks(&lfst);
  Rp_SetShowFlagged(Disp_GetOptRangp);
  static const RpHooks shunting = {RpAsk_Ask, Wire_StopSimulation};
  Rp_SetHooks(&shunting);
  Trn_SetSplitAskHook(Zug_AskHandSplit);
  static const PtsHooks turnouts = {PtsAsk_Ask};
  Pts_SetHooks(&turnouts);
  // The animation word (settings key Anima) is kept by the multi-cell
  // symbols; its bit 16 animates signals.
  static const SigHooks signals = {Disp_GetOptSige, Disp_GetDisplayPause, Mcs_GetAnimationWord};
  Sig_SetHooks(&signals);
  static const PtsClipLines turnoutClip = {Clip_AppendLine, Clip_ReadLine};
  Pts_SetClipLines(&turnoutClip);
  static const PointClipLines pointClip = {Clip_AppendLine, Clip_ReadLine};
  Pobj_SetClipLines(&pointClip);
  Pobj_SetCodeClass(Wire_CodeClass);
  static const TrnFollowHooks follow = {Wire_FollowedViewSlot, Wire_RetitleView, Ewin_CentreOnCell,
                                        Wire_FollowScroll,     Wire_SetCursor,   Vwin_PlatformShowPosition,
                                        Wire_BindFollowView};
  Trn_SetFollowHooks(&follow);
  Trn_SetInfoHook(Wire_ShowInfoAt);
}

static i32 Wire_LineCount(void) { return i32(Lin_CountAndMax() & 0xFFFF); }

// The modules with rules that name lines and depot places.
static void Wire_InstallRuleHooks(void) {
  static const RuleDepotHooks depots = {Dep_ResolvePlaceRef, Wire_FormatPlaceName};
  Rule_SetDepotHooks(&depots);
  static const LinModuleHooks stopLines = {Hst_AddLineIdBeside, Hst_RemoveLineId, Wire_StopsWithLine};
  Lin_SetModuleHooks(LIN_MODULE_STOPS, &stopLines);
  static const LinModuleHooks turnoutLines = {Pts_OnLineCopied, Pts_OnLineDeleted, Wire_TurnoutsWithLine};
  Lin_SetModuleHooks(LIN_MODULE_TURNOUTS, &turnoutLines);
  static const LinModuleHooks signalLines = {Wire_SignalsCopyLine, Sig_OnLineDeleted, Wire_SignalsWithLine};
  Lin_SetModuleHooks(LIN_MODULE_SIGNALS, &signalLines);
  static const LinModuleHooks tpLines = {Tp_AddLineIdBeside, Tp_RemoveLineId, Wire_TpWithLine};
  Lin_SetModuleHooks(LIN_MODULE_TP, &tpLines);
  static const LinModuleHooks soundLines = {Wire_SoundsCopyLine, Snd_OnLineDeleted, Wire_SoundsWithLine};
  Lin_SetModuleHooks(LIN_MODULE_SOUND, &soundLines);
  static const LinPasteHooks linePaste = {LinAsk_Create};
  Lin_SetPasteHooks(&linePaste);
  // Spin keys in depot place and line fields step through the places and lines.
  Dfw_SetNameStepper(DFW_SPIN_PLACE, Dep_StepPlaceField);
  Dfw_SetNameStepper(DFW_SPIN_LINE, Dep_StepLineField);
  Dfw_SetNameStepper(DFW_SPIN_DWX, Dwd_StepNameField);
  Dfw_SetNameStepper(DFW_SPIN_TP, Dlg_StepTpNameField);
  Dfw_SetNameStepper(DFW_SPIN_INSTALLATION, SigDlg_StepInstallationField);
  Dfw_SetNameStepper(DFW_SPIN_ELEMENT, SigDlg_StepElementField);
  Dfw_SetNameCounter(DFW_SPIN_LINE, Wire_LineCount);
  // A bad place reference may be mended by picking the place in the depot list.
  static const DepRefHooks placeRefs = {Dep_ErrorOfferList};
  Dep_SetRefHooks(&placeRefs);
}

static void Wire_InstallMessageHooks(void) {
  static const DmsgHooks dispatcher = {Wire_PaintDispatcherIndicator, Wire_DispatcherSound, Wire_StopSimulation,
                                       Wire_LogDispatcherMessage};
  Dmsg_SetHooks(&dispatcher);
  static const DmsgSoundOption dispatcherSound = {Wire_DispatcherSoundOn, Wire_SetDispatcherSound};
  Dmsg_SetSoundOption(&dispatcherSound);
  static const SndHooks sounds = {App_PostSoundRequest, App_DrawingSuspended, Wire_GetView};
  Snd_SetHooks(&sounds);
}

// ---------------------------------------------------------------- editor

static int Wire_DepotCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  return Dep_PlaceDialog(x, y, level, code);
}

static int Wire_DepotPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) {
  return Dep_PlaceDialog(x, y, level, newCode);
}

static int Wire_SignalCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  return SigDlg_EditElementAt(x, y, level, code) == 0;
}
// A placed signal is an element from the start: its dialog stores the
// element (1, cancelled, stops the placement).
static int Wire_SignalPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) {
  return SigDlg_EditElementAt(x, y, level, newCode);
}

// A turnout's dialog: the controller of a turnout of two or three branches,
// the group of parts of a combined piece.
static int Wire_TurnoutCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  if (Pts_ShapeClass(code, nullptr, nullptr) >= 3) return Dlg_EditMultiWei(x, y, level, code, code);
  return Dlg_EditTurnout(x, y, level, code, -1);
}
// A placed combined piece needs its parts; a placed simple turnout keeps
// its code (its controller is made from the cell action).
static int Wire_TurnoutPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32 oldCode) {
  if (Pts_ShapeClass(newCode, nullptr, nullptr) >= 3) return Dlg_EditMultiWei(x, y, level, newCode, oldCode);
  return 2;
}

// The palette's cell dialogs: a user symbol, a tunnel portal or crossing,
// and every other cell (junction variants, the empty cell, the cell info).
// The cell dialogs' picture code button runs the picture code command.
static int Wire_PictureCodeOnEnd(int result) {
  if (result == PAL_BTN_PICTURE_CODE) Bld_CmdPictureCode();
  return result;
}
static int Wire_UserSymbolDialog(i32 x, i32 y, i32 level, u32, const i32*) {
  return Wire_PictureCodeOnEnd(Ewin_UserSymbolInfo(x, y, level));
}
static int Wire_CrossingDialog(i32 x, i32 y, i32 level, u32, const i32*) { return Ewin_TunnelStyleDialog(x, y, level); }
static int Wire_CellInfoDialog(i32 x, i32 y, i32 level, u32, const i32*) {
  return Wire_PictureCodeOnEnd(Ewin_CellInfoDialog(x, y, level));
}

// A stop's dialog, from the cell action and for a newly placed stop.
static int Wire_StopCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) { return Dlg_EditStop(x, y, level, code); }
static int Wire_StopPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) { return Dlg_EditStop(x, y, level, newCode); }

// A Dwx point's dialog, from the cell action and for a newly placed point.
static int Wire_DwxCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) { return Dlg_EditDwx(x, y, level, code); }
static int Wire_DwxPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) { return Dlg_EditDwx(x, y, level, newCode); }

// A timetable point's dialog, from the cell action and for a newly placed point.
static int Wire_TpCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) { return Dlg_EditTp(x, y, level, code); }
static int Wire_TpPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) { return Dlg_EditTp(x, y, level, newCode); }

// A shunting point's dialog, from the cell action and for a newly placed point.
static int Wire_RpCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) { return Dlg_EditRp(x, y, level, code); }
static int Wire_RpPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) { return Dlg_EditRp(x, y, level, newCode); }

// An LFST point's dialog, from the cell action and for a newly placed point.
static int Wire_LfstCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  return Dlg_EditLfstPoint(x, y, level, code);
}
static int Wire_LfstPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) {
  return Dlg_EditLfstPoint(x, y, level, newCode);
}

// A sound point's dialog, from the cell action and for a newly placed point.
static int Wire_SoundCellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  return Dlg_EditSoundPoint(x, y, level, code);
}
static int Wire_SoundPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) {
  return Dlg_EditSoundPoint(x, y, level, newCode);
}

// A buffer stop's dialog, from the cell action and for a newly placed one.
static int Wire_BufferStopDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  return Dlg_EditBufferStop(x, y, level, code);
}
static int Wire_BufferStopPlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) {
  return Dlg_EditBufferStop(x, y, level, newCode);
}

// The log point at a cell, from the cell action (log point found there).
static int Wire_LogPointDialog(i32 x, i32 y, i32 level, u32, const i32*) { return Dlg_EditLogPoint(x, y, level); }

// The graphic editor on a cell's picture: args are the code, state, variant,
// the placed symbol's data and the zoom.
static int Wire_GraphicEditor(i32, i32, i32, u32, const i32* args) {
  if (!args) return 0;
  return FzgEd_OpenElement(GraphicCode(args[0]), args[1], args[3], args[4], args[2]);
}

// The alarm of a position mark shows its text as a message, from which the
// user may open the position marks.
static int Wire_ShowMarkAlarm(const wch* text) {
  return Msg_Box(text, Lng_GetText(MSG_TITLE_WARNING), 0, MSG_FLAG_SHOW | MSG_FLAG_NO_NUMBER);
}

static void Wire_OpenViewForAlarm(void) {
  if (Vwin_Create(0) == 0) Vwin_Activate(-4);
}

// The dialogs of the cell kinds that exist, and what a mark's alarm shows.
static void Wire_InstallEditorHooks(void) {
  Ewin_RegisterKindDialogs(EWIN_KIND_TURNOUT, Wire_TurnoutCellDialog, Wire_TurnoutPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_SIGNAL, Wire_SignalCellDialog, Wire_SignalPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_DEPOT, Wire_DepotCellDialog, Wire_DepotPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_USER_SYMBOL, Wire_UserSymbolDialog, nullptr);
  Ewin_RegisterKindDialogs(EWIN_KIND_CROSSING, Wire_CrossingDialog, nullptr);
  Ewin_RegisterKindDialogs(EWIN_KIND_TRAIN, Zug_CellDialog, nullptr);
  Ewin_RegisterKindDialogs(EWIN_KIND_GENERIC, Wire_CellInfoDialog, nullptr);
  Ewin_RegisterKindDialogs(EWIN_KIND_LOG_POINT, Wire_LogPointDialog, nullptr);
  Ewin_RegisterKindDialogs(EWIN_KIND_STOP, Wire_StopCellDialog, Wire_StopPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_DWX, Wire_DwxCellDialog, Wire_DwxPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_TIMETABLE, Wire_TpCellDialog, Wire_TpPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_SHUNTING, Wire_RpCellDialog, Wire_RpPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_LFST, Wire_LfstCellDialog, Wire_LfstPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_SOUND, Wire_SoundCellDialog, Wire_SoundPlaceDialog);
  Ewin_RegisterKindDialogs(EWIN_KIND_GRAPHIC, Wire_GraphicEditor, nullptr);
  Ewin_RegisterKindDialogs(EWIN_KIND_BUFFER, Wire_BufferStopDialog, Wire_BufferStopPlaceDialog);
  Ewin_SetAlarmFieldPainter(Dlg_ShowClockText);
  static const EwinAlarmHooks alarms = {Wire_ShowMarkAlarm, Dlg_PositionMarks, Wire_OpenViewForAlarm};
  Ewin_SetAlarmHooks(&alarms);
}

static void Wire_ShowDepotList(void) { Dep_ShowList(1); }
static void Wire_DispatcherOptions(void) { Dmsg_ShowOptions(DMSG_DLG_OPTIONS); }
static void Wire_DispatcherKinds1(void) { Dmsg_ShowOptions(DMSG_DLG_KINDS1); }
static void Wire_DispatcherKinds2(void) { Dmsg_ShowOptions(DMSG_DLG_KINDS2); }
static void Wire_DispatcherKinds3(void) { Dmsg_ShowOptions(DMSG_DLG_KINDS3); }
static void Wire_ReplaceGround(void) { Bld_CmdReplaceClass(); }
static void Wire_PalettePicker(void) { Sym_CmdPicker(); }
// The info point and the log point at the active view's cursor.
static void Wire_InfoPointAtCursor(void) {
  if (g_activeViewSlot < 0) return;
  const MapView& m = g_mapViews[g_activeViewSlot];
  if (m.cursorX < 0) return;
  Dlg_EditInfoAt(m.cursorX, m.cursorY, m.level, 0);
}
static void Wire_LogPointAtCursor(void) {
  if (g_activeViewSlot < 0) return;
  const MapView& m = g_mapViews[g_activeViewSlot];
  if (m.cursorX < 0) return;
  Dlg_EditLogPoint(m.cursorX, m.cursorY, m.level);
}
static void Wire_LogPointList(void) { Dlg_LogPointList(); }
static void Wire_TextAtCursor(void) {
  if (g_activeViewSlot < 0) return;
  const MapView& m = g_mapViews[g_activeViewSlot];
  if (m.cursorX < 0) return;
  Dlg_EditTextAtCursor(m.cursorX, m.cursorY, m.level);
}
static void Wire_FindTurnout(void) { Dlg_FindTurnoutByNumber(); }
static void Wire_TurnoutList(void) { Dlg_PickTurnout(); }
static void Wire_CellTrainResume(void) { Cmd_CellTrainCommand(CMD_CELL_TRAIN_RESUME); }
static void Wire_CellTrainReverse(void) { Cmd_CellTrainCommand(CMD_CELL_TRAIN_REVERSE); }
static void Wire_CellFollow(void) { Cmd_CellTrainCommand(CMD_CELL_FOLLOW); }
static void Wire_CellDriveByHand(void) { Cmd_CellTrainCommand(CMD_CELL_STOP_FOLLOWING); }
static void Wire_TpList(void) {
  i32 x, y, level;
  Dlg_PickTp(&x, &y, &level);
}
static void Wire_DwxList(void) {
  i32 x, y, level;
  Dlg_PickDwx(&x, &y, &level);
}

static void Wire_RpList(void) {
  i32 x, y, level;
  Dlg_PickRp(&x, &y, &level);
}

static void Wire_ProgramSettings(void) { Dlg_ProgramSettings(nullptr); }
static void Wire_SearchText(void) { Dlg_SearchText(1); }
static void Wire_SearchSymbols(void) { Dlg_SearchSymbols(1); }
static void Wire_HelpTopics(void) { Help_Show(40056); }
static void Wire_HelpIntro(void) { Help_Show(40050); }
static void Wire_HelpIndex(void) { Help_Show(HELP_ID_INDEX); }
static void Wire_ShowHelp(u32 topic) { Help_Show(topic); }
static void Wire_SignalInstallations(void) { SigDlg_Manage(nullptr, 0); }
static void Wire_SignalElements(void) { SigDlg_ElementList(0); }

// The region commands of the Edit menu and the cell context menu.
static void Wire_RegionCopy(void) { Blk_CmdCopy(); }
static void Wire_RegionCut(void) { Blk_CmdCut(); }
static void Wire_RegionPaste(void) { Blk_CmdPaste(0); }
static void Wire_RegionDelete(void) { Blk_CmdDelete(); }
// The marked box is shown first, so that the user sees what moves or grows.
static void Wire_MoveBox(void) {
  Ewin_SelectionShown(EWIN_SEL_SHOW);
  Bld_CmdMove(1);
}
static void Wire_TrackLine(void) { Bld_CmdTrackLine(); }
static void Wire_EnlargeBox(void) {
  Ewin_SelectionShown(EWIN_SEL_SHOW);
  Bld_CmdEnlarge(1);
}
static void Wire_AreaFill(void) { Bld_CmdArea(); }
// The element code command: the value of an element that keeps one, else
// the picture code of the cell.
static void Wire_ElementCode(void) {
  if (g_activeViewSlot < 0) return;
  const MapView& v = g_mapViews[g_activeViewSlot];
  if (v.cursorX < 0 || v.cursorY < 0) return;
  if (Bld_ValueKindOf(Bld_CellCode(v.cursorX, v.cursorY, v.level), nullptr, nullptr) >= 0) Bld_CmdElementValue();
  else Bld_CmdPictureCode();
}
static void Wire_CellPaste(void) { Blk_CmdPaste(1); }
static void Wire_CellCopy(void) {
  const MapView& v = g_mapViews[g_activeViewSlot >= 0 ? g_activeViewSlot : 0];
  if (v.cursorX < 0 || v.cursorY < 0) return;
  if (Blk_CopyCell(v.cursorX, v.cursorY, v.level)) Msg_ErrorId(551, 20034);
}

// The menu commands that open a dialog.
static void Wire_InstallCommands(void) {
  Cmd_RegisterCommand(CMD_COPY, Wire_RegionCopy);
  Cmd_RegisterCommand(CMD_CUT, Wire_RegionCut);
  Cmd_RegisterCommand(CMD_PASTE, Wire_RegionPaste);
  Cmd_RegisterCommand(CMD_DELETE, Wire_RegionDelete);
  Cmd_RegisterCommand(CMD_CELL_COPY, Wire_CellCopy);
  Cmd_RegisterCommand(CMD_CELL_PASTE, Wire_CellPaste);
  Cmd_RegisterCommand(CMD_IMPORT_SCRIPT, File_ImportScript);
  Cmd_RegisterCommand(CMD_MOVE_BOX, Wire_MoveBox);
  Cmd_RegisterCommand(CMD_TRACK_LINE, Wire_TrackLine);
  Cmd_RegisterCommand(CMD_ENLARGE_BOX, Wire_EnlargeBox);
  Cmd_RegisterCommand(CMD_AREA_FILL, Wire_AreaFill);
  Cmd_RegisterCommand(CMD_ELEMENT_CODE, Wire_ElementCode);
  Cmd_RegisterCommand(CMD_CELL_ELEMENT_CODE, Wire_ElementCode);
  Blk_SetPasteDialog(BlkDlg_AskPasteCorner);
  Bna_SetErrorDialog(BlkDlg_AskScriptError);
  Cmd_RegisterCommand(CMD_DISPATCHER_LIST, Dmsg_ShowList);
  Cmd_RegisterCommand(CMD_LIST_DEPOTS, Wire_ShowDepotList);
  Cmd_RegisterCommand(CMD_DISPATCHER_OPTIONS, Wire_DispatcherOptions);
  Cmd_RegisterCommand(CMD_DISPATCHER_KINDS1, Wire_DispatcherKinds1);
  Cmd_RegisterCommand(CMD_DISPATCHER_KINDS2, Wire_DispatcherKinds2);
  Cmd_RegisterCommand(CMD_DISPATCHER_KINDS3, Wire_DispatcherKinds3);
  Cmd_RegisterCommand(CMD_REPLACE_GROUND, Wire_ReplaceGround);
  Cmd_RegisterCommand(CMD_PALETTE_PICKER, Wire_PalettePicker);
  Cmd_RegisterCommand(CMD_SIGNAL_BY_NAME, SigDlg_GoToByName);
  Cmd_RegisterCommand(CMD_INFO_POINT, Wire_InfoPointAtCursor);
  Cmd_RegisterCommand(CMD_CELL_INFO_POINT, Wire_InfoPointAtCursor);
  Cmd_RegisterCommand(CMD_LOG_POINT, Wire_LogPointAtCursor);
  Cmd_RegisterCommand(CMD_CELL_LOG_POINT, Wire_LogPointAtCursor);
  Cmd_RegisterCommand(CMD_LIST_LOG_POINTS, Wire_LogPointList);
  Cmd_RegisterCommand(CMD_TURNOUT_CONTROLLER, Wire_FindTurnout);
  Cmd_RegisterCommand(CMD_LIST_TURNOUT_CONTROLLERS, Wire_TurnoutList);
  Cmd_RegisterCommand(CMD_LIST_DWX_POINTS, Wire_DwxList);
  Cmd_RegisterCommand(CMD_LIST_TIMETABLE_POINTS, Wire_TpList);
  Cmd_RegisterCommand(CMD_CELL_TRAIN_RESUME, Wire_CellTrainResume);
  Cmd_RegisterCommand(CMD_CELL_TRAIN_REVERSE, Wire_CellTrainReverse);
  Cmd_RegisterCommand(CMD_CELL_FOLLOW, Wire_CellFollow);
  Cmd_RegisterCommand(CMD_CELL_STOP_FOLLOWING, Wire_CellDriveByHand);
  Cmd_RegisterCommand(CMD_LIST_SHUNTING_POINTS, Wire_RpList);
  Cmd_RegisterCommand(CMD_NEW_TRAIN, Zug_NewTrain);
  Cmd_RegisterCommand(CMD_PLACE_TRAINS, Zug_PlaceTrains);
  Cmd_RegisterCommand(CMD_START_TRAINS, Zug_StartTrains);
  Cmd_RegisterCommand(CMD_DELETE_TRAINS, Zug_DeleteTrains);
  Cmd_RegisterCommand(CMD_EDIT_TRAINS, Zug_EditTrains);
  Cmd_RegisterCommand(CMD_FOLLOW_TRAIN, Zug_FollowTrain);
  Cmd_RegisterCommand(CMD_TRAIN_TABLE, Zug_TableWithFilter);
  Cmd_RegisterCommand(CMD_CHOOSE_VEHICLE_SETS, [] { Zug_ChooseVehicleSets(); });
  Cmd_RegisterCommand(CMD_DELETE_VEHICLE_SETS, Zug_DeleteVehicleSets);
  Cmd_RegisterCommand(CMD_VEHICLE_LIST, Zug_VehicleListLoop);
  Cmd_RegisterCommand(CMD_SIM_SPEED, Dlg_SimSpeed);
  Cmd_RegisterCommand(CMD_RATE_SETTINGS, Dlg_SimRateSettings);
  Cmd_RegisterCommand(CMD_SET_CLOCK, Dlg_SetClock);
  Cmd_RegisterCommand(CMD_CLOCK_ALARM, Dlg_AlarmSettings);
  Cmd_RegisterCommand(CMD_DAYLIGHT_TIMES, Dlg_DaylightTimes);
  Cmd_RegisterCommand(CMD_MOUSE_OPTIONS, Dlg_MouseOptions);
  Cmd_RegisterCommand(CMD_EDITING_OPTIONS, Dlg_EditingOptions);
  Cmd_RegisterCommand(CMD_SOUND_OPTIONS, Dlg_SoundOptions);
  Cmd_RegisterCommand(CMD_DISPLAY_OPTIONS, Dlg_DisplayOptions);
  Cmd_RegisterCommand(CMD_GOTO_POSITION, Dlg_GoToPosition);
  Cmd_RegisterCommand(CMD_LAYOUT_INFO, Dlg_EditLayoutInfo);
  Cmd_RegisterCommand(CMD_STATUS_INFO, Dlg_StatusInfo);
  Cmd_RegisterCommand(CMD_PROGRAM_SETTINGS, Wire_ProgramSettings);
  Cmd_RegisterCommand(CMD_HELP_TOPICS, Wire_HelpTopics);
  Cmd_RegisterCommand(CMD_HELP_INTRO, Wire_HelpIntro);
  Cmd_RegisterCommand(CMD_HELP_INDEX, Wire_HelpIndex);
  Cmd_RegisterCommand(CMD_TEXT_AT_CURSOR, Wire_TextAtCursor);
  Cmd_RegisterCommand(CMD_CELL_TEXT, Wire_TextAtCursor);
  Cmd_RegisterCommand(CMD_FONTS, Dlg_ChooseFonts);
  Cmd_RegisterCommand(CMD_ABOUT, Dlg_About);
  Cmd_RegisterCommand(CMD_POSITION_MARKS, Dlg_PositionMarks);
  Cmd_RegisterCommand(CMD_SIGNAL_INSTALLATION, Wire_SignalInstallations);
  Cmd_RegisterCommand(CMD_LIST_SIGNALS, Wire_SignalElements);
  Cmd_RegisterCommand(CMD_LINES, Dlg_Lines);
  Cmd_RegisterCommand(CMD_LINE_TABLE, Dlg_Lines);
  Cmd_RegisterCommand(CMD_SEARCH_TEXT, Wire_SearchText);
  Cmd_RegisterCommand(CMD_SEARCH, Wire_SearchSymbols);
  Cmd_RegisterCommand(CMD_SEARCH_AGAIN, Dlg_SearchAgain);
}

// Every store whose records sit at grid cells, for the region commands'
// walks (model/region fixes their order).
static void Wire_InstallRegionStores(void) {
  Reg_Register(REG_TRAINS, TrnList_RegionOps());
  Reg_Register(REG_TURNOUTS, Pts_RegionOps());
  Reg_Register(REG_SHUNTING, Rp_RegionOps());
  Reg_Register(REG_DEPOTS, Dep_RegionOps());
  Reg_Register(REG_TIMETABLE, Tp_RegionOps());
  Reg_Register(REG_DWX, Dwx_RegionOps());
  Reg_Register(REG_SIGNALS, Sig_RegionOps());
  Reg_Register(REG_STOPS, Hst_RegionOps());
  Reg_Register(REG_LFST, Lfst_RegionOps());
  Reg_Register(REG_INFO, Info_RegionOps());
  Reg_Register(REG_LOG, Logp_RegionOps());
  Reg_Register(REG_BUFFERS, Prell_RegionOps());
  Reg_Register(REG_SOUNDS, Snd_RegionOps());
  Reg_Register(REG_TEXTS, Txt_RegionOps());
  Reg_Register(REG_MESSAGES, Dmsg_RegionOps());
  Reg_Register(REG_MARKS, Ewin_MarksRegionOps());
}

// ---------------------------------------------------------------- the layout's modules

static int Wire_InitGrid(void) { return Grid_Init() ? 1 : 0; }
static int Wire_InitTrains(void) { return TrnList_Init(), 0; }
static int Wire_InitDwx(void) { return Dwx_Init(), 0; }
static int Wire_InitTurnouts(void) { return Pts_Init(), 0; }
static int Wire_InitShunting(void) { return Rp_Init(), 0; }
static int Wire_InitDepots(void) { return Dep_Init(), 0; }
static int Wire_InitSignals(void) { return Sig_Init(), 0; }
static int Wire_InitInfo(void) { return Info_Init(), 0; }
// A symbol file that cannot be read leaves no symbols; it never stops the
// start.
static int Wire_InitSymbols(void) { return Mcs_Init(), 0; }
static int Wire_InitTexts(void) { return Txt_Init(), 0; }
static int Wire_InitStops(void) { return Hst_Init(), 0; }
static int Wire_InitLfst(void) { return Lfst_Init(), 0; }
static int Wire_InitTimetable(void) { return Tp_Init(), 0; }
static int Wire_InitSounds(void) { return Snd_Init(), 0; }
static int Wire_InitLines(void) { return Lin_Init() ? 0 : 12; }
static int Wire_InitBuffers(void) { return Prell_Init(), 0; }
static int Wire_InitLog(void) { return Logp_Init(), 0; }
static int Wire_InitMessages(void) { return Dmsg_Init(), 0; }

static int Wire_ExportTrains(u16, wch separator, u16 option) { return Zug_ExportText(separator, option); }
static int Wire_ExportTurnouts(u16, wch, u16) { return Pts_ExportText(); }
static int Wire_ExportSignals(u16 chapter, wch, u16 option) {
  return chapter == LAY_EXPORT_SIGNAL_ELEMENTS ? Sig_ExportElements(option) : Sig_ExportInstallations(option);
}

static_assert(Wire_Same(DEP_SIG_TOKENS_MAX, SIG_TOKENS_MAX) && Wire_Same(DEP_SIG_LIST_MAX, SIG_LIST_MAX),
              "the depots' condition and list sizes");

// Every module that holds a part of the layout, in the order of clearing,
// initialising and freeing (model/laymod).
static void Wire_InstallModules(void) {
  static const LayModule kModules[LAYMOD_COUNT] = {
      {Wire_InitGrid, Grid_Exit, Grid_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitTrains, TrnList_Free, TrnList_Clear, TrnList_ReadSection, TrnList_SaveSection, Wire_ExportTrains,
       TrnList_RenumberDepotPlace, nullptr},
      {Wire_InitDwx, Dwx_Exit, Dwx_Clear, nullptr, nullptr, nullptr, Dwx_OnDepotPlaceStored, Dwx_OnDepotPlaceDeleted},
      {Wire_InitTurnouts, Pts_Free, Pts_FreeAll, Pts_LoadSection, Pts_SaveSection, Wire_ExportTurnouts,
       Pts_OnDepotPlaceStored, Pts_OnDepotPlaceDeleted},
      {Wire_InitShunting, Rp_Free, Rp_Clear, nullptr, nullptr, nullptr, Rp_OnDepotPlaceStored, Rp_OnDepotPlaceDeleted},
      {Wire_InitDepots, Dep_Exit, Dep_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitSignals, Sig_Free, Sig_Clear, Sig_LoadSection, Sig_SaveSection, Wire_ExportSignals,
       Sig_OnDepotPlaceStored, Sig_OnDepotPlaceDeleted},
      {Wire_InitInfo, Info_Free, Info_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitSymbols, Mcs_Exit, Mcs_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitTexts, Txt_Clear, Txt_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitStops, Hst_Free, Hst_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitLfst, Lfst_Free, Lfst_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitTimetable, Tp_Free, Tp_Clear, nullptr, nullptr, nullptr, Tp_OnDepotPlaceStored,
       Tp_OnDepotPlaceDeleted},
      {Wire_InitSounds, Snd_Free, Snd_ClearPoints, Snd_LoadSection, Snd_SaveSection, nullptr, nullptr, nullptr},
      {Wire_InitLines, Lin_Exit, Lin_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitBuffers, Prell_Free, Prell_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitLog, Logp_Exit, Logp_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      // Dispatcher messages are no part of a layout file: the file commands
      // clear them once a load or a new layout replaced the layout.
      {Wire_InitMessages, Dmsg_Free, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  for (int m = 0; m < LAYMOD_COUNT; ++m) Lay_RegisterModule(m, &kModules[m]);
  static const LayRunHooks run = {TrnList_RecalcIntervals, TrnList_AfterLoad,           TrnList_SetAllTrainSounds,
                                  TrnList_RefreshCellCodes, Sig_RemoveOrphanSignalTiles, TrnList_RefreshReservations,
                                  TrnList_LoadFlaggedCount};
  Lay_SetRunHooks(&run);
  static const LayLevelHooks levels = {Trn_RampDownClass, Trn_RampPartnerCode, Trn_FindRampAlong};
  Lay_SetLevelHooks(&levels);
  static const DepHooks depots = {TrnList_CountUses, TrnList_MovePlacePos, Sig_FormatList,
                                  Sig_FormatCondition, Sig_ParseList, Sig_ParseCondition};
  Dep_SetHooks(&depots);
}

// ---------------------------------------------------------------- settings of the dialogs
static int Wire_SetSearchSymbol(u32 word) {
  Dlg_SetSearchSymbol(word);
  return 0;
}

static int Wire_SetSearchOptions(u32 word) {
  SearchDlg_SetOptions(word);
  return 0;
}
static u32 Wire_VehicleListOption(void) { return u32(Zug_VehicleListOption()); }
static int Wire_SetVehicleListOption(u32 option) {
  Zug_SetVehicleListOption(int(option));
  return 0;
}

// The settings file's keys whose values the dialog modules keep.
static void Wire_InstallSettingsKeys(void) {
  static const CfgNumberKey numbers[] = {
      {"BauformHst", CFG_DECIMAL, Dlg_GetBauformHst, Dlg_SetBauformHst},
      {"BauformLfst", CFG_DECIMAL, Dlg_GetBauformLfst, Dlg_SetBauformLfst},
      {"BauformSoundP", CFG_DECIMAL, Dlg_GetBauformSoundP, Dlg_SetBauformSoundP},
      {"BauformPrell", CFG_DECIMAL, Dlg_GetBauformPrell, Dlg_SetBauformPrell},
      {"BauformRp", CFG_DECIMAL, Dlg_GetBauformRp, Dlg_SetBauformRp},
      {"BauformDwx", CFG_DECIMAL, Dlg_GetBauformDwx, Dlg_SetBauformDwx},
      {"BauformTp", CFG_DECIMAL, Dlg_GetBauformTp, Dlg_SetBauformTp},
      {"BauformWei", CFG_DECIMAL, Dlg_GetBauformWei, Dlg_SetBauformWei},
      {"BauformHSig", CFG_DECIMAL, SigDlg_GetBauformHSig, SigDlg_SetBauformHSig},
      {"BauformVSig", CFG_DECIMAL, SigDlg_GetBauformVSig, SigDlg_SetBauformVSig},
      {"BauformKSig", CFG_DECIMAL, SigDlg_GetBauformKSig, SigDlg_SetBauformKSig},
      {"BauformBUESig", CFG_DECIMAL, SigDlg_GetBauformBUESig, SigDlg_SetBauformBUESig},
      {"BauformSK", CFG_DECIMAL, SigDlg_GetBauformSK, SigDlg_SetBauformSK},
      {"SuchSym", CFG_HEX_UPPER, Dlg_GetSearchSymbol, Wire_SetSearchSymbol},
      {"E", CFG_LETTERS, SearchDlg_GetOptions, Wire_SetSearchOptions},
      {"FzgListOpt", CFG_LETTERS, Wire_VehicleListOption, Wire_SetVehicleListOption},
      {"Store_Hst", CFG_LETTERS, Hsd_GetStoreLast, Hsd_SetStoreLast},
  };
  for (const CfgNumberKey& k : numbers) Cfg_RegisterNumberKey(&k);
  static const CfgDialogKeys dialogs = {Dlg_SearchHistoryAdd, Dlg_SearchHistoryEntry, SRCH_HISTORY,
                                        Zug_GetTableOptions,  Zug_SetTableOptions,    FzgSatz_GetFilter,
                                        FzgSatz_SetFilter};
  Cfg_SetDialogKeys(&dialogs);
}

// ---------------------------------------------------------------- dialog framework
static void* Wire_DialogFont(int kind) {
  if (kind == DFW_FONT_DIALOG) return Font_GetFixDlgFont();
  return kind == DFW_FONT_EDIT_FIXED ? Font_GetFixEFont() : Font_GetVarEFont();
}

// A dialog or box opened without an owner belongs to the active view, else
// the frame.
static void* Wire_DialogOwner(void) {
  if (g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS && g_mapViews[g_activeViewSlot].window)
    return g_mapViews[g_activeViewSlot].window;
  return g_appFrame;
}

// While a modal loop runs the frame spends no simulation steps.
static void Wire_ModalLoop(int delta) { g_appModalDepth += delta; }

static int Wire_SetRunning(int running) {
  const int was = SimRunFlag;
  SimRunFlag = running;
  return was;
}

static void Wire_PieceFileName(u32 code, u32 extra, wch* name) {
  Gfx_ElementFileName(GraphicCode(code), 0, 0, 1, name, i32(extra));
}

void Wire_InstallFrameworkHooks(void) {
  static const DfwHooks dialogs = {Pal_GetColour,          Wire_DialogFont,      Wire_DialogOwner,
                                   Wire_ModalLoop,         Wire_SetRunning,      Map_MeasureSymbolString,
                                   Cur_OnSetCursor,        Map_PaintDialogCell,  Map_PaintDialogListRow,
                                   Map_PaintDialogPiece,   Wire_PieceFileName,   Map_DrawDottedFrame};
  Dfw_SetHooks(&dialogs);
  Dfw_SetHelpHook(Wire_ShowHelp);
}

void Wire_InstallHooks(void) {
  Wire_InstallModules();
  Wire_InstallFrameworkHooks();
  Wire_InstallSettingsKeys();
  Wire_InstallRegionStores();
  Wire_InstallCommands();
  Wire_InstallEditorHooks();
  Wire_InstallViewHooks();
  Wire_InstallLayoutHooks();
  Wire_InstallSymbolHooks();
  Wire_InstallGeneralHooks();
  Wire_InstallOperationHooks();
  Wire_InstallRuleHooks();
  Wire_InstallMessageHooks();
}
