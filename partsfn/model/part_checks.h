// The checks that every parts function runs before it touches a part.
// Each tests the pointer first, then the element type, then the sub-type;
// the first failure decides the result.  "ptr" is the address of an
// ElemPtr; a part element and its part header lie in the same model.
#ifndef TARVEX_PARTSFN_MODEL_PART_CHECKS_H
#define TARVEX_PARTSFN_MODEL_PART_CHECKS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// 0 with the PartKind in *kind for a part element; 1 for an invalid or
// erased pointer, 21 for another type or sub-type.  A failure leaves *kind
// as it was.
int32_t C_parts_ckpakind(const ElemPtr* ptr, int32_t* kind);
// The same for a part header (1 or 22); *kind is set to 0 first.
int32_t C_parts_ckphkind(const ElemPtr* ptr, int32_t* kind);
// C_parts_ckpakind; on success *header gets the part's header.
int32_t C_parts_ckpaptr(const ElemPtr* ptr, ElemPtr* header);
// C_parts_ckphkind; on success *part gets the header's part element.
int32_t C_parts_ckphptr(const ElemPtr* ptr, ElemPtr* part);
// The PartClass (1 own, 2 library, 3 reference) of a part element or part
// header; 0 when its check fails.
int32_t C_parts_ckpaclas(const ElemPtr* ptr);
int32_t C_parts_ckphclas(const ElemPtr* ptr);
// 0 for the element types that stand for parts in the drawing (2000, 2003,
// and 2005 while the test level is 0), 1 for every other type.
int32_t C_parts_ckelmtyp(int32_t type);
// C_parts_ckelmtyp of the pointed element's type.
int32_t C_parts_ckelmptr(const ElemPtr* ptr);

}  // extern "C"

#endif
