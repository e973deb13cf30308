// coredata: a shared data block found by its name, for the checks of a
// session script that read a field at a byte offset.
#ifndef TARVEX_PLATFORM_COREDATA_BLOCK_LOOKUP_H
#define TARVEX_PLATFORM_COREDATA_BLOCK_LOOKUP_H

#include <cstddef>

namespace coredata {

struct BlockView {
  const void* address = nullptr;
  size_t size = 0;  // bytes
};

// The block of that name ("FKCMC2", "UNITS" ...); false when there is none.
bool find_block(const char* name, BlockView* view);

}  // namespace coredata

#endif
