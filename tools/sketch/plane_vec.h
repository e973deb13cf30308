// Plane vector arithmetic for the sketch picture.
#ifndef TARVEX_TOOLS_SKETCH_PLANE_VEC_H
#define TARVEX_TOOLS_SKETCH_PLANE_VEC_H

#include <cmath>

#include "paramdes/solver/ksl.h"

namespace sketch::plane {

using ksl::vec;

inline vec add(vec a, vec b) { return {a.x + b.x, a.y + b.y}; }
inline vec sub(vec a, vec b) { return {a.x - b.x, a.y - b.y}; }
inline vec mul(vec a, double k) { return {a.x * k, a.y * k}; }
inline double dot(vec a, vec b) { return a.x * b.x + a.y * b.y; }
inline double cross(vec a, vec b) { return a.x * b.y - a.y * b.x; }
inline double len(vec a) { return std::hypot(a.x, a.y); }
// Turned a quarter counter-clockwise.
inline vec perp(vec a) { return {-a.y, a.x}; }
// a scaled to length 1; `fallback` for a null vector.
inline vec unit(vec a, vec fallback = {1.0, 0.0}) {
  double n = len(a);
  return n > 0.0 ? mul(a, 1.0 / n) : fallback;
}

}  // namespace sketch::plane

#endif
