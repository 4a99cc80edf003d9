// Settings file "orba.ini" ("orbaview.ini" in the viewer): the translation
// between the file's keys and the setters and getters of the modules that
// own each preference.
//
// Owns the key table in file order (each key's format, default, and its owner's
// setter and getter; the numbered families in shell/cfgfam, the keys of
// older sections in shell/cfgold), the three language and help file names and the switch that writes the file at
// exit (key O).
//
// Promises: a malformed or refused key is skipped and named in the report;
// every other key keeps its value and the file is not replaced by defaults
// (the user's other settings are worth more than a fresh file).
// Writing goes through the write stream (a new file beside the old one,
// moved over it when whole), so a failed write keeps the old file. When the
// program folder cannot be written (an install under Program Files) and no
// settings folder was given, the file lives in the user's application-data
// folder. A second instance never writes. Main thread.
#pragma once
#include "platform/types.h"
#include "shell/cfgplace.h"
#include "shell/cfgtext.h"

enum { CFG_PATH_MAX = 512, CFG_VALUE_MAX = 299 };
// Numbered messages of the settings file and the texts they show.
enum {
  CFG_MSG_SECOND_INSTANCE = 211,  // this instance does not write the settings
  CFG_MSG_BAD_KEYS = 212,         // keys refused when reading, named
  CFG_MSG_WRITE_FAILED = 213,
  CFG_MSG_OFFER_OLD = 214,        // take over an earlier version's settings?
  CFG_MSG_OLD_NOT_COPIED = 215,
};
enum {
  CFG_TEXT_SETTINGS = 11041,
  CFG_TEXT_BAD_KEYS = 11119,
  CFG_TEXT_WRITE_FAILED = 11120,
  CFG_TEXT_SECOND_INSTANCE = 11143,
  CFG_TEXT_OLD_TITLE = 11800,
  CFG_TEXT_OFFER_OLD = 11801,
  CFG_TEXT_OLD_NOT_COPIED = 11802,
};

// The start-up step: the user file slots emptied, then Cfg_Locate.
void Cfg_Startup(void);
// Finds and reads the file, reports a bad one, writes a fresh one when none
// was found; hands the zoom set to the graphics store.
void Cfg_Locate(void);
// Every preference to its default, the colour table included.
void Cfg_SetDefaults(void);
void Cfg_DefaultColours(void);
// 0 ok; 1 no file; 3 one or more keys malformed or refused (the others are
// applied; Cfg_BadKeys names them). zoomSet: out, 1, 2 or 4.
int Cfg_ReadSettings(int* zoomSet);
// 0 ok; 3 second instance; else the write stream's first error.
int Cfg_WriteSettings(void);
// Writes the file now (command 398, at exit, a fresh file at start) and
// says a failure: warning 211 for a second instance, else error 213 naming
// the file. Cfg_WriteSettings's result.
int Cfg_SaveSettings(void);
// The number keys whose range and default a dialog's field offers.
enum CfgRangeKey { CFG_RANGE_FRAME_RATE, CFG_RANGE_MOUSE_SPEED, CFG_RANGE_KEYS };
struct CfgRange {
  i32 lo, hi;      // the range the key takes
  i32 byDefault;   // the number the key's default stands for
};
// The range of a number key and its default, as the key's row gives them,
// for the dialogs that edit the preference. Cfg_CheckRows makes sure that
// each CfgRangeKey has a row with both.
CfgRange Cfg_KeyRange(CfgRangeKey key);
// 0 when every row of the key table is whole: its owner has what the row's
// kind reads and writes through, it carries its default (a family and a
// key written only with another excepted), and every CfgRangeKey names a
// number row with a range and a default. Else 1 + the index of the first
// row that is not (the range keys counted after the rows). Cfg_Startup
// checks it once.
int Cfg_CheckRows(void);
// Key O: the file is written at exit.
int Cfg_WriteAtExit(void);
// Sets whether the file is written at exit (key O): 1 or 0.
void Cfg_SetWriteAtExit(int on);
// The language and help file names (0 main texts, 1 second table, 2 help).
const wch* Cfg_LanguageFile(int which);
// Stores one of them (cut to CFG_PATH_MAX units).
void Cfg_SetLanguageFile(int which, const wch* name);

// Reads the keys from a text already in memory (the file's, or a test's).
int Cfg_ReadText(const wch* text, int* zoomSet);
// The readers of a folder key (FolderIndex folder) and of a view slot's
// seven place parts, and the setter of the build commands' number lists
// (part 0 key BauStrecke, 1 BauFlaeche, 2 StrUmb, 3 the line's width and
// type and then BauFlaeche's values), shared with the keys of older
// sections (shell/cfgold): 0 taken, 3 malformed or refused.
int Cfg_ReadFolder(const wch* v, int folder);
int Cfg_ReadSlotParts(int slot, wch (*parts)[CFG_PART_UNITS]);
int Cfg_SetBuildList(int part, const i32* values);
// ---------------------------------------------------------------- keys of the dialogs
// Preferences that dialog modules keep (the display styles remembered per
// element kind, the searched symbol, the search options, the vehicle list's
// option, taking over the last stop) reach the file through accessors their
// owners register at start-up (shell/wire), so that this module names no
// dialog. The key's format stays this module's: a decimal or hexadecimal
// number, or CFG_LETTERS, one letter per place for the bits of the word (the
// table of each such key is here, beside the key table). A key whose owner
// registered nothing is kept as it was read and written back so.
enum { CFG_DECIMAL = 0, CFG_HEX = 1, CFG_HEX_UPPER = 2, CFG_LETTERS = 3 };
struct CfgNumberKey {
  const char* name;       // a key of the table
  int form;               // CFG_DECIMAL (read as a number from 0), hexadecimal or CFG_LETTERS
  u32 (*get)(void);
  int (*set)(u32 value);  // 0 taken; anything else refuses the key
};
// Keeps the record (it must outlive its use). 0 ok; 1 the table has no such
// number key.
int Cfg_RegisterNumberKey(const CfgNumberKey* key);
enum { CFG_VEHICLE_TEXTS = 3 };
struct CfgDialogKeys {
  // The searched texts (keys SuchText0...): add puts one in front, null
  // empties them; entry i, 0 the latest, "" when empty.
  void (*historyAdd)(wch* text);
  const wch* (*historyEntry)(i32 index);
  int historyCount;
  // The train table's options word (letters 5 and 6 of key H: bit 1 one-line
  // or 2 two-line rows, bit 4 the pattern matches the line, 8 the current
  // line); the setter's 0 takes it.
  u32 (*trainTable)(void);
  int (*setTrainTable)(u32 options);
  // The vehicle-set filter (keys FzgSuchOpt, FzgSuchTxt0..2): its flag word
  // and three texts (the getter fills what it is given, each text of
  // CFG_VALUE_MAX + 1 units, and returns the word).
  u32 (*vehicleFilter)(wch* texts[CFG_VEHICLE_TEXTS]);
  void (*setVehicleFilter)(u32 flags, const wch* const texts[CFG_VEHICLE_TEXTS]);
};
// Keeps the record; null: the search texts are kept as read, and the train
// table's letters and the vehicle filter keep their defaults.
void Cfg_SetDialogKeys(const CfgDialogKeys* keys);
