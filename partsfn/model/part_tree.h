// The walk through the part tree step by step, hanging an element under
// another part, the isolated display of the active parts, and element
// services of the parts module: the 16-bit header-end value, erasing a
// split element, erasing a set with its attribute list, and clearing the
// hidden state of every element.
#ifndef TARVEX_PARTSFN_MODEL_PART_TREE_H
#define TARVEX_PARTSFN_MODEL_PART_TREE_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// States of C_parts_gtnxpart.
enum PartsTreeStep : int32_t {
  PARTS_STEP_OUTERMOST = 1,  // the outermost part enclosing `from`
  PARTS_STEP_ENCLOSING = 2,  // the part directly enclosing it
  PARTS_STEP_FIRST = 3,      // the first part inside `from` (a part header or view-level element)
  PARTS_STEP_NEXT = 4,       // the next part beside it, wrapping round
  PARTS_STEP_PREVIOUS = 5,   // the previous part beside it, wrapping round
  PARTS_STEP_NEXT_END = 6,   // the next, without wrapping
  PARTS_STEP_PREVIOUS_END = 7,
};
// Option 1 takes parts of any kind, option 2 own parts only (a `from` of
// another kind gives 1).  0 found; 10 for a bad state or option, no
// enclosing part or nothing found; 28 (option 2) when a hidden or marked
// part was met: for states 1 and 2 the part given is not shown, for the
// others one was passed over and the outputs hold the part found after it
// or the last element visited; else the part-header check's code.
int32_t C_parts_gtnxpart(int32_t state, int32_t option, const ElemPtr* from, ElemPtr* part, ElemPtr* header);
// Moves an element (a part element or any member) to the end of the
// members of a part header or view-level element.  Refusals first: 6 when
// the element's nesting cannot be read (the general error dialog is
// shown); the nesting check's code when the new container would nest it
// too deep; the loop check's code, or 12 for a loop.
int32_t C_parts_associmv(const ElemPtr* container, const ElemPtr* element);
// Mode 1: every view and detail with an active part shows that part alone;
// mode 0 shows them whole again; 10 for another mode.
int32_t parts_show_active_only(int32_t mode);
// The header-end value: two 8-bit fields, high byte first.
int32_t parts_get_hend(const ElemPtr* element);
int32_t parts_set_hend(const ElemPtr* element, int32_t value);
// Erases a split element: a sub-type 3 element itself, else every split
// piece still attached to it one by one, then the element.  0, or the
// failing call's code (also in *error).
int32_t C_parts_delspl(const ElemPtr* element, int32_t* error);
// Erases a set element (3 when that fails), empties every slot of its
// attribute list from the last to the first and clears the list's state
// word.  0.
int32_t C_parts_rmsetatr(const ElemPtr* set);
// In model mode, deletes the hidden state of every element of classes 1,
// 2, 3, 4 and 6.
int32_t parts_delhide_all();

}  // extern "C"

#endif
