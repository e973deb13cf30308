// Shift-JIS helpers shared by the service layer, the drawing format and the
// stand-ins of the national-language and dialog libraries: a byte 0x81 to
// 0x9F or 0xE0 to 0xFC begins a two-byte character, which text operations
// pass over whole.
#ifndef TARVEX_COMMON_SJIS_H
#define TARVEX_COMMON_SJIS_H

#include <cstddef>

namespace sys {

inline bool sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Upper-cases the single-byte letters a-z of a text in place; the bytes of
// two-byte characters are kept.
inline void sjis_upper(char* s) {
  for (; *s; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (sjis_lead(c)) {
      if (s[1] == '\0') break;
      ++s;
    } else if (c >= 'a' && c <= 'z') {
      *s = static_cast<char>(c - 'a' + 'A');
    }
  }
}

// The largest length not above max at which a text of length len can be cut
// without splitting a two-byte character.
inline size_t sjis_cut(const char* s, size_t len, size_t max) {
  if (len <= max) return len;
  size_t i = 0;
  while (i < max) {
    size_t step = sjis_lead(static_cast<unsigned char>(s[i])) && i + 1 < len ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i;
}

}  // namespace sys

#endif
