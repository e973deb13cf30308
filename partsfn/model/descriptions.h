// Part descriptions: the PartDesc record (attribute 5042 of a part header)
// and its layout by the description-line table of a library record.
#ifndef TARVEX_PARTSFN_MODEL_DESCRIPTIONS_H
#define TARVEX_PARTSFN_MODEL_DESCRIPTIONS_H

#include <cstddef>
#include <cstdint>

#include "platform/coredata/coredata.h"

extern "C" {

constexpr int32_t kPartDescTextBytes = 256;
constexpr int32_t kPartDescLines = 20;
constexpr int16_t kPartDescMark = 64;  // the first word of every record built
// One line of a description as C_parts_divdesc hands it out: the text,
// terminated.
constexpr int32_t kPartDescSlotBytes = kPartDescTextBytes + 1;

// A line entry: the line's key, and where its text lies in the text area.
struct PartDescLine {
  int16_t key;
  int16_t reserved;
  int16_t position;  // 1-based: 1 is the first byte of the text area
  int16_t length;
};

struct PartDesc {
  int16_t mark;       // kPartDescMark
  int16_t zero;
  char text[kPartDescTextBytes];  // blank-filled
  int16_t line_count;             // entries in use, 0 to 20
  int16_t reserved;
  PartDescLine lines[kPartDescLines];
};
static_assert(sizeof(PartDescLine) == 8, "a line entry is 8 bytes");
static_assert(sizeof(PartDesc) == 424 && offsetof(PartDesc, text) == 4 && offsetof(PartDesc, line_count) == 260 &&
                  offsetof(PartDesc, lines) == 264,
              "PartDesc layout");

// The description as lines, one slot per line of the library's layout, in
// the layout's order: the text of the first entry with the line's key, or,
// without one, the text at the layout's own column and length.  Answers
// the number of lines.
int32_t C_parts_divdesc(PartDesc desc, LibRecord lib, char (*lines)[kPartDescSlotBytes]);
// The description as one 256-byte text area (not terminated) laid out by
// the library's line table: blanks with each line at its layout column.
int32_t C_parts_descdata(LibRecord lib, PartDesc desc, char* out);
// 1 when the whole text area is blank (an empty part), else 0.
int32_t parts_desc_isblank(PartDesc desc);

}  // extern "C"

#endif
