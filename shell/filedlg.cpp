/*
 * Converts between the file dialogs' controls and the words the program keeps: picture export
 * kinds and scales, text listing check boxes and encoding, run log settings, the user file lists,
 * colour entries, protection code messages and background picture fields. The run log form's
 * buffers are filled by File_LogFormLoad before File_LogBuildDesc shows them, and its folder and
 * codes are written back through File_LogSetFolder and File_LogStore. For a user file list,
 * File_ListFinish cleans the edited names, stores the changed rows, and then reloads the graphics,
 * definitions and views that depend on them. The only state held here is the explorer dialog flag.
 */
#include "shell/filedlg.h"

#include "model/logp.h"
#include "model/mcs.h"
#include "shell/ewin.h"
#include "platform/fmt.h"
#include "platform/lng.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/pal.h"
#include "resources/resid.h"
#include "shell/file.h"
#include "shell/userfiles.h"
#include "platform/fio.h"

// Zero at start, like any static; only File_OptExplorerDialogs changes it.
static int g_fileExplorerDialogs;

// 1 sets and 2 clears; any other op only queries. Every call returns the flag as it now stands.
int File_OptExplorerDialogs(int op) {
  if (op == 1) g_fileExplorerDialogs = 1;
  if (op == 2) g_fileExplorerDialogs = 0;
  return g_fileExplorerDialogs;
}

// ---------------------------------------------------------------- picture options
// Bit 0 monochrome, bit 2 symbols without ground detail, bit 3 trains drawn
// as track; 8-bit pictures carry bit 1.
static const u32 kPictureKinds[FILE_PICTURE_KINDS] = {1, 5, 2, 6, 10, 14};

// Bit 1 (8-bit) takes no part in the choice. Options 14 (2|4|8) give button 5, 10 give 4, 6 give
// 3, 2 give 2, and 5 give 1, matching kPictureKinds in reverse.
int File_PictureKindButton(u32 options) {
  if (options & 1) return (options & 4) ? 1 : 0;
  if (options & 4) return (options & 8) ? 5 : 3;
  return (options & 8) ? 4 : 2;
}

u32 File_PictureKindOptions(int button) {
  // A button outside the table gives the first kind, monochrome (1).
  return (button >= 0 && button < FILE_PICTURE_KINDS) ? kPictureKinds[button] : kPictureKinds[0];
}

int File_PictureScaleButton(int scale) {
  // Counts the doublings that still fit in scale, capped at the last button. Scale 4 gives button
  // 2, so File_PictureButtonScale(2) gives 4 back; scale 3 gives button 1 and so comes back as 2;
  // scales 0 and 1 give 0.
  int b = 0;
  while (b < FILE_PICTURE_SCALES - 1 && (2 << b) <= scale) ++b;
  return b;
}

int File_PictureButtonScale(int button) {
  // Out-of-range buttons are clamped, so the result is always a power of two from 1 up to the last
  // button's scale.
  if (button < 0) button = 0;
  if (button >= FILE_PICTURE_SCALES) button = FILE_PICTURE_SCALES - 1;
  return 1 << button;
}

// ---------------------------------------------------------------- text listing options
static const u16 kTextBits[FILE_TEXT_CHECKS] = {0x1,   0x2,   0x4,   0x8,    0x10,   0x100,  0x20,
                                                0x40,  0x80,  0x200, 0x800,  0x1000, 0x8000, 0x400};
// 0x400 is an option every section takes, not a section of its own.
static const u16 kTextSections = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x800 |
                                 0x1000 | 0x8000;

// Check box i stands for kTextBits[i]; an index outside the table gives no bit.
u16 File_TextCheckBit(int i) { return (i >= 0 && i < FILE_TEXT_CHECKS) ? kTextBits[i] : 0; }

u32 File_TextChecksOfWord(u16 word) {
  u32 checks = 0;
  // Bit i of the result is set when the word holds check box i's bit; word bits outside the table
  // are dropped.
  for (int i = 0; i < FILE_TEXT_CHECKS; ++i)
    if (word & kTextBits[i]) checks |= 1u << i;
  return checks;
}

int File_TextEncodingOfWord(u16 word) {
  // 8-bit text wins when both bits are set, as the writer does.
  if (word & FILE_TEXT_ANSI) return 2;
  if (word & FILE_TEXT_UTF16) return 1;
  return 0;
}

u16 File_TextWordOf(u32 checks, int encoding, u16 old) {
  // Bits of old outside the check boxes and the two encoding bits pass through unchanged. Encoding
  // 0 clears both encoding bits, 1 sets UTF-16 and 2 sets 8-bit.
  u32 word = old;
  for (int i = 0; i < FILE_TEXT_CHECKS; ++i) {
    word &= ~u32(kTextBits[i]);
    if (checks & (1u << i)) word |= kTextBits[i];
  }
  word &= ~u32(FILE_TEXT_UTF16 | FILE_TEXT_ANSI);
  if (encoding == 1) word |= FILE_TEXT_UTF16;
  if (encoding == 2) word |= FILE_TEXT_ANSI;
  return u16(word);
}

// A word holding 0x400 but no section bit still counts as having no section.
int File_TextNoSection(u16 word) { return (word & kTextSections) == 0; }

// Codes below 32 or above 0xFFFF become a space, so a tab (9) gives 32.
wch File_TextSeparator(i32 code) { return code < 32 ? wch(32) : wch(code > 0xFFFF ? 32 : code); }

// ---------------------------------------------------------------- run log options
// Check boxes 470..472 and radio buttons 400..402 stand for these bits; the
// third radio button for neither encoding bit.
static const u32 kLogChecks[3] = {LOGP_OPT_POINTS, LOGP_OPT_DISPATCH, LOGP_OPT_VEHICLES};
static const u32 kLogEncodings[2] = {LOGP_OPT_UTF16, LOGP_OPT_ANSI};
enum : TextId { TXT_LOG_TITLE = 11350, TXT_LOG_FOLDER = 11351, TXT_LOG_CHECK_FIRST = 11352,
                TXT_LOG_SEPARATOR = 11355, TXT_LOG_COMMENT = 11356, TXT_LOG_ENCODING = 11357 };
// The encoding buttons reuse the text listing's words.
static const TextId kLogEncodingTexts[3] = {11339, 11340, 11338};
enum : u16 { HELP_LOG = 42017 };

void File_LogFormLoad(FileLogForm* form) {
  // The defaults remain only where Logp_GetSettings leaves them unwritten. Both codes are shown as
  // decimal numbers, so a comma appears as "44".
  wch separator = u',', comment = u';';
  Logp_GetSettings(nullptr, &separator, &comment, nullptr);
  // An unreadable logs folder leaves the folder field empty.
  if (Fio_FolderPath(FOLDER_LOGS, form->folder, OS_MAX_PATH) != 0) form->folder[0] = 0;
  Fmt_Print(form->separator, FILE_LOG_CODE_MAX, u"%u", u32(separator));
  Fmt_Print(form->comment, FILE_LOG_CODE_MAX, u"%u", u32(comment));
}

int File_LogBuildDesc(DlgBuild* b, FileLogForm* form, u32 flags, i32 focus) {
  Dfw_AddTitle(b, TXT_LOG_TITLE, HELP_LOG, focus);
  Dfw_AddStatic(b, FILE_LOG_FOLDER_LABEL, TXT_LOG_FOLDER);
  // One unit short of a path, so that the closing backslash still fits.
  Dfw_AddEdit(b, FILE_LOG_FOLDER, form->folder, OS_MAX_PATH - 1, DLG_EDIT_TRIM, 0, 0);
  for (int i = 0; i < 3; ++i)
    Dfw_AddCheck(b, u16(FILE_LOG_CHECK_FIRST + i), u16(TXT_LOG_CHECK_FIRST + i),
                 (flags & kLogChecks[i]) ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddStatic(b, FILE_LOG_SEPARATOR_LABEL, TXT_LOG_SEPARATOR);
  Dfw_AddEdit(b, FILE_LOG_SEPARATOR, form->separator, FILE_LOG_CODE_MAX - 1, DLG_EDIT_TRIM, 32, 65535);
  Dfw_AddStatic(b, FILE_LOG_COMMENT_LABEL, TXT_LOG_COMMENT);
  Dfw_AddEdit(b, FILE_LOG_COMMENT, form->comment, FILE_LOG_CODE_MAX - 1, DLG_EDIT_TRIM, 32, 65535);
  Dfw_AddStatic(b, FILE_LOG_ENCODING_LABEL, TXT_LOG_ENCODING);
  // UTF-16 wins when both encoding bits are set; neither bit selects the third button.
  const int encoding = (flags & LOGP_OPT_UTF16) ? 0 : (flags & LOGP_OPT_ANSI) ? 1 : 2;
  for (int i = 0; i < 3; ++i)
    Dfw_AddRadio(b, u16(FILE_LOG_ENCODING_FIRST + i), u16(kLogEncodingTexts[i]),
                 i == encoding ? DLG_BUTTON_CHECKED : 0);
  return Dfw_BuildEndOkCancelHelp(b);
}

static int File_DescChecked(const DlgDesc* desc, i32 control) {
  const u8* r = Dfw_FindDescItem(desc, control);
  // A control missing from the description counts as unchecked.
  return r && (Dfw_ItemFlags(r) & DLG_BUTTON_CHECKED) ? 1 : 0;
}

u32 File_LogFlagsOfDesc(const DlgDesc* desc, u32 old) {
  // Bits of old outside these five are kept. The third encoding button has no bit, so it leaves
  // both encoding bits clear.
  u32 flags = old & ~u32(LOGP_OPT_POINTS | LOGP_OPT_DISPATCH | LOGP_OPT_VEHICLES | LOGP_OPT_UTF16 | LOGP_OPT_ANSI);
  for (int i = 0; i < 3; ++i)
    if (File_DescChecked(desc, FILE_LOG_CHECK_FIRST + i)) flags |= kLogChecks[i];
  for (int i = 0; i < 2; ++i)
    if (File_DescChecked(desc, FILE_LOG_ENCODING_FIRST + i)) flags |= kLogEncodings[i];
  return flags;
}

// A character code as entered; 0 (which the settings refuse) when it is
// unreadable or no 16-bit code.
static wch File_LogCode(const wch* text) {
  wch buf[FILE_LOG_CODE_MAX];
  // A local copy, so the trimming leaves the form's text unchanged.
  Str_Copy(buf, text);
  Str_TrimLeft(buf);
  i32 v = 0;
  // Unreadable text, or a value outside 0..0xFFFF, gives 0 and leaves the refusal to
  // Logp_SetSettings.
  if (!Str_ToI32(buf, &v) || v < 0 || v > 0xFFFF) return 0;
  return wch(v);
}

int File_LogStore(const FileLogForm* form, u32 flags, i32* focus) {
  // A result of 2 blames the separator, and any other nonzero result blames the comment code.
  // focus is written only on failure, together with the message to show.
  switch (Logp_SetSettings(flags, File_LogCode(form->separator), File_LogCode(form->comment))) {
    case 0: return 0;
    case 2:
      *focus = FILE_LOG_SEPARATOR;
      return FILEDLG_MSG_LOG_SEPARATOR;
    default:
      *focus = FILE_LOG_COMMENT;
      return FILEDLG_MSG_LOG_COMMENT;
  }
}

int File_LogStartIfAsked(u32 flags) {
  // Starts a log only when some kind of line is asked for and none is running. Otherwise it gives
  // 0 without calling the logger.
  if (!(flags & (LOGP_OPT_POINTS | LOGP_OPT_DISPATCH | LOGP_OPT_VEHICLES))) return 0;
  if (Logp_IsLogging()) return 0;
  return Logp_StartRunLog();
}

int File_LogSetFolder(const FileLogForm* form) {
  // One unit more than a path. Together with the edit's OS_MAX_PATH - 1 limit, this leaves room
  // for the appended backslash.
  wch path[OS_MAX_PATH + 1];
  Str_Copy(path, form->folder + Str_CountLeadingBlanks(form->folder));
  i32 n = Str_Len(path);
  // Returns 1 when the folder is blank, 2 when it cannot be set, and 0 otherwise. For example, "
  // C:\logs" is stored as "C:\logs\".
  if (n == 0) return 1;
  if (path[n - 1] != u'\\') {
    path[n++] = u'\\';
    path[n] = 0;
  }
  wch old[OS_MAX_PATH];
  if (Fio_FolderPath(FOLDER_LOGS, old, OS_MAX_PATH) != 0) old[0] = 0;
  if (Fio_SetFolderPath(FOLDER_LOGS, path)) return 2;
  // The log's lines go to its file in the folder it was started in.
  if (Str_CompareEx(old, path, STR_CMP_NOCASE) != 0) Logp_StopRunLog();
  return 0;
}

// ---------------------------------------------------------------- user file lists
static const FileListKind kLists[3] = {
    {USERFILE_ELEMENT_SLOTS, IDD_LIST_UZG, 11650, 0, u"uzg"},
    {USERFILE_VEHICLE_SLOTS, IDD_LIST_UZ1, 11652, 2, u"uz1"},
    {USERFILE_SET_SLOTS, IDD_LIST_NFZ, 11651, 1, u"nfz"},
};
enum : TextId { TXT_GROUP_FIRST = 11655 };

// Lists outside 0..2 give null, which the list functions below treat as failure.
const FileListKind* File_ListKind(int list) { return (list >= 0 && list < 3) ? &kLists[list] : nullptr; }

void File_ListRowPrefix(int list, int row, wch* out) {
  if (list == FILE_LIST_UZ1) {
    // Vehicle rows come in groups of 20, each named by the first character of its group text. Row
    // 45 takes text 11657's first character and shows " 5"; an empty text gives '?'.
    const wch letter = Lng_GetText(TextId(TXT_GROUP_FIRST + row / 20))[0];
    Fmt_Print(out, 16, u"%c%2u: ", u32(letter ? letter : u'?'), u32(row % 20));
  } else {
    // Element rows get three digits and set rows two.
    Fmt_Print(out, 16, list == FILE_LIST_UZG ? u"%3u: " : u"%2u: ", u32(row));
  }
}

void File_ListRowText(int list, int row, const wch* name, wch* out) {
  wch prefix[16];
  File_ListRowPrefix(list, row, prefix);
  // A missing or empty name shows the empty-slot text after the prefix.
  Fmt_Print(out, FILE_LIST_ROW_MAX, u"%s%s", prefix, name && name[0] ? name : Lng_GetText(FILEDLG_TEXT_EMPTY));
}

void File_ListCleanName(const wch* text, const wch* extension, wch* out) {
  wch buf[FILE_LIST_ROW_MAX];
  i32 n = 0;
  for (; text[n] && n < FILE_LIST_ROW_MAX - 1; ++n) {
    const wch c = text[n];
    // Separators of a path become spaces, so a folder or drive cannot remain in the name.
    buf[n] = (c == u'\\' || c == u'/' || c == u':') ? u' ' : c;
  }
  buf[n] = 0;
  i32 start = 0;
  while (buf[start] == u' ') ++start;
  i32 end = start;
  while (buf[end] && buf[end] != u',' && buf[end] != u';') ++end;
  while (end > start && buf[end - 1] == u' ') --end;
  int dot = 0;
  i32 o = 0;
  for (i32 i = start; i < end; ++i) {
    if (buf[i] == u'.') dot = 1;
    out[o++] = buf[i];
  }
  out[o] = 0;
  // The extension is added only when the kept name has no dot and the result fits. For example,
  // "track" in the element list becomes "track.uzg".
  if (o > 0 && !dot && o + 1 + Str_Len(extension) < FILE_LIST_ROW_MAX) {
    out[o++] = u'.';
    Str_Copy(out + o, extension);
  }
}

int File_GetNfzName(int slot, wch* buf) {
  // Slots count from 1, but the vehicle set functions take an index from 0.
  if (slot < 1 || slot > USERFILE_SET_SLOTS) return 1;
  File_GetVehicleSetName(slot - 1, buf);
  return 0;
}

int File_SetNfzName(int slot, const wch* name) {
  if (slot < 1 || slot > USERFILE_SET_SLOTS) return 1;
  return File_SetVehicleSetName(slot - 1, name);
}

int File_ChooseUserFile(wch* buffer, int kind) {
  // This order (uzg, nfz, uz1) differs from kLists, so kind 1 picks sets and kind 2 vehicles.
  static const TextId kFilter[3] = {11662, 11663, 11664};
  static const wch* const kExtension[3] = {u"uzg", u"nfz", u"uz1"};
  if (kind < 0 || kind > 2) return 1;
  // An open dialog starting in the program folder; 0 when a file was chosen, 1 otherwise.
  return File_FileDialog(FILEDLG_TEXT_USER_FILE_TITLE, FILEDLG_TEXT_USER_FILE_HINT, FILEDLG_HELP_FILE_CHOOSER, 0,
                         nullptr, FOLDER_PROGRAM, nullptr, buffer, kExtension[kind], kFilter[kind]) == 2
             ? 0
             : 1;
}

int File_ListGetName(int list, int slot, wch* buf) {
  // Emptied first, so every failure leaves an empty name.
  buf[0] = 0;
  const FileListKind* k = File_ListKind(list);
  if (!k || slot < 1 || slot > k->slots) return 1;
  if (list == FILE_LIST_UZG) File_GetUzgName(slot, buf);
  else if (list == FILE_LIST_UZ1) File_GetUz1Name(slot, buf);
  else return File_GetNfzName(slot, buf);
  return 0;
}

int File_ListSetName(int list, int slot, const wch* name) {
  // Returns the setter's result, or 1 for an unknown list.
  if (list == FILE_LIST_UZG) return File_SetUzgName(slot, name);
  if (list == FILE_LIST_UZ1) return File_SetUz1Name(slot, name);
  if (list == FILE_LIST_NFZ) return File_SetNfzName(slot, name);
  return 1;
}

static const wch* File_SkipBlanks(const wch* s) {
  while (*s == u' ') ++s;
  return s;
}

int File_ListStore(int list, const u8* flags, const wch (*names)[FILE_LIST_ROW_MAX]) {
  const FileListKind* k = File_ListKind(list);
  if (!k) return 0;
  int changed = 0;
  for (int row = 0; row < k->slots; ++row) {
    // A row whose flag is zero is stored as an empty name.
    const wch* name = flags[row] ? names[row] : u"";
    wch old[USERFILE_NAME_MAX + 1];
    File_ListGetName(list, row + 1, old);
    // Leading blanks and case are ignored, so an unchanged row is never written again. Row i is
    // slot i + 1.
    if (Str_CompareEx(File_SkipBlanks(old), File_SkipBlanks(name), STR_CMP_NOCASE) == 0) continue;
    File_ListSetName(list, row + 1, name);
    changed = 1;
  }
  return changed;
}

int File_ListFinish(int list, const u8* flags, wch (*names)[FILE_LIST_ROW_MAX]) {
  const FileListKind* k = File_ListKind(list);
  if (!k) return 0;
  for (int i = 0; i < k->slots; ++i) {
    wch clean[FILE_LIST_ROW_MAX];
    // The dialog's name buffers are cleaned in place before storing.
    File_ListCleanName(names[i], k->extension, clean);
    Str_Copy(names[i], clean);
  }
  const int changed = File_ListStore(list, flags, names);
  // Only a real change marks the layout modified.
  if (changed) Ewin_SetModified();
  // The graphics, definitions, validation and views are all refreshed even when no row changed.
  File_ReloadUserGraphics();
  Mcs_LoadDefinitions(1);
  Mcs_Revalidate(-1, nullptr);
  File_RedrawAllViews();
  return changed;
}

// ---------------------------------------------------------------- colour settings
// The entries a user may set: the drawing colours 0..133 and the three
// entries behind the sixteen custom colours of the colour dialog.
i32 File_ColourSlot(int row) {
  if (row < 0 || row >= FILE_COLOUR_SLOTS) return -1;
  // Rows 0..133 are the drawing colours themselves. The rows after them start at entry 150, so row
  // 134 gives 150 and row 136 gives 152.
  return row < 134 ? row : 150 + (row - 134);
}

// ---------------------------------------------------------------- protection code
int File_CodeEntryMessage(int prompt, int check, u32* message, u32* text) {
  // A check of zero or less shows nothing and returns 0.
  if (check <= 0) return 0;
  const u32 first = prompt ? 271 : 275, last = prompt ? 274 : 277;
  // The prompt uses messages 271..274 and the other case 275..277; larger checks are clamped to
  // the last message. With prompt, check 2 gives 272 and check 9 gives 274. Text 11141 goes only
  // with 274, which the non-prompt range never reaches.
  u32 m = first + u32(check) - 1;
  if (m > last) m = last;
  *message = m;
  *text = m == 274 ? 11141 : 11140;
  return 1;
}

// ---------------------------------------------------------------- background picture
void File_BgpEstimates(i32 width, i32 height, i32 bits, i32 out[4]) {
  // k is the pixel count in units of 1024, truncated, and the product is taken in 64 bits. The
  // four estimates are for 32, 24 and 16 bits and then the given depth. Each is given in
  // hundredths of 1024 × 1024 bytes, so 1024 × 768 at 8 bits gives 300, 225, 150 and 75.
  const i64 k = i64(width) * height / 1024;
  const i64 bytes[4] = {k * 4, k * 3, k * 2, k * bits / 8};
  for (int i = 0; i < 4; ++i) out[i] = i32(bytes[i] * 100 / 1024);
}

int File_BgpReadArea(const wch* const texts[4], i32 out[4], int* field) {
  // All four fields are parsed before any range is checked; the first unreadable one is reported.
  // out may keep values from a failed pass.
  for (int i = 0; i < 4; ++i) {
    const wch* t = texts[i];
    while (*t == u' ') ++t;
    if (!Str_ToI32(t, &out[i])) {
      *field = i;
      return FILEDLG_MSG_BGP_NOT_A_NUMBER;
    }
  }
  for (int i = 0; i < 4; ++i) {
    // The two place fields may be 0..32767, and the two size fields 1..32767.
    const i32 lo = i < 2 ? 0 : 1;
    if (out[i] < lo || out[i] > 32767) {
      *field = i;
      return i < 2 ? FILEDLG_MSG_BGP_PLACE_RANGE : FILEDLG_MSG_BGP_SIZE_RANGE;
    }
  }
  return 0;
}

i32 File_BgpKeepRatio(i32 value, int byWidth, i32 picWidth, i32 picHeight) {
  // Scales value by the picture's proportions, truncating. For example, 400 by width for an 800 ×
  // 600 picture gives 300; a dimension below 1 gives -1.
  const i32 divisor = byWidth ? picWidth : picHeight;
  if (divisor < 1) return -1;
  return i32(i64(value) * (byWidth ? picHeight : picWidth) / divisor);
}
