// The file calls of both Os_ layers, through the one table a test may
// replace.
#include "platform/os.h"

// Null means the system table. Os_SetFileCalls points this at its private copy.
static const OsFileCalls* g_osFiles;

static const OsFileCalls& Os_Files(void) { return g_osFiles ? *g_osFiles : *Os_SystemFileCalls(); }

// The table is copied, so the caller's copy does not need to outlive the call. Passing null
// restores the system calls.
void Os_SetFileCalls(const OsFileCalls* calls) {
  static OsFileCalls own;
  if (calls) own = *calls;
  g_osFiles = calls ? &own : nullptr;
}

// Copies whichever table is current, so a caller can wrap the active calls in its own table and
// install that one.
void Os_GetFileCalls(OsFileCalls* calls) { *calls = Os_Files(); }

int Os_Open(const wch* path) { return Os_Files().open(path); }
int Os_Create(const wch* path) { return Os_Files().create(path); }
i32 Os_Read(int handle, void* buf, u32 n) { return Os_Files().read(handle, buf, n); }
i32 Os_Write(int handle, const void* buf, u32 n) { return Os_Files().write(handle, buf, n); }
int Os_Flush(int handle) { return Os_Files().flush(handle); }
int Os_Close(int handle) { return Os_Files().close(handle); }
int Os_ReplaceFile(const wch* newPath, const wch* targetPath) { return Os_Files().replace(newPath, targetPath); }
int Os_Remove(const wch* path) { return Os_Files().remove(path); }
int Os_Rename(const wch* oldPath, const wch* newPath) { return Os_Files().rename(oldPath, newPath); }
