// Character classes of program texts, ASCII only: bytes of other character
// sets belong to none of them.
#ifndef TARVEX_PARAMDES_BINDING_PROGRAM_CHARS_H
#define TARVEX_PARAMDES_BINDING_PROGRAM_CHARS_H

namespace prog_chars {

inline bool blank(char c) { return c == ' ' || c == '\t'; }
inline bool digit(char c) { return c >= '0' && c <= '9'; }
inline bool upper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool letter(char c) { return upper(c) || (c >= 'a' && c <= 'z'); }
inline char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace prog_chars

#endif
