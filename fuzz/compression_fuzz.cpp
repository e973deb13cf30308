// The compression block: expanding untrusted blocks (whole, or cut to a
// count, into exact and short buffers) and the round trip of any input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "idmsys/dwgformat/compression_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto n = static_cast<uint32_t>(size);
  int32_t version = 0;
  uint32_t length = 0;
  cmp_header_info(data, n, &version, &length);
  cmp_length(data, n);

  // As a block: into a buffer of the length it claims (capped), and a
  // count taken from the input.
  uint32_t room = length < (1u << 20) ? length : (1u << 20);
  std::vector<uint8_t> out(room);
  int32_t count = size > 0 ? data[size - 1] : 0;
  int32_t got = cmp_expand(data, n, out.data(), room, 0);
  if (got > static_cast<int32_t>(room)) __builtin_trap();
  got = cmp_expand(data, n, out.data(), room, count);
  if (got > static_cast<int32_t>(room)) __builtin_trap();

  // As data: compress, then expand back to the same bytes.
  std::vector<uint8_t> block(cmp_bound(n));
  uint32_t block_size = cmp_compress(data, block.data(), n);
  if (block_size != cmp_size(data, n) || cmp_length(block.data(), block_size) != n) __builtin_trap();
  std::vector<uint8_t> back(n);
  if (cmp_expand(block.data(), block_size, back.data(), n, 0) != static_cast<int32_t>(n)) __builtin_trap();
  if (n > 0 && std::memcmp(back.data(), data, n) != 0) __builtin_trap();
  if (block_size > 32 && cmp_expand(block.data(), block_size - 1, back.data(), n, 0) >= 0 &&
      cmp_size(data, n) > 32 + cmp_bitmap_bytes(n))
    __builtin_trap();  // a block cut short is refused when it holds data
  return 0;
}
