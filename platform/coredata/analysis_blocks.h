// The analysis family's small outside words: the library name that part
// elements of kinds other than 11 and 21 are listed under, and the switch
// that lets the part element listing open the parts module's part window.
#ifndef TARVEX_PLATFORM_COREDATA_ANALYSIS_BLOCKS_H
#define TARVEX_PLATFORM_COREDATA_ANALYSIS_BLOCKS_H

#include <cstddef>
#include <cstdint>

// FKANNM: only the eight characters at byte 848 are read by the listing; the
// bytes before them belong to the owner of the block and are kept as a
// reserve of the same size.
struct FkannmBlock {
  char reserved[848];
  char library_name[8];  // byte 848: blank-padded, not terminated
};
static_assert(offsetof(FkannmBlock, library_name) == 848 && sizeof(FkannmBlock) == 856,
              "FKANNM bytes 848 to 855");

// FKANPF: bit 0 set makes the part element listing run the part window.
struct FkanpfBlock {
  int32_t flags;  // byte 0
};
static_assert(offsetof(FkanpfBlock, flags) == 0 && sizeof(FkanpfBlock) == 4, "FKANPF byte 0");
constexpr int32_t kFkanpfPartWindow = 1;

extern "C" {
extern FkannmBlock FKANNM;
extern FkanpfBlock FKANPF;
}

#endif  // TARVEX_PLATFORM_COREDATA_ANALYSIS_BLOCKS_H
