/*
 * Writes and reads the add-on section of the layout stream, and reloads the user graphic slots
 * after a load. On save, Lay_WriteAddOns writes the tag and asks the listCandidates hook for
 * names. Lay_WriteCandidate copies each file through Lay_WriteAddOnFile as a record: size, a zero
 * word, the name with its terminator, the file time, then the bytes. Two zero words end the
 * section. On load, Lay_ReadAddOns checks the embed flag and the tag, then reads records until a
 * size of 0. Each name is vetted by Lay_AddOnNameSafe, and Lay_ReadAddOnFile then writes or skips
 * its bytes according to the hook's load mode. The hooks set by Lay_SetAddOnHooks are the shared
 * state, and each use of a hook falls back to a default when it is null.
 */
#include "model/layaddon.h"

#include "model/genl.h"
#include "model/layver.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"

enum : u32 { ADDF_TAG = 0x46444441 };  // "ADDF"
// Every name and path buffer here holds ADDF_NAME_MAX units, so a name and its terminator must fit
// below it.
enum { ADDF_NAME_MAX = OS_MAX_PATH };
// Chunk size of the copy and skip loops, each with one stack buffer; 10000 bytes move as 4096,
// 4096 and 1808.
static const u32 ADDF_CHUNK = 4096;

// Cleared when the warning hook reports that the user asked for no more; once it is 0,
// Lay_ReloadUserGraphics shows none of its three warnings.
int ShowGraphicsWarnings = 1;

static LayAddOnHooks g_addOnHooks;

void Lay_SetAddOnHooks(const LayAddOnHooks* hooks) { g_addOnHooks = hooks ? *hooks : LayAddOnHooks{}; }

// The layout's own flag decides, so that a layout opens by what it says it
// carries and a save writes the flag and the section together.
int Lay_AddOnsEmbedded(void) { return (Genl_GetKeptFlags() & GENL_FLAG_ADDONS_EMBEDDED) ? 1 : 0; }

// Changes only the embed bit of the kept flags and leaves the other bits as they are.
void Lay_SetAddOnsEmbedded(int on) {
  const u32 f = Genl_GetKeptFlags();
  Genl_SetKeptFlags(on ? (f | GENL_FLAG_ADDONS_EMBEDDED) : (f & ~u32(GENL_FLAG_ADDONS_EMBEDDED)));
}

// ---------------------------------------------------------------- names

static int Lay_IsSep(wch c) { return c == u'\\' || c == u'/'; }

// A path component that Windows takes for a device wherever it stands.
static int Lay_IsDeviceName(const wch* s, i32 n) {
  // The name before its first dot and without trailing blanks counts.
  i32 m = 0;
  while (m < n && s[m] != u'.') ++m;
  while (m > 0 && s[m - 1] == u' ') --m;
  wch base[8];
  // Only bases of 3 or 4 letters can be device names, and the check keeps the copy inside base's 8
  // units; "con .txt" trims to "con" with m = 3.
  if (m < 3 || m > 4) return 0;
  for (i32 i = 0; i < m; ++i) base[i] = Chr_Upper(s[i]);
  base[m] = 0;
  static const wch* const kThree[] = {u"CON", u"PRN", u"AUX", u"NUL"};
  if (m == 3) {
    for (const wch* d : kThree)
      if (Str_CompareOs(base, d, 0) == 0) return 1;
    return 0;
  }
  // A four-letter base counts only as COM or LPT followed by a digit: "COM1" and "LPT0" match,
  // "COMX" does not.
  const int com = base[0] == u'C' && base[1] == u'O' && base[2] == u'M';
  const int lpt = base[0] == u'L' && base[1] == u'P' && base[2] == u'T';
  return (com || lpt) && base[3] >= u'0' && base[3] <= u'9';
}

// Checks the whole name for a leading separator, colons and control units, then walks it component
// by component. "sub\a.bmp" passes, "a\\b" fails on its empty component, and "sub\" fails on its
// trailing separator.
int Lay_AddOnNameSafe(const wch* name) {
  const i32 len = name ? Str_Len(name) : 0;
  if (len < 1 || len >= ADDF_NAME_MAX) return 0;
  if (Lay_IsSep(name[0])) return 0;  // root or network path
  for (i32 i = 0; i < len; ++i)
    if (name[i] == u':' || name[i] < 32) return 0;  // drive, stream, control
  for (i32 start = 0; start < len;) {
    i32 end = start;
    while (end < len && !Lay_IsSep(name[end])) ++end;
    const i32 n = end - start;
    if (n == 0) return 0;
    // "." and ".." and names of dots only reach outside or nowhere.
    i32 dots = 0;
    while (dots < n && name[start + dots] == u'.') ++dots;
    if (dots == n) return 0;
    if (Lay_IsDeviceName(name + start, n)) return 0;
    start = end + 1;
    // Tested after start moves on: a component ending at the last unit leaves start equal to len,
    // and without this test the loop would end and accept the name.
    if (end == len - 1) return 0;  // trailing separator: a folder
  }
  return 1;
}

// ---------------------------------------------------------------- writing

static void Lay_DosTime(u16 date, u16 time, int* year, int* month, int* day, int* hour, int* minute, int* second) {
  *year = 1980 + (date >> 9);
  *month = (date >> 5) & 15;
  *day = date & 31;
  *hour = time >> 11;
  *minute = (time >> 5) & 63;
  *second = (time & 31) * 2;
}

// Name, size and file are all checked before anything is written, so a refused file leaves no half
// record; once the head is out, any failure returns with the stream mid-record.
int Lay_WriteAddOnFile(const wch* folderPath, const wch* name) {
  if (!name || !name[0] || !folderPath) return 3;
  // Names are relative to the layouts folder; a slot holding a full path or
  // a name reaching outside is not stored (the loader would refuse it).
  if (!Lay_AddOnNameSafe(name)) return 3;
  wch path[ADDF_NAME_MAX];
  // Refuses a folder and name that leave no room for the terminator; with a limit of 260, 200 + 60
  // units is refused.
  if (Str_Len(folderPath) + Str_Len(name) >= ADDF_NAME_MAX) return 3;
  Str_Copy(path, folderPath);
  Str_Append(path, name);
  if (Os_Access(path, OS_ACCESS_EXISTS) != 0) return 4;
  u16 date, time;
  if (Os_GetFileTime(path, &date, &time) != 0) return 4;
  const int h = Os_Open(path);
  if (h < 0) return 4;
  const i64 size = Os_FileLength(h);
  // A size of 0 would read back as the section's end marker, so an empty file gives 4; sizes
  // beyond the i32 read counts give 6.
  if (size < 1 || size > 0x7FFFFFFF) {
    Os_Close(h);
    return size < 1 ? 4 : 6;
  }
  int year, month, day, hour, minute, second;
  Lay_DosTime(date, time, &year, &month, &day, &hour, &minute, &second);
  int r;
  // Record head: the size, then a zero word that the reader requires, then the name's units and
  // its terminator.
  if ((r = Fio_WriteU32(u32(size))) || (r = Fio_WriteU32(0))) return Os_Close(h), r;
  for (i32 i = 0; name[i]; ++i)
    if ((r = Fio_WriteU16(name[i]))) return Os_Close(h), r;
  // Year as u16, then month, day, hour, minute and full seconds as bytes, plus a 0 pad byte; the
  // reader takes the u16 and these six bytes.
  if ((r = Fio_WriteU16(0)) || (r = Fio_WriteU16(u16(year))) || (r = Fio_WriteByte(u8(month))) ||
      (r = Fio_WriteByte(u8(day))) || (r = Fio_WriteByte(u8(hour))) || (r = Fio_WriteByte(u8(minute))) ||
      (r = Fio_WriteByte(u8(second))) || (r = Fio_WriteByte(0)))
    return Os_Close(h), r;
  u8 buf[ADDF_CHUNK];
  for (i64 left = size; left > 0;) {
    const u32 want = left > ADDF_CHUNK ? ADDF_CHUNK : u32(left);
    // The head promised size bytes: a file that shrank meanwhile is a read
    // error, which ends the save.
    if (Os_Read(h, buf, want) != i32(want)) return Os_Close(h), 5;
    if ((r = Fio_WriteBlock(buf, want))) return Os_Close(h), r;
    left -= want;
  }
  Os_Close(h);
  return 0;
}

namespace {
// Carried through listCandidates into Lay_WriteCandidate: the folder for each record, the caller's
// buffer for the failing name, the soft result and the stop code.
struct AddOnWrite {
  const wch* folder;
  wch* failedName;
  int result;  // 0, or 4 some file not stored
  int stop;    // 1, 2 stream, 3 read error
};
}  // namespace

// Success or an ignored kind goes on. Stream codes 1 and 2 stop the listing, and a missing
// companion is skipped quietly. Any other failure copies the name: a read error stops as 3, and
// the rest only set the result to 4. The name is overwritten each time, so the last failure is
// kept.
static int Lay_WriteCandidate(const wch* name, int kind, void* ctx) {
  AddOnWrite* w = static_cast<AddOnWrite*>(ctx);
  const int r = Lay_WriteAddOnFile(w->folder, name);
  if (r == 0 || kind == LAY_ADDON_IGNORED) return 0;
  if (r == 1 || r == 2) {
    w->stop = r;
    return 1;
  }
  if (r == 4 && kind == LAY_ADDON_COMPANION) return 0;
  if (w->failedName) {
    i32 n = Str_Len(name);
    // Cut to ADDF_NAME_MAX - 1 units, so the terminator fits the caller's OS_MAX_PATH room.
    if (n > ADDF_NAME_MAX - 1) n = ADDF_NAME_MAX - 1;
    Mem_CopyWide(w->failedName, name, n);
    w->failedName[n] = 0;
  }
  if (r == 5) {
    w->stop = 3;
    return 1;
  }
  w->result = 4;
  return 0;
}

// The end marker is a record head of size 0 with a zero word, which the reader takes as the end;
// with no candidates the section is the tag and these two words.
int Lay_WriteAddOns(const wch* folderPath, wch* failedName) {
  int r;
  if ((r = Fio_WriteU32(ADDF_TAG))) return r;
  AddOnWrite w = {folderPath ? folderPath : u"", failedName, 0, 0};
  if (g_addOnHooks.listCandidates) g_addOnHooks.listCandidates(Lay_WriteCandidate, &w);
  if (w.stop) return w.stop;
  if ((r = Fio_WriteU32(0)) || (r = Fio_WriteU32(0))) return r;
  // A 4 means the section is complete but at least one file was left out.
  return w.result;
}

// ---------------------------------------------------------------- reading

static int Lay_AddOnLoadMode(void) { return g_addOnHooks.loadMode ? g_addOnHooks.loadMode() : 0; }

// Skips n bytes of the layout stream; 0 or 2.
static int Lay_SkipBytes(u32 n) {
  u8 buf[ADDF_CHUNK];
  while (n > 0) {
    const u32 want = n > ADDF_CHUNK ? ADDF_CHUNK : n;
    if (Fio_ReadBlock(buf, want) != want) return 2;
    n -= want;
  }
  return 0;
}

// Consumes the time and all size bytes unless the stream itself fails, so Lay_ReadAddOns stays in
// step whatever happens to the file on disk.
int Lay_ReadAddOnFile(const wch* name, u32 size) {
  u16 year;
  u8 t[6];
  if (Fio_ReadU16(&year) || Fio_ReadBlock(t, 6) != 6) return 2;
  const int mode = Lay_AddOnLoadMode();
  wch path[ADDF_NAME_MAX];
  const int named = Fio_BuildPath(name, FOLDER_LAYOUTS, path) == 0;
  // Mode 1 writes every file, mode 2 only when the path was built and nothing exists there yet;
  // any other mode, including 0 without a hook, skips the bytes.
  int write = mode == 1 || (mode == 2 && named && Os_Access(path, OS_ACCESS_EXISTS) != 0);
  if (!write) return Lay_SkipBytes(size);
  const int h = named ? Os_Create(path) : -1;
  if (h < 0) {
    // The bytes are read all the same: the next record follows them.
    return Lay_SkipBytes(size) ? 2 : 4;
  }
  u8 buf[ADDF_CHUNK];
  int failed = 0;
  for (u32 left = size; left > 0;) {
    const u32 want = left > ADDF_CHUNK ? ADDF_CHUNK : left;
    if (Fio_ReadBlock(buf, want) != want) {
      Os_Close(h);
      return 2;
    }
    // After a failed write the loop stops writing but keeps reading to the record's end; the first
    // failure code is kept.
    if (!failed && Os_Write(h, buf, want) != i32(want)) failed = 5;
    left -= want;
  }
  // A close failure counts, as 6, only when every write went through.
  if (Os_Close(h) != 0 && !failed) failed = 6;
  if (failed) return failed;
  // Packs the stored fields back: year 1990 gives 10 in the top seven bits, and 10:20:34 gives (10
  // << 11) | (20 << 5) | 17, the seconds halved again.
  const u16 date = u16(((year - 1980) << 9) | (t[0] << 5) | t[1]);
  const u16 time = u16((t[2] << 11) | (t[3] << 5) | (t[4] / 2));
  // Reached only when the bytes are written; a 7 leaves the file in place with its new time unset.
  return Os_SetFileTime(path, date, time) == 0 ? 0 : 7;
}

int Lay_ReadAddOns(void) {
  // With the flag off nothing is read, matching the save, which writes the section only when the
  // flag is on.
  if (!Lay_AddOnsEmbedded()) return 0;
  int r;
  u32 tag;
  if ((r = Fio_ReadU32(&tag))) return r;
  if (tag != ADDF_TAG) return 3;
  for (;;) {
    u32 size, zero;
    if ((r = Fio_ReadU32(&size)) || (r = Fio_ReadU32(&zero))) return r;
    // A non-zero second word makes the section malformed; size 0 with a zero word is the end
    // marker.
    if (zero) return 3;
    if (size == 0) return 0;
    wch name[ADDF_NAME_MAX];
    i32 n = 0;
    for (;;) {
      u16 c;
      if ((r = Fio_ReadU16(&c))) return r;
      if (!c) break;
      // A name too long for the buffer is refused rather than cut, so no shortened name can reach
      // another file.
      if (n >= ADDF_NAME_MAX - 1) return 3;
      name[n++] = c;
    }
    name[n] = 0;
    if (!Lay_AddOnNameSafe(name)) return 3;
    r = Lay_ReadAddOnFile(name, size);
    // Stream and malformed codes end the section. A failure on the file itself (4 to 7) only warns
    // and goes on to the next record, whose head follows the consumed bytes.
    if (r >= 1 && r <= 3) return r;
    if (r) {
      // 4 is a create failure, 6 a partly written file, and 5 or 7 a failed write.
      const u32 number = r == 4   ? LAY_MSG_ADDON_CREATE_FAILED
                         : r == 6 ? LAY_MSG_ADDON_WRITE_PARTLY
                                  : LAY_MSG_ADDON_WRITE_FAILED;
      const TextId text = r == 4   ? MSG_TEXT_FILE_CREATE_FAILED
                          : r == 6 ? MSG_TEXT_FILE_WRITE_PARTLY
                                   : MSG_TEXT_FILE_WRITE_FAILED;
      wch msg[ADDF_NAME_MAX + 100];
      Fmt_Print(msg, ADDF_NAME_MAX + 100, u"%s: \"%s\"", Lng_GetText(text), name);
      Msg_WarnText(number, msg);
    }
  }
}

// ---------------------------------------------------------------- reload

int Lay_ReloadUserGraphics(int kind, int ask) {
  int first, last;
  // Elements reload slots 0 to 109; vehicles reload slots 1 to 60, so vehicle slot 0 is not
  // reloaded.
  if (kind == LAY_SLOTS_ELEMENTS) first = 0, last = 109;
  else if (kind == LAY_SLOTS_VEHICLES) first = 1, last = 60;
  else return 1;
  // Without a loader nothing is reloaded and the call still counts as done.
  if (!g_addOnHooks.loadSlot) return 0;
  for (int s = first; s <= last; ++s) {
    // Zeroed, so without a getSlotName hook the name stays empty, which silences the missing-file
    // warning.
    wch name[ADDF_NAME_MAX] = {0};
    if (g_addOnHooks.getSlotName) g_addOnHooks.getSlotName(kind, s, name);
    const int r = g_addOnHooks.loadSlot(kind, s);
    // No memory aborts the whole reload after one error, and the later slots stay unloaded.
    if (r == 5) {
      Msg_ErrorId(LAY_MSG_ADDON_NO_MEMORY, MSG_TEXT_NO_MEMORY);
      return 1;
    }
    u32 number = 0;
    TextId text = 0;
    // A missing file warns only when asked and the slot has a name; a bad file or an older set
    // file warns whenever warnings are on.
    if (r == 3 && ask && name[0] && ShowGraphicsWarnings) number = 287, text = 11125;
    if (r == 6 && ShowGraphicsWarnings) number = 282, text = 11123;
    if (r == 7 && ShowGraphicsWarnings) number = 288, text = 11127;
    if (!number) continue;
    wch msg[ADDF_NAME_MAX + 100];
    Fmt_Print(msg, ADDF_NAME_MAX + 100, u"%s \"%s\"", Lng_GetText(text), name);
    // Without a hook the comma expression shows the warning and yields 0, so only the hook can
    // switch further warnings off.
    if (g_addOnHooks.graphicsWarning ? g_addOnHooks.graphicsWarning(number, msg) : (Msg_WarnText(number, msg), 0))
      ShowGraphicsWarnings = 0;
  }
  return 0;
}

// The layout name with another extension, when that file opens.
static int Lay_CompanionName(const wch* layout, const wch* ext, wch* out) {
  if (Str_Len(layout) + 5 >= ADDF_NAME_MAX) return 0;
  Str_Copy(out, layout);
  Fio_StripExtension(out);
  Fio_AddExtension(out, ext);
  wch path[ADDF_NAME_MAX];
  // Opening and closing the file is the test that it exists and can be read; out keeps the built
  // name either way.
  if (Fio_BuildPath(out, FOLDER_LAYOUTS, path)) return 0;
  const int h = Os_Open(path);
  if (h < 0) return 0;
  Os_Close(h);
  return 1;
}

int Lay_ReloadCompanions(const wch* name, u16 version) {
  if (version < LAYVER_COMPANIONS && name && g_addOnHooks.setSlotName) {
    wch c[ADDF_NAME_MAX];
    if (Lay_CompanionName(name, u"uzg", c)) g_addOnHooks.setSlotName(LAY_SLOTS_ELEMENTS, 0, c);
    // A set file "ufg" with its pictures in "uzz": either names the set.
    wch ufg[ADDF_NAME_MAX];
    // The first call fills ufg even when that file does not open, so when only the uzz file
    // exists, slot 0 of the sets still gets the ufg name.
    const int sets = Lay_CompanionName(name, u"ufg", ufg);
    if (Lay_CompanionName(name, u"uzz", c) || sets) g_addOnHooks.setSlotName(LAY_SLOTS_SETS, 0, ufg);
  }
  // Vehicles reload only after the element reload went through; an abort in either one is the
  // result.
  int r = Lay_ReloadUserGraphics(LAY_SLOTS_ELEMENTS, 1);
  if (!r) r = Lay_ReloadUserGraphics(LAY_SLOTS_VEHICLES, 1);
  return r;
}
