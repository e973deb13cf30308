/*
 * Computes the motion that brings a point, a line or a rigid pair of them into agreement with two
 * dimensions, and reads from a drawing which of the possible solutions it shows.
 * place_two_distances and record_two_distances pick their routine by the same key of reduced
 * types, so that a recorded sense code reaches the placement that can read it. Moving lines
 * against fixed points are solved directly; moving points against fixed lines exchange the roles
 * and invert the motion. Where a turn precedes a second step, that step works on turned local
 * copies.
 */
#include "paramdes/solver/geometry/two_dimension_placements.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_pairs.h"
#include "paramdes/solver/geometry/curve_placements.h"
#include "paramdes/solver/geometry/mirror_placements.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// The dispatch below uses three codes: 0 for a point-like geometry, 1 for a line, 3 for a curve.
int rt(const geometry_record* g) { return g_reduced_type(g->type); }

// s of the placements (side 1: value, else -value).
double value_on_side_one(const pair_problem& p) {
  return problem_side(p) == 1 ? p.value : -p.value;
}

// A copy of the problem seen from its reference: moving and reference
// exchanged, first_end inverted.
pair_problem exchanged(const pair_problem& p) {
  pair_problem q = p;
  q.moving = p.reference;
  q.reference = p.moving;
  q.first_end = p.first_end ? 0 : 1;
  return q;
}

// The key of the two-distance tables.
int two_distance_key(const pair_problem& p1, const pair_problem& p2) {
  // The codes in use are below 4, so each type has two bits to itself: a moving point against a
  // line and then a curve gives 0 + 4 + 48 = 52. The type of p2.moving is left out, so both
  // problems must move the same kind of geometry.
  return rt(p1.moving) + 4 * rt(p1.reference) + 16 * rt(p2.reference);
}

}  // namespace

// Translation only. If x is the final position of the second moving point, the first one ends at x
// + w, so x lies at r1 from c1 = r1p - w and at r2 from c2: a crossing of two circles. out is
// touched only on success.
int place_point_two_circles(pair_problem& p1, pair_problem& p2, int sense_code,
                            transform_record& out) {
  const double lin = res_linear();
  vec m1 = problem_position_a(p1), m2 = problem_position_a(p2);
  vec w = vec_sub(m1, m2);
  vec r1p = problem_position_b(p1), r2p = problem_position_b(p2);
  vec c1 = vec_sub(r1p, w), c2 = r2p;
  double r1 = std::fabs(p1.value), r2 = std::fabs(p2.value);
  int s = sense_code;
  // Each negative distance exchanges the solutions told apart by bit 0. 3 - s flips that bit and
  // keeps bit 1: code 1 becomes 2, and code 3 becomes 0, where s - 1 = -1 has both bits set.
  if (p1.value < 0.0) s = 3 - s;
  if (p2.value < 0.0) s = 3 - s;
  double d = vec_length(vec_sub(c1, c2));
  // With a common centre and equal radii the whole circle solves the problem. The point in the
  // direction of m2 is taken, and the answer 1 tells that one freedom stays open.
  if (d < lin) {
    if (std::fabs(r1 - r2) > lin) return -1;
    vec target = vec_sub(r2p, vec_scale(vec_unit(vec_sub(r2p, m2)), r2));
    out.translate(vec_sub(target, m2));
    return 1;
  }
  if (d - lin > r1 + r2 || d + lin < std::fabs(r1 - r2)) return -1;
  double d2 = d * d;
  // p0 is the foot of both solutions on the line of centres. For d = 5, r1 = 3, r2 = 4 the weights
  // are 0.64 and 0.36, so p0 is 1.8 from c1, and h becomes 24 / 10 = 2.4.
  vec p0 = vec_add(vec_scale(c1, (r2 * r2 - r1 * r1 + d2) / (2.0 * d2)),
                   vec_scale(c2, (r1 * r1 - r2 * r2 + d2) / (2.0 * d2)));
  // This case must be left before h is computed, because near touching the product under the root
  // can turn negative.
  if (r1 + r2 < d + lin || std::fabs(r1 - r2) > d - lin) {
    // Touching circles: the one candidate, corrected onto each circle.
    vec t = vec_sub(p0, m2);
    double miss1 = vec_length(vec_sub(vec_add(m1, t), r1p)) - r1;
    if (std::fabs(miss1) > lin) t = vec_sub(t, vec_scale(vec_unit(vec_sub(m1, r1p)), miss1));
    double miss2 = vec_length(vec_sub(vec_add(m2, t), r2p)) - r2;
    if (std::fabs(miss2) > lin) t = vec_sub(t, vec_scale(vec_unit(vec_sub(m2, r2p)), miss2));
    miss1 = vec_length(vec_sub(vec_add(m1, t), r1p)) - r1;
    miss2 = vec_length(vec_sub(vec_add(m2, t), r2p)) - r2;
    if (std::fabs(miss1) > lin || std::fabs(miss2) > lin) return -1;
    out.translate(t);
    return 2;
  }
  double h = std::sqrt((d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (r1 + r2 - d)) / (2.0 * d);
  vec e = vec_div(vec_sub(c1, c2), d);
  vec first = vec_sub(vec_add(p0, vec_scale(vec_perp(e), h)), m2);
  vec second = vec_sub(vec_sub(p0, vec_scale(vec_perp(e), h)), m2);
  int b0 = (s - 1) & 1, b1 = (s - 1) & 2;
  double c;
  int bit;
  // The sign tests of record_two_circles are repeated on the first candidate, and a sign that
  // disagrees with the recorded bit selects its mirror image. When the moving pair runs parallel
  // to the references, bit 1 decides, the side of the midpoint; otherwise bit 0 does.
  if (std::fabs(vec_cross(vec_sub(r1p, r2p), w)) >= res_angular() || vec_length(w) <= lin) {
    c = vec_cross(vec_sub(vec_add(m1, first), r1p), vec_sub(vec_add(m2, first), r2p));
    bit = b0;
  } else {
    vec mid = vec_scale(vec_add(m1, m2), 0.5);
    c = vec_cross(vec_sub(vec_add(mid, first), r1p), vec_sub(r1p, r2p));
    bit = b1;
  }
  out.translate((c < 0.0) == (bit != 0) ? first : second);
  return 2;
}

// A turn is tried only when translation fails, which has left out unchanged. A translation that
// works is answered as 2 even if the inner routine answered 1.
int place_pair_two_circles(pair_problem& p1, pair_problem& p2, int sense_code,
                           transform_record& out) {
  vec m1 = problem_position_a(p1), m2 = problem_position_a(p2);
  if (vec_length(vec_sub(m1, m2)) < res_linear())
    return place_point_two_circles(p1, p2, sense_code, out);
  if (place_point_two_circles(p1, p2, sense_code, out) > 0) return 2;
  // The pair cannot be translated into place: turn it about the origin so
  // that it runs along (or against) the references first.
  vec r1 = problem_position_b(p1), r2 = problem_position_b(p2);
  vec from = vec_unit(vec_sub(m1, m2));
  vec to = vec_unit(vec_sub(r1, r2));
  // With D between the references and L between the moving points, running along them puts the
  // circle centres |D - L| apart, running against them D + L. For D = 10, L = 7 and distances 2
  // and 3, 5 < 10 selects along, and the centres come 3 apart, within reach of both circles.
  if (!(std::fabs(p1.value) + std::fabs(p2.value) < vec_length(vec_sub(r1, r2)))) to = vec_neg(to);
  transform_record turn;
  rotate_ccw(turn, {0.0, 0.0}, vec_cross(from, to), vec_dot(from, to));
  turn.compose(out);
  geometry_record a = *p1.moving, b = *p2.moving;
  g_apply_transform(turn, a);
  g_apply_transform(turn, b);
  pair_problem q1 = p1, q2 = p2;
  q1.moving = &a;
  q2.moving = &b;
  return place_point_two_circles(q1, q2, sense_code, out);
}

// Bit 0 holds the sign of the turn from the first offset to the second, bit 1 the side of the
// moving midpoint relative to the line through the references. Both negative gives 1 + 1 + 2 = 4.
int record_two_circles(pair_problem& p1, pair_problem& p2) {
  auto offset = [](const pair_problem& p) {
    vec a = vec_sub(problem_position_a(p), problem_position_b(p));
    // An offset of no length has no direction, so if a circle is involved the help points supply
    // one.
    if (vec_length(a) < res_linear() && (g_is_circle(p.moving->type) || g_is_circle(p.reference->type)))
      a = vec_sub(problem_help_point_b(p), problem_help_point_a(p));
    return a;
  };
  double c1 = vec_cross(offset(p1), offset(p2));
  vec m1 = problem_position_a(p1), m2 = problem_position_a(p2);
  vec r1 = problem_position_b(p1), r2 = problem_position_b(p2);
  double c2 = vec_cross(vec_sub(vec_scale(vec_add(m1, m2), 0.5), r1), vec_sub(r1, r2));
  return 1 + (c1 < 0.0 ? 1 : 0) + (c2 < 0.0 ? 2 : 0);
}

int place_point_circle_line(pair_problem& pc, pair_problem& pl, int sense_code,
                            transform_record& out) {
  double r = pc.value;
  int k = sense_code - 1;
  if (r < 0.0) {
    r = -r;
    k = 1 - k;
  }
  double s = value_on_side_one(pl);
  vec mc = problem_position_a(pc), ml = problem_position_a(pl);
  vec u = problem_line_direction_b(pl);
  // The line dimension acts on ml, not on mc. Shifting the line by their fixed difference puts
  // both conditions on mc.
  vec l0 = vec_add(problem_line_point_b(pl), vec_sub(mc, ml));
  vec b = problem_position_b(pc);
  double q = s - vec_cross(vec_sub(b, l0), u);
  // q is the step from b across the line and along the step parallel to it: r = 5 and q = 3 give
  // 4. When |q| equals r within tolerance, along stays 0 and the two solutions merge.
  double along = 0.0;
  if (std::fabs(q) - res_linear() > r) return -1;
  if (std::fabs(q) + res_linear() < r) along = std::sqrt(r * r - q * q);
  if (k > 0) along = -along;
  vec x = vec_add(vec_add(b, vec_scale(u, along)), vec_scale(vec_perp(u), q));
  out.translate(vec_sub(x, mc));
  return 2;
}

// Code 2 means the moving point lies against the line direction from its reference, the case in
// which the placement negates along.
int record_circle_line(pair_problem& pc, pair_problem& pl) {
  vec u = problem_line_direction_b(pl);
  vec a = vec_sub(problem_position_a(pc), problem_position_b(pc));
  double t = vec_dot(vec_unit(a), u);
  if (vec_length(a) < res_linear() &&
      (g_is_circle(pc.moving->type) || g_is_circle(pc.reference->type)))
    t = vec_dot(vec_sub(problem_help_point_b(pc), problem_help_point_a(pc)), u);
  return t < 0.0 ? 2 : 1;
}

int place_lines_two_points(pair_problem& p1, pair_problem& p2, transform_record& out) {
  vec d1 = problem_line_direction_a(p1), d2 = problem_line_direction_a(p2);
  vec l1 = problem_line_point_a(p1), l2 = problem_line_point_a(p2);
  vec r1 = problem_position_b(p1), r2 = problem_position_b(p2);
  vec q1 = vec_add(vec_add(l1, vec_scale(vec_perp(d1), value_on_side_one(p1))), vec_sub(r2, r1));
  vec q2 = vec_add(l2, vec_scale(vec_perp(d2), value_on_side_one(p2)));
  double cr = vec_cross(d2, d1);
  vec x;
  // Parallel lines have no crossing and must coincide within tolerance. x is then the foot of r2,
  // which makes the move the shortest one.
  if (crossing_out_of_reach(cr, vec_cross(d2, vec_sub(q2, q1)))) {
    if (std::fabs(vec_cross(d2, vec_sub(q2, q1))) >= res_linear()) return -1;
    x = vec_add(q1, vec_scale(d1, vec_dot(vec_sub(r2, q1), d1)));
  } else {
    // q1 + a d1 on the line through q2 along d2.
    x = vec_add(q1, vec_scale(d1, vec_cross(vec_sub(q2, q1), d2) / vec_cross(d1, d2)));
  }
  out.translate(vec_sub(r2, x));
  return 2;
}

// Moving the points by t has the same effect as moving the lines by -t. The scratch transform
// holds the bare translation to negate.
int place_point_two_lines(pair_problem& p1, pair_problem& p2, transform_record& out) {
  pair_problem q1 = exchanged(p1), q2 = exchanged(p2);
  transform_record scratch;
  int r = place_lines_two_points(q1, q2, scratch);
  if (r < 0) return r;
  out.translate(vec_neg(scratch.translation()));
  return r;
}

// Crossing lines need no turn. Parallel ones are turned until the references, measured across
// them, differ by delta: r1 must lie at s1 from the first line and r2 at t10 + s2.
int place_lines_two_points_rigid(pair_problem& p1, pair_problem& p2, int sense_code,
                                 transform_record& out) {
  vec d1 = problem_line_direction_a(p1), d2 = problem_line_direction_a(p2);
  if (std::fabs(vec_cross(d1, d2)) > res_angular()) return place_lines_two_points(p1, p2, out);
  const double lin = res_linear();
  vec l1 = problem_line_point_a(p1), l2 = problem_line_point_a(p2);
  vec r1 = problem_position_b(p1), r2 = problem_position_b(p2);
  double t10 = vec_cross(vec_sub(l2, l1), d1);
  double s1 = value_on_side_one(p1);
  // A second line running the opposite way counts its offset with the other sign, so it is
  // converted to the direction of the first.
  double s2 = vec_dot(d1, d2) < 0.0 ? -value_on_side_one(p2) : value_on_side_one(p2);
  double delta = s1 - (t10 + s2);
  double m = s1 + t10 + s2;
  double dist = vec_length(vec_sub(r1, r2));
  // A shared reference point can meet both offsets only if they agree; the second dimension then
  // adds nothing to the first.
  if (dist < lin) return std::fabs(delta) <= lin ? place_line_point(p1, out) : -1;
  if (dist + lin < std::fabs(delta)) return -1;
  vec e = vec_div(vec_sub(r1, r2), dist);
  // Cosine of the angle between the references and the wanted direction w, with delta / dist as
  // the sine: dist 5 and delta 3 give 0.8 and 0.6. Near the limit it is set to 0 to keep the root
  // from a negative argument.
  double along = dist - lin <= std::fabs(delta)
                     ? 0.0
                     : std::sqrt(dist * dist - delta * delta) / dist;
  if (sense_code > 1) along = -along;
  vec w = vec_sub(vec_scale(e, along), vec_scale(vec_perp(e), delta / dist));
  vec mid = vec_scale(vec_add(r1, r2), 0.5);
  double cr = vec_cross(w, d1);
  // The line already has the wanted direction or its opposite, and the centre below would need a
  // division by nearly zero. It is shifted through c, a point of the wanted line, and given a half
  // turn there if needed.
  if (std::fabs(cr) <= 0.1 * res_angular()) {
    vec c = vec_scale(vec_sub(vec_add(r1, r2), vec_scale(vec_perp(w), m)), 0.5);
    out.translate(vec_scale(vec_perp(w), vec_cross(vec_sub(c, l1), w)));
    if (vec_dot(w, d1) < 0.0) rotate_ccw(out, c, 0.0, -1.0);
    return 2;
  }
  // The present first line crosses its wanted position here, so a single turn about this point
  // settles both direction and offset.
  vec centre = vec_add(l1, vec_scale(d1, (m / 2.0 + vec_cross(vec_sub(l1, mid), w)) / cr));
  rotate_ccw(out, centre, vec_cross(d1, w), vec_dot(d1, w));
  return 2;
}

// The points take the inverse of the motion that would carry the lines to them.
int place_point_two_lines_rigid(pair_problem& p1, pair_problem& p2, int sense_code,
                                transform_record& out) {
  pair_problem q1 = exchanged(p1), q2 = exchanged(p2);
  transform_record scratch;
  int r = place_lines_two_points_rigid(q1, q2, sense_code, scratch);
  if (r < 0) return r;
  transform_record inverse;
  inverse.set_inverse(scratch);
  inverse.compose(out);
  return r;
}

int record_points_along_line(pair_problem& p1, pair_problem& p2) {
  vec u = problem_line_direction_a(p1);
  return vec_dot(vec_sub(problem_position_b(p1), problem_position_b(p2)), u) < 0.0 ? 2 : 1;
}

// Keys 4 and 16 are one configuration in two orders, so the problems are swapped to pass the point
// reference first. With translate_only set, a line that has a curve reference is answered with -1.
int place_two_distances(pair_problem& p1, pair_problem& p2, int sense_code, transform_record& out,
                        int translate_only) {
  switch (two_distance_key(p1, p2)) {
    case 0:
      return translate_only ? place_point_two_circles(p1, p2, sense_code, out)
                            : place_pair_two_circles(p1, p2, sense_code, out);
    case 1:
      return translate_only ? place_lines_two_points(p1, p2, out)
                            : place_lines_two_points_rigid(p1, p2, sense_code, out);
    case 4:
      return place_point_circle_line(p2, p1, sense_code, out);
    case 16:
      return place_point_circle_line(p1, p2, sense_code, out);
    case 20:
      return translate_only ? place_point_two_lines(p1, p2, out)
                            : place_point_two_lines_rigid(p1, p2, sense_code, out);
    // A curve among the references: the simpler reference goes first.
    case 12:
      return place_point_point_curve(p2, p1, sense_code, out);
    case 48:
      return place_point_point_curve(p1, p2, sense_code, out);
    case 28:
      return place_point_line_curve(p2, p1, sense_code, out);
    case 52:
      return place_point_line_curve(p1, p2, sense_code, out);
    case 60:
      return place_point_two_curves(p1, p2, sense_code, out);
    case 13:
      return translate_only ? -1 : place_line_point_curve(p2, p1, sense_code, out);
    case 49:
      return translate_only ? -1 : place_line_point_curve(p1, p2, sense_code, out);
    case 61:
      return translate_only ? -1 : place_line_two_curves(p1, p2, sense_code, out);
    default:
      return -1;
  }
}

// 0 means there is no alternative to record. A combination not listed gives 0 under translate_only
// and -1 otherwise.
int record_two_distances(pair_problem& p1, pair_problem& p2, int translate_only) {
  switch (two_distance_key(p1, p2)) {
    case 0:
      return record_two_circles(p1, p2);
    case 1:
      if (translate_only) return 0;  // record_lines_two_points
      return record_points_along_line(p1, p2);
    case 4:
      return record_circle_line(p2, p1);
    case 16:
      return record_circle_line(p1, p2);
    case 20: {
      if (translate_only) return 0;  // record_point_two_lines
      pair_problem q1 = exchanged(p1), q2 = exchanged(p2);
      return record_points_along_line(q1, q2);
    }
    case 12:
    case 48:
    case 28:
    case 52:
      return 0;  // record_nothing
    case 61:
      return 0;  // record_nothing
    case 13:
      return translate_only ? 0 : record_line_point_curve(p2, p1);
    case 49:
      return translate_only ? 0 : record_line_point_curve(p1, p2);
    case 60:
      return record_point_two_curves(p1, p2);
    default:
      return translate_only ? 0 : -1;
  }
}

int place_distance_angle(pair_problem& pd, pair_problem& pa, transform_record& out) {
  if (rt(pd.reference) == 0 &&
      g_coincident(*pd.moving, *pa.moving, res_linear(), res_angular())) {
    // A line through a point at an angle: across onto its offset, then
    // turned about the point.
    place_line_point(pd, out);
    vec centre = problem_position_b(pd);
    solve_line_line(pa, out, &centre);
    return 2;
  }
  if (rt(pd.reference) == 3 && rt(pd.moving) == 1) return place_line_angle_curve(pa, pd, out);
  // The turn goes first, because a later turn could spoil a distance already met, while a
  // translation keeps the angle.
  transform_record scratch;
  solve_line_line(pa, scratch, nullptr);
  scratch.compose(out);
  geometry_record moved = *pd.moving;
  g_apply_transform(scratch, moved);
  pair_problem q = pd;
  q.moving = &moved;
  int r;
  // Here the moving type carries the factor 4, unlike in two_distance_key: 4 is a line against a
  // point, 1 a point against a line.
  switch (4 * rt(q.moving) + rt(q.reference)) {
    case 0:
      r = place_point_point(q, out);
      break;
    case 1:
      r = place_point_line(q, out);
      break;
    case 4:
      r = place_line_point(q, out);
      break;
    case 3:
      r = place_point_curve(q, out);
      break;
    case 5:
      r = place_line_line_distance(q, out);
      break;
    case 7:
      r = place_line_curve_shift(q, out);
      break;
    default:
      r = -1;
      break;
  }
  // The turn fixed one freedom itself, so a distance routine that answers 1 yields 2.
  return r < 0 ? -1 : r + 1;
}

int place_angle_half(pair_problem& pa, pair_problem& ph, transform_record& out) {
  transform_record scratch;
  // The line turns about its own point, which therefore stays put. That is why the parallel branch
  // may still read the point from pa, whose geometry has not been turned.
  vec centre = problem_line_point_a(pa);
  solve_line_line(pa, scratch, &centre);
  scratch.compose(out);
  geometry_record moved = *ph.moving;
  g_apply_transform(scratch, moved);
  vec d2 = problem_line_direction_b(ph), l2 = problem_line_point_b(ph);
  if (!g_parallel(moved, *ph.reference, res_linear(), res_angular())) {
    // For crossing lines the value is measured along the reference from l2, and the line takes the
    // shortest shift through that point.
    vec x = vec_add(l2, vec_scale(d2, ph.value));
    vec lm = g_line_point(moved), dm = g_line_direction(moved);
    vec nearest = vec_add(lm, vec_scale(dm, vec_dot(vec_sub(x, lm), dm)));
    out.translate(vec_sub(x, nearest));
  } else {
    vec lm = problem_line_point_a(pa);
    // For parallel lines the value is an offset, and the shift ends at cross(lm - l2, d2) =
    // -value: offset 2 and value 5 give a step of -7 and end at -5.
    out.translate(vec_scale(vec_perp(d2), -(vec_cross(vec_sub(lm, l2), d2) + ph.value)));
  }
  return 2;
}

// The symmetric halves hand over to the mirror placements, which work in a
// scratch transform that joins out only on success.
int place_symmetric_half(pair_problem& ps, pair_problem& ph, transform_record& out) {
  transform_record scratch;
  int r;
  switch (rt(ps.moving)) {
    case 0: r = place_mirror_point(ps, ph, scratch); break;
    case 1: r = place_mirror_line(ps, ph, scratch); break;
    case 3: r = place_mirror_curve(ps, ph, scratch); break;
    default: return -1;
  }
  scratch.compose(out);
  return r;
}

int place_two_halves(pair_problem& p1, pair_problem& p2, transform_record& out) {
  transform_record scratch;
  int r;
  // The type of the first reference chooses here, not the moving type as in place_symmetric_half.
  switch (rt(p1.reference)) {
    case 0: r = axis_from_points(p1, p2, scratch); break;
    case 1: r = axis_from_lines(p1, p2, scratch); break;
    default: return -1;
  }
  scratch.compose(out);
  return r;
}

int record_symmetric_half(pair_problem& ps, pair_problem& ph) {
  switch (rt(ps.moving)) {
    case 0: return record_symmetric_none(ps, ph);
    case 1:
    case 3: return record_symmetric_side(ps, ph);
    default: return -1;
  }
}

int record_two_halves(pair_problem& p1, pair_problem&) {
  int t = rt(p1.moving);
  return t == 0 || t == 1 ? 0 : -1;
}

}  // namespace ksl
