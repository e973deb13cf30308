#include "idmsys/dwgformat/compression_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes compress(const Bytes& in) {
  Bytes block(cmp_bound(static_cast<uint32_t>(in.size())));
  uint32_t size = cmp_compress(in.data(), block.data(), static_cast<uint32_t>(in.size()));
  EXPECT_GE(size, 32u);
  EXPECT_EQ(size, cmp_size(in.data(), static_cast<uint32_t>(in.size())));
  block.resize(size);
  return block;
}

int32_t expand(const Bytes& block, Bytes& out, int32_t count = 0) {
  return cmp_expand(block.data(), static_cast<uint32_t>(block.size()), out.data(),
                    static_cast<uint32_t>(out.size()), count);
}

Bytes header_of(uint32_t n) {
  Bytes h(32, 0);
  h[3] = 32;
  std::memcpy(&h[4], "VRSL0914........", 16);
  h[23] = 1;
  for (int i = 0; i < 4; ++i) h[24 + i] = uint8_t(n >> (24 - 8 * i));
  return h;
}

TEST(CompressionBlock, SmallCasesHaveTheExactLayout) {
  struct Case {
    Bytes input;
    Bytes bitmap_and_data;
  };
  const Case cases[] = {
      {{}, {}},
      {Bytes(8, 0), {0x00}},
      {{1, 0, 0, 2}, {0x90, 1, 2}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0xFF, 0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0xAB}, {0x00, 0x80, 0xAB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.size());
    Bytes expected = header_of(static_cast<uint32_t>(c.input.size()));
    expected.insert(expected.end(), c.bitmap_and_data.begin(), c.bitmap_and_data.end());
    EXPECT_EQ(compress(c.input), expected);
  }
  EXPECT_EQ(cmp_bitmap_bytes(0), 0u);
  EXPECT_EQ(cmp_bitmap_bytes(8), 1u);
  EXPECT_EQ(cmp_bitmap_bytes(9), 2u);
  EXPECT_EQ(cmp_bound(9), 9u + 2 + 32);
  EXPECT_EQ(cmp_bound(CMP_MAX_LENGTH + 1u), 0u);
}

TEST(CompressionBlock, RoundTripsZerosAndRandomData) {
  std::mt19937 rng(914);
  std::vector<Bytes> inputs;
  for (uint32_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 4096u}) inputs.push_back(Bytes(n, 0));
  // Random data from all-zero to all-non-zero, in sizes around the
  // eight-byte groups and the 64-bit popcount steps.
  for (int density : {0, 5, 50, 95, 100}) {
    for (uint32_t n : {1u, 3u, 63u, 64u, 65u, 1000u, 65537u}) {
      Bytes in(n);
      for (auto& b : in) b = (int(rng() % 100) < density) ? uint8_t(1 + rng() % 255) : 0;
      inputs.push_back(in);
    }
  }
  for (const Bytes& in : inputs) {
    SCOPED_TRACE(in.size());
    Bytes block = compress(in);
    EXPECT_EQ(cmp_length(block.data(), uint32_t(block.size())), in.size());
    Bytes out(in.size(), 0xEE);
    ASSERT_EQ(expand(block, out), int32_t(in.size()));
    EXPECT_EQ(out, in);
  }
}

TEST(CompressionBlock, EmptyBlockIsAValidEmptyExpansion) {
  Bytes block = compress({});
  ASSERT_EQ(block.size(), 32u);
  uint8_t out = 0;
  EXPECT_EQ(cmp_expand(block.data(), 32, &out, 0, 0), 0);
  EXPECT_EQ(cmp_expand(block.data(), 32, nullptr, 0, 0), 0);
  int32_t version = -1;
  uint32_t length = 99;
  cmp_header_info(block.data(), 32, &version, &length);
  EXPECT_EQ(version, 1);
  EXPECT_EQ(length, 0u);
}

TEST(CompressionBlock, CountLimitsTheOutput) {
  Bytes in = {1, 0, 2, 3, 0, 0, 4, 5, 6, 7};
  Bytes block = compress(in);
  Bytes out(in.size(), 0xEE);
  EXPECT_EQ(expand(block, out, 3), 3);
  EXPECT_EQ(out, (Bytes{1, 0, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  // Any count outside 1..n expands everything.
  for (int32_t count : {0, -1, 11, INT32_MAX}) {
    Bytes all(in.size(), 0xEE);
    EXPECT_EQ(expand(block, all, count), 10) << count;
    EXPECT_EQ(all, in);
  }
  // A limited expansion needs room for the limited count only.
  Bytes small(3);
  EXPECT_EQ(expand(block, small, 3), 3);
}

TEST(CompressionBlock, RefusesBadBlocksWithoutWriting) {
  Bytes in(100);
  for (size_t i = 0; i < in.size(); ++i) in[i] = (i % 3) ? uint8_t(i) : 0;
  const Bytes good = compress(in);

  auto refused = [&](const Bytes& block, uint32_t out_size, const char* what) {
    Bytes out(in.size(), 0xEE);
    EXPECT_EQ(cmp_expand(block.data(), uint32_t(block.size()), out.data(), out_size, 0), -1)
        << what;
    EXPECT_EQ(out, Bytes(in.size(), 0xEE)) << what;
  };

  // Each of the sixteen magic bytes matters; a wrong magic reports nothing.
  for (int i = 0; i < 16; ++i) {
    Bytes bad = good;
    bad[4 + i] ^= 0x01;
    refused(bad, 100, "magic");
    int32_t version = -1;
    uint32_t length = 1;
    cmp_header_info(bad.data(), uint32_t(bad.size()), &version, &length);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(length, 0u);
  }
  {
    Bytes bad = good;
    bad[23] = 2;
    refused(bad, 100, "version 2");
    int32_t version = 0;
    uint32_t length = 0;
    cmp_header_info(bad.data(), uint32_t(bad.size()), &version, &length);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(length, 100u);
    EXPECT_EQ(cmp_length(bad.data(), uint32_t(bad.size())), 0u);
  }
  // Truncated anywhere: header, bitmap or data.
  for (size_t cut : {size_t{0}, size_t{31}, size_t{32}, size_t{40}, good.size() - 1}) {
    refused(Bytes(good.begin(), good.begin() + long(cut)), 100, "truncated");
  }
  // Announcing more than the target buffer holds.
  refused(good, 99, "overlong");
  {
    Bytes huge = header_of(0xFFFFFFFFu);
    huge.resize(64, 0);
    refused(huge, 100, "huge length");
  }
  // A header length that puts the bitmap inside the header or past the end.
  for (uint8_t len : {uint8_t(16), uint8_t(255)}) {
    Bytes bad = good;
    bad[3] = len;
    refused(bad, 100, "header length");
  }
}

TEST(CompressionBlock, LongerHeaderMovesTheBitmap) {
  // A reader takes the bitmap from the header length word.
  Bytes block = header_of(4);
  block[3] = 36;
  block.insert(block.end(), {0xAA, 0xAA, 0xAA, 0xAA, 0x90, 7, 9});
  Bytes out(4);
  ASSERT_EQ(expand(block, out), 4);
  EXPECT_EQ(out, (Bytes{7, 0, 0, 9}));
}

TEST(CompressionBlock, BitCursorWalksMostSignificantBitFirst) {
  uint8_t bits[2] = {0x00, 0xFF};
  CmpBitCursor put;
  cmp_bits_init(&put, bits);
  const int pattern[10] = {1, 0, 0, 1, 0, 0, 0, 1, 0, 1};
  for (int v : pattern) cmp_bit_put(&put, v);
  EXPECT_EQ(bits[0], 0x91);
  EXPECT_EQ(bits[1], 0x7F);  // cleared top bit, set second, others untouched
  EXPECT_EQ(put.index, 1);
  EXPECT_EQ(put.bit, 6);
  CmpBitCursor get;
  cmp_bits_init(&get, bits);
  for (int v : pattern) EXPECT_EQ(cmp_bit_get(&get), v);
}

}  // namespace
