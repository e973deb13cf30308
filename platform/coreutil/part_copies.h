// Copies of whole parts (inner to the model database stand-in).
#ifndef TARVEX_PLATFORM_COREUTIL_PART_COPIES_H
#define TARVEX_PLATFORM_COREUTIL_PART_COPIES_H

#include <cstdint>
#include <vector>

#include "common/elem.h"

namespace cu {

// The live members of a container (view, detail, part header) in chain
// order.
std::vector<ElemPtr> chain_members(const ElemPtr& container);

// Copies a part element with a new part header and copies of every member
// (nested parts copied the same way, each with a header of its own) under
// the current storing element, moved from frame f0 to frame f1; the
// headers' element words (origin, parameter and contour data) name the
// copies.  0 and the new part element, or the status of the first store
// that failed (what was made is erased again).
int32_t copy_part(const ElemPtr& part, const double* f0, const double* f1, ElemPtr* copy);

// Moves a part element from frame f0 to frame f1 in place, and with
// `whole` everything of its part too (members, nested parts with theirs).
// 0, 1 for no part.
int32_t move_part(const ElemPtr& part, const double* f0, const double* f1, bool whole);

}  // namespace cu

#endif
