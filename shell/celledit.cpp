#include "shell/celledit.h"

#include "model/cellcode.h"
#include "model/dep.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/lfst.h"
#include "model/line.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "model/prlb.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/txt.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "operation/sigeval.h"
#include "operation/snd.h"
#include "operation/trn.h"
#include "operation/trnres.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/cellin.h"
#include "render/cursor.h"
#include "render/gfx.h"
#include "render/map.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/vwin.h"

namespace {

// Answers of a question box.
enum { CELLEDIT_ANSWER_YES = 3, CELLEDIT_ANSWER_NO = 4, CELLEDIT_ANSWER_RELEASE = 120 };

int IsTurnout(u32 c) { return Pts_ShapeClass(c, nullptr, nullptr) != 0; }
int IsShunting(u32 c) { return Rp_IsCode(c, nullptr, nullptr); }
int IsTimetable(u32 c) { return Tp_IsCode(c, nullptr, nullptr); }
int IsDwx(u32 c) { return Dwx_IsCode(c, nullptr, nullptr); }
int IsSignal(u32 c) { return c < CELL_ELEMENT_END && Sig_ShapeTypeRange(c, nullptr, nullptr) != SIG_TYPE_NONE; }
int IsStop(u32 c) { return Hst_IsCode(c, nullptr, nullptr); }
int IsLfst(u32 c) { return Lfst_IsCode(c, nullptr, nullptr); }
int IsUserSymbol(u32 c) { return c >= 55552 && c <= 65451; }
int IsCrossing(u32 c) { return Ewin_IsCodeClass216(c) != 0; }
int IsBuffer(u32 c) { return Prell_IsCode(c, nullptr, nullptr); }
int IsSound(u32 c) { return Snd_IsSoundElement(c, nullptr); }

void DeleteTurnout(i32 x, i32 y, i32 level, u32 old) {
  // The controllers a cell of each turnout class carries, by branch.
  switch (Pts_ShapeClass(old, nullptr, nullptr)) {
    case 1:
    case 2: Pts_DeleteAt(x, y, level, 0); break;
    case 4:
      Pts_DeleteAt(x, y, level, 3);
      Pts_DeleteAt(x, y, level, 4);
      [[fallthrough]];
    case 3:
    case 5:
      Pts_DeleteAt(x, y, level, 1);
      Pts_DeleteAt(x, y, level, 2);
      break;
  }
}
void DeleteShunting(i32 x, i32 y, i32 level, u32) { Rp_Delete(x, y, level); }
void DeleteTimetable(i32 x, i32 y, i32 level, u32) { Tp_Delete(x, y, level); }
void DeleteDwx(i32 x, i32 y, i32 level, u32) { Dwx_Delete(x, y, level); }
// No element record may stay behind without its signal code.
void DeleteSignal(i32 x, i32 y, i32 level, u32) { Sig_DeleteElementAt(x, y, level); }
void DeleteStop(i32 x, i32 y, i32 level, u32) { Hst_Delete(x, y, level); }
void DeleteLfst(i32 x, i32 y, i32 level, u32) { Lfst_Delete(x, y, level); }
void DeleteBuffer(i32 x, i32 y, i32 level, u32) { Prell_Delete(x, y, level); }
void DeleteSound(i32 x, i32 y, i32 level, u32) { Snd_DeletePointAt(x, y, level); }

// How the result of a kind's place dialog is read.
enum { STOP_ON_0 = 1, STOP_ON_1 = 2, TURNOUT_RESULT = 3 };

struct KindRow {
  int (*is)(u32 code);
  u16 askMessage, askText;  // the overwrite question; 0 none
  void (*remove)(i32 x, i32 y, i32 level, u32 old);
  int placeRule;
  // The object the place dialog stores is bound to the element on its cell
  // (a depot place is made only where a depot place element lies): the new
  // code lies in the cell while that dialog runs.
  int codeInCell;
};
// In the cell action's order (EwinKind).
const KindRow kKinds[EWIN_KIND_GENERIC] = {
    {IsTurnout, EWIN_MSG_OVERWRITE_TURNOUT, EWIN_TEXT_OVERWRITE_TURNOUT, DeleteTurnout, TURNOUT_RESULT, 0},
    {IsShunting, EWIN_MSG_OVERWRITE_SHUNTING, EWIN_TEXT_OVERWRITE_SHUNTING, DeleteShunting, STOP_ON_1, 0},
    {IsTimetable, EWIN_MSG_OVERWRITE_TIMETABLE, EWIN_TEXT_OVERWRITE_TIMETABLE, DeleteTimetable, STOP_ON_1, 0},
    {IsDwx, EWIN_MSG_OVERWRITE_DWX, EWIN_TEXT_OVERWRITE_DWX, DeleteDwx, STOP_ON_1, 0},
    {IsSignal, EWIN_MSG_OVERWRITE_SIGNAL, EWIN_TEXT_OVERWRITE_SIGNAL, DeleteSignal, STOP_ON_1, 0},
    {IsStop, EWIN_MSG_OVERWRITE_STOP, EWIN_TEXT_OVERWRITE_STOP, DeleteStop, STOP_ON_0, 0},
    {Ewin_IsCodeClass136, 0, 0, nullptr, STOP_ON_0, 1},
    {IsLfst, EWIN_MSG_OVERWRITE_LFST, EWIN_TEXT_OVERWRITE_LFST, DeleteLfst, STOP_ON_0, 0},
    {IsUserSymbol, 0, 0, nullptr, 0, 0},
    {IsCrossing, 0, 0, nullptr, 0, 0},
    {IsBuffer, EWIN_MSG_OVERWRITE_BUFFER, EWIN_TEXT_OVERWRITE_BUFFER, DeleteBuffer, STOP_ON_0, 0},
    {IsSound, EWIN_MSG_OVERWRITE_SOUND, EWIN_TEXT_OVERWRITE_SOUND, DeleteSound, STOP_ON_0, 0},
};
// The overwrite questions are asked in this order of kinds.
const u8 kQuestionOrder[] = {EWIN_KIND_SIGNAL, EWIN_KIND_TIMETABLE, EWIN_KIND_DWX,   EWIN_KIND_TURNOUT, EWIN_KIND_SHUNTING,
                             EWIN_KIND_STOP,   EWIN_KIND_LFST,      EWIN_KIND_BUFFER, EWIN_KIND_SOUND};

EwinCellDialog g_cellDialogs[EWIN_KIND_COUNT];
EwinPlaceDialog g_placeDialogs[EWIN_KIND_COUNT];
EwinEditDialog g_editDialogs[EWIN_KIND_COUNT];
u32 g_cellEditBauform[EWIN_KIND_GENERIC];

int CellEdit_ActiveView(void) {
  const int v = g_activeViewSlot;
  return v >= 0 && v < MAP_VIEWS && g_mapViews[v].window ? v : -1;
}

int NoDialog(void) {
  Msg_WarnId(EWIN_MSG_NO_DIALOG, EWIN_TEXT_NO_DIALOG);
  return 0;
}

// The kind's cell dialog; a kind that start-up registered none for (as in
// the native tests) gets the box that says it has none.
int RunCellDialog(int kind, i32 x, i32 y, i32 level, u32 code, const i32* args) {
  if (g_editDialogs[kind]) return g_editDialogs[kind](x, y, level, code);
  if (!g_cellDialogs[kind]) return NoDialog();
  return g_cellDialogs[kind](x, y, level, code, args);
}

int HasPlaceDialog(int kind) { return g_placeDialogs[kind] || g_editDialogs[kind]; }

int RunPlaceDialog(int kind, i32 x, i32 y, i32 level, u32 newCode, u32 oldCode) {
  if (g_editDialogs[kind]) return g_editDialogs[kind](x, y, level, newCode);
  return g_placeDialogs[kind](x, y, level, newCode, oldCode);
}

}  // namespace

int Ewin_RegisterKindDialogs(int kind, EwinCellDialog cell, EwinPlaceDialog place) {
  if (kind < 0 || kind >= EWIN_KIND_COUNT) return 1;
  g_cellDialogs[kind] = cell;
  g_placeDialogs[kind] = place;
  g_editDialogs[kind] = nullptr;
  return 0;
}

int Ewin_RegisterKindEditor(int kind, EwinEditDialog edit) {
  if (kind < 0 || kind >= EWIN_KIND_COUNT) return 1;
  g_cellDialogs[kind] = nullptr;
  g_placeDialogs[kind] = nullptr;
  g_editDialogs[kind] = edit;
  return 0;
}

int Ewin_KindOfCode(u32 code) {
  code = Cell_Normalised(code);
  if (Cell_IsEmpty(code) || Cell_IsTrainMarker(code)) return EWIN_KIND_GENERIC;
  for (int k = 0; k < EWIN_KIND_GENERIC; ++k)
    if (kKinds[k].is(code)) return k;
  return EWIN_KIND_GENERIC;
}

// ---------------------------------------------------------------- cells

static int CellEdit_InGrid(i32 x, i32 y, i32 level) { return x >= 0 && x <= 32767 && y >= 0 && y <= 32767 && level >= -4 && level <= 0; }

int Ewin_WriteCell(i32 x, i32 y, i32 level, int redraw, u32 code) {
  if (code == CELL_EMPTY) return 1;
  if (!CellEdit_InGrid(x, y, level) || !Grid_SetCell(x, y, level, CellCode(code))) return 0;
  if (redraw) Ewin_RedrawAround(x, y, level);
  Ewin_SetModified();
  Grid_UpdateExtent(GRID_EXTENT_GROW, x, y, level);
  return 1;
}

void Ewin_ClearCell(i32 x, i32 y, i32 level, int redraw) {
  if (Grid_IsEmpty() || !CellEdit_InGrid(x, y, level)) return;
  i32 minX, minY, minLevel, maxLevel, maxY, maxX;
  const int noExtent = Grid_GetExtent(&minX, &minY, &minLevel, 0, &maxLevel, &maxY, &maxX);
  Mcs_RemoveAt(x, y, level);
  Grid_ClearCell(x, y, level);
  if (noExtent || x <= minX || x >= maxX || y <= minY || y >= maxY || level <= minLevel || level >= maxLevel) {
    Cur_SetState(CUR_WAIT_BEGIN);
    Grid_UpdateExtent(0, 0, 0, 0);
    Cur_SetState(CUR_WAIT_END);
  }
  if (redraw) Ewin_RedrawAround(x, y, level);
  Ewin_SetModified();
}

void Ewin_RedrawAround(i32 x, i32 y, i32 level) {
  Map_RedrawCell(x, y, level, MAP_REDRAW_ALL);
  // A picture may reach up to six cells above its own and into the columns
  // beside it; the pictures of the eight neighbours may depend on this cell
  // (water's shore, fields, forest).
  for (i32 dy = 1; dy <= 6 && y - dy >= 0; ++dy) Map_RedrawCell(x, y - dy, level, MAP_REDRAW_PICTURE);
  if (y < 32767) Map_RedrawCell(x, y + 1, level, MAP_REDRAW_PICTURE);
  for (i32 dx = -1; dx <= 1; dx += 2) {
    if (x + dx < 0 || x + dx > 32767) continue;
    for (i32 dy = y < 32767 ? -1 : 0; dy <= 6 && y - dy >= 0; ++dy) Map_RedrawCell(x + dx, y - dy, level, MAP_REDRAW_PICTURE);
  }
}

// ---------------------------------------------------------------- placement

// The kind of a code among those whose objects a replacement deletes, -1
// for none.
static int ObjectKind(u32 code) {
  const int k = Ewin_KindOfCode(code);
  return k < EWIN_KIND_GENERIC && kKinds[k].remove ? k : -1;
}

// Step 5: the dialog a new element of its kind needs, for every kind that
// registered one. 1 stops the placement.
static int NewElementDialog(i32 x, i32 y, i32 level, u32* code, u32 old) {
  const int kind = Ewin_KindOfCode(*code);
  if (kind >= EWIN_KIND_GENERIC || !HasPlaceDialog(kind)) return 0;
  const int inCell = kKinds[kind].codeInCell && *code != old && Grid_SetCell(x, y, level, CellCode(*code));
  const int r = RunPlaceDialog(kind, x, y, level, *code, old);
  // The placement writes the cell itself, with the layout's extent and
  // marks, once nothing stops it.
  if (inCell) Grid_SetCell(x, y, level, CellCode(old));
  switch (kKinds[kind].placeRule) {
    case STOP_ON_0: return r == 0;
    case STOP_ON_1: return r == 1;
    case TURNOUT_RESULT: {
      const int simple = Pts_ShapeClass(*code, nullptr, nullptr) <= 2;
      if (r == (simple ? 1 : 0)) return 1;
      if (r == (simple ? 0 : 1)) *code = CELL_EMPTY;
      return 0;
    }
  }
  return 0;
}

int Ewin_PlaceCode(i32 x, i32 y, i32 level, u32 code) {
  if (!CellEdit_InGrid(x, y, level)) return EWIN_PLACE_FAILED;
  const u32 old = Grid_GetCell(x, y, level);
  if (Cell_IsTrainMarker(old) && !Ewin_GetPlaceOverTrains()) {
    Snd_RequestEvent0();
    return EWIN_PLACE_TRAIN;
  }
  if (Cell_IsReserved(old)) {
    Msg_ErrorId(EWIN_MSG_CELL_RESERVED, EWIN_TEXT_CELL_RESERVED);
    return EWIN_PLACE_PROTECTED;
  }
  // An existing place's dialog is the new element's dialog as well.
  const int placeThere = Ewin_IsCodeClass136(old) && Dep_FindAtPosition(x, y, level, nullptr);
  if (placeThere) {
    if (!Ewin_IsCodeClass136(code)) {
      Msg_ErrorId(EWIN_MSG_DEPOT_PLACE_CELL, EWIN_TEXT_DEPOT_PLACE_CELL);
      return EWIN_PLACE_DEPOT;
    }
    if (!HasPlaceDialog(EWIN_KIND_DEPOT)) return NoDialog(), EWIN_PLACE_DEPOT;
    if (RunPlaceDialog(EWIN_KIND_DEPOT, x, y, level, code, old) == 0) return EWIN_PLACE_DEPOT;
  }
  const int oldKind = ObjectKind(old);
  int newKind = ObjectKind(code);
  if (Ewin_WarnOverwrite(0) == 1 && oldKind >= 0 && oldKind != newKind)
    for (u8 k : kQuestionOrder)
      if (k == oldKind && Msg_Ask(kKinds[k].askMessage, Lng_GetText(kKinds[k].askText), 0) != CELLEDIT_ANSWER_YES)
        return EWIN_PLACE_DECLINED;
  if (!placeThere && NewElementDialog(x, y, level, &code, old)) return EWIN_PLACE_DIALOG;
  newKind = ObjectKind(code);
  if (oldKind >= 0 && oldKind != newKind) kKinds[oldKind].remove(x, y, level, old);
  if (Ewin_IsCodeClass216(old) && !Ewin_IsCodeClass216(code) && level != -4 &&
      Ewin_IsCodeClass184(Grid_GetCell(x, y, level - 1)))
    Ewin_ClearCell(x, y, level - 1, 0);
  Mcs_RemoveAt(x, y, level);
  u32 placed = code;
  if (code != CELL_EMPTY) {
    if (code != old && !Ewin_WriteCell(x, y, level, 0, code)) {
      Msg_ErrorId(EWIN_MSG_WRITE_NO_MEMORY, EWIN_TEXT_WRITE_NO_MEMORY);
      return EWIN_PLACE_FAILED;
    }
    if (Ewin_IsCodeClass216(code) && level != -4) {
      const u32 below = Grid_GetCell(x, y, level - 1);
      const u32 partner = Ewin_PartnerCode184(code);
      if ((below == CELL_EMPTY || Ewin_IsCodeClass184(below)) && partner != CELL_EMPTY)
        Ewin_WriteCell(x, y, level - 1, 1, partner);
    }
    Mcs_PlaceAt(x, y, level, code);
  } else if (code != old) {
    Ewin_ClearCell(x, y, level, 1);
    placed = old;
  }
  // The cell was written without a redraw and the aspect redraws it only
  // when it changes: a new signal must be drawn either way.
  if (IsSignal(placed)) Sig_RefreshAspectAt(x, y, level);
  Ewin_RedrawAround(x, y, level);
  return EWIN_PLACED;
}

// The slot's code at the active view's cursor, the cursor moved on after.
static void PlaceSlot(int slot, int advance) {
  const int v = CellEdit_ActiveView();
  if (v < 0) return;
  const MapView& m = g_mapViews[v];
  const u32 code = Ewin_SlotCode(-1, -1, slot);
  if (Ewin_PlaceCode(m.cursorX, m.cursorY, m.level, code) != EWIN_PLACED || !advance) return;
  const int dir = Ewin_AdvanceDirection(code);
  const int dx = (dir & 1) ? 1 : (dir & 2) ? -1 : 0, dy = (dir & 4) ? 1 : (dir & 8) ? -1 : 0;
  if (dx) Ewin_CursorStep(v, dx, 0);
  if (dy) Ewin_CursorStep(v, 0, dy);
}

void Ewin_PlaceTileKey(int ch, int advance) {
  if (ch >= '0' && ch <= '9') {
    PlaceSlot(ch - '0', advance);
    return;
  }
  if (ch < ':' || ch > 0xFFFF) return;
  Ewin_PaletteCommand(int(Chr_Upper(wch(ch))));
}

void Ewin_PlaceCurrentSlot(void) { PlaceSlot(Ewin_GetPaletteSlot(), 0); }

// ---------------------------------------------------------------- actions

// The protection question of the cell action; 1 when the user released it.
static int ReleaseProtection(i32 x, i32 y, i32 level, u32 code) {
  wch text[400];
  TrainRec* t = Trn_ReservationOwner(x, y, level, -1, 0, 0);
  if (t) {
    wch line[64] = {0}, trainText[64] = {0};
    Lin_GetName(t->Line, line, 0);
    const i32 n = t->TextLen < 63 ? t->TextLen : 63;
    for (i32 k = 0; k < n; ++k) trainText[k] = t->Text[k];
    trainText[n] = 0;
    Fmt_Print(text, 400, u"%s %s \"%s\"/%i. %s \"%s\"", Lng_GetText(EWIN_TEXT_RELEASE_ASK),
              Lng_GetText(EWIN_TEXT_TRAIN), line, t->Number, Lng_GetText(EWIN_TEXT_TRAIN_TEXT), trainText);
  } else {
    Fmt_Print(text, 400, u"%s %s", Lng_GetText(EWIN_TEXT_RELEASE_ASK), Lng_GetText(EWIN_TEXT_NO_TRAIN_HOLDS));
  }
  const int r = Msg_Box(text, Lng_GetText(MSG_TITLE_WARNING), EWIN_MSG_RELEASE_ASK, 3);
  if (r != CELLEDIT_ANSWER_YES && r != CELLEDIT_ANSWER_RELEASE) return 0;
  if (t) {
    Trn_DropReservation(t);
    Map_InvalidateViews(MAP_INVALIDATE_VIEWS);
  } else {
    // A turnout protected for a branch it recorded for a passing train
    // forgets that branch with its protection.
    Pts_ClearRecordedBranch(x, y, level);
    Grid_SetCell(x, y, level, CellCode(code));
    Ewin_RedrawAround(x, y, level);
  }
  Ewin_SetModified();
  return 1;
}

void Ewin_CellAction(int flags) {
  const int v = CellEdit_ActiveView();
  if (v < 0) return;
  const MapView& m = g_mapViews[v];
  const i32 x = m.cursorX, y = m.cursorY, level = m.level;
  if (!CellEdit_InGrid(x, y, level)) return;
  u32 code = Grid_GetCell(x, y, level);
  int protectedCell = 0;
  if (!(flags & 4) && Cell_IsReserved(code)) {
    code = Cell_WithoutMark(code);
    if (flags & 1) {
      ReleaseProtection(x, y, level, code);
      return;
    }
    protectedCell = 1;
  }
  if (Cell_IsTrainMarker(code)) {
    if (flags & 1) {
      RunCellDialog(EWIN_KIND_TRAIN, x, y, level, code, nullptr);
      return;
    }
    code = Grid_GetCellNorm(x, y, level);
  }
  if ((flags == 1 || flags == 5) && Logp_Find(x, y, level)) {
    const int r =
        Msg_Box(Lng_GetText(EWIN_TEXT_LOG_POINT_ASK), Lng_GetText(MSG_TITLE_WARNING), EWIN_MSG_LOG_POINT_ASK, 3);
    if (r == CELLEDIT_ANSWER_YES) {
      RunCellDialog(EWIN_KIND_LOG_POINT, x, y, level, code, nullptr);
      return;
    }
    if (r != CELLEDIT_ANSWER_NO) return;
  }
  if (flags & 4) return;
  const int kind = Ewin_KindOfCode(code);
  if (kind == EWIN_KIND_TURNOUT && protectedCell)
    Msg_ErrorId(EWIN_MSG_TURNOUT_RESERVED, EWIN_TEXT_TURNOUT_RESERVED);
  else
    RunCellDialog(kind, x, y, level, code, nullptr);
  Ewin_RedrawAround(x, y, level);
}

// The state value of a cell's element, which the graphic editor opens it in
// and the symbol search compares as its display style: the kind of a stop,
// LFST or shunting point (its own, not the flagged look), a signal's picture
// state for no train, the code word of a ten-state signal element; what the
// drawing reads for the other kinds; 0 for a cell of no such element.
static i32 CellStateValue(i32 x, i32 y, i32 level, u32 code) {
  switch (Map_PieceOwner(code)) {
    case MAP_OWNER_STOP: return i32(Hst_GetKind(x, y, level, 1));
    case MAP_OWNER_LFST: return i32(Lfst_GetKind(x, y, level, 1));
    case MAP_OWNER_SHUNTING: return i32(Rp_GetKind(x, y, level, 1));
    case MAP_OWNER_SIGNAL10: return Sig_FindElementAt(x, y, level, 1) ? i32(Sig_GetElementField(x, y, level)) : 0;
    case MAP_OWNER_SIGNAL: {
      const u32 state = Sig_QueryElementState(x, y, level, nullptr, 0, Sig_ShapeKind(code));
      return state == 6 ? 0 : i32(state);
    }
    default: return Map_PieceStateAt(x, y, level, nullptr, code);
  }
}

void Ewin_EditCellGraphic(void) {
  const int v = CellEdit_ActiveView();
  if (v < 0) return;
  const MapView& m = g_mapViews[v];
  const i32 x = m.cursorX, y = m.cursorY, level = m.level;
  if (!CellEdit_InGrid(x, y, level)) return;
  u32 code = Grid_GetCellNorm(x, y, level);
  if (Logp_Find(x, y, level))
    code = (Logp_GetInfo(x, y, level, nullptr, nullptr) & 16) ? 49157 : 49156;
  else if (Info_Find(x, y, level))
    code = 49155;
  if (code == CELL_EMPTY) return;
  i32 zoom = 1;
  if (m.mode == MAP_MODE_PICTURE) {
    zoom = Gfx_ZoomFor(m.scale);
  }
  // A symbol shows the picture variant of its cell and the step of the
  // multi-cell symbol placed there, as the drawing does.
  i32 variant = 0, step = 0;
  if (code >= CELL_ELEMENT_END) {
    variant = Map_CellPictureVariantAt(x, y, level, code);
    step = Mcs_GetInfo(x, y, level, nullptr, code);
  }
  // code, state, variant, placed symbol's data, zoom
  const i32 args[5] = {i32(code), CellStateValue(x, y, level, code), variant, step, zoom};
  RunCellDialog(EWIN_KIND_GRAPHIC, x, y, level, code, args);
}

int Ewin_FindNextFrom(i32* x, i32* y, i32* level, int flags, const wch* text) {
  if (Grid_IsEmpty() || !text) return 0;
  i32 sx = *x, sy = *y, sl = *level - 1;
  if (sl < -4) {
    sl = 0;
    if (++sx > 32767) {
      sx = 0;
      if (++sy > 32767) return 0;
    }
  }
  i32 fx, fy, fl;
  if (Txt_FindNextFrom(sx, sy, sl, flags, 0, text, &fx, &fy, &fl) != 0) return 0;
  *x = fx;
  *y = fy;
  *level = fl;
  return 1;
}

// ---------------------------------------------------------------- symbol search

// A code as the symbol search compares it.
static u32 SearchForm(u32 code, u32 mask) {
  code = Cell_Normalised(code);
  if ((mask & 0x4000) && code >= 50452) code &= ~1u;
  if (mask & 0x8000) {
    if (code < 16384) code &= 511;
    else if (code >= 49408 && code <= 50451) code &= 255;
  }
  if (!(mask & 0x2000) && Ewin_IsCodeClass216(code) && code < CELL_ELEMENT_END) code = (code & ~511u) | 216;
  return code;
}

// A signal shows its aspect by the shape within its group, so the search
// also takes the neighbouring shape: a clear signal the next one, any other
// aspect the one before.
static u32 SignalNeighbour(u32 code) {
  const int kind = IsSignal(code) ? Sig_ShapeKind(code) : 0;
  if (kind == SIG_SHAPE_CLEAR) return code + 8;
  return kind ? code - 8 : code;
}

static int SymbolMatches(i32 x, i32 y, i32 level, u32 mask, const u32 pattern[10]) {
  const u32 raw = Cell_Normalised(Grid_GetCellNorm(x, y, level));
  const u32 c = SearchForm(raw, mask), other = SearchForm(SignalNeighbour(raw), mask);
  if (c == CELL_EMPTY) return 0;
  for (int k = 0; k < 10; ++k) {
    if (!(mask & (1u << k))) continue;
    const u32 p = SearchForm(pattern[k], mask);
    if (p != c && p != other) continue;
    // The style a cell's element shows against the one the pattern is
    // drawn in; signals keep their aspect in that value and are left out.
    if ((mask & 0x2000) && Ewin_BauformRange(raw) && !IsSignal(raw) &&
        u32(CellStateValue(x, y, level, raw)) != Ewin_CellBauform(pattern[k]))
      continue;
    return 1;
  }
  return 0;
}

int Ewin_FindSymbolFrom(i32* x, i32* y, i32* level, u32 mask, const u32 pattern[10]) {
  if (!(mask & 0x3FF) || Grid_IsEmpty()) return 0;
  i32 minX, minY, minLevel, maxLevel, maxY, maxX;
  if (Grid_GetExtent(&minX, &minY, &minLevel, 0, &maxLevel, &maxY, &maxX) != 0) return 0;
  const int oneLevel = (mask & 0x1000) != 0;
  const i32 top = oneLevel ? *level : maxLevel, bottom = oneLevel ? *level : minLevel;
  // The starting cell on the levels below the given one first; a start
  // before the grid (x -1: from the beginning) has no such cell.
  const int onGrid = *x >= 0 && *x <= 32767 && *y >= 0 && *y <= 32767;
  for (i32 l = *level - 1; onGrid && !oneLevel && l >= minLevel; --l)
    if (SymbolMatches(*x, *y, l, mask, pattern)) {
      *level = l;
      return 1;
    }
  i32 sx = *x + 1, sy = *y;
  if (sx > maxX) sx = minX, ++sy;
  if (sy < minY) sy = minY, sx = minX;
  Msg_InfoOpen(Lng_GetText(EWIN_TEXT_SEARCHING_ROW), nullptr, 8, 1);
  int found = 0;
  for (i32 cy = sy; cy <= maxY && !found; ++cy) {
    wch row[16];
    Fmt_Print(row, 16, u"%u", u32(cy));
    Msg_InfoUpdate(row);
    if (Msg_InfoCancelPressed()) break;
    for (i32 cx = cy == sy ? (sx < minX ? minX : sx) : minX; cx <= maxX && !found; ++cx)
      for (i32 l = top; l >= bottom; --l)
        if (SymbolMatches(cx, cy, l, mask, pattern)) {
          *x = cx;
          *y = cy;
          *level = l;
          found = 1;
          break;
        }
  }
  Msg_InfoClose();
  return found;
}

// ---------------------------------------------------------------- display styles

// The style range of the kind of a code; 0 for a code of no kind.
static int StyleRange(u32 code, u32* low, u32* high, int* kind) {
  code = Cell_Normalised(code);
  u32 lo = 0, hi = 0;
  int k = -1;
  if (Hst_IsCode(code, &lo, &hi)) k = EWIN_KIND_STOP;
  else if (Tp_IsCode(code, &lo, &hi)) k = EWIN_KIND_TIMETABLE;
  else if (Dwx_IsCode(code, &lo, &hi)) k = EWIN_KIND_DWX;
  else if (Rp_IsCode(code, &lo, &hi)) k = EWIN_KIND_SHUNTING;
  else if (Lfst_IsCode(code, &lo, &hi)) k = EWIN_KIND_LFST;
  else if (Prell_IsCode(code, &lo, &hi)) k = EWIN_KIND_BUFFER;
  else if (Snd_IsSoundElement(code, &hi)) k = EWIN_KIND_SOUND, lo = 0;
  else if (IsSignal(code) && Sig_ShapeTypeRange(code, &lo, &hi)) k = EWIN_KIND_SIGNAL;
  else if (Pts_ShapeClass(code, &lo, &hi)) k = EWIN_KIND_TURNOUT;
  if (k < 0) return 0;
  *low = lo;
  *high = hi;
  *kind = k;
  return 1;
}

u32 Ewin_BauformRange(u32 code) {
  u32 lo, hi;
  int k;
  return StyleRange(code, &lo, &hi, &k) ? (hi << 16) | (lo & 0xFFFF) : 0;
}

u32 Ewin_CellBauform(u32 code) {
  u32 lo, hi;
  int k;
  if (!StyleRange(code, &lo, &hi, &k)) return 0;
  return g_cellEditBauform[k] >= lo && g_cellEditBauform[k] <= hi ? g_cellEditBauform[k] : lo;
}

u32 Ewin_GetKindBauform(int kind) { return kind >= 0 && kind < EWIN_KIND_GENERIC ? g_cellEditBauform[kind] : 0; }

void Ewin_SetKindBauform(int kind, u32 style) {
  if (kind >= 0 && kind < EWIN_KIND_GENERIC) g_cellEditBauform[kind] = style;
}

void Ewin_SetCellBauform(u32 code, u32 style) {
  u32 lo, hi;
  int k;
  if (StyleRange(code, &lo, &hi, &k)) g_cellEditBauform[k] = style;
}
