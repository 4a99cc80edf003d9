/*
 * Edits the log point of one cell through a form and lists every log point so that the active view
 * can be centred on one. Dlg_EditLogPoint fills a heap-held LogpForm from the point or from the
 * cell's track, then hands it to the framework's form runner through g_lpdForm, which builds the
 * description, reads the check boxes back and applies OK until it is accepted. Dlg_LogPointList
 * builds one row per point in the point table's walk order, stamps each row with its ordinal in
 * that walk, sorts the rows by name and, once a row is picked, walks the table again to that
 * ordinal. The registration ties both to menu commands and to the cell dialog of the log point
 * kind.
 */
#include "dialogs/logpdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "model/cellcode.h"
#include "model/grid.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/map.h"
#include "render/schem.h"
#include "shell/ewin.h"
#include "shell/vwin.h"


// The four options in the order of their check boxes (LPD_ID_OPTION + i) and of the four mark
// columns of the list rows.
static const u32 kOptions[4] = {LOGP_F_ENTER, LOGP_F_LEAVE, LOGP_F_DEPART, LOGP_F_ARRIVE};

// A name that would not read back as one token is shown in quotes.
static void Lpd_QuoteName(wch* out, const wch* name) {
  int quote = 0;
  // Blanks and control characters (below 33) and the listed operator characters all force quotes,
  // so "a b" is shown with its quotes and "ab" without.
  for (const wch* p = name; *p; ++p)
    if (*p < 33 || *p == u',' || *p == u'+' || *p == u'&' || *p == u'|' || *p == u'!' || *p == u'(' || *p == u')')
      quote = 1;
  i32 n = 0;
  if (quote) out[n++] = u'"';
  for (const wch* p = name; *p; ++p) out[n++] = *p;
  if (quote) out[n++] = u'"';
  out[n] = 0;
}

int Lpd_FillForm(LogpForm* f, i32 x, i32 y, i32 level) {
  *f = LogpForm{};
  f->x = x, f->y = y, f->level = level, f->focus = -1;
  const LogPoint* p = Logp_Find(x, y, level);
  f->exists = p != nullptr;
  if (p) {
    Str_Copy(f->oldName, p->Name);
    f->oldDirections = p->DirMask;
    f->oldFlags = p->Flags;
  } else {
    // A new point offers only the directions the cell's piece connects to (low 8 bits of its
    // connector mask); a cell with no connector offers all eight (0xFF) rather than none, which OK
    // would refuse.
    const u32 mask = Trk_PieceConnectorMask(Cell_Normalised(Grid_GetCellNorm(x, y, level))) & 0xFF;
    f->oldDirections = mask ? mask : 0xFF;
    f->oldFlags = LOGP_F_ENTER | LOGP_F_LEAVE | LOGP_F_DEPART | LOGP_F_ARRIVE;
  }
  // The edited name, directions and flags start equal to the old ones, which lets Lpd_ApplyForm
  // tell an unchanged form.
  Lpd_QuoteName(f->name, f->oldName);
  f->directions = f->oldDirections;
  f->flags = f->oldFlags;
  return f->exists;
}

void Lpd_DirectionPicture(wch* out, u32 direction) {
  out[0] = 1;
  out[1] = wch(LPD_ONE_WAY_SHAPE + (direction & 7));
  out[2] = 0;
  out[3] = 0;
  out[4] = 0;
}

static int Lpd_BuildDesc(DlgBuild* b, LogpForm* f) {
  const u8 on = DLG_BUTTON_CHECKED;
  Dfw_AddTitle(b, LPD_TEXT_TITLE, LPD_HELP_POINT, f->focus);
  Dfw_AddStatic(b, LPD_ID_NAME_LABEL, LPD_TEXT_NAME);
  Dfw_AddStatic(b, LPD_ID_OPTIONS_LABEL, LPD_TEXT_OPTIONS);
  Dfw_AddStatic(b, LPD_ID_DIRECTIONS_LABEL, LPD_TEXT_DIRECTIONS);
  Dfw_AddEdit(b, LPD_ID_NAME, f->name, LPD_NAME_TYPED + 1, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddCheck(b, LPD_ID_OFF, LPD_TEXT_OFF, (f->flags & LOGP_F_OFF) ? on : 0);
  for (u16 i = 0; i < 4; ++i)
    Dfw_AddCheck(b, u16(LPD_ID_OPTION + i), u16(LPD_TEXT_OPTION_FIRST + i), (f->flags & kOptions[i]) ? on : 0);
  // The eight direction pictures stand in two rows of four: k = 5 goes to column 5 % 4 = 1 of row
  // 5 / 4 = 1.
  for (u16 k = 0; k < 8; ++k) {
    Dfw_AddCheck(b, u16(LPD_ID_DIRECTION + k), u16(LPD_TEXT_DIRECTION_FIRST + k), (f->directions >> k) & 1 ? on : 0);
    Lpd_DirectionPicture(f->pictures[k], k);
    Dfw_AddCellImage(b, i16(LPD_PICTURE_X + LPD_PICTURE_COLUMN * (k % 4)), i16(LPD_PICTURE_Y + LPD_PICTURE_ROW * (k / 4)),
                     0, f->pictures[k], DLG_CELL_SYMBOLS);
  }
  return Eld_BuildEndCellForm(b, f->x, f->y, f->level);
}

// The check boxes read back into the form's bits.
static void Lpd_ReadDesc(const DlgDesc* desc, LogpForm* f) {
  u32 d = 0;
  for (int k = 0; k < 8; ++k)
    if (Dfw_IsChecked(desc, LPD_ID_DIRECTION + k)) d |= 1u << k;
  f->directions = d;
  // Flag bits the form does not show are kept; only the four options and the off bit are taken
  // from the boxes.
  u32 flags = f->flags & ~u32(LOGP_F_ENTER | LOGP_F_LEAVE | LOGP_F_DEPART | LOGP_F_ARRIVE | LOGP_F_OFF);
  for (int i = 0; i < 4; ++i)
    if (Dfw_IsChecked(desc, LPD_ID_OPTION + i)) flags |= kOptions[i];
  if (Dfw_IsChecked(desc, LPD_ID_OFF)) flags |= LOGP_F_OFF;
  f->flags = flags;
}

static int Lpd_ApplyForm(LogpForm* f) {
  wch name[LOGP_NAME_MAX + 1];
  wch stop = 0;
  i32 consumed = 0;
  int t = Str_ParseToken(f->name, name, &consumed, &stop, LOGP_NAME_MAX);
  // An empty name deletes an existing point; on a cell without one nothing is stored.
  if (t == STR_TOKEN_EMPTY) {
    if (!f->exists) return DFW_FORM_UNCHANGED;
    Logp_Delete(f->x, f->y, f->level);
    return DFW_FORM_DELETED;
  }
  if (t == STR_TOKEN_OK) {
    // A name is one token: what follows it (after a blank, say) would be
    // dropped without a word, so it is refused; such a name goes in quotes.
    const wch* rest = f->name + consumed;
    // After the token one closing quote and any blanks may follow; anything else, as in a name
    // with an unquoted blank, is refused.
    if (*rest == u'"') ++rest;
    while (*rest == u' ') ++rest;
    if (*rest) {
      // The character shown in the message is the one at which parsing stopped.
      stop = f->name[consumed];
      t = STR_TOKEN_BAD_CHAR;
    }
  }
  if (t != STR_TOKEN_OK) {
    wch text[200];
    Fmt_Print(text, 200, u"%s \"%c\"", Lng_GetText(LPD_TEXT_BAD_CHAR), stop ? stop : u' ');
    Msg_ErrorText(LPD_MSG_BAD_CHAR, text);
    return Dfw_FormAgain(&f->focus, LPD_ID_NAME);
  }
  if ((f->directions & 0xFF) == 0) {
    Msg_ErrorId(LPD_MSG_NO_DIRECTION, LPD_TEXT_NO_DIRECTION);
    return Dfw_FormAgain(&f->focus, LPD_ID_DIRECTION);
  }
  if ((f->flags & (LOGP_F_ENTER | LOGP_F_LEAVE | LOGP_F_DEPART | LOGP_F_ARRIVE)) == 0) {
    Msg_ErrorId(LPD_MSG_NO_OPTION, LPD_TEXT_NO_OPTION);
    // The focus goes to the off box, the first box of the options group.
    return Dfw_FormAgain(&f->focus, LPD_ID_OFF);
  }
  // Unchanged needs equal flags, directions and parsed name; the name is compared without its
  // quotes.
  if (f->exists && f->flags == f->oldFlags && f->directions == f->oldDirections &&
      Str_CompareEx(name, f->oldName, 0) == 0)
    return DFW_FORM_UNCHANGED;
  if (Logp_Set(f->x, f->y, f->level, f->directions, name, f->flags) != 0) {
    Msg_ErrorId(LPD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    return Dfw_FormAgain(&f->focus, LPD_ID_NAME);
  }
  return DFW_FORM_STORED;
}

const DfwForm<LogpForm> g_lpdForm = {LPD_DLG_POINT, nullptr, Lpd_BuildDesc, Lpd_ReadDesc, Lpd_ApplyForm,
                                        Eld_FormInfoButton<LogpForm>, nullptr};

int Dlg_EditLogPoint(i32 x, i32 y, i32 level) {
  LogpForm* f = static_cast<LogpForm*>(Heap_Alloc(sizeof(LogpForm)));
  if (!f) return 0;
  // The form lives on the heap for the whole run, as the runner keeps a pointer to it between
  // rounds.
  Lpd_FillForm(f, x, y, level);
  const int a = Dfw_RunForm(&g_lpdForm, f);
  Heap_Free(f);
  // The cell is redrawn however the form ended, even on Cancel.
  Map_RedrawCell(x, y, level, MAP_REDRAW_ALL);
  // 1 only when the point table was changed.
  return a == DFW_FORM_STORED || a == DFW_FORM_DELETED;
}

// ---------------------------------------------------------------- the list

i32 Dlg_FillLogPointRows(wch* buffer) {
  i32 x = -1, y = -1, level = 0;
  i32 rows = 0;
  wch* row = buffer;
  // Logp_NextInOrder wraps past the last point: the walk ends after Count.
  const u32 count = Logp_Count();
  // Logp_NextInOrder starts from x -1 and wraps around after the last point, so the count bounds
  // the walk; ordinal k is the k-th point of that walk.
  for (u32 ordinal = 1; ordinal <= count && Logp_NextInOrder(&x, &y, &level, 0); ++ordinal) {
    const LogPoint* p = Logp_Find(x, y, level);
    if (!p) break;
    // The buffer must hold count rows of LPD_ROW_UNITS units and the block's ending zero; nothing
    // here checks its end.
    wch* w = row;
    *w++ = 2;
    *w++ = wch(0x8000 | (ordinal & 0x7FFF));
    *w++ = wch(0x8000 | ((ordinal >> 15) & 0x7FFF));
    *w++ = u' ';
    const wch* name = p->Name;
    while (*name == u' ') ++name;
    i32 n = 0;
    for (; n < LOGP_NAME_MAX && name[n]; ++n) *w++ = name[n];
    // Names are padded to LOGP_NAME_MAX + 1 places so the mark columns line up.
    for (; n < LOGP_NAME_MAX + 1; ++n) *w++ = u' ';
    *w++ = 2;
    *w++ = u' ';
    const int off = (p->Flags & LOGP_F_OFF) != 0;
    for (int i = 0; i < 4; ++i) {
      if (i) *w++ = u' ', *w++ = u' ';
      *w++ = (p->Flags & kOptions[i]) ? (off ? u'X' : u'+') : u'-';
    }
    *w++ = 0;
    row = w;
    ++rows;
  }
  *row = 0;
  return rows;
}

u32 Lpd_RowOrdinal(const wch* row) {
  // Rows without the ordinal stamp yield 0, which callers take as no point.
  if (!row || row[0] != 2 || !(row[1] & 0x8000) || !(row[2] & 0x8000)) return 0;
  return u32(row[1] & 0x7FFF) | (u32(row[2] & 0x7FFF) << 15);
}

void Lpd_SortRows(wch* rows) {
  // Few rows: an insertion sort over the row starts, then the block is
  // written again in that order.
  i32 count = 0;
  for (const wch* r = rows; *r; r += Str_Len(r) + 1) ++count;
  if (count < 2) return;
  wch** starts = static_cast<wch**>(Heap_Alloc(u32(count) * sizeof(wch*)));
  i32 units = 0;
  for (wch* r = rows; *r; r += Str_Len(r) + 1) units += Str_Len(r) + 1;
  wch* copy = static_cast<wch*>(Heap_Alloc(u32(units) * sizeof(wch)));
  // Without memory the rows stay in walk order; the list still works, unsorted.
  if (!starts || !copy) {
    Heap_Free(starts);
    Heap_Free(copy);
    return;
  }
  for (i32 k = 0; k < units; ++k) copy[k] = rows[k];
  i32 n = 0;
  for (wch* r = copy; n < count; r += Str_Len(r) + 1) {
    i32 j = n++;
    // Rows are compared from LPD_ROW_KEY on, ignoring case and blanks; since only a greater row
    // moves, equal names keep their walk order.
    while (j > 0 && Str_CompareEx(starts[j - 1] + LPD_ROW_KEY, r + LPD_ROW_KEY, STR_CMP_NOCASE | STR_CMP_SKIPBLANK) > 0) {
      starts[j] = starts[j - 1];
      --j;
    }
    starts[j] = r;
  }
  wch* out = rows;
  for (i32 k = 0; k < count; ++k)
    for (const wch* s = starts[k];; ++s) {
      *out++ = *s;
      if (!*s) break;
    }
  *out = 0;
  Heap_Free(starts);
  Heap_Free(copy);
}

int Lpd_FindOrdinal(u32 ordinal, i32* x, i32* y, i32* level) {
  // The walk is repeated from the start, so ordinal 3 takes three steps; 0 or more than the count
  // finds nothing.
  if (ordinal == 0 || ordinal > Logp_Count()) return 0;
  i32 px = -1, py = -1, pl = 0;
  for (u32 k = 0; k < ordinal; ++k)
    if (!Logp_NextInOrder(&px, &py, &pl, 0)) return 0;
  *x = px, *y = py, *level = pl;
  return 1;
}

u32 Dlg_LogPointList(void) {
  // Without an active view there is nothing to centre on, so the list is not shown.
  if (g_activeViewSlot < 0) return 0;
  u32 switchedOff = 0;
  const u32 count = Logp_GetSettings(nullptr, nullptr, nullptr, &switchedOff);
  if (count == 0) return 0;
  // The sorted rows, then the list's block of them keyed by their place.
  wch* rows = static_cast<wch*>(Heap_Alloc((count * LPD_ROW_UNITS + 2) * sizeof(wch)));
  // The keyed block needs one unit more per row than the rows, for the key Dfw_KeyListItems puts
  // before each.
  wch* block = static_cast<wch*>(Heap_Alloc((count * (LPD_ROW_UNITS + 1) + 2) * sizeof(wch)));
  if (!rows || !block) {
    Heap_Free(rows);
    Heap_Free(block);
    Msg_ErrorId(LPD_MSG_LIST_MEMORY, MSG_TEXT_NO_MEMORY);
    return 0;
  }
  Dlg_FillLogPointRows(rows);
  Lpd_SortRows(rows);
  Dfw_KeyListItems(rows, block);
  Heap_Free(rows);
  wch title[160];
  Fmt_Print(title, 160, u"%s %u %s %u %s", Lng_GetText(LPD_TEXT_LIST_TITLE), count, Lng_GetText(LPD_TEXT_LIST_OFF),
            switchedOff, Lng_GetText(LPD_TEXT_LIST_POINTS));
  wch heads[4][4];
  for (int i = 0; i < 4; ++i) {
    const wch* t = Lng_GetText(LPD_TEXT_LIST_HEAD_FIRST + u32(i));
    i32 n = 0;
    // Each column head is cut to its first three characters.
    for (; n < 3 && t[n]; ++n) heads[i][n] = t[n];
    heads[i][n] = 0;
  }
  u8 bytes[300];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, title, LPD_HELP_LIST, DLG_ID_LIST);
  Dfw_AddStatic(&b, LPD_ID_LIST_CAPTION, LPD_TEXT_LIST_CAPTION);
  for (u16 i = 0; i < 4; ++i) Dfw_AddStaticString(&b, u16(LPD_ID_LIST_HEAD + i), heads[i]);
  for (u16 i = 0; i < 5; ++i) Dfw_AddStatic(&b, u16(LPD_ID_LIST_LEGEND + i), u16(LPD_TEXT_LIST_LEGEND + i));
  const u8* list = Dfw_AddList(&b, DLG_ID_LIST, block, DLG_LIST_KEYED);
  // The list's key is its 1-based row number; 0 means the list was not built or nothing was
  // picked.
  const u32 key = Dfw_BuildEndOkCancelHelp(&b) == 0 ? Dfw_RunPickList(LPD_DLG_LIST, bytes) : 0;
  // The chosen row's own key holds the point's ordinal.
  const u32 ordinal = key ? Lpd_RowOrdinal(Dfw_ListItemText(list, i32(key) - 1)) : 0;
  Heap_Free(block);
  i32 x, y, level;
  // The active view is checked again, as it may have changed while the list was open.
  if (ordinal && g_activeViewSlot >= 0 && Lpd_FindOrdinal(ordinal, &x, &y, &level))
    Ewin_CentreOnCell(g_activeViewSlot, x, y, level);
  return ordinal;
}

// ---------------------------------------------------------------- registration

// The log point at the active view's cursor, and at a cell.
static void LogpDlg_AtCursor(void) {
  i32 x, y, level;
  if (Vwin_ActiveCursor(&x, &y, &level)) Dlg_EditLogPoint(x, y, level);
}
static int LogpDlg_CellDialog(i32 x, i32 y, i32 level, u32, const i32*) { return Dlg_EditLogPoint(x, y, level); }

const ModReg* LogpDlg_Registration(void) {
  // Both the plain and the cell command edit the log point at the active view's cursor, and do
  // nothing when there is no cursor.
  static const CmdEntry commands[] = {
      {CMD_LOG_POINT, LogpDlg_AtCursor},
      {CMD_CELL_LOG_POINT, LogpDlg_AtCursor},
      {CMD_LIST_LOG_POINTS, [] { Dlg_LogPointList(); }},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_LOG_POINT, nullptr, LogpDlg_CellDialog, nullptr},
  };
  static const ModReg table = {"logpdlg", MODREG_LINES(commands), MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
