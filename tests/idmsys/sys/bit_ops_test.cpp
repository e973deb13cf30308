/*
 * Checks the bit mask tables, the change of a single bit in a word of 8, 16 or 32 bits, and the
 * byte swaps of 2, 4 and 8 bytes. Bits are numbered from the top, so bit 0 is the highest one of
 * the word. The tests work on raw byte buffers with marker bytes next to the data, so a write
 * outside the word shows up as a changed marker.
 */
#include "idmsys/sys/bit_ops.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BitOps, MaskTablesCountFromTheTopBit) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SYS_charBits[i], 0x80u >> i) << i;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(SYS_shortBits[i], 0x8000u >> i) << i;
  for (int i = 0; i < 32; ++i) EXPECT_EQ(SYS_longBits[i], 0x80000000u >> i) << i;
}

TEST(BitOps, ChangesOneBitInPlace) {
  struct Case {
    uint32_t before;
    int bit, op, width;
    uint32_t after;
  };
  const Case cases[] = {
      {0x00, 0, SYS_BIT_SET, SYS_WIDTH_8, 0x80},
      {0xFF, 7, SYS_BIT_CLEAR, SYS_WIDTH_8, 0xFE},
      {0x0001, 15, SYS_BIT_TOGGLE, SYS_WIDTH_16, 0x0000},
      {0x0000, 0, SYS_BIT_TOGGLE, SYS_WIDTH_16, 0x8000},
      {0x00000000, 31, SYS_BIT_SET, SYS_WIDTH_32, 0x00000001},
      {0xFFFFFFFF, 0, SYS_BIT_CLEAR, SYS_WIDTH_32, 0x7FFFFFFF},
      // Unknown operations, widths and bits outside the word change nothing.
      {0x12, 0, 2, SYS_WIDTH_8, 0x12},
      {0x12, 0, SYS_BIT_SET, 3, 0x12},
      {0x12, 8, SYS_BIT_SET, SYS_WIDTH_8, 0x12},
      {0x12, -1, SYS_BIT_SET, SYS_WIDTH_32, 0x12},
  };
  for (const Case& c : cases) {
    // The word sits at an odd address behind a guard byte on each side.
    unsigned char buf[6];
    memset(buf, 0xAA, sizeof buf);
    // The unknown width 3 counts as one byte here, so its row still has a value and a guard byte
    // to compare.
    size_t n = c.width == SYS_WIDTH_16 ? 2 : c.width == SYS_WIDTH_32 ? 4 : 1;
    // Going through a variable of the word's own size puts the bytes in host order. Bit numbers
    // thus refer to the value: setting bit 0 of a 16-bit zero gives 0x8000 on hosts of either byte
    // order.
    uint8_t b8 = static_cast<uint8_t>(c.before);
    uint16_t b16 = static_cast<uint16_t>(c.before);
    if (n == 1) memcpy(buf + 1, &b8, 1);
    if (n == 2) memcpy(buf + 1, &b16, 2);
    if (n == 4) memcpy(buf + 1, &c.before, 4);
    SYS_mem_zsetb(buf + 1, c.bit, c.op, c.width);
    uint32_t after = 0;
    if (n == 1) after = buf[1];
    if (n == 2) { uint16_t v; memcpy(&v, buf + 1, 2); after = v; }
    if (n == 4) memcpy(&after, buf + 1, 4);
    EXPECT_EQ(after, c.after) << "bit " << c.bit << " op " << c.op << " width " << c.width;
    EXPECT_EQ(buf[0], 0xAA);
    EXPECT_EQ(buf[1 + n], 0xAA);
  }
}

TEST(BitOps, ByteSwapsReverseIntoPlaceOrElsewhere) {
  const unsigned char src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    void (*swap)(void*, const void*);
    size_t n;
    unsigned char want[8];
  };
  const Case cases[] = {
      {SYS_mem_bsw2, 2, {2, 1}},
      {SYS_mem_bsw4, 4, {4, 3, 2, 1}},
      {SYS_mem_bsw8, 8, {8, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    // One byte more than the widest swap, so that dst[8] can serve as the marker for n = 8.
    unsigned char dst[9];
    memset(dst, 0xEE, sizeof dst);
    c.swap(dst, src);
    EXPECT_EQ(memcmp(dst, c.want, c.n), 0) << c.n;
    EXPECT_EQ(dst[c.n], 0xEE) << c.n;

    unsigned char same[8];
    memcpy(same, src, sizeof same);
    // Source and target are the same here, so a swap that stored a byte before reading its
    // counterpart would lose it.
    c.swap(same, same);
    EXPECT_EQ(memcmp(same, c.want, c.n), 0) << "in place " << c.n;
  }
  // A double read big-endian from a file comes back to its value.
  double value = 1234.5, swapped, back;
  SYS_mem_bsw8(&swapped, &value);
  SYS_mem_bsw8(&back, &swapped);
  EXPECT_EQ(back, value);
}

}  // namespace
