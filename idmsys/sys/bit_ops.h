// Single-bit masks, bit changes in place and byte-order reversal.
#ifndef TARVEX_IDMSYS_SYS_BIT_OPS_H
#define TARVEX_IDMSYS_SYS_BIT_OPS_H

#include <cstdint>

extern "C" {

// Entry i holds the single bit i counted from the most significant bit:
// SYS_charBits = 0x80 ... 0x01, SYS_shortBits = 0x8000 ... 0x0001,
// SYS_longBits = 0x80000000 ... 0x00000001.
extern const uint8_t SYS_charBits[8];
extern const uint16_t SYS_shortBits[16];
extern const uint32_t SYS_longBits[32];

// Operations and widths of SYS_mem_zsetb.
enum {
  SYS_BIT_TOGGLE = -1,
  SYS_BIT_CLEAR = 0,
  SYS_BIT_SET = 1,
};
enum {
  SYS_WIDTH_8 = 0,
  SYS_WIDTH_16 = 1,
  SYS_WIDTH_32 = 2,
};

// Sets, clears or toggles bit `bit` (counted from the most significant bit)
// of the 8-, 16- or 32-bit word at `word`.  Another operation or width, or
// a bit number outside the word, changes nothing.
void SYS_mem_zsetb(void* word, int bit, int op, int width);

// The source's 2, 4 or 8 bytes in reverse order into the destination; the
// two may be the same place.
void SYS_mem_bsw2(void* dst, const void* src);
void SYS_mem_bsw4(void* dst, const void* src);
void SYS_mem_bsw8(void* dst, const void* src);

}  // extern "C"

#endif
