// Compression block: one pass in each direction over whole groups of eight
// input bytes, one bitmap byte each, with no branch per byte.  On x86
// processors with SSSE3 two groups go at a time through one byte shuffle,
// its order read from tables of the 256 bitmap bytes; elsewhere (and where
// the tests ask for it) portable code takes a group at a time, a word for
// all-zero and all-non-zero groups and masked bytes for the others.  The
// expander checks the whole block against the sizes it is given before it
// writes anything.
#include "idmsys/dwgformat/compression_block.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "idmsys/dwgformat/byte_fields.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CMP_VECTOR_CODE 1
#define CMP_VECTOR_TARGET __attribute__((target("ssse3,popcnt")))
#else
#define CMP_VECTOR_CODE 0
#endif

namespace {

using dwgfmt::load_be32;
using dwgfmt::store_be32;

static_assert(sizeof(CMP_MAGIC) - 1 == sizeof(CompressBlock::magic), "magic is 16 bytes");
static_assert(uint64_t{CMP_MAX_LENGTH} + CMP_MAX_LENGTH / 8 + 1 + CMP_HEADER_LENGTH <= INT32_MAX,
              "every block size fits in int32_t");

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint8_t kNoByte = 0x80;  // a shuffle index that yields a zero byte

// Per bitmap byte (the group's first byte in the top bit): the number of
// non-zero bytes; the positions of the non-zero bytes in order, byte k of
// the word holding the k-th (then kNoByte); and for each byte of the group
// its rank among the non-zero bytes, or kNoByte for a zero byte.  Byte k of
// a word is its bits 8k to 8k + 7, the order in which a shuffle reads it.
struct GroupTables {
  uint8_t count[256];
  uint64_t gather[256];
  uint64_t scatter[256];
};

constexpr GroupTables make_group_tables() {
  GroupTables t{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    uint64_t gather = 0, scatter = 0;
    unsigned rank = 0;
    for (unsigned j = 0; j < 8; ++j) {
      uint64_t index = kNoByte;
      if (bits & (0x80u >> j)) {
        gather |= uint64_t{j} << (8 * rank);
        index = rank++;
      }
      scatter |= index << (8 * j);
    }
    for (unsigned k = rank; k < 8; ++k) gather |= uint64_t{kNoByte} << (8 * k);
    t.count[bits] = static_cast<uint8_t>(rank);
    t.gather[bits] = gather;
    t.scatter[bits] = scatter;
  }
  return t;
}

constexpr GroupTables kGroups = make_group_tables();

// Set by the tests and the fuzzer to run the portable code on a host that
// has the vector code.
std::atomic<int> g_portable_only{0};

bool host_has_vector_code() {
#if CMP_VECTOR_CODE
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
  }();
  return has;
#else
  return false;
#endif
}

bool use_vector_code() {
  return host_has_vector_code() && g_portable_only.load(std::memory_order_relaxed) == 0;
}

bool magic_matches(const CompressBlock* h) {
  return std::memcmp(h->magic, CMP_MAGIC, sizeof h->magic) == 0;
}

unsigned popcount64(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<unsigned>((x * kEveryByte) >> 56);
}

// 0x80 in every byte of the word that is not zero, 0 in the others.
inline uint64_t nonzero_flags(uint64_t w) { return (((w & kLow7) + kLow7) | w) & ~kLow7; }

// ---- portable code -------------------------------------------------------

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

// Expands one bitmap byte into `count` output bytes, reading only the data
// bytes it takes.
inline void unpack_group(uint8_t bits, int count, const uint8_t*& data, uint8_t* out) {
  for (int j = 0; j < count; ++j) {
    unsigned bit = (bits >> (7 - j)) & 1u;
    out[j] = bit ? *data : 0;
    data += bit;
  }
}

// The same for a whole group of eight where eight data bytes may be read:
// each output byte is the next data byte masked by its flag.
inline void unpack_word(uint8_t bits, const uint8_t* data, uint8_t* out) {
  unsigned k = 0;
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) {
    unsigned bit = (bits >> (7 - j)) & 1u;
    out[j] = static_cast<uint8_t>(data[k] & (0u - bit));
    k += bit;
  }
}

// The bitmap byte of eight bytes loaded into a word (little-endian host):
// the flags of the non-zero bytes gathered with the first byte in the top
// bit.
inline uint8_t group_bits(uint64_t w) {
  return static_cast<uint8_t>(((nonzero_flags(w) >> 7) * 0x8040201008040201ull) >> 56);
}

// Compresses `groups` whole groups: their bitmap bytes at `bitmap`, their
// non-zero bytes from `out` on; returns the end of those bytes.
uint8_t* compress_groups(const uint8_t* in, uint32_t groups, uint8_t* bitmap, uint8_t* out) {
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
  return out;
}

// Expands `groups` whole groups whose data bytes the caller has checked to
// lie before `data_end`; returns the data that follows them.
const uint8_t* expand_groups(const uint8_t* bitmap, uint32_t groups, const uint8_t* data,
                             const uint8_t* data_end, uint8_t* out) {
  for (uint32_t g = 0; g < groups; ++g, out += 8) {
    uint8_t bits = bitmap[g];
    if (bits == 0) {
      std::memset(out, 0, 8);
    } else if (bits == 0xFF) {
      std::memcpy(out, data, 8);
      data += 8;
    } else if (data_end - data >= 8) {
      unpack_word(bits, data, out);
      data += kGroups.count[bits];
    } else {
      unpack_group(bits, 8, data, out);
    }
  }
  return data;
}

uint64_t count_bits_portable(const uint8_t* bitmap, uint32_t bytes) {
  uint64_t total = 0;
  uint32_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, bitmap + i, 8);
    total += popcount64(w);
  }
  for (; i < bytes; ++i) total += kGroups.count[bitmap[i]];
  return total;
}

// ---- vector code (x86 with SSSE3) -----------------------------------------
//
// Sixteen input bytes, two groups, per step.  Compress: the bytes of each
// group reversed, so that a byte mask of the zero bytes comes out as the
// two bitmap bytes, then each group's non-zero bytes shuffled to its front
// and stored eight bytes at a time, the next group's store starting after
// the bytes counted.  Expand: the sixteen data bytes from the current one
// on shuffled into place, the second group's ranks moved on by the first
// group's count.

#if CMP_VECTOR_CODE

// Compresses one pair of groups, sixteen bytes loaded in `v`: their
// bitmap bytes at `bitmap`, their non-zero bytes at `out`; returns the end
// of those.  Every store lies within the sixteen bytes after `out`.
CMP_VECTOR_TARGET inline uint8_t* compress_pair_vector(__m128i v, uint8_t* bitmap, uint8_t* out) {
  const __m128i reverse = _mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  __m128i zeros = _mm_cmpeq_epi8(_mm_shuffle_epi8(v, reverse), _mm_setzero_si128());
  unsigned bits = ~static_cast<unsigned>(_mm_movemask_epi8(zeros)) & 0xFFFFu;
  unsigned b0 = bits & 0xFFu, b1 = bits >> 8;
  bitmap[0] = static_cast<uint8_t>(b0);
  bitmap[1] = static_cast<uint8_t>(b1);
  if (bits == 0xFFFFu) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    return out + 16;
  }
  uint64_t second = kGroups.gather[b1] + 8 * kEveryByte;
  __m128i packed = _mm_shuffle_epi8(v, _mm_set_epi64x(static_cast<int64_t>(second),
                                                      static_cast<int64_t>(kGroups.gather[b0])));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
  out += kGroups.count[b0];
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(packed, packed));
  return out + kGroups.count[b1];
}

// Compresses `pairs` pairs of whole groups as compress_groups does, 64
// input bytes at a time, where all zero only their eight bitmap bytes are
// written.  Every store lies within the bytes already read past the data's
// start plus sixteen, which the caller's cmp_bound buffer holds.
CMP_VECTOR_TARGET uint8_t* compress_pairs_vector(const uint8_t* in, uint32_t pairs, uint8_t* bitmap,
                                                 uint8_t* out) {
  const auto* at = reinterpret_cast<const __m128i*>(in);
  uint32_t p = 0;
  for (; p + 4 <= pairs; p += 4, at += 4, bitmap += 8) {
    __m128i v0 = _mm_loadu_si128(at), v1 = _mm_loadu_si128(at + 1);
    __m128i v2 = _mm_loadu_si128(at + 2), v3 = _mm_loadu_si128(at + 3);
    __m128i any = _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF) {
      std::memset(bitmap, 0, 8);
      continue;
    }
    out = compress_pair_vector(v0, bitmap, out);
    out = compress_pair_vector(v1, bitmap + 2, out);
    out = compress_pair_vector(v2, bitmap + 4, out);
    out = compress_pair_vector(v3, bitmap + 6, out);
  }
  for (; p < pairs; ++p, ++at, bitmap += 2) out = compress_pair_vector(_mm_loadu_si128(at), bitmap, out);
  return out;
}

// Expands pairs of whole groups while sixteen data bytes can be read
// before `data_end`; the number of pairs done in `done`.
CMP_VECTOR_TARGET const uint8_t* expand_pairs_vector(const uint8_t* bitmap, uint32_t pairs,
                                                     const uint8_t* data, const uint8_t* data_end,
                                                     uint8_t* out, uint32_t* done) {
  uint32_t p = 0;
  for (; p < pairs && data_end - data >= 16; ++p, bitmap += 2, out += 16) {
    unsigned b0 = bitmap[0], b1 = bitmap[1];
    uint64_t second = kGroups.scatter[b1] + kGroups.count[b0] * kEveryByte;
    __m128i order = _mm_set_epi64x(static_cast<int64_t>(second), static_cast<int64_t>(kGroups.scatter[b0]));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(d, order));
    data += kGroups.count[b0] + kGroups.count[b1];
  }
  *done = p;
  return data;
}

CMP_VECTOR_TARGET uint64_t count_bits_vector(const uint8_t* bitmap, uint32_t bytes) {
  uint64_t total = 0;
  uint32_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, bitmap + i, 8);
    total += static_cast<uint64_t>(__builtin_popcountll(w));
  }
  for (; i < bytes; ++i) total += kGroups.count[bitmap[i]];
  return total;
}

#endif

// Number of set bits among the first `nbits` bits of the bitmap.
uint64_t count_bits(const uint8_t* bitmap, uint32_t nbits) {
  uint32_t whole = nbits / 8;
#if CMP_VECTOR_CODE
  uint64_t total = use_vector_code() ? count_bits_vector(bitmap, whole) : count_bits_portable(bitmap, whole);
#else
  uint64_t total = count_bits_portable(bitmap, whole);
#endif
  if (uint32_t rest = nbits % 8) total += kGroups.count[bitmap[whole] & ((0xFFu << (8 - rest)) & 0xFFu)];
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
  uint64_t nonzero = 0;
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, in + i, 8);
    nonzero += ((nonzero_flags(w) >> 7) * kEveryByte) >> 56;
  }
  for (; i < n; ++i) nonzero += in[i] != 0;
  return CMP_HEADER_LENGTH + cmp_bitmap_bytes(n) + static_cast<uint32_t>(nonzero);
}

uint32_t cmp_compress(const void* data, void* block, uint32_t n) {
  if (block == nullptr || (data == nullptr && n > 0) || n > CMP_MAX_LENGTH) return 0;
  const auto* in = static_cast<const uint8_t*>(data);
  auto* blk = static_cast<uint8_t*>(block);
  uint8_t* bitmap = blk + CMP_HEADER_LENGTH;
  uint8_t* out = bitmap + cmp_bitmap_bytes(n);

  uint32_t groups = n / 8, done = 0;
#if CMP_VECTOR_CODE
  if (use_vector_code()) {
    out = compress_pairs_vector(in, groups / 2, bitmap, out);
    done = groups / 2 * 2;
  }
#endif
  out = compress_groups(in + 8 * size_t{done}, groups - done, bitmap + done, out);
  if (uint32_t rest = n % 8) bitmap[groups] = pack_group(in + 8 * size_t{groups}, static_cast<int>(rest), out);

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
  const uint8_t* const data_end = blk + block_size;
  if (count_bits(bitmap, want) > static_cast<uint64_t>(data_end - data)) return -1;

  auto* dst = static_cast<uint8_t*>(out);
  uint32_t groups = want / 8, done = 0;
#if CMP_VECTOR_CODE
  if (use_vector_code()) {
    uint32_t pairs = 0;
    data = expand_pairs_vector(bitmap, groups / 2, data, data_end, dst, &pairs);
    done = 2 * pairs;
  }
#endif
  data = expand_groups(bitmap + done, groups - done, data, data_end, dst + 8 * size_t{done});
  if (uint32_t rest = want % 8) unpack_group(bitmap[groups], static_cast<int>(rest), data, dst + 8 * size_t{groups});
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

int cmp_portable_code(int on) {
  return g_portable_only.exchange(on != 0 ? 1 : 0, std::memory_order_relaxed);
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
