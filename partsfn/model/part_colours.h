// Part-header colours in part mode, and the target mark of a transfer.
#ifndef TARVEX_PARTSFN_MODEL_PART_COLOURS_H
#define TARVEX_PARTSFN_MODEL_PART_COLOURS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Header colours of the parts in part mode.
constexpr int32_t kPartsColourInCurrent = 0x80;  // nested in the current part
constexpr int32_t kPartsColourOther = 0x81;

// Repaints the part elements of the current view or detail in part mode:
// the current part takes the colour of its top-level part, the parts
// nested in it 0x80, all others 0x81.  0; 212 when the nesting cannot be
// listed.
int32_t C_parts_setphcol();
// Marks the part as the target: work buffer 2 of its model cleared and its
// bit set.  0, or 1 for no element.
int32_t C_parts_settarpa(const ElemPtr* part);
// The first element of the model named by out's model word whose target
// mark is set, the mark taken off; 101 when the model cannot be made
// current, 28 when nothing is marked.
int32_t C_parts_gettarpa(int32_t model, ElemPtr* out);

}  // extern "C"

#endif
