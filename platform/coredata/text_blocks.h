// The shared blocks of the text family (menu block 17): its command state,
// its settings, the stepping state of successive texts, the position
// buffer and the small request words other code reads.  Every field keeps
// the byte offset the family and its neighbours address it by.
#ifndef TARVEX_PLATFORM_COREDATA_TEXT_BLOCKS_H
#define TARVEX_PLATFORM_COREDATA_TEXT_BLOCKS_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"

extern "C" {

constexpr int kFktxTextBytes = 516;  // the text buffer of the command state

// The command state of the text family.
struct FktxcmBlock {
  int32_t attention;       // byte 0: result of the latest attention wait
  int32_t picked_menu;     // byte 4: menu of the latest menu pick, -1 outside the block
  int32_t current_item;    // byte 8: item of menu 14 that runs
  int32_t picked_item;     // byte 12
  double start_height;     // byte 16: FKTXSZ's first plus fourth double
  ElemPtr text;            // byte 24: the text worked on
  int32_t type[2];         // byte 32: its type and sub-kind
  double angle;            // byte 40: degrees
  double height;           // byte 48
  int32_t length;          // byte 56: bytes of the buffer in use
  char chars[kFktxTextBytes];  // byte 60: not terminated
  int32_t outside_scale;   // byte 576: read only by this family
  int32_t taken_over;      // byte 580
  int32_t scaled;          // byte 584: the scaled-size switch
  int32_t reset[2];        // byte 588
  ElemPtr new_text;        // byte 596: created and not yet finished
  int32_t changed;         // byte 604: texts changed through the selection
  int32_t special;         // byte 608: the pick was a special text
  int32_t edit_pick;       // byte 612
  int32_t entry;           // byte 616
  int32_t conversion;      // byte 620: the current text's conversion flag
};
static_assert(offsetof(FktxcmBlock, start_height) == 16 && offsetof(FktxcmBlock, text) == 24 &&
                  offsetof(FktxcmBlock, angle) == 40 && offsetof(FktxcmBlock, chars) == 60 &&
                  offsetof(FktxcmBlock, outside_scale) == 576 && offsetof(FktxcmBlock, new_text) == 596 &&
                  offsetof(FktxcmBlock, conversion) == 620 && sizeof(FktxcmBlock) == 624,
              "FKTXCM layout");
extern FktxcmBlock FKTXCM;

// The family's text settings, edited in the parameter window.
struct Fktxc2Block {
  double height;        // byte 0
  double width;         // byte 8
  double spacing;       // byte 16: pitch minus width
  double line_gap;      // byte 24: line pitch minus height
  double stepped;       // byte 32: the stepped value
  int32_t angle;        // byte 40: tenths of a degree
  int32_t untouched;    // byte 44
  int32_t switch_a;     // byte 48
  int32_t switch_b;     // byte 52
  int32_t attrs[3];     // byte 56: passed from a text to texts unchanged
  int32_t tenths;       // byte 68: value times 10
  int32_t style;        // byte 72: 0, or 2 to 255
  int32_t saved_scaled; // byte 76: the scaled-size switch between commands
};
static_assert(offsetof(Fktxc2Block, angle) == 40 && offsetof(Fktxc2Block, tenths) == 68 &&
                  offsetof(Fktxc2Block, saved_scaled) == 76 && sizeof(Fktxc2Block) == 80,
              "FKTXC2 layout");
extern Fktxc2Block FKTXC2;

// The stepping state of successive texts; it outlives the command.
struct FktxstBlock {
  double line_pitch;    // byte 0: its sign is the direction
  double column_pitch;  // byte 8
  int32_t mode;         // byte 16: 1 to 4, the values keyed for the pattern
  double run_offset;    // byte 24
  int32_t run_counter;  // byte 32
  int32_t run_count;    // byte 36
  int32_t dir_flag;     // byte 40: the direction came from an indicated position
  int32_t dir_sign;     // byte 44: +1 or -1
  double row_step;      // byte 48: the arrangement of texts on a grid
  double column_step;   // byte 56
  int32_t rows;         // byte 64: rows per column
  int32_t row_counter;  // byte 68
};
static_assert(offsetof(FktxstBlock, run_offset) == 24 && offsetof(FktxstBlock, dir_sign) == 44 &&
                  offsetof(FktxstBlock, row_counter) == 68 && sizeof(FktxstBlock) == 72,
              "FKTXST layout");
extern FktxstBlock FKTXST;

// The position buffer of the current text (three points) and the scale
// factor of the scaled text size.
struct FktxpsBlock {
  double positions[6];  // byte 0
  double scale;         // byte 48
};
static_assert(offsetof(FktxpsBlock, scale) == 48 && sizeof(FktxpsBlock) == 56, "FKTXPS layout");
extern FktxpsBlock FKTXPS;

// The text settings of the module-13 family.
struct Fktxp3Block {
  int32_t state;       // byte 0: 0 never set, 1 changed or taken, 2 reset
  double height;       // byte 8
  double width;        // byte 16
  double spacing;      // byte 24
  double line_gap;     // byte 32
  int32_t words[2];    // byte 40
  int32_t tenths;      // byte 48
};
static_assert(offsetof(Fktxp3Block, height) == 8 && offsetof(Fktxp3Block, tenths) == 48 &&
                  sizeof(Fktxp3Block) == 56,
              "FKTXP3 layout");
extern Fktxp3Block FKTXP3;

// The default origin a reset of the settings puts back: a mask (1
// horizontal, 2 vertical, 4 code) and the three values.
struct FktxdfBlock {
  int32_t mask;
  int32_t code;
  int32_t horizontal;
  int32_t vertical;
};
static_assert(sizeof(FktxdfBlock) == 16, "FKTXDF layout");
extern FktxdfBlock FKTXDF;

// A copy of the current text's characters, taken when a text is picked
// for editing.
struct FktxsvBlock {
  char chars[kFktxTextBytes];
};
static_assert(sizeof(FktxsvBlock) == kFktxTextBytes, "FKTXSV layout");
extern FktxsvBlock FKTXSV;

// The request word a finished placement sets to 1.
struct FktxrqBlock {
  int16_t request;
};
static_assert(sizeof(FktxrqBlock) == 2, "FKTXRQ layout");
extern FktxrqBlock FKTXRQ;

// The origin window's word: 6 when it ran from the parameter window.
struct Fktxw1Block {
  int32_t word;
};
static_assert(sizeof(Fktxw1Block) == 4, "FKTXW1 layout");
extern Fktxw1Block FKTXW1;

// The dimension routines' rebuild word: 1 while a dimension is rebuilt
// from its new text, 0 while it is moved to its new value.
struct FkdmcmBlock {
  int32_t rebuild;
};
static_assert(sizeof(FkdmcmBlock) == 4, "FKDMCM layout");
extern FkdmcmBlock FKDMCM;

}  // extern "C"

#endif
