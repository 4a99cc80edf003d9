// The drawing-script import: a text file (".bna", in the drawing-scripts
// folder) of one keyword command per line that draws track lines, texts,
// info points and symbols into the current layout. Errors are shown line by
// line and the user decides whether to go on; what was drawn before an
// error stays.
//
// Owns the interpreter's state while a script runs. The position is kept
// relative to the origin and turned into a cell once, where a command uses
// it. A line's tabs count as blanks. Codes a user may not place are refused
// as the region paste refuses them. Main thread only.
#pragma once
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { BNA_MSG_FATAL = 700 };

enum { BNA_LINE_MAX = 256, BNA_PATH_MAX = 260, BNA_INFO_FILE_MAX = 10000 };
enum { BNA_VERSION_MIN = 14160, BNA_VERSION = 14400 };

enum BnaKeyword {
  BNA_NONE = 0,
  BNA_FILEVERSION,
  BNA_END,
  BNA_ORIGIN,
  BNA_SETPOSABS,
  BNA_LINEABS,
  BNA_WIDTH,
  BNA_SETPOSREL,
  BNA_LINEREL,
  BNA_LINEMODE,
  BNA_TEXT,
  BNA_INFOTEXT,
  BNA_INFOTEXTFILE,
  BNA_SYMBOL
};

// Runs the script at the full path; returns when it ends, is aborted or
// fails.
void Bna_Import(const wch* path);
// The same over the bytes of a script (UTF-16 with its byte-order mark, or
// 8-bit text).
void Bna_ImportBytes(const u8* bytes, u32 n);
// The next line of the open script (quotes removed, comment cut, tabs as
// blanks) into buffer (BNA_LINE_MAX + 1 units): 0 a line, 1 read error, 2
// end of file, 3 line too long (its end has been read).
int Bna_ReadLine(wch* buffer);
// The keyword of a line, 1..13, or 0; *argument the index where its
// argument begins.
int Bna_Keyword(const wch* line, i32* argument);
// The error dialog: 0 go on, non-zero abort.
int Bna_Error(u32 lineNo, const wch* keyword, const wch* text);
// The fatal box (message 700) that ends the import.
void Bna_Fatal(u32 lineNo, const wch* keyword, const wch* text);
// The line type of a two-letter line mode; 0 when it is none.
u32 Bna_LineModeType(const wch* mode);

// The error dialog's three answers: go on (120), go on without asking
// again (121), abort (anything else). Installed by start-up; without it
// every error goes on.
enum { BNA_GO_ON = 120, BNA_GO_ON_SILENTLY = 121 };
typedef int (*BnaErrorDialog)(const wch* text);
void Bna_SetErrorDialog(BnaErrorDialog dialog);

// What the last import did, for the tests and the caller: the error texts
// shown in order (their numbers, at most BNA_TRACE), the fatal text number
// (0 none) and the lines read.
enum { BNA_TRACE = 32 };
struct BnaTrace {
  u32 errors[BNA_TRACE];
  i32 errorCount;
  u32 fatal;
  u32 lines;
};
const BnaTrace* Bna_LastTrace(void);
