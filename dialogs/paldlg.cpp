/*
 * Portable half of the tile palette's dialogs. It builds the page picker's item list and turns its
 * variant buttons and odd box into changes of the palette's mask and flag. It also builds and runs
 * the cell dialogs and writes their answers back into the grid. Each dialog is assembled into a
 * byte descriptor with the Dfw_ builder and run by template id. The window procedures reach the
 * picker's list and the user symbol's code through the single PalDlgOpen record, which the running
 * command fills before Dfw_RunDesc and clears after. Ewin_CellInfoDialog tries the junction
 * dialog, then the empty-cell dialog, and only then shows the generic cell information.
 */
#include "dialogs/paldlg.h"
#include "dialogs/blddlg.h"
#include "dialogs/sigdlg.h"
#include "shell/modreg.h"

#include "dialogs/infotext.h"

#include "model/cellcode.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/mcs.h"
#include "operation/trnquery.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/cursor.h"
#include "render/gfx.h"
#include "render/preview.h"
#include "shell/celledit.h"
#include "shell/bld.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/userfiles.h"

namespace {

// Text ids for Lng_GetText and the descriptor builder; Pal_CellHeading picks the cell dialog
// headings from among them.
enum : u32 {
  TXT_PICTURE_CODE = 2202,
  TXT_USER_TITLE = 2380,
  TXT_USER_NO_FILE = 2383,
  TXT_USER_BAD = 2384,
  TXT_CELL_PICTURE = 2401,
  TXT_CELL_PARTNER = 2402,
  TXT_CELL_TRACK = 2403,
  TXT_CELL_CROSSING = 2405,
  TXT_CELL_CROSSING_CURVE = 2406,
  TXT_CELL_DOUBLE_CURVE = 2407,
  TXT_TUNNEL_TITLE = 2410,
  TXT_EMPTY_TITLE = 2440,
  TXT_PICKER_TITLE = 2500,
  TXT_VARIANT_BUTTONS = 2510,  // 2510..2524: the picker's buttons 120..134
  TXT_ODD_BOX = 2525,
};
// Help topics attached to each dialog's title.
enum : u16 {
  PALDLG_HELP_PICKER = 45985,
  PALDLG_HELP_USER = 46035,
  PALDLG_HELP_EMPTY = 46036,
  PALDLG_HELP_PICTURE = 46037,
  PALDLG_HELP_JUNCTION = 46038,
  PALDLG_HELP_TRACK = 46039,
  PALDLG_HELP_TUNNEL = 46040,
  PALDLG_HELP_PARTNER = 46041
};
enum { PALDLG_MSG_NO_MEMORY = 508, PALDLG_MSG_WRITE_FAILED = 510 };
// The choice dialogs' radios stand in two columns of four (template
// positions); each picture beside its radio, in dialog units.
enum { CHOICE_PICTURE_X = 27, CHOICE_COLUMN = 110, CHOICE_ROW = 30, CHOICE_TOP = 24 };
enum : u16 { LABEL_CODE = 2404, LABEL_SET = 2381, LABEL_PLACE = 2382, LABEL_FILE = 2385, LABEL_ELEMENT = 2386 };

// The two masks hold neighbouring positions: each bit of kEvenBits shifted left by one is a bit of
// kOddBits, which the shifts in Sym_PickerOddBox rely on.
const u32 kOddBits = (1u << 1) | (1u << 3) | (1u << 5) | (1u << 7) | (1u << 13) | (1u << 15) | (1u << 17) |
                     (1u << 19) | (1u << 21);
const u32 kEvenBits = (1u << 0) | (1u << 2) | (1u << 4) | (1u << 6) | (1u << 12) | (1u << 14) | (1u << 16) |
                      (1u << 18) | (1u << 20);

int g_oddBox;

i32 Abs(i32 v) { return v < 0 ? -v : v; }

// The cell as the cell dialogs see it: under a train the graphic under it,
// an element code without its reservation mark.
u32 CellCodeAt(i32 x, i32 y, i32 level) {
  u32 code = Grid_GetCell(x, y, level);
  if (Cell_IsTrainMarker(code)) code = Trn_GetCellGraphic(x, y, level, u16(code));
  return Cell_Normalised(code);
}

// The symbol string of one cell picture (kind 5), or of the empty cell (kind 4).
void CellSymbol(wch* s, u32 code, int empty) {
  if (empty) {
    s[0] = 4;
    s[1] = 0;
    return;
  }
  // Six units in all, matching the six-unit targets: kind, the code's low and high halves, its
  // style, 1 and the closing zero.
  s[0] = 5;
  s[1] = wch(code & 0xFFFF);
  s[2] = wch(code >> 16);
  s[3] = wch(Ewin_CellBauform(code));
  s[4] = 1;
  s[5] = 0;
}

void PalDlg_AddInfoButton(DlgBuild* b, i32 x, i32 y, i32 level) {
  Dfw_AddCaption(b, PAL_BTN_INFO, u16(Info_GetLength(x, y, level) ? SIGDLG_TEXT_INFO_EDIT : SIGDLG_TEXT_INFO_NEW), 0);
}

// The info button's end opens the cell's info text; the end code is kept.
int InfoOnEnd(int result, i32 x, i32 y, i32 level) {
  if (result == PAL_BTN_INFO) Dlg_EditInfoAt(x, y, level, 1);
  return result;
}

// The info and picture code buttons, OK, Cancel, Help and the end of the
// descriptor; 1 when it did not fit.
int EndCellButtons(DlgBuild* b, i32 x, i32 y, i32 level) {
  PalDlg_AddInfoButton(b, x, y, level);
  Dfw_AddCaption(b, PAL_BTN_PICTURE_CODE, TXT_PICTURE_CODE, 0);
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_CANCEL);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

// A dialog of radios, one per choice, each with the choice's picture beside
// it; the current code's radio checked. The chosen code, or the old one.
struct ChoiceDialog {
  u8 bytes[600];
  // One six-unit symbol string per choice; the choice functions fill at most eight.
  wch symbols[8][6];
};

// The radios get consecutive ids from PAL_CHOICE_FIRST in the order of choices, so a checked id
// maps back to its choice by index. A descriptor that does not fit gives DLG_RESULT_CANCEL without
// showing anything.
int RunChoices(ChoiceDialog* d, u32 templateId, u32 title, u16 help, const u32* choices, int count, u32 current,
               i32 x, i32 y, i32 level, int infoButton, u32* chosen) {
  DlgBuild b;
  Dfw_BuildBegin(&b, d->bytes, sizeof d->bytes);
  Dfw_AddTitle(&b, u16(title), help, -1);
  for (int i = 0; i < count; ++i) {
    Dfw_AddRadio(&b, u16(PAL_CHOICE_FIRST + i), 0, choices[i] == current ? DLG_BUTTON_CHECKED : 0);
    CellSymbol(d->symbols[i], choices[i], choices[i] == CELL_EMPTY);
    // Four per column: choice 5 stands at x 27 + 110 = 137, y 24 + 30 = 54.
    Dfw_AddCellImage(&b, i16(CHOICE_PICTURE_X + CHOICE_COLUMN * (i / 4)), i16(CHOICE_TOP + CHOICE_ROW * (i % 4)), 0,
                     d->symbols[i], DLG_CELL_SYMBOLS);
  }
  if (infoButton) PalDlg_AddInfoButton(&b, x, y, level);
  Dfw_AddButton(&b, DLG_OK);
  Dfw_AddButton(&b, DLG_CANCEL);
  Dfw_AddButton(&b, DLG_HELP);
  if (Dfw_BuildEnd(&b)) return DLG_RESULT_CANCEL;
  const int result = Dfw_RunDesc(templateId, d->bytes);
  *chosen = current;
  for (int i = 0; i < count; ++i)
    if (Dfw_IsChecked(d->bytes, PAL_CHOICE_FIRST + i)) *chosen = choices[i];
  return result;
}

// Returns -1 when the code has no junction variants, so Ewin_CellInfoDialog goes on to its next
// dialog; otherwise returns the dialog's end code.
int JunctionDialog(i32 x, i32 y, i32 level, u32 code) {
  u32 choices[8];
  const int n = Pal_JunctionChoices(code, choices);
  if (!n) return -1;
  // Static storage keeps the 600-byte descriptor off the stack.
  static ChoiceDialog d;
  u32 chosen;
  const int r = RunChoices(&d, PAL_DLG_JUNCTION, TXT_CELL_TRACK, PALDLG_HELP_JUNCTION, choices, n, code, x, y, level, 0, &chosen);
  // Only OK on a different code writes; this dialog is built without the info button.
  if (r == DLG_RESULT_OK && chosen != code) {
    Ewin_DrawPalette(nullptr);
    Pal_WriteCellChoice(x, y, level, chosen);
  }
  return r;
}

// Returns -1 unless the code is one of the three empty-cell codes. The info button is offered here
// and leads back into the dialog.
int EmptyDialog(i32 x, i32 y, i32 level, u32 code) {
  u32 choices[3];
  if (!Pal_EmptyChoices(code, choices)) return -1;
  static ChoiceDialog d;
  for (;;) {
    u32 chosen;
    const int r = RunChoices(&d, PAL_DLG_EMPTY, TXT_EMPTY_TITLE, PALDLG_HELP_EMPTY, choices, 3, code, x, y, level, 1, &chosen);
    if (r == DLG_RESULT_CANCEL) return r;
    // The info text, then this dialog again; any other end shows it again.
    if (r != DLG_RESULT_OK) {
      InfoOnEnd(r, x, y, level);
      continue;
    }
    // OK on the current code writes nothing.
    if (chosen == code) return r;
    // Choosing CELL_EMPTY clears the cell through the editor instead of writing a code; other
    // choices go through Pal_WriteCellChoice, whose failure shows the write error.
    if (chosen == CELL_EMPTY) {
      Ewin_ClearCell(x, y, level, 1);
    } else if (Pal_WriteCellChoice(x, y, level, chosen)) {
      Msg_ErrorId(PALDLG_MSG_WRITE_FAILED, EWIN_TEXT_WRITE_NO_MEMORY);
    }
    return r;
  }
}

}  // namespace

// ---------------------------------------------------------------- the page picker
i32 Sym_BuildPageList(wch* list, i32 units) {
  // Below two units not even the two closing zeros fit, so nothing is written.
  if (!list || units < 2) return 0;
  u32 mask;
  int flag;
  // Every page is listed with the palette's current mask and flag.
  Ewin_GetPaletteState(nullptr, &mask, &flag);
  i32 count = 0;
  wch* item = list;
  for (int g = 0; g < PAL_GROUPS; ++g)
    for (i32 p = 0; p < Ewin_PalettePageCount(g); ++p) {
      // Group 0 pages whose variants do not meet the current mask are left out.
      if (g == 0 && !(Ewin_PageVariants(0, p) & mask)) continue;
      // Room is checked for this item plus the two closing zeros. With units 140, the second item
      // needs 2 * 68 + 2 = 138 and fits, while a third would need 206, so the list ends at two
      // items.
      if ((count + 1) * SYM_ITEM_UNITS + 2 > units) {
        item[0] = item[1] = 0;
        return count;
      }
      const u32 m = Ewin_PageListMask(g, p, mask);
      i32 height = 0;
      wch letter = Ewin_PageLetter(g, p);
      // In group 3 only the palette's current page carries the user letter; its other pages get a
      // blank.
      if (g == 3) letter = p == Ewin_PalettePage(3) ? Ewin_PaletteLetter(PAL_USER_LETTER) : u' ';
      item[1] = 2;
      item[2] = wch(p);
      item[3] = wch(g);
      item[4] = 0;
      // A blank is stored as SYM_BLANK_LETTER, which Sym_FindItemByLetter never matches.
      item[5] = letter == u' ' ? wch(SYM_BLANK_LETTER) : letter;
      item[6] = 2;
      for (int s = 0; s < PAL_SLOTS; ++s) {
        // Each slot's code is read with the page's list mask and the flag. The row height follows
        // the tallest piece image among the slots, counting a negative height by its size.
        const u32 code = Ewin_SlotCodeWith(g, p, s, m, flag);
        const u32 style = Ewin_CellBauform(code);
        const i32 h = Abs(Map_PieceImageHeight(code, i32(style)));
        if (h > height) height = h;
        wch* slot = item + 7 + 6 * s;
        slot[0] = 32;
        slot[1] = 5;
        slot[2] = wch(code & 0xFFFF);
        slot[3] = wch(code >> 16);
        slot[4] = wch(style);
        slot[5] = 1;
      }
      // Two units taller than the tallest piece; the window side still clamps it to 18..255.
      item[0] = wch(height + 2);
      item[SYM_ITEM_UNITS - 1] = 0;
      item += SYM_ITEM_UNITS;
      ++count;
    }
  // Two zeros close the list; Sym_ItemPage detects the end because item[1] is not 2.
  item[0] = item[1] = 0;
  return count;
}

int Sym_ItemPage(const wch* item, int* group, i32* page) {
  // An item is recognised by the 2 that starts its symbol string; the closing zeros fail that
  // test.
  if (!item || item[1] != 2) return 1;
  if (group) *group = item[3];
  if (page) *page = item[2];
  return 0;
}

i32 Sym_FindItemByLetter(const wch* list, i32 count, i32 start, wch typed) {
  if (!list || count <= 0) return -1;
  const wch upper = Chr_Upper(typed);
  // A typed space or blank-letter code never matches, since pages without a letter carry
  // SYM_BLANK_LETTER.
  if (upper == u' ' || upper == SYM_BLANK_LETTER) return -1;
  for (i32 k = 1; k <= count; ++k) {
    // The search starts after start, wraps, and tests start itself last: with count 5 and start 3
    // it tests 4, 0, 1, 2, 3. A negative start begins at 0.
    const i32 i = ((start < 0 ? -1 : start) + k) % count;
    // Unit 5 is the key letter; the stored letter is compared as it is against the upper-cased
    // key.
    if (list[i * SYM_ITEM_UNITS + 5] == upper) return i;
  }
  return -1;
}

int Sym_ChooseItem(const wch* item) {
  int group;
  i32 page;
  if (Sym_ItemPage(item, &group, &page)) return 1;
  u32 mask;
  int flag;
  Ewin_GetPaletteState(nullptr, &mask, &flag);
  // Returns 0 only when the page could be set, and the palette is repainted only then.
  if (Ewin_SetPalettePage(group, page, mask, flag)) return 1;
  Ewin_DrawPalette(nullptr);
  return 0;
}

int Sym_PickerOddAtStart(void) {
  u32 mask;
  Ewin_GetPaletteState(nullptr, &mask, nullptr);
  // Checked when the mask has any odd-position bit; the result also sets g_oddBox.
  g_oddBox = (mask & kOddBits) != 0;
  return g_oddBox;
}

// Returns 1 when the palette changed, so the picker rebuilds its list; a refused page change
// returns 0 and draws nothing.
static int Sym_ApplyMask(u32 mask, int flag) {
  i32 page;
  const int group = Ewin_GetPaletteState(&page, nullptr, nullptr);
  if (Ewin_SetPalettePage(group, page, mask, flag)) return 0;
  Ewin_DrawPalette(nullptr);
  return 1;
}

int Sym_PickerButton(int control, int oddBox) {
  static const u8 kBits[15] = {0, 0, 2, 4, 6, 14, 16, 18, 20, 12, 8, 9, 10, 11, 22};
  if (control < PAL_BTN_TURN || control > PAL_BTN_VARIANT_LAST) return 0;
  u32 mask;
  int flag;
  Ewin_GetPaletteState(nullptr, &mask, &flag);
  // The turn button keeps the mask and flips the flag.
  if (control == PAL_BTN_TURN) return Sym_ApplyMask(mask, !flag);
  // The other buttons replace the whole mask with a single bit, taken from kBits by the button's
  // offset from PAL_BTN_TURN.
  u32 m = 1u << kBits[control - PAL_BTN_TURN];
  // The even variants of 121..129 take their odd partner with the box checked.
  if (control <= PAL_BTN_TURN + 9 && oddBox) m <<= 1;
  return Sym_ApplyMask(m, flag);
}

// Checking the box moves an even-position mask to its odd partner by a left shift, and clearing it
// moves an odd mask back right. A mask already on the matching side returns 0, so nothing is
// rebuilt.
int Sym_PickerOddBox(int checked) {
  g_oddBox = checked ? 1 : 0;
  u32 mask;
  int flag;
  Ewin_GetPaletteState(nullptr, &mask, &flag);
  if (checked && (mask & kEvenBits)) return Sym_ApplyMask(mask << 1, flag);
  if (!checked && (mask & kOddBits)) return Sym_ApplyMask(mask >> 1, flag);
  return 0;
}

// Filled only while Sym_CmdPicker or Ewin_UserSymbolInfo runs its dialog and reset right after, so
// the window procedures find null outside those calls.
static PalDlgOpen s_palDlgOpen;

PalDlgOpen* PalDlg_Open(void) { return &s_palDlgOpen; }

int Sym_CmdPicker(void) {
  // The list lives on the heap for the life of the dialog and is freed once the dialog has closed.
  wch* list = static_cast<wch*>(Heap_Alloc(SYM_LIST_BYTES));
  if (!list) {
    Msg_WarnId(PALDLG_MSG_NO_MEMORY, MSG_TEXT_NO_MEMORY);
    return DLG_RESULT_CANCEL;
  }
  // The odd box's starting state is read before the list is built.
  const int odd = Sym_PickerOddAtStart();
  Cur_SetState(CUR_WAIT_BEGIN);
  const i32 count = Sym_BuildPageList(list, SYM_LIST_BYTES / 2);
  Cur_SetState(CUR_WAIT_END);
  static u8 bytes[400];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, TXT_PICKER_TITLE, PALDLG_HELP_PICKER, DLG_ID_LIST);
  Dfw_AddStatic(&b, PAL_PICKER_NAME, 0);
  // Each variant button gets the text at the same offset from TXT_VARIANT_BUTTONS: button 125
  // shows text 2515.
  for (int c = PAL_BTN_TURN; c <= PAL_BTN_VARIANT_LAST; ++c)
    Dfw_AddCaption(&b, u16(c), u16(TXT_VARIANT_BUTTONS + c - PAL_BTN_TURN), 0);
  Dfw_AddCheck(&b, PAL_PICKER_ODD, TXT_ODD_BOX, odd ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddButton(&b, DLG_OK);
  Dfw_AddButton(&b, DLG_CANCEL);
  Dfw_AddButton(&b, DLG_HELP);
  int result = DLG_RESULT_CANCEL;
  // Published before the dialog runs; the window side reads the list and rebuilds it in place,
  // within units, when a button changes the palette.
  s_palDlgOpen.list = list;
  s_palDlgOpen.count = count;
  s_palDlgOpen.units = SYM_LIST_BYTES / 2;
  if (!Dfw_BuildEnd(&b)) result = Dfw_RunDesc(PAL_DLG_PICKER, bytes);
  // Cleared before the buffer is freed.
  s_palDlgOpen.list = nullptr;
  s_palDlgOpen.count = s_palDlgOpen.units = 0;
  Heap_Free(list);
  return result;
}

// ---------------------------------------------------------------- the cell dialogs
int Pal_JunctionChoices(u32 code, u32 out[8]) {
  // Codes from 16384 up, which Pal_CellHeading heads as pictures, get no junction choices.
  if (code >= 16384) return 0;
  // The shape is the low nine bits; every choice keeps the high bits.
  const u32 s = code & 511, high = code & ~511u;
  const int straight = s <= 3 || (s >= 160 && s <= 167) || (s >= 256 && s <= 263);
  // A straight shape maps to a base b, giving b, two shapes from second, and b + 256. Shape 1
  // gives b 1 and second 160, so the choices are 1, 160, 161, 257, plus 260..263 for eight. Shape
  // 162 maps through kBase to b 0 and gives 0, 162, 163, 256.
  if (straight) {
    u32 b;
    if (s >= 160 && s <= 167) {
      static const u8 kBase[4] = {1, 0, 2, 3};
      b = high + kBase[(s - 160) / 2];
    } else if (s >= 260) {
      b = high + 1;
    } else {
      b = high | (s & 3);
    }
    const u32 low = b & 3;
    const u32 second = b + (low == 1 ? 159 : low == 3 ? 163 : 162);
    int n = 0;
    out[n++] = b;
    out[n++] = second;
    out[n++] = second + 1;
    out[n++] = b + 256;
    if ((b & 511) == 1)
      for (u32 k = 259; k <= 262; ++k) out[n++] = b + k;
    return n;
  }
  // Curves keep their low three bits: shape 26 gives 26, 498, 506.
  if ((s >= 24 && s <= 31) || s >= 496) {
    const u32 b = high | (s & 7);
    out[0] = b + 24;
    out[1] = b + 496;
    out[2] = b + 504;
    return 3;
  }
  return 0;
}

int Pal_TunnelChoices(u32 code, u32 out[8]) {
  // Class 1 keeps the code's low three bits in the base, while other nonzero classes use the bare
  // high bits. The choices are b + 216 to b + 248 in steps of 8, plus high + 208..210 when the
  // base's low three bits are zero.
  const int cls = Ewin_IsCodeClass216(code);
  if (!cls || code >= 16384) return 0;
  const u32 high = code & ~511u;
  const u32 b = cls == 1 ? high + (code & 7) : high;
  int n = 0;
  for (u32 k = 216; k <= 248; k += 8) out[n++] = b + k;
  if ((b & 7) == 0)
    for (u32 k = 208; k <= 210; ++k) out[n++] = high + k;
  return n;
}

int Pal_TunnelStyleOfShape(u32 shape) {
  shape &= 511;
  // Shapes from 216 up give (t - 216) / 8, so 232 gives 2; lower shapes give negatives, so 209
  // gives -2.
  return shape >= 216 ? int(shape - 216) / 8 : 207 - int(shape);
}

int Pal_EmptyChoices(u32 code, u32 out[3]) {
  // The order of out is the order of the radios.
  if (code < 49152 || code > 49154) return 0;
  out[0] = 49152;
  out[1] = 49154;
  out[2] = 49153;
  return 3;
}

void Pal_CellHeading(u32 code, u32* text, u32* help) {
  u32 t = TXT_CELL_TRACK, h = PALDLG_HELP_TRACK;
  // The class 184 test wins over the picture range; crossings and curves change only the heading
  // and keep the track help topic.
  if (Ewin_IsCodeClass184(code)) {
    t = TXT_CELL_PARTNER;
    h = PALDLG_HELP_PARTNER;
  } else if (code >= 16384) {
    t = TXT_CELL_PICTURE;
    h = PALDLG_HELP_PICTURE;
  } else {
    const u32 s = code & 511;
    if (s >= 32 && s <= 47) t = TXT_CELL_CROSSING;
    else if (s >= 272 && s <= 287) t = TXT_CELL_CROSSING_CURVE;
    else if (s >= 288 && s <= 303) t = TXT_CELL_DOUBLE_CURVE;
  }
  if (text) *text = t;
  if (help) *help = h;
}

u32 Pal_UserSymbolCode(i32 set, i32 place) {
  // Outside 0..109 and 0..89 the code is CELL_EMPTY. Set 2, place 5 gives 55552 + 180 + 5 = 55737,
  // and the largest pair, 109 and 89, gives 65451, the top of the range the user symbol dialog
  // accepts.
  if (set < 0 || set > 109 || place < 0 || place > 89) return CELL_EMPTY;
  return 55552u + 90u * u32(set) + u32(place);
}

int Pal_WriteCellChoice(i32 x, i32 y, i32 level, u32 code) {
  u32 cell = Grid_GetCell(x, y, level);
  int r;
  // Under a train marker the graphic kept under the train changes, not the cell itself.
  if (Cell_IsTrainMarker(cell)) {
    r = Trn_SetCellGraphic(x, y, level, u16(code), u16(cell));
  } else {
    // The reservation bit is carried over only when both the old and the new code are elements.
    const u32 mark = Cell_IsElement(cell) && Cell_IsElement(code) ? cell & CELL_RESERVED_BIT : 0;
    r = Grid_SetCellRedraw(x, y, level, CellCode(code | mark)) ? 0 : 1;
  }
  if (r) return 1;
  // The layout is marked modified only after a successful write.
  Ewin_SetModified();
  return 0;
}

int Ewin_CellInfoDialog(i32 x, i32 y, i32 level) {
  const u32 code = CellCodeAt(x, y, level);
  // A negative result means the dialog does not apply to this code.
  int r = JunctionDialog(x, y, level, code);
  if (r >= 0) return r;
  r = EmptyDialog(x, y, level, code);
  if (r >= 0) return r;
  static u8 bytes[300];
  static wch symbol[6], number[16];
  u32 text, help;
  Pal_CellHeading(code, &text, &help);
  // Codes from 16384 up show the empty-cell picture; all others show their own.
  CellSymbol(symbol, code, code >= 16384);
  // The code in decimal, kept static beside the static descriptor.
  Fmt_Print(number, 16, u"%u", code);
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, u16(text), u16(help), -1);
  Dfw_AddStatic(&b, PAL_CELL_HEADING, u16(text));
  Dfw_AddStatic(&b, PAL_CELL_CODE_LABEL, LABEL_CODE);
  Dfw_AddStaticString(&b, PAL_CELL_CODE, number);
  Dfw_AddCellImage(&b, 120, 40, 0, symbol, DLG_CELL_SYMBOLS);
  if (EndCellButtons(&b, x, y, level)) return DLG_RESULT_CANCEL;
  // The info button's end opens the info text after the dialog closes. The result still goes up,
  // so PalDlg_CellInfo can act on the picture code button.
  return InfoOnEnd(Dfw_RunDesc(PAL_DLG_CELL, bytes), x, y, level);
}

int Ewin_TunnelStyleDialog(i32 x, i32 y, i32 level) {
  const u32 code = CellCodeAt(x, y, level);
  u32 choices[8];
  const int n = Pal_TunnelChoices(code, choices);
  // A code without tunnel choices shows nothing.
  if (!n) return DLG_RESULT_CANCEL;
  static ChoiceDialog d;
  u32 chosen;
  const int r = RunChoices(&d, PAL_DLG_TUNNEL, TXT_TUNNEL_TITLE, PALDLG_HELP_TUNNEL, choices, n, code, x, y, level, 1, &chosen);
  if (r != DLG_RESULT_OK) return InfoOnEnd(r, x, y, level);
  // The chosen shape also sets the editor's tunnel style, even when the code is unchanged; the
  // palette is repainted only when the style differs.
  const int style = Pal_TunnelStyleOfShape(chosen);
  if (style != Ewin_GetTunnelStyle()) {
    Ewin_SetTunnelStyle(style);
    Ewin_DrawPalette(nullptr);
  }
  if (chosen != code) Pal_WriteCellChoice(x, y, level, chosen);
  return r;
}

int Ewin_UserSymbolInfo(i32 x, i32 y, i32 level) {
  const u32 old = CellCodeAt(x, y, level);
  // Only codes of the user symbol range open this dialog.
  if (old < 55552 || old > 65451) return DLG_RESULT_CANCEL;
  static u8 bytes[300];
  static wch symbol[6];
  CellSymbol(symbol, old, 0);
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, TXT_USER_TITLE, PALDLG_HELP_USER, PAL_USER_SET);
  Dfw_AddStatic(&b, PAL_USER_SET_LABEL, LABEL_SET);
  Dfw_AddStatic(&b, PAL_USER_PLACE_LABEL, LABEL_PLACE);
  Dfw_AddStatic(&b, PAL_USER_SET_NAME_LABEL, LABEL_FILE);
  Dfw_AddStatic(&b, PAL_USER_FILE_NAME_LABEL, LABEL_ELEMENT);
  Dfw_AddCellImage(&b, 120, 14, 0, symbol, DLG_CELL_SYMBOLS);
  if (EndCellButtons(&b, x, y, level)) return DLG_RESULT_CANCEL;
  // While the dialog runs, the window procedure rewrites this local through s_palDlgOpen.code as
  // the fields change.
  u32 code = old;
  s_palDlgOpen.code = &code;
  const int r = Dfw_RunDesc(PAL_DLG_USER_SYMBOL, bytes);
  s_palDlgOpen.code = nullptr;
  if (r != DLG_RESULT_OK) return InfoOnEnd(r, x, y, level);
  // A changed code replaces the old symbol: the Mcs entry is removed, the cell written, then an
  // entry placed for the new code. CELL_EMPTY, which out-of-range fields give, writes nothing.
  if (code != old && code != CELL_EMPTY) {
    Mcs_RemoveAt(x, y, level);
    Pal_WriteCellChoice(x, y, level, code);
    Mcs_PlaceAt(x, y, level, code);
  }
  if (code != CELL_EMPTY) {
    i32 page;
    u32 mask;
    int flag;
    const int group = Ewin_GetPaletteState(&page, &mask, &flag);
    // Each palette page spans 18 codes. Code 55737 is offset 185, so 185 / 2 / 9 gives page 10,
    // and its low bit 1 becomes the flag; group 3 is switched to that page unless already there.
    const i32 want = i32((code - 55552) / 2 / 9);
    if (group != 3 || page != want || flag != int(code & 1)) {
      Ewin_SetPalettePage(3, want, mask, int(code & 1));
      Ewin_DrawPalette(nullptr);
    }
  }
  return r;
}

// The texts of the user symbol dialog for a code: the set and place, the
// set's file name and the code's element file name (text 2384 in both for a
// code out of range, 2383 for a set without a file).
void PalDlg_UserSymbolTexts(u32 code, wch* set, wch* place, wch* fileName, wch* elementName, int size) {
  if (code < 55552 || code > 65451) {
    Fmt_Print(fileName, size, u"%s", Lng_GetText(TXT_USER_BAD));
    Fmt_Print(elementName, size, u"%s", Lng_GetText(TXT_USER_BAD));
    return;
  }
  // The set is the offset divided by 90 and the place its remainder, so 55737 gives set 2, place
  // 5. File_GetUzgName takes the set counted from 1.
  const i32 g = i32(code - 55552) / 90;
  if (set) Fmt_Print(set, 8, u"%i", g);
  if (place) Fmt_Print(place, 8, u"%u", (code - 55552) % 90);
  wch file[USERFILE_NAME_MAX + 1];
  File_GetUzgName(g + 1, file);
  if (!file[0]) {
    Fmt_Print(fileName, size, u"%s", Lng_GetText(TXT_USER_NO_FILE));
    Fmt_Print(elementName, size, u"%s", Lng_GetText(TXT_USER_NO_FILE));
    return;
  }
  Fmt_Print(fileName, size, u"%s", file);
  wch element[OS_MAX_PATH];
  // A result of 2 from Gfx_ElementFileName leaves the element name empty.
  if (Gfx_ElementFileName(GraphicCode(code), 0, 0, 1, element, 0) == 2) element[0] = 0;
  Fmt_Print(elementName, size, u"%s", element);
}

// ---------------------------------------------------------------- registration

// The palette's cell dialogs: a user symbol, a tunnel portal or crossing,
// and every other cell (junction variants, the empty cell, the cell info).
// Their picture code button runs the picture code command.
static int PalDlg_PictureCodeOnEnd(int result) {
  if (result == PAL_BTN_PICTURE_CODE) Bld_CmdPictureCode();
  return result;
}
static int PalDlg_UserSymbol(i32 x, i32 y, i32 level, u32, const i32*) {
  return PalDlg_PictureCodeOnEnd(Ewin_UserSymbolInfo(x, y, level));
}
// The tunnel dialog is built without a picture code button, so its result passes straight through.
static int PalDlg_Crossing(i32 x, i32 y, i32 level, u32, const i32*) { return Ewin_TunnelStyleDialog(x, y, level); }
static int PalDlg_CellInfo(i32 x, i32 y, i32 level, u32, const i32*) {
  return PalDlg_PictureCodeOnEnd(Ewin_CellInfoDialog(x, y, level));
}

// The static tables register the picker command and one cell-dialog handler per cell kind, and the
// returned pointer stays valid for the program's life.
const ModReg* PalDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_PALETTE_PICKER, [] { Sym_CmdPicker(); }},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_USER_SYMBOL, nullptr, PalDlg_UserSymbol, nullptr},
      {EWIN_KIND_CROSSING, nullptr, PalDlg_Crossing, nullptr},
      {EWIN_KIND_GENERIC, nullptr, PalDlg_CellInfo, nullptr},
  };
  static const ModReg table = {"paldlg", MODREG_LINES(commands), MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
