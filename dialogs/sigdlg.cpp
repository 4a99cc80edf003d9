/*
 * Runs the signal dialogs: the picture and style settings per signal type, the installation
 * manager list, the installation dialog with its weekly switching times, the element list, the
 * element dialog, and the spin steppers and registration that connect them to the shell. Each
 * dialog is a DfwForm over its own form struct: a build callback describes the controls, an
 * optional read callback takes choices back, an apply callback checks and stores, and a button
 * callback answers 1 to show the form again or 0 to end it. Module state links them: g_current is
 * the installation the manager acts on, g_withTimes and g_style keep view choices between
 * openings, and g_lastFlags seeds new elements. The manager loops, reopening its list after each
 * sub-dialog, and the element dialog calls back into the manager and the element list.
 */
#include "dialogs/sigdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "dialogs/tshift.h"
#include "model/dep.h"
#include "model/depref.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/rule.h"
#include "model/sched.h"
#include "operation/pts.h"
#include "operation/sigeval.h"
#include "operation/sigexpr.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/vwin.h"


namespace {

// The picture settings: value, highest value.
struct Bauform {
  // value is the picture setting in use; high is the largest value SetBauform accepts for the
  // slot.
  u32 value, high;
};
// One entry per type slot as SigDlg_Slot numbers them: 0 main and unknown types, 1 distant, 2
// combined, 3 crossing, 4 ten-state. Every value starts at 0 and is read and written through the
// config keys registered at the end of the file.
Bauform g_sigDlgBauform[5] = {{0, 191}, {0, 185}, {0, 173}, {0, 23}, {0, 11}};
// Display style per type slot, 0..2; SigDlg_SetStyle stores anything above 2 as 0, so the value is
// always a valid radio index.
u32 g_style[5];  // by type slot
// The installation the manager, its switch, info and delete actions work on; 0 means none is
// current.
u32 g_current;   // current installation
// Copied from each stored element; SigDlg_NewElementFlags takes its defaults from here for the
// next new element.
u32 g_lastFlags;  // flags of the last element stored
// Kept between openings: the times toggle writes it and SigDlg_FillInstallation copies it into
// each new form.
int g_withTimes;  // the installation dialog shows the switching times
// The mode and id list of the installation list that runs now.
int g_listMode;
// g_list is set only while SigDlg_RunInstallationList runs its form and reset to null right after;
// SigDlg_RunningList hands both values out to whoever asks during the run.
const u32* g_list;

// Index into g_sigDlgBauform and g_style; the main type and every type not named share slot 0.
int SigDlg_Slot(u32 type) {
  switch (type) {
    case SIG_TYPE_DISTANT: return 1;
    case SIG_TYPE_COMBINED: return 2;
    case SIG_TYPE_CROSSING: return 3;
    case SIG_TYPE_TEN_STATE: return 4;
    default: return 0;
  }
}

// Refuses a value above the slot's high with 1, leaving the old value; otherwise stores it and
// answers 0. For example slot 3 has high 23, so 23 is kept and 24 refused.
int SetBauform(int slot, u32 value) {
  if (value > g_sigDlgBauform[slot].high) return 1;
  g_sigDlgBauform[slot].value = value;
  return 0;
}

// "text: "name"" as an error box.
void SigDlg_ErrorQuoting(u32 number, TextId text, const wch* name) {
  wch buf[120];
  Fmt_Print(buf, 120, u"%s: \"%s\"", Lng_GetText(text), name);
  Msg_ErrorText(number, buf);
}

// Leading blanks are skipped first, so "  12" reads as 12; callers treat a nonzero answer as a
// number read and 0 as unreadable.
int SigDlg_ReadInt(const wch* text, i32* out) { return Str_ToI32(text + Str_CountLeadingBlanks(text), out); }

}  // namespace

// ---------------------------------------------------------------- types and pictures

u32 SigDlg_TypeOfCode(u32 code) {
  // Only the five recognised type values pass through unchanged; any other answer from
  // Sig_ShapeStateCount is taken as a main signal.
  const u32 type = Sig_ShapeStateCount(code);
  if (type == SIG_TYPE_NONE || type == SIG_TYPE_DISTANT || type == SIG_TYPE_COMBINED || type == SIG_TYPE_CROSSING ||
      type == SIG_TYPE_TEN_STATE)
    return type;
  return SIG_TYPE_MAIN;
}

// The code's type chooses the slot, so main and unknown codes both read slot 0.
u32 SigDlg_GetBauform(u32 code) { return g_sigDlgBauform[SigDlg_Slot(SigDlg_TypeOfCode(code))].value; }
// Fixed-slot getters and setters for the five config keys; each setter answers SetBauform's 0 for
// stored or 1 for above the slot's high.
u32 SigDlg_GetBauformHSig(void) { return g_sigDlgBauform[0].value; }
u32 SigDlg_GetBauformVSig(void) { return g_sigDlgBauform[1].value; }
u32 SigDlg_GetBauformKSig(void) { return g_sigDlgBauform[2].value; }
u32 SigDlg_GetBauformBUESig(void) { return g_sigDlgBauform[3].value; }
u32 SigDlg_GetBauformSK(void) { return g_sigDlgBauform[4].value; }
int SigDlg_SetBauformHSig(u32 value) { return SetBauform(0, value); }
int SigDlg_SetBauformVSig(u32 value) { return SetBauform(1, value); }
int SigDlg_SetBauformKSig(u32 value) { return SetBauform(2, value); }
int SigDlg_SetBauformBUESig(u32 value) { return SetBauform(3, value); }
int SigDlg_SetBauformSK(u32 value) { return SetBauform(4, value); }

// Types share a style where SigDlg_Slot gives them the same slot.
u32 SigDlg_GetStyle(u32 type) { return g_style[SigDlg_Slot(type)]; }
void SigDlg_SetStyle(u32 type, u32 style) { g_style[SigDlg_Slot(type)] = style > 2 ? 0 : style; }

// Style from the picture's class bits: bit 4 gives style 1, else bit 8 gives style 2, else 0. A
// class with both bits, such as 12, gives 1 because bit 4 is tested first.
u32 SigDlg_StyleOfPicture(u32 type, u32 picture) {
  const u32 c = Sig_CodeClass(type, picture);
  return (c & 4) ? 1 : (c & 8) ? 2 : 0;
}

// Fills list with the chooser entries of the code's picture range that match the type's current
// style, each the picture number in the high 16 bits over the code's low 16 bits. Answers the
// entry count, 0 for null pointers or a code without a type, and sets *outSelected to the entry
// whose block or group holds current, else 0.
i32 SigDlg_StylePictures(u32 code, u32 current, u32* list, i32* outSelected) {
  if (!list || !outSelected) return 0;
  u32 first = 0, last = 0;
  const u32 type = Sig_ShapeTypeRange(code, &first, &last);
  if (type == SIG_TYPE_NONE) return 0;
  const u32 style = SigDlg_GetStyle(type);
  i32 n = 0;
  *outSelected = 0;
  if (type == SIG_TYPE_CROSSING) {
    // Four-state signals: style 0 the even pictures in pairs, styles 1 and
    // 2 every fourth from 1 and from 3.
    const u32 step = style == 0 ? 2 : 4, offset = style == 0 ? 0 : style == 1 ? 1 : 3;
    // With first 40 and last 47: style 0 gives step 2 offset 0, pictures 40, 42, 44, 46; style 1
    // gives step 4 offset 1, pictures 41 and 45; style 2 gives 43 and 47. At most
    // SIGDLG_PICTURES_MAX entries are written.
    for (u32 p = first + offset; p <= last && n < SIGDLG_PICTURES_MAX; p += step) {
      list[n] = (p << 16) | (code & 0xFFFF);
      // Selected when current lies in the same step-sized block counted from first: with step 2,
      // current 43 and entry 42 both fall in block (43-40)/2 = (42-40)/2 = 1.
      if (current >= first && (current - first) / step == (p - first) / step) *outSelected = n;
      ++n;
    }
    return n;
  }
  // The others come in groups of three pictures, one of each style: the
  // entry of a group is its picture whose class has the style (the second
  // family orders its styles differently from the first).
  for (u32 g = first; g + 2 <= last && n < SIGDLG_PICTURES_MAX; g += 3) {
    // Fallback when no picture of the group has a class of this style: the group start plus the
    // style number.
    u32 p = g + style;
    for (u32 k = 0; k < 3; ++k)
      if (SigDlg_StyleOfPicture(type, g + k) == style) {
        p = g + k;
        break;
      }
    list[n] = (p << 16) | (code & 0xFFFF);
    // The group holding current is selected, whichever of its three pictures current is.
    if (current >= g && current < g + 3) *outSelected = n;
    ++n;
  }
  return n;
}

// Text ids naming picture p in the chooser: text195 the family from class bit 2 (not for
// ten-state), text194 the kind of picture, and for pictures past the plain ranges text193 the
// group heading, with group its number and named set.
SigDlgPictureInfo SigDlg_PictureTexts(u32 type, u32 code, u32 p) {
  SigDlgPictureInfo info = {0, 0, 0, -1, 0};
  if (type != SIG_TYPE_TEN_STATE)
    info.text195 = (Sig_CodeClass(type, p) & 2) ? SIGDLG_TEXT_FAMILY_SECOND : SIGDLG_TEXT_FAMILY_FIRST;
  if (type == SIG_TYPE_TEN_STATE) return info;
  // Codes in this range take the narrow text before any range table is consulted, except
  // crossings, which go on to their on or off text.
  if (code >= 7168 && code <= 8191 && type != SIG_TYPE_CROSSING) {
    info.text194 = SIGDLG_TEXT_NARROW;
    return info;
  }
  if (type == SIG_TYPE_CROSSING) {
    // Crossing pictures alternate in blocks of four: p % 8 of 0..3 gives the on text, 4..7 the off
    // text; picture 13 gives 5, so off.
    info.text194 = (p % 8) >= 4 ? SIGDLG_TEXT_CROSSING_OFF : SIGDLG_TEXT_CROSSING_ON;
    return info;
  }
  // Ranges of the plain pictures per type, then the numbered groups.
  struct Range {
    u32 low, high;
    TextId text;
  };
  // Ranges shared by every non-crossing type, tried before the type's own table.
  static const Range common[] = {{0, 11, SIGDLG_TEXT_PLAIN}, {12, 20, SIGDLG_TEXT_DISTANT}, {21, 23, SIGDLG_TEXT_SHUNT}};
  for (const Range& r : common)
    if (p >= r.low && p <= r.high) {
      info.text194 = r.text;
      return info;
    }
  static const Range type1[] = {{24, 41, SIGDLG_TEXT_PLAIN}, {42, 47, SIGDLG_TEXT_REPEATER}, {48, 53, SIGDLG_TEXT_SPEED},
                                {54, 59, SIGDLG_TEXT_PLAIN}, {60, 65, SIGDLG_TEXT_ROUTE},    {66, 71, SIGDLG_TEXT_PLAIN}};
  static const Range type2[] = {{24, 41, SIGDLG_TEXT_PLAIN}, {42, 47, SIGDLG_TEXT_REPEATER}, {48, 53, SIGDLG_TEXT_SPEED}, {54, 65, SIGDLG_TEXT_PLAIN}};
  static const Range type3[] = {{24, 53, SIGDLG_TEXT_PLAIN}};
  // The type1 table serves the main type and any type other than distant and combined.
  const Range* ranges = type1;
  int n = int(sizeof type1 / sizeof *type1);
  TextId group = SIGDLG_TEXT_GROUP_MAIN;
  if (type == SIG_TYPE_DISTANT)
    ranges = type2, n = int(sizeof type2 / sizeof *type2), group = SIGDLG_TEXT_GROUP_DISTANT;
  if (type == SIG_TYPE_COMBINED)
    ranges = type3, n = int(sizeof type3 / sizeof *type3), group = SIGDLG_TEXT_GROUP_COMBINED;
  for (int i = 0; i < n; ++i)
    if (p >= ranges[i].low && p <= ranges[i].high) {
      info.text194 = ranges[i].text;
      return info;
    }
  // The numbered groups begin after the type's last plain range.
  const u32 groupStart = ranges[n - 1].high + 1;
  info.text193 = group;
  // Each group number spans six pictures: with type1, picture 78 gives (78 - 72) / 3 / 2 = 1, and
  // pictures 72 to 77 give 0.
  info.group = i32((p - groupStart) / 3 / 2);
  info.named = 1;
  info.text194 = SIGDLG_TEXT_NO_PICTURE_NAME;
  return info;
}

// ---------------------------------------------------------------- installation list

i32 SigDlg_CompactIdList(u32* list) {
  i32 kept = 0;
  for (i32 i = 0; list[i]; ++i) {
    const u32 id = list[i];
    if (id < 1 || id > SIG_ID_MAX) continue;
    int repeat = 0;
    // Only the kept prefix is searched; since kept never passes i, writing list[kept] never
    // overwrites an entry not yet read.
    for (i32 k = 0; k < kept && !repeat; ++k) repeat = list[k] == id;
    if (!repeat) list[kept++] = id;
  }
  list[kept] = 0;
  return kept;
}

// The two counts Sig_InstallationFreeCount gives, added; 0 is what the free mode lists.
static u32 SigDlg_UseCount(u32 id) {
  u32 type10 = 0;
  const u32 users = Sig_InstallationFreeCount(id, &type10);
  return users + type10;
}

// Whether an installation shows: in ids mode only when its id is in the 0-terminated list (never
// with a null list), in free mode only when nothing uses it, in any other mode always.
int SigDlg_InstallationListed(const SignalInstallation* a, int mode, const u32* list) {
  if (mode == SIGDLG_MODE_IDS) {
    for (i32 i = 0; list && list[i]; ++i)
      if (list[i] == a->Id) return 1;
    return 0;
  }
  if (mode == SIGDLG_MODE_FREE) return SigDlg_UseCount(a->Id) == 0;
  return 1;
}

// One manager row into row, SIGDLG_ROW_UNITS units: the highlighted id key, the name right-aligned
// in 20, both user counts, depot places, controller uses, the three limits, the switching duration
// and, with room, the info text marker.
void SigDlg_FormatInstallationRow(wch* row, const SignalInstallation* a) {
  wch tail[80];
  u32 type10 = 0;
  const u32 users = Sig_InstallationFreeCount(a->Id, &type10);
  i32 n = 0;
  // The highlight opening carries the id; the name right-aligned in 20.
  row[n++] = 2;
  row[n++] = wch(a->Id & 0xFFFF);
  row[n++] = wch(a->Id >> 16 ? a->Id >> 16 : 0xFFFF);  // never 0 inside an item
  row[n++] = 1;
  n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%20s", a->Name);
  row[n++] = 2;
  // Both user counts zero shows dashes instead of two zeros.
  if (users + type10) Fmt_Print(tail, 80, u" %4u %4u", users, type10);
  else Str_Copy(tail, u" ---- ----");
  const u32 places = Dep_CountElementUsers(a->Id), controllers = Pts_CountInstallationUse(a->Id);
  wch piece[16];
  // A zero count is written as blanks of the same width, so the columns after it keep their
  // places.
  if (places) Fmt_Print(piece, 16, u" %4u", places);
  else Str_Copy(piece, u"     ");
  Str_Append(tail, piece);
  if (controllers) Fmt_Print(piece, 16, u" %5u", controllers);
  else Str_Copy(piece, u"      ");
  Str_Append(tail, piece);
  // Maximum, limit and count, each in three columns.
  Fmt_Print(piece, 16, u" %3u %3u %3u", u32(a->Maximum), u32(a->Limit), u32(a->Count));
  Str_Append(tail, piece);
  // A scheduled installation shows how long each switching lasts.
  if ((a->Flags & 1) && a->Schedule) {
    Fmt_Print(piece, 16, u"  %5u", a->Schedule->Duration);
    Str_Append(tail, piece);
  } else {
    Str_Append(tail, u"       ");
  }
  Str_Append(tail, u"  ");
  // The tail goes in with the room left in the row, and n moves by the length actually written
  // rather than by the tail's.
  Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%s", tail);
  n += Str_Len(row + n);
  // Unit 4 marks an installation with information text; it is added only while more than four
  // units of room remain.
  if (a->TextLength > 0 && n < SIGDLG_ROW_UNITS - 4) row[n++] = 4;
  row[n] = 0;
}

// Collects the ids listed in mode, or only counts them when ids is null; room caps collecting, not
// counting. When collecting it sorts the ids ascending and sets *currentRow to g_current's row, 0
// when g_current is not among them.
i32 SigDlg_ListedInstallations(int mode, const u32* list, u32* ids, i32 room, i32* currentRow) {
  i32 n = 0;
  if (currentRow) *currentRow = 0;
  // Ids mode without a list lists nothing.
  if (mode == SIGDLG_MODE_IDS && !list) return 0;
  for (const SignalInstallation* a = Sig_FirstInstallation(); a; a = a->Next) {
    if (!SigDlg_InstallationListed(a, mode, list)) continue;
    if (ids && n >= room) break;
    if (ids) ids[n] = a->Id;
    ++n;
  }
  if (!ids) return n;
  // The store keeps name order; the list shows id order.
  for (i32 gap = n / 2; gap > 0; gap /= 2)
    for (i32 i = gap; i < n; ++i) {
      const u32 v = ids[i];
      i32 j = i;
      for (; j >= gap && ids[j - gap] > v; j -= gap) ids[j] = ids[j - gap];
      ids[j] = v;
    }
  // With duplicate ids the last matching row wins; SigDlg_CompactIdList keeps the ids mode list
  // free of them.
  for (i32 i = 0; i < n && currentRow; ++i)
    if (ids[i] == g_current) *currentRow = i;
  return n;
}

void SigDlg_ListRowText(wch* row, u32 id) {
  if (id == 0) {
    Fmt_Print(row, SIGDLG_ROW_UNITS, u"          %s          ", Lng_GetText(SIGDLG_TEXT_NO_INSTALLATIONS));
    return;
  }
  const SignalInstallation* a = Sig_FindInstallation(id);
  if (!a) {
    Str_Copy(row, u"???");
    return;
  }
  SigDlg_FormatInstallationRow(row, a);
}

// Searches from the row after the selection and wraps: with count 5 and selected 3 it tries rows
// 4, 0, 1, 2, 3, so the selected row is tried last; a negative selection starts at row 0. First
// letters compare case-blind; -1 when no name matches.
i32 SigDlg_NextRowByLetter(const u32* ids, i32 count, i32 selected, wch letter) {
  const wch want = Chr_Upper(letter);
  for (i32 k = 1; k <= count; ++k) {
    const i32 row = ((selected < 0 ? -1 : selected) + k) % count;
    const SignalInstallation* a = Sig_FindInstallation(ids[row]);
    if (a && a->Name[0] && Chr_Upper(a->Name[0]) == want) return row;
  }
  return -1;
}

void SigDlg_RunningList(int* mode, const u32** list) {
  *mode = g_listMode;
  *list = g_list;
}

u32 SigDlg_CurrentInstallation(void) { return g_current; }
void SigDlg_SetCurrentInstallation(u32 id) { g_current = id; }

// The installation's information text into out (SIG_TEXT_MAX units).
static void SigDlg_CopyText(wch* out, const SignalInstallationData* d) {
  // A null text or a length of 0 or less gives an empty string.
  out[0] = 0;
  if (!d->Text || d->TextLength <= 0) return;
  // At most SIG_TEXT_MAX - 1 units are copied, and the last unit of out is set to 0 whatever the
  // length.
  const i32 units = d->TextLength < i32(SIG_TEXT_MAX) ? d->TextLength : i32(SIG_TEXT_MAX) - 1;
  Mem_CopyWide(out, d->Text, units);
  out[SIG_TEXT_MAX - 1] = 0;
}

// Edits an installation's information text outside its dialog: reads its data, edits a heap copy
// and stores it back on OK. Answers 1 when the id is not found, memory runs out or storing fails,
// else 0, a cancelled edit included.
int SigDlg_EditInstallationText(u32 id) {
  SignalInstallationData d;
  u32 got = 0;
  // Not found when enumeration fails or yields a different id.
  if (!Sig_EnumInstallations(i32(id), &d, &got) || got != id) return 1;
  wch* text = static_cast<wch*>(Heap_Alloc(SIG_TEXT_MAX * sizeof(wch)));
  if (!text) {
    Msg_ErrorId(SIGDLG_MSG_TEXT_STORE, MSG_TEXT_NO_MEMORY);
    return 1;
  }
  SigDlg_CopyText(text, &d);
  int r = 0;
  if (Dlg_EditInfoText(u32(Str_Len(text) + 1), text, SIG_TEXT_MAX, 2)) {
    d.Text = text;
    // A blank text is stored with length 0; otherwise the length counts the terminator, so "ab"
    // stores 3.
    d.TextLength = Str_IsBlank(text) ? 0 : Str_Len(text) + 1;
    if (Sig_SetInstallation(id, &d) != 0) {
      Msg_ErrorId(SIGDLG_MSG_TEXT_STORE, MSG_TEXT_NO_MEMORY);
      r = 1;
    }
  }
  // The copy is freed on every path once it was allocated.
  Heap_Free(text);
  return r;
}

namespace {
// The installation list as a form: the mode and ids it lists, its title
// and the code that ended it (SigDlg_RunInstallationList's answer).
struct SigListForm {
  int mode;
  const u32* list;
  wch title[SIGDLG_TITLE_UNITS];
  // Starts as cancel; apply sets OK and the button callback sets any other ending code.
  int end;
  i32 focus;
};
}  // namespace

// The window half fills the list itself (SigDlg_FillList).
static int SigDlg_BuildList(DlgBuild* b, SigListForm* f) {
  // Static, so the empty block handed to Dfw_AddList stays valid after this function returns.
  static wch noItems[1] = {0};
  // A counting pass only (null ids): it decides whether the list and the buttons needing an
  // installation are disabled.
  const i32 rows = SigDlg_ListedInstallations(f->mode, f->list, nullptr, 0, nullptr);
  Dfw_AddTitleString(b, f->title, SIGDLG_HELP_LIST, DLG_ID_LIST);
  Dfw_AddStatic(b, SIGDLG_MANAGER_LABEL, f->mode == SIGDLG_MODE_IDS ? SIGDLG_TEXT_LABEL_IDS : SIGDLG_TEXT_LABEL_ALL);
  Dfw_AddList(b, DLG_ID_LIST, noItems, rows ? 0 : DLG_LIST_DISABLED);
  // One caption per end code from SIGDLG_END_ELEMENTS to SIGDLG_END_INFO, each text offset from
  // SIGDLG_TEXT_MANAGER_BUTTONS by the code's offset from the first.
  for (u16 c = SIGDLG_END_ELEMENTS; c <= SIGDLG_END_INFO; ++c) {
    // Elements, edit, delete, switch and info need an installation.
    const int needs = c != SIGDLG_END_NEW && c != SIGDLG_END_MODE;
    Dfw_AddCaption(b, c, u16(SIGDLG_TEXT_MANAGER_BUTTONS + c - SIGDLG_END_ELEMENTS), needs && rows == 0);
  }
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

static int SigDlg_ApplyList(SigListForm* f) {
  // OK has nothing to check: it only records the ending for the manager loop.
  f->end = DLG_RESULT_OK;
  return DFW_FORM_STORED;
}

// F4 switches the current installation and F7 edits its information text,
// and the list is shown again; a double click counts as OK; every other
// code ends the list with itself.
static int SigDlg_ListButton(SigListForm* f, int end) {
  // Switching and the info text need a current installation; without one these codes end the list
  // like any other.
  if (end == SIGDLG_END_SWITCH && g_current) {
    Sig_SwitchAt(-1, i32(g_current), 0, 2);
    return 1;
  }
  if (end == SIGDLG_END_INFO && g_current) {
    SigDlg_EditInstallationText(g_current);
    return 1;
  }
  // A double click on the list arrives as DLG_ID_LIST and is recorded as OK.
  f->end = end == DLG_ID_LIST ? DLG_RESULT_OK : end;
  return 0;
}

static const DfwForm<SigListForm> g_sigListForm = {SIGDLG_INSTALLATION_LIST, nullptr, SigDlg_BuildList, nullptr,
                                                   SigDlg_ApplyList,         SigDlg_ListButton, nullptr};

int SigDlg_RunInstallationList(int* mode, u32* list, u32 elementId) {
  // The count for the title: in ids mode the list is compacted first, so repeats and out-of-range
  // ids neither count nor show.
  const i32 count = *mode == SIGDLG_MODE_IDS ? SigDlg_CompactIdList(list) : i32(Sig_GetInstallationCount());
  SigListForm f = {};
  f.mode = *mode;
  f.list = list;
  f.end = DLG_RESULT_CANCEL;
  wch elementName[SIG_NAME_UNITS] = {0};
  if (*mode == SIGDLG_MODE_IDS) {
    Sig_GetElementName(elementId, elementName);
    Fmt_Print(f.title, SIGDLG_TITLE_UNITS, u"%s %s (%s=%u)", Lng_GetText(SIGDLG_TEXT_LIST_OF_ELEMENT), elementName,
              Lng_GetText(SIGDLG_TEXT_LIST_COUNT), u32(count));
  } else if (*mode == SIGDLG_MODE_FREE) {
    Str_Copy(f.title, Lng_GetText(SIGDLG_TEXT_LIST_FREE));
  } else {
    Fmt_Print(f.title, SIGDLG_TITLE_UNITS, u"%s (%s=%u)", Lng_GetText(SIGDLG_TEXT_LIST_ALL),
              Lng_GetText(SIGDLG_TEXT_LIST_COUNT), u32(count));
  }
  // Published for the form's run; g_list is cleared as soon as the run ends.
  g_listMode = *mode;
  g_list = list;
  Dfw_RunForm(&g_sigListForm, &f);
  g_list = nullptr;
  // With every installation gone nothing can stay current.
  if (Sig_GetInstallationCount() == 0) g_current = 0;
  return f.end;
}

// Deletes the current installation and makes its neighbour in id order current. Answers 1 when
// nothing is current or the store refuses the delete, which keeps g_current; else 0.
int SigDlg_DeleteCurrentInstallation(void) {
  const SignalInstallation* a = Sig_FindInstallation(g_current);
  if (!a) return 1;
  // The following one in the list (id order) becomes current; after the
  // last, the one before it; after the only one, none.
  u32 prev = 0, after = 0;
  // One pass finds the largest id below and the smallest above: with ids 2, 5, 9, deleting 5 gives
  // prev 2 and after 9, so 9 becomes current; deleting 9 makes 5 current; deleting the only one
  // leaves 0.
  for (const SignalInstallation* b = Sig_FirstInstallation(); b; b = b->Next) {
    if (b->Id < a->Id && b->Id > prev) prev = b->Id;
    if (b->Id > a->Id && (!after || b->Id < after)) after = b->Id;
  }
  // Chosen before the delete, while the store still holds the installation.
  const u32 next = after ? after : prev;
  if (Sig_DeleteInstallation(g_current) != 0) {
    Msg_ErrorId(SIGDLG_MSG_DELETE, SIGDLG_TEXT_DELETE_REFUSED);
    return 1;
  }
  g_current = next;
  return 0;
}

// The manager loop: shows the list, acts on its ending code and shows it again, answering the
// installation current at the end. A given list starts it in ids mode, otherwise in all mode.
u32 SigDlg_Manage(u32* list, u32 elementId) {
  int mode = list ? SIGDLG_MODE_IDS : SIGDLG_MODE_ALL;
  for (;;) {
    const int r = SigDlg_RunInstallationList(&mode, list, elementId);
    // Leaves when the current installation no longer exists in the store.
    if (g_current && !Sig_FindInstallation(g_current)) break;
    // With nothing current only new and mode can go on; any other code ends the manager.
    if (!g_current && r != SIGDLG_END_NEW && r != SIGDLG_END_MODE) break;
    if (r == SIGDLG_END_ELEMENTS) SigDlg_ElementList(i32(g_current));
    else if (r == SIGDLG_END_EDIT) SigDlg_EditInstallation(g_current);
    else if (r == SIGDLG_END_NEW) SigDlg_EditInstallation(0);
    else if (r == SIGDLG_END_DELETE)
      SigDlg_DeleteCurrentInstallation();
    else if (r == SIGDLG_END_MODE) {
      // Mode toggles between all and free, and the element's list is dropped, so ids mode does not
      // come back within this call.
      mode = mode == SIGDLG_MODE_ALL ? SIGDLG_MODE_FREE : SIGDLG_MODE_ALL;
      list = nullptr;
    } else {
      // OK, cancel and every code not handled above end the loop.
      break;
    }
  }
  return g_current;
}

namespace {
// The name prompt: the name typed and the installation it found.
struct SigPromptForm {
  // SIG_NAME_UNITS + 4 units; the edit field takes at most SIG_NAME_UNITS + 1.
  wch name[SIG_NAME_UNITS + 4];
  // Set by the apply step only for a name found as an installation.
  u32 id;
  i32 focus;
};
}  // namespace

static int SigDlg_BuildPrompt(DlgBuild* b, SigPromptForm* f) {
  Dfw_AddTitle(b, SIGDLG_TEXT_PROMPT_TITLE, SIGDLG_HELP_PROMPT, SIGDLG_PROMPT_NAME);
  Dfw_AddStatic(b, SIGDLG_PROMPT_LABEL, SIGDLG_TEXT_PROMPT_LABEL);
  Dfw_AddEdit(b, SIGDLG_PROMPT_NAME, f->name, SIG_NAME_UNITS + 1, DLG_EDIT_SPIN | DLG_EDIT_TRIM, DFW_SPIN_INSTALLATION,
              DFW_SPIN_INSTALLATION);
  return Dfw_BuildEndOkCancelHelp(b);
}

// A name that is no installation is told and asked for again.
static int SigDlg_ApplyPrompt(SigPromptForm* f) {
  // A positive answer is an installation; 0 or less (not found, or an element, which this file
  // elsewhere reads from a negative answer) is refused.
  const i32 id = Sig_FindByName(f->name);
  if (id <= 0) {
    SigDlg_ErrorQuoting(SIGDLG_MSG_UNKNOWN, SIGEXPR_TEXT_UNKNOWN, f->name);
    // The form shows again with the focus on the name field.
    return Dfw_FormAgain(&f->focus, SIGDLG_PROMPT_NAME);
  }
  f->id = u32(id);
  return DFW_FORM_STORED;
}

static const DfwForm<SigPromptForm> g_sigPromptForm = {SIGDLG_NAME_PROMPT, nullptr, SigDlg_BuildPrompt, nullptr,
                                                       SigDlg_ApplyPrompt, nullptr, nullptr};

void SigDlg_GoToByName(void) {
  SigPromptForm f = {};
  // Nothing changes unless the form stored; then the found installation becomes current and its
  // dialog opens.
  if (Dfw_RunForm(&g_sigPromptForm, &f) != DFW_FORM_STORED) return;
  g_current = f.id;
  SigDlg_EditInstallation(f.id);
}

// ---------------------------------------------------------------- installation dialog

int SigDlg_FillInstallation(SigInstallationForm* f, u32 id) {
  *f = SigInstallationForm{};
  // Loads the installation into the form, or defaults when id is 0 or not found: a unique name,
  // the default limits and kind 1. Allocates the text and schedule buffers; on any failed
  // allocation it reports and answers 1, leaving the rest for SigDlg_FreeInstallation.
  u32 got = 0;
  if (id && Sig_EnumInstallations(i32(id), &f->data, &got) && got == id) {
    // f->id stays 0 for a new installation, which later makes SigDlg_StoreInstallation create one.
    f->id = id;
  } else {
    f->data = SignalInstallationData{};
    Sig_MakeUniqueElementName(f->data.Name, 0);
    SigExpr_GetDefaults(&f->data.Maximum, &f->data.Limit);
    f->data.Kind = 1;
  }
  Str_Copy(f->name, f->data.Name);
  const i32 values[3] = {f->data.Maximum, f->data.Limit, f->data.Count};
  // Limits shown as text three wide: 5 becomes "  5".
  for (int i = 0; i < 3; ++i) Fmt_Print(f->limits[i], 8, u"%3u", u32(values[i]));
  u32 type10 = 0;
  // A new installation has no users, so all four counts show 0 without asking the store.
  const u32 users = f->id ? Sig_InstallationFreeCount(f->id, &type10) : 0;
  const u32 counts[4] = {users, type10, f->id ? Dep_CountElementUsers(f->id) : 0,
                         f->id ? Pts_CountInstallationUse(f->id) : 0};
  for (int i = 0; i < 4; ++i) Fmt_Print(f->counts[i], 8, u"%3u", counts[i]);
  f->hasText = f->data.TextLength > 0;
  Str_Copy(f->title, Lng_GetText(SIGDLG_TEXT_INSTALLATION_TITLE));
  f->withTimes = g_withTimes;
  SigScheduleForm& t = f->times;
  f->text = static_cast<wch*>(Heap_Alloc(SIG_TEXT_MAX * sizeof(wch)));
  t.days = static_cast<u8(*)[TIM_DAY_SIZE]>(Heap_Alloc(7 * TIM_DAY_SIZE));
  t.lines = static_cast<wch*>(Heap_Alloc(RULE_HOUR_LINES * RULE_HOUR_LINE * sizeof(wch)));
  t.scratch = static_cast<u8*>(Heap_Alloc(TIM_DAY_SIZE));
  t.merged = static_cast<u8*>(Heap_Alloc(TIM_SCHEDULE_MAX));
  if (!f->text || !t.days || !t.lines || !t.scratch || !t.merged) {
    Msg_ErrorId(SIGDLG_MSG_TIMES_MEMORY, MSG_TEXT_NO_MEMORY);
    return 1;
  }
  SigDlg_CopyText(f->text, &f->data);
  static const u8 none[1] = {0};
  const int scheduled = f->data.Schedule && f->data.ScheduleBytes > 0;
  // A missing schedule, or one that does not expand, is replaced by expanding the empty one, so
  // the page always has seven days to show.
  if (!scheduled || Tim_ScheduleExpand(f->data.Schedule, t.days) != 0) Tim_ScheduleExpand(none, t.days);
  // Kind bit 2 marks counted switching; it chooses which of the two kind radios is checked.
  t.counted = (f->data.Kind & 2) != 0;
  Fmt_Print(t.duration, 8, u"%5i", i32(f->data.Duration));
  // The page opens on weekday 1.
  SigDlg_ShowWeekday(f, 1);
  return 0;
}

// Frees every buffer SigDlg_FillInstallation allocated and resets their pointers in the form.
void SigDlg_FreeInstallation(SigInstallationForm* f) {
  Heap_Free(f->text);
  Heap_Free(f->times.days);
  Heap_Free(f->times.lines);
  Heap_Free(f->times.scratch);
  Heap_Free(f->times.merged);
  f->text = nullptr;
  f->times = SigScheduleForm{};
}

// Clears the hour lines and the mask, then Rule_ScheduleToLines writes day d's lines and sets the
// mask bits of the weekdays shown with it; d runs 1..7.
void SigDlg_ShowWeekday(SigInstallationForm* f, int d) {
  SigScheduleForm& t = f->times;
  for (i32 k = 0; k < RULE_HOUR_LINES * RULE_HOUR_LINE; ++k) t.lines[k] = 0;
  t.mask = 0;
  Rule_ScheduleToLines(t.days, d, &t.mask, t.lines);
  t.weekday = d;
}

// Takes the shown page: on a parse error it points *focus at the reported hour line (the first
// line when the reported hour is out of range) and answers 1 with the days unchanged; otherwise it
// writes the lines into every weekday of the mask and answers 0.
int SigDlg_TakePage(SigInstallationForm* f, i32* focus) {
  SigScheduleForm& t = f->times;
  i32 hour = 0;
  // Tried into the scratch day first, so that a page that does not parse
  // leaves every weekday as it was.
  if (Rule_ParseSchedule(t.lines, &hour, t.scratch, nullptr) != RULE_SCHED_OK) {
    *focus = SIGDLG_IN_HOUR_FIRST + (hour >= 0 && hour < RULE_HOUR_LINES ? hour : 0);
    return 1;
  }
  Rule_LinesToSchedule(t.lines, t.mask, t.days);
  return 0;
}

// The next weekday after the shown one, cycling 1..7, whose mask bit is clear: weekday 6 with bits
// for days 7 and 1 set gives 2. Answers 0 when all seven are on the page.
int SigDlg_NextWeekday(const SigInstallationForm* f) {
  const SigScheduleForm& t = f->times;
  for (int k = 1; k <= 7; ++k) {
    const int d = (t.weekday - 1 + k) % 7 + 1;
    if (!(t.mask & (1u << (d - 1)))) return d;
  }
  return 0;
}

int SigDlg_WeekdayOfKey(const SigInstallationForm* f, i32 end) {
  const int d = int(end) - SIGDLG_END_WEEKDAY;
  if (d < 1 || d > 7 || (f->times.mask & (1u << (d - 1)))) return 0;
  return d;
}

// The three limits: numbers first, then their ranges, then the second and
// the third within the first.
static int SigDlg_CheckLimits(SigInstallationForm* f, i32 values[3], i32* focus) {
  // ANY serves as an open upper bound, so the first three checks only ask that each field reads as
  // a number of at least 0.
  enum { ANY = 999999999 };
  const u32 nan = SIGDLG_MSG_NOT_A_NUMBER, nanText = MSG_TEXT_NOT_A_NUMBER;
  // Checked in order and the first failure wins; the three readability messages number on from
  // SIGDLG_MSG_NOT_A_NUMBER. The third limit has no range check beyond 0 here.
  const DfwFieldCheck ranges[] = {
      {SIGDLG_IN_FIRST_LIMIT, f->limits[0], 0, ANY, nan, nanText, 0, &values[0], 0, 0},
      {SIGDLG_IN_SECOND_LIMIT, f->limits[1], 0, ANY, nan + 1, nanText, 0, &values[1], 0, 0},
      {SIGDLG_IN_THIRD_LIMIT, f->limits[2], 0, ANY, nan + 2, nanText, 0, &values[2], 0, 0},
      {SIGDLG_IN_FIRST_LIMIT, f->limits[0], 1, SIGDLG_LIMIT_MAX, SIGDLG_MSG_FIRST_RANGE, SIGDLG_TEXT_FIRST_RANGE, 0,
       &values[0], 0, 0},
      {SIGDLG_IN_SECOND_LIMIT, f->limits[1], 1, SIGDLG_LIMIT_MAX, SIGDLG_MSG_SECOND_RANGE, SIGDLG_TEXT_SECOND_RANGE, 0,
       &values[1], 0, 0},
  };
  i32 bad = Dfw_CheckFields(ranges, i32(sizeof ranges / sizeof ranges[0]));
  if (!bad) {
    // Built only once all three have read: the second and third may not exceed the first, so first
    // 4 with second 5 is refused.
    const DfwFieldCheck within[] = {
        {SIGDLG_IN_SECOND_LIMIT, f->limits[1], 0, values[0], SIGDLG_MSG_SECOND_ABOVE, SIGDLG_TEXT_SECOND_ABOVE, 0,
         &values[1], 0, 0},
        {SIGDLG_IN_THIRD_LIMIT, f->limits[2], 0, values[0], SIGDLG_MSG_THIRD_ABOVE, SIGDLG_TEXT_THIRD_ABOVE, 0,
         &values[2], 0, 0},
    };
    bad = Dfw_CheckFields(within, 2);
  }
  // The failing check's control becomes the focus for the next showing.
  if (bad) *focus = bad;
  return bad != 0;
}

// The switching times: the duration, the page, then the week merged into
// what is stored.
static int SigDlg_CheckTimes(SigInstallationForm* f, i32* focus) {
  SigScheduleForm& t = f->times;
  enum { ANY = 999999999 };
  // Readability is tested with either sign first, then the range 0..SIGDLG_DURATION_MAX, so "-3"
  // gets the range message rather than not-a-number.
  const DfwFieldCheck duration[] = {
      {SIGDLG_IN_DURATION, t.duration, -ANY, ANY, SIGDLG_MSG_DURATION_NUMBER, MSG_TEXT_NOT_A_NUMBER, 0, &t.seconds, 0,
       0},
      {SIGDLG_IN_DURATION, t.duration, 0, SIGDLG_DURATION_MAX, SIGDLG_MSG_DURATION_RANGE, SIGDLG_TEXT_DURATION_RANGE, 0,
       &t.seconds, 0, 0},
  };
  if (const i32 bad = Dfw_CheckFields(duration, 2)) {
    *focus = bad;
    return 1;
  }
  // The shown page goes into the days before the week is looked at.
  if (SigDlg_TakePage(f, focus)) return 1;
  // A week without a single time stores no schedule.
  int any = 0;
  // A day whose second byte is 255 counts as having no time; the search stops at the first day
  // that has one.
  for (int d = 0; d < 7 && !any; ++d) any = t.days[d][1] != 255;
  t.mergedBytes = 0;
  if (any) {
    // Merged into t.merged, at most TIM_SCHEDULE_MAX bytes; an answer of 0 or less is reported as
    // out of memory with the focus on the first hour line.
    const i32 n = Tim_ScheduleMerge(t.days, t.merged, TIM_SCHEDULE_MAX);
    if (n <= 0) {
      *focus = SIGDLG_IN_HOUR_FIRST;
      Msg_ErrorId(SIGDLG_MSG_INSTALLATION_STORE, MSG_TEXT_NO_MEMORY);
      return 1;
    }
    t.mergedBytes = n;
  }
  return 0;
}

int SigDlg_CheckInstallation(SigInstallationForm* f, i32 values[3], i32* focus) {
  // Read as every reference reads it, so that what is stored can be named
  // again: an empty name, a bad one or an element's is refused with its own
  // message.
  wch name[SIG_NAME_UNITS + 1];
  // The name is read as references read it; 0 refuses it, and a positive answer is the
  // installation that already has the name.
  const i32 other = SigExpr_ParseName(f->name, name, nullptr, 0);
  if (other == 0) {
    *focus = SIGDLG_IN_NAME;
    return 1;
  }
  // The form keeps the name as parsed, so that form is what gets stored.
  Str_Copy(f->name, name);
  // The installation being edited may keep its own name; any other installation's is reported as
  // taken.
  if (other > 0 && u32(other) != f->id) {
    *focus = SIGDLG_IN_NAME;
    SigDlg_ErrorQuoting(SIGDLG_MSG_NAME_TAKEN, SIGDLG_TEXT_INSTALLATION_NAME, f->name);
    return 1;
  }
  if (SigDlg_CheckLimits(f, values, focus)) return 1;
  // Switching times are checked only while their page is shown.
  return f->withTimes && SigDlg_CheckTimes(f, focus);
}

// Creates the installation when f->id is 0 and deletes it again if its data cannot be set, so a
// failed store leaves no empty new installation. On success f->id holds the stored id and the
// answer is 0.
int SigDlg_StoreInstallation(SigInstallationForm* f, const i32 values[3]) {
  u32 id = f->id;
  const int created = id == 0;
  if (created) {
    id = Sig_CreateInstallation(0);
    if (!id) {
      Msg_ErrorId(SIGDLG_MSG_CREATE, SIGDLG_TEXT_CREATE_FAILED);
      return 1;
    }
  }
  SignalInstallationData d = f->data;
  // The name is cut to SIG_NAME_UNITS - 1 units and always terminated.
  Mem_CopyWide(d.Name, f->name, SIG_NAME_UNITS - 1);
  d.Name[SIG_NAME_UNITS - 1] = 0;
  d.Maximum = values[0];
  d.Limit = values[1];
  d.Count = values[2];
  if (f->text) {
    // A blank text is none.
    d.Text = f->text;
    d.TextLength = Str_IsBlank(f->text) ? 0 : Str_Len(f->text) + 1;
  }
  // Without the times page the loaded kind, duration and schedule are stored as they were.
  if (f->withTimes) {
    // Kind 2 for counted switching, 1 otherwise.
    d.Kind = u8(f->times.counted ? 2 : 1);
    d.Duration = u32(f->times.seconds);
    // An empty week, mergedBytes 0, stores no schedule.
    d.Schedule = f->times.mergedBytes ? f->times.merged : nullptr;
    d.ScheduleBytes = f->times.mergedBytes;
  }
  const int r = Sig_SetInstallation(id, &d);
  if (r != 0) {
    if (created) Sig_DeleteInstallation(id);
    Msg_ErrorId(SIGDLG_MSG_INSTALLATION_STORE, MSG_TEXT_NO_MEMORY);
    return 1;
  }
  f->id = id;
  return 0;
}

// A page key: the page taken, then the weekday it names shown.
static void SigDlg_TurnPage(SigInstallationForm* f, i32 end, i32* focus) {
  // A page that does not parse stays shown, with the focus on its bad line.
  if (SigDlg_TakePage(f, focus)) return;
  // Next day finds the following weekday not on the page; a weekday key names its own, and 0 from
  // either leaves the page as it is.
  const int d = end == SIGDLG_END_NEXT_DAY ? SigDlg_NextWeekday(f) : SigDlg_WeekdayOfKey(f, end);
  if (d) SigDlg_ShowWeekday(f, d);
}

// The switching times come back from the clipboard whole or not at all.
static void SigDlg_PasteTimes(SigInstallationForm* f) {
  // Pastes into a heap copy of the week; only a paste answering 0 copies the days and duration
  // back, and an allocation failure pastes nothing.
  u8(*days)[TIM_DAY_SIZE] = static_cast<u8(*)[TIM_DAY_SIZE]>(Heap_Alloc(7 * TIM_DAY_SIZE));
  if (!days) return;
  for (int d = 0; d < 7; ++d) Mem_Copy(days[d], f->times.days[d], TIM_DAY_SIZE);
  wch name[SIG_NAME_UNITS + 4], rule[8], duration[8];
  if (Dlg_PasteObjectLines(name, SIG_NAME_UNITS + 4, rule, 8, days, duration, 8) == 0) {
    for (int d = 0; d < 7; ++d) Mem_Copy(f->times.days[d], days[d], TIM_DAY_SIZE);
    Str_Copy(f->times.duration, duration);
    // The shown weekday's lines are rebuilt from the pasted days.
    SigDlg_ShowWeekday(f, f->times.weekday);
  }
  Heap_Free(days);
}

// The installation form's descriptor; the times page adds the hour lines,
// weekdays and their buttons. Not 0 when it does not fit.
static int SigDlg_BuildInstallation(DlgBuild* bd, SigInstallationForm* f) {
  DlgBuild& b = *bd;
  SigScheduleForm& t = f->times;
  // The focus this showing starts on is kept; SigDlg_ReadInstallation restores it after the run.
  f->shownFocus = f->focus;
  Dfw_AddTitleString(&b, f->title, f->withTimes ? SIGDLG_HELP_INSTALLATION_TIMES : SIGDLG_HELP_INSTALLATION, f->focus);
  for (u16 i = 0; i < SIGDLG_IN_LABELS; ++i)
    Dfw_AddStatic(&b, u16(SIGDLG_IN_NAME_LABEL + i), u16(SIGDLG_TEXT_INSTALLATION_LABELS + i));
  const u8 spin = DLG_EDIT_SPIN | DLG_EDIT_TRIM;
  Dfw_AddEdit(&b, SIGDLG_IN_NAME, f->name, SIG_NAME_UNITS + 1, spin, DFW_SPIN_INSTALLATION, DFW_SPIN_INSTALLATION);
  // The first and second limits spin from 1, the third from 0, all up to SIGDLG_LIMIT_MAX.
  Dfw_AddEdit(&b, SIGDLG_IN_FIRST_LIMIT, f->limits[0], SIGDLG_LIMIT_UNITS, spin, 1, SIGDLG_LIMIT_MAX);
  Dfw_AddEdit(&b, SIGDLG_IN_SECOND_LIMIT, f->limits[1], SIGDLG_LIMIT_UNITS, spin, 1, SIGDLG_LIMIT_MAX);
  Dfw_AddEdit(&b, SIGDLG_IN_THIRD_LIMIT, f->limits[2], SIGDLG_LIMIT_UNITS, spin, 0, SIGDLG_LIMIT_MAX);
  // The four usage counts are read back from their texts and summed; the elements button is
  // disabled when the sum is 0.
  u32 uses = 0;
  for (u16 i = 0; i < 4; ++i) {
    Dfw_AddStaticString(&b, u16(SIGDLG_IN_USES_FIRST + i), f->counts[i]);
    i32 v = 0;
    SigDlg_ReadInt(f->counts[i], &v);
    uses += u32(v);
  }
  Dfw_AddCaption(&b, SIGDLG_IN_ELEMENTS, SIGDLG_TEXT_ELEMENTS_BUTTON, uses == 0);
  Dfw_AddCaption(&b, SIGDLG_IN_INFO, f->hasText ? SIGDLG_TEXT_INFO_EDIT : SIGDLG_TEXT_INFO_NEW, 0);
  Dfw_AddCaption(&b, SIGDLG_END_TOGGLE_TIMES, f->withTimes ? SIGDLG_TEXT_HIDE_TIMES : SIGDLG_TEXT_SHOW_TIMES, 0);
  if (f->withTimes) {
    for (u16 h = 0; h < RULE_HOUR_LINES; ++h) {
      Dfw_AddStatic(&b, u16(SIGDLG_IN_HOUR_LABEL_FIRST + h), u16(SIGDLG_TEXT_HOURS + h));
      // Each hour line is a RULE_HOUR_LINE-unit slice of t.lines and spins 0..59.
      Dfw_AddEdit(&b, u16(SIGDLG_IN_HOUR_FIRST + h), t.lines + h * RULE_HOUR_LINE, RULE_HOUR_LINE, spin, 0, 59);
    }
    for (u16 d = 0; d < 7; ++d)
      Dfw_AddCheck(&b, u16(SIGDLG_IN_WEEKDAY_FIRST + d), u16(LNG_TEXT_WEEKDAY + 1 + d),
                   (t.mask & (1u << d)) ? DLG_BUTTON_CHECKED : 0);
    // The free radio is checked when counted is set; SigDlg_ReadInstallation reads counted back
    // from that radio alone.
    Dfw_AddRadio(&b, SIGDLG_IN_KIND_FREE, SIGDLG_TEXT_KIND_FREE, t.counted ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(&b, SIGDLG_IN_KIND_FULL, SIGDLG_TEXT_KIND_FULL, t.counted ? 0 : DLG_BUTTON_CHECKED);
    Dfw_AddStatic(&b, SIGDLG_IN_DURATION_LABEL, SIGDLG_TEXT_DURATION);
    Dfw_AddEdit(&b, SIGDLG_IN_DURATION, t.duration, SIGDLG_DURATION_UNITS, spin, 0, SIGDLG_DURATION_MAX);
    Dfw_AddCaption(&b, SIGDLG_END_TIME_SHIFT, SIGDLG_TEXT_TIME_SHIFT, 0);
    Dfw_AddCaption(&b, SIGDLG_IN_COPY, DFW_TEXT_COPY, 0);
    Dfw_AddCaption(&b, SIGDLG_IN_PASTE, DFW_TEXT_PASTE, 0);
    Dfw_AddCaption(&b, SIGDLG_END_NEXT_DAY, SIGDLG_TEXT_NEXT_DAY, 0);
  }
  return Dfw_BuildEndOkCancelHelp(&b);
}

static u32 SigDlg_InstallationTemplate(const SigInstallationForm* f) {
  // Chosen at each showing, so toggling the times page changes the template on the next showing.
  return f->withTimes ? SIGDLG_INSTALLATION_TIMES : SIGDLG_INSTALLATION;
}

// The weekdays that share the page and the switching kind; the focus stays
// on the field the showing started on until a check or a page names another.
static void SigDlg_ReadInstallation(const DlgDesc* bytes, SigInstallationForm* f) {
  // The focus goes back to where the showing started; a check or a page may set another before the
  // next showing.
  f->focus = f->shownFocus;
  if (!f->withTimes) return;
  SigScheduleForm& t = f->times;
  t.mask = 0;
  for (u32 d = 0; d < 7; ++d)
    if (Dfw_IsChecked(bytes, i32(SIGDLG_IN_WEEKDAY_FIRST + d))) t.mask |= 1u << d;
  // Mask and kind are taken from the boxes every run, so SigDlg_TakePage writes the page into the
  // weekdays checked now.
  t.counted = Dfw_IsChecked(bytes, SIGDLG_IN_KIND_FREE);
}

static int SigDlg_ApplyInstallation(SigInstallationForm* f) {
  i32 values[3];
  // A failed check or store shows the form again with the focus the failing step set.
  if (SigDlg_CheckInstallation(f, values, &f->focus) || SigDlg_StoreInstallation(f, values)) return DFW_FORM_AGAIN;
  g_current = f->id;
  // Stored maximum and limit become the defaults for the next new installation.
  SigExpr_SetDefaults(-1, values[0], values[1]);
  f->end = DLG_RESULT_OK;
  return DFW_FORM_STORED;
}

// The buttons of the switching times page; 0 for another code.
static int SigDlg_TimesButton(SigInstallationForm* f, int end) {
  SigScheduleForm& t = f->times;
  if (end == SIGDLG_END_TIME_SHIFT) {
    // The time-shift editor works on the page's lines; its result is taken into the days at once.
    if (Dlg_EditTimeEntry(1, t.lines) == 0) SigDlg_TakePage(f, &f->focus);
  } else if (end == SIGDLG_IN_COPY) {
    // Only a page that parses is copied; a failed copy is reported.
    if (!SigDlg_TakePage(f, &f->focus) && Dlg_CopyObjectLines(f->name, nullptr, 0, t.days, t.duration) != 0)
      Msg_ErrorId(SIGDLG_MSG_COPY, SIGDLG_TEXT_COPY_FAILED);
  } else if (end == SIGDLG_IN_PASTE) {
    SigDlg_PasteTimes(f);
  } else if (end == SIGDLG_END_NEXT_DAY || (end > SIGDLG_END_WEEKDAY && end <= SIGDLG_END_WEEKDAY + 7)) {
    SigDlg_TurnPage(f, end, &f->focus);
  } else {
    return 0;
  }
  return 1;
}

// The installation dialog's other buttons: the information text, the
// switching times shown or hidden and the buttons of their page show the
// form again; the element list ends it.
static int SigDlg_InstallationButton(SigInstallationForm* f, int end) {
  if (end == SIGDLG_IN_INFO) {
    // Edits the form's own copy; it reaches the store with the rest of the form on OK, and the
    // info caption follows whether it is blank.
    if (Dlg_EditInfoText(u32(Str_Len(f->text) + 1), f->text, SIG_TEXT_MAX, 2)) f->hasText = !Str_IsBlank(f->text);
    return 1;
  }
  if (end == SIGDLG_END_TOGGLE_TIMES) {
    // Hiding the times first takes the page; a page that does not parse keeps them shown.
    if (f->withTimes && SigDlg_TakePage(f, &f->focus)) return 1;
    f->withTimes = !f->withTimes;
    // The choice carries over to the next installation dialog.
    g_withTimes = f->withTimes;
    return 1;
  }
  if (f->withTimes && SigDlg_TimesButton(f, end)) return 1;
  // The element list opens only for a stored installation; the code then ends the dialog either
  // way.
  if (end == SIGDLG_IN_ELEMENTS && f->id) SigDlg_ElementList(i32(f->id));
  f->end = end;
  return 0;
}

const DfwForm<SigInstallationForm> g_sigInstallationForm = {
    SIGDLG_INSTALLATION,      SigDlg_InstallationTemplate, SigDlg_BuildInstallation, SigDlg_ReadInstallation,
    SigDlg_ApplyInstallation, SigDlg_InstallationButton,   nullptr};

int SigDlg_EditInstallation(u32 id) {
  // Returns the form's end code, cancel unless the form set another; a failed fill answers 0. The
  // buffers are freed on both paths.
  SigInstallationForm* f = new SigInstallationForm;
  int end = DLG_RESULT_CANCEL;
  if (SigDlg_FillInstallation(f, id) == 0) {
    f->focus = SIGDLG_IN_NAME;
    f->end = DLG_RESULT_CANCEL;
    Dfw_RunForm(&g_sigInstallationForm, f);
    end = f->end;
  } else {
    end = 0;
  }
  SigDlg_FreeInstallation(f);
  delete f;
  return end;
}

// ---------------------------------------------------------------- element list

int SigDlg_ElementPasses(const SignalElement* e, int filter) {
  // Filter test for the element list: the named filters each keep one type or property, and any
  // other filter value keeps every element.
  switch (filter) {
    case SIGDLG_FILTER_MAIN: return e->Type == SIG_TYPE_MAIN || e->Type == SIG_TYPE_CROSSING;
    case SIGDLG_FILTER_TYPE2: return e->Type == SIG_TYPE_DISTANT;
    case SIGDLG_FILTER_TYPE3: return e->Type == SIG_TYPE_COMBINED;
    case SIGDLG_FILTER_TYPE10: return e->Type == SIG_TYPE_TEN_STATE;
    // Plain: no condition tokens, not bound, and not ten-state.
    case SIGDLG_FILTER_PLAIN: return e->TokenCount == 0 && e->LinkedId == 0 && e->Type != SIG_TYPE_TEN_STATE;
    case SIGDLG_FILTER_NO_LISTS: return e->List1Count == 0 && e->List2Count == 0;
    default: return 1;
  }
}

// The highlighted head of a list row: its item key and a blank (no cell
// picture: its code's high unit is 0, which would end the item).
static i32 SigDlg_RowHead(wch* row, u32 key) {
  // Writes five units and answers 5: the highlight opening, the key as low then high half with
  // 0xFFFF for a high half of 0, the highlight switch and a blank.
  i32 n = 0;
  row[n++] = 2;
  row[n++] = wch(key & 0xFFFF);
  row[n++] = wch(key >> 16 ? key >> 16 : 0xFFFF);
  row[n++] = 1;
  row[n++] = u' ';
  return n;
}

// The end of a row: the highlight closed, the info text glyph of the cell.
static void SigDlg_RowTail(wch* row, i32 n, i32 x, i32 y, i32 level) {
  // Writes from n and terminates; unit 4 follows only when the cell has an info text.
  row[n++] = 2;
  row[n++] = u' ';
  if (Info_GetLength(x, y, level)) row[n++] = 4;
  row[n] = 0;
}

void SigDlg_FormatElementRow(wch* row, const SignalElement* e) {
  // Row layout: key, name left-aligned in 20, four marks, letters from the language's mark string,
  // the switch delay and the info glyph.
  i32 n = SigDlg_RowHead(row, e->Id);
  n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%-20s", e->Name);
  row[n++] = 2;
  row[n++] = u' ';
  // Marks for condition tokens, list 1, list 2 and a binding, in that order.
  const int marks[4] = {e->TokenCount > 0, e->List1Count > 0, e->List2Count > 0, e->LinkedId != 0};
  const int any = marks[0] || marks[1] || marks[2] || marks[3];
  for (int i = 0; i < 4; ++i) {
    // Separators are blanks when any mark is set and dashes otherwise, so an element with none
    // shows "-------".
    if (i) row[n++] = any ? u' ' : u'-';
    row[n++] = marks[i] ? u'x' : u'-';
  }
  const wch* m = Lng_GetText(SIGDLG_TEXT_ROW_MARKS);
  const i32 ml = Str_Len(m);
  // A letter missing from a short language string shows as ?.
  auto mark = [&](int i) { return i < ml ? m[i] : u'?'; };
  row[n++] = u' ';
  row[n++] = (e->Flags & (SIG_F_RULES | SIG_F_RULES_INVERTED)) ? mark(3) : u' ';
  row[n++] = (e->Flags & (SIG_F_PLACES | SIG_F_PLACES_INVERTED)) ? mark(4) : u' ';
  row[n++] = u' ';
  // The count letter appears only for types other than distant and crossing that have a list;
  // otherwise a dash.
  if (e->Type != SIG_TYPE_DISTANT && e->Type != SIG_TYPE_CROSSING && (e->List1Count || e->List2Count))
    row[n++] = (e->Flags & SIG_F_COUNT_AMOUNT) ? mark(1) : mark(2);
  else
    row[n++] = u'-';
  row[n++] = (e->Flags & SIG_F_EXTRA) ? mark(5) : u' ';
  row[n++] = u' ';
  // Delay in five columns when the delayed flag is set, else five blanks, keeping the width.
  if (e->Flags & SIG_F_DELAYED) n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%5u", u32(e->Delay1));
  else n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"     ");
  row[n++] = u' ';
  if (Info_GetLength(e->X, e->Y, e->Level)) row[n++] = 4;
  row[n] = 0;
}

void SigDlg_FormatPlaceRow(wch* row, u32 depot, u32 place, const DepotPlaceInfo* info) {
  // The key packs the depot into the low bits, the place from bit 16 up, and sets bit 30;
  // controller rows set bit 31 instead.
  i32 n = SigDlg_RowHead(row, depot | place << 16 | 0x40000000u);
  wch name[24] = {0};
  Dep_FormatName(depot, i32(place), nullptr, name);
  n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u"%-20s", name);
  SigDlg_RowTail(row, n, info->X, info->Y, info->Level);
}

void SigDlg_FormatControllerRow(wch* row, const TurnoutController* c) {
  i32 n = SigDlg_RowHead(row, c->Id | 0x80000000u);
  n += Fmt_Print(row + n, SIGDLG_ROW_UNITS - n, u" %6u", c->Id);
  // Part 1 shows as a, 2 as b and so on; part 0 shows a blank.
  row[n++] = c->Part ? wch(u'a' + c->Part - 1) : u' ';
  SigDlg_RowTail(row, n, c->X, c->Y, c->Level);
}

namespace {
// Where a row of the element list leads: the cell the view is centred on.
struct SigDlgListCell {
  i32 x, y, level;
};

// The rows of the element list into block (numbered from 1) and their
// cells; the number of rows, of which *plain and *type10 are elements.
i32 SigDlg_FillElementRows(i32 selector, int filter, wch* block, SigDlgListCell* cells, i32 room, u32* plain,
                           u32* type10) {
  // The block is a run of items, each a unit with its row number from 1 followed by the terminated
  // row text, closed by an extra 0; cells[i] is row i + 1's cell. at is the write offset in block,
  // n the rows written, at most room.
  i32 at = 0, n = 0;
  *plain = *type10 = 0;
  // The all filter drops the installation; 0 or a negative selector gives none.
  const u32 inst = filter == SIGDLG_FILTER_ALL ? 0 : selector > 0 ? u32(selector) : 0;
  auto add = [&](i32 x, i32 y, i32 level) {
    // Steps past the row text just written and its terminator.
    at += Str_Len(block + at) + 1;
    cells[n++] = SigDlgListCell{x, y, level};
  };
  for (SignalElement* e = Sig_FirstElement(); e && n < room; e = e->Next) {
    if (!SigDlg_ElementPasses(e, filter)) continue;
    const int linkable = e->Type == SIG_TYPE_DISTANT || e->Type == SIG_TYPE_COMBINED;
    // A negative selector keeps only distant and combined elements bound to the element whose id
    // it negates.
    if (selector < 0 && !(linkable && e->LinkedId == u32(-selector))) continue;
    if (inst) {
      int uses = 0;
      for (i32 i = 0; i < e->TokenCount && !uses; ++i) uses = e->Tokens[i] == inst;
      // List entries may be negative; their magnitude is the installation id.
      for (i32 i = 0; i < e->List1Count && !uses; ++i) uses = u32(e->List1[i] < 0 ? -e->List1[i] : e->List1[i]) == inst;
      for (i32 i = 0; i < e->List2Count && !uses; ++i) uses = u32(e->List2[i] < 0 ? -e->List2[i] : e->List2[i]) == inst;
      if (!uses) continue;
    }
    block[at++] = wch(n + 1);
    SigDlg_FormatElementRow(block + at, e);
    add(e->X, e->Y, e->Level);
    if (e->Type == SIG_TYPE_TEN_STATE) ++*type10;
    else ++*plain;
  }
  // An installation's list names the depot places and turnout controllers
  // that use it as well, unless a filter asks for elements only.
  if (inst && filter == SIGDLG_FILTER_NONE) {
    u32 depot = 0;
    for (u32 place = Dep_NextPlace(&depot); place && n < room; place = Dep_NextPlace(&depot)) {
      DepotPlaceInfo info;
      // Skips places not using the installation and places whose data Dep_GetPlace does not give
      // (a nonzero answer).
      if (!Dep_PlaceUsesElement(depot, place, inst) || Dep_GetPlace(depot, place, &info)) continue;
      block[at++] = wch(n + 1);
      SigDlg_FormatPlaceRow(block + at, depot, place, &info);
      add(info.X, info.Y, info.Level);
    }
    for (const TurnoutController* c = Pts_First(); c && n < room; c = c->Next) {
      if (!Pts_HoldsInstallation(c, inst)) continue;
      block[at++] = wch(n + 1);
      SigDlg_FormatControllerRow(block + at, c);
      add(c->X, c->Y, c->Level);
    }
  }
  // An empty result still gets one item, numbered 1, holding the no-elements text; n stays 0, so
  // the list is built disabled.
  if (n == 0) {
    block[at++] = 1;
    at += Fmt_Print(block + at, SIGDLG_ROW_UNITS, u"          %s          ", Lng_GetText(SIGDLG_TEXT_NO_ELEMENTS)) + 1;
  }
  block[at] = 0;
  return n;
}
}  // namespace

// Row last taken from the element list, from 0; it stays set between openings.
static i32 g_elementListRow;

i32 SigDlg_ElementListRow(void) { return g_elementListRow; }

namespace {
// The element list as a form: what it lists under which filter, its rows
// and their cells, and the cell of the row taken.
struct SigElementListForm {
  // Above 0 an installation id, 0 every element, below 0 the negated id of an element whose bound
  // elements are listed.
  i32 selector;
  int filter;
  wch* block;
  SigDlgListCell* cells;
  // room is the row capacity block and cells were allocated for; rows is the count the last build
  // filled.
  i32 room, rows;
  wch title[SIGDLG_TITLE_UNITS], summary[SIGDLG_TITLE_UNITS];
  // Set only when OK or a double click took a row within rows; at is then that row's cell.
  int picked;
  SigDlgListCell at;
  i32 focus;
};
}  // namespace

// The rows under the filter, the title and the summary anew.
static int SigDlg_BuildElementList(DlgBuild* b, SigElementListForm* f) {
  // Rebuilt at each showing, so a filter button refills the rows, title and summary.
  const u32 inst = f->selector > 0 ? u32(f->selector) : 0;
  u32 plain = 0, type10 = 0;
  f->rows = SigDlg_FillElementRows(f->selector, f->filter, f->block, f->cells, f->room, &plain, &type10);
  // Under the all filter the title names no installation, since the rows are no longer its users.
  const u32 titled = f->filter == SIGDLG_FILTER_ALL ? 0 : inst;
  wch name[SIG_NAME_UNITS] = {0};
  if (titled) {
    Sig_GetInstallationName(titled, name);
    Fmt_Print(f->title, SIGDLG_TITLE_UNITS, u"%s %s", Lng_GetText(SIGDLG_TEXT_LIST_OF), name);
  } else if (f->selector < 0) {
    Sig_GetElementName(u32(-f->selector), name);
    Fmt_Print(f->title, SIGDLG_TITLE_UNITS, u"%s %s", Lng_GetText(SIGDLG_TEXT_BOUND_TO), name);
  } else {
    Str_Copy(f->title, Lng_GetText(SIGDLG_TEXT_ALL_ELEMENTS));
  }
  Fmt_Print(f->summary, SIGDLG_TITLE_UNITS, u"%s %u   %s %u", Lng_GetText(SIGDLG_TEXT_SUMMARY_ELEMENTS), plain,
            Lng_GetText(SIGDLG_TEXT_SUMMARY_TYPE10), type10);
  Dfw_AddTitleString(b, f->title, SIGDLG_HELP_ELEMENTS, DLG_ID_LIST);
  Dfw_AddStaticString(b, SIGDLG_ELEMENTS_SUMMARY, f->summary);
  // Keyed: the row numbers written into the block are the keys Dfw_PickListResult reports.
  Dfw_AddList(b, DLG_ID_LIST, f->block, DLG_LIST_KEYED | (f->rows ? 0 : DLG_LIST_DISABLED));
  for (u16 c = SIGDLG_FILTER_ALL; c <= SIGDLG_FILTER_NO_LISTS; ++c)
    Dfw_AddCaption(b, c, u16(SIGDLG_TEXT_FILTER_BUTTONS + c - SIGDLG_FILTER_ALL), 0);
  return Dfw_BuildEndOkCancelHelp(b);
}

// A pick list whose filter buttons end it too: the row is the noted key,
// taken by OK and a double click, remembered for the next opening. A filter
// button takes the selected row as OK does, so the filtered list opens on
// the row the user was on.
static void SigDlg_TakeElementRow(SigElementListForm* f, int end, int filtered) {
  // Keys count from 1, so chosen is the row from 0, and -1 when no key was noted; a filter button
  // asks for the row as OK would.
  const i32 chosen = i32(Dfw_PickListResult(filtered ? DLG_RESULT_OK : end)) - 1;
  if (chosen >= 0) g_elementListRow = chosen;
  // Only OK and a double click pick; a filter button notes the row without picking it, and cancel
  // picks nothing.
  f->picked = (end == DLG_RESULT_OK || end == DLG_ID_LIST) && chosen >= 0 && chosen < f->rows;
  if (f->picked) f->at = f->cells[chosen];
}

static int SigDlg_ApplyElementList(SigElementListForm* f) {
  SigDlg_TakeElementRow(f, DLG_RESULT_OK, 0);
  return DFW_FORM_STORED;
}

// A filter button lists again under its filter; a double click takes its
// row and ends the list.
static int SigDlg_ElementListButton(SigElementListForm* f, int end) {
  // Every other code ends the list after its row was noted.
  const int filtered = end >= SIGDLG_FILTER_ALL && end <= SIGDLG_FILTER_NO_LISTS;
  SigDlg_TakeElementRow(f, end, filtered);
  if (!filtered) return 0;
  f->filter = end;
  return 1;
}

static const DfwForm<SigElementListForm> g_sigElementListForm = {
    SIGDLG_ELEMENT_LIST,     nullptr, SigDlg_BuildElementList, nullptr, SigDlg_ApplyElementList,
    SigDlg_ElementListButton, nullptr};

// What the list of the selector would show: an installation's users (both
// kinds of elements, depot places and controllers), every element for 0,
// the elements bound to a (negated) element.
static u32 SigDlg_SelectorUses(i32 selector) {
  // Zero all elements; below zero the elements bound to that element; above zero the
  // installation's users of every kind.
  if (selector == 0) return Sig_GetElementCount(nullptr);
  if (selector < 0) return Sig_CountInstallationElements(u32(-selector));
  const u32 inst = u32(selector);
  u32 type10 = 0;
  const u32 users = Sig_InstallationFreeCount(inst, &type10);
  return users + type10 + Dep_CountElementUsers(inst) + Pts_CountInstallationUse(inst);
}

void SigDlg_ElementList(i32 selector) {
  // Nothing uses it: there is no list to show, only an empty one.
  if (SigDlg_SelectorUses(selector) < 1) return;
  const u32 inst = selector > 0 ? u32(selector) : 0;
  // The rows: a filter may list every element whatever the selector.
  const u32 total =
      Sig_GetElementCount(nullptr) + (inst ? Dep_CountElementUsers(inst) + Pts_CountInstallationUse(inst) : 0);
  SigElementListForm f = {};
  f.selector = selector;
  f.filter = SIGDLG_FILTER_NONE;
  // Rows capped at SIGDLG_LIST_ROWS_MAX; the block holds total + 2 rows of SIGDLG_ROW_UNITS + 1
  // units at two bytes a unit, plus 16 bytes.
  f.room = total > SIGDLG_LIST_ROWS_MAX ? SIGDLG_LIST_ROWS_MAX : i32(total);
  f.block = static_cast<wch*>(Heap_Alloc((total + 2) * (SIGDLG_ROW_UNITS + 1) * 2 + 16));
  f.cells = static_cast<SigDlgListCell*>(Heap_Alloc((total + 1) * sizeof(SigDlgListCell)));
  if (!f.block || !f.cells) {
    Msg_ErrorId(SIGDLG_MSG_ELEMENTS_MEMORY, MSG_TEXT_NO_MEMORY);
  } else {
    Dfw_RunForm(&g_sigElementListForm, &f);
    // Cancel takes no row: the key noted is forgotten.
    Dfw_PickListResult(DLG_RESULT_CANCEL);
    // The view centres on the picked row's cell only when a view is active.
    if (f.picked && g_activeViewSlot >= 0) Ewin_CentreOnCell(g_activeViewSlot, f.at.x, f.at.y, f.at.level);
  }
  Heap_Free(f.block);
  Heap_Free(f.cells);
}

// ---------------------------------------------------------------- element dialog

static i32 SigDlg_AppendIds(u32* out, i32 n, const u32* tokens, i32 tokenCount, const i32* list1, i32 count1,
                            const i32* list2, i32 count2) {
  // Appends to out from n the condition tokens within 1..SIG_ID_MAX and the magnitudes of both
  // lists, answering the new count; out needs room for all of them.
  for (i32 i = 0; i < tokenCount; ++i)
    if (tokens[i] >= 1 && tokens[i] <= SIG_ID_MAX) out[n++] = tokens[i];
  for (i32 i = 0; i < count1; ++i) out[n++] = u32(list1[i] < 0 ? -list1[i] : list1[i]);
  for (i32 i = 0; i < count2; ++i) out[n++] = u32(list2[i] < 0 ? -list2[i] : list2[i]);
  return n;
}

// The ids the element refers to, then those of the element it is bound to, 0-terminated; repeats
// are kept, and SigDlg_CompactIdList drops them when the manager lists them.
i32 SigDlg_ElementIdList(const SignalElementData* d, u32* out) {
  i32 n = SigDlg_AppendIds(out, 0, d->Tokens, d->TokenCount, d->List1, d->List1Count, d->List2, d->List2Count);
  const SignalElement* bound = d->LinkedId ? Sig_FindElementById(d->LinkedId) : nullptr;
  if (bound)
    n = SigDlg_AppendIds(out, n, bound->Tokens, bound->TokenCount, bound->List1, bound->List1Count, bound->List2,
                         bound->List2Count);
  out[n] = 0;
  return n;
}

u32 SigDlg_NewElementFlags(u32 type, int remembered) {
  // Without the remembered defaults a new element starts plain, as a new
  // installation starts from 1 and 1.
  if (!remembered) return 0;
  u32 flags = 0;
  // The count-amount and delayed flags carry over to main, combined and ten-state types; the extra
  // flag only to main and combined.
  if (type == SIG_TYPE_MAIN || type == SIG_TYPE_COMBINED || type == SIG_TYPE_TEN_STATE)
    flags |= g_lastFlags & (SIG_F_COUNT_AMOUNT | SIG_F_DELAYED);
  if (type == SIG_TYPE_MAIN || type == SIG_TYPE_COMBINED) flags |= g_lastFlags & SIG_F_EXTRA;
  return flags;
}

// Prepares the element form for a cell: answers 1 for a code without a type, otherwise loads the
// stored element or defaults, clamps the picture into the code's range and sets the type's style
// from it, answering 0.
int SigDlg_FillElement(SigElementForm* f, i32 x, i32 y, i32 level, u32 code) {
  const u32 type = SigDlg_TypeOfCode(code);
  if (type == SIG_TYPE_NONE) return 1;
  *f = SigElementForm{};
  f->x = x;
  f->y = y;
  f->level = level;
  f->code = code;
  f->type = type;
  SignalElementData& d = f->data;
  // The cell's element counts only if it and the code are both ten-state or both not.
  f->exists =
      Sig_GetElementData(x, y, level, &d) == 0 && (type == SIG_TYPE_TEN_STATE) == (d.Type == SIG_TYPE_TEN_STATE);
  // A ten-state code may still find its element through Sig_FindElementAt with 1; the data is then
  // read again.
  if (!f->exists && type == SIG_TYPE_TEN_STATE) {
    const SignalElement* e = Sig_FindElementAt(x, y, level, 1);
    if (e) {
      Sig_GetElementData(x, y, level, &d);
      f->exists = 1;
    }
  }
  u32 first = 0, last = 0;
  Sig_ShapeTypeRange(code, &first, &last);
  if (f->exists) {
    Str_Copy(f->name, d.Name);
    SigExpr_FormatCondition(f->condition, d.Tokens, d.TokenCount);
    SigExpr_FormatList(f->list1, d.List1, d.List1Count);
    SigExpr_FormatList(f->list2, d.List2, d.List2Count);
    // Delay and pass speed show 0 when their flag is clear; speeds are kept in metres per hour and
    // shown in km/h, so 80000 shows 80.
    Fmt_Print(f->switchTime, 8, u"%u", (d.Flags & SIG_F_DELAYED) ? u32(d.Delay) : 0u);
    Fmt_Print(f->passSpeed, 8, u"%i", (d.Flags & SIG_F_EXTRA) ? i32(d.ExtraValue / 1000) : 0);
    if (d.LinkedId) Sig_GetElementName(d.LinkedId, f->bound);
    Fmt_Print(f->speed, 8, u"%i", i32(d.Value / 1000));
    if (d.Rules && d.RuleCount) Rule_Format(f->rules, SIGDLG_RULE_UNITS, d.Rules, 0, 0, d.RuleCount);
    if (d.Pairs && d.PairCount) Rule_FormatPairList(f->places, SIGDLG_RULE_UNITS, d.Pairs, 0, d.PairCount);
    // The form keeps only the flags its option boxes show; the others are derived again when the
    // element is checked.
    f->flags = d.Flags & (SIG_F_BLINK_INVERTED | SIG_F_COUNT_AMOUNT | SIG_F_RULES_INVERTED | SIG_F_PLACES_INVERTED |
                          SIG_F_FIXED);
    f->picture = d.State;
  } else {
    Sig_MakeUniqueElementName(f->name, type);
    Str_Copy(f->passSpeed, u"0");
    Str_Copy(f->speed, u"0");
    // A new element takes only the count-amount flag from the remembered defaults.
    f->flags = SigDlg_NewElementFlags(type, SigExpr_DefaultsOn()) & SIG_F_COUNT_AMOUNT;
    f->picture = SigDlg_GetBauform(code);
  }
  // A range of 24..53 moves a remembered picture 10 to 24 and a picture 60 to 53.
  if (f->picture < first) f->picture = first;
  if (f->picture > last) f->picture = last;
  SigDlg_SetStyle(type, SigDlg_StyleOfPicture(type, f->picture));
  return 0;
}

// The name: one token of at most 20 characters.
static int SigDlg_CheckElementName(const SigElementForm* f, SignalElementData* d, i32* focus) {
  wch token[SIG_NAME_UNITS + 2];
  i32 used = 0;
  wch stop = 0;
  // One token of at most SIG_NAME_UNITS - 1 units, followed only by blanks, counted after the
  // closing quote when the token stopped at one.
  if (Str_ParseToken(f->name, token, &used, &stop, SIG_NAME_UNITS - 1) != STR_TOKEN_OK ||
      !Str_IsBlank(f->name + used + (f->name[used] == u'"' ? 1 : 0))) {
    *focus = SIGDLG_EL_NAME;
    Msg_ErrorId(SIGDLG_MSG_BAD_NAME, SIGDLG_TEXT_BAD_ELEMENT_NAME);
    return 1;
  }
  Str_Copy(d->Name, token);
  return 0;
}

// The element a distant or repeating element is bound to; its own name
// binds nothing.
static int SigDlg_CheckElementBound(const SigElementForm* f, SignalElementData* d, i32* focus) {
  wch bound[SIG_NAME_UNITS + 4];
  Str_Copy(bound, f->bound + Str_CountLeadingBlanks(f->bound));
  // A negative answer is an element's negated id; an installation or an unknown name leaves e null
  // and is reported.
  const i32 found = Sig_FindByName(bound);
  const SignalElement* e = found < 0 ? Sig_FindElementById(u32(-found)) : nullptr;
  // The element's own name is accepted but binds nothing, so LinkedId stays 0.
  const int self = f->exists && e && e->Id == f->data.Id;
  if (!self) {
    if (!e) {
      *focus = SIGDLG_EL_BOUND;
      SigDlg_ErrorQuoting(SIGDLG_MSG_NOT_ELEMENT, SIGDLG_TEXT_NOT_ELEMENT, bound);
      return 1;
    }
    // Only main, combined and crossing elements can be bound to.
    if (e->Type != SIG_TYPE_MAIN && e->Type != SIG_TYPE_COMBINED && e->Type != SIG_TYPE_CROSSING) {
      *focus = SIGDLG_EL_BOUND;
      SigDlg_ErrorQuoting(SIGDLG_MSG_WRONG_BOUND, SIGDLG_TEXT_WRONG_BOUND, bound);
      return 1;
    }
    d->LinkedId = e->Id;
  }
  return 0;
}

static int SigDlg_CheckElementSpeeds(const SigElementForm* f, SignalElementData* d, i32* focus) {
  const u32 t = f->type;
  const int main = t == 1, t2 = t == 2, t3 = t == 3;
  // Both values are speeds the train side takes as caps, typed in km/h and
  // kept in metres per hour: the speed at which the trains the element
  // serves pass it at stop (flag 0x400), and the one they keep after
  // passing it. Empty or 0 is none.
  d->ExtraValue = 0;
  if (main || t3) {
    i32 kmh = 0;
    const int blank = Str_IsBlank(f->passSpeed);
    const int read = blank || SigDlg_ReadInt(f->passSpeed, &kmh);
    // A pass speed that does not read, or lies outside 1..SIGDLG_SPEED_MAX, only warns; the
    // element is then stored without one.
    if (!read || (kmh != 0 && (kmh < 1 || kmh > SIGDLG_SPEED_MAX))) {
      Msg_WarnId(SIGDLG_MSG_PASS_SPEED, SIGDLG_TEXT_PASS_SPEED_RANGE);
    } else if (kmh > 0) {
      // 60 km/h is kept as 60000 with the extra flag set.
      d->ExtraValue = u32(kmh) * 1000;
      d->Flags |= SIG_F_EXTRA;
    }
  }
  d->Value = 0;
  if (t2 || t3) {
    i32 kmh = 0;
    // Empty passes as 0; 0..SIGDLG_SPEED_MAX is accepted, and anything else returns to the field.
    const DfwFieldCheck speed = {SIGDLG_EL_SPEED, f->speed, 0, SIGDLG_SPEED_MAX, SIGDLG_MSG_SPEED, SIGDLG_TEXT_SPEED_RANGE,
                                 DFW_CHECK_EMPTY_PASSES, &kmh, 0, 0};
    if (Dfw_CheckFields(&speed, 1)) {
      *focus = SIGDLG_EL_SPEED;
      return 1;
    }
    d->Value = u32(kmh) * 1000;
  }
  return 0;
}

// The switch time; an unreadable one, or one without lists to switch, is
// told and taken as none.
static void SigDlg_CheckElementDelay(const SigElementForm* f, SignalElementData* d) {
  i32 time = 0;
  // Blank is no delay; an unreadable or out-of-range value is shown with the field's label and
  // taken as 0.
  if (!Str_IsBlank(f->switchTime) && (!SigDlg_ReadInt(f->switchTime, &time) || time < 0 || time > SIGDLG_SWITCH_TIME_MAX)) {
    Msg_FieldBox(SIGDLG_MSG_SWITCH_RANGE, SIGDLG_TEXT_SWITCH_RANGE, Lng_GetText(SIGDLG_TEXT_ELEMENT_LABELS + 4), f->switchTime, nullptr, 1);
    time = 0;
  }
  // Checked after the lists are read: a delay with no list to switch is warned about and dropped.
  if (time && d->List1Count == 0 && d->List2Count == 0) {
    Msg_WarnId(SIGDLG_MSG_SWITCH_NO_LIST, SIGDLG_TEXT_SWITCH_NO_LIST);
    time = 0;
  }
  if (time) {
    d->Delay = time;
    d->Flags |= SIG_F_DELAYED;
  }
}

// The rules and places; their words stay in arrays of this module until
// the element is stored.
static int SigDlg_CheckElementRules(const SigElementForm* f, SignalElementData* d, i32* focus) {
  // Static storage: d points into these after return, and the next check overwrites them.
  static u32 rules[RULE_WORDS_MAX], pairs[RULE_WORDS_MAX];
  // Read strictly with their numbered messages: a mistyped line or place
  // is the user's to mend, never a group or a place silently left out.
  const i32 nr = Str_IsBlank(f->rules) ? 0 : Rule_ParseCore(f->rules, rules, RULE_MODE_SIGNAL, 0, 0, nullptr);
  if (nr < 0) {
    *focus = SIGDLG_EL_RULES;
    return 1;
  }
  static wch places[SIGDLG_RULE_UNITS];
  // The place list is parsed from a copy, so f->places keeps what was typed.
  Str_Copy(places, f->places);
  const i32 np = Str_IsBlank(places) ? 0 : Rule_NormalisePlaceListInDialog(places, pairs, nullptr, 0);
  if (np < 0) {
    *focus = SIGDLG_EL_PLACES;
    return 1;
  }
  d->RuleCount = nr;
  d->Rules = nr ? rules : nullptr;
  d->PairCount = np;
  d->Pairs = np ? pairs : nullptr;
  // The rules flag is set only when rules exist and their inverted box is off; the places flag
  // likewise.
  if (nr && !(f->flags & SIG_F_RULES_INVERTED)) d->Flags |= SIG_F_RULES;
  if (np && !(f->flags & SIG_F_PLACES_INVERTED)) d->Flags |= SIG_F_PLACES;
  return 0;
}

// Builds the data to store from the loaded data step by step; each step that fails sets the focus
// on its field and answers 1. Fields a type does not use are cleared rather than read, and 0 means
// out is complete.
int SigDlg_CheckElement(const SigElementForm* f, SignalElementData* out, i32* focus) {
  const u32 t = f->type;
  const int main = t == 1, t2 = t == 2, t3 = t == 3, t4 = t == 4, t10 = t == 10;
  SignalElementData& d = *out;
  d = f->data;
  d.Type = t;
  if (SigDlg_CheckElementName(f, &d, focus)) return 1;
  d.TokenCount = 0;
  if (main || t3 || t4) {
    const i32 n = SigExpr_ParseCondition(f->condition, d.Tokens);
    if (n < 0) {
      *focus = SIGDLG_EL_CONDITION;
      return 1;
    }
    d.TokenCount = n;
  }
  d.LinkedId = 0;
  if ((t2 || t3) && !Str_IsBlank(f->bound) && SigDlg_CheckElementBound(f, &d, focus)) return 1;
  // Flags restart from the two inverted boxes; later steps add the rest.
  d.Flags = f->flags & (SIG_F_RULES_INVERTED | SIG_F_PLACES_INVERTED);
  if (SigDlg_CheckElementSpeeds(f, &d, focus)) return 1;
  d.List1Count = d.List2Count = 0;
  if (main || t3 || t10) {
    const i32 n1 = SigExpr_ParseList(f->list1, d.List1);
    if (n1 < 0) {
      *focus = SIGDLG_EL_LIST1;
      return 1;
    }
    const i32 n2 = SigExpr_ParseList(f->list2, d.List2);
    if (n2 < 0) {
      *focus = SIGDLG_EL_LIST2;
      return 1;
    }
    d.List1Count = n1;
    d.List2Count = n2;
  }
  // The name may not be an installation's, nor another element's; the element being edited may
  // keep its own.
  const i32 owner = Sig_FindByName(d.Name);
  if (owner > 0) {
    *focus = SIGDLG_EL_NAME;
    SigDlg_ErrorQuoting(SIGDLG_MSG_INSTALLATION_NAME, SIGDLG_TEXT_INSTALLATION_NAME, d.Name);
    return 1;
  }
  if (owner < 0 && !(f->exists && u32(-owner) == f->data.Id)) {
    *focus = SIGDLG_EL_NAME;
    SigDlg_ErrorQuoting(SIGDLG_MSG_ELEMENT_NAME, SIGEXPR_TEXT_ELEMENT_NAME, d.Name);
    return 1;
  }
  d.Delay = 0;
  if (main || t3 || t10) SigDlg_CheckElementDelay(f, &d);
  d.RuleCount = d.PairCount = 0;
  d.Rules = d.Pairs = nullptr;
  if (!t10 && SigDlg_CheckElementRules(f, &d, focus)) return 1;
  // An inverted box without rules or places is dropped.
  if (!(d.RuleCount)) d.Flags &= ~SIG_F_RULES_INVERTED;
  if (!(d.PairCount)) d.Flags &= ~SIG_F_PLACES_INVERTED;
  // Count amount for types 1, 3 and 10, fixed for types 1, 2 and 3, blink inverted for type 4
  // only.
  if (main || t3 || t10) d.Flags |= f->flags & SIG_F_COUNT_AMOUNT;
  if (main || t2 || t3) d.Flags |= f->flags & SIG_F_FIXED;
  if (t4) d.Flags |= f->flags & SIG_F_BLINK_INVERTED;
  return 0;
}

// Creates a new element first, then sets its data, picture and conditions, remembers the picture
// and flags for the next element, and redraws. Any failure reports, sets the focus and answers 1.
int SigDlg_StoreElement(SigElementForm* f, const SignalElementData* d, i32* focus) {
  int created = 0;
  if (!f->exists) {
    const int r = Sig_CreateElement(f->x, f->y, f->level, f->picture, f->code);
    if (r == 4) {
      // The file keeps one element type per cell: a second element would
      // come back as the first one's type and be dropped.
      *focus = SIGDLG_EL_NAME;
      Msg_ErrorId(SIGDLG_MSG_CELL_HAS_ELEMENT, SIGDLG_TEXT_CELL_HAS_ELEMENT);
      return 1;
    }
    if (r != 0) {
      *focus = SIGDLG_EL_CONDITION;
      Msg_ErrorId(SIGDLG_MSG_ELEMENT_STORE, MSG_TEXT_NO_MEMORY);
      return 1;
    }
    created = 1;
  }
  const int r = Sig_SetElement(f->x, f->y, f->level, d);
  if (r != 0) {
    // A new element that cannot take its data goes again, as a new
    // installation does: no half-made element stays on the cell.
    if (created) Sig_DeleteElementAt(f->x, f->y, f->level);
    *focus = r == 5 ? SIGDLG_EL_NAME : SIGDLG_EL_CONDITION;
    Msg_ErrorId(SIGDLG_MSG_ELEMENT_STORE, MSG_TEXT_NO_MEMORY);
    return 1;
  }
  f->exists = 1;
  Sig_SetElementState(f->x, f->y, f->level, f->picture);
  // The cell shows the aspect of the condition as stored, not the one it had.
  Sig_CopyElementConditions(f->x, f->y, f->level);
  // The picture becomes the remembered setting of the type's slot; a picture above the slot's high
  // is not remembered.
  SetBauform(SigDlg_Slot(f->type), f->picture);
  g_lastFlags = d->Flags;
  Ewin_DrawPalette(nullptr);
  Ewin_RedrawAround(f->x, f->y, f->level);
  Ewin_SetModified();
  return 0;
}

// Template, title and help per type; titles offset from SIGDLG_TEXT_ELEMENT_TITLE by 0 for
// crossing, 1 for main and others, 2 distant, 3 ten-state, 4 combined.
static u32 SigDlg_ElementTemplate(u32 type, TextId* title, u16* help) {
  switch (type) {
    case SIG_TYPE_TEN_STATE:
      *title = SIGDLG_TEXT_ELEMENT_TITLE + 3, *help = SIGDLG_HELP_TYPE10;
      return SIGDLG_ELEMENT_TYPE10;
    case SIG_TYPE_CROSSING:
      *title = SIGDLG_TEXT_ELEMENT_TITLE, *help = SIGDLG_HELP_TYPE4;
      return SIGDLG_ELEMENT_TYPE4;
    case SIG_TYPE_DISTANT:
      *title = SIGDLG_TEXT_ELEMENT_TITLE + 2, *help = SIGDLG_HELP_TYPE2;
      return SIGDLG_ELEMENT_TYPE2;
    case SIG_TYPE_COMBINED:
      *title = SIGDLG_TEXT_ELEMENT_TITLE + 4, *help = SIGDLG_HELP_TYPE3;
      return SIGDLG_ELEMENT_TYPE3;
    default: *title = SIGDLG_TEXT_ELEMENT_TITLE + 1; *help = SIGDLG_HELP_OTHER; return SIGDLG_ELEMENT_OTHER;
  }
}

static u32 SigDlg_ElementTemplateOf(const SigElementForm* f) {
  TextId title;
  u16 help;
  // Only the template is wanted here; title and help are discarded.
  return SigDlg_ElementTemplate(f->type, &title, &help);
}

// The element's texts and numbers; what a type does not use is shown
// disabled.
static void SigDlg_AddElementFields(DlgBuild* b, SigElementForm* f) {
  const u32 t = f->type;
  for (u16 i = 0; i < SIGDLG_EL_LABELS; ++i)
    Dfw_AddStatic(b, u16(SIGDLG_EL_NAME_LABEL + i), u16(SIGDLG_TEXT_ELEMENT_LABELS + i));
  const u8 spin = DLG_EDIT_SPIN | DLG_EDIT_TRIM;
  auto off = [](int disabled) { return u8(disabled ? DLG_EDIT_DISABLED : 0); };
  Dfw_AddEdit(b, SIGDLG_EL_NAME, f->name, SIG_NAME_UNITS + 1, spin, DFW_SPIN_ELEMENT, DFW_SPIN_ELEMENT);
  // Shown disabled by type: the condition for type 10; lists and switch time for types 2 and 4;
  // pass speed except types 1 and 3; binding and speed except types 2 and 3; rules and places for
  // type 10.
  Dfw_AddEdit(b, SIGDLG_EL_CONDITION, f->condition, SIGDLG_CONDITION_UNITS, u8(spin | off(t == 10)),
              DFW_SPIN_INSTALLATION, DFW_SPIN_INSTALLATION);
  Dfw_AddEdit(b, SIGDLG_EL_LIST1, f->list1, SIGDLG_LIST_UNITS, u8(spin | off(t == 2 || t == 4)), DFW_SPIN_INSTALLATION,
              DFW_SPIN_INSTALLATION);
  Dfw_AddEdit(b, SIGDLG_EL_LIST2, f->list2, SIGDLG_LIST_UNITS, u8(spin | off(t == 2 || t == 4)), DFW_SPIN_INSTALLATION,
              DFW_SPIN_INSTALLATION);
  Dfw_AddEdit(b, SIGDLG_EL_SWITCH_TIME, f->switchTime, SIGDLG_SWITCH_TIME_UNITS, u8(spin | off(t == 2 || t == 4)), 0,
              SIGDLG_SWITCH_TIME_MAX);
  Dfw_AddEdit(b, SIGDLG_EL_PASS_SPEED, f->passSpeed, SIGDLG_SPEED_UNITS, u8(spin | off(t != 1 && t != 3)), 1,
              SIGDLG_SPEED_MAX);
  Dfw_AddEdit(b, SIGDLG_EL_BOUND, f->bound, SIG_NAME_UNITS + 1, u8(spin | off(t != 2 && t != 3)), DFW_SPIN_ELEMENT,
              DFW_SPIN_ELEMENT);
  Dfw_AddEdit(b, SIGDLG_EL_SPEED, f->speed, SIGDLG_SPEED_UNITS, u8(spin | off(t != 2 && t != 3)), 1, SIGDLG_SPEED_MAX);
  // Rules spin nothing; places step through place names.
  Dfw_AddEdit(b, SIGDLG_EL_RULES, f->rules, SIGDLG_RULE_UNITS, u8(DLG_EDIT_TRIM | off(t == 10)), 0, 0);
  Dfw_AddEdit(b, SIGDLG_EL_PLACES, f->places, SIGDLG_RULE_UNITS, u8(DLG_EDIT_TRIM | off(t == 10)), DFW_SPIN_PLACE,
              DFW_SPIN_PLACE);
}

// The element's options: a check box per flag (disabled where the type has
// no use for it), then the display style radios.
static void SigDlg_AddElementOptions(DlgBuild* b, const SigElementForm* f) {
  const u32 t = f->type;
  struct Option {
    u16 control;
    TextId text;
    u32 flag;
    int disabled;
  };
  // Blink inverted only for type 4; count amount off for types 2 and 4; the inverted boxes off for
  // type 10; fixed off for types 4 and 10.
  const Option options[] = {
      {SIGDLG_EL_BLINK_INVERTED, SIGDLG_TEXT_BLINK_INVERTED, SIG_F_BLINK_INVERTED, t != 4},
      {SIGDLG_EL_COUNT_AMOUNT, SIGDLG_TEXT_COUNT_AMOUNT, SIG_F_COUNT_AMOUNT, t == 2 || t == 4},
      {SIGDLG_EL_RULES_INVERTED, SIGDLG_TEXT_RULES_INVERTED, SIG_F_RULES_INVERTED, t == 10},
      {SIGDLG_EL_PLACES_INVERTED, SIGDLG_TEXT_PLACES_INVERTED, SIG_F_PLACES_INVERTED, t == 10},
      {SIGDLG_EL_FIXED, SIGDLG_TEXT_FIXED, SIG_F_FIXED, t == 4 || t == 10},
  };
  for (const Option& o : options)
    Dfw_AddCheck(b, o.control, u16(o.text),
                 u8(((f->flags & o.flag) ? DLG_BUTTON_CHECKED : 0) | (o.disabled ? DLG_BUTTON_DISABLED : 0)));
  // The radios show shownStyle, taken from g_style when this showing was built.
  for (u16 s = 0; s < 3; ++s)
    Dfw_AddRadio(b, u16(SIGDLG_EL_STYLE_FIRST + s), u16(SIGDLG_TEXT_STYLE_FIRST + s),
                 f->shownStyle == s ? DLG_BUTTON_CHECKED : 0);
}

static int SigDlg_BuildElement(DlgBuild* b, SigElementForm* f) {
  const u32 t = f->type;
  TextId title;
  u16 help;
  SigDlg_ElementTemplate(t, &title, &help);
  // Records the focus and style as shown and clears readBack; SigDlg_ReadElement sets it, so
  // SigDlg_EditElementAt can tell whether the run handed anything back.
  f->shownFocus = f->focus;
  f->shownStyle = SigDlg_GetStyle(t);
  f->readBack = 0;
  i32 selected = 0;
  f->pictureCount = SigDlg_StylePictures(f->code, f->picture, f->pictures, &selected);
  Dfw_AddTitle(b, u16(title), help, f->focus);
  SigDlg_AddElementFields(b, f);
  SigDlg_AddElementOptions(b, f);
  if (f->pictureCount > 0) {
    DlgChooser chooser = {};
    chooser.x = SIGDLG_CHOOSER_X;
    chooser.y = SIGDLG_CHOOSER_Y;
    chooser.height = SIGDLG_CHOOSER_HEIGHT;
    chooser.count = u32(f->pictureCount);
    chooser.current = selected;
    chooser.table = f->pictures;
    chooser.flags = DLG_PIC_NAME;
    Dfw_AddChooser(b, &chooser);
  }
  Eld_AddInfoCaption(b, f->x, f->y, f->level);
  // ids, 0-terminated, is what the own-installations button gives the manager; a new element has
  // none.
  const i32 idCount = f->exists ? SigDlg_ElementIdList(&f->data, f->ids) : 0;
  if (!f->exists) f->ids[0] = 0;
  Dfw_AddCaption(b, SIGDLG_EL_OWN_INSTALLATIONS, SIGDLG_TEXT_OWN_INSTALLATIONS, idCount == 0);
  // The manager opens also without installations: it makes the first one.
  Dfw_AddCaption(b, SIGDLG_EL_ALL_INSTALLATIONS, SIGDLG_TEXT_ALL_INSTALLATIONS, 0);
  Dfw_AddCaption(b, SIGDLG_EL_INSTALLATION_ELEMENTS, SIGDLG_TEXT_INSTALLATION_ELEMENTS,
                 !(f->exists && (t == 1 || t == 3) && Sig_CountInstallationElements(f->data.Id) >= 1));
  Dfw_AddCaption(b, SIGDLG_EL_GO_TO_BOUND, SIGDLG_TEXT_GO_TO_BOUND, !(f->exists && f->data.LinkedId));
  return Dfw_BuildEndOkCancelHelp(b);
}

// What the element form's run chose: the picture, the style and the flags.
// The focus stays on the field the showing started on until a check names
// another.
static void SigDlg_ReadElement(const DlgDesc* bytes, SigElementForm* f) {
  f->focus = f->shownFocus;
  f->readBack = 1;
  // The chooser's current index sits at offset 16 of its descriptor; only an index within the
  // entries shown changes the picture.
  const u8* ch = Dfw_FindDescType(bytes, DLG_PICTURE_CHOOSER);
  if (ch && f->pictureCount > 0) {
    const i32 cur = i32(Dfw_Get32(ch, 16));
    // The picture is the entry's high 16 bits.
    if (cur >= 0 && cur < f->pictureCount) f->picture = f->pictures[cur] >> 16;
  }
  for (u32 s = 0; s < 3; ++s)
    if (Dfw_IsChecked(bytes, i32(SIGDLG_EL_STYLE_FIRST + s))) SigDlg_SetStyle(f->type, s);
  static const struct {
    i32 control;
    u32 flag;
  } boxes[] = {{SIGDLG_EL_BLINK_INVERTED, SIG_F_BLINK_INVERTED}, {SIGDLG_EL_COUNT_AMOUNT, SIG_F_COUNT_AMOUNT},
               {SIGDLG_EL_RULES_INVERTED, SIG_F_RULES_INVERTED}, {SIGDLG_EL_PLACES_INVERTED, SIG_F_PLACES_INVERTED},
               {SIGDLG_EL_FIXED, SIG_F_FIXED}};
  // Flags are rebuilt from the five boxes alone.
  f->flags = 0;
  for (const auto& box : boxes)
    if (Dfw_IsChecked(bytes, box.control)) f->flags |= box.flag;
}

static int SigDlg_ApplyElement(SigElementForm* f) {
  SignalElementData d;
  if (SigDlg_CheckElement(f, &d, &f->focus) || SigDlg_StoreElement(f, &d, &f->focus)) return DFW_FORM_AGAIN;
  // result 0 tells the caller the element was stored.
  f->result = 0;
  return DFW_FORM_STORED;
}

// The element dialog's other buttons: the cell's information text and the
// installation manager show the form again; the bound elements' list and
// the bound element's place end it.
static int SigDlg_ElementButton(SigElementForm* f, int end) {
  // The cell's info text button shows the form again.
  if (Eld_InfoButton(f->x, f->y, f->level, end)) return 1;
  if (end == SIGDLG_EL_OWN_INSTALLATIONS || end == SIGDLG_EL_ALL_INSTALLATIONS) {
    // The own list hands the element's ids, which start the manager in ids mode; the all list
    // hands none.
    SigDlg_Manage(end == SIGDLG_EL_OWN_INSTALLATIONS ? f->ids : nullptr, f->data.Id);
    // Installations may have been renamed or deleted: the texts anew.
    if (f->exists) {
      const i32 focus = f->focus;
      const int result = f->result;
      // Refilled from the store: edits typed before the button are replaced by the stored data,
      // while focus and result are kept.
      SigDlg_FillElement(f, f->x, f->y, f->level, f->code);
      f->focus = focus;
      f->result = result;
    }
    return 1;
  }
  if (end == SIGDLG_EL_INSTALLATION_ELEMENTS) {
    // The negated id lists the elements bound to this one; the dialog then ends with result 0.
    SigDlg_ElementList(-i32(f->data.Id));
    f->result = 0;
  } else if (end == SIGDLG_EL_GO_TO_BOUND) {
    i32 bx, by, bl;
    // Centres only with an active view and a bound element whose position is found.
    if (g_activeViewSlot >= 0 && Sig_GetElementPosById(f->data.LinkedId, &bx, &by, &bl) == 0)
      Ewin_CentreOnCell(g_activeViewSlot, bx, by, bl);
    f->result = 0;
  }
  return 0;
}

const DfwForm<SigElementForm> g_sigElementForm = {SIGDLG_ELEMENT_OTHER, SigDlg_ElementTemplateOf, SigDlg_BuildElement,
                                                  SigDlg_ReadElement,   SigDlg_ApplyElement,      SigDlg_ElementButton,
                                                  nullptr};

// Answers f->result: 0 when the form stored, 1 when it ended any other way or the code had no
// type.
int SigDlg_EditElementAt(i32 x, i32 y, i32 level, u32 code) {
  SigElementForm* f = new SigElementForm;
  if (SigDlg_FillElement(f, x, y, level, code)) {
    delete f;
    return 1;
  }
  f->focus = SIGDLG_EL_NAME;
  f->result = 1;
  Dfw_RunForm(&g_sigElementForm, f);
  // A cancelled showing hands nothing back: the style a radio chose while it
  // was open goes back to the one it opened with.
  if (!f->readBack) SigDlg_SetStyle(f->type, f->shownStyle);
  const int result = f->result;
  delete f;
  return result;
}

// ---------------------------------------------------------------- spin fields

// The field's name (its first 20 characters) stepped through the store's
// names in order.
static int SigDlg_Step(wch* field, i32 step, i32 size, int (*spin)(const wch*, wch*, i32)) {
  // Fields shorter than a name answer 1; otherwise the name without leading blanks, cut to
  // SIG_NAME_UNITS - 1 units, goes to the store's spinner, which writes the next name into field.
  if (size < i32(SIG_NAME_UNITS)) return 1;
  wch name[SIG_NAME_UNITS];
  Mem_CopyWide(name, field + Str_CountLeadingBlanks(field), SIG_NAME_UNITS - 1);
  name[SIG_NAME_UNITS - 1] = 0;
  return spin(name, field, step);
}

int SigDlg_StepInstallationField(wch* field, i32 step, i32 size) {
  return SigDlg_Step(field, step, size, Sig_SpinInstallationName);
}

int SigDlg_StepElementField(wch* field, i32 step, i32 size) { return SigDlg_Step(field, step, size, Sig_SpinElementName); }

// ---------------------------------------------------------------- registration

static int SigDlg_CellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  // 1 when the element was stored, 0 when the dialog ended otherwise.
  return SigDlg_EditElementAt(x, y, level, code) == 0;
}
// A placed signal is an element from the start: its dialog stores the
// element (1, cancelled, stops the placement).
static int SigDlg_PlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32) {
  return SigDlg_EditElementAt(x, y, level, newCode);
}

// The module's table, built once: three commands, the signal cell kind with its edit and place
// dialogs, the two name spinners and the five picture keys.
const ModReg* SigDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_SIGNAL_BY_NAME, SigDlg_GoToByName},
      {CMD_SIGNAL_INSTALLATION, [] { SigDlg_Manage(nullptr, 0); }},
      {CMD_LIST_SIGNALS, [] { SigDlg_ElementList(0); }},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_SIGNAL, nullptr, SigDlg_CellDialog, SigDlg_PlaceDialog},
  };
  static const ModRegStepper steppers[] = {
      {DFW_SPIN_INSTALLATION, SigDlg_StepInstallationField},
      {DFW_SPIN_ELEMENT, SigDlg_StepElementField},
  };
  // Each key is read through its getter and written through its setter, which refuses values above
  // the slot's high.
  static const CfgNumberKey keys[] = {
      {"BauformHSig", CFG_DECIMAL, SigDlg_GetBauformHSig, SigDlg_SetBauformHSig},
      {"BauformVSig", CFG_DECIMAL, SigDlg_GetBauformVSig, SigDlg_SetBauformVSig},
      {"BauformKSig", CFG_DECIMAL, SigDlg_GetBauformKSig, SigDlg_SetBauformKSig},
      {"BauformBUESig", CFG_DECIMAL, SigDlg_GetBauformBUESig, SigDlg_SetBauformBUESig},
      {"BauformSK", CFG_DECIMAL, SigDlg_GetBauformSK, SigDlg_SetBauformSK},
  };
  static const ModReg table = {"sigdlg", MODREG_LINES(commands), MODREG_LINES(kinds), MODREG_LINES(steppers), MODREG_LINES(keys)};
  return &table;
}
