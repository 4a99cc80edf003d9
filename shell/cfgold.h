// The keys of the settings file's older sections (ORBA_384 back to
// ORBA_358): read only to convert such a file, never written; the keys of
// this version read after them win. Main thread.
#pragma once

// Reads the older keys of the text being read; section is its number (385
// ... 358). 0, or 3 when one was refused (named in the report).
int Cfg_ReadOldKeys(int section);
