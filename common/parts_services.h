// Services of partsfn that paramdes and draftfn call.  The three modules
// resolve one another's symbols when they are loaded together; the
// declarations live here so that none of them includes another's folders.
#ifndef TARVEX_COMMON_PARTS_SERVICES_H
#define TARVEX_COMMON_PARTS_SERVICES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Drops the hidden-line information of a point, line, arc or curve (types
// 1, 2, 3, 15 and 21): its application data 5101 and, when that was
// there, its hidden mark.  Other elements are left alone.
void C_parts_rmvhdinf(const ElemPtr* element);

// The part header of the active part of a part model; 0/0 (and 28) when
// there is none, else 0.
int32_t C_parts_gtactph(ElemPtr* header);

// The parts module's model-mode word, read and set around changes that the
// parts module must take as its own.
int32_t C_parts_gtmodelm();
int32_t C_parts_stmodelm(int32_t value);

// Marks a part parametric when a member lies in a constraint set other
// than a lone axis set, plain again when none does.
int32_t C_parts_chparmpa(const ElemPtr* part);

}  // extern "C"

#endif
