/*
 * Moves text and pictures between the program and the system clipboard. Each call opens the
 * clipboard for the window set by Clip_SetWindow, works on the Unicode text block (or the DIB
 * block) under a global lock, and closes it again before returning. An append builds a new movable
 * block from the old text, CR LF and the new line. A read scans the locked text for line n.
 * Clip_CopyText, Clip_AppendText and Clip_ReadText build whole-text and escaped-block formats on
 * these two primitives, and Clip_ScanFields and Clip_ScanQuoted parse the comma-separated fields
 * that such lines carry.
 */
#include "platform/clip.h"

#include "platform/heap.h"
#include "platform/os.h"
#include "platform/str.h"

namespace {
// Window the clipboard is opened for; while it is null, every call that opens the clipboard fails.
void* g_window;

// Size of CleanLine's output buffer including its terminating zero, so a cleaned line holds at
// most 255 characters.
enum { LINE_LIMIT = 256 };

// Opens the clipboard for the main window: 0 open, else the caller's code.
int Clip_Open(int failure) {
  // The failure code comes from the caller, so each public call keeps its own numbering:
  // Clip_Empty reports 1, the append and the reads report 2.
  if (!g_window || !Os_OpenClipboard(g_window)) return failure;
  return 0;
}

// Length of a clipboard text, never beyond its block.
i32 TextLength(const wch* p) {
  // Half the block's byte size bounds the scan, so text without a terminating zero stops at the
  // end of its block. Example: a 10-byte block holding five characters and no zero gives 5.
  const u32 units = Os_GlobalSize(const_cast<wch*>(p)) / 2;
  i32 n = 0;
  while (u32(n) < units && p[n]) ++n;
  return n;
}

// Little-endian 32-bit read at byte offset o, independent of the host's alignment and byte order,
// which is how DIB header fields are stored.
u32 Read32(const u8* p, int o) { return u32(p[o]) | u32(p[o + 1]) << 8 | u32(p[o + 2]) << 16 | u32(p[o + 3]) << 24; }
}  // namespace

void Clip_SetWindow(void* window) { g_window = window; }

int Clip_Empty(void) {
  if (Clip_Open(1)) return 1;
  Os_EmptyClipboard();
  Os_CloseClipboard();
  return 0;
}

int Clip_AppendLine(const wch* line) {
  if (Clip_Open(2)) return 2;
  if (!line) line = u"";
  const i32 lineLength = Str_Len(line);
  // The existing text is fetched before anything is emptied so it can be carried into the new
  // block; with no text the clipboard is emptied first, leaving the new text alone on it.
  void* old = Os_GetClipboardData(OS_CF_UNICODETEXT);
  const wch* oldText = old ? static_cast<const wch*>(Os_GlobalLock(old)) : nullptr;
  const i32 oldLength = oldText ? TextLength(oldText) : 0;
  if (!oldText) Os_EmptyClipboard();
  // Example: old text "ab" (2 units) and line "cde" (3) give 2 + 2 + 3 = 7 units plus the zero,
  // "ab" CR LF "cde".
  const i32 total = oldText ? oldLength + 2 + lineLength : lineLength;
  wch* p = static_cast<wch*>(Heap_AllocMovable(u32(total + 1) * 2));
  if (!p) {
    // When allocation fails, the old text is only unlocked, so the clipboard keeps what it held.
    if (oldText) Os_GlobalUnlock(old);
    Os_CloseClipboard();
    return 1;
  }
  i32 n = 0;
  if (oldText) {
    Mem_CopyWide(p, oldText, oldLength);
    n = oldLength;
    p[n++] = u'\r';
    p[n++] = u'\n';
    Os_GlobalUnlock(old);
  }
  Mem_CopyWide(p + n, line, lineLength);
  p[total] = 0;
  // The heap block is turned into its handle and unlocked before the clipboard takes it.
  void* handle = Os_GlobalHandle(p);
  Os_GlobalUnlock(handle);
  if (!Os_SetClipboardData(OS_CF_UNICODETEXT, handle)) {
    // Only a refused handle stays the program's to free; an accepted one belongs to the clipboard.
    Heap_FreeMovable(p);
    Os_CloseClipboard();
    return 2;
  }
  Os_CloseClipboard();
  return 0;
}

int Clip_ReadLine(i32 n, i32 size, wch* buf) {
  // buf is emptied first, so every early return leaves an empty string whenever there is room for
  // one.
  if (size > 0) buf[0] = 0;
  if (Clip_Open(2)) return 2;
  void* h = Os_GetClipboardData(OS_CF_UNICODETEXT);
  const wch* text = h ? static_cast<const wch*>(Os_GlobalLock(h)) : nullptr;
  if (!text) {
    Os_CloseClipboard();
    return 3;
  }
  const i32 length = TextLength(text);
  i32 lines = 1;
  for (i32 i = 0; i < length; ++i) lines += text[i] == u'\r';
  int result = 3;
  if (n >= 0 && n < lines) {
    i32 i = 0;
    // Skipping n lines means passing n LF characters; the CR before each LF is where the copy loop
    // below stops a line.
    for (i32 k = 0; k < n; ++k) {
      while (i < length && text[i] != u'\n') ++i;
      if (i < length) ++i;
    }
    i32 out = 0;
    result = 0;
    for (; i < length && text[i] != u'\r'; ++i) {
      // One unit of buf stays free for the zero. Once size - 1 units are filled, the result
      // becomes 1 (cut). With size 0 nothing is written, and a non-empty line reports 1.
      if (out >= size - 1) {
        result = 1;
        break;
      }
      buf[out++] = text[i];
    }
    if (size > 0) buf[out] = 0;
  }
  Os_GlobalUnlock(h);
  Os_CloseClipboard();
  return result;
}

// Copies one line without its inline colour marks: a 2 or 6 outside a mark
// starts one and goes with the next 3 or 5 characters; the next 2 or 6 ends
// it and goes too. Returns the length, or -1 when it reaches the limit.
static i32 CleanLine(const wch* src, wch* dst) {
  i32 n = 0;
  int inMark = 0;
  for (const wch* p = src; *p;) {
    const wch c = *p;
    if (c == 2 || c == 6) {
      ++p;
      if (!inMark)
        for (int k = c == 2 ? 3 : 5; k > 0 && *p; --k) ++p;
      inMark = !inMark;
      continue;
    }
    // The check comes before the store, so dst never holds more than 255 characters plus its zero.
    if (n >= LINE_LIMIT - 1) return -1;
    dst[n++] = c;
    ++p;
  }
  dst[n] = 0;
  return n;
}

int Clip_CopyText(const wch* text) {
  wch line[LINE_LIMIT];
  // Every line is checked before the clipboard is touched.
  for (const wch* p = text; *p; p += Str_Len(p) + 1)
    if (CleanLine(p, line) < 0) return 3;
  if (Clip_Empty()) return 2;
  // Second pass over the already-checked lines, so a line that is too long can no longer stop the
  // copy halfway.
  for (const wch* p = text; *p; p += Str_Len(p) + 1) {
    CleanLine(p, line);
    if (int r = Clip_AppendLine(line)) return r;
  }
  // The closing empty line makes the copied text end with CR LF.
  return Clip_AppendLine(u"");
}

u32 Clip_DibSize(const u8* dib, u32 available) {
  // The plain info header is 40 bytes; anything smaller is refused before any field is read.
  if (!dib || available < 40) return 0;
  const u32 headerSize = Read32(dib, 0);
  if (headerSize < 40 || headerSize > available) return 0;
  const i32 width = i32(Read32(dib, 4));
  const i32 height = i32(Read32(dib, 8));
  const u32 bits = u32(dib[14]) | u32(dib[15]) << 8;
  const u32 compression = Read32(dib, 16);
  const u32 imageSize = Read32(dib, 20);
  u32 colours = Read32(dib, 32);
  if (width <= 0 || height == 0 || bits == 0 || bits > 32) return 0;
  // Example: 4 bits with a stored count of 0 give 16 table entries; a stored count above 256 is
  // cut to 256 when there are 8 bits or fewer.
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  if (colours > 256 && bits <= 8) colours = 256;
  // Masks follow a plain 40-byte header; larger headers hold them.
  u64 size = headerSize;
  // Three 4-byte masks follow the header for compression 3 and four for compression 6.
  if (headerSize == 40 && compression == 3) size += 12;
  if (headerSize == 40 && compression == 6) size += 16;
  size += u64(colours) * 4;
  // A negative height marks top-down rows; only its magnitude counts the rows.
  const u64 rows = u64(height < 0 ? -i64(height) : i64(height));
  if (compression == 0 || compression == 3 || compression == 6)
    size += (u64(width) * bits + 31) / 32 * 4 * rows;
  else
    size += imageSize;
  // The 64-bit sum cannot wrap; a total larger than the block is clipped to the block.
  return size > available ? available : u32(size);
}

int Clip_GetDib(void** out) {
  *out = nullptr;
  if (!g_window || !Os_OpenClipboard(g_window)) return 2;
  void* h = Os_GetClipboardData(OS_CF_DIB);
  const u8* p = h ? static_cast<const u8*>(Os_GlobalLock(h)) : nullptr;
  if (!p) {
    Os_CloseClipboard();
    return 3;
  }
  int result = 3;
  // The copy's size comes from the header but is bounded by the block, so a header that claims
  // more copies only the block.
  const u32 size = Clip_DibSize(p, Os_GlobalSize(const_cast<u8*>(p)));
  if (size) {
    void* copy = Heap_Alloc(size);
    if (copy) {
      Mem_Copy(copy, p, i32(size));
      *out = copy;
      result = 0;
    } else {
      result = 4;
    }
  }
  Os_GlobalUnlock(h);
  Os_CloseClipboard();
  return result;
}

int Clip_GetBitmap(void** out) { return Clip_GetDib(out); }

// ---------------------------------------------------------------- line fields

static int Clip_Digit(wch c, int hex) {
  // Digit value of c in base 10, or in base 16 (either letter case) when hex is set; -1 ends a
  // number.
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (hex && c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (hex && c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

i32 Clip_ScanFields(const wch* s, const char* kinds, u32* out) {
  i32 pos = 0;
  // Each kind takes one field: an optional '-' for 'i', at least one digit, then a comma that only
  // the last field may lack. Example: "1f,-3,x" with kinds "xi" stores 0x1F and 0xFFFFFFFD and
  // returns 6.
  for (int k = 0; kinds[k]; ++k) {
    const int hex = kinds[k] == 'x';
    int negative = 0;
    if (kinds[k] == 'i' && s[pos] == u'-') negative = 1, ++pos;
    u64 v = 0;
    int digits = 0;
    for (int d; (d = Clip_Digit(s[pos], hex)) >= 0; ++pos, ++digits) {
      v = v * (hex ? 16 : 10) + u32(d);
      // The 64-bit accumulator stops a value above 32 bits before it can wrap; for a negative 'i'
      // the same limit applies to its magnitude.
      if (v > 0xFFFFFFFFull) return -1;
    }
    if (!digits) return -1;
    out[k] = negative ? u32(-i64(v)) : u32(v);
    if (s[pos] == u',') ++pos;
    else if (kinds[k + 1]) return -1;
  }
  return pos;
}

i32 Clip_ScanQuoted(const wch* s, wch* out, i32 max) {
  // There is no escaping: the field ends at the first quote after the opening one. Example: "ab"
  // followed by ",7" copies ab and returns 5.
  if (s[0] != u'"') return -1;
  i32 i = 1, n = 0;
  while (s[i] && s[i] != u'"') {
    // max - 1 units of text leave room for the zero; a longer field fails rather than being cut.
    if (n >= max - 1) return -1;
    out[n++] = s[i++];
  }
  if (s[i] != u'"') return -1;
  out[n] = 0;
  ++i;
  if (s[i] == u',') ++i;
  return i;
}

// ---------------------------------------------------------------- texts in blocks

int Clip_AppendText(const wch* text, i32 units) {
  // units counts the terminating zero, so the last index is always written as an escaped zero,
  // whatever the text holds there; a text cut to CLIP_TEXT_MAX ends that way too.
  if (units > CLIP_TEXT_MAX) units = CLIP_TEXT_MAX;
  // One escape adds up to 5 units in a step, so a flushed line can run a few units past
  // CLIP_TEXT_LINE; the 8 spare units hold that overrun and the zero.
  wch line[CLIP_TEXT_LINE + 8];
  i32 n = 0;
  for (i32 i = 0; i < units; ++i) {
    const wch c = i == units - 1 ? wch(0) : text[i];
    if (c < 32 || c == 0x2028 || c == 0x2029 || c == u'\\') {
      static const char kHex[] = "0123456789abcdef";
      line[n++] = u'\\';
      // Four hexadecimal digits, highest first: a tab (9) is written as a backslash followed by
      // 0009.
      for (int k = 12; k >= 0; k -= 4) line[n++] = wch(kHex[(c >> k) & 15]);
    } else {
      line[n++] = c;
    }
    if (n >= CLIP_TEXT_LINE || i == units - 1) {
      line[n] = 0;
      const int r = Clip_AppendLine(line);
      if (r) return r;
      n = 0;
    }
  }
  return 0;
}

int Clip_ReadText(i32* line, wch* out, i32 units) {
  if (units < 1 || units > CLIP_TEXT_MAX) return 2;
  wch buf[CLIP_TEXT_READ + 2];
  i32 n = 0;
  while (n < units) {
    // Every read error fails with 2, including a line cut at CLIP_TEXT_READ characters. Characters
    // past units on the last line are dropped, and *line still moves past that line.
    if (Clip_ReadLine((*line)++, CLIP_TEXT_READ + 1, buf)) return 2;
    for (const wch* s = buf; *s && n < units; ++s) {
      if (*s != u'\\') {
        out[n++] = *s;
        continue;
      }
      u32 v = 0;
      // An escape needs exactly four hexadecimal digits after the backslash; a zero or a non-digit
      // among them fails.
      for (int k = 1; k <= 4; ++k) {
        const int d = Clip_Digit(s[k], 1);
        if (d < 0) return 2;
        v = v * 16 + u32(d);
      }
      out[n++] = wch(v);
      s += 4;
    }
  }
  // The last unit is forced to zero, so out ends there even if the stored zero was not read back.
  out[units - 1] = 0;
  return 0;
}
