/*
 * Finds the position of a point-like geometry or a line held by two dimensions, at least one of
 * them to a curve. Apart from the angle case, a placement turns values and sides into signed
 * offsets, reduces the two working copies to one rigid difference (v for points, separation and
 * factor for lines) and runs Newton from the present contacts. A root of the second, tangent
 * function replaces the first only when it meets the dimensions within res_linear. The transform
 * and the stored curve parameters change after that.
 */
#include "paramdes/solver/geometry/curve_placements.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_pairs.h"
#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/curve_root_functions.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// value, negated when the side is 2 or more.
double value_below_side_two(const pair_problem& p) {
  // Not interchangeable with aimed_offset in curve_pairs.cpp: for value 5 and side 0 this gives 5,
  // the other -5.
  return problem_side(p) >= 2 ? -p.value : p.value;
}

vec normal_of(const vec& tangent) { return vec_perp(vec_unit(tangent)); }

vec offset_point(const geometry_record& curve, double t, double s) {
  vec at{0.0, 0.0}, tangent{0.0, 0.0};
  g_curve_evaluate(&at, &tangent, nullptr, curve, t);
  return vec_add(at, vec_scale(normal_of(tangent), s));
}

// Translates out so that the point-like copy goes to the offset point of
// the curve at t; false for a degenerate tangent there.
bool move_to_offset_point(const pair_problem& p, const geometry_record& curve, double t, double s,
                          transform_record& out) {
  vec at, tangent;
  if (!curve_frame(curve, t, &at, &tangent)) return false;
  vec target = vec_add(at, vec_scale(normal_of(tangent), s));
  // The step is measured from p.moving, the copy tied to this curve; the other copy follows
  // because the two are one rigid group.
  out.translate(vec_sub(target, g_position(*p.moving)));
  return true;
}

// The separation of the two copies of a line across the first one's
// direction; false when they are not parallel.  d1 and the factor that
// turns the second copy's offsets into the first one's frame come out.
bool line_copies_offset(const pair_problem& p1, const pair_problem& p2, double* separation,
                        double* direction_factor) {
  const double lin = res_linear(), ang = res_angular();
  if (!g_parallel(*p1.moving, *p2.moving, lin, ang)) return false;
  *separation = 0.0;
  *direction_factor = 1.0;
  if (g_coincident(*p1.moving, *p2.moving, lin, ang)) return true;
  // The separation is the second line's offset from the first along perp(d1). With d1 = (1, 0),
  // the first line through (0, 0) and the second through (0, 4), it is 0 * 0 - 4 * 1 = -4.
  vec d1 = g_line_direction(*p1.moving), d2 = g_line_direction(*p2.moving);
  *separation = vec_cross(vec_sub(g_line_point(*p2.moving), g_line_point(*p1.moving)), d1);
  if (vec_dot(d1, d2) < 0.0) *direction_factor = -1.0;
  return true;
}

// Turns out about l0 so that the direction dx runs along target, unless
// they are parallel already.
void turn_onto_unless_parallel(transform_record& out, const vec& l0, const vec& dx,
                               const vec& target) {
  double sn = vec_cross(target, dx);
  if (std::fabs(sn) > res_angular()) out.rotate_about(l0, sn, vec_dot(target, dx));
}

// Places the point of p at the offset point (at s) of the curve where f
// has its root, found from t0.  Where f's iteration passed near a double
// root (its tangency watch), the better conditioned function that
// make_g makes (only then: making one reads the curve's limits) is solved
// from there, and its root taken where accepts(root).
template <typename F, typename MakeG, typename Accepts>
int place_at_offset_root(pair_problem& p, const geometry_record& curve, double s, double t0, F& f,
                         MakeG make_g, Accepts accepts, transform_record& out) {
  double t = 0.0;
  bool ok = newton_1d(&t, f, t0);
  // Newton converges poorly at a double root, so a failed but watched iteration still gets the
  // second solve. If that gives nothing acceptable, a converged root of f stands.
  if (!ok && !f.watch) return -1;
  if (f.watch) {
    auto g = make_g();
    double t2 = 0.0;
    if (newton_1d(&t2, g, f.watch_t) && accepts(t2)) {
      t = t2;
      ok = true;
    }
  }
  if (!ok) return -1;
  if (!move_to_offset_point(p, curve, t, s, out)) return -1;
  store_parameter(p, curve, t);
  return 2;
}

}  // namespace

int place_point_point_curve(pair_problem& p1, pair_problem& p2, int, transform_record& out) {
  const geometry_record& curve = *p2.reference;
  const double s = value_below_side_two(p2), r = p1.value;
  // v leads from p2's copy to p1's. With copies at (5, 1) and (2, 1), v = (3, 0), so an offset
  // point (4, 2) on the curve puts p1's copy at (7, 2).
  const vec v = vec_sub(g_position(*p1.moving), g_position(*p2.moving));
  const vec q = g_position(*p1.reference);
  offset_circle_function f(*p1.reference, v, curve, r, s);
  double t0 = 0.0;
  // A help parameter is not accepted as a start here, while place_point_line_curve and
  // place_point_two_curves do accept one.
  if (curve_contact_parameter(&t0, curve, p2.dimension, *p2.moving) != 1) return -1;
  // Near a touching circle the main function has a double root: the foot
  // point from the reference describes the touch directly.
  return place_at_offset_root(
      p2, curve, s, t0, f, [&] { return shifted_foot_function(q, v, curve); },
      [&](double t2) {
        vec x1 = vec_add(offset_point(curve, t2, s), v);
        return std::fabs(vec_length(vec_sub(x1, q)) - std::fabs(r)) < res_linear();
      },
      out);
}

int place_point_line_curve(pair_problem& p1, pair_problem& p2, int, transform_record& out) {
  const geometry_record& curve = *p2.reference;
  const double c = value_below_side_two(p1), s = value_below_side_two(p2);
  const vec v = vec_sub(g_position(*p1.moving), g_position(*p2.moving));
  const vec l0 = g_line_point(*p1.reference), d = g_line_direction(*p1.reference);
  double t0 = 0.0;
  if (curve_contact_parameter(&t0, curve, p2.dimension, *p2.moving) < 0) return -1;
  // Where the offset curve just touches the line, its tangent runs parallel to d. The second
  // function solves that condition without knowing c, hence the check of the offset before its
  // root is taken.
  offset_line_function f(l0, d, v, curve, c, s);
  return place_at_offset_root(
      p2, curve, s, t0, f, [&] { return tangent_parallel_function(d, curve); },
      [&](double t2) {
        vec x = vec_add(offset_point(curve, t2, s), v);
        return std::fabs(vec_cross(vec_sub(x, l0), d) - c) < res_linear();
      },
      out);
}

int place_point_two_curves(pair_problem& p1, pair_problem& p2, int, transform_record& out) {
  const geometry_record& c1 = *p1.reference;
  const geometry_record& c2 = *p2.reference;
  const double s1 = value_below_side_two(p1), s2 = value_below_side_two(p2);
  const vec v = vec_sub(g_position(*p1.moving), g_position(*p2.moving));
  double x0 = 0.0, y0 = 0.0, x = 0.0, y = 0.0;
  if (curve_contact_parameter(&x0, c1, p1.dimension, *p1.moving) < 0) return -1;
  if (curve_contact_parameter(&y0, c2, p2.dimension, *p2.moving) < 0) return -1;
  offset_curves_function f(v, c1, c2, s1, s2);
  bool ok = newton_2d(&x, &y, f, x0, y0);
  if (!ok && !f.watch) return -1;
  if (f.watch) {
    common_normal_function g(v, c1, c2);
    double x2 = 0.0, y2 = 0.0;
    if (newton_2d(&x2, &y2, g, f.watch_x, f.watch_y)) {
      // The two offset points must differ by v: (7, 2) and (4, 2) with v = (3, 0) leave no gap. g
      // is not given s1 and s2, so its root does not ensure this.
      vec gap = vec_sub(vec_sub(offset_point(c1, x2, s1), offset_point(c2, y2, s2)), v);
      if (vec_length(gap) < res_linear()) {
        x = x2;
        y = y2;
        ok = true;
      }
    }
  }
  if (!ok) return -1;
  if (!move_to_offset_point(p1, c1, x, s1, out)) return -1;
  store_parameter(p1, c1, x);
  store_parameter(p2, c2, y);
  return 2;
}

int place_line_point_curve(pair_problem& p1, pair_problem& p2, int sense_code,
                           transform_record& out) {
  const geometry_record& curve = *p2.reference;
  double separation = 0.0, factor = 1.0;
  if (!line_copies_offset(p1, p2, &separation, &factor)) return -1;
  // Offsets measured along perp of the line's direction: the point at -r',
  // the curve's contact at s'.
  double r = p1.value;
  int side1 = problem_side(p1);
  // Value 5 on side 1 gives rs = -5, which puts the point at +5 from the line. With ss = -2 for
  // the contact, the root needs cross(at - q, u) = ss + rs = -7.
  double rs = side1 == 1 ? -r : side1 == 2 ? r : std::fabs(r);
  double ss = problem_side(p2) == 1 ? -p2.value : p2.value;
  // Brings the contact's offset from the second copy's frame into the first's: ss = -2, factor -1
  // and separation 4 give 2 + 4 = 6. It precedes the sense change, which negates the whole sum.
  ss = factor * ss + separation;
  // In sense 2 the line runs against the tangent, so its normal is the reverse of the curve's and
  // both offsets change sign together.
  if (sense_code > 1) {
    rs = -rs;
    ss = -ss;
  }
  const vec q = g_position(*p1.reference);
  double t0 = 0.0, t = 0.0;
  if (curve_contact_parameter(&t0, curve, p2.dimension, *p2.moving) < 0) return -1;
  tangent_line_function f(q, curve, rs, ss);
  bool ok = newton_1d(&t, f, t0);
  if (!ok && !f.watch) return -1;
  if (f.watch) {
    // Along the curve, the offset of q from the tangent is stationary where the contact is q's
    // foot point, so a double root lies there.
    point_foot_function g(q, curve);
    double t2 = 0.0;
    if (newton_1d(&t2, g, f.watch_t)) {
      vec at, tangent;
      if (curve_frame(curve, t2, &at, &tangent) &&
          std::fabs(vec_cross(vec_sub(at, q), vec_unit(tangent)) - ss - rs) < res_linear()) {
        t = t2;
        ok = true;
      }
    }
  }
  if (!ok) return -1;
  vec at, tangent;
  if (!curve_frame(curve, t, &at, &tangent)) return -1;
  vec u = vec_unit(tangent), n = vec_perp(u);
  vec along = sense_code > 1 ? vec_neg(u) : u;
  vec l0 = g_line_point(*p1.moving), dx = g_line_direction(*p1.moving);
  turn_onto_unless_parallel(out, l0, dx, along);
  // The turn left l0 in place, so the shift is measured from it and ends with the contact at ss
  // along n. It uses u, not along, because ss is already in the curve's frame.
  double k = vec_cross(vec_sub(at, l0), u) - ss;
  out.translate(vec_scale(n, k));
  store_parameter(p2, curve, t);
  return 2;
}

int place_line_two_curves(pair_problem& p1, pair_problem& p2, int, transform_record& out) {
  const geometry_record& c1 = *p1.reference;
  const geometry_record& c2 = *p2.reference;
  double separation = 0.0, factor = 1.0;
  if (!line_copies_offset(p1, p2, &separation, &factor)) return -1;
  const vec l0 = g_line_point(*p1.moving), dx = g_line_direction(*p1.moving);
  double x0 = 0.0, y0 = 0.0, x = 0.0, y = 0.0;
  if (curve_contact_parameter(&x0, c1, p1.dimension, *p1.moving) < 0) return -1;
  if (curve_contact_parameter(&y0, c2, p2.dimension, *p2.moving) < 0) return -1;
  // a_i: the curve's contact lies at -a_i along its normal from the line.
  auto offset = [&](const pair_problem& p, const geometry_record& c, double t0) {
    double a = value_below_side_two(p);
    vec tangent{0.0, 0.0};
    g_curve_evaluate(nullptr, &tangent, nullptr, c, t0);
    // A tangent against dx reverses the curve's normal relative to the line's, so value 3 on side
    // 1 becomes -3. This is read once at the starting contact and held through the iteration.
    return vec_dot(tangent, dx) < 0.0 ? -a : a;
  };
  double a1 = offset(p1, c1, x0);
  double a2 = factor * offset(p2, c2, y0) - separation;
  common_tangent_function f(c1, c2, a1, a2);
  bool ok = newton_2d(&x, &y, f, x0, y0);
  if (!ok && !f.watch) return -1;
  if (f.watch) {
    common_normal_function g({0.0, 0.0}, c1, c2);
    double x2 = 0.0, y2 = 0.0;
    if (newton_2d(&x2, &y2, g, f.watch_x, f.watch_y)) {
      vec tangent{0.0, 0.0};
      g_curve_evaluate(nullptr, &tangent, nullptr, c2, y2);
      vec gap = vec_sub(offset_point(c1, x2, a1), offset_point(c2, y2, a2));
      // One line has to pass through both offset points along the tangent, so only the gap across
      // it counts; along it they may lie apart.
      if (std::fabs(vec_cross(gap, vec_unit(tangent))) < res_linear()) {
        x = x2;
        y = y2;
        ok = true;
      }
    }
  }
  if (!ok) return -1;
  vec q1, d1, q2, d2;
  if (!curve_frame(c1, x, &q1, &d1) || !curve_frame(c2, y, &q2, &d2)) return -1;
  vec along = vec_unit(d2);
  // Taking the tangent direction nearer to dx keeps the turn within a right angle.
  if (vec_dot(along, dx) < 0.0) along = vec_neg(along);
  turn_onto_unless_parallel(out, l0, dx, along);
  vec x2 = vec_add(q2, vec_scale(normal_of(d2), a2));
  out.translate(vec_scale(vec_perp(along), vec_cross(vec_sub(x2, l0), along)));
  store_parameter(p1, c1, x);
  store_parameter(p2, c2, y);
  return 2;
}

int place_line_angle_curve(pair_problem& pa, pair_problem& pd, transform_record& out) {
  const geometry_record& curve = *pd.reference;
  double t = 0.0;
  if (curve_contact_parameter(&t, curve, pd.dimension, *pd.moving) < 0) return -1;
  vec at{0.0, 0.0};
  g_curve_evaluate(&at, nullptr, nullptr, curve, t);
  transform_record turn;
  int r1 = solve_line_line(pa, turn, &at);
  turn.compose(out);
  // The distance is solved on a turned copy, since pd.moving still has the old direction. The turn
  // is already in out, so the shift is composed after it.
  geometry_record moved = *pd.moving;
  g_apply_transform(turn, moved);
  pair_problem q = pd;
  q.moving = &moved;
  int r2 = place_line_curve(q, out);
  return r2 < 0 ? -1 : r1 + r2;
}

int record_point_two_curves(pair_problem& p1, pair_problem& p2) {
  if (p1.reference->handle != p2.reference->handle) return 0;
  const geometry_record& curve = *p1.reference;
  double t1 = 0.0, t2 = 0.0;
  if (curve_contact_parameter(&t1, curve, p1.dimension, *p1.moving) != 1) return -1;
  if (curve_contact_parameter(&t2, curve, p2.dimension, *p2.moving) != 1) return -1;
  vec a{0.0, 0.0}, b{0.0, 0.0};
  g_curve_evaluate(&a, nullptr, nullptr, curve, t1);
  g_curve_evaluate(&b, nullptr, nullptr, curve, t2);
  // Points are compared, not parameters, since a closed curve can reach one point at two
  // parameters.
  return vec_length(vec_sub(a, b)) < res_linear() ? -1 : 0;
}

int record_line_point_curve(pair_problem& p1, pair_problem& p2) {
  double t = 0.0;
  if (curve_contact_parameter(&t, *p2.reference, p2.dimension, *p2.moving) < 0) return -1;
  vec tangent{0.0, 0.0};
  g_curve_evaluate(nullptr, &tangent, nullptr, *p2.reference, t);
  // The answer fits sense_code in place_line_point_curve, which also orients p1's copy. A tangent
  // square to the line gives 1.
  return vec_dot(tangent, g_line_direction(*p1.moving)) < 0.0 ? 2 : 1;
}

}  // namespace ksl
