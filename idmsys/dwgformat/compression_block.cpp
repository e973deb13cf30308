// Compression block: one pass in each direction, eight input bytes (one
// bitmap byte) at a time, with fast paths for all-zero and all-non-zero
// groups.  The expander checks the whole block against the sizes it is
// given before it writes anything.
#include "idmsys/dwgformat/compression_block.h"

#include <bit>
#include <cstring>

#include "idmsys/dwgformat/byte_fields.h"

namespace {

using dwgfmt::load_be32;
using dwgfmt::store_be32;

static_assert(sizeof(CMP_MAGIC) - 1 == sizeof(CompressBlock::magic), "magic is 16 bytes");
static_assert(uint64_t{CMP_MAX_LENGTH} + CMP_MAX_LENGTH / 8 + 1 + CMP_HEADER_LENGTH <= INT32_MAX,
              "every block size fits in int32_t");

bool magic_matches(const CompressBlock* h) {
  return std::memcmp(h->magic, CMP_MAGIC, sizeof h->magic) == 0;
}

// Packs up to eight input bytes into one bitmap byte (first byte in the
// top bit) and appends the non-zero ones at `out`.  A zero byte is stored
// too but not counted, so the store never lands past the block's last data
// byte plus one, and what it leaves there is a zero.
inline uint8_t pack_group(const uint8_t* in, int count, uint8_t*& out) {
  unsigned bits = 0;
#pragma GCC unroll 8
  for (int j = 0; j < count; ++j) {
    uint8_t b = in[j];
    unsigned nz = b != 0;
    bits |= nz << (7 - j);
    *out = b;
    out += nz;
  }
  return static_cast<uint8_t>(bits);
}

// Expands one bitmap byte into `count` output bytes.
inline void unpack_group(uint8_t bits, int count, const uint8_t*& data, uint8_t* out) {
  for (int j = 0; j < count; ++j) {
    if (bits & (0x80u >> j)) out[j] = *data++;
    else out[j] = 0;
  }
}

// The same for a whole group of eight with both kinds of bytes (little-
// endian host): the group is built in a word, one step per non-zero byte,
// and stored at once.
inline void unpack_mixed(uint8_t bits, const uint8_t*& data, uint8_t* out) {
  uint64_t v = 0;
  unsigned m = bits;
  while (m != 0) {
    int j = std::countl_zero(static_cast<uint8_t>(m));
    v |= uint64_t{*data++} << (8 * j);
    m &= ~(0x80u >> j);
  }
  std::memcpy(out, &v, 8);
}

// The bitmap byte of eight bytes loaded into a word (little-endian host):
// the top bit of each byte is set when the byte is not zero, then the eight
// flags are gathered with the first byte in the top bit.
inline uint8_t group_bits(uint64_t w) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  uint64_t flags = (((w & low7) + low7) | w) & ~low7;
  return static_cast<uint8_t>(((flags >> 7) * 0x8040201008040201ull) >> 56);
}

// Number of set bits among the first `nbits` bits of the bitmap.
uint64_t count_bits(const uint8_t* bitmap, uint32_t nbits) {
  uint64_t total = 0;
  uint32_t whole = nbits / 8;
  uint32_t i = 0;
  for (; i + 8 <= whole; i += 8) {
    uint64_t w;
    std::memcpy(&w, bitmap + i, 8);
    total += static_cast<unsigned>(std::popcount(w));
  }
  for (; i < whole; ++i) total += static_cast<unsigned>(std::popcount(unsigned{bitmap[i]}));
  if (uint32_t rest = nbits % 8) {
    unsigned top = (0xFFu << (8 - rest)) & 0xFFu;
    total += static_cast<unsigned>(std::popcount(bitmap[whole] & top));
  }
  return total;
}

void cursor_advance(CmpBitCursor* c) {
  if (--c->bit == 0) {
    c->bit = 8;
    ++c->index;
  }
}

}  // namespace

extern "C" {

uint32_t cmp_bitmap_bytes(uint32_t n) { return n / 8 + (n % 8 != 0 ? 1 : 0); }

uint32_t cmp_bound(uint32_t n) {
  if (n > CMP_MAX_LENGTH) return 0;
  return n + cmp_bitmap_bytes(n) + CMP_HEADER_LENGTH;
}

uint32_t cmp_size(const void* data, uint32_t n) {
  const auto* in = static_cast<const uint8_t*>(data);
  uint32_t nonzero = 0;
  for (uint32_t i = 0; i < n; ++i) nonzero += in[i] != 0;
  return CMP_HEADER_LENGTH + cmp_bitmap_bytes(n) + nonzero;
}

uint32_t cmp_compress(const void* data, void* block, uint32_t n) {
  if (block == nullptr || (data == nullptr && n > 0) || n > CMP_MAX_LENGTH) return 0;
  const auto* in = static_cast<const uint8_t*>(data);
  auto* blk = static_cast<uint8_t*>(block);
  uint8_t* bitmap = blk + CMP_HEADER_LENGTH;
  uint8_t* const data_start = bitmap + cmp_bitmap_bytes(n);
  uint8_t* out = data_start;

  uint32_t groups = n / 8;
  for (uint32_t g = 0; g < groups; ++g, in += 8) {
    uint64_t w;
    std::memcpy(&w, in, 8);
    if constexpr (std::endian::native == std::endian::little) {
      uint8_t bits = w == 0 ? 0 : group_bits(w);
      bitmap[g] = bits;
      if (bits == 0xFF) {
        std::memcpy(out, in, 8);
        out += 8;
      } else if (bits != 0) {
        pack_group(in, 8, out);
      }
    } else {
      bitmap[g] = w == 0 ? 0 : pack_group(in, 8, out);
    }
  }
  if (uint32_t rest = n % 8) bitmap[groups] = pack_group(in, static_cast<int>(rest), out);

  auto* h = reinterpret_cast<CompressBlock*>(blk);
  store_be32(h->header_length, CMP_HEADER_LENGTH);
  std::memcpy(h->magic, CMP_MAGIC, sizeof h->magic);
  store_be32(h->version, CMP_VERSION);
  store_be32(h->length, n);
  store_be32(h->reserved, 0);
  return static_cast<uint32_t>(out - blk);
}

int32_t cmp_expand(const void* block, uint32_t block_size, void* out, uint32_t out_size,
                   int32_t count) {
  if (block == nullptr || block_size < CMP_HEADER_LENGTH) return -1;
  const auto* blk = static_cast<const uint8_t*>(block);
  const auto* h = reinterpret_cast<const CompressBlock*>(blk);
  if (!magic_matches(h) || load_be32(h->version) != CMP_VERSION) return -1;

  uint32_t n = load_be32(h->length);
  uint32_t header_length = load_be32(h->header_length);
  if (n > CMP_MAX_LENGTH || header_length < CMP_HEADER_LENGTH || header_length > block_size)
    return -1;
  uint32_t bitmap_bytes = cmp_bitmap_bytes(n);
  if (bitmap_bytes > block_size - header_length) return -1;

  uint32_t want = (count >= 1 && static_cast<uint32_t>(count) <= n) ? static_cast<uint32_t>(count) : n;
  if (want > out_size || (want > 0 && out == nullptr)) return -1;

  const uint8_t* bitmap = blk + header_length;
  const uint8_t* data = bitmap + bitmap_bytes;
  uint32_t data_room = block_size - header_length - bitmap_bytes;
  if (count_bits(bitmap, want) > data_room) return -1;

  auto* dst = static_cast<uint8_t*>(out);
  uint32_t groups = want / 8;
  for (uint32_t g = 0; g < groups; ++g, dst += 8) {
    uint8_t bits = bitmap[g];
    if (bits == 0) {
      std::memset(dst, 0, 8);
    } else if (bits == 0xFF) {
      std::memcpy(dst, data, 8);
      data += 8;
    } else if constexpr (std::endian::native == std::endian::little) {
      unpack_mixed(bits, data, dst);
    } else {
      unpack_group(bits, 8, data, dst);
    }
  }
  if (uint32_t rest = want % 8) unpack_group(bitmap[groups], static_cast<int>(rest), data, dst);
  return static_cast<int32_t>(want);
}

void cmp_header_info(const void* block, uint32_t block_size, int32_t* version,
                     uint32_t* length) {
  int32_t v = 0;
  uint32_t n = 0;
  if (block != nullptr && block_size >= CMP_HEADER_LENGTH) {
    const auto* h = static_cast<const CompressBlock*>(block);
    if (magic_matches(h)) {
      v = static_cast<int32_t>(load_be32(h->version));
      n = load_be32(h->length);
    }
  }
  if (version) *version = v;
  if (length) *length = n;
}

uint32_t cmp_length(const void* block, uint32_t block_size) {
  int32_t version = 0;
  uint32_t n = 0;
  cmp_header_info(block, block_size, &version, &n);
  return version == static_cast<int32_t>(CMP_VERSION) ? n : 0;
}

void cmp_bits_init(CmpBitCursor* cursor, void* address) {
  cursor->base = static_cast<unsigned char*>(address);
  cursor->bit = 8;
  cursor->index = 0;
}

void cmp_bit_put(CmpBitCursor* cursor, int value) {
  unsigned char mask = static_cast<unsigned char>(1u << (cursor->bit - 1));
  unsigned char& b = cursor->base[cursor->index];
  b = value ? (b | mask) : (b & static_cast<unsigned char>(~mask));
  cursor_advance(cursor);
}

int cmp_bit_get(CmpBitCursor* cursor) {
  int v = (cursor->base[cursor->index] >> (cursor->bit - 1)) & 1;
  cursor_advance(cursor);
  return v;
}

}  // extern "C"
