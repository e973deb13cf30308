// coredata: the blocks that the drafting families of draftfn share, and the
// family blocks that the command family frame writes.  Offsets are in bytes
// from the start of a block; every offset the families read or write by
// number is pinned below.  Each family adds its own blocks here the same
// way.
#ifndef TARVEX_PLATFORM_COREDATA_DRAFTING_BLOCKS_H
#define TARVEX_PLATFORM_COREDATA_DRAFTING_BLOCKS_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"

extern "C" {

// Display directions of the current view: the doubles at 0 and 8 (a
// direction that full-span lines are stretched along) and 16 (a display
// factor of marks and measuring tools).
struct FkdirvBlock {
  double direction[2];  // bytes 0, 8
  double factor;        // byte 16
};
static_assert(offsetof(FkdirvBlock, factor) == 16, "FKDIRV byte 16");
extern FkdirvBlock FKDIRV;

// Word 0: 1 erases elements without blanking them on the display first and
// makes no display calls.
struct FkmodeBlock {
  int32_t no_display;  // byte 0
  int32_t reserved[3];
};
extern FkmodeBlock FKMODE;

// Switches of the erase family: byte 52 chooses the instance traversal of
// the swap display (1: drafting instances, else the current one).
struct FkswchBlock {
  int32_t reserved[13];
  int32_t swap_traversal;  // byte 52
};
static_assert(offsetof(FkswchBlock, swap_traversal) == 52, "FKSWCH byte 52");
extern FkswchBlock FKSWCH;

// Display options: byte 100 the highlight variant (1, 2 or 3; 2 marks by
// highlight), byte 136 the value class switch of dimension-like compounds.
struct FkdispBlock {
  int32_t reserved[25];
  int32_t highlight;  // byte 100
  int32_t snap;       // byte 104: 1 when two point picks as corners grow a frame by the tolerance
  int32_t reserved2[7];
  int32_t value_class;  // byte 136
};
static_assert(offsetof(FkdispBlock, highlight) == 100 && offsetof(FkdispBlock, snap) == 104, "FKDISP byte 100");
static_assert(offsetof(FkdispBlock, value_class) == 136, "FKDISP byte 136");
extern FkdispBlock FKDISP;

// Active words: byte 240 the kind pair of the erase family's selection by
// kind (0, 1 or 2).
struct FkactvBlock {
  int32_t active;  // byte 0: the active word of the editing and text families
  double pitch;    // byte 8
  int32_t compound_texts;  // byte 16: 1 once the compound-text family's settings went to a selection
  int32_t reserved[55];
  int32_t kind_pair;  // byte 240
};
static_assert(offsetof(FkactvBlock, kind_pair) == 240, "FKACTV byte 240");
extern FkactvBlock FKACTV;

// Work words: the position of the model database's second element walk
// (an element pointer) and the block-8 work word.
struct FkworkBlock {
  ElemPtr walk;     // bytes 0, 4
  int32_t work;     // byte 8
  int32_t reserved;
};
static_assert(offsetof(FkworkBlock, work) == 8, "FKWORK byte 8");
extern FkworkBlock FKWORK;

// Command words: the 16-bit word at byte 102 holds 201 while the polyline
// command runs; the int32 at byte 2574 is read when the erase family's
// restore sequence reports.  The block is packed to 16-bit words, as its
// offsets are.
#pragma pack(push, 2)
struct FkcmdwBlock {
  int16_t reserved[51];
  int16_t command;  // byte 102
  int16_t line_break;  // byte 104: 1 while flowed texts keep the line-breaking rules
  char reserved2[2574 - 106];
  int32_t restore;  // byte 2574
  int16_t reserved3;
};
#pragma pack(pop)
static_assert(offsetof(FkcmdwBlock, command) == 102, "FKCMDW byte 102");
static_assert(offsetof(FkcmdwBlock, restore) == 2574, "FKCMDW byte 2574");
static_assert(offsetof(FkcmdwBlock, line_break) == 104, "FKCMDW byte 104");
extern FkcmdwBlock FKCMDW;

// Paths: byte 0 the letter of the system drive (the text family's sample
// drawings lie there), byte 549 the named-entry file's path, a zero-ended
// text.
constexpr int kFkpathLength = 260;
struct FkpathBlock {
  char drive;  // byte 0
  char reserved[548];
  char named_entries[kFkpathLength];  // byte 549
};
static_assert(offsetof(FkpathBlock, named_entries) == 549, "FKPATH byte 549");
extern FkpathBlock FKPATH;

// Text size: the height and four further doubles, five int32 words.
struct FktxszBlock {
  double size[5];    // bytes 0 (height), 8, 16, 24, 32
  int32_t word[5];   // bytes 40, 44, 48, 52, 56
};
static_assert(offsetof(FktxszBlock, word) == 40 && sizeof(FktxszBlock) == 64, "FKTXSZ bytes 40 to 56");
extern FktxszBlock FKTXSZ;

// The erase family (block 19): byte 36 the index k of the erase mode
// slots, 44 + 4k the slots, 64 the value coreutil keeps, 68 the removal
// switch, 92 the active flag (1 while the family runs).
struct Fkcmc2Block {
  int32_t reserved[9];
  int32_t slot_index;  // byte 36
  int32_t reserved2;
  int32_t slot[5];     // bytes 44 to 60
  int32_t kept;        // byte 64
  int32_t removal;     // byte 68
  int32_t reserved3[5];
  int32_t active;      // byte 92
};
static_assert(offsetof(Fkcmc2Block, slot_index) == 36 && offsetof(Fkcmc2Block, slot) == 44 &&
                  offsetof(Fkcmc2Block, kept) == 64 && offsetof(Fkcmc2Block, removal) == 68 &&
                  offsetof(Fkcmc2Block, active) == 92,
              "FKCMC2 bytes 36, 44, 64, 68, 92");
extern Fkcmc2Block FKCMC2;

// The erase family's lock: 1 while its restore sequence runs.
struct FkcmlkBlock {
  int32_t restoring;
};
extern FkcmlkBlock FKCMLK;

// The erase family's fence and the region the region test reads (block
// 19): byte 140 the test word, 164 1 while a fence is being defined, 296
// the fence side (1 inside, 0 outside), 300 a pass word, 304 the fence
// input state, 308 the number of fence points, 312 the fence element, 320
// its data: 46 doubles, index 2 the number of sides, 4 on the vertices as
// x, y pairs (at most 21).
struct FkcmcmBlock {
  int32_t reserved[35];
  int32_t test;          // byte 140
  int32_t reserved2[5];
  int32_t defining;      // byte 164
  int32_t reserved3[32];
  int32_t side;          // byte 296
  int32_t pass;          // byte 300
  int32_t input_state;   // byte 304
  int32_t points;        // byte 308
  ElemPtr fence;         // byte 312
  double data[46];       // byte 320
};
static_assert(offsetof(FkcmcmBlock, test) == 140 && offsetof(FkcmcmBlock, defining) == 164 &&
                  offsetof(FkcmcmBlock, side) == 296 && offsetof(FkcmcmBlock, pass) == 300 &&
                  offsetof(FkcmcmBlock, input_state) == 304 && offsetof(FkcmcmBlock, points) == 308 &&
                  offsetof(FkcmcmBlock, fence) == 312 && offsetof(FkcmcmBlock, data) == 320 &&
                  sizeof(FkcmcmBlock) == 688,
              "FKCMCM bytes 140 to 687");
extern FkcmcmBlock FKCMCM;

// The placement family's command record (block 1): the header template of
// its stores, the current view's axis (origin, direction cosine and sine,
// scale: bytes 56, 64 and 72 are its last three doubles), the last keyed
// offsets, the lattice spacings and subdivision.
struct FkapcmBlock {
  int32_t reserved;
  int32_t header[8];   // byte 4
  int32_t reserved2;
  double axis[5];      // byte 40
  double offset[2];    // bytes 80, 88
  double spacing[2];   // bytes 96, 104
  int32_t subdivision; // byte 112
  int32_t reserved3;
};
static_assert(offsetof(FkapcmBlock, header) == 4 && offsetof(FkapcmBlock, axis) == 40 &&
                  offsetof(FkapcmBlock, offset) == 80 && offsetof(FkapcmBlock, spacing) == 96 &&
                  offsetof(FkapcmBlock, subdivision) == 112,
              "FKAPCM bytes 4, 40, 80, 96, 112");
extern FkapcmBlock FKAPCM;

// The line family's menu choices and keyed values (block 2); they outlive
// the command and are the next use's defaults.
struct FklcmnBlock {
  int32_t reserved;
  int32_t item;           // byte 4: the family item being run
  int32_t extent;         // byte 8: sub-menu choice of items 1 to 5
  int32_t item6_choice;   // byte 12
  int32_t two_state;      // byte 16
  int32_t circle_given;   // byte 20
  int32_t rounding;       // byte 24
  int32_t item9_choice;   // byte 28
  int32_t item10_choice;  // byte 32
  int32_t reserved2[2];
  int32_t sides;          // byte 44
  double length;          // byte 48: the last line length, view units
  double angle;           // byte 56
  double angle_step;      // byte 64
  double side;            // byte 72
  double first_angle;     // byte 80
  double corner_radius;   // byte 88
  double overhang;        // byte 96
  int32_t style;          // byte 104
  int32_t reserved3;
};
static_assert(offsetof(FklcmnBlock, item) == 4 && offsetof(FklcmnBlock, item10_choice) == 32 &&
                  offsetof(FklcmnBlock, sides) == 44 && offsetof(FklcmnBlock, length) == 48 &&
                  offsetof(FklcmnBlock, overhang) == 96 && offsetof(FklcmnBlock, style) == 104,
              "FKLCMN bytes 4 to 104");
static_assert(offsetof(FklcmnBlock, extent) == 8 && offsetof(FklcmnBlock, item6_choice) == 12 &&
                  offsetof(FklcmnBlock, two_state) == 16 && offsetof(FklcmnBlock, circle_given) == 20 &&
                  offsetof(FklcmnBlock, rounding) == 24 && offsetof(FklcmnBlock, item9_choice) == 28 &&
                  offsetof(FklcmnBlock, angle) == 56 && offsetof(FklcmnBlock, angle_step) == 64 &&
                  offsetof(FklcmnBlock, side) == 72 && offsetof(FklcmnBlock, first_angle) == 80 &&
                  offsetof(FklcmnBlock, corner_radius) == 88,
              "FKLCMN bytes 8 to 88");
extern FklcmnBlock FKLCMN;

// The polyline command's state (block 2, item 7), kept between uses: the
// method and snap choices, the options, the grid (the view's lattice
// element with its counts, spacing tables and definition, or a keyed
// pitch), the view axis and the polylines being worked on.
struct FklccmBlock {
  int32_t method;           // byte 0: choice of group 1 of menu 8, 0 none
  int32_t snap_choice;      // byte 4: choice of group 3
  uint8_t snap;             // byte 8: 1 snap to the grid, 2 free
  uint8_t display;          // byte 9: 1 polylines highlighted, 2 normal
  uint8_t grid_ready;       // byte 10
  uint8_t grid_source;      // byte 11: 1 the lattice element, 2 the pitch
  ElemPtr grid;             // byte 12: the view's lattice element
  int32_t count[2];         // bytes 20, 24
  int32_t reserved2;
  double table[2][20];      // bytes 32 (x), 192 (y)
  double pitch[2];          // bytes 352, 360
  double reserved3[2];
  double axis[5];           // byte 384
  int32_t definition[4];    // byte 424
  ElemPtr work;             // byte 440: the polyline worked on
  ElemPtr second;           // byte 448: the rest of a split or the partner
  ElemPtr mark;             // byte 456: the end mark of a redrawn section
};
static_assert(offsetof(FklccmBlock, snap_choice) == 4 && offsetof(FklccmBlock, snap) == 8 &&
                  offsetof(FklccmBlock, display) == 9 && offsetof(FklccmBlock, grid_ready) == 10 &&
                  offsetof(FklccmBlock, grid_source) == 11 && offsetof(FklccmBlock, grid) == 12 &&
                  offsetof(FklccmBlock, count) == 20 && offsetof(FklccmBlock, table) == 32 &&
                  offsetof(FklccmBlock, table[1]) == 192 && offsetof(FklccmBlock, pitch) == 352 &&
                  offsetof(FklccmBlock, axis) == 384 && offsetof(FklccmBlock, definition) == 424 &&
                  offsetof(FklccmBlock, work) == 440 && offsetof(FklccmBlock, second) == 448 &&
                  offsetof(FklccmBlock, mark) == 456 && sizeof(FklccmBlock) == 464,
              "FKLCCM bytes 0 to 456");
extern FklccmBlock FKLCCM;

// The analysis family's common block (block 16): the section and mass
// properties commands' totals, their exchange area (the integrator's
// current point going in, the fourteen published values coming out), the
// integrator's work area, the handles of the last result table, the
// first region's start point, and byte 756 telling the boundary
// collection which item runs (0 section, 1 mass properties).
struct FkancmBlock {
  int32_t outcome;            // byte 0: cleared every cycle
  int32_t totals_started;     // byte 4: 0 until the first region is added
  double weight;              // byte 8: 1.0 solid, -1.0 hole
  ElemPtr table_texts[14];    // byte 16: first 14 texts of the last table
  ElemPtr centroid_mark;      // byte 128
  int32_t reserved0[4];
  double chain_perimeter;     // byte 152
  double area;                // byte 160
  double centroid[2];         // byte 168
  double ixy;                 // byte 184
  double ix;                  // byte 192
  double iy;                  // byte 200
  double theta;               // byte 208: principal angle, degrees
  double iu;                  // byte 216
  double iv;                  // byte 224
  double iuv;                 // byte 232
  double radii[2];            // byte 240: rx, ry
  double principal_radii[2];  // byte 256: rv, ru
  double perimeter;           // byte 272
  double previous_perimeter;  // byte 280
  double perimeter_sum;       // byte 288
  int32_t state;              // byte 296: integration state
  int32_t reserved1;
  double exchange[14];        // byte 304: point in (304, 312, 320), results out
  double work[24];            // byte 416: the integrator's work area
  double moduli[8];           // byte 608: section moduli
  ElemPtr table_tail[8];      // byte 672: last 8 texts of the last table
  double origin[2];           // byte 736: first region's start point (view)
  int32_t loop_number;        // byte 752
  int32_t region_item;        // byte 756
  int32_t collect_flag;       // byte 760: tested after a boundary collection
  int32_t label_set;          // byte 764: non-zero the double-byte labels
};
static_assert(sizeof(ElemPtr) == 8, "FKANCM holds 8-byte element handles");
static_assert(offsetof(FkancmBlock, weight) == 8 && offsetof(FkancmBlock, table_texts) == 16 &&
                  offsetof(FkancmBlock, centroid_mark) == 128 && offsetof(FkancmBlock, chain_perimeter) == 152 &&
                  offsetof(FkancmBlock, area) == 160 && offsetof(FkancmBlock, theta) == 208 &&
                  offsetof(FkancmBlock, radii) == 240 && offsetof(FkancmBlock, perimeter) == 272 &&
                  offsetof(FkancmBlock, state) == 296 && offsetof(FkancmBlock, exchange) == 304 &&
                  offsetof(FkancmBlock, work) == 416 && offsetof(FkancmBlock, moduli) == 608 &&
                  offsetof(FkancmBlock, table_tail) == 672 && offsetof(FkancmBlock, origin) == 736 &&
                  offsetof(FkancmBlock, loop_number) == 752 && offsetof(FkancmBlock, region_item) == 756 &&
                  offsetof(FkancmBlock, collect_flag) == 760 && offsetof(FkancmBlock, label_set) == 764 &&
                  sizeof(FkancmBlock) == 768,
              "FKANCM bytes 0 to 767");
extern FkancmBlock FKANCM;

// The curve family's common block (block 4): the point marks of the curve
// being edited (the count, then the element word of the mark of point k at
// byte 4k), during the end-tangent operation the arrow's ElemPtr at 4.
struct FkcvcmBlock {
  int32_t marks;       // byte 0
  int32_t mark[200];   // byte 4
};
static_assert(offsetof(FkcvcmBlock, mark) == 4 && sizeof(FkcvcmBlock) == 804, "FKCVCM bytes 0, 4");
extern FkcvcmBlock FKCVCM;

// The smooth curve's work arrays: the spline kernel's differences, scaled
// differences and ratios, and the chord lengths it returns.
struct Fkcvc2Block {
  double differences[200];  // byte 0
  double reserved;
  double chords[200];       // byte 1608
  double scaled[200];       // byte 3208
  double ratios[200];       // byte 4808
};
static_assert(offsetof(Fkcvc2Block, chords) == 1608 && offsetof(Fkcvc2Block, scaled) == 3208 &&
                  offsetof(Fkcvc2Block, ratios) == 4808,
              "FKCVC2 bytes 0, 1608, 3208, 4808");
extern Fkcvc2Block FKCVC2;

// The circle and ellipse family (block 3): the values keyed and read in
// view units that outlive a command and are the next one's defaults.
struct FkcicmBlock {
  double reserved[3];
  double radius;          // byte 24: circle radius, view units
  double axis1;           // byte 32: first ellipse axis, display units
  double axis2;           // byte 40: second ellipse axis
  double axis_angle;      // byte 48: first axis direction, degrees in the view
  double inclination;     // byte 56: degrees
  int32_t incline_mode;   // byte 64
  int32_t reserved2;
  double iso_size;        // byte 72: pictorial size, isometric, view units
  double general_size;    // byte 80: pictorial size, general
};
static_assert(offsetof(FkcicmBlock, radius) == 24 && offsetof(FkcicmBlock, axis1) == 32 &&
                  offsetof(FkcicmBlock, axis2) == 40 && offsetof(FkcicmBlock, axis_angle) == 48 &&
                  offsetof(FkcicmBlock, inclination) == 56 && offsetof(FkcicmBlock, incline_mode) == 64 &&
                  offsetof(FkcicmBlock, iso_size) == 72 && offsetof(FkcicmBlock, general_size) == 80,
              "FKCICM bytes 24 to 80");
extern FkcicmBlock FKCICM;

// The circle command's state (block 3, item 1): arc mode and the angles of
// the last arc, the view record, the radii of the last radius change, the
// arc's angular length and the angles in their three-integer display form.
struct Fkcic2Block {
  int32_t arc_mode;        // byte 0: 1 for arcs
  int32_t angles_given;    // byte 4: the construction set start and end
  int32_t angles_set;      // byte 8: set interactively
  int32_t changed;         // byte 12: the last result changed a circle
  int32_t clockwise;       // byte 16: start and end written swapped
  int32_t reserved;
  double start[2];         // bytes 24 (before), 32 (after)
  double end[2];           // bytes 40, 48
  double view[5];          // byte 56: origin, axis direction at 72 and 80, scale at 88
  double radius[2];        // bytes 96 (old), 104 (new)
  double arc_length;       // byte 112
  int32_t centre_point;    // byte 120: keyed or indicated centre
  int32_t start_shown[3];  // byte 124
  int32_t end_shown[3];    // byte 136
  int32_t length_shown[3]; // byte 148
};
static_assert(offsetof(Fkcic2Block, angles_given) == 4 && offsetof(Fkcic2Block, angles_set) == 8 &&
                  offsetof(Fkcic2Block, changed) == 12 && offsetof(Fkcic2Block, clockwise) == 16 &&
                  offsetof(Fkcic2Block, start) == 24 && offsetof(Fkcic2Block, end) == 40 &&
                  offsetof(Fkcic2Block, view) == 56 && offsetof(Fkcic2Block, radius) == 96 &&
                  offsetof(Fkcic2Block, arc_length) == 112 && offsetof(Fkcic2Block, centre_point) == 120 &&
                  offsetof(Fkcic2Block, start_shown) == 124 && offsetof(Fkcic2Block, end_shown) == 136 &&
                  offsetof(Fkcic2Block, length_shown) == 148 && sizeof(Fkcic2Block) == 160,
              "FKCIC2 bytes 0 to 148");
extern Fkcic2Block FKCIC2;

}  // extern "C"

#endif
