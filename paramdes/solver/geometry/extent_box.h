// A box that grows to hold the points added to it; the numeric solver sizes
// its reference frame from the box of a group's geometry.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_EXTENT_BOX_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_EXTENT_BOX_H

#include <algorithm>

#include "paramdes/solver/ksl.h"

namespace ksl {

struct extent_box {
  int count = 0;
  double min_x = 0.0;
  double max_x = 0.0;
  double min_y = 0.0;
  double max_y = 0.0;
};

inline void extent_clear(extent_box& b) { b = extent_box{}; }

inline void extent_add(extent_box& b, double x, double y) {
  if (b.count == 0) {
    b.min_x = b.max_x = x;
    b.min_y = b.max_y = y;
  } else {
    // Written as "not >=" so that a NaN bound is replaced.
    if (!(b.max_x >= x)) b.max_x = x;
    if (x < b.min_x) b.min_x = x;
    if (!(b.max_y >= y)) b.max_y = y;
    if (y < b.min_y) b.min_y = y;
  }
  ++b.count;
}

inline double extent_size(const extent_box& b) {
  return std::max(b.max_y - b.min_y, b.max_x - b.min_x);
}

inline vec extent_centre(const extent_box& b) {
  return {(b.min_x + b.max_x) * 0.5, (b.min_y + b.max_y) * 0.5};
}

inline bool extent_valid(const extent_box& b) { return b.count > 1; }

}  // namespace ksl

#endif
