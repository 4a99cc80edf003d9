/*
 * Lists and edits the layout's position marks plus four further rows (home, the two corners of the
 * marked box and the last line end), and moves the active view to a typed or listed cell. Row
 * numbers 0..MARK_COUNT-1 are marks and POS_ROW_HOME..POS_ROW_LINE_END the extra rows; every row
 * function maps a row to its source through Pos_RowPosition. Dlg_PositionMarks rebuilds the row
 * block and reruns the list until an end code says stop. The list's selected and top rows live in
 * s_posSelected and s_posTop between runs. The window half writes them through Pos_SetListRows as
 * the list ends, and the loop then reads the selection.
 */
#include "dialogs/posdlg.h"
#include "shell/modreg.h"

#include "dialogs/clkdlg.h"
#include "model/cellcode.h"
#include "model/grid.h"
#include "model/sched.h"
#include "model/txt.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/map.h"
#include "render/symstr.h"
#include "shell/bld.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/vwin.h"

namespace {

enum { POS_TXT_LEVEL_RANGE = 18055 };
enum { TXT_ROW_LABELS = 18970, TXT_MARKS_TITLE = 18960, TXT_EDIT_TITLE = 18940 };

// Selected and top list rows kept between runs of the list; only Pos_SetListRows writes them, so
// they stay in 0..POS_ROWS-1 with top never above selected.
i32 s_posSelected, s_posTop;

// A view counts as active only when its slot is in 0..MAP_VIEWS-1 and it has a window; every
// caller treats nullptr as "no view".
const MapView* Pos_ActiveView(void) {
  if (g_activeViewSlot < 0 || g_activeViewSlot >= MAP_VIEWS) return nullptr;
  const MapView* v = &g_mapViews[g_activeViewSlot];
  return v->window ? v : nullptr;
}

// With no active view the cursor reads as 0, 0, level 0, so callers need not test for one first.
void Cursor(i32* x, i32* y, i32* level) {
  const MapView* v = Pos_ActiveView();
  *x = v ? v->cursorX : 0, *y = v ? v->cursorY : 0, *level = v ? v->level : 0;
}

}  // namespace

void Pos_GetListRows(i32* selected, i32* top) {
  if (selected) *selected = s_posSelected;
  if (top) *top = s_posTop;
}

void Pos_SetListRows(i32 selected, i32 top) {
  s_posSelected = selected < 0 || selected >= POS_ROWS ? 0 : selected;
  // An out-of-range selection falls back to row 0, and top is clamped to the selection: selected
  // 250, top 9 gives 0, 0; selected 3, top 5 gives 3, 3.
  s_posTop = top < 0 || top > s_posSelected ? s_posSelected : top;
}

// ---------------------------------------------------------------- rows

int Pos_RowPosition(i32 row, i32* x, i32* y, i32* level) {
  *level = 0;
  // Mark rows forward to Ewin_GetMark and return its result; the extra rows below always return 0.
  if (row >= 0 && row < MARK_COUNT) return Ewin_GetMark(row, x, y, nullptr, nullptr, level);
  i32 unused;
  switch (row) {
    case POS_ROW_HOME: Ewin_GetHome(x, y, level); return 0;
    case POS_ROW_CORNER1: Ewin_GetSelection(x, y, level, nullptr, nullptr, nullptr); return 0;
    // The selection's second corner comes back as level, y, x in that order, the same order
    // Pos_StoreCursor uses; the first corner goes to unused.
    case POS_ROW_CORNER2: Ewin_GetSelection(&unused, &unused, &unused, level, y, x); return 0;
    // The line end has no level, so level keeps the 0 set above.
    case POS_ROW_LINE_END: Bld_GetLastLineEnd(x, y); return 0;
  }
  // Any row outside the marks and the four extra rows reports 1 and leaves x and y unset.
  return 1;
}

void Pos_FormatRow(i32 row, wch* out, i32 size) {
  i32 x = 0, y = 0, level = 0;
  Pos_RowPosition(row, &x, &y, &level);
  wch label[24], cell[40], alarm[16], name[MARK_NAME_MAX + 1] = {};
  if (row < MARK_COUNT) {
    Fmt_Print(label, 24, u"%3u:", u32(row));
    PackedWeekTime t = 0;
    Ewin_GetMark(row, nullptr, nullptr, &t, name, nullptr);
    // A set alarm has a nonzero top byte, the hour in bits 16..23 and the minute in bits 8..15: t
    // = 0x01071E00 prints " 7:30".
    if (t >> 24) Fmt_Print(alarm, 16, u"%2u:%02u", (t >> 16) & 0xFF, (t >> 8) & 0xFF);
    else Fmt_Print(alarm, 16, u"--:--");
    // An unnamed mark shows the text written on the layout at its cell.
    TxtCell c;
    if (!name[0] && Txt_GetRunAt(x, y, level, &c) == 0) Str_Copy(name, c.Chars);
  } else {
    // Each extra row owns two consecutive texts, label then name: home (k = 0) uses TXT_ROW_LABELS
    // and +1, corner 1 (k = 1) uses +2 and +3.
    const u32 k = u32(row - POS_ROW_HOME);
    Fmt_Print(label, 24, u"%s", Lng_GetText(TextId(TXT_ROW_LABELS + 2 * k)));
    Fmt_Print(alarm, 16, u"     ");
    Fmt_Print(name, MARK_NAME_MAX + 1, u"%s", Lng_GetText(TextId(TXT_ROW_LABELS + 2 * k + 1)));
  }
  // The line end prints "--" where the other rows print their signed level.
  if (row == POS_ROW_LINE_END) Fmt_Print(cell, 40, u"%5i %5i -- ", x, y);
  else Fmt_Print(cell, 40, u"%5i %5i %+i ", x, y, level);
  // The cell's picture stands between the cell and the alarm; its code's
  // units may be zero, so the row is measured as a symbol string.
  const i32 head = Fmt_Print(out, size, u"%-4s %s", label, cell);
  // Four picture units plus a terminator must fit after the head; otherwise the row stays cut
  // after the cell.
  if (head < 0 || head + 5 >= size) return;
  const u32 code = Cell_Normalised(Grid_GetCellNorm(x, y, level));
  wch* p = out + head;
  *p++ = 1, *p++ = wch(code & 0xFFFF), *p++ = wch(code >> 16), *p++ = 1;
  Fmt_Print(p, size - head - 4, u" %s %s", alarm, name);
}

void Pos_BuildRowBlock(wch* block) {
  wch* out = block;
  for (i32 r = 0; r < POS_ROWS; ++r) {
    *out++ = wch(r + 1);
    Pos_FormatRow(r, out, POS_ROW_UNITS);
    i32 units = 0;
    Map_MeasureSymbolString(out, &units);
    // Advancing by the measured length places the next key straight after this row's units; the
    // block's size allows POS_ROW_UNITS + 1 units per row plus the final 0.
    out += units;
  }
  *out = 0;
}

int Pos_RowIsCursor(i32 row) {
  i32 x, y, level, cx, cy, cl;
  if (!Pos_ActiveView() || Pos_RowPosition(row, &x, &y, &level) != 0) return 0;
  Cursor(&cx, &cy, &cl);
  // The line end matches on x and y alone, because it has no level to compare.
  return x == cx && y == cy && (row == POS_ROW_LINE_END || level == cl);
}

// ---------------------------------------------------------------- go to a position

void Pos_FillGoToForm(PosGoToForm* f) {
  Mem_Fill(f, 0, sizeof *f);
  f->focus = -1;
  i32 x, y, level;
  Cursor(&x, &y, &level);
  Fmt_Print(f->field[0], POS_FIELD_UNITS, u"%5i", x);
  Fmt_Print(f->field[1], POS_FIELD_UNITS, u"%5i", y);
  Fmt_Print(f->field[2], POS_FIELD_UNITS, u"%3i", level);
}

int Pos_CheckGoToForm(PosGoToForm* f) {
  i32 v[3];
  // The first field that is not a number gets the focus; with "abc" in y, focus becomes POS_GO_X +
  // 1.
  for (int i = 0; i < 3; ++i)
    if (!Dfw_ReadNumber(f->field[i], &v[i])) {
      Msg_ErrorId(POS_MSG_NOT_A_NUMBER, MSG_TEXT_NOT_A_NUMBER);
      f->focus = POS_GO_X + i;
      return DFW_FORM_AGAIN;
    }
  for (int i = 0; i < 2; ++i)
    if (v[i] < 0 || v[i] > 32767) {
      Msg_ErrorId(POS_MSG_POSITION_RANGE, MSG_TEXT_OUT_OF_RANGE);
      f->focus = POS_GO_X + i;
      return DFW_FORM_AGAIN;
    }
  // The level must lie in -4..0, the spin range of the level field.
  if (v[2] < -4 || v[2] > 0) {
    Msg_ErrorId(POS_MSG_LEVEL_RANGE, POS_TXT_LEVEL_RANGE);
    f->focus = POS_GO_LEVEL;
    return DFW_FORM_AGAIN;
  }
  f->x = v[0], f->y = v[1], f->level = v[2];
  return DFW_FORM_STORED;
}

static int Pos_BuildGoToDesc(DlgBuild* b, PosGoToForm* f) {
  Dfw_AddTitle(b, POS_TEXT_GO_TITLE, POS_HELP_GO, f->focus);
  for (u16 i = 0; i < 3; ++i) Dfw_AddStatic(b, u16(POS_GO_X_LABEL + i), u16(POS_TEXT_GO_LABEL_FIRST + i));
  Dfw_AddEdit(b, POS_GO_X, f->field[0], POS_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 32767);
  Dfw_AddEdit(b, POS_GO_Y, f->field[1], POS_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 32767);
  Dfw_AddEdit(b, POS_GO_LEVEL, f->field[2], POS_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, -4, 0);
  return Dfw_BuildEndOkCancelHelp(b);
}

// Only the build and check steps are supplied; the other slots are nullptr.
static const DfwForm<PosGoToForm> kGoToForm = {POS_DLG_GOTO, nullptr, Pos_BuildGoToDesc, nullptr, Pos_CheckGoToForm,
                                               nullptr, nullptr};

void Dlg_GoToPosition(void) {
  if (!Pos_ActiveView()) return;
  PosGoToForm f;
  Pos_FillGoToForm(&f);
  if (Dfw_RunForm(&kGoToForm, &f) != DFW_FORM_STORED) return;
  // The view is looked up again after the form, so the slot is centred only if it still has a
  // window.
  if (Pos_ActiveView()) Ewin_CentreOnCell(g_activeViewSlot, f.x, f.y, f.level);
}

// ---------------------------------------------------------------- the mark editor

void Pos_FillMarkForm(PosMarkForm* f, i32 row) {
  Mem_Fill(f, 0, sizeof *f);
  f->focus = -1;
  f->row = row;
  PackedWeekTime t = 0;
  // If the mark cannot be read, the name, hour and minute fields stay empty.
  if (Ewin_GetMark(row, nullptr, nullptr, &t, f->name, nullptr) != 0) return;
  // A mark with no alarm leaves hour and minute empty.
  if (!(t >> 24)) return;
  Fmt_Print(f->hour, POS_FIELD_UNITS, u"%2u", (t >> 16) & 0xFF);
  Fmt_Print(f->minute, POS_FIELD_UNITS, u"%02u", (t >> 8) & 0xFF);
}

int Pos_ApplyMarkForm(PosMarkForm* f) {
  const i32 row = f->row;
  i32 x, y, level;
  if (row < 0 || row >= MARK_COUNT || Ewin_GetMark(row, &x, &y, nullptr, nullptr, &level) != 0)
    return DFW_FORM_REFUSED;
  u32 alarm = 0;
  // An empty hour leaves alarm at 0, so clearing the hour stores the mark without an alarm.
  if (!Dfw_FieldEmpty(f->hour)) {
    const int r = Dlg_ParseWeekTime(f->hour, f->minute, nullptr, 0, 1, nullptr, &alarm);
    // A parse result r > 0 picks the failing field: 1 focuses POS_ED_HOUR (140), 2 focuses
    // POS_ED_MINUTE (141).
    if (r > 0) return Dfw_FormAgain(&f->focus, POS_ED_HOUR - 1 + r);
  }
  // Position and level come from the stored mark; only the alarm and the name change.
  Ewin_SetMark(row, x, y, alarm, f->name, level);
  Ewin_SetModified();
  return DFW_FORM_STORED;
}

static int Pos_BuildMarkDesc(DlgBuild* b, PosMarkForm* f) {
  Dfw_AddTitleString(b, f->title, POS_HELP_EDIT_MARK, f->focus);
  Dfw_AddStatic(b, POS_ED_NAME_LABEL, POS_TEXT_NAME);
  Dfw_AddStatic(b, POS_ED_HOUR_LABEL, CLK_TEXT_HOUR);
  Dfw_AddStatic(b, POS_ED_MINUTE_LABEL, CLK_TEXT_MINUTE);
  Dfw_AddStatic(b, POS_ED_ALARM_LABEL, POS_TEXT_ALARM_NOTE);
  Dfw_AddStatic(b, POS_ED_INFO, POS_TEXT_NO_ALARM_NOTE);
  Dfw_AddEdit(b, POS_ED_NAME, f->name, MARK_NAME_MAX + 1, 0, 0, 0);
  Dfw_AddEdit(b, POS_ED_HOUR, f->hour, POS_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 23);
  Dfw_AddEdit(b, POS_ED_MINUTE, f->minute, POS_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 59);
  return Dfw_BuildEndOkCancelHelp(b);
}

static const DfwForm<PosMarkForm> kMarkForm = {POS_DLG_EDIT_MARK, nullptr, Pos_BuildMarkDesc, nullptr,
                                               Pos_ApplyMarkForm, nullptr, nullptr};

void Dlg_EditPositionMark(i32 row) {
  if (row < 0 || row >= MARK_COUNT) return;
  PosMarkForm f;
  Pos_FillMarkForm(&f, row);
  Fmt_Print(f.title, 80, u"%s%u", Lng_GetText(TXT_EDIT_TITLE), u32(row));
  Dfw_RunForm(&kMarkForm, &f);
}

// ---------------------------------------------------------------- the list

void Pos_StoreCursor(i32 row) {
  if (!Pos_ActiveView()) return;
  i32 x, y, level;
  Cursor(&x, &y, &level);
  if (row >= 0 && row < MARK_COUNT) {
    // The mark's alarm is read back and stored again, so storing the cursor keeps it.
    PackedWeekTime alarm = 0;
    Ewin_GetMark(row, nullptr, nullptr, &alarm, nullptr, nullptr);
    Ewin_SetMark(row, x, y, alarm, nullptr, level);
    Ewin_SetModified();
    return;
  }
  i32 x1, y1, l1, x2, y2, l2;
  // The current box is read first, so setting one corner can pass the other corner through
  // unchanged.
  Ewin_GetSelection(&x1, &y1, &l1, &l2, &y2, &x2);
  // The stored position and the line end are saved with the layout; the
  // marked box is a selection like the view's place and changes nothing.
  switch (row) {
    case POS_ROW_HOME: Ewin_SetHome(x, y, level); Ewin_SetModified(); break;
    case POS_ROW_CORNER1: Ewin_SetSelection(x, y, level, 1, l2, y2, x2); break;
    case POS_ROW_CORNER2: Ewin_SetSelection(x1, y1, l1, 1, level, y, x); break;
    case POS_ROW_LINE_END: Bld_SetLastLineEnd(x, y); Ewin_SetModified(); break;
  }
}

int Pos_OnMarksEnd(int code, i32 row) {
  // A row outside 0..POS_ROWS-1 ends the loop without acting.
  if (row < 0 || row >= POS_ROWS) return 0;
  switch (code) {
    // A double click on the list ends with DLG_ID_LIST and acts like the go button.
    case DLG_ID_LIST:
    case POS_BTN_GO: {
      // The remembered cursor has its own go-to, which leaves a view whose
      // cursor already stands there as it is.
      if (row == POS_ROW_HOME) {
        if (Pos_ActiveView()) Ewin_GoToRememberedCursor(g_activeViewSlot);
        return 0;
      }
      i32 x, y, level;
      Pos_RowPosition(row, &x, &y, &level);
      // The line end has no level of its own: the view keeps its level.
      if (row == POS_ROW_LINE_END && Pos_ActiveView()) level = Pos_ActiveView()->level;
      if (Pos_ActiveView()) Ewin_CentreOnCell(g_activeViewSlot, x, y, level);
      // Go ends the loop (0); store and edit return 1, so the list is rebuilt and reopened with
      // the changed rows.
      return 0;
    }
    case POS_BTN_STORE: Pos_StoreCursor(row); return 1;
    case POS_BTN_EDIT: Dlg_EditPositionMark(row); return 1;
  }
  return 0;
}

void Dlg_PositionMarks(void) {
  if (!Pos_ActiveView()) return;
  // Static because it holds POS_ROWS x (POS_ROW_UNITS + 1) + 1 units (23053); it is refilled on
  // each pass.
  static wch s_block[POS_ROWS * (POS_ROW_UNITS + 1) + 1];
  for (;;) {
    Pos_BuildRowBlock(s_block);
    i32 x, y, level;
    Cursor(&x, &y, &level);
    wch cursor[40];
    Fmt_Print(cursor, 40, u"(%5i,%5i,%+i)", x, y, level);
    u8 bytes[300];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitle(&b, TXT_MARKS_TITLE, POS_HELP_MARKS, DLG_ID_LIST);
    for (u16 i = 0; i < 4; ++i) Dfw_AddStatic(&b, u16(POS_MK_HEAD_FIRST + i), u16(POS_TEXT_MARK_HEAD_FIRST + i));
    Dfw_AddStatic(&b, POS_MK_CURSOR_LABEL, POS_TEXT_CURSOR);
    Dfw_AddStaticString(&b, POS_MK_CURSOR, cursor);
    Dfw_AddCaption(&b, POS_BTN_GO, POS_TEXT_GO, 0);
    Dfw_AddCaption(&b, POS_BTN_STORE, POS_TEXT_STORE_CURSOR, 0);
    Dfw_AddCaption(&b, POS_BTN_EDIT, POS_TEXT_EDIT, 0);
    Dfw_AddList(&b, DLG_ID_LIST, s_block, DLG_LIST_KEYED);
    Dfw_AddButton(&b, DLG_HELP);
    // Button 8 closes the list.
    Dfw_AddCaption(&b, DLG_ID_EXTRA, DFW_TEXT_CANCEL, 0);
    // If the descriptor does not fit in bytes, the list is not shown at all.
    if (Dfw_BuildEnd(&b) != 0) return;
    const int code = Dfw_RunDesc(POS_DLG_MARKS, bytes);
    // s_posSelected holds the row the window half remembered as the list ended; Cancel ends the
    // loop whatever the row.
    if (code == DLG_RESULT_CANCEL || !Pos_OnMarksEnd(code, s_posSelected)) return;
  }
}

// ---------------------------------------------------------------- registration

const ModReg* PosDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_GOTO_POSITION, Dlg_GoToPosition},
      {CMD_POSITION_MARKS, Dlg_PositionMarks},
  };
  // Registers only the two menu commands; the remaining slots are empty.
  static const ModReg table = {"posdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
