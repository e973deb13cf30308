// The offset family's commons: its menu answers and chain, its options,
// the ellipse switch, the option switches and the default styles that the
// offset kernels give new elements.
#ifndef TARVEX_PLATFORM_COREDATA_OFFSET_BLOCKS_H
#define TARVEX_PLATFORM_COREDATA_OFFSET_BLOCKS_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"

constexpr int32_t kFkosChainMax = 100;

// Menu answers, the chain of the chain offset and the selection outputs.
struct FkosmnBlock {
  int32_t menu1_item;              // byte 0: menu 1's item (1 when it gives none)
  int32_t mode;                    // byte 4: 1 single element, 2 chain
  int32_t side_choice;             // byte 8: 2 both sides
  int32_t repeat_choice;           // byte 12: 2 repeating form
  ElemPtr chain[kFkosChainMax];    // byte 16
  int32_t chain_count;             // byte 816
  int16_t attention;               // byte 820: code of the last attention
  int16_t reserved;
  ElemPtr picked;                  // byte 824
  int32_t picked_type;             // byte 832
  int32_t selection[2];            // byte 836: further selection outputs
  int32_t pad;
  double pick[2];                  // byte 848: pick position
};
static_assert(offsetof(FkosmnBlock, chain) == 16 && offsetof(FkosmnBlock, chain_count) == 816 &&
                  offsetof(FkosmnBlock, attention) == 820 && offsetof(FkosmnBlock, picked) == 824 &&
                  offsetof(FkosmnBlock, picked_type) == 832 && offsetof(FkosmnBlock, pick) == 848 &&
                  sizeof(FkosmnBlock) == 864,
              "FKOSMN bytes 0 to 864");
extern FkosmnBlock FKOSMN;

// Options of the offset family; the kernels read the three switches.
struct FkoscmBlock {
  int32_t count;           // byte 0: copies (below 1 counts as 1)
  int32_t base_toggle;     // byte 4
  double distance;         // byte 8: the last distance keyed in
  int32_t header_copy;     // byte 16
  int32_t active;          // byte 20: 1 while the offset family runs
  int32_t attribute_copy;  // byte 24
  int32_t reserved;
};
static_assert(offsetof(FkoscmBlock, distance) == 8 && offsetof(FkoscmBlock, header_copy) == 16 &&
                  offsetof(FkoscmBlock, active) == 20 && offsetof(FkoscmBlock, attribute_copy) == 24 &&
                  sizeof(FkoscmBlock) == 32,
              "FKOSCM bytes 0 to 32");
extern FkoscmBlock FKOSCM;

struct Fkosc2Block {
  int32_t ellipse_switch;  // byte 0: 1 offsets ellipses exactly
  int32_t reserved[3];
};
static_assert(sizeof(Fkosc2Block) == 16, "FKOSC2 bytes 0 to 16");
extern Fkosc2Block FKOSC2;

struct FkoptsBlock {
  int32_t ellipse_option;  // byte 0: nonzero switches the ellipse offset on
  int32_t reserved[3];
};
static_assert(sizeof(FkoptsBlock) == 16, "FKOPTS bytes 0 to 16");
extern FkoptsBlock FKOPTS;

// Default styles of new elements.
struct FkdfstBlock {
  int32_t header_word5;  // byte 0
  int32_t style_a_code;  // byte 4
};
static_assert(sizeof(FkdfstBlock) == 8, "FKDFST bytes 0 to 8");
extern FkdfstBlock FKDFST;

struct Fkdfs2Block {
  int32_t style_a_override;  // byte 0: positive used, -1 gives 0
  int32_t style_b_code;      // byte 4
  int32_t style_b_int;       // byte 8
  int32_t reserved;
  double style_b_real;       // byte 16
};
static_assert(offsetof(Fkdfs2Block, style_b_real) == 16 && sizeof(Fkdfs2Block) == 24, "FKDFS2 bytes 0 to 24");
extern Fkdfs2Block FKDFS2;

#endif
