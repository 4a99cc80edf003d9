/*
 * The timetable point dialog and its list. Tpd_FillForm allocates two weeks of schedule bytes and
 * a rule word buffer, loads the cell's point or defaults for a new one, and keeps read* copies of
 * every field. The dialog shows the hour lines of one weekday at a time; Tpd_ShowDay parses the
 * shown page back into the week before it switches to another day. Tpd_ApplyForm checks the name,
 * asks about renaming parts and joining another point, and parses the rule and schedule. It then
 * creates or updates the point, and stores the lists, only where they differ from the read copies.
 * Copy, paste and the settings sub-dialog work on the same form, and Dlg_EditTp runs it from one
 * static form that cannot be opened twice at once.
 */
#include "dialogs/tpdlg.h"
#include "shell/modreg.h"

#include "dialogs/dwxdlg.h"
#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "dialogs/tshift.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/map.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

enum : u32 {
  TPD_TXT_TITLE = 21120, TPD_TXT_NAME = 21121, TPD_TXT_DIRECTION_FIRST = 21122, TPD_TXT_RULE = 21125, TPD_TXT_HOURS = 21126,
  TPD_TXT_DAYS = 21127, TPD_TXT_SETTINGS = 21128, TPD_TXT_SHIFT = 21129, TPD_TXT_STYLE = 21130,
  TPD_TXT_NAME_EMPTY = 21040, TPD_TXT_NAME_BAD = 21041, TPD_TXT_NAME_LONG = 21042, TPD_TXT_NAME_UNREADABLE = 21043,
  TPD_TXT_FULL = 21046, TPD_TXT_TOO_MANY_PARTS = 21047,
  TPD_TXT_RENAME_PARTS = 21132, TPD_TXT_RENAME_ASK = 21133, TPD_TXT_NAME_TAKEN = 21134, TPD_TXT_JOIN = 21135, TPD_TXT_JOIN_ASK = 21136,
  TPD_TXT_JOIN_LISTS = 21137, TPD_TXT_JOIN_LISTS_ASK = 21138,
  TPD_TXT_SUB_TITLE = 21220, TPD_TXT_SUB_CAPACITY = 21221, TPD_TXT_SUB_QUEUE = 21222, TPD_TXT_SUB_RESETS = 21223,
  TPD_TXT_SUB_REPORT_IDLE = 21224, TPD_TXT_SUB_REPORT_LATE = 21225, TPD_TXT_SUB_EXTRA = 21226, TPD_TXT_QUEUE_RANGE = 21060,
  TPD_TXT_QUEUE_ABOVE = 21061, TPD_TXT_EXTRA_RANGE = 18038, TPD_TXT_NO_TIME = 18028
};
enum : u16 { HELP_TP = 41308, HELP_SETTINGS = 41316 };
enum {
  TPD_MSG_FULL = 816, TPD_MSG_STORE = 817, TPD_MSG_TOO_MANY_PARTS = 818, TPD_MSG_UPDATE = 876, TPD_MSG_COPY = 880, TPD_MSG_NAME_EMPTY = 882,
  TPD_MSG_NAME_BAD = 883, TPD_MSG_NAME_LONG = 884, TPD_MSG_NAME_UNREADABLE = 885, TPD_MSG_RENAME = 887, TPD_MSG_NAME_TAKEN = 888,
  TPD_MSG_JOIN = 889, TPD_MSG_JOIN_LISTS = 890, TPD_MSG_QUEUE_RANGE = 877, TPD_MSG_QUEUE_ABOVE = 878, TPD_MSG_EXTRA_RANGE = 786,
  TPD_MSG_NO_TIME = 356
};
enum { TPD_ANSWER_YES = 3, TPD_ANSWER_NO = 4 };
// The direction cells right of the first two radios (dialog units).
enum { TPD_PIC_X = 95, TPD_PIC_Y = 22, TPD_PIC_STEP = 112 };

// The size of f->days and f->readDays: seven days of TIM_DAY_SIZE bytes each.
static const u32 kWeekBytes = 7u * TIM_DAY_SIZE;

// Clears the hour lines and lets Rule_ScheduleToLines fill them with the day's page and the mask
// of days sharing it. When that mask is 0, only the day itself is checked: day 3 gives 1 << 2,
// which is 4.
static void Tpd_LoadDay(TpForm* f, int day) {
  for (i32 k = 0; k < RULE_HOUR_LINES * RULE_HOUR_LINE; ++k) f->lines[k] = 0;
  u32 mask = 0;
  Rule_ScheduleToLines(f->days, day, &mask, f->lines);
  f->day = day;
  f->dayMask = mask ? mask : 1u << (day - 1);
}

// The pointers are set to null after freeing, so the form never holds a freed pointer.
void Tpd_FreeForm(TpForm* f) {
  Heap_Free(f->days);
  Heap_Free(f->readDays);
  Heap_Free(f->readWords);
  f->days = f->readDays = nullptr;
  f->readWords = nullptr;
}

int Tpd_FillForm(TpForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = TpForm{};
  Eld_StartCellForm(f, x, y, level, code);
  f->days = static_cast<u8(*)[TIM_DAY_SIZE]>(Heap_Alloc(kWeekBytes));
  f->readDays = static_cast<u8(*)[TIM_DAY_SIZE]>(Heap_Alloc(kWeekBytes));
  f->readWords = static_cast<u32*>(Heap_Alloc(RULE_WORDS_MAX * sizeof(u32)));
  // If any allocation fails, all three buffers are released and -1 is returned; Dlg_EditTp turns
  // this into a no-memory message.
  if (!f->days || !f->readDays || !f->readWords) {
    Tpd_FreeForm(f);
    return -1;
  }
  Tp_IsCode(code, &f->kindLow, &f->kindHigh);
  wch name[TP_NAME_MAX + 1] = {0};
  u32 parts = 0;
  // A result of 0 means a point exists at the cell; all its fields, its part count and its rule
  // words come from that call.
  if (Tp_GetInfo(x, y, level, f->days, f->readWords, &f->readWordCount, &parts, &f->id, &f->extra, f->resets,
                 &f->capacity, &f->queueCount, &f->dirMask, &f->flags, name) == 0) {
    f->exists = 1;
    f->parts = parts;
    f->kind = Tp_GetValue(x, y, level);
    Str_Copy(f->name, name);
    if (f->readWordCount) Rule_Format(f->rule, RULE_TEXT_SIZE, f->readWords, 0, 1, i32(f->readWordCount));
  } else {
    // No weekday has a time.
    for (int d = 0; d < 7; ++d) {
      f->days[d][0] = u8(1u << d);
      f->days[d][1] = 255;
      f->days[d][2] = 0;
    }
    f->dirMask = Eld_DirectionMask(code, 0, 2);
    f->kind = Ewin_CellBauform(code);
    // A free name is taken and parsed as a token into the name field.
    Tp_MakeFreeName(name);
    Str_ParseToken(name, f->name, nullptr, nullptr, TP_NAME_MAX);
  }
  // The read* copies are what Tpd_FieldsChanged and Tpd_ListsChanged compare against. The name is
  // kept as a parsed token, the same form the name takes in Tpd_ApplyForm.
  Str_ParseToken(f->name, f->readName, nullptr, nullptr, TP_NAME_MAX);
  f->readKind = f->kind, f->readDirMask = f->dirMask, f->readFlags = f->flags;
  f->readCapacity = f->capacity, f->readQueueCount = f->queueCount, f->readExtra = f->extra;
  for (int i = 0; i < TP_RESET_TIMES; ++i) f->readResets[i] = f->resets[i];
  Mem_Copy(f->readDays, f->days, i32(kWeekBytes));
  // The dialog opens on day 1, Monday, the day the F2 key also shows.
  Tpd_LoadDay(f, 1);
  return f->exists;
}

static int Tpd_BuildDesc(DlgBuild* b, TpForm* f) {
  static wch title[80];
  static wch hours[RULE_HOUR_LINES][4];
  const u8 on = DLG_BUTTON_CHECKED;
  // The shown weekday in the title: the boxes may hold several days.
  Fmt_Print(title, 80, u"%s %s (%s)", Lng_GetText(TPD_TXT_TITLE), f->readName, Lng_GetText(u32(LNG_TEXT_WEEKDAY + f->day)));
  Dfw_AddTitleString(b, title, HELP_TP, f->focus);
  Dfw_AddStatic(b, TPD_ID_NAME_LABEL, TPD_TXT_NAME);
  Dfw_AddStatic(b, TPD_ID_RULE_LABEL, TPD_TXT_RULE);
  Dfw_AddStatic(b, TPD_ID_HOURS_LABEL, TPD_TXT_HOURS);
  Dfw_AddStatic(b, TPD_ID_DAYS_LABEL, TPD_TXT_DAYS);
  Dfw_AddEdit(b, TPD_ID_NAME, f->name, TPD_NAME_FIELD, DLG_EDIT_SPIN | DLG_EDIT_TRIM, DFW_SPIN_TP, DFW_SPIN_TP);
  const int dir = Eld_DirectionChoice(f->code, f->dirMask);
  Eld_AddDirectionRadios(b, TPD_ID_DIRECTION, TPD_TXT_DIRECTION_FIRST, dir);
  Eld_AddDirectionCells(b, f->code, TPD_PIC_X, TPD_PIC_Y, TPD_PIC_STEP, 0);
  Eld_AddStyleBar(b, TPD_ID_STYLE_LABEL, TPD_TXT_STYLE, f->code, f->kind, f->kindLow, f->kindHigh);
  Dfw_AddEdit(b, TPD_ID_RULE, f->rule, RULE_TEXT_SIZE, 0, 0, 0);
  for (u16 k = 0; k < 7; ++k)
    Dfw_AddCheck(b, u16(TPD_ID_DAY_FIRST + k), u16(LNG_TEXT_WEEKDAY + 1 + k), (f->dayMask >> k) & 1 ? on : 0);
  for (u16 h = 0; h < RULE_HOUR_LINES; ++h) {
    Fmt_Print(hours[h], 4, u"%02u", u32(h));
    Dfw_AddStaticString(b, u16(TPD_ID_HOUR_LABEL_FIRST + h), hours[h]);
    // Hour h edits the RULE_HOUR_LINE units starting at h * RULE_HOUR_LINE in f->lines, with a
    // spin range of 0 to 59.
    Dfw_AddEdit(b, u16(TPD_ID_HOUR_FIRST + h), f->lines + h * RULE_HOUR_LINE, RULE_HOUR_LINE, DLG_EDIT_SPIN, 0, 59);
  }
  Dfw_AddCaption(b, TPD_BTN_COPY, DFW_TEXT_COPY, 0);
  Dfw_AddCaption(b, TPD_BTN_PASTE, DFW_TEXT_PASTE, 0);
  Dfw_AddCaption(b, TPD_BTN_SETTINGS, TPD_TXT_SETTINGS, 0);
  Dfw_AddCaption(b, TPD_BTN_SHIFT, TPD_TXT_SHIFT, 0);
  return Eld_BuildEndCellForm(b, f->x, f->y, f->level);
}

// The radios, weekday boxes and the style bar read back into the form.
static void Tpd_ReadDesc(const DlgDesc* desc, TpForm* f) {
  f->dirMask = Eld_DirectionMask(f->code, f->dirMask, Eld_RadioChoice(desc, TPD_ID_DIRECTION, 3));
  u32 days = 0;
  for (int k = 0; k < 7; ++k)
    if (Dfw_IsChecked(desc, TPD_ID_DAY_FIRST + k)) days |= 1u << k;
  // An empty mask is possible when every weekday box is cleared.
  f->dayMask = days;
  f->kind = Eld_ReadStyleBar(desc, f->kind, f->kindLow, f->kindHigh);
}

// Checks the shown page with Rule_ParseSchedule into a scratch day, of which only the failing hour
// is used. On success, the page is written to every day in dayMask and the new day is loaded, and
// 0 is returned. On failure, the id of the bad hour line is returned (the first line if the hour
// is out of range) and the page stays as it is. A failed allocation also returns the first line.
i32 Tpd_ShowDay(TpForm* f, int day) {
  u8* group = static_cast<u8*>(Heap_Alloc(TIM_DAY_SIZE));
  if (!group) {
    Msg_ErrorId(TPD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    return TPD_ID_HOUR_FIRST;
  }
  i32 hour = 0;
  const int r = Rule_ParseSchedule(f->lines, &hour, group, nullptr);
  Heap_Free(group);
  if (r != RULE_SCHED_OK) return TPD_ID_HOUR_FIRST + (hour >= 0 && hour < RULE_HOUR_LINES ? hour : 0);
  Rule_LinesToSchedule(f->lines, f->dayMask, f->days);
  Tpd_LoadDay(f, day);
  return 0;
}

// Returns 0 and writes the token when the name parses. Otherwise it shows the message for the kind
// of failure and returns 1; a bad character is quoted, or shown as a blank when none was reported.
int Tpd_CheckName(const wch* field, wch* token) {
  wch stop = 0;
  const int t = Str_ParseToken(field, token, nullptr, &stop, TP_NAME_MAX);
  if (t == STR_TOKEN_OK) return 0;
  if (t == STR_TOKEN_EMPTY) {
    Msg_ErrorId(TPD_MSG_NAME_EMPTY, TPD_TXT_NAME_EMPTY);
  } else if (t == STR_TOKEN_BAD_CHAR) {
    wch text[200];
    Fmt_Print(text, 200, u"%s \"%c\"", Lng_GetText(TPD_TXT_NAME_BAD), stop ? stop : u' ');
    Msg_ErrorText(TPD_MSG_NAME_BAD, text);
  } else if (t == STR_TOKEN_TOO_LONG) {
    Msg_ErrorId(TPD_MSG_NAME_LONG, TPD_TXT_NAME_LONG);
  } else {
    Msg_ErrorId(TPD_MSG_NAME_UNREADABLE, TPD_TXT_NAME_UNREADABLE);
  }
  return 1;
}

// A question of two texts, the second after a name when one is given.
static int Tpd_Ask(u32 number, u32 first, const wch* name, u32 second) {
  wch text[300];
  if (name) Fmt_Print(text, 300, u"%s \"%s\"\r\n%s", Lng_GetText(first), name, Lng_GetText(second));
  else Fmt_Print(text, 300, u"%s\r\n%s", Lng_GetText(first), Lng_GetText(second));
  return Msg_Ask(number, text, 1);
}

static int Tpd_SameText(const wch* a, const wch* b) {
  const i32 n = Str_Len(a);
  // Equal when both lengths match and the first n two-byte units compare equal.
  return n == Str_Len(b) && Mem_Compare(a, b, n * 2) == 0;
}

static int Tpd_FieldsChanged(const TpForm* f, const wch* token) {
  // A new point, or a new name, always counts as changed.
  if (!f->exists || !Tpd_SameText(token, f->readName)) return 1;
  if (f->kind != f->readKind || f->dirMask != f->readDirMask || f->flags != f->readFlags ||
      f->capacity != f->readCapacity || f->queueCount != f->readQueueCount || f->extra != f->readExtra)
    return 1;
  for (int i = 0; i < TP_RESET_TIMES; ++i)
    if (f->resets[i] != f->readResets[i]) return 1;
  return 0;
}

static int Tpd_ListsChanged(const TpForm* f, const u32* words, u32 count) {
  // Compares the rule words by count and bytes, then each day's schedule through
  // Tim_ScheduleCompare.
  if (!f->exists || count != f->readWordCount || Mem_Compare(words, f->readWords, i32(count * sizeof(u32))))
    return 1;
  for (int d = 0; d < 7; ++d)
    if (Tim_ScheduleCompare(f->days[d], f->readDays[d]) != 0) return 1;
  return 0;
}

static int Tpd_ApplyForm(TpForm* f) {
  int stored = 0;
  wch token[TP_NAME_MAX + 1];
  if (Tpd_CheckName(f->name, token)) return Dfw_FormAgain(&f->focus, TPD_ID_NAME);
  const int renamed = f->exists && !Tpd_SameText(token, f->readName);
  // Which parts take the new name, and whether the cell joins another point.
  int allParts = !f->exists || f->parts <= 1;
  if (renamed && f->parts > 1) {
    const int a = Tpd_Ask(TPD_MSG_RENAME, TPD_TXT_RENAME_PARTS, nullptr, TPD_TXT_RENAME_ASK);
    if (a != TPD_ANSWER_YES && a != TPD_ANSWER_NO) return Dfw_FormAgain(&f->focus, TPD_ID_NAME);
    allParts = a == TPD_ANSWER_YES;
  }
  const TimetablePoint* other = Tp_FindByName(token);
  // The cell joins another point when a different point, by Id, already carries the name.
  const int joins = other && (!f->exists || other->Id != f->id);
  int listsToo = 1;
  if (joins) {
    // Renaming every part of a point of several parts to a taken name is refused outright.
    if (f->exists && f->parts > 1 && allParts) {
      Msg_ErrorId(TPD_MSG_NAME_TAKEN, TPD_TXT_NAME_TAKEN);
      return Dfw_FormAgain(&f->focus, TPD_ID_NAME);
    }
    if (Tpd_Ask(TPD_MSG_JOIN, TPD_TXT_JOIN, token, TPD_TXT_JOIN_ASK) != TPD_ANSWER_YES) return Dfw_FormAgain(&f->focus, TPD_ID_NAME);
    const int a = Tpd_Ask(TPD_MSG_JOIN_LISTS, TPD_TXT_JOIN_LISTS, f->exists ? f->readName : token, TPD_TXT_JOIN_LISTS_ASK);
    if (a != TPD_ANSWER_YES && a != TPD_ANSWER_NO) return Dfw_FormAgain(&f->focus, TPD_ID_NAME);
    listsToo = a == TPD_ANSWER_YES;
  }
  // The rule and the shown page.
  u32* words = static_cast<u32*>(Heap_Alloc(RULE_WORDS_MAX * sizeof(u32)));
  if (!words) {
    Msg_ErrorId(TPD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    return DFW_FORM_REFUSED;
  }
  u32 count = 0;
  i32 bad = 0;
  // On failure, bad is ELD_RULE_LINE for the rule field or the index of the bad hour line, and the
  // focus goes there.
  const int parsed = Dlg_ParseRuleAndSchedule(f->rule, f->lines, f->dayMask, f->days, words, &count, &bad);
  if (parsed != 0) {
    Heap_Free(words);
    return Dfw_FormAgain(&f->focus, bad == ELD_RULE_LINE ? TPD_ID_RULE : TPD_ID_HOUR_FIRST + bad);
  }
  // Name, style, directions and the settings: a new cell or a part that
  // leaves its point is made anew (joining a point of that name); else the
  // point is changed in place.
  const int create = !f->exists || joins || (renamed && !allParts);
  if (create || Tpd_FieldsChanged(f, token)) {
    int r;
    if (create) {
      r = Tp_Create(f->x, f->y, f->level, f->extra, f->resets, f->capacity, f->queueCount, f->kind, f->dirMask,
                    f->flags, token);
      if (r == TP_FULL) Msg_ErrorId(TPD_MSG_FULL, TPD_TXT_FULL);
      else if (r == TP_TOO_MANY_CELLS) Msg_ErrorId(TPD_MSG_TOO_MANY_PARTS, TPD_TXT_TOO_MANY_PARTS);
      else if (r != TP_OK) Msg_ErrorId(TPD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    } else {
      r = Tp_Update(f->x, f->y, f->level, f->extra, f->resets, f->capacity, f->queueCount, f->kind, f->dirMask,
                    f->flags, token);
      if (r != TP_OK) Msg_ErrorText(TPD_MSG_UPDATE, u"???");
    }
    if (r != TP_OK) {
      Heap_Free(words);
      return Dfw_FormAgain(&f->focus, TPD_ID_NAME);
    }
    // On the kind's own value too, as the pictures read it.
    Tp_SetValue(f->x, f->y, f->level, f->kind);
    stored = f->stored = 1;
  }
  // The rule and the week: a cell that joined another point keeps that
  // point's lists unless asked to give it its own.
  if (listsToo && (create || Tpd_ListsChanged(f, words, count))) {
    if (Dlg_StoreRuleAndSchedule(f->x, f->y, f->level, f->days, words, count) != 0) {
      Heap_Free(words);
      // The point may already have been created above, so exists is read again from the cell
      // before the form is shown again.
      f->exists = Tp_FindAtCell(f->x, f->y, f->level) != nullptr;
      return Dfw_FormAgain(&f->focus, TPD_ID_NAME);
    }
    stored = f->stored = 1;
  }
  Heap_Free(words);
  if (stored) {
    Ewin_SetModified();
    // The chosen style is remembered for the next new point, but only when something was stored.
    Eld_RememberStyle(Dlg_GetBauformTp, Dlg_SetBauformTp, f->kind);
  }
  return stored ? DFW_FORM_STORED : DFW_FORM_UNCHANGED;
}

// ---------------------------------------------------------------- clipboard

void Tpd_FormatExtraLine(const TpForm* f, wch* out, i32 size) {
  // The refusal kind is the index of the first of REFUSE2, REFUSE3 and REFUSE4 that is set, or 0
  // for none. The line holds the kind, the idle and late reports as 1 or 0, capacity, queue count,
  // the six reset times in hex, and the extra time or -1.
  const u32 kind = (f->flags & TP_F_REFUSE2) ? 1 : (f->flags & TP_F_REFUSE3) ? 2 : (f->flags & TP_F_REFUSE4) ? 3 : 0;
  const PackedWeekTime* t = f->resets;
  Fmt_Print(out, size, u"%u,%u,%u,%u,%u,%x,%x,%x,%x,%x,%x,%i", kind, (f->flags & TP_F_NO_MSG13) ? 0u : 1u,
            (f->flags & TP_F_SLOT5) ? 0u : 1u, f->capacity, f->queueCount, t[0], t[1], t[2], t[3], t[4], t[5],
            (f->flags & TP_F_EXTRA) ? i32(f->extra) : -1);
}

// A pasted reset time: hour 0..23 (24:00 counts as 0:00), minute and second
// 0..59 and a weekday; else none.
static PackedWeekTime Tpd_PastedReset(u32 t) {
  // The top byte is the weekday mask, then come hour, minute and second. 24:00 with any second is
  // stored with hour 0; hour 24 with a non-zero minute is rejected like any hour above 23.
  const u32 mask = t >> 24, h = (t >> 16) & 0xFF, m = (t >> 8) & 0xFF, s = t & 0xFF;
  if (mask == 0 || mask > 127 || m > 59 || s > 59) return 0;
  if (h == 24 && m == 0) return mask << 24 | m << 8 | s;
  return h > 23 ? 0 : t;
}

int Tpd_ReadExtraLine(const wch* line, TpForm* f) {
  i64 v[12];
  // A line that does not scan leaves the form untouched and returns 1.
  if (!Str_ScanFields(line, 12, "uuuiixxxxxxi", v)) return 1;
  static const u32 kRefuse[4] = {0, TP_F_REFUSE2, TP_F_REFUSE3, TP_F_REFUSE4};
  u32 flags = f->flags & ~(TPD_REFUSE_FLAGS | TP_F_NO_MSG13 | TP_F_SLOT5 | TP_F_EXTRA);
  // A kind outside 1 to 3 sets no refusal flag.
  if (v[0] >= 1 && v[0] <= 3) flags |= kRefuse[v[0]];
  if (v[1] == 0) flags |= TP_F_NO_MSG13;
  if (v[2] == 0) flags |= TP_F_SLOT5;
  // A capacity out of range keeps the old one. The queue is then clamped to the capacity, so it
  // never ends above it.
  if (v[3] >= 0 && v[3] <= TP_QUEUE_MAX) f->capacity = u32(v[3]);
  if (v[4] >= 0 && v[4] <= i64(f->capacity)) f->queueCount = u32(v[4]);
  if (f->queueCount > f->capacity) f->queueCount = f->capacity;
  for (int i = 0; i < TP_RESET_TIMES; ++i) f->resets[i] = Tpd_PastedReset(u32(v[5 + i]));
  f->extra = 0;
  // -1 means no extra time. Any other value sets the flag, but only values from 1 to TP_EXTRA_MAX
  // are taken as the time; others leave it at 0.
  if (v[11] != -1) {
    flags |= TP_F_EXTRA;
    if (v[11] >= 1 && v[11] <= TP_EXTRA_MAX) f->extra = u32(v[11]);
  }
  f->flags = flags;
  return 0;
}

int Tpd_CopyForm(TpForm* f) {
  u32* words = static_cast<u32*>(Heap_Alloc(RULE_WORDS_MAX * sizeof(u32)));
  int r = 1;
  if (words) {
    // What the fields hold: a rule that does not parse travels as no rule,
    // a page that does not parse as the week before it.
    i32 count = f->rule[0] ? Rule_Parse(f->rule, RULE_MODE_STOP, words) : 0;
    if (count < 0) count = 0;
    // Writes the typed page into the week so that the copy includes it. If the page does not
    // parse, the week keeps what it held before.
    Tpd_ShowDay(f, f->day);
    wch extra[160];
    Tpd_FormatExtraLine(f, extra, 160);
    r = Dlg_CopyObjectLines(f->name, words, count, f->days, extra);
    Heap_Free(words);
  }
  if (r != 0) Msg_ErrorId(TPD_MSG_COPY, MSG_TEXT_COPY_FAILED);
  return r;
}

int Tpd_PasteForm(TpForm* f) {
  // The pasted data goes into temporaries, so a failed paste leaves the form unchanged.
  wch* rule = static_cast<wch*>(Heap_Alloc(RULE_TEXT_SIZE * sizeof(wch)));
  u8(*days)[TIM_DAY_SIZE] = static_cast<u8(*)[TIM_DAY_SIZE]>(Heap_Alloc(kWeekBytes));
  wch name[TPD_NAME_FIELD], extra[160];
  int r = 1;
  if (rule && days) {
    r = Dlg_PasteObjectLines(name, TPD_NAME_FIELD, rule, RULE_TEXT_SIZE, days, extra, 160);
    if (r == 0) {
      Str_Copy(f->name, name);
      Str_Copy(f->rule, rule);
      Mem_Copy(f->days, days, i32(kWeekBytes));
      Tpd_ReadExtraLine(extra, f);
      // Reloads the shown day's page from the pasted week.
      Tpd_LoadDay(f, f->day);
    }
  }
  Heap_Free(rule);
  Heap_Free(days);
  return r;
}

// ---------------------------------------------------------------- the settings

void Tpd_SettingsText(const TpForm* f, TpSettingsText* t) {
  *t = TpSettingsText{};
  Fmt_Print(t->capacity, TPD_NUMBER_FIELD, u"%u", f->capacity);
  Fmt_Print(t->queue, TPD_NUMBER_FIELD, u"%u", f->queueCount);
  // The extra time is stored in thousandths and shown in whole seconds: 12500 shows as 12.
  if (f->flags & TP_F_EXTRA) Fmt_Print(t->extra, TPD_NUMBER_FIELD, u"%u", f->extra / 1000);
  for (int i = 0; i < TP_RESET_TIMES; ++i)
    if (f->resets[i]) Rule_FormatTimeOfDay(f->resets[i], t->resets[i], TPD_TIME_FIELD, 0);
}

i32 Tpd_ReadSettings(const TpSettingsText* t, const TpSettingsText* shown, int reportIdle, int reportLate,
                     TpForm* f) {
  i32 capacity = 0, queue = 0;
  const DfwFieldCheck counts[] = {
      {TPD_ID_CAPACITY, t->capacity, 0, TP_QUEUE_MAX, TPD_MSG_QUEUE_RANGE, TPD_TXT_QUEUE_RANGE, 0, &capacity, 0, 0},
      {TPD_ID_QUEUE, t->queue, 0, TP_QUEUE_MAX, TPD_MSG_QUEUE_RANGE, TPD_TXT_QUEUE_RANGE, 0, &queue, 0, 0}};
  // Dfw_CheckFields returns the id of the first field out of range, after showing its message.
  if (const i32 bad = Dfw_CheckFields(counts, 2)) return bad;
  if (queue > capacity) {
    Msg_ErrorId(TPD_MSG_QUEUE_ABOVE, TPD_TXT_QUEUE_ABOVE);
    return TPD_ID_QUEUE;
  }
  PackedWeekTime resets[TP_RESET_TIMES];
  for (int i = 0; i < TP_RESET_TIMES; ++i) {
    resets[i] = 0;
    if (Dfw_FieldEmpty(t->resets[i])) continue;
    // A field left as it was shown keeps its time exactly.
    if (Tpd_SameText(t->resets[i], shown->resets[i])) {
      resets[i] = f->resets[i];
      continue;
    }
    u32 packed = 0;
    // A positive result means the parser has already reported the error. A negative one means
    // weekdays were given without a time and gets its own message.
    const int r = Dlg_ParseWeekTime(t->resets[i], nullptr, nullptr, 1, 1, nullptr, &packed);
    if (r > 0) return TPD_ID_RESET_FIRST + i;
    // Weekdays without a time: whatever follows them would be lost.
    if (r < 0) {
      Msg_ErrorId(TPD_MSG_NO_TIME, TPD_TXT_NO_TIME);
      return TPD_ID_RESET_FIRST + i;
    }
    resets[i] = packed;
  }
  u32 flags = f->flags & ~u32(TP_F_NO_MSG13 | TP_F_SLOT5 | TP_F_EXTRA);
  u32 extra = f->extra;
  if (!Dfw_FieldEmpty(t->extra)) {
    i32 seconds = 0;
    const DfwFieldCheck stop[] = {
        {TPD_ID_EXTRA, t->extra, 0, TPD_EXTRA_SECONDS_MAX, TPD_MSG_EXTRA_RANGE, TPD_TXT_EXTRA_RANGE, 0, &seconds, 0, 0}};
    if (const i32 bad = Dfw_CheckFields(stop, 1)) return bad;
    // The field shows whole seconds: a stored value with a fraction stays
    // while the field is left as it was.
    if (!(f->flags & TP_F_EXTRA) || !Tpd_SameText(t->extra, shown->extra)) extra = u32(seconds) * 1000;
    flags |= TP_F_EXTRA;
  } else {
    extra = 0;
  }
  if (!reportIdle) flags |= TP_F_NO_MSG13;
  if (!reportLate) flags |= TP_F_SLOT5;
  // Nothing is written to the form until every check has passed, so a refused OK leaves the
  // point's form as it was.
  f->capacity = u32(capacity);
  f->queueCount = u32(queue);
  for (int i = 0; i < TP_RESET_TIMES; ++i) f->resets[i] = resets[i];
  f->extra = extra;
  f->flags = flags;
  return 0;
}

// The sub-dialog's form: the fields as shown and as typed, the two report
// boxes, and the point's form OK changes.
struct TpSettingsForm {
  TpForm* form;
  // shown is what the fields held on opening and t is what was typed; comparing the two keeps
  // exact stored values for fields left alone.
  TpSettingsText shown, t;
  int idle, late;
  i32 focus;
};

static int Tpd_BuildSettingsDesc(DlgBuild* b, TpSettingsForm* s) {
  Dfw_AddTitle(b, TPD_TXT_SUB_TITLE, HELP_SETTINGS, s->focus);
  Dfw_AddStatic(b, TPD_ID_CAPACITY_LABEL, TPD_TXT_SUB_CAPACITY);
  Dfw_AddStatic(b, TPD_ID_QUEUE_LABEL, TPD_TXT_SUB_QUEUE);
  Dfw_AddStatic(b, TPD_ID_RESETS_LABEL, TPD_TXT_SUB_RESETS);
  Dfw_AddStatic(b, TPD_ID_EXTRA_LABEL, TPD_TXT_SUB_EXTRA);
  const u8 spin = DLG_EDIT_SPIN | DLG_EDIT_TRIM;
  Dfw_AddEdit(b, TPD_ID_CAPACITY, s->t.capacity, TPD_NUMBER_FIELD, spin, 0, TP_QUEUE_MAX);
  Dfw_AddEdit(b, TPD_ID_QUEUE, s->t.queue, TPD_NUMBER_FIELD, spin, 0, TP_QUEUE_MAX);
  for (u16 i = 0; i < TP_RESET_TIMES; ++i)
    Dfw_AddEdit(b, u16(TPD_ID_RESET_FIRST + i), s->t.resets[i], TPD_TIME_FIELD, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddCheck(b, TPD_ID_REPORT_IDLE, TPD_TXT_SUB_REPORT_IDLE, s->idle ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddCheck(b, TPD_ID_REPORT_LATE, TPD_TXT_SUB_REPORT_LATE, s->late ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddEdit(b, TPD_ID_EXTRA, s->t.extra, TPD_NUMBER_FIELD, spin, 0, TPD_EXTRA_SECONDS_MAX);
  return Dfw_BuildEndOkCancelHelp(b);
}

static void Tpd_ReadSettingsDesc(const DlgDesc* desc, TpSettingsForm* s) {
  s->idle = Dfw_IsChecked(desc, TPD_ID_REPORT_IDLE);
  s->late = Dfw_IsChecked(desc, TPD_ID_REPORT_LATE);
}

static int Tpd_ApplySettings(TpSettingsForm* s) {
  const i32 bad = Tpd_ReadSettings(&s->t, &s->shown, s->idle, s->late, s->form);
  // The bad field's id becomes the focus when the form is shown again.
  return bad ? Dfw_FormAgain(&s->focus, bad) : DFW_FORM_STORED;
}

static const DfwForm<TpSettingsForm> kSettingsForm = {TPD_DLG_SETTINGS, nullptr, Tpd_BuildSettingsDesc,
                                                      Tpd_ReadSettingsDesc, Tpd_ApplySettings, nullptr, nullptr};

int Tpd_EditSettings(TpForm* f) {
  TpSettingsForm s = {};
  s.form = f;
  Tpd_SettingsText(f, &s.shown);
  // t starts equal to shown, so every field left untouched matches its shown text.
  s.t = s.shown;
  s.idle = !(f->flags & TP_F_NO_MSG13), s.late = !(f->flags & TP_F_SLOT5);
  s.focus = -1;
  // 1 only after an OK that passed Tpd_ReadSettings; Cancel leaves the point's form unchanged.
  return Dfw_RunForm(&kSettingsForm, &s) == DFW_FORM_STORED;
}

// ---------------------------------------------------------------- the dialog

// The dialog's form: the descriptor points into it, and one place for it
// keeps the 64-bit build's table of pointers from growing with every opening.
static TpForm s_tpdForm;
// Set while the dialog runs; a second Dlg_EditTp in that time returns 1 without opening anything.
static int s_tpdOpen;

// Every end but Cancel keeps what was typed: the weekday keys show that
// day's page (a page that does not parse stays, its bad line focused), the
// buttons act and the form is shown again.
static int Tpd_Button(TpForm* f, int result) {
  // The day results map to days from 1: TPD_END_DAY_FIRST shows Monday.
  if (result >= TPD_END_DAY_FIRST && result <= TPD_END_DAY_LAST) {
    const i32 bad = Tpd_ShowDay(f, result - TPD_END_DAY_FIRST + 1);
    if (bad) f->focus = bad;
  } else if (result == TPD_BTN_COPY) {
    Tpd_CopyForm(f);
  } else if (result == TPD_BTN_PASTE) {
    Tpd_PasteForm(f);
  } else if (result == TPD_BTN_SETTINGS) {
    Tpd_EditSettings(f);
  } else if (result == TPD_BTN_SHIFT) {
    Dlg_EditTimeEntry(0, f->lines);
  } else {
    // Any other result goes to the shared info button handler for the cell.
    Eld_InfoButton(f->x, f->y, f->level, result);
  }
  return 1;
}

// F2 to F8 end the dialog with 131 to 137, for Monday to Sunday.
static const DfwKeyEnd kDayKeys = {DFW_VK_F2, DFW_VK_F8, TPD_END_DAY_FIRST};
const DfwForm<TpForm> g_tpdForm = {TPD_DLG, nullptr, Tpd_BuildDesc, Tpd_ReadDesc, Tpd_ApplyForm, Tpd_Button,
                                      &kDayKeys};

int Dlg_EditTp(i32 x, i32 y, i32 level, u32 code) {
  // Returns 2 when anything was stored and 1 otherwise, including when the dialog was already open
  // or memory ran out.
  if (s_tpdOpen) return 1;
  TpForm* f = &s_tpdForm;
  if (Tpd_FillForm(f, x, y, level, code) < 0) {
    Msg_ErrorId(TPD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    return 1;
  }
  s_tpdOpen = 1;
  Dfw_RunForm(&g_tpdForm, f);
  const int stored = f->stored;
  Tpd_FreeForm(f);
  s_tpdOpen = 0;
  // The cell is redrawn after every run, stored or not.
  Map_RedrawCell(x, y, level, MAP_REDRAW_ALL);
  return stored ? 2 : 1;
}

// ---------------------------------------------------------------- the list

enum : u32 { TPD_TXT_LIST_TITLE = 21240, TPD_TXT_LIST_NONE_KEPT = 21249, TPD_TXT_LIST_KEEPS = 21251, TPD_TXT_MARK_LATE = 21255,
             TPD_TXT_MARK_IDLE = 21256, TPD_TXT_MARK_NEITHER = 21257, TPD_TXT_MARK_BOTH = 21258 };
enum : u16 { TPD_HELP_LIST = 41302 };
enum { TPD_MSG_LIST_FULL = 840 };

// Appends the first n characters of a language text, blanks where it is short.
static wch* Tpd_PutText(wch* w, u32 textId, i32 n) {
  const wch* t = Lng_GetText(textId);
  // A missing text, or the part past its end, is filled with blanks.
  for (i32 k = 0; k < n; ++k) *w++ = t && Str_Len(t) > k ? t[k] : u' ';
  return w;
}

// Writes one zero-ended row: the key, a unit 6, five blanks, the name padded to TP_NAME_MAX,
// another unit 6 and a blank, the kind or a blank, the queue field, the two-character report mark,
// and the zero.
static wch* Tpd_PutRow(wch* w, u16 key, const TimetablePoint* p, const TpCell& c) {
  *w++ = key;
  *w++ = 6;
  for (int k = 0; k < 5; ++k) *w++ = u' ';
  i32 n = 0;
  for (; n < TP_NAME_MAX && p->Name[n]; ++n) *w++ = p->Name[n];
  for (; n < TP_NAME_MAX; ++n) *w++ = u' ';
  *w++ = 6;
  *w++ = u' ';
  wch number[8];
  if (c.Kind) Fmt_Print(number, 8, u"%u", c.Kind);
  else Str_Copy(number, u" ");
  for (const wch* s = number; *s; ++s) *w++ = *s;
  *w++ = u' ';
  *w++ = u' ';
  // A queue count of 0 shows two characters of a text that depends on whether the point has a
  // capacity.
  if (p->QueueCount) {
    Fmt_Print(number, 8, u"%2u", u32(p->QueueCount));
    for (const wch* s = number; *s; ++s) *w++ = *s;
  } else {
    w = Tpd_PutText(w, p->Capacity ? TPD_TXT_LIST_KEEPS : TPD_TXT_LIST_NONE_KEPT, 2);
  }
  *w++ = u' ';
  *w++ = u' ';
  const u32 both = TP_F_NO_MSG13 | TP_F_SLOT5, f = p->Flags & both;
  // The mark depends on which of the two report-off flags are set: both, idle only, late only, or
  // neither.
  const u32 mark = f == both ? TPD_TXT_MARK_BOTH : f == TP_F_NO_MSG13 ? TPD_TXT_MARK_IDLE : f == TP_F_SLOT5 ? TPD_TXT_MARK_LATE
                                                                                               : TPD_TXT_MARK_NEITHER;
  w = Tpd_PutText(w, mark, 2);
  *w++ = 0;
  return w;
}

// Writes one row for each cell of each point, keyed by row number from 1, and stores x, y and
// level for each row in positions. It stops at the first row that will not fit, warns, and returns
// the rows written.
i32 Dlg_FillTpListText(wch* block, i32 units, i32* positions) {
  i32 used = 0, rows = 0;
  for (const TimetablePoint* p = Tp_First(); p; p = p->Next) {
    int full = 0;
    for (u32 k = 0; k <= p->ExtraCells; ++k) {
      // A row needs TPD_ROW_UNITS units plus one more for the final empty string.
      if (units - used < TPD_ROW_UNITS + 1) {
        full = 1;
        break;
      }
      const TpCell& c = p->Cells[k];
      used = i32(Tpd_PutRow(block + used, u16(rows + 1), p, c) - block);
      positions[rows * 3] = c.X;
      positions[rows * 3 + 1] = c.Y;
      positions[rows * 3 + 2] = c.Level;
      ++rows;
    }
    if (full) {
      Msg_WarnId(TPD_MSG_LIST_FULL, MSG_TEXT_NO_MEMORY);
      break;
    }
  }
  // The list is ended with an empty string when room remains for it.
  if (units > used) block[used] = 0;
  return rows;
}

int Dlg_PickTp(i32* x, i32* y, i32* level) {
  // A point of several cells has a row for each of them.
  u32 cells = 0;
  // A point contributes ExtraCells + 1 rows.
  for (const TimetablePoint* p = Tp_First(); p; p = p->Next) cells += p->ExtraCells + 1u;
  const DwdPickList list = {cells, Tp_Count(), TPD_ROW_UNITS, Dlg_FillTpListText, TPD_TXT_LIST_TITLE, TPD_DLG_LIST,
                            TPD_HELP_LIST, TPD_MSG_LIST_FULL};
  return Dwd_PickFromList(&list, x, y, level);
}

// ---------------------------------------------------------------- registration

const ModReg* TpDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_LIST_TIMETABLE_POINTS, [] { i32 x, y, level; Dlg_PickTp(&x, &y, &level); }},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_TIMETABLE, Dlg_EditTp, nullptr, nullptr},
  };
  static const ModReg table = {"tpdlg", MODREG_LINES(commands), MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
