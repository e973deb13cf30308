// The compression block: expanding untrusted blocks (whole, or cut to a
// count, into exact and short buffers) and the round trip of any input.
// Every expansion and compression runs on the fastest code the processor
// has and on the portable code, which must agree byte for byte, refusals
// included.
#include <cstdint>
#include <cstring>
#include <vector>

#include "idmsys/dwgformat/compression_block.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An expansion of `data` as a block into `room` bytes, with its result and
// the output buffer, which starts filled with a marker byte.
struct Expansion {
  int32_t got;
  Bytes out;
};

Expansion expand(const uint8_t* data, uint32_t n, uint32_t room, int32_t count) {
  Expansion e{0, Bytes(room, 0xA5)};
  e.got = cmp_expand(data, n, e.out.data(), room, count);
  if (e.got > static_cast<int32_t>(room)) __builtin_trap();
  return e;
}

// Both codes must give the same expansion.
Expansion expand_both(const uint8_t* data, uint32_t n, uint32_t room, int32_t count) {
  Expansion fast = expand(data, n, room, count);
  cmp_portable_code(1);
  Expansion portable = expand(data, n, room, count);
  cmp_portable_code(0);
  if (fast.got != portable.got || fast.out != portable.out) __builtin_trap();
  return fast;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto n = static_cast<uint32_t>(size);
  int32_t version = 0;
  uint32_t length = 0;
  cmp_header_info(data, n, &version, &length);
  cmp_length(data, n);

  // As a block: into a buffer of the length it claims, and a count taken
  // from the input.  A block expands to at most eight bytes per byte it
  // holds, so a longer claim is refused whatever the room: the room is
  // capped there.
  uint64_t most = 8 * uint64_t{n} + 8;
  uint32_t room = length < most ? length : static_cast<uint32_t>(most);
  int32_t count = size > 0 ? data[size - 1] : 0;
  expand_both(data, n, room, 0);
  expand_both(data, n, room, count);

  // As data: compress, then expand back to the same bytes.
  Bytes block(cmp_bound(n));
  uint32_t block_size = cmp_compress(data, block.data(), n);
  if (block_size != cmp_size(data, n) || cmp_length(block.data(), block_size) != n) __builtin_trap();
  Bytes portable(cmp_bound(n));
  cmp_portable_code(1);
  uint32_t portable_size = cmp_compress(data, portable.data(), n);
  cmp_portable_code(0);
  if (portable_size != block_size || std::memcmp(portable.data(), block.data(), block_size) != 0)
    __builtin_trap();
  // Read back from buffers of the block's exact size, so that a read past
  // its end shows.
  Bytes exact(block.begin(), block.begin() + block_size);
  Expansion back = expand_both(exact.data(), block_size, n, 0);
  if (back.got != static_cast<int32_t>(n)) __builtin_trap();
  if (n > 0 && std::memcmp(back.out.data(), data, n) != 0) __builtin_trap();
  Bytes cut(exact.begin(), exact.end() - 1);
  if (block_size > 32 && expand_both(cut.data(), block_size - 1, n, 0).got >= 0 &&
      cmp_size(data, n) > 32 + cmp_bitmap_bytes(n))
    __builtin_trap();  // a block cut short is refused when it holds data
  return 0;
}
