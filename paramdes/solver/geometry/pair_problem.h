// One dimension seen from the geometry being placed: the record that the
// closed-form routines of the placement dispatch receive.  Problems live on
// the stack of the dispatching operation; routines may rewrite the value
// and the moving geometry in them.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_PAIR_PROBLEM_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_PAIR_PROBLEM_H

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/measurements.h"

namespace ksl {

struct pair_problem {
  const geometry_record* moving = nullptr;     // A: the geometry being placed (or a copy)
  const geometry_record* reference = nullptr;  // B: the geometry at the other end
  dimension_record* dimension = nullptr;       // may be null (an axis seen as a reference)
  int first_end = 1;                           // 1 when A is the dimension's first end
  int orientation = 0;                         // the d_node's orientation code, or 0
  double value = 0.0;                          // the value to reach
};

// The recorded side of the problem's dimension: 1 or 2, 0 before any
// recording (or without a dimension).
inline int problem_side(const pair_problem& p) { return p.dimension ? p.dimension->flags1 : 0; }
inline void set_problem_side(pair_problem& p, int side) {
  if (p.dimension) p.dimension->flags1 = side;
}

inline vec problem_position_a(const pair_problem& p) { return g_position(*p.moving); }
inline vec problem_position_b(const pair_problem& p) { return g_position(*p.reference); }
inline vec problem_line_point_a(const pair_problem& p) { return g_line_point(*p.moving); }
inline vec problem_line_point_b(const pair_problem& p) { return g_line_point(*p.reference); }
inline vec problem_line_direction_a(const pair_problem& p) { return g_line_direction(*p.moving); }
inline vec problem_line_direction_b(const pair_problem& p) {
  return g_line_direction(*p.reference);
}
// The dimension's help point on A or B (the position when there is none).
inline vec problem_help_point_a(const pair_problem& p) {
  vec h = g_position(*p.moving);
  if (p.dimension) d_help_point_now(&h, *p.moving, *p.dimension);
  return h;
}
inline vec problem_help_point_b(const pair_problem& p) {
  vec h = g_position(*p.reference);
  if (p.dimension) d_help_point_now(&h, *p.reference, *p.dimension);
  return h;
}

// The sign of the measures: -1 on side 2, else +1.
inline double measure_sign(const pair_problem& p) { return problem_side(p) == 2 ? -1.0 : 1.0; }

// Stores the help parameter on the curve in the problem's dimension, when
// it has one.
inline void store_parameter(const pair_problem& p, const geometry_record& curve, double t) {
  if (p.dimension) d_set_help_parameter(curve, *p.dimension, t);
}

// Composes into t the counter-clockwise rotation about the centre whose
// sine and cosine are given.  (The transform record keeps the clockwise
// sine.)
inline void rotate_ccw(transform_record& t, const vec& centre, double sine, double cosine) {
  t.rotate_about(centre, -sine, cosine);
}

}  // namespace ksl

#endif
