// Part mode: the active part of the current view or detail.
#ifndef TARVEX_PARTSFN_MODEL_PART_MODE_H
#define TARVEX_PARTSFN_MODEL_PART_MODE_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Makes an own part the active part (mode 1 also redraws); 0 or a refusal
// (1, 13, 15, 16, or the code of the view check).  Until part mode is
// built this activates nothing and refuses with 1.
int32_t C_parts_stactive(int32_t mode, const ElemPtr* part);

}  // extern "C"

#endif
