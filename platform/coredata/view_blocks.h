// coredata: the two commons of the view family (menu block 20).
#ifndef TARVEX_PLATFORM_COREDATA_VIEW_BLOCKS_H
#define TARVEX_PLATFORM_COREDATA_VIEW_BLOCKS_H

#include <cstddef>
#include <cstdint>

extern "C" {

// Word 0: set to 1 when a menu pick with item number 2 came while the view
// definition sub-menu ran; cleared when it opens.
struct FkcecmBlock {
  int32_t menu_pick;  // byte 0
};
static_assert(sizeof(FkcecmBlock) == 4, "FKCECM holds one word");
extern FkcecmBlock FKCECM;

// The first and second reference values that the point projection
// remembers between uses.
struct Fkcec2Block {
  double reference[2];  // bytes 0, 8
};
static_assert(offsetof(Fkcec2Block, reference) == 0 && sizeof(Fkcec2Block) == 16, "FKCEC2 two doubles");
extern Fkcec2Block FKCEC2;

}  // extern "C"

#endif
