// The memory blocks that the pack engines hand to their callers.
#ifndef TARVEX_IDMSYS_DWGFORMAT_RESULT_BLOCK_H
#define TARVEX_IDMSYS_DWGFORMAT_RESULT_BLOCK_H

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace dwgfmt {

// A block from malloc, which the caller may give to free().  A large one is
// marked for huge pages: the first touch of a fresh block then takes one
// page fault per 2 MB instead of one per 4 KB, which for a result of
// 100 MB was most of an engine's time.  The mark is a hint; without it the
// block is the same.
inline uint8_t* alloc_result_block(size_t size) {
  auto* block = static_cast<uint8_t*>(std::malloc(size));
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  if (block != nullptr && size >= 2 * kHugePage) {
    uintptr_t from = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t to = (reinterpret_cast<uintptr_t>(block) + size) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
#endif
  return block;
}

}  // namespace dwgfmt

#endif
