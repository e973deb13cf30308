// The compression block of packed drawing tables: a zero-suppression
// encoding that keeps one bit per input byte (1 when the byte is not zero)
// and stores only the non-zero bytes.
//
//   offset 0                  32-byte header (CompressBlock), words big-endian
//   offset 32                 bitmap, ceil(n / 8) bytes, most significant bit
//                             first; unused low bits of the last byte are 0
//   offset 32 + ceil(n / 8)   the non-zero input bytes, in input order
//
// The operations work on memory only and allocate nothing.
#ifndef TARVEX_IDMSYS_DWGCLIENT_COMPRESSION_BLOCK_H
#define TARVEX_IDMSYS_DWGCLIENT_COMPRESSION_BLOCK_H

#include <cstddef>
#include <cstdint>

extern "C" {

// The fixed header at the start of every block.
struct CompressBlock {
  uint8_t header_length[4];  // 32, big-endian
  char magic[16];            // "VRSL0914........", no terminator
  uint8_t version[4];        // 1, big-endian
  uint8_t length[4];         // uncompressed length n, big-endian
  uint8_t reserved[4];       // written as 0, not read
};
static_assert(sizeof(CompressBlock) == 32, "compression header is 32 bytes");
static_assert(offsetof(CompressBlock, header_length) == 0, "header length at 0");
static_assert(offsetof(CompressBlock, magic) == 4, "magic at 4");
static_assert(offsetof(CompressBlock, version) == 20, "version at 20");
static_assert(offsetof(CompressBlock, length) == 24, "length at 24");
static_assert(offsetof(CompressBlock, reserved) == 28, "reserved word at 28");

#define CMP_MAGIC "VRSL0914........"
enum : uint32_t {
  CMP_HEADER_LENGTH = 32,
  CMP_VERSION = 1,
  // Largest input a block is made for or expanded to: keeps every size of
  // a block (cmp_bound) and every expansion result within int32_t.
  CMP_MAX_LENGTH = 0x70000000u,
};

// Bit cursor over a bitmap: the current byte, the bit number within it
// (8 down to 1, mask 1 << (bit - 1)) and the index of the byte.
struct CmpBitCursor {
  unsigned char* base;
  int32_t bit;
  int32_t index;
};

// ceil(n / 8).
uint32_t cmp_bitmap_bytes(uint32_t n);
// n + ceil(n / 8) + 32: the buffer a caller provides for cmp_compress;
// 0 when n exceeds CMP_MAX_LENGTH.
uint32_t cmp_bound(uint32_t n);
// The exact size of the block of these n bytes: 32 + ceil(n / 8) + the
// number of non-zero bytes.
uint32_t cmp_size(const void* data, uint32_t n);
// Writes the block of n bytes into `block`, which holds cmp_bound(n) bytes,
// and returns its size (at least 32); 0 for a null pointer or an input
// above CMP_MAX_LENGTH.
uint32_t cmp_compress(const void* data, void* block, uint32_t n);

// Expands the block of `block_size` bytes into `out` (room for `out_size`
// bytes).  A count from 1 to the uncompressed length limits the output to
// the first `count` bytes; any other count expands everything.  Returns the
// number of bytes written, which is 0 for a valid block of an empty input,
// or -1 when the block is refused: wrong magic or version, a header, bitmap
// or data that runs past `block_size`, or an expansion larger than
// `out_size`.  A refused block writes nothing.
int32_t cmp_expand(const void* block, uint32_t block_size, void* out, uint32_t out_size,
                   int32_t count);

// Version and uncompressed length from the header when the magic matches
// (whatever the version); 0 and 0 when it does not or when fewer than 32
// bytes are given.
void cmp_header_info(const void* block, uint32_t block_size, int32_t* version,
                     uint32_t* length);
// The uncompressed length when the magic matches and the version is 1,
// else 0.
uint32_t cmp_length(const void* block, uint32_t block_size);

// 1 runs compress and expand on their portable code alone, 0 (the start)
// on the fastest code the processor has; returns the previous setting.
// Both give the same bytes: the tests and the fuzzer compare them.
int cmp_portable_code(int on);

void cmp_bits_init(CmpBitCursor* cursor, void* address);
// Sets or clears the cursor's bit (leaving the others) and moves on.
void cmp_bit_put(CmpBitCursor* cursor, int value);
// Reads the cursor's bit (0 or 1) and moves on.
int cmp_bit_get(CmpBitCursor* cursor);

}  // extern "C"

#endif
