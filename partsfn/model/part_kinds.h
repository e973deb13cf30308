// Changes of a part's kind as its role changes: an own part made a library
// part when it is filed, a library part made local again, and a part made
// parametric or plain by the constraints on its members.
#ifndef TARVEX_PARTSFN_MODEL_PART_KINDS_H
#define TARVEX_PARTSFN_MODEL_PART_KINDS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Makes an own part a library part (mode 2 only, else 10; 1 for a part of
// another class): its description by id stays with it and goes on to the
// next own part of its id, the library name (8 characters) is stored, and
// 10 becomes 11, 20 becomes 21.  Errors of the description and name stores.
int32_t C_parts_chgglobl(int32_t mode, const ElemPtr* part, const char* library);
// The same for every use of a shared part, each taken out of the parent set
// in turn, so that the sharing ends; 21 for no part element.
int32_t parts_chgglobl_members(const ElemPtr* part, const char* library);
// Makes a library part (else 1) and every part enclosing it own parts
// again: the library name goes, an own description is kept by id where no
// own part of the id carries one.  0 or the failing store's code.
int32_t C_parts_chglocal(const ElemPtr* part);
// Makes the part parametric when a member lies in a constraint set other
// than a lone set of type 3030 and kind 1, plain again when none does.  0
// or the part check's code.
int32_t C_parts_chparmpa(const ElemPtr* part);
// 1 when a member of the header is a parametric element, else 0.
int32_t parts_has_param_elem(const ElemPtr* header);

}  // extern "C"

#endif
