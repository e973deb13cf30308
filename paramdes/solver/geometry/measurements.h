// Measurements and relations between geometries.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_MEASUREMENTS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_MEASUREMENTS_H

#include <cstdint>

namespace ksl {

inline constexpr int32_t kNoSecondGeometry = -1;

// Whether a dimension of the type may join geometries of the given types
// (g2 kNoSecondGeometry for a radius dimension on one geometry).
bool d_type_fits(int32_t type, int32_t g1, int32_t g2);

}  // namespace ksl

#endif
