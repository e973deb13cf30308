/*
 * Solves one dimension between points and lines in closed form and reads its present value back.
 * Lines are handled through the signed offset cross(P - L0, u), which a shift of P by m along
 * perp(u) changes by m. Recorders store the side a geometry is on, and the signed placements and
 * measures turn that side into a sign, so it has to be recorded first. Placements only compose
 * into the caller's transform, while pair_measure picks a measure by the two reduced types.
 */
#include "paramdes/solver/geometry/point_line_pairs.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_pairs.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// s of the placements: a side other than 1 counts as 2.
double placement_signed(const pair_problem& p) { return problem_side(p) == 1 ? p.value : -p.value; }

}  // namespace

// A ends at B + u * value, with u pointing from B to A. With A = (5, 0), B = (0, 0) and value 3, d
// is (-5, 0), u is (1, 0) and the shift is (-2, 0), which leaves A at (3, 0).
int place_point_point(pair_problem& p, transform_record& out) {
  vec pa = problem_position_a(p);
  vec pb = problem_position_b(p);
  vec d = vec_sub(pb, pa);
  double length = vec_length(d);
  vec u{1.0, 0.0};
  if (length > res_linear()) {
    u = vec_div(vec_sub(pa, pb), length);
  } else if (std::fabs(p.value) > res_linear() && (is_circle(*p.moving) || is_circle(*p.reference))) {
    // Concentric circles: the help points say along which line.
    vec h = vec_sub(problem_help_point_b(p), problem_help_point_a(p));
    // Help points that coincide as well leave u at its default (1, 0), so the direction stays
    // defined.
    double n = vec_length(h);
    if (n > res_linear()) u = vec_div(h, n);
  }
  out.translate(vec_add(d, vec_scale(u, p.value)));
  return 1;
}

int place_point_offset(pair_problem& p, const vec& offset, transform_record& out) {
  out.translate(vec_sub(vec_add(problem_position_b(p), offset), problem_position_a(p)));
  return 2;
}

int place_point_line(pair_problem& p, transform_record& out) {
  vec u = problem_line_direction_b(p);
  vec l0 = problem_line_point_b(p);
  // c is minus the present offset of A, so a shift by c + s brings the offset to s. With u = (1,
  // 0), L0 at the origin, A = (4, 5) and s = 3, c is 5 and A moves 8 along (0, -1) to (4, -3).
  double c = vec_cross(vec_sub(l0, problem_position_a(p)), u);
  out.translate(vec_scale(vec_perp(u), c + placement_signed(p)));
  return 1;
}

int place_line_point(pair_problem& p, transform_record& out) {
  vec u = problem_line_direction_a(p);
  vec la = problem_line_point_a(p);
  // Here the line moves, which lowers the point's offset by the length of the shift, hence c - s.
  double c = vec_cross(vec_sub(problem_position_b(p), la), u);
  out.translate(vec_scale(vec_perp(u), c - placement_signed(p)));
  return 1;
}

int solve_line_line(pair_problem& p, transform_record& out, const vec* centre) {
  double theta = p.first_end ? p.value : -p.value;
  vec da = problem_line_direction_a(p);
  vec db = problem_line_direction_b(p);
  // Sine and cosine of the angle from dA to dB. With dA = (1, 0), dB = (0, 1) and theta 30 degrees
  // they are 1 and 0, and the turn below gets sine 0.866 and cosine 0.5, which is 60 degrees.
  double cr = vec_cross(da, db);
  double dt = vec_dot(da, db);
  double ct = std::cos(theta), st = std::sin(theta);
  vec at;
  if (centre) {
    at = *centre;
  } else {
    // Turning about the corner keeps it where it is; a value that makes the
    // lines parallel has no corner to keep, and a turn about where they
    // meet would lay the moving line onto the other one, an offset that no
    // dimension gave.  So it turns about its own point, as a parallel does.
    bool parallel_kind = p.dimension && std::fabs(st) <= res_angular();
    if (std::fabs(cr) <= res_angular() || parallel_kind) {
      at = problem_line_point_a(p);
    } else {
      vec pa = problem_line_point_a(p);
      vec pb = problem_line_point_b(p);
      at = vec_add(pa, vec_scale(da, vec_cross(vec_sub(pb, pa), db) / cr));
    }
  }
  // Turn by (angle from dA to dB) - theta.
  rotate_ccw(out, at, cr * ct - dt * st, dt * ct + cr * st);
  return 1;
}

int place_line_line_distance(pair_problem& p, transform_record& out) {
  double s = placement_signed(p);
  vec da = problem_line_direction_a(p);
  vec db = problem_line_direction_b(p);
  // Lines that are not parallel are refused with -1, and out is left as it was.
  if (std::fabs(vec_cross(da, db)) > res_angular()) return -1;
  vec lb = problem_line_point_b(p);
  vec t = p.first_end ? vec_sub(lb, vec_scale(vec_perp(da), s))
                      : vec_add(lb, vec_scale(vec_perp(db), s));
  // t is a point the moved line must pass through. Only the part of the way across db is used, so
  // the line does not slide along itself.
  out.translate(vec_scale(vec_perp(db), vec_cross(vec_sub(t, problem_line_point_a(p)), db)));
  return 1;
}

namespace {
// The side of a point-like geometry against a line; h is the help point on
// the point-like geometry, asked only when it is a circle whose centre lies
// on the line.
int side_of(const vec& point, const vec& line_point, const vec& u, bool circle,
            const pair_problem& p, bool help_on_a) {
  vec l0 = line_point;
  // A point lying on the line's own base point gives no usable unit vector, so the base slides
  // along u, which leaves the line the same.
  if (vec_length(vec_sub(point, l0)) < res_linear())
    l0 = vec_add(l0, vec_scale(u, 0.01 * res_linear() / res_angular()));
  double c = vec_cross(vec_unit(vec_sub(point, l0)), u);
  if (std::fabs(c) < res_angular() && circle) {
    vec h = help_on_a ? problem_help_point_a(p) : problem_help_point_b(p);
    // The difference is taken the other way round than above, so a help point on side 2 records
    // side 1.
    c = vec_cross(vec_sub(l0, h), u);
  }
  return c < 0.0 ? 2 : 1;
}
}  // namespace

int record_point_line_side(pair_problem& p) {
  set_problem_side(p, side_of(problem_position_a(p), problem_line_point_b(p),
                              problem_line_direction_b(p), is_circle(*p.moving), p, true));
  return 0;
}

int record_line_point_side(pair_problem& p) {
  set_problem_side(p, side_of(problem_position_b(p), problem_line_point_a(p),
                              problem_line_direction_a(p), is_circle(*p.reference), p, false));
  return 0;
}

int record_line_line_side(pair_problem& p) {
  vec la = problem_line_point_a(p), lb = problem_line_point_b(p);
  // The first end's line is the frame, as in place_line_line_distance and measure_line_line; an
  // offset of zero records side 1.
  double c = p.first_end ? vec_cross(vec_sub(lb, la), problem_line_direction_a(p))
                         : vec_cross(vec_sub(la, lb), problem_line_direction_b(p));
  set_problem_side(p, c < 0.0 ? 2 : 1);
  return 1;
}

int record_nothing(pair_problem&) { return 0; }

int measure_point_point(const pair_problem& p, double* out) {
  *out = vec_length(vec_sub(problem_position_a(p), problem_position_b(p)));
  return 1;
}

int measure_point_line(const pair_problem& p, double* out) {
  // A negative result means that the point has left the recorded side.
  vec d = vec_scale(vec_sub(problem_position_a(p), problem_line_point_b(p)), measure_sign(p));
  *out = vec_cross(d, problem_line_direction_b(p));
  return 1;
}

int measure_line_point(const pair_problem& p, double* out) {
  vec d = vec_scale(vec_sub(problem_position_b(p), problem_line_point_a(p)), measure_sign(p));
  *out = vec_cross(d, problem_line_direction_a(p));
  return 1;
}

int measure_line_line(const pair_problem& p, double* out) {
  // The first end's line is the frame.
  vec la = problem_line_point_a(p), lb = problem_line_point_b(p);
  vec da = problem_line_direction_a(p), db = problem_line_direction_b(p);
  // For crossing lines out still receives the distance between the two line points, and the return
  // value 0 marks it as no parallel distance.
  if (std::fabs(vec_cross(da, db)) > res_angular()) {
    *out = vec_length(vec_sub(la, lb));
    return 0;
  }
  double k = measure_sign(p);
  *out = p.first_end ? vec_cross(vec_scale(vec_sub(lb, la), k), da)
                     : vec_cross(vec_scale(vec_sub(la, lb), k), db);
  return 1;
}

int line_line_angle(const pair_problem& p, double* out) {
  vec da = problem_line_direction_a(p), db = problem_line_direction_b(p);
  *out = angle_0_2pi(vec_cross(da, db), vec_dot(da, db));
  return 1;
}

int pair_measure(const pair_problem& p, double* out) {
  // The reference counts eightfold: a moving point (0) against a reference line (1) gives 8 * 1 +
  // 0 = 8, measure_point_line.
  switch (8 * g_reduced_type(p.reference->type) + g_reduced_type(p.moving->type)) {
    case 0:
      return measure_point_point(p, out);
    case 1:
      return measure_line_point(p, out);
    case 3:
      return measure_curve_point(p, out);
    case 8:
      return measure_point_line(p, out);
    case 9:
      return measure_line_line(p, out);
    case 11:
      return measure_curve_line(p, out);
    case 24:
      return measure_point_curve(p, out);
    case 25:
      return measure_line_curve(p, out);
    case 27:
      return measure_curve_curve(p, out);
    default:
      return 0;
  }
}

double pair_signed_distance(const geometry_record& a, const geometry_record& b) {
  vec l0 = g_line_point(b), u = g_line_direction(b);
  if (g_reduced_type(a.type) != 1) return vec_cross(vec_sub(g_position(a), l0), u);
  vec x;
  if (!line_intersection(a, b, &x)) return vec_cross(vec_sub(g_line_point(a), l0), u);
  return vec_dot(vec_sub(x, l0), u);
}

int line_side(const geometry_record& p, const geometry_record& q, const geometry_record& line,
              dimension_record& record) {
  double along = vec_dot(vec_sub(g_position(p), g_position(q)), g_line_direction(line));
  record.flags1 = along < 0.0 ? 2 : 1;
  return 1;
}

double signed_offset(const geometry_record& p, const geometry_record& q,
                     const geometry_record& line, const dimension_record& record) {
  // With an offset of -4 at recording, line_side stores 2 and this returns 4; a negative result
  // later means that P and Q have changed order along the line.
  double k = record.flags1 == 2 ? -1.0 : 1.0;
  return vec_dot(vec_scale(vec_sub(g_position(p), g_position(q)), k), g_line_direction(line));
}

double angle_0_2pi(double y, double x) { return full_angle(y, x); }

void vec_sub_from(vec& p, double dx, double dy) {
  p.x -= dx;
  p.y -= dy;
}

}  // namespace ksl
