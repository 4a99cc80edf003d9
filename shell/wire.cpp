/*
 * Connects the shell's modules, dialogs, renderers and platform services to the model and
 * operation layers by filling their hook tables with function pointers. Wire_InstallHooks is the
 * entry point and runs every installer in a fixed order. Small Wire_ adapters sit between the two
 * sides where signatures differ: they reorder arguments, fix constant arguments, map flags and
 * turn return codes into the caller's form. Several adapters read or write shared state: the
 * active view slot and g_mapViews, SimRunFlag, g_daylight and the sound options. Static asserts
 * stop the build when two layers' constants for the same mask or table size disagree.
 */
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
#include "dialogs/lindlg.h"
#include "dialogs/logpdlg.h"
#include "dialogs/optdlg.h"
#include "dialogs/paldlg.h"
#include "dialogs/posdlg.h"
#include "dialogs/prelldlg.h"
#include "dialogs/progdlg.h"
#include "dialogs/ptsdlg.h"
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
#include "operation/trn.h"
#include "operation/trndepart.h"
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
#include "platform/fio.h"
#include "platform/os.h"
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
#include "shell/app.h"
#include "shell/bld.h"
#include "shell/blk.h"
#include "shell/bna.h"
#include "shell/celledit.h"
#include "shell/cfg.h"
#include "shell/cmd.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/help.h"
#include "shell/marks.h"
#include "shell/modreg.h"
#include "shell/palette.h"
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
// Wire_GetDaylight and Wire_SetDaylight copy exactly four u16 times, so this ties that count to
// the size of g_daylight.times; the loops then neither overrun the array nor leave an entry
// uncopied.
static_assert(sizeof(g_daylight.times) == 4 * sizeof(u16), "daylight times differ");

// ---------------------------------------------------------------- layout file

static void Wire_Busy(int begin) { Cur_SetState(begin ? CUR_WAIT_BEGIN : CUR_WAIT_END); }

// Layout loads, shunting prompts and dispatcher messages all stop a run through this one adapter,
// which asks the edit window's run control for EWIN_RUN_STOP.
static void Wire_StopSimulation(void) { Ewin_RunStop(EWIN_RUN_STOP); }
// The raw u32 is wrapped in GraphicCode before classifying; point objects reach this through
// Pobj_SetCodeClass.
static int Wire_CodeClass(u32 code) { return Gfx_CodeClass(GraphicCode(code)); }

// ---------------------------------------------------------------- general section

// The active view's slot, slot 0 when none is active.
static MapView& Wire_ActiveView(void) {
  // Any slot outside 0..MAP_VIEWS-1 falls back to 0, so g_activeViewSlot of -1 or MAP_VIEWS both
  // give g_mapViews[0] and callers always get a real view.
  const i32 s = (g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS) ? g_activeViewSlot : 0;
  return g_mapViews[s];
}

// Fills the general section's view record from the active view; cellsX and cellsY come from the
// view's visible width and height.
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

// Only origin, cursor and level are written back; the visible size stays the view's own, so cellsX
// and cellsY read from a file never resize a view.
static void Wire_SetView(const GenlView* in) {
  MapView& v = Wire_ActiveView();
  v.originX = in->originX;
  v.originY = in->originY;
  v.cursorX = in->cursorX;
  v.cursorY = in->cursorY;
  v.level = in->level;
}

// EWIN_SEL_QUERY asks Ewin_SelectionShown for the current shown state without changing it.
static int Wire_GetBoxShown(void) { return Ewin_SelectionShown(EWIN_SEL_QUERY); }

// Any non-zero value selects the quiet set mode and zero the quiet clear mode.
static void Wire_SetBoxShown(int shown) { Ewin_SelectionShown(shown ? EWIN_SEL_SET_QUIET : EWIN_SEL_CLEAR_QUIET); }

// A loaded box is stored as it is; the load draws every view anew.
static int Wire_SetBox(i32 x1, i32 y1, i32 level1, i32 level2, i32 y2, i32 x2) {
  // The corners arrive as x1, y1, level1, level2, y2, x2, and a fixed 0 is inserted as the fourth
  // argument. Only a result of exactly 2 counts as success and gives 1; any other result, such as
  // 0 or 1, gives 0.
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
  // The two branches exclude each other: in a minute where the phase changes, only the picture
  // invalidation runs and Mcs_RedrawAreas is not called.
  if (Disp_UpdateDaylightPhase()) Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
  else if (Mcs_GetAnimationWord() & MCS_ANIM_MINUTE) Mcs_RedrawAreas();
}

static void Wire_ClockMarkAlarms(void) { Ewin_CheckMarkAlarms(); }

// ---------------------------------------------------------------- trains and stops

static int Wire_LoadVehicleSet(u32 setId) { return Gfx_LoadVehicleSet(setId, 0); }

// A followed train's info texts open in the info text dialog.
static void Wire_ShowInfoAt(i32 x, i32 y, i32 level) { Dlg_EditInfoAt(x, y, level, 1); }

// Posts dispatcher message kind 9 at the cell with the remaining four data fields zero; the
// multi-cell symbols call it through their notAdded hook.
static void Wire_McsNotAdded(i32 x, i32 y, i32 level) { Dmsg_Post(9, x, y, level, 0, 0, 0, 0); }

// Only the low two bits of the train text mode word are returned, so the result is 0 to 3; for
// example a word of 0x16 gives 2. The second output of Disp_GetTrainTextMode is not requested.
static int Wire_TrainsLabelled(void) {
  u32 word = 0;
  Disp_GetTrainTextMode(&word, nullptr);
  return int(word & 3);
}

// ---------------------------------------------------------------- views

static i32 Wire_ActiveViewSlot(void) { return g_activeViewSlot; }
static i32 Wire_FollowedViewSlot(void) { return g_followedViewSlot; }
static void Wire_RedrawClockFields(void) { Clk_RedrawAll(nullptr); }
static void Wire_RedrawPalette(void) { Ewin_DrawPalette(nullptr); }
// Reads the same global run flag that Wire_SetRunning swaps for the dialog framework.
static int Wire_SimRunning(void) { return SimRunFlag; }

// The grid asks a view slot's level (Grid_ViewLevelCheck).
static i32 Wire_ViewLevel(int slot) { return g_mapViews[slot].level; }

// The rule texts name depot places by the depot module's names.
static int Wire_FormatPlaceName(i32 depot, i32 place, wch* longText, wch* shortText) {
  // Depot numbers below 1 return 1 without touching either text buffer; from 1 upward the depot
  // module formats both the long and the short name.
  return depot < 1 ? 1 : Dep_FormatName(u32(depot), place, longText, shortText);
}

// ---------------------------------------------------------------- sounds and following

static void Wire_RetitleView(int slot) { Menu_SetWindowTitles(slot + 1); }

// The objects' extent joins the stores beside the grid, each through its
// own extent query.
static int Wire_TextsExtent(LayoutExtent* b) {
  // The extent queries take min-x, min-y, min-level, max-level, max-y, max-x in that order, so the
  // fields are passed in that order rather than in the struct's; the info and log adapters below
  // use the same order.
  return Txt_GetExtent(&b->minX, &b->minY, &b->minLevel, &b->maxLevel, &b->maxY, &b->maxX);
}
static int Wire_InfoExtent(LayoutExtent* b) {
  return Info_GetExtent(&b->minX, &b->minY, &b->minLevel, &b->maxLevel, &b->maxY, &b->maxX);
}
static int Wire_LogExtent(LayoutExtent* b) {
  return Logp_GetExtent(&b->minX, &b->minY, &b->minLevel, &b->maxLevel, &b->maxY, &b->maxX);
}

// Wire_RetitleView passes slot + 1, so slot 0 arrives as 1; this adapter passes -1 and is
// installed as the run log's title hook.
static void Wire_RetitleWindows(void) { Menu_SetWindowTitles(-1); }

// ---------------------------------------------------------------- add-on files

static int Wire_AddOnLoadMode(void) { return File_OptAddOnLoad(0); }

// ---------------------------------------------------------------- multi-cell symbols

static int Wire_McsPictureViews(McsView* out, int max) {
  // Walks the view slots in order and stops after max entries, so the return value is the number
  // filled. Slots without a window or not in picture mode are skipped.
  int n = 0;
  for (int v = 0; v < MAP_VIEWS && n < max; ++v) {
    const MapView& m = g_mapViews[v];
    if (!m.window || m.mode != MAP_MODE_PICTURE) continue;
    // The area runs from the origin to origin plus visible size, with three rows added below; for
    // example origin (10,20) and 40 by 30 visible cells give x 10 to 50 and y 20 to 53.
    out[n++] = McsView{v, m.originX, m.originY, m.originX + m.visWidth, m.originY + m.visHeight + 3, m.level};
  }
  return n;
}

// The level is ignored because Map_CellPictureVariant takes only the cell's x, y and the code.
static i32 Wire_McsCellVariant(i32 x, i32 y, i32, u32 code) { return Map_CellPictureVariant(x, y, code); }

// The cells around a symbol's cell that its first picture covers: the
// animation redraws them all.
static int Wire_McsPictureArea(u32 code, i32* left, i32* top, i32* width, i32* height) {
  i32 up = 0;
  // Map_SymbolPictureArea fills left, height, width and the upward extent in that argument order.
  // On failure this returns 0 and leaves *top unwritten.
  if (!Map_SymbolPictureArea(code, 0, left, height, width, &up)) return 0;
  *top = -up;
  return 1;
}

static int Wire_McsTrainCellPart(i32 x, i32 y, i32 level) {
  // The grid cell's value is cut to its low 16 bits before the map looks up the train's part of
  // the cell.
  return Map_TrainCellPart(x, y, level, u16(Grid_GetCell(x, y, level)));
}

static void Wire_McsLibraryName(int library, wch* name) { File_GetUzgName(library, name); }

static void Wire_McsBuildPicture(u32 code, i32 variant, i32 picture, int zoom) {
  // Gfx_BuildElementGraphic takes zoom before picture, the reverse of the symbols' hook order.
  Gfx_BuildElementGraphic(code, variant, zoom, picture);
}

// A symbol's step sound is heard while sound output and the animation
// sounds are on and a picture view shows the symbol's cell.
static void Wire_McsStepSound(i32 x, i32 y, i32 level, i32 sound) {
  // The audibility check passes only when Snd_CellAudibility returns exactly 1; any other value
  // posts nothing.
  if (Snd_OutputOn() && (Snd_GetOptions() & SND_OPT_ANIMATION) && Snd_CellAudibility(x, y, level) == 1)
    Snd_PostRequest(u32(sound), 0);
}

static int Wire_LoadLayoutGraphics(u16 version) {
  // Only the first element of the settings Bgp_GetSettings returns is tested. When it is non-zero
  // the background picture is loaded before the vehicle sets, and only the vehicle sets' result is
  // returned.
  if (Bgp_GetSettings(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)[0]) Bgp_LoadPicture();
  return Gfx_LoadLayoutVehicleSets(version);
}

static void Wire_LoadZoomVehicleSets(void) {
  // Zoom set 2 or 3 loads the size-2 vehicle sets; 4 or more loads both size 2 and size 4; below 2
  // nothing is loaded.
  const int zoom = Gfx_GetZoomSet();
  if (zoom >= 2) Gfx_LoadAllVehicleSetsZoom(2, 0, 0);
  if (zoom >= 4) Gfx_LoadAllVehicleSetsZoom(4, 0, 0);
}

// Dispatcher messages ring their slot (1 first, 2 another, 3 table full)
// while sound output and the dispatcher sound option are on.
static void Wire_DispatcherSound(int slot) {
  // The slot number itself is posted as the request, marked with SND_REQ_SLOT.
  if (Snd_OutputOn() && (Snd_GetOptions() & SND_OPT_DISPATCHER)) Snd_PostRequest(u32(slot), SND_REQ_SLOT);
}
// A dispatcher message's line in the run log, with the train it names
// when there is one.
static void Wire_LogDispatcherMessage(const DispatcherMessage* m) {
  // Without an active run log this returns before any train lookup or text formatting.
  if (!Logp_IsLogging()) return;
  TrainRec* t = nullptr;
  int exists = 0;
  // A train is looked up only when both line and number are at least 1. If the exists flag stays
  // 0, any pointer returned is discarded, so the log gets a train only when one is really found.
  if (m->Line >= 1 && i32(m->Number) >= 1) t = TrnList_FindSorted(m->Line, i32(m->Number), &exists);
  if (!exists) t = nullptr;
  // The departure time of a late train stands in the log's time field.
  wch time[16] = {0}, text[DMSG_LINE_WIDTH + 100];
  // A time buffer is passed only for kind 26; for every other kind time stays zero-filled. The
  // text buffer's own size, DMSG_LINE_WIDTH + 100, is the limit passed to the formatter.
  Dmsg_FormatText(m->Kind, m->X, m->Y, m->Kind == 26 ? time : nullptr, text, DMSG_LINE_WIDTH + 100, m->Data, m->Second,
                  m->Minute, m->Hour, m->Level);
  Logp_LogDispatchMsg(m->X, m->Y, m->Level, time, text, m->Line, t);
}
static void Wire_PaintDispatcherIndicator(void) { Map_PaintDispatcherIndicator(nullptr); }
static int Wire_DispatcherSoundOn(void) { return (Snd_GetOptions() & SND_OPT_DISPATCHER) ? 1 : 0; }
static void Wire_SetDispatcherSound(int on) {
  // Reads and rewrites the whole options word, so only the dispatcher bit changes and every other
  // sound option keeps its value.
  const u32 o = Snd_GetOptions();
  Snd_SetOptions(on ? (o | SND_OPT_DISPATCHER) : (o & ~u32(SND_OPT_DISPATCHER)));
}

// ---------------------------------------------------------------- installers

// Redraws, the objects' extent and the window titles.
static void Wire_InstallViewHooks(void) {
  Logp_SetTitleHook(Wire_RetitleWindows);
  // The entries are positional and must follow the field order of GridViewHooks; Wire_ViewLevel is
  // the only adapter among them. The table is static, so the pointer handed to the grid stays
  // valid after the installer returns.
  static const GridViewHooks grid = {Map_RedrawCell,      Map_QueueCellRedraw, Map_FlushCellRedraws, Map_InvalidateViews,
                                     Wire_ViewLevel,      Map_PictureViewBox,  Map_OpenViewBox,      Map_CountRedraws};
  Grid_SetViewHooks(&grid);
  static const GridTrainHooks trains = {Trn_GetCellGraphic, Trn_SetCellGraphic, Trn_ScaleRegionPos,
                                        Tp_OccupantFromTrain, Trn_HoldCellIndex};
  Grid_SetTrainHooks(&trains);
  // The text, info and log extent adapters each feed one store's bounds into the grid's layout
  // extent.
  static const GridObjectStores objects = {Wire_TextsExtent, Wire_InfoExtent, Wire_LogExtent};
  Grid_SetObjectStores(&objects);
  static const MapShellHooks views = {Wire_ActiveViewSlot, Wire_FollowedViewSlot, Wire_RedrawClockFields, Wire_RedrawPalette};
  Map_SetShellHooks(&views);
}

// The graphics steps of the loader are the store's own.
static_assert(Wire_Same(BGP_SET_ASIDE, LAY_GRAPHICS_SET_ASIDE) && Wire_Same(BGP_PUT_BACK, LAY_GRAPHICS_PUT_BACK) &&
                  Wire_Same(BGP_DROP, LAY_GRAPHICS_DROP) && Wire_Same(BGP_DROP_ALL, LAY_GRAPHICS_DROP_ALL),
              "the graphics steps of the loader and the store");

// Loading and saving the layout file, its protection and its add-on files.
static void Wire_InstallLayoutHooks(void) {
  // Value-initialising the struct leaves every hook not assigned below as a null pointer.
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
  // Builds defining ORBA_VIEWER install no code prompt for protected layouts.
  static const LayProtectHooks protect = {File_AskCodePrompt};
  Lay_SetProtectHooks(&protect);
#endif

  // Also value-initialised, so any add-on hook not named here stays null.
  LayAddOnHooks addOns = {};
  addOns.loadMode = Wire_AddOnLoadMode;
  addOns.listCandidates = File_ListAddOns;
  addOns.getSlotName = File_GetAddOnSlotName;
  addOns.setSlotName = File_SetAddOnSlotName;
  addOns.loadSlot = File_LoadAddOnSlot;
  addOns.graphicsWarning = GfxWarn_Show;
  Lay_SetAddOnHooks(&addOns);
}

static void Wire_InstallSymbolHooks(void) {
  // Every field assigned here is an adapter or a direct module function; fields not assigned stay
  // null through the value-initialisation.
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
  // Each item of the general section has a get and set pair. The view, box and daylight items go
  // through the adapters above, and the others go straight to the edit window, builder and
  // user-file functions.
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
  // Wire_ClockMinute handles the per-minute daylight and symbol work, Wire_AlarmCounted repaints
  // the alarm field, and Wire_ClockMarkAlarms checks the position mark alarms.
  static const ClkHooks clock = {Wire_ClockMinute, Dlg_ClockAlarm, Wire_AlarmCounted, Wire_ClockMarkAlarms};
  Clk_SetHooks(&clock);
  Clk_SetSpeedRepaint(Wire_RepaintClockFields);
  // The clock reads whether a run is active through the same SimRunFlag that the dialog framework
  // swaps.
  Clk_SetRunningQuery(Wire_SimRunning);
  static const TrnHooks trains = {Gfx_GetVehicleLength, Gfx_GetVehicleFlags, Wire_LoadVehicleSet,
                                  Wire_TrainsLabelled, Gfx_ReadVehicleIndexEntry};
  Trn_SetHooks(&trains);
  static const HstHooks stops = {Disp_GetOptAnzHst, Gfx_CodeClass};
  Hst_SetHooks(&stops);
  static const LfstHooks lfst = {Disp_GetOptLfst};
  Lfst_SetHooks(&lfst);
  // The shunting module reads its show-flagged setting from the display options.
  Rp_SetShowFlagged(Disp_GetOptRangp);
  static const RpHooks shunting = {Rpd_Ask, Wire_StopSimulation};
  Rp_SetHooks(&shunting);
  Trn_SetSplitAskHook(Zug_AskHandSplit);
  static const PtsHooks turnouts = {PtsDlg_Ask};
  Pts_SetHooks(&turnouts);
  // The animation word (settings key Anima) is kept by the multi-cell
  // symbols; its bit 16 animates signals.
  static const SigHooks signals = {Disp_GetOptSige, Disp_GetDisplayPause, Mcs_GetAnimationWord};
  // Signals get the animation word straight from the multi-cell symbols, so both modules read one
  // setting.
  Sig_SetHooks(&signals);
  // Turnouts and point objects share the clipboard's line append and read functions, each through
  // its own table.
  static const PtsClipLines turnoutClip = {Clip_AppendLine, Clip_ReadLine};
  Pts_SetClipLines(&turnoutClip);
  static const PointClipLines pointClip = {Clip_AppendLine, Clip_ReadLine};
  Pobj_SetClipLines(&pointClip);
  Pobj_SetCodeClass(Wire_CodeClass);
  // The follow hooks let train following find and retitle the followed view, centre and scroll it,
  // place its cursor, show the platform position and bind a view to the followed train.
  static const TrnFollowHooks follow = {Wire_FollowedViewSlot, Wire_RetitleView, Ewin_CentreOnCell,
                                        Vwin_FollowScroll,     Vwin_SetCursorCell,   Vwin_PlatformShowPosition,
                                        Vwin_BindFollowView};
  Trn_SetFollowHooks(&follow);
  Trn_SetInfoHook(Wire_ShowInfoAt);
}

// The modules with rules that name lines and depot places.
static void Wire_InstallRuleHooks(void) {
  // Depot place references are resolved by the depot module; their names are formatted through
  // Wire_FormatPlaceName, which rejects depot numbers below 1.
  static const RuleDepotHooks depots = {Dep_ResolvePlaceRef, Wire_FormatPlaceName};
  Rule_SetDepotHooks(&depots);
  // Each module that names lines supplies its own hook set under its module id, so the line module
  // can reach stops, turnouts, signals, timetable points and sounds.
  Lin_SetModuleHooks(LIN_MODULE_STOPS, Hst_LineHooks());
  Lin_SetModuleHooks(LIN_MODULE_TURNOUTS, Pts_LineHooks());
  Lin_SetModuleHooks(LIN_MODULE_SIGNALS, Sig_LineHooks());
  Lin_SetModuleHooks(LIN_MODULE_TP, Tp_LineHooks());
  Lin_SetModuleHooks(LIN_MODULE_SOUND, Snd_LineHooks());
  static const LinPasteHooks linePaste = {LinDlg_AskCreate};
  Lin_SetPasteHooks(&linePaste);
}

static void Wire_InstallMessageHooks(void) {
  static const DmsgHooks dispatcher = {Wire_PaintDispatcherIndicator, Wire_DispatcherSound, Wire_StopSimulation,
                                       Wire_LogDispatcherMessage};
  Dmsg_SetHooks(&dispatcher);
  static const DmsgSoundOption dispatcherSound = {Wire_DispatcherSoundOn, Wire_SetDispatcherSound};
  Dmsg_SetSoundOption(&dispatcherSound);
  static const SndHooks sounds = {App_PostSoundRequest, App_DrawingSuspended, Vwin_SoundView};
  Snd_SetHooks(&sounds);
}

// ---------------------------------------------------------------- dialog modules

// The alarm of a position mark shows its text as a message, from which the
// user may open the position marks.
static int Wire_ShowMarkAlarm(const wch* text) {
  // Warning title, default 0, and the show and no-number flags; the message box's result is
  // returned to the alarm code.
  return Msg_Box(text, Lng_GetText(MSG_TITLE_WARNING), 0, MSG_FLAG_SHOW | MSG_FLAG_NO_NUMBER);
}

static void Wire_OpenViewForAlarm(void) {
  // Vwin_Activate(-4) is called only when Vwin_Create(0) returns 0; any other result leaves
  // activation alone.
  if (Vwin_Create(0) == 0) Vwin_Activate(-4);
}

static void Wire_ShowHelp(u32 topic) { Help_Show(topic); }

// Every dialog module's table: its commands, the dialogs of its cell kinds,
// its name steppers and its settings keys.
static const WireModuleTable kDialogModules[] = {
    AboutDlg_Registration, BldDlg_Registration,  BlkDlg_Registration,  ClkDlg_Registration,   DepDlg_Registration,
    DmsgDlg_Registration,  DwxDlg_Registration,  ElDlg_Registration,   FontDlg_Registration,  FzgEd_Registration,
    FzgSet_Registration,   HstDlg_Registration,  InfoDlg_Registration, InfoText_Registration, LfstDlg_Registration,
    LinDlg_Registration,   LogpDlg_Registration, OptDlg_Registration,  PalDlg_Registration,   PosDlg_Registration,
    PrellDlg_Registration, ProgDlg_Registration, PtsDlg_Registration,  RpDlg_Registration,    SearchDlg_Registration,
    SigDlg_Registration,   SndpDlg_Registration, StatDlg_Registration, TpDlg_Registration,    TxtDlg_Registration,
    WeiDlg_Registration,   ZugDlg_Registration,  ZugTab_Registration,
};

// Hands out the static table, which outlives every caller, and its length computed from the array;
// the table lists 33 registration functions.
int Wire_DialogModules(const WireModuleTable** tables) {
  *tables = kDialogModules;
  return int(sizeof kDialogModules / sizeof kDialogModules[0]);
}

// Only the low 16 bits of Lin_CountAndMax are the count; for example 0x00400012 gives 18.
static i32 Wire_LineCount(void) { return i32(Lin_CountAndMax() & 0xFFFF); }

static void Wire_InstallDialogModules(void) {
  // The shell's own commands are registered before any dialog module's table.
  Cmd_RegisterTable(g_cmdShellCommands, g_cmdShellCommandCount);
  // Each registration function is called and its table installed, in the array's order.
  for (WireModuleTable table : kDialogModules) ModReg_Install(table());
  Dfw_SetNameCounter(DFW_SPIN_LINE, Wire_LineCount);
  // The search history is kept through the add and entry functions and sized by SRCH_HISTORY; the
  // train table options and vehicle set filter are read and written through their pairs.
  static const CfgDialogKeys dialogs = {Dlg_SearchHistoryAdd, Dlg_SearchHistoryEntry, SRCH_HISTORY,
                                        Zug_GetTableOptions,  Zug_SetTableOptions,    FzgSatz_GetFilter,
                                        FzgSatz_SetFilter};
  Cfg_SetDialogKeys(&dialogs);
  Blk_SetPasteDialog(BlkDlg_AskPasteCorner);
  Bna_SetErrorDialog(BlkDlg_AskScriptError);
  // The edit window paints its alarm field with the dialogs' clock text.
  Ewin_SetAlarmFieldPainter(Dlg_ShowClockText);
  static const EwinAlarmHooks alarms = {Wire_ShowMarkAlarm, Dlg_PositionMarks, Wire_OpenViewForAlarm};
  Ewin_SetAlarmHooks(&alarms);
  // A bad place reference may be mended by picking the place in the depot list.
  static const DepRefHooks placeRefs = {Dep_ErrorOfferList};
  Dep_SetRefHooks(&placeRefs);
}

// Every store whose records sit at grid cells, for the region commands'
// walks (model/region fixes their order).
static void Wire_InstallRegionStores(void) {
  // Each store registers its region operations under its own id; region commands walk them in the
  // order model/region fixes, not in this call order.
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
// A symbol file that cannot be read leaves no symbols; it never stops the
// start.
static int Wire_InitSymbols(void) { return Mcs_Init(), 0; }
// A successful Lin_Init gives 0 and a failing one gives 12.
static int Wire_InitLines(void) { return Lin_Init() ? 0 : 12; }

// The export adapters drop the parameters their module does not take: trains ignore the chapter,
// and turnouts ignore both chapter and separator.
static int Wire_ExportTrains(u16, wch separator, u16 option) { return Zug_ExportText(separator, option); }
static int Wire_ExportTurnouts(u16, wch, u16 option) { return Pts_ExportText(option); }
static int Wire_ExportSignals(u16 chapter, wch, u16 option) {
  // LAY_EXPORT_SIGNAL_ELEMENTS exports the signal elements; every other chapter exports the
  // installations.
  return chapter == LAY_EXPORT_SIGNAL_ELEMENTS ? Sig_ExportElements(option) : Sig_ExportInstallations(option);
}

// The depot hooks below format and parse lists and conditions with the signal module's functions,
// so the two sets of limits must agree.
static_assert(Wire_Same(DEP_SIG_TOKENS_MAX, SIG_TOKENS_MAX) && Wire_Same(DEP_SIG_LIST_MAX, SIG_LIST_MAX),
              "the depots' condition and list sizes");

// Every module that holds a part of the layout, in the order of clearing,
// initialising and freeing (model/laymod).
static void Wire_InstallModules(void) {
  // Each row lists, by position, init, exit or free, clear, section read, section save, text
  // export, depot place stored and depot place deleted. Null means the module has no such step.
  // The text module uses Txt_Clear for both freeing and clearing.
  static const LayModule kModules[LAYMOD_COUNT] = {
      {Wire_InitGrid, Grid_Exit, Grid_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {TrnList_Init, TrnList_Free, TrnList_Clear, TrnList_ReadSection, TrnList_SaveSection, Wire_ExportTrains,
       TrnList_RenumberDepotPlace, nullptr},
      {Dwx_Init, Dwx_Exit, Dwx_Clear, nullptr, nullptr, nullptr, Dwx_OnDepotPlaceStored, Dwx_OnDepotPlaceDeleted},
      {Pts_Init, Pts_Free, Pts_FreeAll, Pts_LoadSection, Pts_SaveSection, Wire_ExportTurnouts,
       Pts_OnDepotPlaceStored, Pts_OnDepotPlaceDeleted},
      {Rp_Init, Rp_Free, Rp_Clear, nullptr, nullptr, nullptr, Rp_OnDepotPlaceStored, Rp_OnDepotPlaceDeleted},
      {Dep_Init, Dep_Exit, Dep_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Sig_Init, Sig_Free, Sig_Clear, Sig_LoadSection, Sig_SaveSection, Wire_ExportSignals,
       Sig_OnDepotPlaceStored, Sig_OnDepotPlaceDeleted},
      {Info_Init, Info_Free, Info_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Wire_InitSymbols, Mcs_Exit, Mcs_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Txt_Init, Txt_Clear, Txt_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Hst_Init, Hst_Free, Hst_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Lfst_Init, Lfst_Free, Lfst_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Tp_Init, Tp_Free, Tp_Clear, nullptr, nullptr, nullptr, Tp_OnDepotPlaceStored,
       Tp_OnDepotPlaceDeleted},
      {Snd_Init, Snd_Free, Snd_ClearPoints, Snd_LoadSection, Snd_SaveSection, nullptr, nullptr, nullptr},
      {Wire_InitLines, Lin_Exit, Lin_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Prell_Init, Prell_Free, Prell_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      {Logp_Init, Logp_Exit, Logp_Clear, nullptr, nullptr, nullptr, nullptr, nullptr},
      // Dispatcher messages are no part of a layout file: the file commands
      // clear them once a load or a new layout replaced the layout.
      {Dmsg_Init, Dmsg_Free, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  // Each row is registered under its index, so the row order is the module order. Rows not listed
  // would be value-initialised to all nulls.
  for (int m = 0; m < LAYMOD_COUNT; ++m) Lay_RegisterModule(m, &kModules[m]);
  // Run hooks are all train-list and signal functions that the layout loader calls around a load.
  static const LayRunHooks run = {TrnList_RecalcIntervals, TrnList_AfterLoad,           TrnList_SetAllTrainSounds,
                                  TrnList_RefreshCellCodes, Sig_RemoveOrphanSignalTiles, TrnList_RefreshReservations,
                                  TrnList_LoadFlaggedCount};
  Lay_SetRunHooks(&run);
  // Ramp queries let the level code find the down class, the partner code and a ramp along a
  // track.
  static const LayLevelHooks levels = {Trn_RampDownClass, Trn_RampPartnerCode, Trn_FindRampAlong};
  Lay_SetLevelHooks(&levels);
  // The depots count and move place uses in the train list, format and parse lists and conditions
  // with the signal module, and find a place's exit way through the train code.
  static const DepHooks depots = {TrnList_CountUses, TrnList_MovePlacePos, Sig_FormatList,
                                  Sig_FormatCondition, Sig_ParseList, Sig_ParseCondition, Trn_PlaceExitWay};
  Dep_SetHooks(&depots);
}

// ---------------------------------------------------------------- dialog framework
static void* Wire_DialogFont(int kind) {
  // Only DFW_FONT_DIALOG and DFW_FONT_EDIT_FIXED are named; every other kind gets the variable
  // edit font.
  if (kind == DFW_FONT_DIALOG) return Font_GetFixDlgFont();
  return kind == DFW_FONT_EDIT_FIXED ? Font_GetFixEFont() : Font_GetVarEFont();
}

// A dialog or box opened without an owner belongs to the active view, else
// the frame.
static void* Wire_DialogOwner(void) {
  // This uses the same bounds check as Wire_ActiveView, but falls back to the frame rather than
  // slot 0. It also falls back when the slot is valid but has no window.
  if (g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS && g_mapViews[g_activeViewSlot].window)
    return g_mapViews[g_activeViewSlot].window;
  return g_appFrame;
}

// While a modal loop runs the frame spends no simulation steps.
static void Wire_ModalLoop(int delta) { g_appModalDepth += delta; }

static int Wire_SetRunning(int running) {
  // The previous flag is returned so that the caller can restore it after its modal work.
  const int was = SimRunFlag;
  SimRunFlag = running;
  return was;
}

static void Wire_PieceFileName(u32 code, u32 extra, wch* name) {
  // The code is wrapped in GraphicCode and extra is passed as the last argument, cast to i32,
  // after the fixed middle arguments 0, 0, 1.
  Gfx_ElementFileName(GraphicCode(code), 0, 0, 1, name, i32(extra));
}

void Wire_InstallFrameworkHooks(void) {
  // Positional like the other tables: palette colours, fonts, owner window, modal depth, run flag,
  // symbol measuring, cursor and the map's dialog painters.
  static const DfwHooks dialogs = {Pal_GetColour,          Wire_DialogFont,      Wire_DialogOwner,
                                   Wire_ModalLoop,         Wire_SetRunning,      Map_MeasureSymbolString,
                                   Cur_OnSetCursor,        Map_PaintDialogCell,  Map_PaintDialogListRow,
                                   Map_PaintDialogPiece,   Wire_PieceFileName,   Map_DrawDottedFrame};
  Dfw_SetHooks(&dialogs);
  Dfw_SetHelpHook(Wire_ShowHelp);
  // The template procedures are installed last, after the hook table and the help hook.
  Wire_InstallTemplateProcs();
}

// Each call runs every installer once in this order, with the layout modules registered before any
// hook table is set.
void Wire_InstallHooks(void) {
  Wire_InstallModules();
  Wire_InstallFrameworkHooks();
  Wire_InstallRegionStores();
  Wire_InstallDialogModules();
  Wire_InstallViewHooks();
  Wire_InstallLayoutHooks();
  Wire_InstallSymbolHooks();
  Wire_InstallGeneralHooks();
  Wire_InstallOperationHooks();
  Wire_InstallRuleHooks();
  Wire_InstallMessageHooks();
}
