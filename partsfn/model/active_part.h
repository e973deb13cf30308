// The active part of the current view or detail, and the current view or
// detail itself.
#ifndef TARVEX_PARTSFN_MODEL_ACTIVE_PART_H
#define TARVEX_PARTSFN_MODEL_ACTIVE_PART_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The part-mode bit of a view's or detail's cell information.
constexpr int32_t kPartsCellPartMode = 1;

// The active part element: the part recorded in the cell information of
// the current view or detail while its part-mode bit is set, in the
// current model; 0/0 when the bit is clear or the element is gone.  0, or
// 28 with 0/0.
int32_t C_parts_gtactpa(ElemPtr* part);
// The part header of the active part, 0/0 (and 28) when there is none.
int32_t C_parts_gtactph(ElemPtr* header);
// The current view or detail; 1 when it is a detail, 0 for a view.
int32_t C_parts_getvdp(ElemPtr* view);

}  // extern "C"

#endif
