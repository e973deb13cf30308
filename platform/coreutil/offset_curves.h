// Offset curves (type 15, sub-type 2): 11 words, the first four doubles
// copied from the source curve, the offset distance in double 4 and the
// element pointer of the base curve (same model) in word 10.  A point of
// the offset curve is the base curve's point moved by the distance along
// the base's left normal (-ty, tx).
#ifndef TARVEX_PLATFORM_COREUTIL_OFFSET_CURVES_H
#define TARVEX_PLATFORM_COREUTIL_OFFSET_CURVES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

constexpr int32_t kOffsetCurveWords = 11;

// The point of a curve (type 15; an offset curve through its base) nearest
// a point, with the unit tangent there; status 0, or 1 when there is none.
int32_t C_mgqry_crvnpt(const ElemPtr* curve, const double* point, double* foot, double* tangent,
                       int32_t* status);
// Finishes a new offset curve: status 0, or 1 when word 10 names no curve
// of its model that is not itself an offset curve.
int32_t C_mgcrt_ofsfin(const ElemPtr* curve, int32_t* status);

}  // extern "C"

#endif
