// The typed forms of signal references: an element list as installation
// names joined by "," with "+" after a counting-in entry (North+,South),
// and a condition as names and the operator characters | & ! ( ) without
// blanks ((North|South)&!East). The readers tell the user what is wrong
// with a numbered message and may create a missing installation after
// asking; the silent forms that the clipboard blocks use are in
// operation/sigclip.
//
// Owns the defaults a new installation takes (the first two limit values of
// the last installation stored from its dialog, used while the remembered
// defaults setting is on). Creating an installation from an unknown name
// is the only change to the model made here. Main thread only.
#pragma once
#include "operation/sig.h"

// Room of a printed element list: 40 names of 20 characters, each with its
// separator and sign, and the zero.
enum { SIGEXPR_LIST_UNITS = 881, SIGEXPR_CONDITION_UNITS = 1260 };
// The token that stands for "no operator" in the conversions.
enum : u32 { SIGEXPR_NO_OP = 0x1000013 };

// Messages of the readers.
enum {
  SIGEXPR_MSG_UNBALANCED = 940,
  SIGEXPR_MSG_LIST_FULL = 950,
  SIGEXPR_MSG_BOTH_SIGNS = 951,
  SIGEXPR_MSG_NO_NAME = 954,
  SIGEXPR_MSG_TOO_LONG = 955,
  SIGEXPR_MSG_BAD_NAME = 956,
  SIGEXPR_MSG_ELEMENT_NAME = 957,
  SIGEXPR_MSG_CREATE_ASK = 958,
  SIGEXPR_MSG_CREATE_FAILED = 959,
  SIGEXPR_MSG_BAD_CONDITION = 967,
  SIGEXPR_MSG_CONDITION_FULL = 968
};
// Texts the signal dialogs show too: no installation of the name; the name
// is an element's.
enum { SIGEXPR_TEXT_UNKNOWN = 22003, SIGEXPR_TEXT_ELEMENT_NAME = 22019 };

u32 SigExpr_CharToOp(wch ch);
// The operator's character, "?" for any other value.
wch SigExpr_OpToChar(u32 token);

// Writes the list text of count entries into out (SIGEXPR_LIST_UNITS units);
// an entry naming no installation is left out.
void SigExpr_FormatList(wch* out, const i32* ids, i32 count);
// Writes the condition text of the tokens into out (SIGEXPR_CONDITION_UNITS
// units); a token naming no installation writes nothing.
void SigExpr_FormatCondition(wch* out, const u32* tokens, i32 count);

// Reads one installation name at the start of text: its id (> 0); 0 after
// an error message; -1 when the text holds no further name (ask set) or,
// without ask, when the name belongs to nothing. With ask an unknown name
// may be created after the user's yes. outName (21 units) receives the
// name, *outLength the characters consumed; both may be null.
i32 SigExpr_ParseName(const wch* text, wch* outName, i32* outLength, int ask);
// The entries read into ids (room for SIG_LIST_MAX), or -1 after a message.
i32 SigExpr_ParseList(const wch* text, i32* ids);
// The tokens read into tokens (room for SIG_TOKENS_MAX; 0 for an empty
// text), or -1 after a message.
i32 SigExpr_ParseCondition(const wch* text, u32* tokens);

// The defaults of new installations: on while the remembered defaults
// setting is (-1 keeps it as it is); maximum and limit are the first two
// limit values (values below 1 keep theirs).
void SigExpr_SetDefaults(int on, i32 maximum, i32 limit);
// The values a new installation takes: the remembered ones while on, else 1 and 1.
void SigExpr_GetDefaults(i32* maximum, i32* limit);
// 1 while the remembered defaults setting is on (settings key Store_SigA).
int SigExpr_DefaultsOn(void);
// Creates an installation of the name with the defaults: its id, 0 when it
// could not be created (nothing is left behind).
u32 SigExpr_CreateNamed(const wch* name);
