/*
 * Builds the depot place list, an error box that offers that list, and the property dialog of one
 * depot place, and registers them with the shell. Dep_ShowList formats one row per place with
 * Dep_FormatListRows and turns the rows into a keyed block with Dep_BuildListBlock. It then runs a
 * pick list and maps the chosen key back to a depot and place, which it keeps in file statics for
 * Dep_ListChoice and Dep_ErrorOfferList. The place dialog fills a heap form from the cell. The
 * framework's form runner then calls the build, read, apply and button handlers; apply checks the
 * wait time and signal texts before it stores, deletes or creates a place.
 */
#include "dialogs/depdlg.h"
#include "dialogs/eldlg.h"
#include "shell/modreg.h"

#include "dialogs/infotext.h"
#include "dialogs/zugtab.h"
#include "model/dep.h"
#include "model/depref.h"
#include "model/infp.h"
#include "model/line.h"
#include "operation/clock.h"
#include "operation/sig.h"
#include "operation/sigclip.h"
#include "operation/trndepart.h"
#include "operation/trnops.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

// TXT_WEEKDAY_FIRST + weekday - 1 gives the text of a weekday numbered 1..7.
enum : u32 {
  TXT_DEP_CAPTION = 17700, TXT_DEP_DEPOTS = 17701, TXT_DEP_PLACES = 17702, TXT_DEP_HEADS = 17710,
  TXT_DEP_OPEN_LIST = 17720, TXT_DEP_TITLE = 17730, TXT_DEP_MIXED = 17740, TXT_WEEKDAY_FIRST = 17001,
};
enum : u16 { DEPDLG_HELP_LIST_CENTRE = 41045, DEPDLG_HELP_LIST = 41046, DEPDLG_HELP_REF_ERROR = 41047 };

// Reset at the start of every Dep_ShowList and set only when a valid key is picked; a depot of 0
// means nothing was chosen.
static u32 s_chosenDepot, s_chosenPlace;

i32 Dep_FormatListRows(wch* block) {
  // Weekday 1..7 becomes the bit weekday - 1 (weekday 3 gives 0x4); any other value falls back to
  // bit 0. The mask 0x7F used below covers all seven days.
  const u32 today = (g_simClock.weekday >= 1 && g_simClock.weekday <= 7) ? 1u << (g_simClock.weekday - 1) : 1u;
  i32 rows = 0;
  wch* row = block;
  u32 last = 0;
  // Dep_NextPlace advances depot through its pointer and returns the next place number; a place of
  // 0 ends the walk.
  for (u32 depot = 0, place; (place = Dep_NextPlace(&depot)) != 0;) {
    const DepotRec* d = Dep_Find(depot, 0, nullptr);
    DepotPlaceInfo p;
    // A place whose depot record or place info cannot be read gets no row and is not counted.
    if (!d || Dep_GetPlace(depot, place, &p)) continue;
    // The first DEP_ROW_KEYS units are the row's keys: the mark, the depot and place numbers, and
    // a zero. The text starts after them.
    row[0] = DEP_ROW_MARK;
    row[1] = wch(depot);
    row[2] = wch(place);
    row[3] = 0;
    wch wait[8], inst[SIG_NAME_UNITS + 8];
    // Whole seconds, three wide; a wait of 0 shows as "---".
    if (p.WaitMs) Fmt_Print(wait, 8, u"%3i ", i32(p.WaitMs / 1000));
    else Fmt_Print(wait, 8, u"--- ");
    // A positive id is looked up as an installation, and -2 shows the mixed text. Any other value,
    // or an id that is not found, shows "-----".
    const i32 id = Dep_PlaceInstallation(depot, place);
    const SignalInstallation* s = id > 0 ? Sig_FindInstallation(u32(id)) : nullptr;
    Fmt_Print(inst, SIG_NAME_UNITS + 8, u"%s", id == -2 ? Lng_GetText(TXT_DEP_MIXED) : s ? s->Name : u"-----");
    u32 a = 0, b = 0, atCell = 0, weekA = 0, weekB = 0;
    // The first count uses today's mask and returns the home count while filling a, b and atCell.
    // The second uses every day and fills only the week totals.
    const u32 home = TrnList_CountUses(depot, place, p.X, p.Y, p.Level, today, &a, &b, &atCell, nullptr);
    TrnList_CountUses(depot, place, p.X, p.Y, p.Level, 0x7F, &weekA, &weekB, nullptr, nullptr);
    // The long name is blank only when the previous row was of the same depot. The columns run
    // home, at cell, B, A, then week B and week A.
    Fmt_Print(row + DEP_ROW_KEYS, DEP_ROW_UNITS - DEP_ROW_KEYS, u"%-16s %-4s   %2i%c  %s %-20.20s %4i %4i %4i %4i %4i %4i",
              depot == last ? u"" : d->Name, d->Short, i32(place), wch(DEP_ROW_MARK), wait, inst, i32(home),
              i32(atCell), i32(b), i32(a), i32(weekB), i32(weekA));
    last = depot;
    row += DEP_ROW_UNITS;
    ++rows;
  }
  // The two closing zero units go right after the last row written, or at the block start when
  // there are no rows.
  row[0] = row[1] = 0;
  return rows;
}

// Dep_NormalizePlaceRef writes the stepped reference into out, and a non-zero result leaves field
// untouched. Otherwise the result is copied back, truncated to size - 1 units plus a zero.
int Dep_StepPlaceField(wch* field, i32 step, i32 size) {
  wch out[24];
  if (Dep_NormalizePlaceRef(field, out, step)) return 1;
  i32 n = 0;
  while (n < size - 1 && out[n]) field[n] = out[n], ++n;
  field[n] = 0;
  return 0;
}

// A field shorter than LINE_NAME_SIZE units is not stepped at all.
int Dep_StepLineField(wch* field, i32 step, i32 size) {
  if (size < LINE_NAME_SIZE) return 1;
  return Lin_StepName(field, step);
}

// ---------------------------------------------------------------- the list

void Dep_BuildListBlock(const wch* rows, i32 count, wch* block) {
  // A key is one unit: rows past the last key are not listed.
  if (count > 0xFFFF) count = 0xFFFF;
  // Each item is the key r + 1, the three key units of the row, a blank, the row text and a zero.
  // The text holds at most DEP_ROW_UNITS - DEP_ROW_KEYS - 1 = 96 units, so an item takes at most 1
  // + 3 + 1 + 96 + 1 = 102 units.
  wch* out = block;
  for (i32 r = 0; r < count; ++r) {
    const wch* row = rows + r * DEP_ROW_UNITS;
    *out++ = wch(r + 1);
    *out++ = row[0];
    *out++ = row[1];
    *out++ = row[2];
    *out++ = u' ';
    // Copies up to, but not including, the text's zero, which is written next.
    for (const wch* t = row + DEP_ROW_KEYS; *t; ++t) *out++ = *t;
    *out++ = 0;
  }
  *out = 0;
}

// Reports what the last Dep_ShowList left in the statics.
u32 Dep_ListChoice(u32* place) {
  if (place) *place = s_chosenPlace;
  return s_chosenDepot;
}

// The help topic depends on centre, and the list gets the focus. A result of 0 means the
// descriptor fit and is complete.
int Dep_BuildListDesc(DlgBuild* b, wch* block, wch* title, wch* caption, int centre) {
  Dfw_AddTitleString(b, title, centre ? DEPDLG_HELP_LIST_CENTRE : DEPDLG_HELP_LIST, DLG_ID_LIST);
  Dfw_AddStaticString(b, DEP_LIST_CAPTION, caption);
  Dfw_AddStatic(b, DEP_LIST_HEADS, TXT_DEP_HEADS);
  Dfw_AddList(b, DLG_ID_LIST, block, DLG_LIST_KEYED);
  return Dfw_BuildEndOkCancelHelp(b);
}

// Set while the list is open: it is not opened twice.
static int s_listOpen;

// The choice is cleared before the early returns, so Dep_ListChoice reports none whenever the list
// is refused.
u32 Dep_ShowList(int centre) {
  u32 places = 0;
  const u32 depots = Dep_Count(&places);
  s_chosenDepot = s_chosenPlace = 0;
  if (g_activeViewSlot < 0 || depots == 0 || s_listOpen) return 0;
  // Room for every row plus the two closing zeros. For example, 3 depots with 10 places give 13 *
  // 101 + 2 = 1315 units, and the item block gets 10 * 102 + 1 = 1021 units.
  const u32 rowUnits = (depots + places) * DEP_ROW_UNITS + 2;
  wch* rows = static_cast<wch*>(Heap_Alloc(rowUnits * sizeof(wch)));
  wch* block = static_cast<wch*>(Heap_Alloc((places * (DEP_ROW_UNITS + 1) + 1) * sizeof(wch)));
  // If either buffer could not be had, the list is not shown and 0 is returned.
  if (!rows || !block) {
    Heap_Free(rows);
    Heap_Free(block);
    return 0;
  }
  const i32 count = Dep_FormatListRows(rows);
  Dep_BuildListBlock(rows, count, block);
  // The same fallback as the day mask: an out-of-range weekday is named as day 1.
  const u32 weekday = (g_simClock.weekday >= 1 && g_simClock.weekday <= 7) ? g_simClock.weekday : 1;
  wch title[80], caption[120];
  Fmt_Print(title, 80, u"%s (%s)", Lng_GetText(TXT_DEP_TITLE), Lng_GetText(TXT_WEEKDAY_FIRST + weekday - 1));
  Fmt_Print(caption, 120, u"%s (%s %u %s %u)", Lng_GetText(TXT_DEP_CAPTION), Lng_GetText(TXT_DEP_DEPOTS), depots,
            Lng_GetText(TXT_DEP_PLACES), places);
  // The descriptor is built in this 200-byte buffer; if it does not fit, the build fails and
  // nothing is shown.
  u8 bytes[200];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  if (Dep_BuildListDesc(&b, block, title, caption, centre) == 0) {
    // Held only while the pick list runs, so a second call made meanwhile returns 0 at once.
    s_listOpen = 1;
    // Each row's key is its index + 1.
    const u32 key = Dfw_RunPickList(DEP_DLG_LIST, bytes);
    s_listOpen = 0;
    // Cancel, or any key outside 1..count, leaves the choice at 0. Key 3 reads rows[2 * 101 + 1]
    // for the depot and the unit after it for the place.
    if (key >= 1 && i32(key) <= count) {
      s_chosenDepot = rows[(key - 1) * DEP_ROW_UNITS + 1];
      s_chosenPlace = rows[(key - 1) * DEP_ROW_UNITS + 2];
    }
  }
  // The buffers can go now, since the choice has been copied out of the rows.
  Heap_Free(block);
  Heap_Free(rows);
  if (!s_chosenDepot) return 0;
  DepotPlaceInfo p;
  // Centring also needs the chosen place's info to be readable again.
  if (centre && g_activeViewSlot >= 0 && Dep_GetPlace(s_chosenDepot, s_chosenPlace, &p) == 0)
    Ewin_CentreOnCell(g_activeViewSlot, p.X, p.Y, p.Level);
  return s_chosenDepot;
}

// The title reads as the error text followed by the message number. Only the open-list button
// leads further; OK, Help or a failed build return 0.
int Dep_ErrorOfferList(u32 msgNo, const wch* text, wch* chosen) {
  wch title[64];
  Fmt_Print(title, 64, u"%s %s%u", Lng_GetText(MSG_TITLE_ERROR), Lng_GetText(MSG_TEXT_NUMBER), msgNo);
  u8 bytes[120];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, title, DEPDLG_HELP_REF_ERROR, -1);
  Dfw_AddStaticString(&b, DEP_ERROR_TEXT, text);
  Dfw_AddCaption(&b, DEP_BTN_OPEN_LIST, TXT_DEP_OPEN_LIST, 0);
  Dfw_AddButton(&b, DLG_OK);
  Dfw_AddButton(&b, DLG_HELP);
  if (Dfw_BuildEnd(&b) != 0) return 0;
  if (Dfw_RunDesc(DEP_DLG_REF_ERROR, bytes) != DEP_BTN_OPEN_LIST) return 0;
  const u32 depot = Dep_ShowList(0);
  if (!depot) return 0;
  // The place number is passed negated to Dep_FormatName, and 1 is returned only when that call
  // returns 0.
  return Dep_FormatName(depot, -i32(s_chosenPlace), chosen, nullptr) == 0;
}

// ---------------------------------------------------------------- the place dialog

enum : u32 {
  DEPDLG_TXT_NUMBER_TAKEN = 18008, DEPDLG_TXT_DEPOT_LIMIT = 18019,
  DEPDLG_TXT_DEL_AT_CELL = 18022, DEPDLG_TXT_DEL_HOME = 18023, DEPDLG_TXT_DEL_TIMETABLE = 18024, DEPDLG_TXT_STORE_FAILED = 18026,
  DEPDLG_TXT_DEL_RUNNING = 18043, DEPDLG_TXT_WAIT_RANGE = 18091, DEPDLG_TXT_PLACE_TITLE = 18259, DEPDLG_TXT_PLACE_WORD = 18260,
  DEPDLG_TXT_NEW_PLACE = 18261, DEPDLG_TXT_LABEL_FIRST = 18230, DEPDLG_TXT_BAD_SIGNAL_TEXT = 18027, DEPDLG_TXT_JOIN_ASK = 18280, DEPDLG_TXT_JOIN_ASK2 = 18281,
  DEPDLG_TXT_NO_EXIT_ASK = 18282, DEPDLG_TXT_EXIT_FIRST = 18290
};
enum : u16 { HELP_PLACE = 41005 };
// PLACE_OPT_SIDE_A and PLACE_OPT_SIDE_B back the side radios, PLACE_OPT_FLAG the flag radios, and
// PLACE_OPT_CONDITION the first check box.
enum : u32 { PLACE_OPT_CONDITION = 1, PLACE_OPT_SIDE_A = 0x4000, PLACE_OPT_SIDE_B = 0x2000, PLACE_OPT_FLAG = 0x8000 };
// Option bits 2, 4 and 8 are shown as check boxes that are checked when clear.
static const u32 kClearOptions[3] = {2, 4, 8};

// Copies at most size - 1 units and always ends dst with a zero; a null src gives an empty string.
static void Dep_Copy(wch* dst, const wch* src, i32 size) {
  i32 n = 0;
  while (n < size - 1 && src && src[n]) dst[n] = src[n], ++n;
  dst[n] = 0;
}

// The form is zeroed first, so every text field starts empty and the focus is -1.
int Dep_FillPlaceForm(DepPlaceForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = DepPlaceForm{};
  f->x = x, f->y = y, f->level = level, f->code = code, f->focus = -1;
  f->depot = Dep_FindAtPosition(x, y, level, &f->place);
  const DepotRec* d = f->depot ? Dep_Find(f->depot, 0, nullptr) : nullptr;
  DepotPlaceInfo p;
  // With no readable place at the cell, the form is for a new place. It gets reference ":1", its
  // exit from the track beside the cell, and a result of 0.
  if (!d || Dep_GetPlace(f->depot, f->place, &p)) {
    f->depot = f->place = 0;
    Fmt_Print(f->title, 80, u"%s", Lng_GetText(DEPDLG_TXT_NEW_PLACE));
    Fmt_Print(f->ref, 24, u":1");
    f->directions = Trn_PlaceExitWay(x, y, level, code);
    return 0;
  }
  // Short names longer than 7 units are cut to fit the 8-unit field.
  Dep_FormatName(f->depot, i32(f->place), f->ref, nullptr);
  Dep_Copy(f->shortName, d->Short, 8);
  Fmt_Print(f->title, 80, u"%s %s (%s) %s %u", Lng_GetText(DEPDLG_TXT_PLACE_TITLE), d->Name, d->Short,
            Lng_GetText(DEPDLG_TXT_PLACE_WORD), f->place);
  // The wait is left empty when it is 0; 45000 ms shows as "45".
  if (p.WaitMs) Fmt_Print(f->wait, 8, u"%u", p.WaitMs / 1000);
  Sig_FormatCondition(f->cond, DEP_FORM_COND, p.Cond, i32(p.CondCount));
  Sig_FormatList(f->listA, DEP_FORM_LIST, p.ListA, i32(p.ListACount));
  Sig_FormatList(f->listB, DEP_FORM_LIST, p.ListB, i32(p.ListBCount));
  f->directions = p.Directions;
  f->options = p.Options;
  // Trains of the place and of the whole depot: today, and today / the week.
  const u32 today = (g_simClock.weekday >= 1 && g_simClock.weekday <= 7) ? 1u << (g_simClock.weekday - 1) : 1u;
  // Pass 0 counts for the place, and pass 1 passes place 0 for the whole depot. uses[2w] gets the
  // home count; uses[2w+1] gets today/week, so a = 2, b = 1, weekA = 10 and weekB = 4 give "
  // 3/14".
  for (int whole = 0; whole < 2; ++whole) {
    const u32 place = whole ? 0 : f->place;
    const u32 homes = TrnList_CountUses(f->depot, place, p.X, p.Y, p.Level, today, nullptr, nullptr, nullptr, nullptr);
    u32 a = 0, b = 0, weekA = 0, weekB = 0;
    TrnList_CountUses(f->depot, place, p.X, p.Y, p.Level, today, &a, &b, nullptr, nullptr);
    TrnList_CountUses(f->depot, place, p.X, p.Y, p.Level, 0x7F, &weekA, &weekB, nullptr, nullptr);
    Fmt_Print(f->uses[whole * 2], 24, u"%5u", homes);
    Fmt_Print(f->uses[whole * 2 + 1], 24, u"%5u/%u", a + b, weekA + weekB);
  }
  return 1;
}

// The title passes f->focus, so a form shown again puts the focus on the field that failed.
int Dep_BuildPlaceDesc(DlgBuild* b, DepPlaceForm* f) {
  Dfw_AddTitleString(b, f->title, HELP_PLACE, f->focus);
  for (u16 i = 0; i < 12; ++i) Dfw_AddStatic(b, u16(DEP_PLACE_LABEL_FIRST + i), u16(DEPDLG_TXT_LABEL_FIRST + i));
  for (u16 i = 0; i < 4; ++i) Dfw_AddStaticString(b, u16(DEP_PLACE_USES + i), f->uses[i]);
  // DFW_SPIN_PLACE is the stepper that registration maps to Dep_StepPlaceField. The 0 and 600 on
  // the wait field match the range Dep_ApplyPlaceForm enforces.
  Dfw_AddEdit(b, DEP_PLACE_REF, f->ref, 24, DLG_EDIT_SPIN | DLG_EDIT_TRIM, DFW_SPIN_PLACE, DFW_SPIN_PLACE);
  Dfw_AddEdit(b, DEP_PLACE_SHORT, f->shortName, DEP_SHORT_MAX + 1, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddEdit(b, DEP_PLACE_WAIT, f->wait, 8, DLG_EDIT_TRIM, 0, 600);
  Dfw_AddEdit(b, DEP_PLACE_COND, f->cond, DEP_FORM_COND, 0, 0, 0);
  Dfw_AddEdit(b, DEP_PLACE_LIST_A, f->listA, DEP_FORM_LIST, 0, 0, 0);
  Dfw_AddEdit(b, DEP_PLACE_LIST_B, f->listB, DEP_FORM_LIST, 0, 0, 0);
  u32 first, second;
  // The cell's code gives the two direction bits that this dialog edits.
  Dep_ExitPair(f->code, &first, &second);
  const u8 on = DLG_BUTTON_CHECKED;
  // The two ways are named by the compass directions of the cell's pair.
  const u16 way = u16(DEPDLG_TXT_EXIT_FIRST + 2 * (f->code & 3));
  // The second radio is checked only when the first bit is clear. With neither bit set, no exit
  // radio is checked.
  Dfw_AddRadio(b, DEP_PLACE_EXIT, way, (f->directions & first) ? on : 0);
  Dfw_AddRadio(b, DEP_PLACE_EXIT + 1, u16(way + 1), !(f->directions & first) && (f->directions & second) ? on : 0);
  // With no side bit the first radio is checked, and any SIDE_A the second. B alone checks the
  // third, so with both bits set only the second radio shows.
  const u32 side = f->options & (PLACE_OPT_SIDE_A | PLACE_OPT_SIDE_B);
  Dfw_AddRadio(b, DEP_PLACE_SIDE, u16(DEPDLG_TXT_LABEL_FIRST + 14), side == 0 ? on : 0);
  Dfw_AddRadio(b, DEP_PLACE_SIDE + 1, u16(DEPDLG_TXT_LABEL_FIRST + 15), (side & PLACE_OPT_SIDE_A) ? on : 0);
  Dfw_AddRadio(b, DEP_PLACE_SIDE + 2, u16(DEPDLG_TXT_LABEL_FIRST + 16), side == PLACE_OPT_SIDE_B ? on : 0);
  // A clear flag bit checks the first radio, and a set bit checks the second.
  Dfw_AddRadio(b, DEP_PLACE_FLAG, u16(DEPDLG_TXT_LABEL_FIRST + 17), (f->options & PLACE_OPT_FLAG) ? 0 : on);
  Dfw_AddRadio(b, DEP_PLACE_FLAG + 1, u16(DEPDLG_TXT_LABEL_FIRST + 18), (f->options & PLACE_OPT_FLAG) ? on : 0);
  // The condition box follows its bit directly; the three after it are checked when their bit is
  // clear.
  Dfw_AddCheck(b, DEP_PLACE_OPTION, u16(DEPDLG_TXT_LABEL_FIRST + 19), (f->options & PLACE_OPT_CONDITION) ? on : 0);
  for (u16 i = 0; i < 3; ++i)
    Dfw_AddCheck(b, u16(DEP_PLACE_OPTION + 1 + i), u16(DEPDLG_TXT_LABEL_FIRST + 20 + i),
                 (f->options & kClearOptions[i]) ? 0 : on);
  // A new place has no trains: its train tables stay grey.
  Eld_AddInfoCaption(b, f->x, f->y, f->level);
  // The last argument is 1 when the form has no depot.
  Dfw_AddCaption(b, DEP_BTN_PLACE_TRAINS, u16(DEPDLG_TXT_LABEL_FIRST + 23), f->depot ? 0 : 1);
  Dfw_AddCaption(b, DEP_BTN_DEPOT_TRAINS, u16(DEPDLG_TXT_LABEL_FIRST + 24), f->depot ? 0 : 1);
  return Dfw_BuildEndOkCancelHelp(b);
}

// Rebuilds only the bits that the radios and check boxes own, leaving all other bits as they came
// in.
void Dep_ReadPlaceDesc(const DlgDesc* desc, DepPlaceForm* f) {
  u32 first, second;
  Dep_ExitPair(f->code, &first, &second);
  // Only the pair of the cell's orientation is the user's; the other
  // orientations' bits stay as they were.
  f->directions &= ~(first | second);
  // The first exit radio wins, and with neither checked both bits stay clear.
  if (Dfw_IsChecked(desc, DEP_PLACE_EXIT)) f->directions |= first;
  else if (Dfw_IsChecked(desc, DEP_PLACE_EXIT + 1)) f->directions |= second;
  // The bits that the dialog's controls own are cleared here and set again below from the
  // controls; all other option bits are kept.
  u32 o = f->options & ~(PLACE_OPT_CONDITION | PLACE_OPT_SIDE_A | PLACE_OPT_SIDE_B | PLACE_OPT_FLAG | 2 | 4 | 8);
  if (Dfw_IsChecked(desc, DEP_PLACE_SIDE + 1)) o |= PLACE_OPT_SIDE_A;
  else if (Dfw_IsChecked(desc, DEP_PLACE_SIDE + 2)) o |= PLACE_OPT_SIDE_B;
  if (Dfw_IsChecked(desc, DEP_PLACE_FLAG + 1)) o |= PLACE_OPT_FLAG;
  if (Dfw_IsChecked(desc, DEP_PLACE_OPTION)) o |= PLACE_OPT_CONDITION;
  for (int i = 0; i < 3; ++i)
    if (!Dfw_IsChecked(desc, DEP_PLACE_OPTION + 1 + i)) o |= kClearOptions[i];
  f->options = o;
}

// The name part of a reference (to ":" or the end, leading blanks gone) and
// its number (0 when none).
static u32 Dep_SplitRef(const wch* ref, wch* name) {
  while (*ref == u' ') ++ref;
  // The name is capped at DEP_NAME_MAX + 4 units, and callers give it DEP_NAME_MAX + 8.
  i32 n = 0;
  while (ref[n] && ref[n] != u':' && n < DEP_NAME_MAX + 4) name[n] = ref[n], ++n;
  while (n > 0 && name[n - 1] == u' ') --n;
  name[n] = 0;
  const wch* s = ref;
  while (*s && *s != u':') ++s;
  u32 number = 0;
  if (*s == u':')
    for (++s; *s == u' ';) ++s;
  // Digits are added only while the number is below 1000, so "Nord : 12x" gives "Nord" and 12, and
  // "12345" gives 1234.
  for (; *s >= u'0' && *s <= u'9' && number < 1000; ++s) number = number * 10 + u32(*s - u'0');
  return number;
}

// A place without an exit keeps every train put on it blocked there: the
// user is asked first. 1 when the form has an exit or the user keeps it so.
static int Dep_ExitAccepted(const DepPlaceForm* f) {
  // Either bit of the cell's pair counts as an exit; otherwise only a yes to the question keeps
  // the form as it is.
  u32 first, second;
  Dep_ExitPair(f->code, &first, &second);
  if (f->directions & (first | second)) return 1;
  return Msg_Ask(DEP_MSG_NO_EXIT_ASK, Lng_GetText(DEPDLG_TXT_NO_EXIT_ASK), 0) == DLG_RESULT_YES;
}

int Dep_ApplyPlaceForm(DepPlaceForm* f) {
  // The waiting time in whole seconds; empty or not a number: none.
  i32 seconds = 0;
  {
    // The parse skips leading blanks, takes an optional minus and reads digits. It stops adding
    // once the value passes 100000, so it cannot overflow, and text after the digits is ignored. "
    // 90s" gives 90, while "-5" and "700" fail the range check below.
    const wch* s = f->wait;
    while (*s == u' ') ++s;
    const int negative = *s == u'-';
    if (negative) ++s;
    i32 v = 0;
    int digits = 0;
    for (; *s >= u'0' && *s <= u'9' && v <= 100000; ++s, ++digits) v = v * 10 + (*s - u'0');
    if (digits) seconds = negative ? -v : v;
  }
  if (seconds < 0 || seconds > 600) {
    Msg_ErrorId(DEP_MSG_WAIT_RANGE, DEPDLG_TXT_WAIT_RANGE);
    return Dfw_FormAgain(&f->focus, DEP_PLACE_WAIT);
  }
  u32 cond[SIG_TOKENS_MAX];
  i32 listA[SIG_LIST_MAX], listB[SIG_LIST_MAX];
  // An empty field counts as 0 entries without parsing, and a negative count is a parse error. The
  // focus goes to the first failing field, in the order condition, list A, list B.
  const i32 condCount = f->cond[0] ? Sig_ParseCondition(f->cond, cond) : 0;
  const i32 countA = f->listA[0] ? Sig_ParseList(f->listA, listA) : 0;
  const i32 countB = f->listB[0] ? Sig_ParseList(f->listB, listB) : 0;
  if (condCount < 0 || countA < 0 || countB < 0) {
    Msg_ErrorId(DEP_MSG_BAD_SIGNAL_TEXT, DEPDLG_TXT_BAD_SIGNAL_TEXT);
    return Dfw_FormAgain(&f->focus, condCount < 0 ? DEP_PLACE_COND : countA < 0 ? DEP_PLACE_LIST_A : DEP_PLACE_LIST_B);
  }
  // For example, 90 seconds becomes 90000 ms.
  const u32 waitMs = u32(seconds) * 1000;
  wch name[DEP_NAME_MAX + 8];

  if (f->depot) {
    // An existing place's reference must resolve before anything is stored; a failure reopens the
    // form on the reference.
    if (Dep_ResolvePlaceRef(f->ref, DEP_REF_OFFER_LIST | DEP_REF_ACCEPT_UNKNOWN, 327, nullptr, nullptr, 327) < 0)
      return Dfw_FormAgain(&f->focus, DEP_PLACE_REF);
    u32 number = Dep_SplitRef(f->ref, name);
    // A reference without a number means place 1.
    if (number == 0) number = 1;
    // An empty name deletes the place: its exit no longer matters.
    if (name[0] && !Dep_ExitAccepted(f)) return Dfw_FormAgain(&f->focus, DEP_PLACE_EXIT);
    // Both store calls pass list B before list A. The new number comes before f->place, the
    // place's current number.
    const int r = Dep_StorePlace(f->depot, name, f->shortName, f->options, waitMs, listB, u32(countB), listA,
                                 u32(countA), cond, u32(condCount), f->directions, number, f->place);
    if (r == 0) return DFW_FORM_STORED;
    if (r == 4) {
      // An empty name deletes the place.
      static const u32 kRefusals[4][2] = {{324, DEPDLG_TXT_DEL_AT_CELL}, {325, DEPDLG_TXT_DEL_HOME}, {326, DEPDLG_TXT_DEL_TIMETABLE},
                                          {335, DEPDLG_TXT_DEL_RUNNING}};
      // Results 2..5 of Dep_DeletePlace pick a row of kRefusals (3 gives message 325 with the home
      // text); any other failure shows the store-failed text.
      const int d = Dep_DeletePlace(f->depot, f->place);
      if (d == 0) return DFW_FORM_STORED;
      if (d >= 2 && d <= 5) Msg_ErrorId(kRefusals[d - 2][0], kRefusals[d - 2][1]);
      else
        Msg_ErrorId(DEP_MSG_BAD_SIGNAL_TEXT, DEPDLG_TXT_STORE_FAILED);
      return Dfw_FormAgain(&f->focus, DEP_PLACE_REF);
    }
    // Result 9 is the number-taken error.
    if (r == 9) {
      Msg_ErrorId(DEP_MSG_NUMBER_TAKEN, DEPDLG_TXT_NUMBER_TAKEN);
      return Dfw_FormAgain(&f->focus, DEP_PLACE_REF);
    }
    Msg_ErrorId(DEP_MSG_BAD_SIGNAL_TEXT, DEPDLG_TXT_STORE_FAILED);
    // Results 10, 5 and 6 put the focus on the short name; every other failure puts it on the
    // reference.
    return Dfw_FormAgain(&f->focus, r == 10 || r == 5 || r == 6 ? DEP_PLACE_SHORT : DEP_PLACE_REF);
  }

  i32 place = 0;
  // For a new place an empty reference is an error, and place receives the resolved place number.
  const i32 depot = Dep_ResolvePlaceRef(f->ref, DEP_REF_EMPTY_IS_ERROR | DEP_REF_OFFER_LIST | DEP_REF_ACCEPT_UNKNOWN,
                                        314, nullptr, &place, 313);
  if (depot < 0) return Dfw_FormAgain(&f->focus, DEP_PLACE_REF);
  // The exit question comes before anything is stored, so declining it changes nothing.
  if (!Dep_ExitAccepted(f)) return Dfw_FormAgain(&f->focus, DEP_PLACE_EXIT);
  u32 number = Dep_SplitRef(f->ref, name);
  if (number == 0) number = 1;
  // A lookup with number 0 finds a depot of that name. Declining to join it ends the dialog with
  // nothing stored.
  if (Dep_FindByName(name, 0) > 0) {
    wch ask[120];
    Fmt_Print(ask, 120, u"%s \"%s\" %s", Lng_GetText(DEPDLG_TXT_JOIN_ASK), name, Lng_GetText(DEPDLG_TXT_JOIN_ASK2));
    if (Msg_Ask(DEP_MSG_JOIN_ASK, ask, 0) != DLG_RESULT_YES) return DFW_FORM_CANCELLED;
  }
  // On DEP_SET_NEW the new place is looked up by name and number and all the form's fields are
  // stored on it. A failed lookup counts as store result 2.
  const int r = Dep_SetPlaceAt(f->x, f->y, f->level, number, name);
  if (r == DEP_SET_NEW) {
    const i32 d = Dep_FindByName(name, number);
    const int s = d > 0 ? Dep_StorePlace(u32(d), name, f->shortName, f->options, waitMs, listB, u32(countB), listA,
                                         u32(countA), cond, u32(condCount), f->directions, number, number)
                        : 2;
    if (s == 0) return DFW_FORM_STORED;
    Msg_ErrorId(DEP_MSG_STORE_FAILED, DEPDLG_TXT_STORE_FAILED);
    return Dfw_FormAgain(&f->focus, s == 10 || s == 5 || s == 6 ? DEP_PLACE_SHORT : DEP_PLACE_REF);
  }
  // For a moved place only the directions are written here.
  if (r == DEP_SET_MOVED) {
    const i32 d = Dep_FindByName(name, number);
    if (d > 0) Dep_SetDirections(u32(d), number, f->directions);
    return DFW_FORM_STORED;
  }
  if (r == DEP_SET_LIMIT)
    Msg_ErrorId(DEP_MSG_DEPOT_LIMIT, DEPDLG_TXT_DEPOT_LIMIT);
  else if (r == DEP_SET_NO_MEMORY)
    Msg_ErrorId(DEP_MSG_NO_MEMORY, MSG_TEXT_NO_MEMORY);
  else
    Msg_ErrorId(DEP_MSG_BAD_SIGNAL_TEXT, DEPDLG_TXT_STORE_FAILED);
  return Dfw_FormAgain(&f->focus, DEP_PLACE_REF);
}

// The info text of the cell, the train table of the place or of the whole
// depot end the dialog.
static int Dep_PlaceButton(DepPlaceForm* f, int result) {
  // Every button returns 0. The train tables open only for an existing depot, showing every day
  // (mask 127) and, for the depot button, place 0.
  if (result == DEP_BTN_INFO) Dlg_EditInfoAt(f->x, f->y, f->level, 1);
  else if ((result == DEP_BTN_PLACE_TRAINS || result == DEP_BTN_DEPOT_TRAINS) && f->depot)
    Zug_ShowTable(u"*", f->depot, result == DEP_BTN_PLACE_TRAINS ? f->place : 0, 127, 0);
  return 0;
}

// The form runner calls the build, read, apply and button handlers in the slots given here.
static const DfwForm<DepPlaceForm> kDepDlgPlaceForm = {DEP_DLG_PLACE, nullptr, Dep_BuildPlaceDesc, Dep_ReadPlaceDesc,
                                                 Dep_ApplyPlaceForm, Dep_PlaceButton, nullptr};

// The form, with its large condition and list buffers, lives on the heap for the dialog's run. The
// result is 1 only when the runner reports the form stored.
int Dep_PlaceDialog(i32 x, i32 y, i32 level, u32 code) {
  if (g_activeViewSlot < 0) return 0;
  DepPlaceForm* f = static_cast<DepPlaceForm*>(Heap_Alloc(sizeof(DepPlaceForm)));
  if (!f) return 0;
  Dep_FillPlaceForm(f, x, y, level, code);
  const int stored = Dfw_RunForm(&kDepDlgPlaceForm, f) == DFW_FORM_STORED;
  Heap_Free(f);
  return stored;
}

// ---------------------------------------------------------------- registration

const ModReg* DepDlg_Registration(void) {
  // The list command centres the view on the picked place; depot cells open Dep_PlaceDialog, and
  // the two spin kinds get their steppers.
  static const CmdEntry commands[] = {
      {CMD_LIST_DEPOTS, [] { Dep_ShowList(1); }},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_DEPOT, Dep_PlaceDialog, nullptr, nullptr},
  };
  static const ModRegStepper steppers[] = {
      {DFW_SPIN_PLACE, Dep_StepPlaceField},
      {DFW_SPIN_LINE, Dep_StepLineField},
  };
  static const ModReg table = {"depdlg", MODREG_LINES(commands), MODREG_LINES(kinds), MODREG_LINES(steppers), nullptr, 0};
  return &table;
}
