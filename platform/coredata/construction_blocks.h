// The construction family's commons: its state (the first 40 bytes outlive
// a run of the family) and the two reference points with the copy area of
// the trim kernel.
#ifndef TARVEX_PLATFORM_COREDATA_CONSTRUCTION_BLOCKS_H
#define TARVEX_PLATFORM_COREDATA_CONSTRUCTION_BLOCKS_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"

struct FkcncmBlock {
  double radius;            // byte 0: the fillet radius as keyed (non-negative)
  double chamfer_length;    // byte 8: the chamfer length as keyed
  double chamfer_angle;     // byte 16: the chamfer angle in radians, in (0, 2 pi) without pi
  double kept[2];           // byte 24: not used by the items
  int32_t radius_keyed;     // byte 40
  int32_t redo;             // byte 44
  int32_t trim_choice;      // byte 48: 1 both, 2 first, 3 second, 4 none
  int32_t encircle;         // byte 52
  int32_t opposite;         // byte 56
  int32_t types[3];         // byte 60: first, second, third element
  ElemPtr elements[3];      // byte 72: first, second, third element
  ElemPtr arc;              // byte 96: the arc of the three-element step
  double saved1[7];         // byte 104: first element's data as picked
  double saved2[7];         // byte 160
  double third[5];          // byte 216
  double pick1[2];          // byte 256: pick point of the first element
  double pick2[2];          // byte 272
  int32_t segment1;         // byte 288: picked polyline segment, 0 none
  int32_t segment2;         // byte 292
};
static_assert(offsetof(FkcncmBlock, chamfer_length) == 8 && offsetof(FkcncmBlock, radius_keyed) == 40 && offsetof(FkcncmBlock, elements) == 72 &&
                  offsetof(FkcncmBlock, arc) == 96 && offsetof(FkcncmBlock, saved1) == 104 &&
                  offsetof(FkcncmBlock, pick1) == 256 && offsetof(FkcncmBlock, segment1) == 288 &&
                  sizeof(FkcncmBlock) == 296,
              "FKCNCM bytes 0 to 296");
constexpr size_t kFkcnSavedBytes = 40;
extern FkcncmBlock FKCNCM;

struct Fkcnc2Block {
  double p1[2];             // byte 0: reference point P1
  double p2[2];             // byte 16: reference point P2
  double copy[12];          // byte 32: double 5 on, the trim kernel's copy
};
static_assert(offsetof(Fkcnc2Block, p2) == 16 && offsetof(Fkcnc2Block, copy) == 32 &&
                  sizeof(Fkcnc2Block) == 128,
              "FKCNC2 bytes 0 to 128");
extern Fkcnc2Block FKCNC2;

#endif  // TARVEX_PLATFORM_COREDATA_CONSTRUCTION_BLOCKS_H
