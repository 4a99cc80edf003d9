// The settings file's text: the file read into memory (UTF-16 with its
// byte-order mark, else 8-bit text in the code page), its sections and keys
// found as the system's profile reader finds them, an index of one section
// for reading every key in one walk, and the splitter of values of several
// comma-separated parts. Pure text work for shell/cfg, which gives the keys
// their meaning. Main thread.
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
