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
// copies, and each new header lies in the sets its original lies in (a
// copy of a shared part is another use of it).  0 and the new part element, or the status of the first store
// that failed (what was made is erased again).  Without join_sets the copy
// and its nested parts lie in no set: an independent copy (code 1021) or
// one the parts module shares itself (1121).
int32_t copy_part(const ElemPtr& part, const double* f0, const double* f1, ElemPtr* copy, bool join_sets = true);

// Moves a part element from frame f0 to frame f1 in place, and with
// `whole` everything of its part too (members, nested parts with theirs).
// 0, 1 for no part.
int32_t move_part(const ElemPtr& part, const double* f0, const double* f1, bool whole);

// A segment of a part's contour data (the five doubles of a line (type 2)
// or an arc (type 3) record), or a point (type 1, x and y), moved from
// frame f0 to frame f1.
void move_segment(int32_t type, double* record, const double* f0, const double* f1);

// The contour data of a part header (the element its data word 28 names)
// moved from frame f0 to frame f1: every segment of every contour.  0; 1
// for no part header or contour data that does not hold what it counts.
int32_t move_contours(const ElemPtr& header, const double* f0, const double* f1);

}  // namespace cu

#endif
