/*
 * Runs the dialog framework's modal dialogs on Win32: Dfw_RunModal opens a template with a
 * procedure (DlgF_Einfach by default), Dfw_InitFromDesc fills its controls from the descriptor's
 * records, and DlgF_Einfach handles their messages. Each open dialog has a slot in g_open keyed by
 * its window, which holds its descriptor, the keys that end it, its event table and its end code.
 * The keys and events reach the slot only through g_pendingKeys and g_pendingEvents, which are set
 * around the modal call and taken during WM_INITDIALOG. Dfw_EndDialog records the end code before
 * ending, so that Dfw_OnDestroy can decide whether to read control values back into the descriptor
 * before it frees the slot. Colours, fonts and drawing go through the hooks of Dfw_Hooks, and each
 * one is skipped when its hook is null.
 */
#include "platform/dfw_win32.h"

#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/osui.h"
#include "platform/print.h"
#include "platform/str.h"

namespace {

// The brushes of palette colours 0, 18, 11, 73 and 9.
enum { BR_DIALOG, BR_LIST, BR_EDIT, BR_READONLY, BR_STATIC, BR_COUNT };
// Palette indices handed to the colour hook, in the order of the BR_* enum, so g_brushes[BR_LIST]
// is made from colour 18.
const i32 kBrushColour[BR_COUNT] = {0, 18, 11, 73, 9};
// Made and deleted only by Dfw_PlatformBrushes; all stay null without a colour hook, and
// Dfw_CtlColor then returns before using them.
HBRUSH g_brushes[BR_COUNT];

// One open dialog: its window, its descriptor, the keys that end it, the
// events of its controls and how it ended.
struct OpenDialog {
  // A null window marks a free slot; Find never matches null, so a free slot is never found as an
  // open dialog.
  HWND window;
  DlgDesc* desc;
  const DfwKeyEnd* keys;
  // Set by Dfw_EndDialog and read in Dfw_OnDestroy; 0 until the dialog is ended through
  // Dfw_EndDialog.
  INT_PTR endCode;
  const DfwEvent* events;
};
// When every slot is taken, Remember returns null, so a dialog opened then keeps no descriptor,
// keys or events, and Dfw_DialogDesc returns null for it.
OpenDialog g_open[DFW_MAX_NESTING + 2];
// The keys of the dialog Dfw_RunDescKeys is opening, until it is filled.
const DfwKeyEnd* g_pendingKeys;
// The events of the dialog Dfw_HandleWithEvents is filling.
const DfwEvent* g_pendingEvents;
// The DFW_VK_* codes arrive unchanged as the wParam of WM_APP_DLGKEY2 and are compared with
// Windows key codes, so they must be equal.
static_assert(DFW_VK_F1 == VK_F1 && DFW_VK_F2 == VK_F2 && DFW_VK_F8 == VK_F8, "virtual-key codes");


OpenDialog* Find(HWND dialog) {
  for (OpenDialog& d : g_open)
    if (d.window == dialog && dialog) return &d;
  return nullptr;
}

// Returns the dialog's slot, or else claims the first free slot with all other fields cleared.
OpenDialog* Remember(HWND dialog) {
  if (OpenDialog* d = Find(dialog)) return d;
  for (OpenDialog& d : g_open)
    if (!d.window) {
      d = OpenDialog{dialog, nullptr, nullptr, 0, nullptr};
      return &d;
    }
  return nullptr;
}

const DfwHooks* DfwWin_Hooks(void) { return Dfw_Hooks(); }

// Without the palette the controls keep the system's colours.
int HaveColours(void) { return DfwWin_Hooks()->colour != nullptr; }
// Masked to 24 bits so that only the RGB part reaches a COLORREF; 0 is returned without a palette
// and never reaches a control, because every caller checks HaveColours first.
COLORREF DfwWin_Colour(i32 i) { return HaveColours() ? DfwWin_Hooks()->colour(i) & 0xFFFFFF : 0; }

// The font of a DFW_FONT_* kind; null keeps the template's.
HFONT FontOf(int kind) { return DfwWin_Hooks()->font ? static_cast<HFONT>(DfwWin_Hooks()->font(kind)) : nullptr; }

const wch* Text(u32 id) { return Lng_GetText(TextId(id)); }

// The font is sent only when both the control and a dialog font exist; FALSE means the control is
// not redrawn at once.
void SetDialogFont(HWND dialog, int control) {
  HWND c = Os_GetDlgItem(dialog, control);
  HFONT f = FontOf(DFW_FONT_DIALOG);
  if (c && f) Os_SendMessage(c, WM_SETFONT, WPARAM(f), FALSE);
}

// A null text is shown as an empty caption.
void SetCaption(HWND dialog, int control, const wch* text) {
  SetDialogFont(dialog, control);
  Os_SetDlgItemText(dialog, control, text ? text : u"");
}

void Disable(HWND dialog, int control) {
  if (HWND c = Os_GetDlgItem(dialog, control)) Os_EnableWindow(c, FALSE);
}

// Buttons of the record types 6 to 13: control and text.
void ButtonOf(int type, int* control, u32* text) {
  // Indexed by type - DLG_OK, so the record types from DLG_OK to DLG_HELP must follow in this
  // order; the fourth type (DLG_CANCEL) gives DLG_ID_CANCEL and DFW_TEXT_CANCEL.
  static const int kControl[8] = {DLG_ID_OK, DLG_ID_OK, DLG_ID_OK, DLG_ID_CANCEL, DLG_ID_EXTRA, DLG_ID_YES, DLG_ID_NO, DLG_ID_HELP};
  static const u32 kText[8] = {DFW_TEXT_OK, DFW_TEXT_OK2, DFW_TEXT_OK2, DFW_TEXT_CANCEL, DFW_TEXT_EXTRA, DFW_TEXT_YES, DFW_TEXT_NO, DFW_TEXT_HELP};
  *control = kControl[type - DLG_OK];
  *text = kText[type - DLG_OK];
}

// The edit record keeps the control id at offset 2, the buffer size in characters (terminator
// included) at 8 and its flag byte at 12.
void InitEdit(HWND dialog, const u8* r) {
  const int id = int(Dfw_Get16(r, 2));
  HWND c = Os_GetDlgItem(dialog, id);
  if (!c) return;
  HFONT f = FontOf((r[12] & DLG_EDIT_FIXED_FONT) ? DFW_FONT_EDIT_FIXED : DFW_FONT_EDIT_VARIABLE);
  if (f) Os_SendMessage(c, WM_SETFONT, WPARAM(f), FALSE);
  const i32 size = i32(Dfw_Get32(r, 8));
  if (size > 0) {
    // Two bytes per character. When the allocation fails the field opens empty, but the length
    // limit below is still set.
    wch* text = static_cast<wch*>(Heap_Alloc(u32(size) * 2));
    if (text) {
      Dfw_EditInitialText(r, text, size);
      Os_SetWindowText(c, text);
      Heap_Free(text);
    }
  }
  // Ids in the combo range are combo boxes, which need the CB_* messages. A limit of size - 1
  // leaves room for the terminator, so size 21 allows 20 characters; with no buffer the limit is
  // 0.
  const int combo = id >= DLG_ID_COMBO_FIRST && id <= DLG_ID_COMBO_LAST;
  if (combo) {
    Os_SendMessage(c, CB_SETEXTENDEDUI, TRUE, 0);
    Os_SendMessage(c, CB_LIMITTEXT, WPARAM(size > 0 ? size - 1 : 0), 0);
  } else {
    Os_SendMessage(c, EM_LIMITTEXT, WPARAM(size > 0 ? size - 1 : 0), 0);
  }
  if (r[12] & DLG_EDIT_DISABLED) Os_EnableWindow(c, FALSE);
}

// The text id is at offset 2 and the flag byte at 6 of radio and check records; text id 0 gives a
// blank caption of six spaces.
void InitButton(HWND dialog, const u8* r) {
  const int id = int(Dfw_Get16(r, 2));
  const u32 textId = Dfw_Get16(r, 4);
  SetCaption(dialog, id, textId ? Text(textId) : u"      ");
  Os_CheckDlgButton(dialog, id, (r[6] & DLG_BUTTON_CHECKED) ? BST_CHECKED : BST_UNCHECKED);
  if (r[6] & DLG_BUTTON_DISABLED) Disable(dialog, id);
}

// Each spin bar belongs to the edit whose id is the bar's id minus DLG_ID_SPIN_OFFSET; a bar
// without such a DLG_EDIT record is left as it is, and one with an empty or inverted range is
// disabled.
void InitSpinBars(HWND dialog, DlgDesc* desc) {
  for (int bar = DLG_ID_SPIN_FIRST; bar <= DLG_ID_SPIN_LAST; ++bar) {
    HWND b = Os_GetDlgItem(dialog, bar);
    if (!b) continue;
    const u8* r = Dfw_FindDescItem(desc, bar - DLG_ID_SPIN_OFFSET);
    if (!r || r[0] != DLG_EDIT) continue;
    i32 lo, hi;
    Dfw_SpinBarRange(r, &lo, &hi);
    if (lo >= hi)
      Os_EnableWindow(b, FALSE);
    else
      Os_SetScrollRange(b, SB_CTL, lo, hi, TRUE);
  }
}

// Focus for the control of the title record, its text selected; 1 when it
// was set.
int SetInitialFocus(HWND dialog, i32 focus) {
  // -1 means that no title record gave a focus control. A focus id with no control falls back to
  // the first tab stop.
  if (focus == -1) return 0;
  HWND c = Os_GetDlgItem(dialog, focus);
  if (!c) c = Os_GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (!c) return 0;
  Os_SetFocus(c);
  const LRESULT code = Os_SendMessage(c, WM_GETDLGCODE, 0, 0);
  // As the dialog manager does on Tab: what the user types replaces the
  // value the field opened with instead of being added to it.
  if (code & DLGC_HASSETSEL) Os_SendMessage(c, EM_SETSEL, 0, -1);
  // A focused push button also becomes the default button, so Enter presses it.
  if (code & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON)) Os_SendMessage(dialog, DM_SETDEFID, WPARAM(Os_GetDlgCtrlID(c)), 0);
  return 1;
}

// The picture of a record of type 14, 15 or 16: its code and extra value.
void DfwWin_PictureOf(const u8* rec, u32* code, u32* extra) {
  // DLG_PICTURE keeps its code at 8 and extra at 12; DLG_PICTURE_VALUE keeps its code at 12 and an
  // extra byte at 16; the chooser packs each table entry as extra in the high 16 bits and code in
  // the low 16 bits, so 0x00030005 gives code 5 and extra 3. A missing table or an index out of
  // range gives 0 for both.
  switch (rec[0]) {
    case DLG_PICTURE: *code = Dfw_Get32(rec, 8); *extra = Dfw_Get32(rec, 12); return;
    case DLG_PICTURE_VALUE: *code = Dfw_Get32(rec, 12); *extra = rec[16]; return;
    default: {
      const u32* table = static_cast<const u32*>(Dfw_GetPtr(rec, 24));
      const i32 count = i32(Dfw_Get32(rec, 12)), cur = i32(Dfw_Get32(rec, 16));
      const u32 v = (table && cur >= 0 && cur < count) ? table[cur] : 0;
      *code = v & 0xFFFF;
      *extra = v >> 16;
    }
  }
}

// The cell's position is in dialog units at offsets 2 and 4. With DLG_CELL_SYMBOLS the field at 8
// is a string pointer, otherwise it is passed as a number; with DLG_CELL_BRANCH bytes 13 and 14
// are added as bits 8–15 and 16–23 of the flags.
void PaintCellImage(const u8* rec, HWND dialog, HDC dc) {
  if (!DfwWin_Hooks()->paintCell) return;
  i32 x, y;
  Dfw_DialogToPixel(dialog, i16(Dfw_Get16(rec, 2)), i16(Dfw_Get16(rec, 4)), &x, &y);
  u32 flags = rec[12];
  const wch* symbols = (flags & DLG_CELL_SYMBOLS) ? static_cast<const wch*>(Dfw_GetPtr(rec, 8)) : nullptr;
  if (flags & DLG_CELL_BRANCH) flags |= u32(rec[13]) << 8 | u32(rec[14]) << 16;
  DfwWin_Hooks()->paintCell(dc, x, y, symbols ? 0 : Dfw_Get32(rec, 8), symbols, flags);
}

// Any key other than these four gives 0, which Dfw_SpinKey treats as not its key.
int KeyOfVirtualKey(int vk) {
  switch (vk) {
    case VK_UP: return DFW_KEY_UP;
    case VK_DOWN: return DFW_KEY_DOWN;
    case VK_PRIOR: return DFW_KEY_PAGE_UP;
    case VK_NEXT: return DFW_KEY_PAGE_DOWN;
  }
  return 0;
}

// A dialog procedure can return a message result only through DWLP_MSGRESULT; TRUE tells the
// dialog manager that the message was handled.
INT_PTR Handled(HWND dialog, LRESULT result) {
  Os_SetWindowLong(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace

// The five brushes live while any dialog is open.
void Dfw_PlatformBrushes(int create) {
  // Existing brushes are always deleted first, so a second create does not leak and create 0 frees
  // them all.
  for (int i = 0; i < BR_COUNT; ++i) {
    if (g_brushes[i]) Os_DeleteObject(g_brushes[i]);
    g_brushes[i] = create && HaveColours() ? Os_CreateSolidBrush(DfwWin_Colour(kBrushColour[i])) : nullptr;
  }
}


// ---------------------------------------------------------------- runner
int Dfw_RunModal(HWND owner, u32 templateId, DLGPROC proc, DlgDesc* desc) {
  // A zero template or null procedure, no owner (given or from the hook), or a refused nesting
  // level all give cancel without opening anything.
  if (templateId == 0 || !proc) return DLG_RESULT_CANCEL;
  if (!owner && DfwWin_Hooks()->ownerWindow) owner = static_cast<HWND>(DfwWin_Hooks()->ownerWindow());
  if (!owner) return DLG_RESULT_CANCEL;
  if (Dfw_EnterNesting()) return DLG_RESULT_CANCEL;
  if (DfwWin_Hooks()->modal) DfwWin_Hooks()->modal(1);
  // desc arrives as lParam of WM_INITDIALOG, where DlgF_Einfach passes it to Dfw_InitFromDesc.
  const INT_PTR end = Os_DialogBoxParam(templateId, owner, proc, reinterpret_cast<LPARAM>(desc));
  // The modal hook is called with 1 before and -1 after, and nesting is left before the end code
  // is noted and mapped.
  if (DfwWin_Hooks()->modal) DfwWin_Hooks()->modal(-1);
  Dfw_LeaveNesting();
  Dfw_NoteEndCode(i32(end));
  return Dfw_MapEndCode(i32(end));
}

void Dfw_EndDialog(HWND dialog, INT_PTR code) {
  // The code is stored before the window is destroyed, so that Dfw_OnDestroy can see it; a dialog
  // not yet known is given a slot here.
  if (OpenDialog* d = Remember(dialog)) d->endCode = code;
  Os_EndDialog(dialog, code);
}

// The help topic of the descriptor's title; 1 when it was shown.
static int ShowDescHelp(const DlgDesc* desc) {
  // The help topic is the 16-bit value at offset 8 of the title record, and only a descriptor
  // whose first record is a title has one.
  if (!desc || !Dfw_HasHelpHook() || (desc[0] != DLG_TITLE && desc[0] != DLG_TITLE_STRING)) return 0;
  Dfw_ShowHelp(Dfw_Get16(desc, 8));
  return 1;
}

// ---------------------------------------------------------------- events
static int ControlEnabled(void* dialog, i32 control) {
  // The dialog is passed as void* so that Dfw_RunEvent can ask whether a control is enabled.
  HWND c = Os_GetDlgItem(static_cast<HWND>(dialog), control);
  return c && Os_IsWindowEnabled(c);
}

// The event kind of a WM_COMMAND notification from the control (null: a
// menu or an accelerator); 0 for one no row can serve.
static int CommandKind(HWND control, int notify) {
  // List boxes and combo boxes share the notification codes 1 (selection change) and 2
  // (double-click), so one test serves both. Class names longer than the 16-character buffer are
  // cut short and match none.
  if (!control) return DFW_ON_CLICK;
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  if (!lstrcmpiW(cls, L"Button")) return notify == BN_CLICKED ? DFW_ON_CLICK : 0;
  if (!lstrcmpiW(cls, L"ListBox") || !lstrcmpiW(cls, L"ComboBox"))
    return notify == LBN_SELCHANGE ? DFW_ON_SELECT : notify == LBN_DBLCLK ? DFW_ON_DOUBLE_CLICK : 0;
  if (!lstrcmpiW(cls, L"Edit")) return notify == EN_CHANGE ? DFW_ON_CHANGE : 0;
  if (!lstrcmpiW(cls, L"Static")) return notify == STN_CLICKED ? DFW_ON_CLICK : notify == STN_DBLCLK ? DFW_ON_DOUBLE_CLICK : 0;
  return 0;
}

// Runs the event on the open dialog's table and ends the dialog with the
// row's end code; 1 when a row took it.
static int OnEvent(HWND dialog, int kind, i32 control) {
  const OpenDialog* open = Find(dialog);
  if (!kind || !open || !open->events) return 0;
  // An end code above 0 ends the dialog with that code; 0 or a negative code other than
  // DFW_EVENT_UNHANDLED counts as handled and leaves the dialog open.
  const i32 end = Dfw_RunEvent(open->events, kind, control, dialog, ControlEnabled);
  if (end == DFW_EVENT_UNHANDLED) return 0;
  if (end > 0) Dfw_EndDialog(dialog, end);
  return 1;
}

// The table is published only while WM_INITDIALOG fills the dialog, so that Dfw_InitFromDesc
// stores it in the slot. An open row whose action returns 0 makes the result FALSE, so the dialog
// manager sets no focus of its own.
INT_PTR Dfw_HandleWithEvents(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const DfwEvent* events) {
  if (message != WM_INITDIALOG) return DlgF_Einfach(dialog, message, wParam, lParam);
  g_pendingEvents = events;
  const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
  g_pendingEvents = nullptr;
  const DfwEvent* open = Dfw_FindEvent(events, DFW_ON_OPEN, 0);
  if (open && open->act && !open->act(dialog, 0)) return FALSE;
  return r;
}

int Dfw_MeasureListRows(LPARAM lParam, i32 control, UINT height) {
  MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  // Control 0 matches any owner-drawn list box; otherwise only the control with that id is
  // measured.
  if (control ? mi->CtlID != UINT(control) : mi->CtlType != ODT_LISTBOX) return 0;
  mi->itemHeight = height;
  return 1;
}

// OK of a form checked where it stands (Dfw_RunFormOpen) at this dialog's
// level: 1 when a check failed and the dialog stays open with the focus on
// the field; else the answer is kept for the runner and OK ends it.
static int RefusedWhileOpen(HWND dialog, DlgDesc* desc) {
  // A check applies only at the nesting level it was registered for. The controls are read back
  // first so that the check sees what was typed. Any answer other than DFW_FORM_AGAIN is stored
  // with answered set, and OK goes on to end the dialog.
  DfwOpenCheck* c = Dfw_OpenCheck();
  if (!c || !desc || c->level != Dfw_NestingLevel()) return 0;
  Dfw_ReadBackDesc(dialog, desc);
  c->answer = c->check(c, desc);
  if (c->answer != DFW_FORM_AGAIN) {
    c->answered = 1;
    return 0;
  }
  if (HWND field = Os_GetDlgItem(dialog, c->focus)) {
    Os_SetFocus(field);
    Os_SendMessage(field, EM_SETSEL, 0, -1);
  }
  return 1;
}

// desc is null until WM_INITDIALOG has stored it in the slot. WM_COMMAND tries the event table
// first, then help, then the OK check, then the ending buttons.
INT_PTR CALLBACK DlgF_Einfach(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  switch (message) {
    // Returns 0 when the initial focus was set here, so the dialog manager leaves it alone.
    case WM_INITDIALOG: return Dfw_InitFromDesc(dialog, reinterpret_cast<DlgDesc*>(lParam));
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (OnEvent(dialog, CommandKind(reinterpret_cast<HWND>(lParam), HIWORD(wParam)), id)) return TRUE;
      if (id == DLG_ID_HELP) {
        ShowDescHelp(desc);
        return TRUE;
      }
      if (id == DLG_ID_OK && RefusedWhileOpen(dialog, desc)) return TRUE;
      // Each of these ids ends the dialog with the id itself as its end code.
      if (id == DLG_ID_OK || id == DLG_ID_CANCEL || id == DLG_ID_YES || id == DLG_ID_NO || id == DLG_ID_EXTRA ||
          (id >= DLG_ID_END_FIRST && id <= DLG_ID_END_LAST) ||
          (id >= DLG_ID_BUTTON_FIRST && id <= DLG_ID_BUTTON_LAST)) {
        Dfw_EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    // FALSE lets default destruction go on after the read-back.
    case WM_DESTROY: Dfw_OnDestroy(dialog, desc); return FALSE;
    case WM_PAINT:
      if (!desc) return FALSE;
      Dfw_PaintDescPictures(dialog, desc);
      return TRUE;
    case WM_VSCROLL: {
      if (!desc) return FALSE;
      HWND bar = reinterpret_cast<HWND>(lParam);
      // The thumb position is sign-extended from 16 bits.
      Dfw_OnVScroll(dialog, desc, bar, LOWORD(wParam), i16(HIWORD(wParam)));
      // The scroll event runs after the bar and its picture have moved.
      if (bar) OnEvent(dialog, DFW_ON_SCROLL, Os_GetDlgCtrlID(bar));
      return TRUE;
    }
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
      // A null brush leaves the control in the system's colours.
      return reinterpret_cast<INT_PTR>(Dfw_CtlColor(reinterpret_cast<HDC>(wParam), message, reinterpret_cast<HWND>(lParam)));
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only DLG_LIST records are drawn here; other owner-drawn controls get FALSE.
      const u8* r = desc ? Dfw_FindDescItem(desc, i32(di->CtlID)) : nullptr;
      if (!r || r[0] != DLG_LIST) return FALSE;
      Dfw_DrawListItem(di, r);
      return TRUE;
    }
    case WM_MEASUREITEM: {
      // A list item is one row of symbol-string glyphs with a pixel above and below.
      MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (mi->CtlType != ODT_LISTBOX) return FALSE;
      // Every owner-drawn list box gets rows 18 pixels high.
      mi->itemHeight = 18;
      return TRUE;
    }
    case WM_CHARTOITEM: {
      HWND list = reinterpret_cast<HWND>(lParam);
      const int id = Os_GetDlgCtrlID(list);
      // The selection is compared before and after the key, whether an event or the key search
      // handled it.
      const LRESULT before = Os_SendMessage(list, LB_GETCURSEL, 0, 0);
      if (!OnEvent(dialog, DFW_ON_LETTER, LOWORD(wParam))) {
        u8* r = desc ? Dfw_FindDescItem(desc, id) : nullptr;
        if (!r || r[0] != DLG_LIST) return FALSE;
        Dfw_ListSelectByKey(dialog, r, wch(LOWORD(wParam)));
      }
      // A letter that moved the selection changed it.
      if (Os_SendMessage(list, LB_GETCURSEL, 0, 0) != before) OnEvent(dialog, DFW_ON_SELECT, id);
      // Returned as it is (a control message): -2, the list has nothing more to do.
      return -2;
    }
    // Returned as it is too: -2 when an event took the key.
    case WM_VKEYTOITEM: return OnEvent(dialog, DFW_ON_LIST_KEY, LOWORD(wParam)) ? -2 : FALSE;
    // The result 1 reaches the sender through DWLP_MSGRESULT.
    case WM_APP_DLGKEY: return OnEvent(dialog, DFW_ON_KEY, i32(wParam)) ? Handled(dialog, 1) : FALSE;
    // Tries the event table first, then the keys the dialog was opened with, then the spin fields;
    // the result tells whether any of them used the key.
    case WM_APP_DLGKEY2: {
      if (OnEvent(dialog, DFW_ON_KEY, i32(wParam))) return Handled(dialog, 1);
      const OpenDialog* open = Find(dialog);
      if (const i32 end = Dfw_KeyEnd(open ? open->keys : nullptr, u32(wParam))) {
        Dfw_EndDialog(dialog, end);
        return Handled(dialog, 1);
      }
      return Handled(dialog, desc ? Dfw_SpinKey(desc, int(wParam)) : 0);
    }
  }
  return FALSE;
}

// ---------------------------------------------------------------- filling and reading back
int Dfw_InitFromDesc(HWND dialog, DlgDesc* desc) {
  // The pending keys and events are cleared even when no slot was free, so the next dialog cannot
  // inherit them.
  Dfw_SetCurrentDialog(dialog);
  if (OpenDialog* d = Remember(dialog)) {
    d->desc = desc;
    d->keys = g_pendingKeys;
    d->endCode = 0;
    d->events = g_pendingEvents;
  }
  g_pendingKeys = nullptr;
  g_pendingEvents = nullptr;
  // Without a descriptor the dialog manager sets the default focus.
  if (!desc) return 1;
  i32 focus = -1;
  u8* r = desc;
  // The walk stops at the first record whose type has size 0, which ends the descriptor.
  for (; Dfw_RecordSize(r[0]); r = Dfw_NextDescItem(r)) {
    const int type = r[0];
    const int id = int(Dfw_Get16(r, 2));
    switch (type) {
      case DLG_TITLE:
        Os_SetWindowText(dialog, Text(Dfw_Get16(r, 4)));
        // Title records keep the focus control id at offset 12; when there are several, the last
        // one wins.
        focus = i32(Dfw_Get32(r, 12));
        break;
      case DLG_TITLE_STRING: {
        const wch* s = static_cast<const wch*>(Dfw_GetPtr(r, 4));
        Os_SetWindowText(dialog, s ? s : u"");
        focus = i32(Dfw_Get32(r, 12));
        break;
      }
      case DLG_STATIC: {
        const u32 t = Dfw_Get16(r, 4);
        SetCaption(dialog, id, t ? Text(t) : u"");
        break;
      }
      case DLG_CAPTION: case DLG_CAPTION_DISABLED:
        SetCaption(dialog, id, Text(Dfw_Get16(r, 4)));
        if (type == DLG_CAPTION_DISABLED) Disable(dialog, id);
        break;
      case DLG_STATIC_STRING: SetCaption(dialog, id, static_cast<const wch*>(Dfw_GetPtr(r, 4))); break;
      case DLG_OK: case DLG_OK2: case DLG_OK2_DISABLED: case DLG_CANCEL: case DLG_EXTRA: case DLG_YES: case DLG_NO:
      case DLG_HELP: {
        int control;
        u32 text;
        ButtonOf(type, &control, &text);
        SetCaption(dialog, control, Text(text));
        if (type == DLG_OK2_DISABLED) Disable(dialog, control);
        break;
      }
      // Clamps the current index to 0..count-1 and resets a page step outside 1..count-1 to 1,
      // writing both back. For example, count 5, cur 9 and page 0 become cur 4 and page 1; count 0
      // gives cur 0.
      case DLG_PICTURE_CHOOSER: {
        const i32 count = i32(Dfw_Get32(r, 12));
        i32 cur = i32(Dfw_Get32(r, 16)), page = i32(Dfw_Get32(r, 20));
        if (cur >= count) cur = count - 1;
        if (cur < 0) cur = 0;
        if (page < 1 || page >= count) page = 1;
        Dfw_Set32(r, 16, u32(cur));
        Dfw_Set32(r, 20, u32(page));
        break;
      }
      case DLG_LIST: {
        // A disabled list is never filled, and a font-only list gets only the dialog font while
        // its contents stay as they are.
        const u32 flags = Dfw_Get32(r, 8);
        if (flags & DLG_LIST_DISABLED) {
          Disable(dialog, id);
        } else if (flags & DLG_LIST_FONT_ONLY) {
          SetDialogFont(dialog, id);
        } else {
          if (flags & DLG_LIST_SORT) Dfw_SortListItems(r);
          Dfw_FillList(dialog, r);
        }
        break;
      }
      case DLG_EDIT: InitEdit(dialog, r); break;
      case DLG_RADIO: case DLG_CHECK: InitButton(dialog, r); break;
    }
  }
  // The focus is set after filling, so that the whole of an edit's initial text is selected.
  const int focused = SetInitialFocus(dialog, focus);
  InitSpinBars(dialog, desc);
  Dfw_InitRangeBar(dialog, desc);
  return focused ? 0 : 1;
}

// Edit text is read into a buffer of the record's size; for radio and check records, flag byte 6
// is rewritten from whether the control exists and is checked.
void Dfw_ReadBackDesc(HWND dialog, DlgDesc* desc) {
  if (!desc) return;
  for (u8* r = desc; Dfw_RecordSize(r[0]); r = Dfw_NextDescItem(r)) {
    const int id = int(Dfw_Get16(r, 2));
    if (r[0] == DLG_EDIT) {
      const i32 size = i32(Dfw_Get32(r, 8));
      if (size < 1 || !Os_GetDlgItem(dialog, id)) continue;
      wch* text = static_cast<wch*>(Heap_Alloc(u32(size) * 2));
      if (!text) continue;
      Os_GetDlgItemText(dialog, id, text, size);
      Dfw_EditReadBack(r, text);
      Heap_Free(text);
    } else if (r[0] == DLG_RADIO || r[0] == DLG_CHECK) {
      const int exists = Os_GetDlgItem(dialog, id) != nullptr;
      r[6] = u8(Dfw_ButtonReadBack(r[6], exists, exists && Os_IsDlgButtonChecked(dialog, id) == BST_CHECKED));
    }
  }
}

void Dfw_OnDestroy(HWND dialog, DlgDesc* desc) {
  OpenDialog* d = Find(dialog);
  // Values are copied back only when the end code keeps input; then the slot is freed.
  if (desc && d && Dfw_EndKeepsInput(i32(d->endCode))) Dfw_ReadBackDesc(dialog, desc);
  if (d) *d = OpenDialog{};
}

DlgDesc* Dfw_DialogDesc(HWND dialog) {
  const OpenDialog* d = Find(dialog);
  return d ? d->desc : nullptr;
}

// ---------------------------------------------------------------- lists
int Dfw_FillList(HWND dialog, u8* listRec) {
  // The list is emptied and refilled from the record until Dfw_ListItemText returns null, and then
  // the first row is selected.
  const int id = int(Dfw_Get16(listRec, 2));
  Os_SendDlgItemMessage(dialog, id, LB_RESETCONTENT, 0, 0);
  for (i32 n = 0;; ++n) {
    wch* item = Dfw_ListItemText(listRec, n);
    if (!item) break;
    // The control holds the item's address; the drawing reads the item from it.
    const LRESULT r = Os_SendDlgItemMessage(dialog, id, LB_ADDSTRING, reinterpret_cast<LPARAM>(item), 0);
    // On failure it warns, stops adding (the rows already added stay), selects the first row and
    // returns 1.
    if (r == LB_ERR || r == LB_ERRSPACE) {
      Msg_WarnId(DFW_MSG_LIST_FULL, DFW_TEXT_LIST_FULL);
      Os_SendDlgItemMessage(dialog, id, LB_SETCURSEL, 0, 0);
      return 1;
    }
  }
  Os_SendDlgItemMessage(dialog, id, LB_SETCURSEL, 0, 0);
  return 0;
}

int Dfw_DeleteListItem(HWND dialog, u8* listRec, i32 n) {
  // A failed removal returns 1 and leaves the control untouched. Otherwise the list is refilled
  // and row n is selected, or the last row when n is now past the end: with 3 rows left, n 3
  // selects row 2.
  if (Dfw_RemoveListItem(listRec, n)) return 1;
  const int id = int(Dfw_Get16(listRec, 2));
  Dfw_FillList(dialog, listRec);
  const i32 count = Dfw_ListItemCount(listRec);
  if (count > 0) Os_SendDlgItemMessage(dialog, id, LB_SETCURSEL, 0, WPARAM(n < count ? n : count - 1));
  return 0;
}

i32 Dfw_ListSelectByKey(HWND dialog, u8* listRec, wch typed) {
  const int id = int(Dfw_Get16(listRec, 2));
  const i32 current = i32(Os_SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0));
  // A negative result means no match, and the selection stays where it was.
  const i32 i = Dfw_FindItemByKey(listRec, current, typed);
  if (i >= 0) Os_SendDlgItemMessage(dialog, id, LB_SETCURSEL, 0, WPARAM(i));
  return i;
}

void Dfw_DrawDottedFrame(HDC dc, const RECT* r) {
  if (DfwWin_Hooks()->dottedFrame) DfwWin_Hooks()->dottedFrame(dc, r->left, r->top, r->right, r->bottom);
}

void Dfw_DrawListItem(const DRAWITEMSTRUCT* di, const u8* listRec) {
  // itemID -1 comes for a list with no rows; a focus-only change draws just the frame.
  if (di->itemID == UINT(-1)) return;
  if (di->itemAction == ODA_FOCUS) {
    Dfw_DrawDottedFrame(di->hDC, &di->rcItem);
    return;
  }
  const RECT& rc = di->rcItem;
  // itemData is the string address that Dfw_FillList added, and DLG_LIST_INDENT in the record's
  // flags at offset 8 asks for an indented row.
  if (DfwWin_Hooks()->paintListRow)
    DfwWin_Hooks()->paintListRow(di->hDC, rc.left, rc.top, rc.right, rc.bottom, reinterpret_cast<const wch*>(di->itemData),
                          (di->itemState & ODS_SELECTED) != 0, (Dfw_Get32(listRec, 8) & DLG_LIST_INDENT) != 0);
  if (di->itemState & ODS_FOCUS) Dfw_DrawDottedFrame(di->hDC, &rc);
}

// ---------------------------------------------------------------- colours
static int DfwWin_InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Statics are coloured first by their id range, so a static in 1152–1167 gets read-only colours,
// while other controls in that range get edit colours; a static in 1120–1151 falls through to list
// colours. For example, a static with id 200 gets colours 8 on 9.
HBRUSH Dfw_CtlColor(HDC dc, UINT message, HWND control) {
  if (!HaveColours()) return nullptr;
  const int id = control ? Os_GetDlgCtrlID(control) : 0;
  auto paint = [&](i32 text, i32 back, int brush) {
    Os_SetTextColor(dc, DfwWin_Colour(text));
    Os_SetBkColor(dc, DfwWin_Colour(back));
    return g_brushes[brush];
  };
  if (message == WM_CTLCOLORDLG) return g_brushes[BR_DIALOG];
  if (message == WM_CTLCOLORSTATIC) {
    if (DfwWin_InRange(id, 190, 269) || DfwWin_InRange(id, 400, 499) || DfwWin_InRange(id, 1040, 1071) || DfwWin_InRange(id, 1088, 1119))
      return paint(8, 9, BR_STATIC);
    if (DfwWin_InRange(id, 140, 179) || DfwWin_InRange(id, 1152, 1167)) return paint(72, 73, BR_READONLY);
  }
  if (message == WM_CTLCOLORLISTBOX || DfwWin_InRange(id, 1120, 1151)) return paint(16, 18, BR_LIST);
  if (message == WM_CTLCOLOREDIT || DfwWin_InRange(id, 1152, 1167)) return paint(10, 11, BR_EDIT);
  // Message boxes get the edit brush without any text colours set.
  if (message == WM_CTLCOLORMSGBOX) return g_brushes[BR_EDIT];
  if (message == WM_CTLCOLORBTN) return paint(8, 9, BR_STATIC);
  return nullptr;
}

// ---------------------------------------------------------------- spin fields and bars
void Dfw_InitRangeBar(HWND dialog, DlgDesc* desc) {
  HWND bar = Os_GetDlgItem(dialog, DLG_ID_RANGE_BAR);
  if (!bar) return;
  const u8* r = desc ? Dfw_FindDescItem(desc, DLG_ID_RANGE_BAR) : nullptr;
  // The defaults 0..100 at 0 apply when there is no chooser or value record. A chooser with count
  // 1 gives hi 0, and the bar is disabled.
  i32 lo = 0, hi = 100, pos = 0;
  if (r && r[0] == DLG_PICTURE_CHOOSER) {
    hi = i32(Dfw_Get32(r, 12)) - 1;
    pos = i32(Dfw_Get32(r, 16));
  } else if (r && r[0] == DLG_PICTURE_VALUE) {
    lo = r[17], hi = r[18], pos = r[16];
  }
  if (hi <= lo) {
    Os_EnableWindow(bar, FALSE);
    return;
  }
  // A page of 1 moves the thumb one step per page.
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, lo, hi, 1, pos, 0};
  Os_SetScrollInfo(bar, SB_CTL, &si, TRUE);
}

void Dfw_OnVScroll(HWND dialog, DlgDesc* desc, HWND bar, int code, int position) {
  const int barId = bar ? Os_GetDlgCtrlID(bar) : 0;
  // Clicks on a spin bar become Up, Down, Page Up or Page Down on its edit, which is focused first
  // because Dfw_SpinKey works on the focused control.
  if (DfwWin_InRange(barId, DLG_ID_SPIN_FIRST, DLG_ID_SPIN_LAST)) {
    const int editId = barId - DLG_ID_SPIN_OFFSET;
    HWND edit = Os_GetDlgItem(dialog, editId);
    if (!edit || !Os_IsWindowEnabled(edit)) return;
    Os_SetFocus(edit);
    int vk = 0;
    switch (code) {
      case SB_LINEUP: vk = VK_UP; break;
      case SB_LINEDOWN: vk = VK_DOWN; break;
      case SB_PAGEUP: case SB_TOP: vk = VK_PRIOR; break;
      case SB_PAGEDOWN: case SB_BOTTOM: vk = VK_NEXT; break;
    }
    if (vk) Dfw_SpinKey(desc, vk);
    return;
  }
  if (barId != DLG_ID_RANGE_BAR) return;
  u8* r = Dfw_FindDescItem(desc, DLG_ID_RANGE_BAR);
  if (!r) return;
  i32 pos;
  if (r[0] == DLG_PICTURE_CHOOSER) {
    // The step is the page value that Dfw_InitFromDesc kept in 1..count-1.
    const i32 count = i32(Dfw_Get32(r, 12)), step = i32(Dfw_Get32(r, 20)), last = count - 1;
    if (count < 1) return;
    pos = i32(Dfw_Get32(r, 16));
    switch (code) {
      // The line steps wrap around: with count 5, line up from 0 gives 4 and line down from 4
      // gives 0.
      case SB_LINEUP: pos = pos <= 0 ? last : pos - 1; break;
      case SB_LINEDOWN: pos = pos >= last ? 0 : pos + 1; break;
      // The page steps stop at the ends and wrap only from an end: with step 3, page up from 1
      // gives 0, and from 0 it gives 4.
      case SB_PAGEUP: pos = pos <= 0 ? last : (pos - step < 0 ? 0 : pos - step); break;
      case SB_PAGEDOWN: pos = pos >= last ? 0 : (pos + step > last ? last : pos + step); break;
      case SB_THUMBTRACK: pos = position; break;
      case SB_TOP: pos = 0; break;
      case SB_BOTTOM: pos = last; break;
      default: return;
    }
    if (pos < 0) pos = 0;
    if (pos > last) pos = last;
    Dfw_Set32(r, 16, u32(pos));
  } else if (r[0] == DLG_PICTURE_VALUE) {
    // Value records keep their position, low bound and high bound in bytes 16, 17 and 18, so the
    // new position is stored back as one byte.
    const i32 lo = r[17], hi = r[18];
    pos = r[16];
    switch (code) {
      case SB_LINEUP: pos = pos <= lo ? hi : pos - 1; break;
      case SB_LINEDOWN: pos = pos >= hi ? lo : pos + 1; break;
      case SB_PAGEUP: case SB_TOP: pos = lo; break;
      case SB_PAGEDOWN: case SB_BOTTOM: pos = hi; break;
      case SB_THUMBTRACK: pos = position; break;
      default: return;
    }
    if (pos < lo) pos = lo;
    if (pos > hi) pos = hi;
    r[16] = u8(pos);
  } else {
    return;
  }
  // The picture is painted at once on a window DC instead of waiting for WM_PAINT.
  HDC dc = Os_GetDC(dialog);
  if (dc) {
    Dfw_PaintPictureItem(r, dialog, dc);
    Os_ReleaseDC(dialog, dc);
  }
  Os_SetScrollPos(bar, SB_CTL, pos, TRUE);
}

// Acts only on a focused edit in the edit id range whose record is a spin field and not disabled;
// 0 means that the key was not used and the text is unchanged.
int Dfw_SpinKey(DlgDesc* desc, int virtualKey) {
  const int key = KeyOfVirtualKey(virtualKey);
  HWND focus = Os_GetFocus();
  if (!key || !desc || !focus) return 0;
  const int id = Os_GetDlgCtrlID(focus);
  if (!DfwWin_InRange(id, DLG_ID_EDIT_FIRST, DLG_ID_EDIT_LAST)) return 0;
  const u8* r = Dfw_FindDescItem(desc, id);
  if (!r || r[0] != DLG_EDIT || !(r[12] & DLG_EDIT_SPIN) || (r[12] & DLG_EDIT_DISABLED)) return 0;
  wch text[DFW_SPIN_TEXT_MAX + 1];
  Os_SendMessage(focus, WM_GETTEXT, DFW_SPIN_TEXT_MAX + 1, reinterpret_cast<LPARAM>(text));
  DWORD start = 0;
  // EM_GETSEL stores the start of the selection, which is used as the caret for Dfw_SpinText.
  Os_SendMessage(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  i32 caret = i32(start);
  if (!Dfw_SpinText(r, text, DFW_SPIN_TEXT_MAX + 1, &caret, key)) return 0;
  Os_SetWindowText(focus, text);
  Os_SendMessage(focus, EM_SETSEL, WPARAM(caret), LPARAM(caret));
  return 1;
}

void Dfw_ShowRemainingChars(HWND dialog, DlgDesc* desc, int editControl, int targetControl) {
  const u8* r = desc ? Dfw_FindDescItem(desc, editControl) : nullptr;
  HWND edit = Os_GetDlgItem(dialog, editControl);
  if (!r || r[0] != DLG_EDIT || !edit) return;
  const i32 length = i32(Os_SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
  wch text[80];
  // Gives the remaining count, a space and the language text.
  Fmt_Print(text, 80, u"%u %s", u32(Dfw_RemainingChars(r, length)), Text(DFW_TEXT_CHARS_LEFT));
  Os_SetDlgItemText(dialog, targetControl, text);
}

// Returns 1 when the control is missing and 0 when rect holds the control's corners in the
// dialog's client coordinates.
int Dfw_ControlRect(HWND dialog, int control, RECT* rect) {
  HWND c = Os_GetDlgItem(dialog, control);
  if (!c) return 1;
  Os_GetWindowRect(c, rect);
  POINT a = {rect->left, rect->top}, b = {rect->right, rect->bottom};
  Os_ScreenToClient(dialog, &a);
  Os_ScreenToClient(dialog, &b);
  *rect = RECT{a.x, a.y, b.x, b.y};
  return 0;
}

void Dfw_DialogToPixel(HWND dialog, i32 x, i32 y, i32* px, i32* py) {
  // Maps a single point through a rectangle of zero size.
  RECT r = {x, y, x, y};
  Os_MapDialogRect(dialog, &r);
  *px = r.left;
  *py = r.top;
}

// ---------------------------------------------------------------- pictures
void Dfw_PaintPictureItem(const u8* rec, HWND dialog, HDC dc) {
  // Picture records keep their position at offsets 4 and 6, not at 2 and 4 as cell images do.
  // DLG_PICTURE has no clear value; the others have one at 8.
  if (rec[0] != DLG_PICTURE && rec[0] != DLG_PICTURE_VALUE && rec[0] != DLG_PICTURE_CHOOSER) return;
  i32 x, y;
  Dfw_DialogToPixel(dialog, i16(Dfw_Get16(rec, 4)), i16(Dfw_Get16(rec, 6)), &x, &y);
  const u8 flags = u8(Dfw_ItemFlags(rec));
  const i32 clear = rec[0] == DLG_PICTURE ? 0 : i16(Dfw_Get16(rec, 8));
  u32 code, extra;
  DfwWin_PictureOf(rec, &code, &extra);
  if (DfwWin_Hooks()->paintPiece) DfwWin_Hooks()->paintPiece(dc, x, y, clear, code, extra, (flags & DLG_PIC_SMALL) != 0);
  if (flags & DLG_PIC_NAME) {
    // The name control id is at offset 18, 20 or 30 by record type, and the name is shown only for
    // an id in the static range.
    const int nameControl =
        int(Dfw_Get16(rec, rec[0] == DLG_PICTURE ? 18 : rec[0] == DLG_PICTURE_VALUE ? 20 : 30));
    if (DfwWin_InRange(nameControl, DLG_ID_STATIC_FIRST, DLG_ID_STATIC_LAST) && DfwWin_Hooks()->pieceFileName) {
      wch name[OS_MAX_PATH];
      name[0] = 0;
      DfwWin_Hooks()->pieceFileName(code, extra, name);
      Os_SetDlgItemText(dialog, nameControl, name);
    }
  }
}

// Cell images have their own painter; every other record goes to Dfw_PaintPictureItem, which
// ignores types that are not pictures.
static void PaintAll(HWND dialog, DlgDesc* desc, HDC dc) {
  for (const u8* r = desc; Dfw_RecordSize(r[0]); r = Dfw_NextDescItem(r)) {
    if (r[0] == DLG_CELL_IMAGE)
      PaintCellImage(r, dialog, dc);
    else
      Dfw_PaintPictureItem(r, dialog, dc);
  }
}

void Dfw_PaintDescPictures(HWND dialog, DlgDesc* desc) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint are always paired, so the update region is validated even without a
  // descriptor.
  HDC dc = Os_BeginPaint(dialog, &ps);
  if (dc && desc) PaintAll(dialog, desc, dc);
  Os_EndPaint(dialog, &ps);
}

void Dfw_RepaintDescPictures(HWND dialog, DlgDesc* desc) {
  HDC dc = Os_GetDC(dialog);
  if (!dc) return;
  if (desc) PaintAll(dialog, desc, dc);
  Os_ReleaseDC(dialog, dc);
}

// Dfw_RunModal with keys that end the dialog (null none).
static int RunModalKeys(HWND owner, u32 templateId, DLGPROC proc, DlgDesc* desc, const DfwKeyEnd* keys) {
  // The keys are visible only during the modal call, where WM_INITDIALOG moves them into the
  // dialog's slot.
  g_pendingKeys = keys;
  const int r = Dfw_RunModal(owner, templateId, proc, desc);
  g_pendingKeys = nullptr;
  return r;
}

// ---------------------------------------------------------------- template procedures
static const DfwTemplateProc* g_templateProcs;
static i32 g_templateProcCount;

void Dfw_SetTemplateProcs(const DfwTemplateProc* rows, i32 count) {
  // The rows are kept by pointer and not copied; null rows or a count of 0 or less empties the
  // table.
  g_templateProcs = rows && count > 0 ? rows : nullptr;
  g_templateProcCount = g_templateProcs ? count : 0;
}

// The template's procedure from the table, null when it has none.
static DLGPROC TemplateProc(u32 templateId) {
  // Searches from the last row, so that a later row for the same template wins.
  for (i32 i = g_templateProcCount - 1; i >= 0; --i)
    if (g_templateProcs[i].templateId == templateId) return g_templateProcs[i].proc;
  return nullptr;
}

int Dfw_RunDesc(u32 templateId, DlgDesc* desc) { return Dfw_RunDescKeys(templateId, desc, nullptr); }

int Dfw_RunDescKeys(u32 templateId, DlgDesc* desc, const DfwKeyEnd* keys) {
  const DLGPROC own = TemplateProc(templateId);
  // A null owner makes Dfw_RunModal ask the owner hook.
  return RunModalKeys(nullptr, templateId, own ? own : DlgF_Einfach, desc, keys);
}

u16 Dfw_SelectedItemKey(HWND dialog, int control) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const u8* r = desc ? Dfw_FindDescItem(desc, control) : nullptr;
  const i32 item = i32(Os_SendDlgItemMessage(dialog, control, LB_GETCURSEL, 0, 0));
  u16 key = 0;
  // Returns 0 with no selection, no record or an item without a key, so a key of 0 cannot be told
  // apart from these.
  if (!r || item < 0 || !Dfw_ListItemKeyed(r, item, &key)) return 0;
  return key;
}

// ---------------------------------------------------------------- pick lists
// The key of the list's selected row: its key in the descriptor's item
// block (none in a block without keys, whose item data are addresses), else
// the item data the window half gave it; 0 with no row selected.
static u32 SelectedRowKey(HWND dialog) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const u8* r = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  // A DLG_LIST record answers from its item keys; a list filled without one answers from its item
  // data.
  if (r && r[0] == DLG_LIST) return Dfw_SelectedItemKey(dialog, DLG_ID_LIST);
  const LRESULT item = Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0);
  if (item < 0) return 0;
  const LRESULT data = Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETITEMDATA, 0, WPARAM(item));
  return data == LB_ERR ? 0 : u32(data);
}

INT_PTR CALLBACK DlgF_PickList(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    // The notification code is in the high word of wParam.
    const int doubleClick = id == DLG_ID_LIST && HIWORD(wParam) == LBN_DBLCLK;
    if (doubleClick || id == DLG_ID_OK) {
      Dfw_PickListChoose(SelectedRowKey(dialog));
      // A double-click ends with DLG_ID_LIST and OK with DLG_ID_OK, after the choice was recorded;
      // Cancel and all other messages go to DlgF_Einfach.
      Dfw_EndDialog(dialog, doubleClick ? DLG_ID_LIST : DLG_ID_OK);
      return TRUE;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

u32 Dfw_RunPickList(u32 templateId, DlgDesc* desc) {
  const DLGPROC own = TemplateProc(templateId);
  // The end code is turned into the chosen key by Dfw_PickListResult.
  return Dfw_PickListResult(Dfw_RunModal(nullptr, templateId, own ? own : DlgF_PickList, desc));
}
