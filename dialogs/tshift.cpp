/*
 * Shifts every time of a weekday schedule's hour lines by a signed span of up to a day.
 * Dlg_EditTimeEntry runs a small form, and Tsh_ReadSpan turns its fields into seconds.
 * Dlg_ShiftScheduleTimes then parses the lines into a byte group, and Tsh_Times expands the group
 * into seconds of the day. The shifted, wrapped and sorted times are written back as new hour
 * lines, and the lines change only when every step succeeds.
 */
#include "dialogs/tshift.h"

#include "platform/fmt.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"

enum : u32 {
  TSH_TXT_TITLE_TP = 21540, TSH_TXT_TITLE_SIGNAL = 21550, TSH_TXT_HOUR = 21541, TSH_TXT_MINUTE = 21542, TSH_TXT_SECOND = 21543,
  TSH_TXT_EARLIER = 21545, TSH_TXT_LATER = 21546, TSH_TXT_RANGE = 21076
};
enum : u16 { HELP_SHIFT = 41305 };
// TSH_MAX_TIMES caps the expanded times at one per second of the day; any further times are
// silently dropped.
enum { TSH_DAY = 86400, TSH_MAX_TIMES = 24 * 60 * 60 };

// The times of a parsed group (after its mask byte) in seconds of the day;
// their number, -1 when the bytes are malformed.
static i32 Tsh_Times(const u8* g, i32 max, i32* times) {
  // Index 1 skips the mask byte. An hour byte may be followed by a last-hour byte (0x80 plus
  // 0..23) that makes a range, and its minute list, ended by 254, is replayed for each hour of the
  // range. A minute byte followed by second bytes (0x80 plus 0..59) gives one time per second
  // byte, otherwise one time at second 0. Example: 7, 0x89, 15, 30, 0x85, 254, 255 gives 7:15:00
  // and 7:30:05 for hours 7, 8 and 9, six times in all.
  i32 n = 0, i = 1;
  while (i < max) {
    const u8 h = g[i++];
    if (h == 255) return n;
    if (h > 23 || i >= max) return -1;
    int last = h;
    if (g[i] >= 0x80 && g[i] < 0x80 + 24) last = g[i++] & 0x7F;
    const i32 start = i;
    for (int hour = h; hour <= last; ++hour) {
      i = start;
      for (;;) {
        if (i >= max) return -1;
        const u8 m = g[i++];
        if (m == 254) break;
        if (m > 59) return -1;
        if (i < max && g[i] >= 0x80 && g[i] < 0x80 + 60) {
          while (i < max && g[i] >= 0x80 && g[i] < 0x80 + 60)
            if (n < TSH_MAX_TIMES) times[n++] = hour * 3600 + m * 60 + (g[i++] & 0x7F);
        } else if (n < TSH_MAX_TIMES) {
          times[n++] = hour * 3600 + m * 60;
        }
      }
    }
  }
  return -1;
}

int Dlg_ShiftScheduleTimes(wch* lines, i32 span) {
  if (span == 0) return 0;
  if (span < -TSH_DAY || span > TSH_DAY) return 1;
  u8* group = static_cast<u8*>(Heap_Alloc(TIM_DAY_SIZE));
  i32* times = static_cast<i32*>(Heap_Alloc(TSH_MAX_TIMES * sizeof(i32)));
  wch* out = static_cast<wch*>(Heap_Alloc(RULE_HOUR_LINES * RULE_HOUR_LINE * sizeof(wch)));
  int result = 0;
  i32 hour = 0, count = 0;
  // A failed allocation or parse skips the shift but still reaches the frees below; a parse
  // failure reports its line as 1 + hour.
  if (!group || !times || !out) {
    Msg_ErrorId(TSH_MSG_FULL, MSG_TEXT_NO_MEMORY);
    result = 1;
  } else if (Rule_ParseSchedule(lines, &hour, group, &count) != RULE_SCHED_OK) {
    result = 1 + hour;
  }
  i32 n = result ? 0 : Tsh_Times(group, count, times);
  if (!result && n < 0) result = 1;
  if (!result) {
    // The double modulo wraps negative sums, since % keeps the sign: 3600 shifted by -7200 gives
    // -3600, then 82800, which is 23:00:00.
    for (i32 k = 0; k < n; ++k) times[k] = ((times[k] + span) % TSH_DAY + TSH_DAY) % TSH_DAY;
    // Ascending: an insertion sort, the times of a day being few.
    for (i32 k = 1; k < n; ++k)
      for (i32 j = k; j > 0 && times[j - 1] > times[j]; --j) {
        const i32 t = times[j];
        times[j] = times[j - 1];
        times[j - 1] = t;
      }
    const wch sep = Dlg_GetTimeSeparator();
    i32 k = 0;
    for (int h = 0; h < RULE_HOUR_LINES && !result; ++h) {
      wch* line = out + h * RULE_HOUR_LINE;
      i32 len = 0;
      line[0] = 0;
      // Sorted times are consumed hour by hour, so k carries over between lines. Items are
      // comma-separated: the minute alone when the second is 0, else minute, separator and
      // two-digit second, or four digits mmss when no separator is set.
      for (; k < n && times[k] / 3600 == h; ++k) {
        const u32 m = u32(times[k] % 3600 / 60), s = u32(times[k] % 60);
        wch item[16];
        if (s == 0) Fmt_Print(item, 16, u"%u", m);
        else if (sep) Fmt_Print(item, 16, u"%u%c%02u", m, sep, s);
        else Fmt_Print(item, 16, u"%02u%02u", m, s);
        const i32 add = Str_Len(item) + (len ? 1 : 0);
        // An item that would bring the line to RULE_HOUR_LINE - 1 units or more ends the whole
        // shift with 1 + h; the outer loop stops on result, so out is never copied into lines.
        if (len + add >= RULE_HOUR_LINE - 1) {
          Msg_ErrorId(TSH_MSG_FULL, MSG_TEXT_NO_MEMORY);
          result = 1 + h;
          break;
        }
        if (len) line[len++] = u',';
        for (const wch* p = item; *p; ++p) line[len++] = *p;
        line[len] = 0;
      }
    }
    if (!result)
      for (i32 u = 0; u < RULE_HOUR_LINES * RULE_HOUR_LINE; ++u) lines[u] = out[u];
  }
  Heap_Free(group);
  Heap_Free(times);
  Heap_Free(out);
  return result;
}

int Tsh_ReadSpan(const wch* hour, const wch* minute, const wch* second, int earlier, i32* span) {
  i32 v[3] = {0, 0, 0};
  const DfwFieldCheck checks[] = {
      {TSH_ID_HOUR, hour, 0, 23, TSH_MSG_RANGE, TSH_TXT_RANGE, DFW_CHECK_NO_NUMBER_ZERO, &v[0], 0, 0},
      {TSH_ID_MINUTE, minute, 0, 59, TSH_MSG_RANGE, TSH_TXT_RANGE, DFW_CHECK_NO_NUMBER_ZERO, &v[1], 0, 0},
      {TSH_ID_SECOND, second, 0, 59, TSH_MSG_RANGE, TSH_TXT_RANGE, DFW_CHECK_NO_NUMBER_ZERO, &v[2], 0, 0}};
  if (const i32 bad = Dfw_CheckFields(checks, 3)) return bad;
  // The fields are bounded to 23, 59 and 59, so s is at most 86399, inside the range the shift
  // accepts; 1, 30, 0 with earlier gives -5400.
  const i32 s = v[0] * 3600 + v[1] * 60 + v[2];
  *span = earlier ? -s : s;
  return 0;
}

static int Tsh_BuildDesc(DlgBuild* b, TshForm* f) {
  Dfw_AddTitle(b, u16(f->mode == 0 ? TSH_TXT_TITLE_TP : TSH_TXT_TITLE_SIGNAL), HELP_SHIFT, f->focus);
  Dfw_AddStatic(b, TSH_ID_HOUR_LABEL, TSH_TXT_HOUR);
  Dfw_AddStatic(b, TSH_ID_MINUTE_LABEL, TSH_TXT_MINUTE);
  Dfw_AddStatic(b, TSH_ID_SECOND_LABEL, TSH_TXT_SECOND);
  Dfw_AddEdit(b, TSH_ID_HOUR, f->hour, 8, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 23);
  Dfw_AddEdit(b, TSH_ID_MINUTE, f->minute, 8, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 59);
  Dfw_AddEdit(b, TSH_ID_SECOND, f->second, 8, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 59);
  Dfw_AddRadio(b, TSH_ID_EARLIER, TSH_TXT_EARLIER, f->later ? 0 : DLG_BUTTON_CHECKED);
  Dfw_AddRadio(b, TSH_ID_LATER, TSH_TXT_LATER, f->later ? DLG_BUTTON_CHECKED : 0);
  return Dfw_BuildEndOkCancelHelp(b);
}

static void Tsh_ReadDesc(const DlgDesc* desc, TshForm* f) { f->later = !Dfw_IsChecked(desc, TSH_ID_EARLIER); }

static int Tsh_ApplyForm(TshForm* f) {
  const i32 bad = Tsh_ReadSpan(f->hour, f->minute, f->second, !f->later, &f->span);
  // A bad field shows the form again with the focus on the control Tsh_ReadSpan returned.
  return bad ? Dfw_FormAgain(&f->focus, bad) : DFW_FORM_STORED;
}

static const DfwForm<TshForm> kTshForm = {TSH_DLG, nullptr, Tsh_BuildDesc, Tsh_ReadDesc, Tsh_ApplyForm, nullptr, nullptr};

int Dlg_EditTimeEntry(int mode, wch* lines) {
  TshForm f = {};
  f.mode = mode;
  // New forms default to a later shift; a cancelled or unstored form leaves the lines alone and
  // returns 0.
  f.later = 1;
  f.focus = -1;
  if (Dfw_RunForm(&kTshForm, &f) != DFW_FORM_STORED) return 0;
  return Dlg_ShiftScheduleTimes(lines, f.span);
}
