// The working blocks of the flowed texts of the text family: the code
// buffer of a flowed text and the table of the lines of its frame (with a
// copy of the table other modules take), the spare code buffers set up
// with them, and the single-byte to double-byte code map of the line
// breaking.
#ifndef TARVEX_PLATFORM_COREDATA_FLOW_TEXT_BLOCKS_H
#define TARVEX_PLATFORM_COREDATA_FLOW_TEXT_BLOCKS_H

#include <cstddef>
#include <cstdint>

extern "C" {

// One line of a frame: the index of its first code, where it lies, and
// its left end before any hanging indent.
struct FlowLine {
  int32_t start;     // byte 0: first code of the line in the code buffer
  int32_t reserved;  // byte 4
  double left;       // byte 8: left end (start x plus the hanging indent)
  double y;          // byte 16
  double right;      // byte 24
  double start_x;    // byte 32
};
static_assert(sizeof(FlowLine) == 40, "a line entry is 40 bytes");
static_assert(offsetof(FlowLine, start_x) == 32, "FlowLine byte 32");

struct Fktxl1Block {
  uint16_t* codes;          // 16-bit codes, C allocator
  int32_t count;            // codes in use
  int32_t capacity;         // codes allocated
  int32_t lines;            // lines in use, the closing entry included
  int32_t table_capacity;   // entries of each of the two line tables
  double line_pitch;        // character height plus line gap
  double char_pitch;        // character width plus character spacing
  double line_gap;
  double char_spacing;
  uint16_t* second;         // spare buffer, set up and cleared with the rest
  int32_t second_count;
  int32_t second_capacity;
  int32_t appended;         // 10 after codes were appended, 0 after a layout
};
extern Fktxl1Block FKTXL1;

struct Fktxl2Block {
  FlowLine* table;  // the line table
};
extern Fktxl2Block FKTXL2;

struct Fktxl3Block {
  int32_t words[3];
};
extern Fktxl3Block FKTXL3;

struct Fktxl4Block {
  FlowLine* table;  // the copy of the line table, of the same capacity
};
extern Fktxl4Block FKTXL4;

struct Fktxl5Block {
  uint16_t* codes;
  int32_t capacity;
  int32_t count;
};
extern Fktxl5Block FKTXL5;

// Double-byte code of each single-byte character, indexed by the
// character; 0 where a character has none.
struct FktxctBlock {
  uint16_t codes[256];
};
extern FktxctBlock FKTXCT;

// The text family's environment words of the flowed texts; the fifth word
// 81 asks for the English form of the messages about the double-byte text
// facility.
struct FktxenBlock {
  int32_t words[8];
};
extern FktxenBlock FKTXEN;

// The text list of the flowed-text and table commands: the elements
// listed inside a region (their model and element words), the table
// command's remembered options, the flowed-text command's frame kind and
// text parameters, and the last attention and menu pick of both.
constexpr int32_t kFktxlsMaxListed = 2000;
struct FktxlsBlock {
  int32_t model;                        // model word of every listed element
  int32_t listed;                       // listed elements, at most 2000
  int32_t selected;                     // listed elements marked selected
  int32_t elements[kFktxlsMaxListed];   // element words, in listing order
  int32_t horizontal;                   // 1 left, 2 centre, 3 right, 4 spread
  int32_t vertical;                     // 1 top, 2 equal gaps, 3 bottom
  int32_t width_fit;                    // 1 on, 2 off
  int32_t height_fit;                   // 1 on, 2 off
  int32_t confirming;                   // 1 while the flowed text's input is open
  int32_t frame_kind;                   // 0 none, 1 rectangle, 2 polygon
  int32_t params[14];                   // the flowed text's TextParams
  int32_t attention;                    // result of the last attention wait
  int32_t picked_row;                   // last menu pick; -1 outside the block
  int32_t picked_choice;
};
extern FktxlsBlock FKTXLS;

}  // extern "C"

#endif  // TARVEX_PLATFORM_COREDATA_FLOW_TEXT_BLOCKS_H
