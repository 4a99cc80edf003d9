/*
 * Edits the stop at a layout cell through a form. `Hsd_FillForm` fills the form from the stored
 * stop, or for a new stop from the last form stored while Store_Hst is on. `Hsd_BuildDesc` turns
 * the form into a dialog descriptor, and `Hsd_ReadDesc` reads the radios and checks back.
 * `Hsd_ApplyForm` checks the rule, the time and the pair texts, then writes through `Hst_Set` only
 * when something differs. The last stored form and its direction choice stay in file statics for
 * the next new stop.
 */
#include "dialogs/hstdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/celledit.h"

enum : u32 {
  HSD_TXT_PAIR_CHAR = 17180, HSD_TXT_TITLE = 17200, HSD_TXT_TYPES = 17201, HSD_TXT_TYPE_FIRST = 17202, HSD_TXT_OTHER = 17220,
  HSD_TXT_EXCLUDE_FIRST = 17221, HSD_TXT_RULE = 17223, HSD_TXT_LINES_NOT = 17224, HSD_TXT_TIME = 17225, HSD_TXT_PAIRS = 17226,
  HSD_TXT_MODE_FIRST = 17227, HSD_TXT_FLAGGED = 17230, HSD_TXT_DIRECTION_FIRST = 17231, HSD_TXT_DIRECTION_LABEL = 17234,
  HSD_TXT_MODE_LABEL = 17235, HSD_TXT_STYLE = 17236, HSD_TXT_NO_TRAINS = 18006, HSD_TXT_STORE = 18014, HSD_TXT_TOO_MANY = 18033, HSD_TXT_BAD_PAIR = 18034,
  HSD_TXT_FIRST_RANGE = 18035, HSD_TXT_SECOND_RANGE = 18036, HSD_TXT_TWICE = 18037, HSD_TXT_TIME_RANGE = 18038
};
enum : u16 { HELP_STOP = 41002 };
enum {
  HSD_MSG_STORE = 347, HSD_MSG_NO_TRAINS = 349, HSD_MSG_TOO_MANY = 350, HSD_MSG_BAD_PAIR = 351, HSD_MSG_FIRST_RANGE = 352,
  HSD_MSG_SECOND_RANGE = 353, HSD_MSG_TWICE = 354, HSD_MSG_TIME_RANGE = 355
};
// The direction cells right of the first two radios (dialog units).
enum { HSD_PIC_X = 178, HSD_PIC_Y = 111, HSD_PIC_STEP = 112 };
// The bits the dialog decides; the others stay as they were.
enum : u32 { HSD_FLAGS_SHOWN = 0x3FF };
enum { HSD_TYPES = 10, HSD_TIME_MAX = 600 };

// The first character of the language text separates a pair's two numbers; 's' stands in when
// there is no text.
static wch Hsd_PairChar(void) {
  const wch* t = Lng_GetText(HSD_TXT_PAIR_CHAR);
  return t && t[0] ? t[0] : u's';
}

// Writes the pairs as "N<c>:W" items joined by commas: pairs {3,2},{7,1} with 's' give
// "3s:2,7s:1". Returns 1 on a null or empty buffer or when an item would overflow; the items
// already written stay terminated.
int Hsd_FormatPairs(wch* out, i32 size, const StopPair* pairs, u32 count) {
  if (!out || size < 1) return 1;
  out[0] = 0;
  const wch c = Hsd_PairChar();
  i32 used = 0;
  for (u32 k = 0; k < count; ++k) {
    wch item[32];
    const i32 n = Fmt_Print(item, 32, k ? u",%u%c:%u" : u"%u%c:%u", u32(pairs[k].Number), c, u32(pairs[k].Weight));
    if (n < 0 || used + n > size - 1) return 1;
    // The terminator is copied with each item and overwritten by the next one, so out is a valid
    // string after every item.
    for (i32 i = 0; i <= n; ++i) out[used + i] = item[i];
    used += n;
  }
  return 0;
}

// A decimal number of at most nine digits at *s; 1 read (s moved on).
static int Hsd_Number(const wch** s, u32* value) {
  const wch* p = *s;
  u32 v = 0;
  int digits = 0;
  // A tenth digit fails the read, so v stays below 10^9 and never overflows a u32; on failure *s
  // is left where it was.
  for (; *p >= u'0' && *p <= u'9'; ++p, ++digits) {
    if (digits == 9) return 0;
    v = v * 10 + u32(*p - u'0');
  }
  if (!digits) return 0;
  *s = p;
  *value = v;
  return 1;
}

// Parses "N<c>:W" items separated by commas, with blanks allowed around them, into out, which must
// hold HST_MAX_PAIRS. It returns the count, or -1 after showing the first error found. For
// example, "3s:2, 7s:1" gives 2, while a trailing comma fails as a bad pair because nothing
// readable follows it.
i32 Hsd_ParsePairs(const wch* text, StopPair* out) {
  const wch c = Hsd_PairChar();
  i32 count = 0;
  for (const wch* s = text;;) {
    while (*s == u' ' || *s == u'\t') ++s;
    // Checked before each item is parsed, so text with one item beyond the maximum reports
    // too-many even if that item is malformed.
    if (count == HST_MAX_PAIRS) {
      Msg_ErrorId(HSD_MSG_TOO_MANY, HSD_TXT_TOO_MANY);
      return -1;
    }
    u32 a = 0, b = 0;
    // The short-circuit order matters: the separator and the colon are consumed only after the
    // first number is read.
    if (!Hsd_Number(&s, &a) || *s++ != c || *s++ != u':' || !Hsd_Number(&s, &b)) {
      Msg_ErrorId(HSD_MSG_BAD_PAIR, HSD_TXT_BAD_PAIR);
      return -1;
    }
    while (*s == u' ' || *s == u'\t') ++s;
    if (*s && *s != u',') {
      Msg_ErrorId(HSD_MSG_BAD_PAIR, HSD_TXT_BAD_PAIR);
      return -1;
    }
    // The first number may be 0; the second must be at least 1.
    if (a > HSD_PAIR_FIRST_MAX) {
      Msg_ErrorId(HSD_MSG_FIRST_RANGE, HSD_TXT_FIRST_RANGE);
      return -1;
    }
    if (b < 1 || b > HSD_PAIR_SECOND_MAX) {
      Msg_ErrorId(HSD_MSG_SECOND_RANGE, HSD_TXT_SECOND_RANGE);
      return -1;
    }
    // Only the first number must be unique; the message quotes it with the separator, as in "3s".
    for (i32 k = 0; k < count; ++k)
      if (out[k].Number == a) {
        wch msg[200];
        Fmt_Print(msg, 200, u"%s: \"%u%c\"", Lng_GetText(HSD_TXT_TWICE), a, c);
        Msg_ErrorText(HSD_MSG_TWICE, msg);
        return -1;
      }
    out[count].Number = u16(a);
    out[count].Weight = u16(b);
    ++count;
    if (!*s) return count;
    ++s;
  }
}

// ---------------------------------------------------------------- the dialog

// The direction bits of the element's own direction and of the opposite one.
static u8 Hsd_Own(u32 code) { return u8(1u << (code & 7)); }
// The low three bits of the code pick a direction bit, and the opposite direction flips the lowest
// of them. For code 5, the own bit is 0x20 and the opposite bit is 0x10.
static u8 Hsd_Opposite(u32 code) { return u8(1u << ((code & 7) ^ 1)); }

// The last stop stored with OK, while the program runs: what a new stop
// starts from while Store_Hst is on. Its direction is kept as the choice
// (own, opposite, both), since the next stop may face another way.
static StopForm g_hsdLast;
// 0 own, 1 opposite, 2 both; the bits are worked out again against each new cell's code.
static int g_hsdLastDirection = -1;  // -1: none stored since the start
// Switched by the Store_Hst key; while it is 0, new stops start from the defaults.
static u32 g_hsdStoreLast = 1;

u32 Hsd_GetStoreLast(void) { return g_hsdStoreLast; }
// Only 0 and 1 are accepted; any other value is refused with 1.
int Hsd_SetStoreLast(u32 on) {
  if (on > 1) return 1;
  g_hsdStoreLast = on;
  return 0;
}

// Any mask other than the own bit alone or the opposite bit alone, including both bits, counts as
// 2.
static int Hsd_DirectionChoice(const StopForm* f) {
  return f->dirMask == Hsd_Own(f->code) ? 0 : f->dirMask == Hsd_Opposite(f->code) ? 1 : 2;
}

static void Hsd_RememberLast(const StopForm* f) {
  g_hsdLast = *f;
  g_hsdLastDirection = Hsd_DirectionChoice(f);
}

// Returns 0 for a new stop and 1 for a stop found at the cell; `exists` is set before the word
// buffer is allocated.
int Hsd_FillForm(StopForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = StopForm{};
  Eld_StartCellForm(f, x, y, level, code);
  const StopRec* s = Hst_Find(x, y, level);
  if (!s) {
    // A new stop defaults to both directions and the cell's own style.
    f->dirMask = u8(Hsd_Own(code) | Hsd_Opposite(code));
    f->kind = Ewin_CellBauform(code);
    // Only the texts, bits and direction choice are copied, never the cell or its code. A last
    // choice of "own" on code 5 thus becomes bit 0x04 on code 2.
    if (g_hsdStoreLast && g_hsdLastDirection >= 0) {
      const StopForm& l = g_hsdLast;
      f->typeMask = l.typeMask;
      f->flags = l.flags;
      f->extraMs = l.extraMs;
      Str_Copy(f->rule, l.rule);
      Str_Copy(f->time, l.time);
      Str_Copy(f->pairs, l.pairs);
      if (g_hsdLastDirection == 0) f->dirMask = Hsd_Own(code);
      if (g_hsdLastDirection == 1) f->dirMask = Hsd_Opposite(code);
    }
    return 0;
  }
  f->exists = 1;
  u32 pairCount = 0, wordCount = 0, extra = 0, flags = 0;
  u8 dirs = 0;
  StopPair pairs[HST_MAX_PAIRS];
  u32* words = static_cast<u32*>(Heap_Alloc(HST_MAX_WORDS * sizeof(u32)));
  if (!words) return 1;
  // Hst_GetInfo fills the counts and arrays; its return value is the type mask.
  f->typeMask = u32(Hst_GetInfo(x, y, level, &pairCount, pairs, &wordCount, words, &extra, &dirs, &flags));
  f->flags = flags;
  f->dirMask = dirs;
  f->kind = s->Kind;
  f->extraMs = extra;
  if (wordCount) Rule_Format(f->rule, RULE_TEXT_SIZE, words, 0, 1, i32(wordCount));
  // The extra time is held in milliseconds but shown in whole seconds, so 45500 shows as "45".
  if (flags & HST_F_EXTRA) Fmt_Print(f->time, HSD_TIME_SIZE, u"%u", extra / 1000);
  if ((flags & HST_F_PAIRS) && pairCount) Hsd_FormatPairs(f->pairs, HSD_PAIRS_SIZE, pairs, pairCount);
  Heap_Free(words);
  return 1;
}

// The mode radio takes flag bit 2 over bit 1, so flags 3 select the third radio. The direction
// radio uses the same 0/1/2 choice as Hsd_DirectionChoice.
static int Hsd_BuildDesc(DlgBuild* b, StopForm* f) {
  const u8 on = DLG_BUTTON_CHECKED;
  Dfw_AddTitle(b, HSD_TXT_TITLE, HELP_STOP, f->focus);
  Dfw_AddStatic(b, HSD_ID_TYPES_LABEL, HSD_TXT_TYPES);
  Dfw_AddStatic(b, HSD_ID_RULE_LABEL, HSD_TXT_RULE);
  Dfw_AddStatic(b, HSD_ID_TIME_LABEL, HSD_TXT_TIME);
  Dfw_AddStatic(b, HSD_ID_PAIRS_LABEL, HSD_TXT_PAIRS);
  Dfw_AddStatic(b, HSD_ID_DIRECTION_LABEL, HSD_TXT_DIRECTION_LABEL);
  Dfw_AddStatic(b, HSD_ID_MODE_LABEL, HSD_TXT_MODE_LABEL);
  for (u16 k = 0; k < HSD_TYPES; ++k)
    Dfw_AddCheck(b, u16(HSD_ID_TYPE + k), u16(HSD_TXT_TYPE_FIRST + k), (f->typeMask >> k) & 1 ? on : 0);
  Dfw_AddCheck(b, HSD_ID_OTHER, HSD_TXT_OTHER, (f->flags & HST_F_OTHER_CATEGORIES) ? on : 0);
  Dfw_AddCheck(b, HSD_ID_EXCLUDE, HSD_TXT_EXCLUDE_FIRST, (f->flags & 4) ? on : 0);
  Dfw_AddCheck(b, HSD_ID_EXCLUDE + 1, u16(HSD_TXT_EXCLUDE_FIRST + 1), (f->flags & 8) ? on : 0);
  Dfw_AddCheck(b, HSD_ID_LINES_NOT, HSD_TXT_LINES_NOT, (f->flags & HST_F_LINES_NOT) ? on : 0);
  Dfw_AddCheck(b, HSD_ID_FLAGGED, HSD_TXT_FLAGGED, (f->flags & HST_F_FLAGGED) ? on : 0);
  const u32 mode = (f->flags & 2) ? 2 : (f->flags & 1) ? 1 : 0;
  for (u16 k = 0; k < 3; ++k) Dfw_AddRadio(b, u16(HSD_ID_MODE + k), u16(HSD_TXT_MODE_FIRST + k), mode == k ? on : 0);
  const u8 own = Hsd_Own(f->code), opposite = Hsd_Opposite(f->code);
  const int dir = f->dirMask == own ? 0 : f->dirMask == opposite ? 1 : 2;
  Eld_AddDirectionRadios(b, HSD_ID_DIRECTION, HSD_TXT_DIRECTION_FIRST, dir);
  Eld_AddDirectionCells(b, f->code, HSD_PIC_X, HSD_PIC_Y, HSD_PIC_STEP, 0);
  // Hst_IsCode gives the range of styles offered for this code in the style bar.
  u32 low = 0, high = 0;
  Hst_IsCode(f->code, &low, &high);
  Eld_AddStyleBar(b, HSD_ID_STYLE_LABEL, HSD_TXT_STYLE, f->code, f->kind, low, high);
  Dfw_AddEdit(b, HSD_ID_RULE, f->rule, RULE_TEXT_SIZE, 0, 0, 0);
  Dfw_AddEdit(b, HSD_ID_TIME, f->time, HSD_TIME_SIZE, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, HSD_TIME_MAX);
  Dfw_AddEdit(b, HSD_ID_PAIRS, f->pairs, HSD_PAIRS_SIZE, 0, 0, 0);
  // The descriptor ends with the cell's coordinates and level.
  return Eld_BuildEndCellForm(b, f->x, f->y, f->level);
}

// The radios and check boxes read back into the form's bits.
static void Hsd_ReadDesc(const DlgDesc* desc, StopForm* f) {
  // Bits above the ten type checks are kept as stored; mask 0x1405 keeps 0x1400 before the checks
  // are added.
  u32 types = f->typeMask & ~((1u << HSD_TYPES) - 1);
  for (int k = 0; k < HSD_TYPES; ++k)
    if (Dfw_IsChecked(desc, HSD_ID_TYPE + k)) types |= 1u << k;
  f->typeMask = types;
  // The rule, time and pair bits follow their fields when OK stores.
  u32 flags = f->flags & ~u32(1 | 2 | 4 | 8 | HST_F_OTHER_CATEGORIES | HST_F_FLAGGED | HST_F_LINES_NOT);
  // The first mode radio leaves both mode bits clear.
  if (Dfw_IsChecked(desc, HSD_ID_MODE + 1)) flags |= 1;
  else if (Dfw_IsChecked(desc, HSD_ID_MODE + 2)) flags |= 2;
  if (Dfw_IsChecked(desc, HSD_ID_EXCLUDE)) flags |= 4;
  if (Dfw_IsChecked(desc, HSD_ID_EXCLUDE + 1)) flags |= 8;
  if (Dfw_IsChecked(desc, HSD_ID_OTHER)) flags |= HST_F_OTHER_CATEGORIES;
  if (Dfw_IsChecked(desc, HSD_ID_FLAGGED)) flags |= HST_F_FLAGGED;
  if (Dfw_IsChecked(desc, HSD_ID_LINES_NOT)) flags |= HST_F_LINES_NOT;
  f->flags = flags;
  const u8 own = Hsd_Own(f->code), opposite = Hsd_Opposite(f->code);
  // When neither of the first two direction radios is checked, both directions are set.
  if (Dfw_IsChecked(desc, HSD_ID_DIRECTION)) f->dirMask = own;
  else if (Dfw_IsChecked(desc, HSD_ID_DIRECTION + 1)) f->dirMask = opposite;
  else f->dirMask = u8(own | opposite);
  u32 low = 0, high = 0;
  Hst_IsCode(f->code, &low, &high);
  f->kind = Eld_ReadStyleBar(desc, f->kind, low, high);
}

// 1 when the stop at the form's cell holds exactly these values.
static int Hsd_Same(const StopForm* f, u32 flags, u32 extra, u32 wordCount, const u32* words, u32 pairCount,
                    const StopPair* pairs) {
  // Compares against the stored stop field by field; the extra time counts only when the time flag
  // is set. Stored pairs are read as a count followed by number and weight, so two pairs are {2,
  // n0, w0, n1, w1}.
  const StopRec* s = Hst_Find(f->x, f->y, f->level);
  if (!s || s->TypeMask != f->typeMask || s->Flags != flags || s->DirMask != f->dirMask || s->Kind != f->kind ||
      ((flags & HST_F_EXTRA) && s->Extra != extra) || s->WordCount != wordCount)
    return 0;
  for (u32 k = 0; k < wordCount; ++k)
    if (s->Words[k] != words[k]) return 0;
  const u32 had = (s->Pairs && (s->Flags & HST_F_PAIRS)) ? s->Pairs[0] : 0;
  if (had != pairCount) return 0;
  for (u32 k = 0; k < pairCount; ++k)
    if (s->Pairs[1 + 2 * k] != pairs[k].Number || s->Pairs[2 + 2 * k] != pairs[k].Weight) return 0;
  return 1;
}

// Checks run in the order types, rule, time, pairs, and each failure returns to the form with
// focus on the offending control. A new stop is always written; an existing one is written only
// when it differs, otherwise the result is unchanged.
static int Hsd_ApplyForm(StopForm* f) {
  // A stop must serve at least one of the ten types or the other categories.
  if ((f->typeMask & ((1u << HSD_TYPES) - 1)) == 0 && !(f->flags & HST_F_OTHER_CATEGORIES)) {
    Msg_ErrorId(HSD_MSG_NO_TRAINS, HSD_TXT_NO_TRAINS);
    return Dfw_FormAgain(&f->focus, HSD_ID_TYPE);
  }
  i32 wordCount = 0;
  int answer = DFW_FORM_REFUSED;
  // A null result means the rule was refused, and answer already holds the form's reply; otherwise
  // words is heap memory and is freed on every later path.
  u32* words = Eld_ReadRuleField(f->rule, RULE_MODE_STOP, HSD_MSG_STORE, HSD_TXT_STORE, &f->focus, HSD_ID_RULE, &wordCount,
                                 &answer);
  if (!words) return answer;
  u32 flags = f->flags & ~u32(HST_F_EXTRA | HST_F_PAIRS | HST_F_LINES);
  // A non-empty rule sets exactly one of the lines flags, chosen by the lines-not check box.
  if (wordCount > 0) flags |= (f->flags & HST_F_LINES_NOT) ? HST_F_LINES_NOT : HST_F_LINES_ONLY;
  u32 extra = 0;
  if (f->time[0]) {
    i32 seconds = 0;
    const DfwFieldCheck time[] = {
        {HSD_ID_TIME, f->time, 0, HSD_TIME_MAX, HSD_MSG_TIME_RANGE, HSD_TXT_TIME_RANGE, 0, &seconds, 0, 0}};
    // Returns the id of the field that failed, 0 when none; 30 seconds are then stored as 30000
    // ms.
    if (const i32 bad = Dfw_CheckFields(time, 1)) {
      Heap_Free(words);
      return Dfw_FormAgain(&f->focus, bad);
    }
    extra = u32(seconds) * 1000;
    flags |= HST_F_EXTRA;
  }
  StopPair pairs[HST_MAX_PAIRS];
  i32 pairCount = 0;
  if (f->pairs[0]) {
    pairCount = Hsd_ParsePairs(f->pairs, pairs);
    if (pairCount < 0) {
      Heap_Free(words);
      return Dfw_FormAgain(&f->focus, HSD_ID_PAIRS);
    }
    flags |= HST_F_PAIRS;
  }
  int r = DFW_FORM_UNCHANGED;
  if (!f->exists || !Hsd_Same(f, flags, extra, u32(wordCount), words, u32(pairCount), pairs)) {
    if (Hst_Set(f->x, f->y, f->level, u32(pairCount), pairs, u32(wordCount), words, f->kind,
                (flags & HST_F_EXTRA) ? extra : f->extraMs, f->dirMask, flags, f->typeMask) != 0) {
      Msg_ErrorId(HSD_MSG_STORE, HSD_TXT_STORE);
      r = DFW_FORM_REFUSED;
    } else {
      r = DFW_FORM_STORED;
      Eld_RememberStyle(Dlg_GetBauformHst, Dlg_SetBauformHst, f->kind);
    }
  }
  Heap_Free(words);
  // Both stored and unchanged forms become the last stop for the next new one.
  if (r != DFW_FORM_REFUSED) Hsd_RememberLast(f);
  return r;
}

// Pairs the stop template with this file's build, read and apply steps and the shared info button.
const DfwForm<StopForm> g_hsdForm = {HSD_DLG, nullptr, Hsd_BuildDesc, Hsd_ReadDesc, Hsd_ApplyForm,
                                        Eld_FormInfoButton<StopForm>, nullptr};

// The form's answer is reduced to whether it ended with OK.
int Dlg_EditStop(i32 x, i32 y, i32 level, u32 code) {
  return Eld_RunCellFormWith(&g_hsdForm, Hsd_FillForm, x, y, level, code, 0,
                             [](int answer, const StopForm&) { return Eld_FormOk(answer); });
}

// ---------------------------------------------------------------- registration

const ModReg* HstDlg_Registration(void) {
  // Registers the stop editor for stop cells and the Store_Hst key that switches reuse of the last
  // form.
  static const ModRegKind kinds[] = {
      {EWIN_KIND_STOP, Dlg_EditStop, nullptr, nullptr},
  };
  static const CfgNumberKey keys[] = {
      {"Store_Hst", CFG_LETTERS, Hsd_GetStoreLast, Hsd_SetStoreLast},
  };
  static const ModReg table = {"hstdlg", nullptr, 0, MODREG_LINES(kinds), nullptr, 0, MODREG_LINES(keys)};
  return &table;
}
