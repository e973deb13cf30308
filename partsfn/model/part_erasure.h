// Erasure of parts: a part with everything nested in it, deepest first; the
// members, data elements and header of one part header; and the release of
// an element's storage by hand through the storage views, with the header's
// removal from the model's part-header list.
#ifndef TARVEX_PARTSFN_MODEL_PART_ERASURE_H
#define TARVEX_PARTSFN_MODEL_PART_ERASURE_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Erases the part and every part nested in it, bottom up (mode 1 the part's
// own header too, any other mode keeps it with its origin element); 0, 1
// when the nesting cannot be listed, 212 when memory runs out.
int32_t C_parts_erasepa(int32_t mode, const ElemPtr* part);
// Takes a part out of the drawing for good: C_parts_erasepa (1) and then
// the part element itself, which C_parts_erasepa leaves to its caller (its
// header slot would otherwise be handed to the next part while the element
// still names it).  C_parts_erasepa's code; the element stays when that
// fails.
int32_t parts_erase_whole(const ElemPtr* part);
// Mode 1 erases the members, data elements and the header itself; mode 2
// keeps the header and its origin element.  0.
int32_t C_parts_eraseph(int32_t mode, const ElemPtr* header);
// Releases an element's storage by hand: the owner word of its data block,
// then its header slot onto the free chain and its header words cleared.
// A growth that fails sets message flag 4 and skips its write.
void parts_release_storage(const ElemPtr* element);
// Takes the header out of the part-header list of its model (the later
// slots move down and their recorded slots are lowered).
void parts_remove_from_header_list(const ElemPtr* header);

}  // extern "C"

#endif
