/*
 * Changes single bits and reverses byte order in memory that need not be aligned. SYS_mem_zsetb
 * picks the mask table and word type for a width and hands both to one template, while the three
 * swap functions share one routine that differs only in length. The mask tables are constant, so
 * the calls share no changing state.
 */
#include "idmsys/sys/bit_ops.h"

#include <cstddef>
#include <cstring>

extern "C" {

const uint8_t SYS_charBits[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

const uint16_t SYS_shortBits[16] = {
    0x8000, 0x4000, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100,
    0x0080, 0x0040, 0x0020, 0x0010, 0x0008, 0x0004, 0x0002, 0x0001,
};

const uint32_t SYS_longBits[32] = {
    0x80000000, 0x40000000, 0x20000000, 0x10000000, 0x08000000, 0x04000000,
    0x02000000, 0x01000000, 0x00800000, 0x00400000, 0x00200000, 0x00100000,
    0x00080000, 0x00040000, 0x00020000, 0x00010000, 0x00008000, 0x00004000,
    0x00002000, 0x00001000, 0x00000800, 0x00000400, 0x00000200, 0x00000100,
    0x00000080, 0x00000040, 0x00000020, 0x00000010, 0x00000008, 0x00000004,
    0x00000002, 0x00000001,
};

}  // extern "C"

namespace {

// The word is read and written bytewise: callers may pass any address.
template <typename T>
void change_bit(void* word, const T* masks, int bits, int bit, int op) {
  // Also keeps the index inside the mask table.
  if (bit < 0 || bit >= bits) return;
  T value;
  memcpy(&value, word, sizeof value);
  switch (op) {
    case SYS_BIT_SET: value = static_cast<T>(value | masks[bit]); break;
    // Bit 1 of the 8-bit value 0xFF: 0xFF & ~0x40 gives 0xBF. The cast drops the upper bits that
    // integer promotion adds to narrow words.
    case SYS_BIT_CLEAR: value = static_cast<T>(value & ~masks[bit]); break;
    case SYS_BIT_TOGGLE: value = static_cast<T>(value ^ masks[bit]); break;
    default: return;
  }
  memcpy(word, &value, sizeof value);
}

void reverse_bytes(void* dst, const void* src, size_t n) {
  // The copy lets source and destination overlap; its size limits n to 8. Bytes 12 34 56 78 come
  // out as 78 56 34 12.
  unsigned char tmp[8];
  memcpy(tmp, src, n);
  auto* out = static_cast<unsigned char*>(dst);
  for (size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
}

}  // namespace

extern "C" {

void SYS_mem_zsetb(void* word, int bit, int op, int width) {
  if (word == nullptr) return;
  switch (width) {
    case SYS_WIDTH_8: change_bit(word, SYS_charBits, 8, bit, op); break;
    case SYS_WIDTH_16: change_bit(word, SYS_shortBits, 16, bit, op); break;
    case SYS_WIDTH_32: change_bit(word, SYS_longBits, 32, bit, op); break;
    default: break;
  }
}

void SYS_mem_bsw2(void* dst, const void* src) { reverse_bytes(dst, src, 2); }
void SYS_mem_bsw4(void* dst, const void* src) { reverse_bytes(dst, src, 4); }
void SYS_mem_bsw8(void* dst, const void* src) { reverse_bytes(dst, src, 8); }

}  // extern "C"
