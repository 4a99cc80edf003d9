/*
 * Keeps the layout's table of named lines (an id, a name and an optional text each) in the user's
 * order, and provides the line-condition lists that other stores attach to their objects. The
 * table is one heap block allocated by Lin_Init; create, delete, rename and move shift records in
 * it, mark the layout modified, and call the registered module hooks (copy, remove, count users)
 * and train hooks (count trains, resort) so that dependent data follows. A condition list is a run
 * of groups: a count, that many ids, a flag word F, then option words in kLinOptionOrder order.
 * Lin_ListGroupLayout measures one group, and the group walkers below use it to match a train by
 * line, time window and number, and to apply the chosen group's switch and depot options.
 * Lin_Create refuses with LIN_FULL until Lin_Init has allocated the table, while Lin_LoadSection
 * initialises it by itself.
 */
#include "model/line.h"

#include "model/clkstate.h"
#include "model/dep.h"
#include "model/layfile.h"
#include "model/layver.h"
#include "platform/clip.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"

// Holds LINE_MAX records, allocated once. Only the first g_lineCount records are live. An index
// into this array changes whenever a line is inserted, removed or moved, but a line's id does not.
static LineRec* g_lines;
static i32 g_lineCount;
// The id handed out last. Lin_NextId searches onward from it, so a freed id is not reused at once.
// Lin_Clear resets it, so numbering starts again at 1.
static LineId g_lineLastId;

// One hook set per module. An unset hook is null, and every caller here skips it.
static LinModuleHooks g_linModules[LIN_MODULE_COUNT];
static LinTrainHooks g_linTrains;

enum : TextId {
  TXT_LIN_CREATE_ASK = 12001,
  TXT_LIN_UNKNOWN = 12002,
  TXT_LIN_EMPTY = 12003,
  TXT_LIN_BAD_CHAR = 12004,
  TXT_LIN_BAD_NAME = 12005,
  TXT_LIN_CREATE_FAILED = 12006
};

// ---------------------------------------------------------------- table

int Lin_Init(void) {
  // Allocates only on the first call; later calls keep the block and only empty it. Returns 0 only
  // when that first allocation fails.
  if (!g_lines) {
    g_lines = static_cast<LineRec*>(Heap_Alloc(u32(sizeof(LineRec)) * LINE_MAX));
    if (!g_lines) return 0;
    g_lineCount = 0;
  }
  Lin_Clear();
  return 1;
}

void Lin_Exit(void) {
  // Lin_Clear runs first because it frees each text through g_lines.
  Lin_Clear();
  if (g_lines) Heap_Free(g_lines);
  g_lines = nullptr;
}

void Lin_Clear(void) {
  // Only the texts are separate blocks; the names live inside the records.
  for (i32 i = 0; i < g_lineCount; ++i)
    if (g_lines[i].text) Heap_Free(g_lines[i].text);
  g_lineCount = 0;
  g_lineLastId = 0;
}

void Lin_SetModuleHooks(int module, const LinModuleHooks* hooks) {
  if (module < 0 || module >= LIN_MODULE_COUNT) return;
  // A null pointer stores an all-null set and so unregisters the module. An index out of range is
  // ignored.
  g_linModules[module] = hooks ? *hooks : LinModuleHooks{};
}

void Lin_SetTrainHooks(const LinTrainHooks* hooks) { g_linTrains = hooks ? *hooks : LinTrainHooks{}; }

i32 Lin_IndexOf(LineId id) {
  // Id 0 stands for every line (it is shown as "*") and never names an entry.
  if (id == 0) return -1;
  for (i32 i = 0; i < g_lineCount; ++i)
    if (g_lines[i].id == id) return i;
  return -1;
}

LineId Lin_IdAt(i32 index) { return (index >= 0 && index < g_lineCount) ? g_lines[index].id : 0; }

// The count goes in the low 16 bits and LINE_MAX in the high 16 bits.
u32 Lin_CountAndMax(void) { return u32(g_lineCount) | u32(LINE_MAX) << 16; }

int Lin_CompareOrder(LineId id1, LineId id2) {
  const i32 a = Lin_IndexOf(id1), b = Lin_IndexOf(id2);
  // Returns 11 when either id is unknown. Otherwise it returns 1 when id1 comes first in the
  // table, 2 when it comes later, and 0 for the same line.
  if (a < 0 || b < 0) return 11;
  return a < b ? 1 : (a > b ? 2 : 0);
}

// Reads a name token of at most 8 characters; the Str_ParseToken code.
static int Lin_ReadToken(const wch* text, wch* name, i32* consumed) {
  wch stop = 0;
  i32 used = 0;
  const int r = Str_ParseToken(text ? text : u"", name, &used, &stop, LINE_NAME_MAX);
  // Counting the closing quote lets Lin_ParseName step past a whole quoted name at once.
  if (r == STR_TOKEN_OK && stop == u'"') ++used;  // the closing quote
  if (consumed) *consumed = used;
  return r;
}

// The Lin_FindByName code of a token that did not parse.
static i32 Lin_TokenError(int r) {
  switch (r) {
    case STR_TOKEN_EMPTY: return -1;
    case STR_TOKEN_TOO_LONG: return -3;
    case STR_TOKEN_NO_QUOTE: return -5;
    default: return -2;  // a bad character or a lone "*"
  }
}

// Index of the line whose name equals name ignoring case, -1 when none.
static i32 Lin_FindName(const wch* name) {
  // Keeps one unit more than a name may hold, so an over-long input stays longer than every stored
  // name and matches none of them. The comparison ignores case.
  wch a[LINE_NAME_MAX + 2];
  i32 n = 0;
  while (n < LINE_NAME_MAX + 1 && name[n]) {
    a[n] = name[n];
    ++n;
  }
  a[n] = 0;
  for (i32 i = 0; i < g_lineCount; ++i)
    if (Str_CompareEx(a, g_lines[i].name, STR_CMP_NOCASE) == 0) return i;
  return -1;
}

i32 Lin_FindByName(const wch* name) {
  wch token[LINE_NAME_MAX + 1];
  const int r = Lin_ReadToken(name, token, nullptr);
  if (r != STR_TOKEN_OK) return Lin_TokenError(r);
  const i32 i = Lin_FindName(token);
  // Returns a negative code for a token that did not parse, 0 for a well-formed but unknown name,
  // and otherwise the line's id.
  return i < 0 ? 0 : i32(g_lines[i].id);
}

i32 Lin_ParseName(const wch* text, LineId* id) {
  // Only a name may stand here: anything else (an option's bracket, a
  // separator) is no name, and the token reader must not skip over it.
  const wch c = text ? text[0] : 0;
  if (!(c == u'*' || c == u'"' || Str_IsNameChar(c))) return 0;
  wch token[LINE_NAME_MAX + 1];
  i32 used = 0;
  const int r = Lin_ReadToken(text, token, &used);
  // A lone "*" gives id 0 (every line) together with the units it took.
  if (r == STR_TOKEN_STAR) {
    *id = 0;
    return used;
  }
  if (r == STR_TOKEN_EMPTY) return 0;
  if (r != STR_TOKEN_OK) return Lin_TokenError(r);
  const i32 i = Lin_FindName(token);
  *id = i < 0 ? 65535u : g_lines[i].id;
  return used;
}

static LineId Lin_NextId(void) {
  // Walks forward from the last id and wraps from LINE_ID_MAX to 1. For example, after LINE_ID_MAX
  // was handed out, 1 is tried next, then 2, until an id that no line holds is found.
  LineId id = g_lineLastId;
  for (int n = 0; n < LINE_ID_MAX; ++n) {
    id = id >= LINE_ID_MAX ? 1 : id + 1;
    if (Lin_IndexOf(id) < 0) return id;
  }
  return 0;  // unreachable while the table holds fewer lines than ids
}

static void Lin_InsertAt(i32 index, const LineRec& rec) {
  // Shifts the tail up one slot. Slot g_lineCount gets written, so the caller must have checked
  // that g_lineCount < LINE_MAX.
  for (i32 i = g_lineCount; i > index; --i) g_lines[i] = g_lines[i - 1];
  g_lines[index] = rec;
  ++g_lineCount;
}

static void Lin_RemoveAt(i32 index) {
  // Overwrites the record, so the caller must free its text beforehand.
  for (i32 i = index; i + 1 < g_lineCount; ++i) g_lines[i] = g_lines[i + 1];
  --g_lineCount;
}

int Lin_Create(const wch* name, LineId afterId, LineId copyFromId, LineId* newId) {
  if (!g_lines) return LIN_FULL;
  if (g_lineCount >= LINE_MAX) return LIN_FULL;
  wch token[LINE_NAME_MAX + 1];
  const int r = Lin_ReadToken(name, token, nullptr);
  // "*" cannot name a line because it means all lines. Other token errors map to 2 plus the
  // Str_ParseToken code.
  if (r == STR_TOKEN_STAR) return 4;
  if (r != STR_TOKEN_OK) return 2 + r;
  if (Lin_FindName(token) >= 0) return LIN_NAME_EXISTS;
  LineRec rec = {};
  rec.id = Lin_NextId();
  Str_Copy(rec.name, token);
  // The new line goes after afterId when that line exists, and otherwise at the end.
  i32 at = g_lineCount;
  if (afterId) {
    const i32 i = Lin_IndexOf(afterId);
    if (i >= 0) at = i + 1;
  }
  Lin_InsertAt(at, rec);
  // Remembered so that the next create takes the following id.
  g_lineLastId = rec.id;
  if (newId) *newId = rec.id;
  int result = LIN_OK;
  // Every module copies its uses of copyFromId to the new line. A failing hook does not undo the
  // line: the result only turns to LIN_COPY_FAILED, and the remaining hooks still run.
  if (copyFromId && Lin_IndexOf(copyFromId) >= 0) {
    for (const LinModuleHooks& h : g_linModules)
      if (h.copyLine && h.copyLine(rec.id, copyFromId) != 0) result = LIN_COPY_FAILED;
  }
  Lay_MarkModified();
  return result;
}

int Lin_Delete(LineId id) {
  const i32 i = Lin_IndexOf(id);
  if (i < 0) return LIN_NO_SUCH_LINE;
  // Without train hooks these checks are skipped. A nonzero counts[0] gives LIN_HAS_TRAINS and a
  // nonzero counts[3] gives LIN_RUN_AS_BY_TRAINS, and in both cases nothing is changed.
  if (g_linTrains.countByLine) {
    u32 counts[4] = {0, 0, 0, 0};
    g_linTrains.countByLine(id, counts);
    if (counts[0]) return LIN_HAS_TRAINS;
    if (counts[3]) return LIN_RUN_AS_BY_TRAINS;
  }
  // Each module's removeLine runs while the line is still in the table.
  for (const LinModuleHooks& h : g_linModules)
    if (h.removeLine) h.removeLine(id);
  const i32 j = Lin_IndexOf(id);  // a hook cannot move lines, but be sure
  if (j < 0) return LIN_NO_SUCH_LINE;
  if (g_lines[j].text) Heap_Free(g_lines[j].text);
  Lin_RemoveAt(j);
  Lay_MarkModified();
  return LIN_OK;
}

int Lin_RenameMove(LineId id, wch* newName, i32 where) {
  const i32 i = Lin_IndexOf(id);
  if (i < 0) return LIN_NO_SUCH_LINE;
  wch token[LINE_NAME_MAX + 1];
  token[0] = 0;
  if (newName) {
    const int r = Lin_ReadToken(newName, token, nullptr);
    // A name that is too long gives 4 and any other bad token gives 3. An empty token keeps the
    // current name.
    if (r == STR_TOKEN_TOO_LONG) return 4;
    if (r == STR_TOKEN_EMPTY) {
      token[0] = 0;
    } else if (r != STR_TOKEN_OK) {
      return 3;
    }
  }
  i32 target = -1;  // index the line goes to
  // where -1 moves the line one place up (the first line wraps to the end). where -2 moves it one
  // place down (the last wraps to the start). 0 keeps its place, and any other value is the id of
  // the line to follow.
  if (where == -1) {
    target = i == 0 ? g_lineCount - 1 : i - 1;
  } else if (where == -2) {
    target = i == g_lineCount - 1 ? 0 : i + 1;
  } else if (where != 0) {
    const i32 after = Lin_IndexOf(LineId(where));
    if (after < 0) return LIN_NO_SUCH_LINE;
    // The removal of index i happens first and shifts later entries down by one. With i = 2 and
    // after = 5 the target is 5, which lands behind the old entry 5 (now at 4). With i = 5 and
    // after = 2 the target is 3. When after == i there is no move.
    target = after < i ? after + 1 : after;
  }
  // With neither a new name nor a move, nothing changes and the layout is not marked modified.
  if (!token[0] && target < 0) return LIN_OK;
  if (token[0]) {
    const i32 other = Lin_FindName(token);
    if (other >= 0 && other != i) {
      // The parsed form of the clashing name goes back into the caller's buffer, which therefore
      // needs LINE_NAME_MAX + 1 units.
      Str_Copy(newName, token);
      return LIN_NAME_EXISTS;
    }
    // Renaming a line to its own name in another case passes, because other == i.
    Str_Copy(g_lines[i].name, token);
  }
  if (target >= 0 && target != i) {
    const LineRec rec = g_lines[i];
    Lin_RemoveAt(i);
    Lin_InsertAt(target, rec);
    // Lines have moved in the table, so the train hooks are asked to resort.
    if (g_linTrains.resort) g_linTrains.resort();
  }
  Lay_MarkModified();
  return LIN_OK;
}

LineId Lin_ReportBadName(int code, const wch* name, int offerCreate) {
  return Lin_ReportNameError(code, name, offerCreate);
}

LineId Lin_ReportNameError(int code, const wch* name, int offerCreate) {
  wch text[256];
  if (!name) name = u"";
  // The codes are those of Lin_FindByName and Lin_ParseName: -2 bad character, -1 empty, 0 unknown
  // name, and anything else a name that is too long or lacks its closing quote.
  switch (code) {
    case -2: {
      // The first character that cannot stand in a name.
      wch bad = u'?';
      for (const wch* p = name; *p; ++p)
        if (!Str_IsNameChar(*p) && *p != u'"' && *p > 32) {
          bad = *p;
          break;
        }
      Fmt_Print(text, 256, u"%s \"%c\": \"%.3s..\"", Lng_GetText(TXT_LIN_BAD_CHAR), bad, name);
      Msg_ErrorText(LIN_MSG_BAD_CHAR, text);
      return 0;
    }
    case -1: Msg_ErrorId(LIN_MSG_EMPTY, TXT_LIN_EMPTY); return 0;
    case 0:
      if (offerCreate) {
        Fmt_Print(text, 256, u"%s: \"%s\" %s", Lng_GetText(TXT_LIN_UNKNOWN), name, Lng_GetText(TXT_LIN_CREATE_ASK));
        // Only answer 3 from Msg_Ask goes on to create the line; any other answer returns 0.
        if (Msg_Ask(LIN_MSG_CREATE_ASK, text, 0) != 3) return 0;
        LineId id = 0;
        const int r = Lin_Create(name, 0, 0, &id);
        // LIN_COPY_FAILED counts as success because the line exists even then.
        if (r != LIN_OK && r != LIN_COPY_FAILED) {
          Msg_ErrorId(LIN_MSG_CREATE_FAILED, TXT_LIN_CREATE_FAILED);
          return 0;
        }
        return id;
      }
      Fmt_Print(text, 256, u"%s: \"%s\"", Lng_GetText(TXT_LIN_UNKNOWN), name);
      Msg_ErrorText(LIN_MSG_UNKNOWN, text);
      return 0;
    default:
      Fmt_Print(text, 256, u"%s: \"%s...\"", Lng_GetText(TXT_LIN_BAD_NAME), name);
      Msg_ErrorText(LIN_MSG_BAD_NAME, text);
      return 0;
  }
}

int Lin_GetName(LineId id, wch* buf, int padded) {
  int r = 0;
  const wch* name;
  const i32 i = Lin_IndexOf(id);
  // Id 0 is shown as "*" (result 2) and an unknown id as "?" (result 1). buf needs LINE_NAME_MAX +
  // 1 units.
  if (id == 0) {
    name = u"*";
    r = 2;
  } else if (i < 0) {
    name = u"?";
    r = 1;
  } else {
    name = g_lines[i].name;
  }
  i32 n = Str_Len(name);
  if (n > LINE_NAME_MAX) n = LINE_NAME_MAX;
  // A padded name is right-aligned with leading blanks to LINE_NAME_MAX units, as Lin_ExportText
  // prints it.
  i32 pad = padded ? LINE_NAME_MAX - n : 0;
  Str_Fill(buf, u' ', pad);
  Mem_CopyWide(buf + pad, name, n);
  buf[pad + n] = 0;
  return r;
}

int Lin_StepName(wch* field, i32 step) {
  // With no lines the field is left unchanged.
  if (g_lineCount == 0) return 1;
  wch name[LINE_NAME_MAX + 1];
  // Only the first word of the field counts: leading blanks are skipped, and the word ends at the
  // first blank or control character.
  const wch* p = field + Str_CountLeadingBlanks(field);
  i32 n = 0;
  while (n < LINE_NAME_MAX && p[n] > 32) {
    name[n] = p[n];
    ++n;
  }
  name[n] = 0;
  const i32 i = n ? Lin_FindName(name) : -1;
  i32 target = 0;
  if (i >= 0) {
    // Wraps both ways. With 5 lines, i = 1 and step = -7: step % 5 is -2, (1 - 2) % 5 is -1, and
    // adding 5 gives index 4. An empty or unknown name gives the first line.
    const i32 k = (i + step % g_lineCount) % g_lineCount;
    target = k < 0 ? k + g_lineCount : k;
  }
  Str_Copy(field, g_lines[target].name);
  return 0;
}

i32 Lin_GetText(LineId id, wch* buf) {
  const i32 i = Lin_IndexOf(id);
  // The length includes the terminating zero. buf may be null to ask for the length only.
  if (i < 0) return -1;
  const LineRec& r = g_lines[i];
  if (buf && r.textLength > 0) Mem_CopyWide(buf, r.text, r.textLength);
  return r.textLength;
}

int Lin_SetText(LineId id, const wch* text) {
  const i32 i = Lin_IndexOf(id);
  if (i < 0) return -1;
  LineRec& r = g_lines[i];
  wch* block = nullptr;
  i32 length = 0;
  // A null or empty text removes the text and leaves the length at 0.
  if (text && text[0]) {
    length = Str_Len(text) + 1;
    block = static_cast<wch*>(Heap_Alloc(u32(length) * 2));
    // When the allocation fails, the old text stays and -2 is returned.
    if (!block) return -2;
    Mem_CopyWide(block, text, length);
  }
  if (r.text) Heap_Free(r.text);
  r.text = block;
  r.textLength = length;
  Lay_MarkModified();
  return 0;
}

// ---------------------------------------------------------------- users

i32 Lin_CountUsersInBox(i32 id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  // A positive id asks whether the line is used at all (stop at the first user and return 1). A
  // negative id sums the users over all modules. 0 counts nothing.
  if (id == 0) return 0;
  // The modules are always asked in this fixed order.
  static const int kOrder[LIN_MODULE_COUNT] = {LIN_MODULE_TP,       LIN_MODULE_DWX,      LIN_MODULE_STOPS,
                                               LIN_MODULE_SOUND,    LIN_MODULE_TURNOUTS, LIN_MODULE_SHUNTING,
                                               LIN_MODULE_SIGNALS,  LIN_MODULE_LFST};
  const int firstOnly = id > 0;
  const LineId line = LineId(id > 0 ? id : -id);
  i32 count = 0;
  for (int m : kOrder) {
    const LinModuleHooks& h = g_linModules[m];
    if (!h.countInBox) continue;
    const i32 n = h.countInBox(line, x1, y1, level1, x2, y2, level2, firstOnly);
    if (n > 0) {
      if (firstOnly) return 1;
      count += n;
    }
  }
  return count;
}

// ---------------------------------------------------------------- file section

enum : u32 { LIN_TAG = 0x444E494C };  // "LIND"
enum : u16 { LIN_TAG_OLD = 0x494C };  // "LI"
// Longest line text a file may hold (units with the zero); the editor's texts
// are far shorter, so a longer one marks a damaged file.
enum { LIN_TEXT_FILE_MAX = 65536 };

int Lin_SaveSection(void) {
  int r;
  // The section holds the tag, the count, and then for each line: its name as UTF-16 units ending
  // in a zero, its id, its text length including the zero, and those units. The first write error
  // is returned at once.
  if ((r = Fio_WriteU32(LIN_TAG)) || (r = Fio_WriteU32(u32(g_lineCount)))) return r;
  for (i32 i = 0; i < g_lineCount; ++i) {
    const LineRec& rec = g_lines[i];
    for (const wch* p = rec.name; *p; ++p)
      if ((r = Fio_WriteU16(*p))) return r;
    if ((r = Fio_WriteU16(0)) || (r = Fio_WriteU32(rec.id)) || (r = Fio_WriteU32(u32(rec.textLength)))) return r;
    for (i32 k = 0; k < rec.textLength; ++k)
      if ((r = Fio_WriteU16(rec.text[k]))) return r;
  }
  return 0;
}

// A name of an older file: 8-bit, blank-padded, converted and stripped of
// leading blanks.
// 0 ok, 2 no byte left where the name starts, 1 a short name.
static int Lin_ReadOldName(u16 version, wch* name) {
  char bytes[9];
  // Files from LAYVER_COMPANIONS on hold 8 name bytes, preceded by 8 bytes that are skipped; older
  // files hold 6.
  const u32 n = version >= LAYVER_COMPANIONS ? 8 : 6;
  u32 got = Fio_ReadBlock(bytes, n);
  // Nothing read where the name starts gives 2, and Lin_LoadSection passes that on.
  if (got == 0) return 2;
  if (version >= LAYVER_COMPANIONS) {  // the skipped bytes come first
    if (got != n) return 1;
    got = Fio_ReadBlock(bytes, n);
  }
  if (got != n) return 1;
  bytes[n] = 0;
  wch wide[16];
  // A failed conversion leaves an empty name.
  if (Lng_AnsiToWide(bytes, wide, 16) < 1) wide[0] = 0;
  Str_TrimLeft(wide);
  i32 len = 0;
  while (len < LINE_NAME_MAX && wide[len] > 32) ++len;  // the padding goes too
  Mem_CopyWide(name, wide, len);
  name[len] = 0;
  return 0;
}

int Lin_LoadSection(u16 version) {
  int r;
  u32 count;
  // The table is emptied first, so a load that fails midway keeps the lines read so far, not the
  // previous ones.
  Lin_Clear();
  if (!g_lines && !Lin_Init()) return 4;
  // Both the form of the tag and the width of the count depend on the version.
  if ((r = LayVer_ReadTag(version, LIN_TAG, LIN_TAG_OLD)) || (r = Fio_ReadField(&count, LayVer_WordBytes(version))))
    return r;
  // Result 3 marks damaged data, here and in the checks below.
  if (count > LINE_MAX) return 3;
  for (u32 k = 0; k < count; ++k) {
    LineRec rec = {};
    if (version >= LAYVER_WIDE) {
      i32 len = 0;
      for (;;) {
        u16 c;
        // A read result of 1 before the first unit of a name becomes 2, the same code
        // Lin_ReadOldName uses.
        if ((r = Fio_ReadU16(&c))) return (len == 0 && r == 1) ? 2 : r;
        if (c == 0) break;
        if (len >= LINE_NAME_MAX) return 3;
        rec.name[len++] = c;
      }
      rec.name[len] = 0;
      if ((r = Fio_ReadU32(&rec.id))) return r;
    } else {
      if ((r = Lin_ReadOldName(version, rec.name))) return r;
      u16 id;
      if ((r = Fio_ReadU16(&id))) return r;
      rec.id = id;
    }
    // Ids must lie in 1..LINE_ID_MAX and be unique, because Lin_IndexOf and Lin_NextId rely on
    // that.
    if (rec.id < 1 || rec.id > LINE_ID_MAX || Lin_IndexOf(rec.id) >= 0) return 3;
    if (version >= LAYVER_LINE_TEXTS) {
      u32 n;
      if ((r = Fio_ReadU32(&n))) return r;
      // n includes the zero, as Lin_SaveSection writes it.
      if (n > LIN_TEXT_FILE_MAX) return 3;
      if (n > 0) {
        rec.text = static_cast<wch*>(Heap_Alloc(n * 2));
        if (!rec.text) return 4;
        for (u32 i = 0; i < n; ++i) {
          u16 c;
          if (Fio_ReadU16(&c)) {
            Heap_Free(rec.text);
            return 1;
          }
          rec.text[i] = c;
        }
        rec.text[n - 1] = 0;  // a text always ends inside its block
        rec.textLength = i32(n);
      }
    }
    // Records are appended in file order, which is the user's order.
    g_lines[g_lineCount++] = rec;
  }
  return 0;
}

// ---------------------------------------------------------------- LineCondList

const u32 kLinOptionOrder[LIN_OPTION_COUNT] = {
    LIN_OPT_WINDOWS,    LIN_OPT_NUMBERS,     LIN_OPT_SWITCH_LINE, LIN_OPT_RANGE,      LIN_OPT_CATEGORY,
    LIN_OPT_TYPE,       LIN_OPT_NUMBER,      LIN_OPT_LETTER5,     LIN_OPT_HUNDREDTHS6, LIN_OPT_HUNDREDTHS7,
    LIN_OPT_DIGIT8,     LIN_OPT_DIGIT9,      LIN_OPT_TIMETABLE1,  LIN_OPT_TIMETABLE2, LIN_OPT_THOUSANDTHS,
    LIN_OPT_SIGNED,     LIN_OPT_TIME_OF_DAY, LIN_OPT_LETTER15,    LIN_OPT_LETTER17};

i32 Lin_ListGroupLayout(const u32* list, i32 length, LinGroupLayout* layout) {
  // Returns the group's length, or 0 when the group does not fit in length words.
  if (!list || length < 2) return 0;
  const u32 n = list[0];
  // F must lie inside the list, so with length 3, n may be at most 1.
  if (n >= u32(length) - 1) return 0;  // n ids and F must fit
  i32 pos = i32(n) + 1;
  const u32 f = list[pos++];
  if (layout) layout->flags = f;
  for (int k = 0; k < LIN_OPTION_COUNT; ++k) {
    const u32 bit = kLinOptionOrder[k];
    if (layout) layout->offset[k] = -1;
    if (!(f & bit)) continue;
    if (pos >= length) return 0;
    if (layout) layout->offset[k] = pos;
    const u32 c = list[pos];
    // A count word c gives 1 + 2c words for windows (from, to), 1 + c for numbers, and 1 + 4c for
    // each timetable. A LETTER17 word with bit 4 takes 3 words (the word, a depot, a place). Every
    // other option is one word. The 64-bit sums keep a huge c from overflowing.
    u64 words = 1;
    if (bit == LIN_OPT_WINDOWS) words = 1 + 2 * u64(c);
    else if (bit == LIN_OPT_NUMBERS) words = 1 + u64(c);
    else if (bit == LIN_OPT_TIMETABLE1 || bit == LIN_OPT_TIMETABLE2) words = 1 + 4 * u64(c);
    else if (bit == LIN_OPT_LETTER17 && c != 0 && (c & 4)) words = 3;
    // For example, in {1, 7, F, 1, from, to} with F holding only LIN_OPT_WINDOWS, F sits at 2, the
    // windows option starts at 3 with c = 1, and the group is 6 words long.
    if (words > u64(length - pos)) return 0;
    pos += i32(words);
  }
  if (layout) layout->length = pos;
  return pos;
}

i32 Lin_ListGroupLength(const u32* list, i32 length) { return Lin_ListGroupLayout(list, length, nullptr); }

i32 Lin_ListSkipGroups(const u32* list, i32 length, i32 n) {
  i32 pos = 0;
  // Stops at the end of the list, so with fewer than n groups the result is length. A malformed
  // group gives -1.
  for (i32 g = 0; g < n && pos < length; ++g) {
    const i32 len = Lin_ListGroupLength(list + pos, length - pos);
    if (!len) return -1;
    pos += len;
  }
  return pos;
}

i32 Lin_ListCountGroups(const u32* list, i32 length) {
  i32 pos = 0, groups = 0;
  while (pos < length) {
    const i32 len = Lin_ListGroupLength(list + pos, length - pos);
    if (!len) return -1;
    pos += len;
    ++groups;
  }
  return groups;
}

static int Lin_OptionIndex(u32 bit) {
  for (int k = 0; k < LIN_OPTION_COUNT; ++k)
    if (kLinOptionOrder[k] == bit) return k;
  return -1;
}

int Lin_ListContains(const u32* list, i32 length, LineId id) {
  const int sw = Lin_OptionIndex(LIN_OPT_SWITCH_LINE);
  int result = 0;
  i32 pos = 0;
  while (pos < length) {
    LinGroupLayout g;
    if (!Lin_ListGroupLayout(list + pos, length - pos, &g)) break;
    const u32* p = list + pos;
    for (u32 i = 0; i < p[0]; ++i)
      if (p[1 + i] == id) return 1;
    if (g.offset[sw] >= 0 && p[g.offset[sw]] == id) result = 2;
    pos += g.length;
  }
  return result;
}

// Removes count words at index from a list of length words; the new length.
static i32 Lin_CutWords(u32* list, i32 length, i32 index, i32 count) {
  // Mem_Move is used because source and target overlap.
  Mem_Move(list + index, list + index + count, (length - index - count) * 4);
  return length - count;
}

i32 Lin_ListRemove(u32* list, i32 length, LineId id, int wholeGroups) {
  if (id == 0 || length <= 0) return length;
  const int sw = Lin_OptionIndex(LIN_OPT_SWITCH_LINE);
  i32 pos = 0;
  while (pos < length) {
    LinGroupLayout g;
    if (!Lin_ListGroupLayout(list + pos, length - pos, &g)) break;
    u32* p = list + pos;
    const u32 n = p[0];
    u32 named = 0;
    for (u32 i = 0; i < n; ++i)
      if (p[1 + i] == id) ++named;
    const bool switchIsId = g.offset[sw] >= 0 && p[g.offset[sw]] == id;
    if (named) {
      // When every id is the removed one, or the group also switches to it, the whole group is
      // cut. pos then stays put, so the next group is read at the same place.
      if (named == n || switchIsId) {
        length = Lin_CutWords(list, length, pos, g.length);
        continue;
      }
      // Otherwise each occurrence is cut and the count lowered, so {2, 5, 7, F, ...} without 5
      // becomes {1, 7, F, ...}. p[0] is reread on each pass.
      for (u32 i = 0; i < p[0];) {
        if (p[1 + i] == id) {
          length = Lin_CutWords(list, length, pos + 1 + i32(i), 1);
          --p[0];
        } else {
          ++i;
        }
      }
      // The group shrank by named words, so the next group now starts that much earlier.
      pos += g.length - i32(named);
      continue;
    }
    if (switchIsId) {
      // With wholeGroups, a group that holds nothing but windows and the switch goes entirely.
      // Otherwise only the switch option goes: its bit is cleared in F (at p[n + 1]) and its word
      // is cut.
      if (wholeGroups && (g.flags & ~(LIN_OPT_WINDOWS | LIN_OPT_SWITCH_LINE)) == 0) {
        length = Lin_CutWords(list, length, pos, g.length);
        continue;
      }
      p[n + 1] &= ~u32(LIN_OPT_SWITCH_LINE);
      length = Lin_CutWords(list, length, pos + g.offset[sw], 1);
      pos += g.length - 1;
      continue;
    }
    pos += g.length;
  }
  return length;
}

// Calls fn(depotWord, placeWord) for the depot places of the timetable
// entries and of the depot-place option.
template <typename Fn>
static void Lin_ForEachDepotPlace(u32* list, i32 length, int skipKind24, Fn fn) {
  const int t1 = Lin_OptionIndex(LIN_OPT_TIMETABLE1), t2 = Lin_OptionIndex(LIN_OPT_TIMETABLE2);
  const int l17 = Lin_OptionIndex(LIN_OPT_LETTER17);
  i32 pos = 0;
  while (pos < length) {
    LinGroupLayout g;
    if (!Lin_ListGroupLayout(list + pos, length - pos, &g)) break;
    u32* p = list + pos;
    const int tables[2] = {t1, t2};
    for (int t : tables) {
      if (g.offset[t] < 0) continue;
      u32* e = p + g.offset[t];
      for (u32 i = 0; i < e[0]; ++i) {
        u32* entry = e + 1 + 4 * i;
        // A timetable entry is four words: a word carrying a kind in bits 16..23, the depot, the
        // place, and one more. Entries of kind 24 are passed over when skipKind24 is set.
        if (skipKind24 && ((entry[0] >> 16) & 0xFF) == 24) continue;
        fn(&entry[1], &entry[2]);
      }
    }
    if (g.offset[l17] >= 0) {
      u32* w = p + g.offset[l17];
      // LETTER17 carries a depot and a place only when its word is nonzero and has bit 4.
      if (w[0] != 0 && (w[0] & 4)) fn(&w[1], &w[2]);
    }
    pos += g.length;
  }
}

void Lin_ListClearDepotPlaces(u32* list, i32 length, u32 depot, u32 place) {
  Lin_ForEachDepotPlace(list, length, 0, [&](u32* d, u32* p) {
    // place 0 clears every place of the depot. Only the low 15 bits of the place word are
    // compared, and only the depot word is zeroed.
    if (*d == depot && (place == 0 || (*p & 0x7FFF) == place)) *d = 0;
  });
}

void Lin_ListRenumberDepotPlace(u32* list, i32 length, u32 depot, u32 newPlace, u32 oldPlace) {
  Lin_ForEachDepotPlace(list, length, 1, [&](u32* d, u32* p) {
    // The 0x8000 bit of the place word is kept and left out of the comparison. Entries of kind 24
    // keep their place.
    if (*d == depot && (*p & ~u32(0x8000)) == oldPlace) *p = (*p & 0x8000) | newPlace;
  });
}

int Lin_ListAddBeside(const u32* list, i32 length, u32* out, i32* outLength, LineId newId, LineId oldId) {
  i32 o = 0;
  // With nothing to insert, the list is copied unchanged (cut to LINE_LIST_MAX words) and -1 is
  // returned.
  if (newId == 0 || length <= 0) {
    if (length > 0) Mem_Copy(out, list, (length < LINE_LIST_MAX ? length : LINE_LIST_MAX) * 4);
    *outLength = length > 0 ? (length < LINE_LIST_MAX ? length : LINE_LIST_MAX) : 0;
    return -1;
  }
  i32 grown = 0, stuck = 0, pos = 0;
  while (pos < length) {
    i32 len = Lin_ListGroupLength(list + pos, length - pos);
    if (!len) len = length - pos;  // a damaged tail is copied as it is
    const u32* p = list + pos;
    i32 at = -1;
    // Finds the last occurrence of oldId among the ids. The check p[0] < len keeps the reads
    // inside the group.
    if (len > 1 && p[0] < u32(len))
      for (u32 i = 0; i < p[0]; ++i)
        if (p[1 + i] == oldId) at = i32(i);
    const i32 rest = length - pos - len;  // words still to come after this group
    // A group grows only while it has fewer than LINE_GROUP_IDS ids, and only when the grown group
    // and every later word still fit in LINE_LIST_MAX. This way, growing never pushes a later
    // group out.
    if (at >= 0 && p[0] < LINE_GROUP_IDS && o + len + 1 + rest <= LINE_LIST_MAX) {
      out[o++] = p[0] + 1;
      // {2, 4, 9, F} with oldId 4 becomes {3, 4, newId, 9, F}: the ids up to oldId, then newId,
      // then the rest of the group from index at + 2.
      for (i32 i = 0; i <= at; ++i) out[o++] = p[1 + i];
      out[o++] = newId;
      for (i32 i = 1 + at + 1; i < len; ++i) out[o++] = p[i];
      ++grown;
    } else {
      if (at >= 0) ++stuck;
      // When even the unchanged group no longer fits, the output ends early.
      if (o + len > LINE_LIST_MAX) break;
      Mem_Copy(out + o, p, len * 4);
      o += len;
    }
    pos += len;
  }
  *outLength = o;
  // Returns 0 when every group naming oldId grew (or none named it), -3 when some grew and some
  // could not, and -2 when none could.
  if (!stuck) return 0;
  return grown ? -3 : -2;
}

// ---------------------------------------------------------------- number lists

int Lin_NumberListMatch(const u32* list, u32 value) {
  // list[0] is the count. An item 0xFFFFFFFF between two numbers makes an inclusive range. An
  // empty list gives 2.
  const u32 n = list[0];
  if (n == 0) return 2;
  const u32* items = list + 1;
  for (u32 i = 0; i < n; ++i) {
    if (items[i] == 0xFFFFFFFFu) continue;
    // For example, {3, 10, 0xFFFFFFFF, 20} matches 15 through the range 10..20, and the loop then
    // skips past the range's end. A stray 0xFFFFFFFF is passed over.
    if (i + 2 < n && items[i + 1] == 0xFFFFFFFFu) {
      if (value >= items[i] && value <= items[i + 2]) return 1;
      i += 2;
      continue;
    }
    if (items[i] == value) return 1;
  }
  return 0;
}

int Lin_NumberListsShare(const u32* listA, const u32* listB) {
  const u32 n = listA[0];
  // An empty list on either side gives 2.
  if (n == 0 || listB[0] == 0) return 2;
  const u32* items = listA + 1;
  for (u32 i = 0; i < n; ++i) {
    if (items[i] == 0xFFFFFFFFu) continue;
    if (i + 2 < n && items[i + 1] == 0xFFFFFFFFu) {
      // Ranges of listA are tried number by number. The test v != 0xFFFFFFFF stops the counter
      // before it wraps.
      for (u32 v = items[i]; v <= items[i + 2] && v != 0xFFFFFFFFu; ++v)
        if (Lin_NumberListMatch(listB, v) == 1) return 1;
      i += 2;
      continue;
    }
    if (Lin_NumberListMatch(listB, items[i]) == 1) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- matching

i32 Lin_ListMatch(const u32* list, i32 length, LineId line, u32* windowEnd, u32* flags, u32 time, u32 number) {
  const int win = Lin_OptionIndex(LIN_OPT_WINDOWS), num = Lin_OptionIndex(LIN_OPT_NUMBERS);
  i32 pos = 0;
  while (pos < length) {
    LinGroupLayout g;
    if (!Lin_ListGroupLayout(list + pos, length - pos, &g)) break;
    const u32* p = list + pos;
    bool lineOk = false;
    // Id 0 in a group matches any line. A group with no ids matches no line.
    for (u32 i = 0; i < p[0] && !lineOk; ++i) lineOk = p[1 + i] == line || p[1 + i] == 0;
    u32 end = 0;
    bool ok = lineOk;
    if (ok && g.offset[win] >= 0) {
      const u32* w = p + g.offset[win];
      ok = false;
      for (u32 i = 0; i < w[0]; ++i)
        if (Clk_InWindow(time, w[1 + 2 * i], w[2 + 2 * i])) {
          ok = true;
          end = w[2 + 2 * i];
          break;
        }
    }
    // Numbers are checked only when number is nonzero. An empty numbers option (result 2) accepts
    // any number.
    if (ok && g.offset[num] >= 0 && number != 0) ok = Lin_NumberListMatch(p + g.offset[num], number) != 0;
    if (ok) {
      if (windowEnd) *windowEnd = end;
      if (flags) *flags = g.flags;
      // The result points past the ids, F, windows and numbers, at the first further option word.
      // With n = 1 and one window, first = 3 + 3 = 6. When the group has no further option, first
      // equals the group's end.
      i32 first = i32(p[0]) + 2;
      if (g.offset[win] >= 0) first += 1 + 2 * i32(p[g.offset[win]]);
      if (g.offset[num] >= 0) first += 1 + i32(p[g.offset[num]]);
      return pos + first;
    }
    pos += g.length;
  }
  return -1;
}

// The end of a window as a position of the week: an end without a weekday
// takes the weekday of at, or the next weekday when the end is 0:00 or not
// later than at's time.
static u32 Lin_WindowEndAfter(u32 end, u32 at) {
  // An end that names some, but not all, weekdays is already placed in the week. An end with no
  // weekday bits or all 127 is placed relative to at.
  if ((end >> 24) & 0x7F && ((end >> 24) & 0x7F) != 127) return end;
  u32 day = Clk_FirstWeekdayBit((at >> 24) & 0x7F);
  if (!day) day = 1;
  // The day bit steps 1, 2, ... 64 and then wraps to 1. For example, at on day bit 4 at 22:00 with
  // an end of 6:00 gives day bit 8. Times are h << 16 | m << 8, as in Lin_OldTime.
  if ((end & 0xFFFFFF) == 0 || (end & 0xFFFFFF) <= (at & 0xFFFFFF)) day = day == 64 ? 1 : day << 1;
  return day << 24 | (end & 0xFFFFFF);
}

int Lin_ListMatchNow(const u32* list, i32 length, LineId line, u32* until, u32 number) {
  // Returns 1 when the list matches now and, if until is given, keeps matching through *until.
  // Otherwise it returns 0 and sets *until to the end of the match, or to now when nothing
  // matches.
  const u32 now = Clk_Now();
  u32 end = 0;
  if (Lin_ListMatch(list, length, line, &end, nullptr, now, number) < 0) {
    if (until) *until = now;
    return 0;
  }
  if (!until) return 1;
  if (end == 0) {
    *until = now;
    return 0;
  }
  // Each matching window hands over to the next; a week of windows at most.
  u32 from = now;
  for (int step = 0; step < 7 * 24 * 4; ++step) {
    const u32 to = Lin_WindowEndAfter(end, from);
    if (Clk_InWindow(*until, from, to)) return 1;
    u32 next = 0;
    // The chain ends when a window end brings no progress past now, when no group matches at that
    // end, or when the matching group has no window. *until then reports that end.
    if (to == now || Lin_ListMatch(list, length, line, &next, nullptr, to, number) < 0 || next == 0) {
      *until = to;
      return 0;
    }
    from = to;
    end = next;
  }
  *until = from;
  return 0;
}

// ---------------------------------------------------------------- LinePairList

i32 Lin_PairListSkip(const u32* list, i32 length, i32 n) {
  // A pair list holds (id, value) pairs, so pair n starts at word 2n, capped at length.
  const i32 pos = 2 * n;
  return pos < length ? pos : length;
}

i32 Lin_PairListCount(const u32* list, i32 length) { return length / 2; }

i32 Lin_PairListRemove(u32* list, i32 length, LineId id, u32 value) {
  i32 o = 0;
  for (i32 i = 0; i + 1 < length; i += 2) {
    // value 0 removes every pair of the id. The list is compacted in place, and a lone trailing
    // word is dropped.
    if (list[i] == id && (value == 0 || list[i + 1] == value)) continue;
    list[o++] = list[i];
    list[o++] = list[i + 1];
  }
  return o;
}

i32 Lin_PairListReplace(u32* list, i32 length, LineId oldId, LineId newId, u32 value) {
  i32 changed = 0;
  for (i32 i = 0; i + 1 < length; i += 2)
    if (list[i] == oldId && (value == 0 || list[i + 1] == value)) {
      list[i] = newId;
      ++changed;
    }
  return changed;
}

int Lin_PairListContains(const u32* list, i32 length, LineId id, u32 value) {
  for (i32 i = 0; i + 1 < length; i += 2)
    if (list[i] == id && (value == 0 || list[i + 1] == 0 || list[i + 1] == value)) return 1;
  return 0;
}

i32 Lin_PairListFromOld(const u16* list, i32 length, u32* out) {
  for (i32 i = 0; i < length; ++i) {
    // Each old 16-bit id becomes a pair with value 0, so out needs 2 * length words.
    out[2 * i] = list[i];
    out[2 * i + 1] = 0;
  }
  return length > 0 ? 2 * length : 0;
}

// ---------------------------------------------------------------- old list forms

enum : u16 { LIN_OLD_WINDOW = 0x8000, LIN_OLD_SWITCH = 0x4000 };

// PackedWeekTime of every weekday from an old time word h << 8 | m.
static u32 Lin_OldTime(u16 w) { return 127u << 24 | u32(w >> 8) << 16 | u32(w & 0xFF) << 8; }

i32 Lin_ListFromOldPairs(const u16* pairs, i32 length, u32* out) {
  i32 n = 0, i = 0;
  while (i < length) {
    // An old entry is the id and the flags, then from and to when it has a window, and one more
    // word when it has a switch. An entry cut short gives -1.
    if (i + 2 > length) return -1;
    const u16 id = pairs[i], flags = pairs[i + 1];
    i += 2;
    const i32 extra = ((flags & LIN_OLD_WINDOW) ? 2 : 0) + ((flags & LIN_OLD_SWITCH) ? 1 : 0);
    if (i + extra > length) return -1;
    // Each old entry becomes a group of one id, with at most one window.
    out[n++] = 1;
    out[n++] = id;
    out[n++] = flags & (LIN_OLD_WINDOW | LIN_OLD_SWITCH);
    if (flags & LIN_OLD_WINDOW) {
      const u16 from = pairs[i], to = pairs[i + 1];
      i += 2;
      u32 f = Lin_OldTime(from), t;
      if ((from >> 8) >= 24 || (to >> 8) >= 24) {
        // Hour 24: the whole day.
        f = t = 127u << 24;
      } else {
        // An old end is inclusive, so a minute is added: 14:30 (0x0E1E) ends at 14:31, and 23:59
        // wraps to 0:00.
        u32 h = to >> 8, m = (to & 0xFF) + 1;
        if (m >= 60) m = 0, h = (h + 1) % 24;
        t = 127u << 24 | h << 16 | m << 8;
      }
      out[n++] = 1;
      out[n++] = f;
      out[n++] = t;
    }
    if (flags & LIN_OLD_SWITCH) out[n++] = pairs[i++];
  }
  return n;
}

i32 Lin_OldListSplit(u16* list, i32 length) {
  // Walks from the end so that each group moves once, into room behind it.
  i32 groups[LINE_LIST_MAX];
  i32 count = 0;
  // The first pass records where each group starts. A group is its first word, plus 2 for a window
  // and 1 for a switch, as flagged in that word.
  for (i32 i = 0; i < length;) {
    if (count >= LINE_LIST_MAX) return -1;
    groups[count++] = i;
    const u16 w = list[i];
    i += 1 + ((w & LIN_OLD_WINDOW) ? 2 : 0) + ((w & LIN_OLD_SWITCH) ? 1 : 0);
    if (i > length) return -1;
  }
  i32 end = length;
  for (i32 g = count - 1; g >= 0; --g) {
    const i32 at = groups[g];
    const i32 len = end - at;
    // Group g moves up g + 1 units, and its first word is then split: the 0x33FF bits go to at + g
    // and the 0xCC00 bits to at + g + 1. For example, {w, from, to} with a window becomes {w &
    // 0x33FF, w & 0xCC00, from, to}, and 4 is returned. The buffer needs length + count units.
    Mem_MoveWide(reinterpret_cast<wch*>(list) + at + g + 1, reinterpret_cast<wch*>(list) + at, len);
    const u16 w = list[at + g + 1];
    list[at + g] = u16(w & 0x33FF);
    list[at + g + 1] = u16(w & 0xCC00);
    end = at;
  }
  // The moves above shift each group by its index: group g starts at its
  // old place + g and is one word longer.
  return length + count;
}

int Lin_ReadOldList(u16 version, u32 n, u32* out, u32 room, u32* count) {
  *count = 0;
  // An n above room / 2 is refused as damaged.
  if (n > room / 2) return 3;
  // The split puts one word behind each group's first: room for 2 n.
  u16* old = static_cast<u16*>(Heap_Alloc(2 * n * 2 + 2));
  if (!old) return 4;
  FioFields in = {0};
  // Read errors collect in in.error and are checked once after the loop.
  for (u32 i = 0; i < n; ++i) old[i] = u16(Fio_GetField(&in, 2));
  int r = in.error;
  i32 len = i32(n);
  // Only files before LAYVER_SHUNTING keep the id and flags in one word and need the split.
  if (!r && version < LAYVER_SHUNTING) len = Lin_OldListSplit(old, len);
  if (!r && (len < 0 || u32(len) > room / 2)) r = 3;
  // Each entry of two words becomes three, each window of two words three.
  u32* words = r ? nullptr : static_cast<u32*>(Heap_Alloc(u32(2 * len + 1) * 4));
  if (!r && !words) r = 4;
  if (!r) {
    const i32 got = Lin_ListFromOldPairs(old, len, words);
    // out and *count are written only when the converted list fits in room.
    if (got < 0 || u32(got) > room) r = 3;
    else Mem_Copy(out, words, got * 4), *count = u32(got);
  }
  if (words) Heap_Free(words);
  Heap_Free(old);
  return r;
}

// ---------------------------------------------------------------- applying a list to a train

int Lin_ListCopyMatchedGroup(const u32* list, i32 length, LineId line, u32 time, u32 number, LinGroupCopy* out) {
  if (out) out->Length = 0;
  if (!list || length <= 0) return -1;
  // A match returns 0 even when out is null or the group is longer than LIN_GROUP_COPY_MAX; in
  // those cases nothing is copied and Length stays 0.
  const i32 at = Lin_ListMatch(list, length, line, nullptr, nullptr, time, number);
  if (at < 0) return -1;
  if (!out) return 0;
  // The matched group is the one the option index lies in.
  for (i32 start = 0; start < length;) {
    const i32 g = Lin_ListGroupLength(list + start, length - start);
    if (g <= 0) break;
    if (at < start + g) {
      if (g <= LIN_GROUP_COPY_MAX) {
        out->Length = g;
        Mem_Copy(out->Group, list + start, g * i32(sizeof(u32)));
      }
      break;
    }
    start += g;
  }
  return 0;
}

int Lin_ListApply(const u32* list, i32 length, LineId* line, LinApplyOut* out, u32* trainFlags, u32 defDepot,
                  u32 defPlace, u32 number) {
  // Returns 2 for an empty list, 0 when no group matches now, and 1 when a group was applied.
  if (!list || length <= 0) return 2;
  const i32 first = Lin_ListMatch(list, length, *line, nullptr, nullptr, Clk_Now(), number);
  if (first < 0) return 0;
  i32 pos = 0;
  LinGroupLayout g = {};
  while (pos < length) {
    if (!Lin_ListGroupLayout(list + pos, length - pos, &g)) return 0;
    // first can equal the group's end when the group has no option past its numbers, hence the
    // inclusive bound.
    if (first > pos && first <= pos + g.length) break;
    pos += g.length;
  }
  LinApplyOut o = {};
  o.flags = g.flags;
  // o.word holds absolute indexes into list, with -1 for options the group lacks.
  for (int k = 0; k < LIN_OPTION_COUNT; ++k) o.word[k] = g.offset[k] >= 0 ? pos + g.offset[k] : -1;
  const i32 sw = o.word[Lin_OptionIndex(LIN_OPT_SWITCH_LINE)];
  // A switch option replaces the train's line.
  if (sw >= 0) *line = list[sw];
  u32 f = *trainFlags;
  const i32 w15 = o.word[Lin_OptionIndex(LIN_OPT_LETTER15)];
  // A LETTER15 word of 0 takes flags 0x400 and 0x8000 from a train that has 0x400. Bit 1 gives
  // 0x400 to a train without 0x1, and 0x8000 then follows bit 2.
  if (w15 >= 0) {
    const u32 w = list[w15];
    if (w == 0) {
      if (f & 0x400) f &= ~0x8400u;
    } else if (!(f & 0x1) && (w & 1)) {
      f |= 0x400;
      f = (w & 2) ? (f | 0x8000) : (f & ~0x8000u);
    }
  }
  const i32 w17 = o.word[Lin_OptionIndex(LIN_OPT_LETTER17)];
  // LETTER17 comes second and so overrides LETTER15. A word of 0 takes 0x1 and 0x8000 from a train
  // that has 0x1. Bit 1 sets 0x1 and drops a 0x400 state, with 0x8000 following bit 2, but only
  // for a place in 1..99 that Dep_Find knows.
  if (w17 >= 0) {
    const u32 w = list[w17];
    if (w == 0) {
      if (f & 0x1) f &= ~0x8001u;
    } else if (w & 1) {
      u32 depot = defDepot, place = defPlace;
      // The list's depot and place replace the defaults only when bit 4 is set and both words are
      // nonzero. The place loses its 0x8000 bit.
      if ((w & 4) && list[w17 + 1] && list[w17 + 2]) depot = list[w17 + 1], place = list[w17 + 2] & 0x7FFF;
      if (place >= 1 && place <= 99 && Dep_Find(depot, place, nullptr)) {
        if (f & 0x400) f &= ~0x8400u;
        f |= 0x1;
        f = (w & 2) ? (f | 0x8000) : (f & ~0x8000u);
        o.depot = depot;
        o.place = place;
      }
    }
  }
  *trainFlags = f;
  // *trainFlags is written even when out is null.
  if (out) *out = o;
  return 1;
}

// ---------------------------------------------------------------- clipboard

enum : TextId { TXT_LIN_PROGRESS = 12007 };
// LIN_CLIP_LINE sizes a clipboard line. The others are askCreate answers; any other answer skips
// just that entry.
enum { LIN_CLIP_LINE = 120, LIN_ASK_CREATE = 120, LIN_ASK_CREATE_ALL = 121, LIN_ASK_SKIP_ALL = 123 };

static LinPasteHooks g_linPaste;

void Lin_SetPasteHooks(const LinPasteHooks* hooks) { g_linPaste = hooks ? *hooks : LinPasteHooks{}; }

int Lin_CopyToClip(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  Msg_InfoUpdate(Lng_GetText(TXT_LIN_PROGRESS));
  int r = Clip_AppendLine(u"LIN_A");
  if (r) return r;
  wch line[LIN_CLIP_LINE];
  for (i32 i = 0; i < g_lineCount; ++i) {
    const LineRec& rec = g_lines[i];
    // A positive id makes the count stop at the first user, so only lines used inside the box are
    // copied.
    if (!Lin_CountUsersInBox(i32(rec.id), x1, y1, level1, x2, y2, level2)) continue;
    const wch* name = rec.name;
    while (*name == u' ') ++name;
    // Each entry is the quoted name without leading blanks and the text length (including the
    // zero), followed by the text when there is one.
    Fmt_Print(line, LIN_CLIP_LINE, u"\"%s\",%i", name, rec.textLength);
    if ((r = Clip_AppendLine(line))) return r;
    if (rec.textLength > 0 && (r = Clip_AppendText(rec.text, rec.textLength))) return r;
  }
  return Clip_AppendLine(u"LIN_E");
}

int Lin_PasteFromClip(i32* lineNo) {
  Msg_InfoUpdate(Lng_GetText(TXT_LIN_PROGRESS));
  // Reading starts at the line after *lineNo. *lineNo moves past "LIN_E" only when the whole block
  // was read.
  i32 at = *lineNo + 1;
  int result = 0;
  int answerAll = 0;  // 0 ask, 1 create all, 2 skip all
  wch buf[LIN_CLIP_LINE + 1];
  static wch text[CLIP_TEXT_MAX];
  for (;;) {
    // A failed read, or a line that is neither a quoted entry nor "LIN_E", makes the block
    // malformed and returns 2.
    if (Clip_ReadLine(at++, LIN_CLIP_LINE + 1, buf)) return 2;
    if (buf[0] != u'"') {
      if (Str_CompareOs(buf, u"LIN_E", 0) != 0) return 2;
      break;
    }
    wch name[LINE_NAME_SIZE + 2];
    const i32 pos = Clip_ScanQuoted(buf, name, LINE_NAME_SIZE + 1);
    u32 length = 0;
    if (pos < 0 || Clip_ScanFields(buf + pos, "i", &length) < 0 || i32(length) < 0) return 2;
    if (i32(length) > 0 && Clip_ReadText(&at, text, i32(length))) return 2;
    const i32 known = Lin_FindByName(name);
    if (known < 0) return 2;
    // A name that already exists is skipped and its text left unchanged. A bad name returns 2.
    if (known > 0) continue;
    int create = answerAll == 1;
    if (answerAll == 0) {
      // Without an askCreate hook, every missing line is created.
      const int answer = g_linPaste.askCreate ? g_linPaste.askCreate(name) : LIN_ASK_CREATE_ALL;
      if (answer == LIN_ASK_CREATE_ALL) answerAll = 1;
      if (answer == LIN_ASK_SKIP_ALL) answerAll = 2;
      create = answer == LIN_ASK_CREATE || answer == LIN_ASK_CREATE_ALL;
    }
    if (!create) continue;
    LineId id = 0;
    const int r = Lin_Create(name, 0, 0, &id);
    // A full table is not fatal: the entry is skipped and 1 is reported.
    if (r == LIN_FULL) {
      result = 1;
      continue;
    }
    if (r != LIN_OK) return 2;
    // A length of 1 is only the zero, so no text is set. A text that cannot be stored gives 3. A
    // later 1 or 3 replaces an earlier result.
    if (i32(length) > 1 && Lin_SetText(id, text) != 0) result = 3;
  }
  *lineNo = at;
  return result;
}

// ---------------------------------------------------------------- text listing

enum : TextId { TXT_LIN_EXPORT_HEAD = 12100, TXT_LIN_EXPORT_COLUMNS = 12101, TXT_LIN_EXPORT_TEXT = 12102 };

int Lin_ExportText(wch separator, int withTexts) {
  wch line[300];
  int r;
  Fmt_Print(line, 300, Lng_GetFormat(TXT_LIN_EXPORT_HEAD, "i"), u32(g_lineCount));
  if ((r = Fio_WriteString(line)) || (r = Fio_WriteCrLf())) return r;
  if ((r = Fio_WriteString(Lng_GetText(TXT_LIN_EXPORT_COLUMNS))) || (r = Fio_WriteCrLf())) return r;
  for (i32 i = 0; i < g_lineCount; ++i) {
    const LineRec& rec = g_lines[i];
    u32 c[4] = {};
    if (g_linTrains.countByLine) g_linTrains.countByLine(rec.id, c);
    wch name[LINE_NAME_SIZE];
    Lin_GetName(rec.id, name, 1);
    // The four counts come from countByLine and are all 0 without train hooks.
    Fmt_Print(line, 300, u"%8s%c   %4u%c   %4u%c   %4u%c   %4u%c   %4u", name, separator, c[0], separator, c[1],
              separator, c[2], separator, c[3], separator, c[0] + c[3] - c[2] - c[1]);
    if ((r = Fio_WriteString(line)) || (r = Fio_WriteCrLf())) return r;
    // A text of length 1 holds only the zero and is left out.
    if (withTexts && rec.textLength > 1) {
      if ((r = Fio_WriteString(Lng_GetText(TXT_LIN_EXPORT_TEXT))) || (r = Fio_WriteCrLf()) ||
          (r = Fio_WriteString(rec.text)) || (r = Fio_WriteCrLf()))
        return r;
    }
  }
  // The listing ends with its separator. Each write error above is returned at once.
  return Fio_WriteSeparator();
}

i32 Lin_CountWithLine(LinNextWithLine next, const PointLineSearch* search, int firstOnly) {
  const PointLineSearch& s = *search;
  i32 n = 0, x = 0, y, level;
  // next has the shape of Lfst_FindNextWithLine. Every hit counts, and with firstOnly the loop
  // ends after the first, since ++n is never 0. x is set to -1 before each further search.
  while (next(s.id, s.x1, s.y1, s.level1, s.x2, s.y2, s.level2, &x, &y, &level)) {
    if (++n && firstOnly) break;
    x = -1;
  }
  return n;
}
