// Where the settings file lives and what it is called: the settings folder
// when one was given (switch /I names the file too), else the program folder
// when it can be written, else the user's application-data folder; the
// file of an earlier version offered when this version has none. Main
// thread.
#pragma once
#include "platform/types.h"

// The folder the file lives in (with its separator; OS_MAX_PATH units) and
// its name ("orba.ini", the viewer's "orbaview.ini", unless switch /I named
// another).
void Cfg_Folder(wch* folder);
const wch* Cfg_FileName(void);
// The settings of an earlier version when this version has none: looks in
// the recorded install folders of earlier versions (user values O385_PFAD
// ... O375_PFAD) and the oldest fixed folders, and records the program
// folder as O385_PFAD when it differs. 1 with the file's path in found
// (OS_MAX_PATH units) when one was found elsewhere, else 0.
int Cfg_FindOldSettings(wch* found);

// Switch /I: the path made absolute (a relative one from the working
// folder); its folder becomes the settings folder and its name the file's
// name (without a name, "orba.ini"). 0 ok; 1 the path is too long (nothing
// changes).
int Cfg_SetPath(const wch* given);
// Settles the folder at start: the settings folder when given; else the
// program folder when it can be written; else the user's own folder, which
// takes over a file the program folder holds.
void Cfg_SettleFolder(void);
// The file's full path, where it is written. 0 ok; 1 too long.
int Cfg_Path(wch* path);
// The path the settings are read from: Cfg_Path, but the viewer, while its
// folder holds no "orbaview.ini", reads the simulator's "orba.ini" there (it
// still writes only its own). A name given by switch /I is read as it is.
// 0 ok; 1 too long.
int Cfg_ReadPath(wch* path);
// Offers the settings of an earlier version (question 214) and copies them
// where this version reads its own (warning 215 when that fails).
void Cfg_OfferOldSettings(void);
