#include "idmsys/dwgformat/compression_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "drawing_builder.h"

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

// ---- sameness on the format's edges --------------------------------------

// The block of `in` as the format lays it out, one byte and one bit at a
// time.
Bytes reference_block(const Bytes& in) {
  Bytes block = header_of(static_cast<uint32_t>(in.size()));
  Bytes bitmap((in.size() + 7) / 8, 0);
  Bytes data;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == 0) continue;
    bitmap[i / 8] |= uint8_t(0x80 >> (i % 8));
    data.push_back(in[i]);
  }
  block.insert(block.end(), bitmap.begin(), bitmap.end());
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

// The first `want` bytes a valid block expands to, read the same way: the
// bitmap after the header length, the data after the whole bitmap.
Bytes reference_expand(const Bytes& block, uint32_t want) {
  uint32_t header = uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
  uint32_t n = uint32_t(block[24]) << 24 | uint32_t(block[25]) << 16 | uint32_t(block[26]) << 8 | block[27];
  size_t data = header + (n + 7) / 8;
  Bytes out(want, 0);
  for (uint32_t i = 0; i < want; ++i)
    if (block[header + i / 8] & (0x80 >> (i % 8))) out[i] = block[data++];
  return out;
}

// Inputs at the edges of the format: lengths around the bitmap's bytes and
// the eight-, sixteen- and sixty-four-byte steps, all-zero and all-non-zero
// data, a lone byte of one kind at either end, runs of every short length
// and around the steps, every bitmap byte at every offset within a step,
// every byte value, and random data from empty to full.
std::vector<Bytes> edge_inputs() {
  std::vector<Bytes> inputs;
  auto nonzero = [](size_t i) { return uint8_t(i % 255 + 1); };
  const size_t lengths[] = {0,  1,  2,  7,  8,  9,  15, 16,  17,  23,  24,   25,   31,   32,  33,
                            47, 48, 49, 63, 64, 65, 127, 128, 129, 1023, 1024, 1025, 4097};
  for (size_t n : lengths) {
    Bytes full(n);
    for (size_t i = 0; i < n; ++i) full[i] = nonzero(i);
    inputs.push_back(Bytes(n, 0));
    inputs.push_back(full);
    if (n == 0) continue;
    Bytes first(n, 0), last(n, 0), hole_first = full, hole_last = full;
    first[0] = 0x80;
    last[n - 1] = 0xFF;
    hole_first[0] = 0;
    hole_last[n - 1] = 0;
    for (const Bytes* b : {&first, &last, &hole_first, &hole_last}) inputs.push_back(*b);
  }
  std::vector<size_t> runs;
  for (size_t r = 1; r <= 17; ++r) runs.push_back(r);
  for (size_t r : {31, 32, 33, 63, 64, 65, 127, 128, 129}) runs.push_back(r);
  for (size_t r : runs) {
    for (bool zero_first : {true, false}) {
      Bytes b(3 * r + 5);
      for (size_t i = 0; i < b.size(); ++i) b[i] = ((i / r) % 2 == 0) == zero_first ? 0 : nonzero(i);
      inputs.push_back(b);
    }
  }
  for (size_t offset = 0; offset < 16; ++offset) {
    Bytes b(offset, 0x5A);
    for (unsigned bits = 0; bits < 256; ++bits)
      for (int j = 0; j < 8; ++j) b.push_back((bits & (0x80u >> j)) ? nonzero(bits + j) : 0);
    inputs.push_back(b);
  }
  Bytes values(512);
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(i);
  inputs.push_back(values);
  std::mt19937 rng(2914);
  for (int density : {0, 1, 10, 50, 90, 99, 100}) {
    for (size_t n : {1000, 4099, 65537}) {
      Bytes b(n);
      for (auto& c : b) c = int(rng() % 100) < density ? uint8_t(1 + rng() % 255) : 0;
      inputs.push_back(b);
    }
  }
  return inputs;
}

// Blocks made by hand that the compressor never writes but a reader takes:
// zero bytes in the data, set bits past the last byte in the bitmap, a
// longer header and bytes after the data; each cut to the data it needs
// too.
std::vector<Bytes> hand_made_blocks() {
  std::vector<Bytes> blocks;
  std::mt19937 rng(3914);
  for (uint32_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 64u, 65u, 200u, 4097u}) {
    for (int density : {0, 30, 100}) {
      for (uint8_t header : {uint8_t(32), uint8_t(40)}) {
        Bytes block = header_of(n);
        block[3] = header;
        block.resize(header, 0xC3);
        size_t used = 0;
        for (uint32_t i = 0; i < (n + 7) / 8; ++i) {
          uint8_t bits = 0;
          for (int j = 0; j < 8; ++j) {
            bool in_range = i * 8 + uint32_t(j) < n;
            if ((in_range && int(rng() % 100) < density) || (!in_range && rng() % 2)) bits |= uint8_t(0x80 >> j);
            if (in_range && (bits & (0x80 >> j))) ++used;
          }
          block.push_back(bits);
        }
        for (size_t k = 0; k < used; ++k) block.push_back(rng() % 5 == 0 ? 0 : uint8_t(rng()));
        blocks.push_back(block);
        for (int k = 0; k < 19; ++k) block.push_back(uint8_t(rng()));
        blocks.push_back(block);
      }
    }
  }
  return blocks;
}

// The counts an expansion is cut to: none, the group and step edges near
// the start and the end.
std::vector<int32_t> counts_for(uint32_t n) {
  std::vector<int32_t> counts = {0};
  for (uint32_t c : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, n - 17, n - 16, n - 9, n - 8, n - 1})
    if (c >= 1 && c < n) counts.push_back(int32_t(c));
  return counts;
}

// Holds compress and expand on the portable code (1) or the processor's
// fastest (0) while it lives.
class CodeChoice {
 public:
  explicit CodeChoice(int portable) { cmp_portable_code(portable); }
  ~CodeChoice() { cmp_portable_code(0); }
  CodeChoice(const CodeChoice&) = delete;
  CodeChoice& operator=(const CodeChoice&) = delete;
};

// Compressed bytes and expanded data of every edge input, and the
// expansions of the hand-made blocks, on both codes: compared with the
// format read byte by byte and with the digests of what this block writer
// and reader have always given for them.
class CompressionBlockCodes : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(BothCodes, CompressionBlockCodes, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Portable" : "Fastest"; });

TEST_P(CompressionBlockCodes, EdgeBlocksKeepTheirBytes) {
  CodeChoice code(GetParam());
  dwgtest::Digest edges;
  for (const Bytes& in : edge_inputs()) {
    SCOPED_TRACE(in.size());
    Bytes block = compress(in);
    ASSERT_EQ(block, reference_block(in));
    edges.add(block);
    for (int32_t count : counts_for(uint32_t(in.size()))) {
      uint32_t want = count > 0 ? uint32_t(count) : uint32_t(in.size());
      Bytes out(want, 0xEE);
      ASSERT_EQ(expand(block, out, count), int32_t(want)) << count;
      ASSERT_TRUE(std::equal(out.begin(), out.end(), in.begin())) << count;
      edges.add(out);
    }
  }
  EXPECT_EQ(edges.h, 0xee1be4e5b91a700bull);

  dwgtest::Digest hand;
  for (const Bytes& block : hand_made_blocks()) {
    uint32_t n = cmp_length(block.data(), uint32_t(block.size()));
    SCOPED_TRACE(n);
    for (int32_t count : counts_for(n)) {
      uint32_t want = count > 0 ? uint32_t(count) : n;
      Bytes out(want, 0xEE);
      ASSERT_EQ(expand(block, out, count), int32_t(want)) << count;
      ASSERT_EQ(out, reference_expand(block, want)) << count;
      hand.add(out);
    }
    // One data byte short of what the bitmap says: refused, nothing written.
    size_t needed = block[3] + (n + 7) / 8;
    for (uint32_t i = 0; i < n; ++i) needed += (block[block[3] + i / 8] >> (7 - i % 8)) & 1;
    if (needed > size_t(block[3]) + (n + 7) / 8) {
      Bytes cut(block.begin(), block.begin() + long(needed - 1));
      Bytes out(n, 0xEE);
      EXPECT_EQ(expand(cut, out), -1);
      EXPECT_EQ(out, Bytes(n, 0xEE));
    }
  }
  EXPECT_EQ(hand.h, 0xd71ed490de50578full);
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
