// Details, symbols and compound texts turned into parts: the new part is
// made at the element's place and replaces the element when the operator
// leaves with it shown.
#ifndef TARVEX_PARTSFN_COMMANDS_ELEMENT_PARTS_H
#define TARVEX_PARTSFN_COMMANDS_ELEMENT_PARTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// 1 when an element of the type and sub-type (types[0], types[1]) can
// become a part: a detail placement (2001), a symbol (2002, sub-type 0 or
// 1) or a compound text (3018, sub-type 5).
int32_t parts_element_convertible(const int32_t* types);

// The conversion step for one picked element under the target (a part
// header or the view): attention 4 makes the part (the detail name as its
// id) and then flips between part and element, a key-in makes it with the
// keyed id.  The part is kept when the step ends with it shown, else
// erased.  The attention that ended the step (1 a new pick, 3 a key-in
// with the part kept, 5, 6), or 100 when the part cannot be made whole.
int32_t parts_make_from_element(int32_t* refusal, int32_t parts_exist, const ElemPtr* target, const int32_t* types,
                                const ElemPtr* element);

// A part made from a mirrored element mirrored back: every element of it
// about the line through the placement's origin along its direction, its
// texts first turned so that they read rightly afterwards (from_detail:
// the texts of a detail keep their angle).  0.
int32_t parts_mirror_back(const ElemPtr* part, const double* placement, int32_t from_detail);

}  // extern "C"

#endif
