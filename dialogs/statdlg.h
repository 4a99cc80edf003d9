// The status information dialog (template 64, procedure DlgF_StatusInfo): a
// read-only list of the state of the layout, the simulation, the memory and
// the system, one line a row, with a button that copies the lines to the
// clipboard.
//
// The lines are built portably into a buffer whose size bounds every line:
// a line that does not fit is cut and the lines after it dropped. Most
// lines are their language text used as the format of the line's values
// (Lng_GetFormat), so a translation places the values where its language
// wants them; one whose placeholders ask for other values shows as it
// reads and takes none. The file, time, system, memory and file-name lines
// keep a label text before values formatted here. The operating system,
// the memory and the display come from the platform (Os_GetSystemInfo);
// the window half only copies the lines. Main thread only.
#pragma once

// Control ids of template 64, shared with resources/dialogs.rc (plain
// defines, since windres reads this block): the copy button beside the
// list.
#define STAT_BTN_COPY 104

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { STAT_DLG = 64, STAT_TEXT_UNITS = 4080, STAT_HELP = 41006 };
// The message when the copy fails.
enum { STAT_MSG_COPY = 367 };

// The texts of the lines. Labels (a value follows from the code): the
// title, the layout file, its last write, its version and the hint after
// it, the simulated time, the headings, the system lines, the memory lines
// and the file names. Formats (their values in the order given):
//   info points: count, characters of their texts; depots: depots, places;
//   installations: installations, elements; lines free: percent, count;
//   the other object, train and state counts: the count;
//   x, y, levels: lowest, highest, count; scale: cells per kilometre;
//   size: width km, width m, height km, height m; grid blocks: count, KB;
//   colour depth: bits; screen: width, height.
enum : u32 {
  STAT_TEXT_TITLE = 18830,
  STAT_TEXT_UNKNOWN_SYSTEM = 18839,
  STAT_TEXT_SYSTEM = 18840,
  STAT_TEXT_MEMORY_FIRST = 18841,  // 18841..18844, in Heap_GetStats's order
  STAT_TEXT_MEMORY_LOAD = 18845,
  STAT_TEXT_BLOCKS = 18846,
  STAT_TEXT_BLOCK_BYTES = 18847,
  STAT_TEXT_COLOUR_DEPTH = 18848,
  STAT_TEXT_SCREEN = 18849,
  STAT_TEXT_TRAINS = 18851,
  STAT_TEXT_PAUSED = 18852,
  STAT_TEXT_OFF_TRACK = 18853,
  STAT_TEXT_AT_STOP = 18854,
  STAT_TEXT_REVERSING = 18855,
  STAT_TEXT_COUPLING = 18856,
  STAT_TEXT_DEPARTURE_SOUND = 18857,
  STAT_TEXT_BLOCKED = 18858,
  STAT_TEXT_HELD = 18859,
  STAT_TEXT_RUNNING = 18860,
  STAT_TEXT_ON_TRACK = 18861,
  STAT_TEXT_INFO_POINTS = 18862,
  STAT_TEXT_CONTROLLERS = 18863,
  STAT_TEXT_SHUNTING = 18864,
  STAT_TEXT_TIMETABLE = 18865,
  STAT_TEXT_INSTALLATIONS = 18866,
  STAT_TEXT_STOPS = 18867,
  STAT_TEXT_DEPOTS = 18868,
  STAT_TEXT_TEXT_RUNS = 18869,
  STAT_TEXT_LFST = 18870,
  STAT_TEXT_LINES_FREE = 18871,
  STAT_TEXT_LOG_POINTS = 18872,
  STAT_TEXT_DWX = 18873,
  STAT_TEXT_SOUND_POINTS = 18874,
  STAT_TEXT_BUFFER_STOPS = 18875,
  STAT_TEXT_EXTENT = 18877,
  STAT_TEXT_EXTENT_X = 18878,
  STAT_TEXT_EXTENT_Y = 18879,
  STAT_TEXT_LEVELS = 18880,
  STAT_TEXT_SCALE = 18881,
  STAT_TEXT_SIZE = 18882,
  STAT_TEXT_ELAPSED = 18885,
  STAT_TEXT_FILE = 18886,
  STAT_TEXT_WRITTEN = 18887,
  STAT_TEXT_VERSION = 18888,
  STAT_TEXT_VERSION_HINT = 18889,
  STAT_TEXT_FILES = 18890,
  STAT_TEXT_LANGUAGE_FILE = 18891,
  STAT_TEXT_SECOND_LANGUAGE_FILE = 18892,
  STAT_TEXT_HELP_FILE = 18893,
  STAT_TEXT_GRID_BLOCKS = 18894,
  STAT_TEXT_DISPLAY = 18895
};

// The lines as zero-ended strings one after another, ended by an empty
// string, in a buffer of size units (STAT_TEXT_UNITS in the dialog). The
// units used with the final zero.
u32 Dlg_BuildStatusText(wch* buffer, u32 size);
// "%s %s" of a layout information text cut for the list: texts of 60
// characters or more are cut after 59 and ".." is appended; an empty text
// is one blank.
void Stat_InfoLine(const wch* text, wch* out, i32 size);

// Menu command 417.
void Dlg_StatusInfo(void);

// The lines after the layout's: the operating system and the memory, then
// (after the grid's line) the display; each appends its lines through the
// writer. Natively none (no system to describe).
struct StatWriter {
  wch* at;
  u32 left;  // units still free, the final zero of the list kept aside
  int full;
};
void Stat_Line(StatWriter* w, const wch* fmt, ...);
// A line whose format is the language text id, given the values that kinds
// describes (the letters of Fmt_ArgKinds).
void Stat_TextLine(StatWriter* w, u32 id, const char* kinds, ...);
void Stat_SystemLines(StatWriter* w);
void Stat_DisplayLines(StatWriter* w);

// The status information command for start-up (shell/modreg).
struct ModReg;
const ModReg* StatDlg_Registration(void);

#endif  // RC_INVOKED
