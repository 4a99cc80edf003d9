/*
 * Turns the text a user types for signal installations into ids and tokens, and back into text.
 * SigExpr_ParseName reads every name: SigExpr_ParseList and SigExpr_ParseCondition call it once
 * per name. It reports each refusal in a message and asks before SigExpr_CreateNamed makes an
 * unknown installation, which takes its maximum and limit from g_defaults. A parsed condition's
 * form is checked by the evaluator before its count is returned.
 */
#include "operation/sigexpr.h"

#include "operation/sigclip.h"
#include "operation/sigeval.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"

enum : TextId {
  SIGEXPR_TXT_NO_NAME = 22000,
  SIGEXPR_TXT_TOO_LONG = 22001,
  SIGEXPR_TXT_BAD_NAME = 22002,
  SIGEXPR_TXT_LIST_FULL = 22010,
  SIGEXPR_TXT_BOTH_SIGNS = 22011,
  SIGEXPR_TXT_BAD_CONDITION = 22017,
  SIGEXPR_TXT_CONDITION_FULL = 22018,
  SIGEXPR_TXT_CREATE_ASK = 22023,
  SIGEXPR_TXT_UNBALANCED = 22024,
};
// The answer of a question box's Yes button.
enum { SIGEXPR_ANSWER_YES = 3 };

namespace {

// Settings for new installations: when on is 0, new installations get maximum 1 and limit 1
// whatever the stored values.
struct Defaults {
  int on;
  i32 maximum, limit;
};
Defaults g_defaults = {0, 1, 1};

// The message of a refused name: "text: "quoted"" with the quoted part cut
// to at most `quoted` characters.
void SigExpr_ErrorQuoting(u32 number, TextId text, const wch* quoted, i32 most) {
  wch buf[160];
  Fmt_Print(buf, 160, u"%s: \"%.*s\"", Lng_GetText(text), int(most), quoted);
  Msg_ErrorText(number, buf);
}

}  // namespace

// Only the five logical and bracket characters map to tokens; the comparison and arithmetic tokens
// have no character here, so every other character gives SIGEXPR_NO_OP.
u32 SigExpr_CharToOp(wch ch) {
  switch (ch) {
    case u'|': return SIG_TOK_OR;
    case u'&': return SIG_TOK_AND;
    case u'!': return SIG_TOK_NOT;
    case u'(': return SIG_TOK_OPEN;
    case u')': return SIG_TOK_CLOSE;
    default: return SIGEXPR_NO_OP;
  }
}

wch SigExpr_OpToChar(u32 token) {
  switch (token) {
    case SIG_TOK_OR: return u'|';
    case SIG_TOK_AND: return u'&';
    case SIG_TOK_NOT: return u'!';
    case SIG_TOK_OPEN: return u'(';
    case SIG_TOK_CLOSE: return u')';
    default: return u'?';
  }
}

void SigExpr_FormatList(wch* out, const i32* ids, i32 count) { Sig_FormatList(out, SIGEXPR_LIST_UNITS, ids, count); }

void SigExpr_FormatCondition(wch* out, const u32* tokens, i32 count) {
  Sig_FormatCondition(out, SIGEXPR_CONDITION_UNITS, tokens, count);
}

// A negative on, or a maximum or limit below 1, leaves that default unchanged, so one field can be
// set alone.
void SigExpr_SetDefaults(int on, i32 maximum, i32 limit) {
  if (on >= 0) g_defaults.on = on;
  if (maximum >= 1) g_defaults.maximum = maximum;
  if (limit >= 1) g_defaults.limit = limit;
}

int SigExpr_DefaultsOn(void) { return g_defaults.on; }

void SigExpr_GetDefaults(i32* maximum, i32* limit) {
  *maximum = g_defaults.on ? g_defaults.maximum : 1;
  *limit = g_defaults.on ? g_defaults.limit : 1;
  // The store refuses a limit above the maximum; remembered pairs always
  // passed that check, but a setting may be edited by hand.
  if (*limit > *maximum) *limit = *maximum;
}

// Creates the installation, reads back its new record, then sets the name and the defaults,
// cutting the count down to the new maximum. Returns 0 when creation fails, or when storing fails,
// in which case the new installation is deleted.
u32 SigExpr_CreateNamed(const wch* name) {
  const u32 id = Sig_CreateInstallation(0);
  if (!id) return 0;
  SignalInstallationData d = {};
  Sig_EnumInstallations(i32(id), &d, nullptr);
  Str_Copy(d.Name, name);
  SigExpr_GetDefaults(&d.Maximum, &d.Limit);
  if (d.Count > d.Maximum) d.Count = d.Maximum;
  if (Sig_SetInstallation(id, &d) != 0) {
    Sig_DeleteInstallation(id);
    return 0;
  }
  return id;
}

// Returns the id; 0 after an error message or a declined creation; -1 for no name when ask is set,
// or for an unknown name when it is not. *outLength is written only when an id is returned.
i32 SigExpr_ParseName(const wch* text, wch* outName, i32* outLength, int ask) {
  wch name[SIG_NAME_UNITS + 2];
  i32 consumed = 0;
  wch stop = 0;
  const int r = Str_ParseToken(text, name, &consumed, &stop, SIG_NAME_UNITS - 1);
  if (outName) outName[0] = 0;
  if (r == STR_TOKEN_EMPTY) {
    if (ask) return -1;
    Msg_ErrorId(SIGEXPR_MSG_NO_NAME, SIGEXPR_TXT_NO_NAME);
    return 0;
  }
  // The position where the name begins, past what the reader skipped.
  i32 start = 0;
  while (text[start] && !Str_IsNameChar(text[start]) && text[start] != u'*' && text[start] != u'"') ++start;
  if (r == STR_TOKEN_TOO_LONG) {
    SigExpr_ErrorQuoting(SIGEXPR_MSG_TOO_LONG, SIGEXPR_TXT_TOO_LONG, text + start, 23);
    return 0;
  }
  if (r != STR_TOKEN_OK) {
    SigExpr_ErrorQuoting(SIGEXPR_MSG_BAD_NAME, SIGEXPR_TXT_BAD_NAME, text + start, 0x7FFF);
    return 0;
  }
  // A quoted name ends on its closing quote, which belongs to it.
  if (text[start] == u'"' && text[consumed] == u'"') ++consumed;
  if (outName) Str_Copy(outName, name);
  // A negative lookup result is refused, 0 is an unknown name, a positive one is the id.
  i32 id = Sig_FindByName(name);
  if (id < 0) {
    SigExpr_ErrorQuoting(SIGEXPR_MSG_ELEMENT_NAME, SIGEXPR_TEXT_ELEMENT_NAME, name, SIG_NAME_UNITS);
    return 0;
  }
  if (id == 0) {
    if (!ask) return -1;
    wch question[200];
    Fmt_Print(question, 200, u"%s: \"%s\", %s", Lng_GetText(SIGEXPR_TEXT_UNKNOWN), name, Lng_GetText(SIGEXPR_TXT_CREATE_ASK));
    if (Msg_Box(question, Lng_GetText(MSG_TITLE_WARNING), SIGEXPR_MSG_CREATE_ASK, MSG_FLAG_SHOW | MSG_FLAG_YESNO) !=
        SIGEXPR_ANSWER_YES)
      return 0;
    id = i32(SigExpr_CreateNamed(name));
    if (id == 0) {
      Msg_ErrorId(SIGEXPR_MSG_CREATE_FAILED, MSG_TEXT_NO_MEMORY);
      return 0;
    }
  }
  if (outLength) *outLength = consumed;
  return id;
}

// Stores each name's id negated, or as it is when a '+' follows the name, and returns the count
// once the reader finds no further name; -1 after any error. Example: "A B+ A+" stores -A and +B,
// then refuses A+ because -A is already there; "A A" stores -A twice.
i32 SigExpr_ParseList(const wch* text, i32* ids) {
  i32 pos = 0, count = 0;
  for (;;) {
    wch name[SIG_NAME_UNITS];
    i32 used = 0;
    const i32 id = SigExpr_ParseName(text + pos, name, &used, 1);
    if (id == -1) return count;
    if (id == 0) return -1;
    if (count >= i32(SIG_LIST_MAX)) {
      Msg_ErrorId(SIGEXPR_MSG_LIST_FULL, SIGEXPR_TXT_LIST_FULL);
      return -1;
    }
    pos += used;
    while (text[pos] >= 1 && text[pos] <= 32) ++pos;
    i32 entry = -id;
    if (text[pos] == u'+') {
      ++pos;
      entry = id;
    }
    for (i32 i = 0; i < count; ++i)
      if (ids[i] == -entry) {
        SigExpr_ErrorQuoting(SIGEXPR_MSG_BOTH_SIGNS, SIGEXPR_TXT_BOTH_SIGNS, name, SIG_NAME_UNITS);
        return -1;
      }
    ids[count++] = entry;
  }
}

// Returns the token count or -1 after a message. The first pass stops at a ')' that takes the
// depth below zero, so ")(" is reported as unbalanced rather than read further.
i32 SigExpr_ParseCondition(const wch* text, u32* tokens) {
  // The brackets and characters first, so that the user hears of an open
  // bracket before anything is created.
  i32 depth = 0, pos = 0;
  int refused = 0;
  for (; text[pos]; ++pos) {
    const wch c = text[pos];
    if (c <= 32) continue;
    if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (SigExpr_CharToOp(c) == SIGEXPR_NO_OP && !Str_IsNameChar(c)) {
      refused = 1;
      break;
    }
    if (depth < 0) break;
  }
  if (depth != 0) {
    Msg_ErrorId(SIGEXPR_MSG_UNBALANCED, SIGEXPR_TXT_UNBALANCED);
    return -1;
  }
  if (refused) {
    Msg_ErrorId(SIGEXPR_MSG_BAD_CONDITION, SIGEXPR_TXT_BAD_CONDITION);
    return -1;
  }
  i32 count = 0;
  pos = 0;
  for (;;) {
    while (text[pos] >= 1 && text[pos] <= 32) ++pos;
    if (!text[pos]) break;
    u32 token = SigExpr_CharToOp(text[pos]);
    i32 used = 1;
    // Anything but an operator character is read as a name, which may create an installation after
    // asking.
    if (token == SIGEXPR_NO_OP) {
      const i32 id = SigExpr_ParseName(text + pos, nullptr, &used, 1);
      if (id == 0) return -1;
      if (id == -1) break;
      token = u32(id);
    }
    if (count >= i32(SIG_TOKENS_MAX)) {
      Msg_ErrorId(SIGEXPR_MSG_CONDITION_FULL, SIGEXPR_TXT_CONDITION_FULL);
      return -1;
    }
    tokens[count++] = token;
    pos += used;
  }
  // Ids and operators go to the evaluator as they are; only an ill-formed result is refused, so a
  // condition that is false now is accepted. An empty condition skips this check.
  if (count > 0 && Sig_EvalIdList(u32(count), reinterpret_cast<const i32*>(tokens)) == SIG_EVAL_ILL_FORMED) {
    Msg_ErrorId(SIGEXPR_MSG_BAD_CONDITION, SIGEXPR_TXT_BAD_CONDITION);
    return -1;
  }
  return count;
}
