// The settings file's text: the file read into memory (UTF-16 with its
// byte-order mark, else 8-bit text in the code page), its sections and keys
// found as the system's profile reader finds them, an index of one section
// for reading every key in one walk, the splitter of values of several
// comma-separated parts and the number forms of values; the text being read
// with the report of the keys it refused, the texts kept for keys without
// owner, and the key lines written. Text work for shell/cfg and
// shell/cfgfam, which give the keys their meaning. Main thread.
#pragma once
#include "platform/types.h"

// A settings text in memory (UTF-16; the reader decodes the file). The
// value of key in section, case ignored in both; surrounding blanks and
// one pair of enclosing double quotes are removed, like the system's
// profile reader. 1 found (buf holds at most size - 1 units), 0 missing.
int Cfg_FindValue(const wch* text, const wch* section, const wch* key, wch* buf, int size);
// Splits a value at its commas into at most max parts, blanks around each
// removed. The count; -1 when there are more than max parts or one is longer
// than CFG_PART_UNITS - 1 units.
enum { CFG_PART_UNITS = 40 };
int Cfg_SplitParts(const wch* value, wch (*parts)[CFG_PART_UNITS], int max);
// 1 when the section has any key.
int Cfg_HasSection(const wch* text, const wch* section);
// The file at path as text: a Heap block the caller frees; null when
// missing, unreadable or over 4 MB.
wch* Cfg_LoadText(const wch* path);
// The index of section in text, built in one pass: reading every key of
// the table then costs one walk of the file instead of one per key. Without
// memory there is none and every look-up walks the text. One index at a
// time; dropped by Cfg_DropIndex.
void Cfg_BuildIndex(const wch* text, const wch* section);
void Cfg_DropIndex(void);
// Cfg_FindValue through the index when there is one (the first key of a
// name wins, as there).
int Cfg_Lookup(const wch* text, const wch* section, const wch* key, wch* buf, int size);

// ---------------------------------------------------------------- values
// A decimal number: 1 read.
int Cfg_Int(const wch* v, i32* out);
// One to eight hexadecimal digits and nothing else: 1 read.
int Cfg_Hex(const wch* v, u32* out);
// Comma-separated decimal numbers (at most 16); the count read, -1 when one
// is not a number or there are more than max.
int Cfg_Ints(const wch* v, i32* out, int max);
// Letter i of v; 0 past its end.
wch Cfg_Letter(const wch* v, int i);

// ---------------------------------------------------------------- the text being read
// Makes section of text the one the keys are read from (its index built)
// and empties the report; Cfg_EndRead forgets the text.
void Cfg_BeginRead(const wch* text, const wch* section);
void Cfg_EndRead(void);
// The value of key in the text being read (buf of size units): 1 found; 0
// missing or nothing being read.
int Cfg_Value(const wch* key, wch* buf, int size);
// Names a malformed or refused key in the report; reading goes on. 3.
int Cfg_Refuse(const wch* name);
// The names of the keys the last read refused, separated by ", ".
const wch* Cfg_BadKeys(void);

// ---------------------------------------------------------------- kept texts and written lines
// The values of keys whose owner registered nothing, written back as read.
void Cfg_Keep(const wch* name, const wch* value);
// The kept value of name; null none.
const wch* Cfg_KeptValue(const wch* name);
void Cfg_ClearKept(void);
// Writes "key=value" and a line end to the write stream: 0 or its error.
int Cfg_WriteLine(const wch* key, const wch* value);
// Writes the kept value of name, when there is one: 0 or the stream's error.
int Cfg_WriteKept(const wch* name);
