// Membership of parts: elements moved under a part header and back under
// the current view or detail, and nested parts shared through parent sets.
#ifndef TARVEX_PARTSFN_MODEL_PART_MEMBERSHIP_H
#define TARVEX_PARTSFN_MODEL_PART_MEMBERSHIP_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Moves the element under the part's header (the pointer is updated); 0,
// 10 for an element of another model, 1 outside the active model, the
// part check's code, 100 when the move fails.  A split piece (type 15,
// sub-type 2) is passed over.  Any mode but 2 shows the moved element as
// the old one was shown.
int32_t C_parts_addelem(int32_t mode, const ElemPtr* part, ElemPtr* element);
// Moves a direct member back under the current view or detail; the same
// codes, and 25 for an element that is not a direct member.
int32_t C_parts_rmelem(int32_t mode, const ElemPtr* part, ElemPtr* element);
// The move itself, under the current storing element, with the member-move
// switch of SETAT and the inheritance switches set around it; 0 or 100.
int32_t parts_move_element(const ElemPtr* element, ElemPtr* moved);
// Shares the parts nested in the second part with those nested in the
// first, node by node of their nesting lists; 0 (also when the two top
// parts lie under different owners), 1 when a header of the second tree
// already lies in a set, 100 when a set cannot be made or added to, 212
// when a nesting list cannot be built.
int32_t C_parts_adshared(const ElemPtr* first, const ElemPtr* second);
// Takes the part's header out of its parent set; the check's code or 0.
int32_t C_parts_rmshared(const ElemPtr* part);

}  // extern "C"

#endif
