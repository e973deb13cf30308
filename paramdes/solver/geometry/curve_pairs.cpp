/*
 * Handles one dimension at a time between a curve and a point-like geometry, a line or another
 * curve. The distance routines share one path: a contact parameter is found, the curve is
 * evaluated there, and a signed offset is formed along its normal or the line's. Recorders keep
 * the sign of that offset as the side, which placements and measures read back, so the sign
 * conventions of all three have to agree. Distance placements touch out only after their last test
 * for failure.
 */
#include "paramdes/solver/geometry/curve_pairs.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// The offset a placement aims at: a side other than 1 counts as 2.
double aimed_offset(const pair_problem& p) { return problem_side(p) == 1 ? p.value : -p.value; }
// The sign of a measure: a side other than 2 counts as 1.

vec curve_point(const geometry_record& curve, double t, vec* tangent) {
  vec point{0.0, 0.0};
  g_curve_evaluate(&point, tangent, nullptr, curve, t);
  return point;
}

// A curve seen as a line for the angle-like dimensions: through its
// position along its direction.
struct angle_view {
  // record points into this object when line replaces the geometry, so a copied angle_view would
  // still refer to the original's line. Both this object and g have to outlive the use of record.
  explicit angle_view(const geometry_record& g)
      : line(g_position(g), g_direction(g)), record(g_reduced_type(g.type) == 3 ? &line : &g) {}
  internal_line_record line;
  const geometry_record* record;
};

int place_angle(pair_problem& p, transform_record& out) {
  angle_view a(*p.moving), b(*p.reference);
  pair_problem q = p;
  q.moving = a.record;
  q.reference = b.record;
  return solve_line_line(q, out, nullptr);
}

// The side of a point-like geometry X against a curve at its contact
// parameter; a circle whose centre lies on the curve is decided by the rim
// point opposite its help point.
int record_point_side(pair_problem& p, const geometry_record& point_like,
                      const geometry_record& curve) {
  double t = 0.0;
  if (curve_contact_parameter(&t, curve, p.dimension, point_like) < 0) return -1;
  vec x = g_position(point_like);
  vec tangent{0.0, 0.0};
  vec at = curve_point(curve, t, &tangent);
  if (vec_length(vec_sub(at, x)) < res_linear() && g_is_circle(point_like.type)) {
    // With the centre on the curve, the sign of its offset would be rounding noise, so a rim point
    // decides: centre (0, 0) and help point (3, 0) give (-3, 0). help starts as the centre, so x
    // stays there if no help point is written.
    vec help = x;
    d_help_point_now(&help, point_like, *p.dimension);
    x = vec_sub(vec_scale(x, 2.0), help);
  }
  // Only the sign counts, so the tangent need not have unit length. An offset of exactly zero
  // records side 1.
  set_problem_side(p, vec_cross(vec_sub(x, at), tangent) < 0.0 ? 2 : 1);
  return 0;
}

int record_line_side(pair_problem& p, const geometry_record& line, const geometry_record& curve) {
  double t = 0.0;
  if (curve_contact_parameter(&t, curve, p.dimension, line) < 0) return -1;
  vec at = curve_point(curve, t, nullptr);
  // c is the contact's offset from the line, the reverse of the line's offset from the contact, so
  // a positive c means side 2.
  double c = vec_cross(vec_sub(at, g_line_point(line)), g_line_direction(line));
  set_problem_side(p, c > 0.0 ? 2 : 1);
  return 0;
}

// The two curves of a curve-curve dimension with the first end first.
void first_end_order(const pair_problem& p, const geometry_record** c1,
                     const geometry_record** c2) {
  *c1 = p.first_end ? p.moving : p.reference;
  *c2 = p.first_end ? p.reference : p.moving;
}

// Contact parameters on two curves: 1 found, 0 help parameters stand in,
// -1 a curve without any parameter.
int curve_pair_parameters(double* t1, double* t2, const geometry_record& c1,
                          const geometry_record& c2, dimension_record* record) {
  if (!record) return -1;
  if (d_contact_parameters(t1, t2, c1, c2, *record)) return 1;
  return record->has_help_point(c1) && record->has_help_point(c2) ? 0 : -1;
}

int measure_point_against(const pair_problem& p, const geometry_record& point_like,
                          const geometry_record& curve, double* out) {
  double t = 0.0;
  int found = curve_contact_parameter(&t, curve, p.dimension, point_like);
  if (found < 0) return 0;
  vec tangent{0.0, 0.0};
  vec at = curve_point(curve, t, &tangent);
  *out = measure_sign(p) * vec_cross(vec_sub(g_position(point_like), at), vec_unit(tangent));
  // A help parameter serves for the value but is not stored; only a contact that was found is.
  if (found) store_parameter(p, curve, t);
  return found;
}

int measure_line_against(const pair_problem& p, const geometry_record& line,
                         const geometry_record& curve, double* out) {
  double t = 0.0;
  int found = curve_contact_parameter(&t, curve, p.dimension, line);
  if (found < 0) return 0;
  vec at = curve_point(curve, t, nullptr);
  *out = measure_sign(p) *
         vec_dot(vec_sub(g_line_point(line), at), vec_perp(g_line_direction(line)));
  if (found) store_parameter(p, curve, t);
  return found;
}

}  // namespace

int curve_contact_parameter(double* t, const geometry_record& curve, dimension_record* record,
                            const geometry_record& other) {
  if (!record) return -1;
  // On an answer of 0 callers still evaluate the curve at *t, so t has to hold the help parameter
  // even when d_contact_parameter answers false.
  if (d_contact_parameter(t, curve, *record, other)) return 1;
  return record->has_help_point(curve) ? 0 : -1;
}

bool curve_frame(const geometry_record& curve, double t, vec* point, vec* tangent) {
  g_curve_evaluate(point, tangent, nullptr, curve, t);
  return vec_length(*tangent) >= res_linear();
}

// ---------------------------------------------------------------------------
// Placements.

int place_point_curve(pair_problem& p, transform_record& out) {
  const geometry_record& curve = *p.reference;
  const double v = aimed_offset(p);
  // The passes move a private copy, because each contact has to be found from the shifted
  // position; p.moving and out stay as they were if the placement fails.
  geometry_record copy = *p.moving;
  transform_record motion;
  double t = 0.0;
  bool done = false;
  // The contact moves with the point unless the point already lies on the
  // curve's normal there; a few passes settle it.
  for (int pass = 0; pass < 40 && !done; ++pass) {
    if (curve_contact_parameter(&t, curve, p.dimension, copy) != 1) return -1;
    vec at, tangent;
    if (!curve_frame(curve, t, &at, &tangent)) return -1;
    vec n = vec_perp(vec_unit(tangent));
    // The step leads to the target position: a point already 2 along the normal with v = 5 moves 3
    // along it.
    vec step = vec_sub(vec_add(at, vec_scale(n, v)), g_position(copy));
    motion.translate(step);
    transform_record shift;
    shift.translate(step);
    g_apply_transform(shift, copy);
    // A sign orientation accepts the first pass without a check. Otherwise an unmet dimension
    // sends the moved copy back for a new contact.
    done = is_sign_orientation(p.orientation) ||
           d_is_satisfied(copy, curve, *p.dimension, p.orientation, p.first_end != 0);
  }
  if (!done) return -1;
  motion.compose(out);
  store_parameter(p, curve, t);
  return 1;
}

int place_line_curve_shift(pair_problem& p, transform_record& out) {
  const geometry_record& curve = *p.reference;
  double t = 0.0;
  if (curve_contact_parameter(&t, curve, p.dimension, *p.moving) != 1) return -1;
  vec at, tangent;
  if (!curve_frame(curve, t, &at, &tangent)) return -1;
  vec l0 = g_line_point(*p.moving), d = g_line_direction(*p.moving);
  // The cross product is minus the line's present offset from the contact. A line at offset 2 with
  // value 5 gets k = -2 + 5 = 3 on side 1 and k = -2 - 5 = -7 on side 2. The shift keeps the
  // direction, so one step is enough.
  double k = vec_cross(vec_sub(at, l0), d) + aimed_offset(p);
  out.translate(vec_scale(vec_perp(d), k));
  store_parameter(p, curve, t);
  return 1;
}

int place_line_curve(pair_problem& p, transform_record& out) {
  const geometry_record& curve = *p.reference;
  double t = 0.0;
  int found = curve_contact_parameter(&t, curve, p.dimension, *p.moving);
  if (found == 1) return place_line_curve_shift(p, out);
  if (found < 0) return -1;
  // No contact: the line turns onto the curve's tangent at the help
  // parameter, the short way round, and passes at the offset from it.
  vec at, tangent;
  if (!curve_frame(curve, t, &at, &tangent)) return -1;
  vec l0 = g_line_point(*p.moving), d = g_line_direction(*p.moving);
  vec u = vec_unit(tangent);
  if (vec_dot(u, d) < 0.0) u = vec_neg(u);
  double s = vec_cross(u, d);
  // Turning about l0 keeps l0 on the line, so the shift below can still be measured from it. The
  // sine is cross(new, old); swapped operands would turn the line the other way.
  if (std::fabs(s) > res_angular()) out.rotate_about(l0, s, vec_dot(u, d));
  double k = vec_cross(vec_sub(at, l0), u) + aimed_offset(p);
  out.translate(vec_scale(vec_perp(u), k));
  store_parameter(p, curve, t);
  return 1;
}

int place_line_curve_angle(pair_problem& p, transform_record& out) { return place_angle(p, out); }
int place_curve_line_angle(pair_problem& p, transform_record& out) { return place_angle(p, out); }
int place_curve_curve_angle(pair_problem& p, transform_record& out) { return place_angle(p, out); }

// ---------------------------------------------------------------------------
// Sense recorders.

int record_point_curve_side(pair_problem& p) {
  return record_point_side(p, *p.moving, *p.reference);
}

int record_curve_point_side(pair_problem& p) {
  record_point_side(p, *p.reference, *p.moving);
  return -1;
}

int record_line_curve_side(pair_problem& p) { return record_line_side(p, *p.moving, *p.reference); }

int record_curve_line_side(pair_problem& p) {
  record_line_side(p, *p.reference, *p.moving);
  return -1;
}

int record_curve_curve_side(pair_problem& p) {
  const geometry_record *c1, *c2;
  first_end_order(p, &c1, &c2);
  double t1 = 0.0, t2 = 0.0;
  if (curve_pair_parameters(&t1, &t2, *c1, *c2, p.dimension) < 0) return -1;
  vec d1{0.0, 0.0};
  vec p1 = curve_point(*c1, t1, &d1);
  vec p2 = curve_point(*c2, t2, nullptr);
  // The normal is that of the first end's curve, so the ordering decides the sign.
  // measure_curve_curve has to use the same ordering for the recorded side to fit.
  set_problem_side(p, vec_dot(vec_sub(p1, p2), vec_perp(d1)) < 0.0 ? 2 : 1);
  return -1;
}

// ---------------------------------------------------------------------------
// Measures.

int measure_point_curve(const pair_problem& p, double* out) {
  return measure_point_against(p, *p.moving, *p.reference, out);
}

int measure_curve_point(const pair_problem& p, double* out) {
  return measure_point_against(p, *p.reference, *p.moving, out);
}

int measure_line_curve(const pair_problem& p, double* out) {
  return measure_line_against(p, *p.moving, *p.reference, out);
}

int measure_curve_line(const pair_problem& p, double* out) {
  return measure_line_against(p, *p.reference, *p.moving, out);
}

int measure_curve_curve(const pair_problem& p, double* out) {
  const geometry_record *c1, *c2;
  first_end_order(p, &c1, &c2);
  double t1 = 0.0, t2 = 0.0;
  int found = curve_pair_parameters(&t1, &t2, *c1, *c2, p.dimension);
  if (found < 0) return 0;
  vec d1{0.0, 0.0};
  vec p1 = curve_point(*c1, t1, &d1);
  vec p2 = curve_point(*c2, t2, nullptr);
  *out = measure_sign(p) * vec_dot(vec_sub(p1, p2), vec_perp(vec_unit(d1)));
  if (found) {
    store_parameter(p, *c1, t1);
    store_parameter(p, *c2, t2);
  }
  return found;
}

}  // namespace ksl
