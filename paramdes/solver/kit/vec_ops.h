// Operations on the kit's two-dimensional vector.  Conventions: cross(a, b)
// = a.x b.y - a.y b.x; perp(v) = (v.y, -v.x).
#ifndef TARVEX_PARAMDES_SOLVER_KIT_VEC_OPS_H
#define TARVEX_PARAMDES_SOLVER_KIT_VEC_OPS_H

#include <cmath>
#include <numbers>

#include "paramdes/solver/ksl.h"

namespace ksl {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

inline vec vec_sub(const vec& a, const vec& b) { return {a.x - b.x, a.y - b.y}; }
inline vec vec_add(const vec& a, const vec& b) { return {a.x + b.x, a.y + b.y}; }
inline void vec_add_to(vec& a, const vec& b) { a.x += b.x; a.y += b.y; }
inline vec vec_scale(const vec& v, double k) { return {v.x * k, v.y * k}; }
inline vec scalar_times_vec(double k, const vec& v) { return {k * v.x, k * v.y}; }
// Positive when b lies counterclockwise of a with y pointing up: (1, 0) and (0, 1) give 1.
// Parallel vectors give 0, up to rounding.
inline double vec_cross(const vec& a, const vec& b) { return a.x * b.y - a.y * b.x; }
inline double vec_dot(const vec& a, const vec& b) { return a.x * b.x + a.y * b.y; }
// A quarter turn clockwise with y pointing up: (1, 0) becomes (0, -1). The length is kept, and
// vec_dot(vec_perp(a), b) is -vec_cross(a, b).
inline vec vec_perp(const vec& v) { return {v.y, -v.x}; }

inline double vec_length(const vec& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline double vec_distance(const vec& a, const vec& b) { return vec_length(vec_sub(a, b)); }
// (1, 0) for a vector of length exactly 0.
inline vec vec_unit(const vec& v) {
  double n = vec_length(v);
  // Avoids 0 / 0, which would give NaN. Components so small that their squares underflow to 0,
  // such as 1e-200, also end here.
  if (n == 0.0) return {1.0, 0.0};
  return {v.x / n, v.y / n};
}
// k must not be 0, as nothing here checks it.
inline vec vec_div(const vec& v, double k) { return {v.x / k, v.y / k}; }
inline vec vec_neg(const vec& v) { return {-v.x, -v.y}; }

}  // namespace ksl

#endif
