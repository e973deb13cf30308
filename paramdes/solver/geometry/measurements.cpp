#include "paramdes/solver/geometry/measurements.h"

#include <algorithm>

#include "paramdes/solver/geometry/geometry_record.h"

namespace ksl {

namespace {
inline bool point_like_centre(int32_t t) {
  return t == KSL_POINT || t == KSL_CIRCLE || t == KSL_ELLIPSE || t == kCarriedRadiusCircle;
}
}  // namespace

bool d_type_fits(int32_t type, int32_t g1, int32_t g2) {
  bool has_g2 = g2 != kNoSecondGeometry;
  switch (type) {
    case KSL_RADIUS:
      return g1 == KSL_CIRCLE && !has_g2;
    case KSL_MAJOR_RADIUS:
    case KSL_MINOR_RADIUS:
      return g1 == KSL_ELLIPSE && !has_g2;
    default:
      break;
  }
  if (!has_g2 || g1 == KSL_SET || g2 == KSL_SET) return false;
  int32_t lo = std::min(g1, g2);
  int32_t hi = std::max(g1, g2);
  switch (type) {
    case KSL_DISTANCE:
      return true;
    case KSL_ANGLE:
    case KSL_PARALLEL:
    case KSL_PERPENDICULAR:
      return g_has_direction(g1) && g_has_direction(g2);
    case KSL_CONCENTRIC:
      return point_like_centre(lo) && point_like_centre(hi);
    case KSL_COINCIDENT:
      return lo == hi || lo == KSL_POINT || (g_is_circle(g1) && g_is_circle(g2));
    case KSL_TANGENT:
      return (hi == KSL_CIRCLE || hi == KSL_ELLIPSE || hi == KSL_PARAMETRIC ||
              hi == kCarriedRadiusCircle) &&
             lo != KSL_POINT;
    case KSL_EQUAL_RADIUS:
      return g_is_circle(g1) && g_is_circle(g2);
    default:
      // Identical, symmetric, the internal types and anything unknown are
      // never admitted.
      return false;
  }
}

}  // namespace ksl
