/*
 * Turns signal installations and elements into lines of clipboard text and reads them back.
 * Copying writes a header line, then one quoted record line per installation or element, followed
 * by the extra lines that record announces, then an end line. Conditions and lists are written as
 * installation names, so a paste binds to whatever installation now has that name. Pasting pulls
 * lines by index through the SigClipLines callbacks using Reader, and checks each announced count
 * against its buffer before reading the lines that follow. Several functions keep their line and
 * parse buffers in statics, which later calls reuse.
 */
#include "operation/sigclip.h"

#include "model/pointobj.h"

#include <cstring>

#include "model/dep.h"
#include "model/grid.h"
#include "model/region.h"
#include "model/rule.h"
#include "operation/pts.h"
#include "operation/sigeval.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "platform/tim.h"

enum : TextId { TXT_COPY_INSTALLATIONS = 14100, TXT_COPY_ELEMENTS = 14120 };
// Room of one clipboard line: the longest condition (60 names of 20
// characters) and pair text (8002) fit.
enum { SIG_LINE = 8200, SIG_SCHEDULE_PER_LINE = 40, SIG_TEXT_PER_LINE = 200 };

// ---------------------------------------------------------------- text forms

static void Sig_Append(wch* out, i32 size, i32* len, const wch* piece) {
  // Appends the whole piece or nothing, keeping out zero-terminated. For example, with size 10,
  // *len 7 and a 3-unit piece, 7+3+1 is 11, which is more than 10, so the text stays as it was.
  const i32 n = Str_Len(piece);
  if (*len + n + 1 > size) return;
  Mem_CopyWide(out + *len, piece, n);
  *len += n;
  out[*len] = 0;
}

// The magnitude of each entry is the installation id and the sign marks counting in. With names A
// for 5 and B for 7, {5,-7} becomes "A+,B". The comma is added only after text already written, so
// skipped entries leave no empty slots.
void Sig_FormatList(wch* out, i32 size, const i32* ids, i32 count) {
  i32 len = 0;
  if (size < 1) return;
  out[0] = 0;
  for (i32 i = 0; i < count; ++i) {
    const SignalInstallation* a = Sig_FindInstallation(u32(ids[i] < 0 ? -ids[i] : ids[i]));
    if (!a) continue;
    if (len) Sig_Append(out, size, &len, u",");
    Sig_Append(out, size, &len, a->Name);
    if (ids[i] > 0) Sig_Append(out, size, &len, u"+");
  }
}

// Returns 0 for any token that is not an operator. Sig_FormatCondition takes such a token to be an
// installation id.
static wch Sig_OpChar(u32 token) {
  switch (token) {
    case SIG_TOK_OR: return u'|';
    case SIG_TOK_AND: return u'&';
    case SIG_TOK_NOT: return u'!';
    case SIG_TOK_OPEN: return u'(';
    case SIG_TOK_CLOSE: return u')';
    default: return 0;
  }
}

// Returns 0 for a character that is not an operator. Sig_ParseCondition then reads a name starting
// at that character.
static u32 Sig_CharOp(wch c) {
  switch (c) {
    case u'|': return SIG_TOK_OR;
    case u'&': return SIG_TOK_AND;
    case u'!': return SIG_TOK_NOT;
    case u'(': return SIG_TOK_OPEN;
    case u')': return SIG_TOK_CLOSE;
    default: return 0;
  }
}

// Operators are written as single characters with no spaces around them. A token that is neither
// an operator nor a known installation adds nothing to the text.
void Sig_FormatCondition(wch* out, i32 size, const u32* tokens, i32 count) {
  i32 len = 0;
  if (size < 1) return;
  out[0] = 0;
  int afterName = 0;
  for (i32 i = 0; i < count; ++i) {
    const wch op[2] = {Sig_OpChar(tokens[i]), 0};
    if (op[0]) {
      Sig_Append(out, size, &len, op);
      afterName = 0;
      continue;
    }
    const SignalInstallation* a = Sig_FindInstallation(tokens[i]);
    if (!a) continue;
    // Two names in a row stay two names when the text is read again.
    if (afterName) Sig_Append(out, size, &len, u" ");
    Sig_Append(out, size, &len, a->Name);
    afterName = 1;
  }
}

// Reads the name at *pos (name characters only); the installation's id, 0
// when there is no name there, -1 for one that names no installation.
static i32 Sig_ReadInstallationName(const wch* text, i32* pos) {
  wch name[SIG_NAME_UNITS];
  i32 n = 0;
  while (text[*pos] && Str_IsNameChar(text[*pos])) {
    // Stops with -1 at the first name character beyond SIG_NAME_UNITS-1 units, so an accepted name
    // always fits with its terminator.
    if (n >= i32(SIG_NAME_UNITS) - 1) return -1;
    name[n++] = text[(*pos)++];
  }
  name[n] = 0;
  if (n == 0) return 0;
  const i32 id = Sig_FindByName(name);
  // Only a positive id counts as an installation here. Any other result from Sig_FindByName is
  // refused the same way as an unknown name.
  return id > 0 ? id : -1;
}

// Commas and every character up to 32 separate entries. The output mirrors Sig_FormatList: "A+, B"
// gives {idA, -idB}. ids needs room for SIG_LIST_MAX entries.
i32 Sig_ParseList(const wch* text, i32* ids) {
  i32 pos = 0, count = 0;
  for (;;) {
    while (text[pos] && (text[pos] <= 32 || text[pos] == u',')) ++pos;
    if (!text[pos]) return count;
    const i32 id = Sig_ReadInstallationName(text, &pos);
    // A zero id means the character at pos cannot start a name, and -1 means no installation has
    // that name. Both make the whole list fail, as does one entry more than SIG_LIST_MAX.
    if (id <= 0 || count >= i32(SIG_LIST_MAX)) return -1;
    while (text[pos] && text[pos] <= 32) ++pos;
    const int in = text[pos] == u'+';
    if (in) ++pos;
    ids[count++] = in ? id : -id;
  }
}

// Only splits the text into tokens; the syntax is checked later by Sig_EvalCondition. For example,
// "A&!(B|C)" gives eight tokens: idA AND NOT OPEN idB OR idC CLOSE.
i32 Sig_ParseCondition(const wch* text, u32* tokens) {
  i32 pos = 0, count = 0;
  for (;;) {
    while (text[pos] && text[pos] <= 32) ++pos;
    if (!text[pos]) return count;
    // The count is checked before each token is stored, so tokens never gets more than
    // SIG_TOKENS_MAX entries.
    if (count >= i32(SIG_TOKENS_MAX)) return -1;
    const u32 op = Sig_CharOp(text[pos]);
    if (op) {
      tokens[count++] = op;
      ++pos;
      continue;
    }
    const i32 id = Sig_ReadInstallationName(text, &pos);
    if (id <= 0) return -1;
    tokens[count++] = u32(id);
  }
}

// ---------------------------------------------------------------- reading lines and fields

namespace {

struct Reader {
  const SigClipLines* clip;
  u32 line;
  // line is the index of the next line to read. Next advances it only after a successful read, so
  // after a failure it still names the line that failed.
  wch buf[SIG_LINE];
  // 0 read, 1 missing or cut.
  int Next() {
    if (!clip->read || clip->read(line, SIG_LINE, buf) != 0) return 1;
    ++line;
    return 0;
  }
};

// A quoted field at *pos ("..."), then the comma after it; 0 ok.
int QuotedField(const wch* s, i32* pos, wch* out) {
  // There is no escape for a quote, so a name ends at its first quote character. Like a name that
  // is too long, a missing closing quote fails the field. The comma after the field may be absent.
  if (s[*pos] != u'"') return 1;
  i32 i = *pos + 1, n = 0;
  while (s[i] && s[i] != u'"') {
    if (n >= i32(SIG_NAME_UNITS) - 1) return 1;
    out[n++] = s[i++];
  }
  if (s[i] != u'"') return 1;
  out[n] = 0;
  ++i;
  if (s[i] == u',') ++i;
  *pos = i;
  return 0;
}

// Returns -1 for any character that is not a digit. Callers use this to stop a scan or to refuse a
// field.
int Digit(wch c, int hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (hex && c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (hex && c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Comma-separated numbers by a format of 'x' (hexadecimal), 'u' and 'i'
// (decimal, 'i' signed); exactly that many, nothing after; 0 ok.
int Fields(const wch* s, i32 pos, const char* format, u32* out) { return Pobj_ParseFields(s + pos, format, out, nullptr); }

// Without an append callback, the copy stops with 1 at its header line.
int Emit(const SigClipLines* clip, const wch* line) { return clip->append ? clip->append(line) : 1; }

}  // namespace

// ---------------------------------------------------------------- installations

static int Sig_InstallationInBox(const SignalInstallation* a, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2,
                                 i32 level2) {
  // An installation belongs in the copy when an element inside the box names it in its condition
  // or in either list, with list entries compared by magnitude. It also belongs when
  // Dep_AnyInBoxUses or Pts_InstallationUsedInBox reports a use inside the box.
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  for (const SignalElement* e = Sig_FirstElement(); e; e = e->Next) {
    if (!Reg_Contains(&box, e->X, e->Y, e->Level)) continue;
    for (i32 i = 0; i < e->TokenCount; ++i)
      if (e->Tokens[i] == a->Id) return 1;
    for (i32 i = 0; i < e->List1Count; ++i)
      if (u32(e->List1[i] < 0 ? -e->List1[i] : e->List1[i]) == a->Id) return 1;
    for (i32 i = 0; i < e->List2Count; ++i)
      if (u32(e->List2[i] < 0 ? -e->List2[i] : e->List2[i]) == a->Id) return 1;
  }
  return Dep_AnyInBoxUses(a->Id, x1, y1, level1, x2, y2, level2) ||
         Pts_InstallationUsedInBox(a->Id, x1, y1, level1, x2, y2, level2);
}

int Sig_CopyInstallationsToClip(const SigClipLines* clip, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  Msg_InfoUpdate(Lng_GetText(TXT_COPY_INSTALLATIONS));
  int r;
  // The buffer is static to keep SIG_LINE units off the stack, and every call reuses it.
  static wch line[SIG_LINE];
  if ((r = Emit(clip, u"SIGANL_A"))) return r;
  for (const SignalInstallation* a = Sig_FirstInstallation(); a; a = a->Next) {
    if (!Sig_InstallationInBox(a, x1, y1, level1, x2, y2, level2)) continue;
    // The field order and radixes match the paste's "xuuu" format: quoted name, then flags in
    // hexadecimal, then maximum, limit and text length in decimal.
    Fmt_Print(line, SIG_LINE, u"\"%s\",%x,%u,%u,%u", a->Name, unsigned(a->Flags), unsigned(a->Maximum),
              unsigned(a->Limit), unsigned(a->TextLength));
    if ((r = Emit(clip, line))) return r;
    // When flag bit 1 is set and the installation has a schedule, a header line of kind, byte
    // count and duration is written. The bytes follow as two hex digits and a comma each,
    // SIG_SCHEDULE_PER_LINE to a line. For example, 100 bytes give lines of 40, 40 and 20 bytes.
    if ((a->Flags & 1) && a->Schedule) {
      const SignalSchedule* s = a->Schedule;
      Fmt_Print(line, SIG_LINE, u"%x,%u,%u", unsigned(s->Kind), unsigned(s->ByteCount), unsigned(s->Duration));
      if ((r = Emit(clip, line))) return r;
      i32 len = 0;
      for (u32 i = 0; i < s->ByteCount; ++i) {
        Fmt_Print(line + len, SIG_LINE - len, u"%02x,", unsigned(s->Bytes[i]));
        // Each byte takes exactly three units, "hh,", which is the step the paste reads them back
        // in.
        len += 3;
        if ((i + 1) % SIG_SCHEDULE_PER_LINE == 0 || i + 1 == s->ByteCount) {
          if ((r = Emit(clip, line))) return r;
          len = 0;
        }
      }
    }
    // The text is split into lines of at least SIG_TEXT_PER_LINE units, with the last line
    // shorter. An escape is always written whole, so a line can run up to four units past the
    // limit. A text of length 0 writes no lines, and the paste reads none.
    i32 len = 0;
    for (i32 i = 0; i < a->TextLength; ++i) {
      const wch c = a->Text[i];
      // Control characters, the two Unicode line separators and the backslash are written as a
      // backslash and four hex digits. A stored text of 'a', backslash, 'b' is therefore written
      // as a\005cb.
      if (c < 32 || c == 0x2028 || c == 0x2029 || c == u'\\') {
        Fmt_Print(line + len, SIG_LINE - len, u"\\%04x", unsigned(c));
        len += 5;
      } else {
        line[len++] = c;
        line[len] = 0;
      }
      if (len >= SIG_TEXT_PER_LINE || i + 1 == a->TextLength) {
        if ((r = Emit(clip, line))) return r;
        len = 0;
      }
    }
  }
  return Emit(clip, u"SIGANL_E");
}

// The installation's text: textLength units, escapes undone, over as many
// lines as it takes; 0 ok.
static int Sig_ReadText(Reader& rd, wch* text, i32 textLength) {
  // Reads until exactly textLength units are filled. Anything after that on the last line is
  // ignored. An empty line or an escape without four hex digits fails the text. Because the copy
  // never splits an escape, an escape cut short by the end of a line is refused.
  i32 n = 0;
  while (n < textLength) {
    if (rd.Next()) return 1;
    const wch* s = rd.buf;
    if (!s[0]) return 1;
    for (i32 i = 0; s[i] && n < textLength;) {
      if (s[i] == u'\\') {
        u32 v = 0;
        for (int k = 1; k <= 4; ++k) {
          const int d = Digit(s[i + k], 1);
          if (d < 0) return 1;
          v = v * 16 + u32(d);
        }
        text[n++] = wch(v);
        i += 5;
      } else {
        text[n++] = s[i++];
      }
    }
  }
  return 0;
}

// The first read only steps past the header line. Record lines begin with a quote, and the first
// line that does not must be the end line. *line changes only when the whole block reads back.
int Sig_PasteInstallationsFromClip(const SigClipLines* clip, u32* line) {
  Reader rd{clip, *line, {}};
  if (rd.Next()) return 2;  // the header
  int warnings = 0;
  // Both buffers are static, and d.Schedule and d.Text point into them. The next record overwrites
  // them.
  static u8 schedule[SIG_LINE];
  static wch text[SIG_TEXT_MAX + 1];
  for (;;) {
    if (rd.Next()) return 2;
    if (rd.buf[0] != u'"') break;
    SignalInstallationData d = {};
    i32 pos = 0;
    u32 f[4];
    if (QuotedField(rd.buf, &pos, d.Name) || Fields(rd.buf, pos, "xuuu", f)) return 2;
    d.Flags = u8(f[0]);
    d.Maximum = i32(f[1]);
    d.Limit = i32(f[2]);
    // The text length is bounded before any text line is read, so the text buffer of
    // SIG_TEXT_MAX+1 units cannot overflow.
    if (f[3] > SIG_TEXT_MAX) return 2;
    d.TextLength = i32(f[3]);
    if (d.Flags & 1) {
      u32 h[3];
      // The byte count must lie between 1 and SIG_LINE, the size of the schedule buffer.
      if (rd.Next() || Fields(rd.buf, 0, "xuu", h) || h[1] == 0 || h[1] > u32(SIG_LINE)) return 2;
      d.Kind = u8(h[0]);
      d.ScheduleBytes = i32(h[1]);
      d.Duration = h[2];
      for (u32 n = 0; n < h[1];) {
        if (rd.Next()) return 2;
        // Stops at the announced count even in the middle of a line. When a line ends early, the
        // outer loop carries on with the next line.
        for (i32 i = 0; rd.buf[i] && n < h[1]; i += 3) {
          const int hi = Digit(rd.buf[i], 1), lo = Digit(rd.buf[i + 1], 1);
          if (hi < 0 || lo < 0 || rd.buf[i + 2] != u',') return 2;
          schedule[n++] = u8(hi * 16 + lo);
        }
      }
      d.Schedule = schedule;
    }
    if (d.TextLength > 0) {
      if (Sig_ReadText(rd, text, d.TextLength)) return 2;
      d.Text = text;
    }
    // The schedule's readers walk it by its end marks alone: one that is
    // cut or malformed refuses its installation.
    if (d.Schedule && Tim_ScheduleCheck(d.Schedule, d.ScheduleBytes) != d.ScheduleBytes) {
      warnings |= 16;
      continue;
    }
    // A name that already exists keeps the existing installation and skips this one. All of the
    // record's lines have already been read, so the reader stays at the next record.
    if (Sig_FindByName(d.Name)) {
      warnings |= 4;
      continue;
    }
    const u32 id = Sig_NextFreeId();
    if (!id) {
      warnings |= 8;
      continue;
    }
    // A pasted installation starts with no count, whatever count it had when it was copied.
    d.Count = 0;
    if (Sig_SetInstallation(id, &d)) warnings |= 16;
  }
  // The line that ended the loop must be the end mark itself; anything else makes the block fatal.
  if (Str_CompareEx(rd.buf, u"SIGANL_E", 0) != 0) return 2;
  *line = rd.line;
  return warnings;
}

// ---------------------------------------------------------------- elements

int Sig_CopyElementsToClip(const SigClipLines* clip, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  Msg_InfoUpdate(Lng_GetText(TXT_COPY_ELEMENTS));
  int r;
  static wch line[SIG_LINE];
  if ((r = Emit(clip, u"SIGELEM_A"))) return r;
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  for (const SignalElement* e = Sig_FirstElement(); e; e = e->Next) {
    if (!Reg_Contains(&box, e->X, e->Y, e->Level)) continue;
    const wch* linked = e->Linked ? e->Linked->Name : u"";
    // The fourteen fields after the two names are in the order of the paste's "xxixxxxxxxxxxx"
    // format. The level is the only one written signed and in decimal.
    Fmt_Print(line, SIG_LINE, u"\"%s\",\"%s\",%x,%x,%i,%x,%x,%x,%x,%x,%x,%x,%x,%x,%x,%x", e->Name, linked,
              unsigned(e->X), unsigned(e->Y), int(e->Level), unsigned(e->Flags), unsigned(e->State),
              unsigned(e->Delay1), unsigned(e->Delay2), unsigned(e->TokenCount), unsigned(e->Value),
              unsigned(e->ExtraValue), unsigned(e->List1Count), unsigned(e->List2Count), unsigned(e->Id),
              unsigned(e->LinkedId));
    if ((r = Emit(clip, line))) return r;
    // The condition and list lines are written only when their counts are non-zero, because the
    // paste reads them only for the counts the record announces.
    if (e->TokenCount > 0) {
      Sig_FormatCondition(line, SIG_LINE, e->Tokens, e->TokenCount);
      if ((r = Emit(clip, line))) return r;
    }
    if (e->List1Count > 0) {
      Sig_FormatList(line, SIG_LINE, e->List1, e->List1Count);
      if ((r = Emit(clip, line))) return r;
    }
    if (e->List2Count > 0) {
      Sig_FormatList(line, SIG_LINE, e->List2, e->List2Count);
      if ((r = Emit(clip, line))) return r;
    }
    // The paste reads a rule line when the flags hold SIG_F_RULES or SIG_F_RULES_INVERTED. This
    // test and that one must pick the same bits, or the following lines shift by one.
    if (e->Flags & 3) {
      // Writes an empty line even when there are no rules, so the number of lines still matches
      // the flags.
      line[0] = 0;
      if (e->Rules) Rule_Format(line, RULE_TEXT_SIZE, e->Rules, 0, 0, e->RuleCount);
      if ((r = Emit(clip, line))) return r;
    }
    if (e->Flags & 12) {
      line[0] = 0;
      if (e->Pairs) Rule_FormatPairList(line, RULE_TEXT_SIZE, e->Pairs, 0, e->PairCount);
      if ((r = Emit(clip, line))) return r;
    }
  }
  return Emit(clip, u"SIGELEM_E");
}

// Place references joined by ", ", a run as "first-last" (depot names may
// hold "-" themselves: a run's "-" follows the place number); the pair
// words; -1 for a reference that names no place or too many pairs.
static i32 Sig_ParsePairs(const wch* text, u32* pairs, i32 room) {
  // Example: "X:3-5" is a run, because digits follow the '-' and digits lie between ':' and '-'.
  // It gives the pairs (d,3), (d,4) and (d,5). In "X-Y:3" the '-' is not followed only by digits,
  // so the whole text is one reference.
  i32 pos = 0, n = 0;
  wch ref[64];
  while (text[pos]) {
    while (text[pos] == u',' || text[pos] == u' ') ++pos;
    if (!text[pos]) break;
    i32 len = 0;
    while (text[pos] && text[pos] != u',') {
      // A reference of 64 units or more fails the list, because ref holds 63 units and the
      // terminator.
      if (len >= 63) return -1;
      ref[len++] = text[pos++];
    }
    while (len > 0 && ref[len - 1] == u' ') --len;
    ref[len] = 0;
    u32 last = 0;
    i32 dash = len - 1;
    while (dash > 0 && Digit(ref[dash], 0) >= 0) --dash;
    i32 colon = dash - 1;
    while (colon > 0 && Digit(ref[colon], 0) >= 0) --colon;
    const int run = dash > 0 && dash < len - 1 && ref[dash] == u'-' && colon > 0 && colon < dash - 1 && ref[colon] == u':';
    if (run) {
      for (i32 i = dash + 1; i < len; ++i) last = last * 10 + u32(Digit(ref[i], 0));
      ref[dash] = 0;
    }
    u32 place = 0;
    const i32 depot = Dep_ParsePlaceRef(ref, &place, 0);
    if (depot <= 0) return -1;
    if (!run) last = place;
    if (last < place || last > DEP_MAX_PLACES) return -1;
    for (u32 p = place; p <= last; ++p) {
      // Each place takes two words, the depot and then the place, so room limits the list to
      // room/2 places.
      if (n + 2 > room) return -1;
      pairs[n++] = u32(depot);
      pairs[n++] = p;
    }
  }
  return n;
}

// A record whose element could not be made leaves plain track on its cell.
static void Sig_PlainTrack(i32 x, i32 y, i32 level) {
  // Cells outside the grid or outside levels 0 to -4, and cells that are not elements, are left
  // alone.
  if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || level > 0 || level < -4) return;
  const u32 code = Grid_GetCell(x, y, level);
  if (!Cell_IsElement(code)) return;
  // Bits 1 and 2 of the code become the new shape value, with 0 and 1 exchanged.
  u32 track = (code & 7) >> 1;
  if (track <= 1) track ^= 1;
  Grid_SetCell(x, y, level, CellCode(Cell_WithShape(code, track)));
}

// A block cut inside an element's announced lines, or one of them that does
// not parse: the block is damaged and the paste is refused (fatal), so the
// element made for the record goes with it; kept, it would stand without its
// name and data, or with part of its condition or lists quietly missing.
static int Sig_PasteCut(int created, i32 x, i32 y, i32 level) {
  if (created) Sig_DeleteElementAt(x, y, level);
  return 2;
}

// The lines a pasted record announces: its condition, its two lists, its
// rules and its places, parsed into d; the rules and places stay in static
// buffers until the next record. *bad is set when a line
// does not parse. 1 when a line is missing or cut.
static int Sig_PasteReadLines(Reader& rd, u32 flags, u32 tokenCount, u32 list1, u32 list2, SignalElementData* d,
                              int* bad) {
  // Lines are read in the copy's order: condition, first list, second list, rules, places, each
  // only when announced. A line that does not parse is still consumed: its count becomes 0 and
  // *bad is set. pairs holds SIG_LINE words, which is SIG_LINE/2 places.
  static u32 rules[RULE_WORDS_MAX];
  static u32 pairs[SIG_LINE];
  if (tokenCount > 0) {
    if (rd.Next()) return 1;
    const i32 n = Sig_ParseCondition(rd.buf, d->Tokens);
    *bad |= n < 0;
    d->TokenCount = n < 0 ? 0 : n;
  }
  if (list1 > 0) {
    if (rd.Next()) return 1;
    const i32 n = Sig_ParseList(rd.buf, d->List1);
    *bad |= n < 0;
    d->List1Count = n < 0 ? 0 : n;
  }
  if (list2 > 0) {
    if (rd.Next()) return 1;
    const i32 n = Sig_ParseList(rd.buf, d->List2);
    *bad |= n < 0;
    d->List2Count = n < 0 ? 0 : n;
  }
  d->Flags = flags;
  if (flags & (SIG_F_RULES | SIG_F_RULES_INVERTED)) {
    if (rd.Next()) return 1;
    // An empty rule line gives no rules without calling Rule_Parse.
    const i32 n = rd.buf[0] ? Rule_Parse(rd.buf, RULE_MODE_STOP, rules) : 0;
    *bad |= n < 0;
    d->RuleCount = n < 0 ? 0 : n;
    d->Rules = rules;
    // Only SIG_F_RULES is cleared when no rules are left. An inverted bit that came with the
    // record stays set.
    if (d->RuleCount == 0) d->Flags &= ~SIG_F_RULES;
  }
  if (flags & (SIG_F_PLACES | SIG_F_PLACES_INVERTED)) {
    if (rd.Next()) return 1;
    const i32 n = Sig_ParsePairs(rd.buf, pairs, SIG_LINE);
    *bad |= n < 0;
    d->PairCount = n < 0 ? 0 : n;
    d->Pairs = pairs;
    if (d->PairCount == 0) d->Flags &= ~SIG_F_PLACES;
  }
  return 0;
}

// Links between pasted elements follow their old ids; a link to an element
// outside the paste stays only when its name led to the same id.
static void Sig_PasteRelink(void) {
  // Only elements made by this paste carry a PasteId, because the markers on all other elements
  // were cleared at the start of the paste. Example: a pasted element whose old link was 7, where
  // another pasted element had old id 7 and now has id 31, is linked to 31.
  for (SignalElement* e = Sig_FirstElement(); e; e = e->Next) {
    if (!e->PasteId || !e->PasteLinkId) continue;
    const SignalElement* partner = nullptr;
    for (const SignalElement* p = Sig_FirstElement(); p && !partner; p = p->Next)
      if (p->PasteId == e->PasteLinkId) partner = p;
    if (partner) e->LinkedId = partner->Id;
    else if (e->LinkedId != e->PasteLinkId) e->LinkedId = 0;
  }
}

int Sig_PasteElementsFromClip(const SigClipLines* clip, u32* line, i32 dx, i32 dy, i32 dz) {
  // Clears the markers on every element, so relinking later sees only the elements of this paste.
  for (SignalElement* e = Sig_FirstElement(); e; e = e->Next) e->PasteId = e->PasteLinkId = 0;
  Reader rd{clip, *line, {}};
  if (rd.Next()) return 2;
  int warnings = 0;
  for (;;) {
    if (rd.Next()) return 2;
    if (rd.buf[0] != u'"') break;
    wch name[SIG_NAME_UNITS], linkedName[SIG_NAME_UNITS];
    i32 pos = 0;
    u32 f[14];
    if (QuotedField(rd.buf, &pos, name) || QuotedField(rd.buf, &pos, linkedName) ||
        Fields(rd.buf, pos, "xxixxxxxxxxxxx", f))
      return 2;
    // Old coordinates plus the offset. Cells outside the grid are read as empty below, so no
    // element is made for them.
    const i32 x = i32(f[0]) + dx, y = i32(f[1]) + dy, level = i32(f[2]) + dz;
    const u32 flags = f[3], state = f[4], tokenCount = f[7], list1 = f[10], list2 = f[11];
    // The counts are bounded before Sig_PasteReadLines fills the fixed arrays of d.
    if (tokenCount > SIG_TOKENS_MAX || list1 > SIG_LIST_MAX || list2 > SIG_LIST_MAX) return 2;
    const i32 linkedByName = linkedName[0] ? Sig_FindByName(linkedName) : 0;
    const u32 code = (x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE && level <= 0 && level >= -4)
                         ? u32(Grid_GetCell(x, y, level))
                         : u32(CELL_EMPTY);
    // The type comes from the code already in the target cell, so an element is made only where
    // that cell holds a signal shape.
    const u32 type = Sig_ShapeTypeRange(Cell_Normalised(code), nullptr, nullptr);
    // An element is made only when the cell has none of this type's kind and Sig_CreateElement
    // returns 0.
    const int created = type != SIG_TYPE_NONE && !Sig_FindElementAt(x, y, level, type == SIG_TYPE_TEN_STATE) &&
                        Sig_CreateElement(x, y, level, state, Cell_WithoutMark(code)) == 0;
    // The announced lines are read also for a refused record.
    SignalElementData d = {};
    int bad = 0;
    // A missing or cut line is fatal, and the element just made for the record is deleted.
    if (Sig_PasteReadLines(rd, flags, tokenCount, list1, list2, &d, &bad)) return Sig_PasteCut(created, x, y, level);
    if (!created) {
      warnings |= 4;
      // If no element of either kind stands on the cell, the shape is turned back to plain track.
      if (!Sig_FindElementAt(x, y, level, 0) && !Sig_FindElementAt(x, y, level, 1)) Sig_PlainTrack(x, y, level);
      continue;
    }
    // A line that does not parse is fatal only for a record whose element was made. A skipped
    // record only needs its lines consumed.
    if (bad) return Sig_PasteCut(created, x, y, level);
    d.Type = type;
    d.Delay = i32(f[5]);
    d.Value = f[8];
    d.ExtraValue = f[9];
    // The link found by name is a starting value; Sig_PasteRelink replaces or clears it once every
    // record has been read.
    d.LinkedId = linkedByName < 0 ? u32(-linkedByName) : 0;
    d.PasteId = f[12];
    d.PasteLinkId = f[13];
    if (Sig_MakeUniqueElementName(d.Name, type) || Sig_SetElement(x, y, level, &d)) {
      SignalElement* e = Sig_FindElementAt(x, y, level, type == SIG_TYPE_TEN_STATE);
      if (e) Sig_DeleteElementAt(x, y, level);
      Sig_PlainTrack(x, y, level);
      warnings |= 4;
      continue;
    }
    // Sets the state after Sig_SetElement has succeeded.
    Sig_FindElementAt(x, y, level, type == SIG_TYPE_TEN_STATE)->State = state;
  }
  if (Str_CompareEx(rd.buf, u"SIGELEM_E", 0) != 0) return 2;
  *line = rd.line;
  // Links and references have to be in place before the aspects are updated, because
  // Sig_UpdateAspect evaluates through Operands and Linked. A fatal return earlier skips all of
  // these steps.
  Sig_PasteRelink();
  Sig_ResolveRefs(nullptr);
  Sig_RebuildDependents(nullptr);
  for (SignalElement* e = Sig_FirstElement(); e; e = e->Next)
    if (e->PasteId) Sig_UpdateAspect(e);
  return warnings;
}
