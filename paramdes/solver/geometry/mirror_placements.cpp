#include "paramdes/solver/geometry/mirror_placements.h"

#include <cmath>

#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/pair_transforms.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// Turns the axis line m so that its direction becomes h, about its line
// point, and then moves it across so that it passes through c.
void turn_axis_through(const geometry_record& m, const vec& h, const vec& c, transform_record& t) {
  vec a = g_direction(m);
  transform_record turn;
  rotate_ccw(turn, g_line_point(m), vec_cross(a, h), vec_dot(a, h));
  geometry_record turned = m;
  g_apply_transform(turn, turned);
  turn.compose(t);
  vec n;
  nearest_point(&n, c, turned, nullptr);
  t.translate(vec_sub(c, n));
}

}  // namespace

vec problem_direction_a(const pair_problem& p) { return g_direction(*p.moving); }
vec problem_direction_b(const pair_problem& p) { return g_direction(*p.reference); }

int place_mirror_point(pair_problem& p, pair_problem& q, transform_record& t) {
  mirror_point_move(*p.moving, *p.reference, *q.reference, t);
  return 2;
}

int place_mirror_line(pair_problem& p, pair_problem& q, transform_record& t) {
  mirror_line_move(*p.moving, *p.reference, *q.reference, problem_side(p), t);
  return 2;
}

int place_mirror_curve(pair_problem& p, pair_problem& q, transform_record& t) {
  mirror_ellipse_move(*p.moving, *p.reference, *q.reference, problem_side(p), t);
  return 3;
}

int record_symmetric_none(pair_problem&, pair_problem&) { return 0; }

int record_symmetric_side(pair_problem& p, pair_problem& q) {
  vec mirrored;
  reflect_direction(&mirrored, problem_direction_b(p), *q.reference);
  set_problem_side(p, vec_dot(problem_direction_a(p), mirrored) < 0.0 ? 2 : 1);
  return 0;
}

int axis_from_points(pair_problem& p1, pair_problem& p2, transform_record& t) {
  const geometry_record& m = *p1.moving;
  vec a = g_direction(m);
  vec r1 = problem_position_b(p1), r2 = problem_position_b(p2);
  vec diff = vec_sub(r2, r1);
  // Two coincident references give no direction: the axis keeps its own and
  // only moves through the common point.
  vec h = vec_length(diff) >= res_linear() ? vec_perp(vec_unit(diff)) : a;
  if (vec_dot(a, h) < 0.0) h = vec_neg(h);
  turn_axis_through(m, h, vec_scale(vec_add(r1, r2), 0.5), t);
  return 2;
}

int axis_from_lines(pair_problem& p1, pair_problem& p2, transform_record& t) {
  const geometry_record& m = *p1.moving;
  vec a = g_direction(m);
  vec d1 = problem_line_direction_b(p1), d2 = problem_line_direction_b(p2);
  vec l1 = problem_line_point_b(p1), l2 = problem_line_point_b(p2);
  double cr = vec_cross(d1, d2);
  vec c, h;
  if (std::fabs(cr) > res_angular()) {
    // Crossing lines: the axis is a bisector through their crossing.
    c = vec_add(l1, vec_scale(d1, vec_cross(vec_sub(l2, l1), d2) / cr));
    h = vec_unit(vec_scale(vec_add(d1, d2), 0.5));
    // Of the two bisectors, the one nearer the axis's present direction.
    if (std::fabs(vec_dot(a, h)) < std::fabs(vec_cross(a, h))) h = vec_perp(h);
  } else {
    // Parallel lines: only their midline mirrors one onto the other, so the
    // axis takes the lines' direction however it is drawn.
    vec f;
    nearest_point(&f, l1, *p2.reference, nullptr);
    c = vec_scale(vec_add(l1, f), 0.5);
    h = d1;
  }
  if (vec_dot(a, h) < 0.0) h = vec_neg(h);
  turn_axis_through(m, h, c, t);
  return 2;
}

}  // namespace ksl
