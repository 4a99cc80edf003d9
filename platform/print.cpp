/*
 * Formats text printf-style into a fixed buffer, in a 16-bit wch form and an 8-bit char form that
 * share one template. Format walks the format string once and, for each %, reads the flags, width,
 * precision and length modifiers. It then hands the conversion (d, i, u, x, X, c, s or %) to
 * helpers that write through a Sink, which counts every unit but stores only what fits.
 * Fmt_ArgKinds parses a wch format with the same flag and length readers and lists, in order, the
 * kind of each argument the format will consume.
 */
#include "platform/print.h"

#include <string.h>

#include <type_traits>

namespace {

// One formatter for both character widths; the output sink cuts at the
// buffer and always leaves room for the terminating zero.
template <typename C>
struct Sink {
  C* buf;
  int size;
  // n counts every unit put, including those that did not fit, so it can pass size.
  int n;
  void Put(u32 c) {
    // Storing stops at size - 1, so the last slot stays free for the zero Format writes.
    if (n < size - 1) buf[n] = C(c);
    n++;
  }
};

template <typename C>
void PutPadded(Sink<C>& out, const char* digits, int len, int width, bool left, bool zero, char sign) {
  // The sign counts toward the width. With zero set, the padding goes between the sign and the
  // digits; otherwise blanks go before the sign, and left overrides zero. Width 5 with zero, sign
  // '-' and digits "42" gives "-0042".
  int total = len + (sign ? 1 : 0);
  if (!left && !zero)
    for (int i = total; i < width; ++i) out.Put(' ');
  if (sign) out.Put(u32(sign));
  if (!left && zero)
    for (int i = total; i < width; ++i) out.Put('0');
  for (int i = 0; i < len; ++i) out.Put(u32((unsigned char)digits[i]));
  if (left)
    for (int i = total; i < width; ++i) out.Put(' ');
}

int Digits(u64 v, int base, bool upper, char* tmp) {
  const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // 32 slots hold any u64 in base 10 (20 digits) or base 16 (16 digits); digits come out lowest
  // first and are reversed into tmp.
  char rev[32];
  int n = 0;
  // The do loop writes one digit even for 0, so 0 prints as "0".
  do {
    rev[n++] = d[v % u64(base)];
    v /= u64(base);
  } while (v);
  for (int i = 0; i < n; ++i) tmp[i] = rev[n - 1 - i];
  return n;
}

// The flags of a conversion ("-", "0", "+", " ") after its "%".
struct FormatFlags {
  bool left = false, zero = false;
  char sign = 0;
};

template <typename C>
const C* ReadFlags(const C* p, FormatFlags* f) {
  // '+' always wins over ' ': a blank is taken only while no sign is set, and '+' overwrites it,
  // so "% +d" and "%+ d" both give '+'. The loop ends at the first other unit, the terminator
  // included.
  for (;; ++p) {
    if (*p == '-') f->left = true;
    else if (*p == '0') f->zero = true;
    else if (*p == '+') f->sign = '+';
    else if (*p == ' ') { if (!f->sign) f->sign = ' '; }
    else return p;
  }
}

// The length modifiers: "ll" and "I64" read 64-bit numbers, "h" a narrow
// string; a single "l" changes nothing.
template <typename C>
const C* ReadLength(const C* p, bool* wide64, bool* narrowStr) {
  // Modifiers may repeat in any order until another unit appears; an "I6" not followed by 4 ends
  // the scan at the I, which then prints as an unknown conversion.
  for (;;) {
    if (*p == 'l') {
      if (p[1] == 'l') {
        *wide64 = true;
        ++p;
      }
      ++p;
    } else if (*p == 'h') {
      *narrowStr = true;
      ++p;
    } else if (*p == 'I' && p[1] == '6' && p[2] == '4') {
      *wide64 = true;
      p += 3;
    } else {
      return p;
    }
  }
}

// A string of either width, cut at prec units (prec < 0: whole), padded with
// blanks to width.
template <typename C, typename S>
void PutString(Sink<C>& out, const S* s, int prec, int width, bool left) {
  // Stops at the string's zero or at prec units, whichever comes first: "%5.3s" of "abcdef" gives
  // "  abc".
  int len = 0;
  while (s[len] && (prec < 0 || len < prec)) ++len;
  if (!left)
    for (int i = len; i < width; ++i) out.Put(' ');
  // make_unsigned keeps a char above 0x7F at its value instead of sign-extending it into a large
  // u32.
  for (int i = 0; i < len; ++i) out.Put(u32(typename std::make_unsigned<S>::type(s[i])));
  if (left)
    for (int i = len; i < width; ++i) out.Put(' ');
}

template <typename C>
int Format(C* buf, int size, const C* fmt, va_list ap) {
  // Without a buffer nothing is written, and the result says so.
  if (!buf || size < 1) return 0;
  Sink<C> out = {buf, size, 0};
  for (const C* p = fmt; *p; ++p) {
    if (*p != '%') {
      out.Put(u32(*p));
      continue;
    }
    ++p;
    FormatFlags flags;
    p = ReadFlags(p, &flags);
    bool left = flags.left, zero = flags.zero;
    const char sign = flags.sign;
    int width = 0;
    if (*p == '*') {
      // A negative * width means left-justify at its magnitude. A negative * precision stays
      // negative, so the whole string prints.
      width = va_arg(ap, int);
      if (width < 0) {
        left = true;
        width = -width;
      }
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') width = width * 10 + int(*p++ - '0');
    }
    // prec stays -1 without a '.'; a '.' with no digits gives 0, which prints no units of a
    // string.
    int prec = -1;
    if (*p == '.') {
      ++p;
      prec = 0;
      if (*p == '*') {
        prec = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') prec = prec * 10 + int(*p++ - '0');
      }
    }
    bool wide64 = false, narrowStr = false;
    p = ReadLength(p, &wide64, &narrowStr);
    char tmp[40];
    switch (*p) {
      case 'd':
      case 'i': {
        // Each conversion reads exactly one argument of the promoted type; a 64-bit one only after
        // ll or I64.
        i64 v = wide64 ? va_arg(ap, long long) : i64(va_arg(ap, int));
        char s = sign;
        // Subtracting from zero in unsigned arithmetic gives the magnitude of even the most
        // negative i64 without overflow: -9223372036854775808 becomes 9223372036854775808.
        u64 mag = v < 0 ? u64(0) - u64(v) : u64(v);
        if (v < 0) s = '-';
        int n = Digits(mag, 10, false, tmp);
        // For signed numbers a precision only turns zero padding off; no minimum digit count is
        // applied.
        if (prec >= 0) zero = false;
        PutPadded(out, tmp, n, width, left, zero, s);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        u64 v = wide64 ? va_arg(ap, unsigned long long) : u64(va_arg(ap, unsigned));
        int base = *p == 'u' ? 10 : 16;
        int n = Digits(v, base, *p == 'X', tmp);
        // No sign is put for unsigned and hex values, whatever the flags.
        PutPadded(out, tmp, n, width, left, zero, 0);
        break;
      }
      case 'c': {
        // Only the low 16 bits are kept, and the char form stores only the low 8 of those.
        u32 c = u32(va_arg(ap, int)) & 0xFFFF;
        if (!left)
          for (int i = 1; i < width; ++i) out.Put(' ');
        out.Put(c);
        if (left)
          for (int i = 1; i < width; ++i) out.Put(' ');
        break;
      }
      case 's':
        // The char form always reads a char string; the wch form reads one only after h.
        if (narrowStr || sizeof(C) == 1) {
          const char* s = va_arg(ap, const char*);
          PutString(out, s ? s : "(null)", prec, width, left);
        } else {
          const wch* s = va_arg(ap, const wch*);
          PutString(out, s ? s : u"(null)", prec, width, left);
        }
        break;
      case '%':
        out.Put('%');
        break;
      // Backing up lets the loop's ++p land on the terminator, which ends the loop.
      case 0:
        --p;  // a lone % at the end
        break;
      default:
        // An unknown conversion is written back as % and its letter, with no argument read.
        out.Put('%');
        out.Put(u32(*p));
        break;
    }
  }
  // The return is the count stored, not the full length: size 4 with "hello" stores "hel" and
  // returns 3.
  buf[out.n < size ? out.n : size - 1] = 0;
  return out.n < size ? out.n : size - 1;
}

}  // namespace

// ap is used up by the call, so it cannot be read again without va_end and a new va_start.
int Fmt_PrintV(wch* buf, int size, const wch* fmt, va_list ap) { return Format<wch>(buf, size, fmt, ap); }

int Fmt_Print(wch* buf, int size, const wch* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = Format<wch>(buf, size, fmt, ap);
  va_end(ap);
  return n;
}

int Fmt_PrintVA(char* buf, int size, const char* fmt, va_list ap) { return Format<char>(buf, size, fmt, ap); }

int Fmt_PrintA(char* buf, int size, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = Format<char>(buf, size, fmt, ap);
  va_end(ap);
  return n;
}

int Fmt_ArgKinds(const wch* fmt, char* kinds, int size) {
  int n = 0;
  auto add = [&](char k) {
    // One slot is kept for the final zero; running out returns -1 and leaves kinds without a zero.
    if (n >= size - 1) return false;
    kinds[n++] = k;
    return true;
  };
  for (const wch* p = fmt; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    FormatFlags flags;
    p = ReadFlags(p, &flags);
    if (*p == '*') {
      if (!add('i')) return -1;
      ++p;
    }
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        if (!add('i')) return -1;
        ++p;
      }
      while (*p >= '0' && *p <= '9') ++p;
    }
    bool wide64 = false, narrowStr = false;
    p = ReadLength(p, &wide64, &narrowStr);
    char k = 0;
    switch (*p) {
      // 'i' is an int (also each * and %c), 'l' a 64-bit integer, 's' a wch string and 'a' a char
      // string; %% and unknown letters add nothing. For example, "%*.*I64x %hs" gives "iila".
      case 'd': case 'i': case 'u': case 'x': case 'X': k = wide64 ? 'l' : 'i'; break;
      case 'c': k = 'i'; break;
      case 's': k = narrowStr ? 'a' : 's'; break;
      case 0: --p; break;
    }
    if (k && !add(k)) return -1;
  }
  // When size is 0 or less, nothing is written here and the count alone is returned.
  if (size > 0) kinds[n < size ? n : size - 1] = 0;
  return n;
}

