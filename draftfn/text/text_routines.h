// Block 17, texts: what the family's files share and its tests reach.
#ifndef TARVEX_DRAFTFN_TEXT_TEXT_ROUTINES_H
#define TARVEX_DRAFTFN_TEXT_TEXT_ROUTINES_H

#include <cstdint>

#include "platform/coredata/coredata.h"
#include "platform/coredata/text_blocks.h"

namespace fktx __attribute__((visibility("hidden"))) {

constexpr int32_t kBlock = 17;
constexpr int32_t kItemMenu = 14;   // the family's item menu
constexpr int32_t kPromptItem = 29;  // "choose an item"

// 1 when the text holds anything besides the layout codes of the text
// encoding; 0 for layout codes only or no bytes at all.  KANJI's
// two-byte-unit word chooses between bytes and 16-bit units (high byte
// first).
int32_t hastext(int32_t len, const char* text);

// The least body of an item whose commands have not landed: it waits for
// a menu pick or the end into the command state and reads a menu pick.
int32_t least_item();

// The placement marker: put at a position (a refused store leaves none),
// removed (taken off the display and deleted) when there is one.
void marker_put(const double* position);
void marker_remove();
ElemPtr marker_element();

}  // namespace fktx

#endif
