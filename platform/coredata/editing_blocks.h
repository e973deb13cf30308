// coredata: the blocks of the element editing family (block 8).  Offsets
// are in bytes from the start of a block and pinned below.
#ifndef TARVEX_PLATFORM_COREDATA_EDITING_BLOCKS_H
#define TARVEX_PLATFORM_COREDATA_EDITING_BLOCKS_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"

extern "C" {

// The family common.  The first two words are the family's own; the rest
// is the working state of whichever item runs (items reuse the storage).
struct FkedcmBlock {
  int32_t group_flag;            // byte 0: 1 while a temporary group exists
  int32_t group_used;            // byte 4: 1 after a group operation; the entry clears the group on exit
  double gap_half_width;         // byte 8: item 2's gap
  double clearance;              // byte 16: item 2's fit
  double original_start;         // byte 24: parameter, angle or curve parameter before the change
  double original_end;           // byte 32
  double second_range[2];        // byte 40: item 2's pieces at a step back
  double third_range[2];         // byte 56
  int32_t saved_segments[6];     // byte 72: curve segments of the saved ranges (0 start, 1 end)
  // Item 1: moving element ends to a boundary.
  double swap_value;             // byte 96: the end value the swap keeps
  int32_t swap_segment;          // byte 104
  int32_t closed;                // byte 108: the edited curve's ends coincide
  int32_t keep_boundary;         // byte 112: the kept boundary is active
  int32_t axis_flag;             // byte 116: the axis-parallel line misses the edited line
  double cut_point[2];           // byte 120: where the element meets the boundary
  double removed_point[2];       // byte 136: a point on the removed part
  double boundary_point[2];      // byte 152: the boundary point of the last edit
  double first_cut_point[2];     // byte 168: the cut point of an arc's first change
  int32_t compound_mode;         // byte 184: 0 plain, 1 sub-kind 7 member, 2 sub-kind 11 member, 3 broken text
  int32_t remembered_side;       // byte 188: the side of the last arc edit (0 cleared)
  double member_start[2];        // byte 192: the sub-kind 11 member line's start
  double member_end[2];          // byte 208: and end
  ElemPtr compound;              // byte 224: the compound whose member is edited
  double text_position;          // byte 232: the compound text's x position
  double text_length;            // byte 240: (width + spacing) times the longest line
  double member_data[5];         // byte 248: the member line's row before its first change
};
static_assert(offsetof(FkedcmBlock, group_used) == 4 && offsetof(FkedcmBlock, gap_half_width) == 8 &&
                  offsetof(FkedcmBlock, clearance) == 16 && offsetof(FkedcmBlock, original_start) == 24 &&
                  offsetof(FkedcmBlock, original_end) == 32 && offsetof(FkedcmBlock, second_range) == 40 &&
                  offsetof(FkedcmBlock, third_range) == 56 && offsetof(FkedcmBlock, saved_segments) == 72,
              "FKEDCM bytes 0 to 72");
static_assert(offsetof(FkedcmBlock, swap_value) == 96 && offsetof(FkedcmBlock, swap_segment) == 104 &&
                  offsetof(FkedcmBlock, closed) == 108 && offsetof(FkedcmBlock, keep_boundary) == 112 &&
                  offsetof(FkedcmBlock, axis_flag) == 116 && offsetof(FkedcmBlock, cut_point) == 120 &&
                  offsetof(FkedcmBlock, removed_point) == 136 && offsetof(FkedcmBlock, boundary_point) == 152 &&
                  offsetof(FkedcmBlock, first_cut_point) == 168 && offsetof(FkedcmBlock, compound_mode) == 184 &&
                  offsetof(FkedcmBlock, remembered_side) == 188 && offsetof(FkedcmBlock, member_start) == 192 &&
                  offsetof(FkedcmBlock, member_end) == 208 && offsetof(FkedcmBlock, compound) == 224 &&
                  offsetof(FkedcmBlock, text_position) == 232 && offsetof(FkedcmBlock, text_length) == 240 &&
                  offsetof(FkedcmBlock, member_data) == 248 && sizeof(FkedcmBlock) == 288,
              "FKEDCM bytes 96 to 248");
extern FkedcmBlock FKEDCM;

// Options: word 0 multiplies keyed lengths of item 2 by the view scale.
struct FkedopBlock {
  int32_t scale_switch;  // byte 0
  int32_t reserved[3];
};
extern FkedopBlock FKEDOP;

// The nesting stack of item 2's crossing search through placed elements:
// the depth (0 to 99) and four words per level.
struct FkednsLevel {
  int32_t walk_position;  // the element pointer of the level above when descending
  int32_t reference;      // the level's reference id
  int32_t work_word;      // FKWORK's block-8 work word, saved
  int32_t mirrored;       // the level's mirror flag
};
constexpr int32_t kFkednsLevels = 100;
struct FkednsBlock {
  int32_t depth;  // byte 0
  FkednsLevel level[kFkednsLevels];  // byte 4, 16 bytes a level
};
static_assert(offsetof(FkednsBlock, level) == 4 && sizeof(FkednsLevel) == 16 &&
                  sizeof(FkednsBlock) == 4 + 16 * kFkednsLevels,
              "FKEDNS bytes 0 to 1604");
extern FkednsBlock FKEDNS;

}  // extern "C"

#endif
