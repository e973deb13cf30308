#include "paramdes/solver/numeric/partial_kernels.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

// The kernels are written as chain rules: each value is a function of a few
// points and directions fixed to the geometries, and the derivative of such
// a point or direction with respect to each freedom is the motion that
// g_apply_step gives it for a unit increment.  The add_*_gradient helpers
// below add grad . motion into a block; the kernels supply the gradients.

namespace ksl {

namespace {

// Side sign of a dimension: -1 for the second solution branch.
double side_of(const dimension_record& record) { return record.flags1 == 2 ? -1.0 : 1.0; }

int reduced(const geometry_record& g) { return g_reduced_type(g.type); }

// A direction normalised only when it is longer than res_linear.
vec unit_above(const vec& v) {
  double n = vec_length(v);
  return n > res_linear() ? vec_div(v, n) : v;
}

// Gradient with respect to v of a function of unit_above(v), from its
// gradient g with respect to the unit vector.
vec unit_gradient(const vec& v, const vec& g) {
  double n = vec_length(v);
  if (n <= res_linear()) return g;
  vec u = vec_div(v, n);
  double along = vec_dot(u, g);
  return vec_div(vec_sub(g, vec_scale(u, along)), n);
}

// Derivative of unit_above(v) when v changes by dv.
vec unit_derivative(const vec& v, const vec& dv) {
  double n = vec_length(v);
  if (n <= res_linear()) return dv;
  vec u = vec_div(v, n);
  return vec_div(vec_sub(dv, vec_scale(u, vec_dot(u, dv))), n);
}

// Gradient with respect to u of a function of perp(u), from its gradient
// with respect to perp(u).
vec perp_gradient(const vec& g) { return {-g.y, g.x}; }

// Angle from a to b in (-pi, pi].
double turn_angle(const vec& a, const vec& b) { return std::atan2(vec_cross(a, b), vec_dot(a, b)); }
// Gradients of turn_angle(a, b) with respect to a and b (unit vectors).
vec turn_gradient_from(const vec& a) { return vec_perp(a); }
vec turn_gradient_to(const vec& b) { return vec_neg(vec_perp(b)); }

// A point fixed to the block's geometry moves with its translation and
// rotation freedoms.
void add_point_gradient(partials& b, const vec& point, const vec& g, double rotation_scale) {
  switch (b.geometry->type) {
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      b.partial[0] += g.x;
      b.partial[1] += g.y;
      break;
    case KSL_LINE: {
      vec d = g_line_direction(*b.geometry);
      b.partial[0] += vec_dot(g, vec{-d.y, d.x});
      b.partial[1] -= vec_dot(g, vec_perp(vec_sub(point, b.centre))) / rotation_scale;
      break;
    }
    case KSL_ELLIPSE:
    case KSL_PARAMETRIC:
    case KSL_SET:
      b.partial[0] += g.x;
      b.partial[1] += g.y;
      b.partial[2] += vec_dot(g, vec_perp(vec_sub(point, b.centre))) / rotation_scale;
      break;
    default:
      break;
  }
}
void add_point_gradient(partials& b, const vec& point, const vec& g) {
  add_point_gradient(b, point, g, b.scale);
}

// A direction fixed to the block's geometry turns with its rotation.
void add_direction_gradient(partials& b, const vec& dir, const vec& g, double rotation_scale) {
  int rot = rotation_parameter_index(b.geometry->type);
  if (rot < 0) return;
  double turn = vec_dot(g, vec_perp(dir)) / rotation_scale;
  // A line turns by -increment / scale, the others by +increment / scale.
  b.partial[rot] += b.geometry->type == KSL_LINE ? -turn : turn;
}
void add_direction_gradient(partials& b, const vec& dir, const vec& g) {
  add_direction_gradient(b, dir, g, b.scale);
}

// Point and first two derivatives of a curve at a parameter.
struct curve_point {
  vec c{0.0, 0.0};
  vec d1{0.0, 0.0};
  vec d2{0.0, 0.0};
};
curve_point evaluate(const geometry_record& g, double t) {
  curve_point p;
  g_curve_evaluate(&p.c, &p.d1, &p.d2, g, t);
  return p;
}

// The motions of an ellipse's curve point and tangent at t with respect to
// its major and minor radius (the curve point is c + a cos t e + b sin t e').
void ellipse_radius_motions(const geometry_record& g, double t, vec* point_major, vec* point_minor,
                            vec* tangent_major, vec* tangent_minor) {
  vec e;
  g_ellipse_direction(&e, g);
  vec f{-e.y, e.x};
  double ct = std::cos(t), st = std::sin(t);
  *point_major = vec_scale(e, ct);
  *point_minor = vec_scale(f, st);
  *tangent_major = vec_scale(e, -st);
  *tangent_minor = vec_scale(f, ct);
}

// The curve point at a fixed parameter: rigid motion and, for an ellipse,
// the radii.
void add_curve_point_gradient(partials& b, const curve_point& cp, double t, const vec& g) {
  add_point_gradient(b, cp.c, g);
  if (b.geometry->type == KSL_ELLIPSE) {
    vec pm, pn, tm, tn;
    ellipse_radius_motions(*b.geometry, t, &pm, &pn, &tm, &tn);
    b.partial[3] += vec_dot(g, pm);
    b.partial[4] += vec_dot(g, pn);
  }
}

// The curve tangent at a fixed parameter.
void add_curve_tangent_gradient(partials& b, const curve_point& cp, double t, const vec& g) {
  add_direction_gradient(b, cp.d1, g);
  if (b.geometry->type == KSL_ELLIPSE) {
    vec pm, pn, tm, tn;
    ellipse_radius_motions(*b.geometry, t, &pm, &pn, &tm, &tn);
    b.partial[3] += vec_dot(g, tm);
    b.partial[4] += vec_dot(g, tn);
  }
}

// Largest step of a curve parameter: half the parameter length over which
// the tangent turns noticeably.
double curve_step(const curve_point& cp) {
  double first = vec_length(cp.d1);
  double second = vec_length(cp.d2);
  if (first <= res_linear()) first = 1.0;
  if (second < res_linear()) second = 1.0;
  return 0.5 * first / second;
}

// A line block standing opposite to its entry's line.
void apply_normal_sign(partials& b) {
  if (b.geometry->type == KSL_LINE && b.normal_sign) b.partial[0] = -b.partial[0];
}

// Angular row: partials in lengths, rotations free to turn a full circle.
void make_angular(partials& b) {
  const double s = angle_scale();
  for (double& p : b.partial) p *= s;
  int rot = rotation_parameter_index(b.geometry->type);
  if (rot >= 0) b.step_limit[rot] = b.scale * kTwoPi;
}

// Row i of a component difference p1 - p2.
void component_partials(partials& b1, partials& b2, int row) {
  if (row < 0 || row > 2) return;
  b1.partial[row] = 1.0;
  b2.partial[row] = -1.0;
}

double component(const vec& v, int row) { return row == 0 ? v.x : v.y; }

// Angle from the direction of g1 to that of g2 in [0, 2 pi).
double direction_angle_value(const geometry_record& g1, const geometry_record& g2) {
  vec e1 = g_direction(g1), e2 = g_direction(g2);
  return positive_angle(vec_cross(e1, e2), vec_dot(e1, e2));
}

void angle_partials(partials& b1, partials& b2) {
  vec e1 = g_direction(*b1.geometry), e2 = g_direction(*b2.geometry);
  add_direction_gradient(b1, e1, turn_gradient_from(e1));
  add_direction_gradient(b2, e2, turn_gradient_to(e2));
  make_angular(b1);
  make_angular(b2);
}

// t cross(p - lp, d): a point block and a line block.
void point_line_partials(partials& pb, partials& lb, double t) {
  vec p = g_position(*pb.geometry);
  vec lp = g_line_point(*lb.geometry);
  vec d = g_line_direction(*lb.geometry);
  vec n = vec_scale(vec_perp(d), t);
  vec v = vec_sub(p, lp);
  add_point_gradient(pb, p, n);
  add_point_gradient(lb, lp, vec_neg(n));
  add_direction_gradient(lb, d, vec_scale(vec{-v.y, v.x}, t));
}

// rho dot(n, p - c) between a point block and a curve block at t, n the
// curve normal held fixed (rank-test rows).
void point_curve_contact_partials(partials& pb, partials& cb, double t, double rho) {
  curve_point cp = evaluate(*cb.geometry, t);
  vec n = vec_scale(vec_perp(unit_above(cp.d1)), rho);
  add_point_gradient(pb, g_position(*pb.geometry), n);
  add_curve_point_gradient(cb, cp, t, vec_neg(n));
}

// side cross(c - lp, d) between a line block and a curve block at t.
void line_curve_contact_partials(partials& lb, partials& cb, double t, double side) {
  curve_point cp = evaluate(*cb.geometry, t);
  vec lp = g_line_point(*lb.geometry);
  vec d = g_line_direction(*lb.geometry);
  vec n = vec_scale(vec_perp(d), side);
  vec v = vec_sub(cp.c, lp);
  add_curve_point_gradient(cb, cp, t, n);
  add_point_gradient(lb, lp, vec_neg(n));
  add_direction_gradient(lb, d, vec_scale(vec{-v.y, v.x}, side));
}

// rho dot(n1, c2 - c1) between two curve blocks, n1 held fixed.
void curve_curve_contact_partials(partials& b1, partials& b2, double t1, double t2, double rho) {
  curve_point p1 = evaluate(*b1.geometry, t1);
  curve_point p2 = evaluate(*b2.geometry, t2);
  vec n = vec_scale(vec_perp(unit_above(p1.d1)), rho);
  add_curve_point_gradient(b2, p2, t2, n);
  add_curve_point_gradient(b1, p1, t1, vec_neg(n));
}

// The sign with which a circle's radius enters a distance.
void circle_radius_partials(partials& b1, partials& b2, int code) {
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  bool plain = is_plain_orientation(code);
  if (b1.geometry->type == KSL_CIRCLE) b1.partial[2] = plain ? s3 * s1 : s1;
  if (b2.geometry->type == KSL_CIRCLE) b2.partial[2] = plain ? -(s3 * s2) : -s2;
}

}  // namespace

// --- general dimension rows ----------------------------------------------

double dimension_row_value(const geometry_record& g1, const geometry_record& g2,
                           const dimension_record& record, int row) {
  const int type = record.type;
  const double rho = side_of(record);
  const int r1 = reduced(g1), r2 = reduced(g2);
  const bool concentric = type == KSL_CONCENTRIC;
  if (r1 == 0 && r2 == 0) {
    vec v = vec_sub(g_position(g1), g_position(g2));
    if (concentric || (type == KSL_COINCIDENT && g1.type == g2.type)) return component(v, row);
    if (type == KSL_EQUAL_RADIUS) return g_circle_radius(g1) - g_circle_radius(g2);
    return vec_length(v);
  }
  if (r1 == 0 && r2 == 1)
    return rho * vec_cross(vec_sub(g_position(g1), g_line_point(g2)), g_line_direction(g2));
  if (r1 == 1 && r2 == 0)
    return rho * vec_cross(vec_sub(g_position(g2), g_line_point(g1)), g_line_direction(g1));
  if (r1 == 1 && r2 == 1) {
    vec d1 = g_line_direction(g1);
    if (type == KSL_DISTANCE || type == KSL_COINCIDENT)
      return rho * vec_cross(vec_sub(g_line_point(g2), g_line_point(g1)), d1);
    vec d2 = g_line_direction(g2);
    return positive_angle(vec_cross(d1, d2), vec_dot(d1, d2));
  }
  if ((r1 == 0 && r2 == 3) || (r1 == 3 && r2 == 0)) {
    if (!concentric) return 0.0;
    return component(vec_sub(g_position(g1), g_position(g2)), row);
  }
  if ((r1 == 1 && r2 == 3) || (r1 == 3 && r2 == 1)) return direction_angle_value(g1, g2);
  if (r1 == 3 && r2 == 3) {
    if (concentric) return component(vec_sub(g_position(g1), g_position(g2)), row);
    return direction_angle_value(g1, g2);
  }
  return 0.0;
}

bool curve_contact_value(const geometry_record& g1, const geometry_record& g2, const dimension_record& record,
                         int code, double* value) {
  const int r1 = reduced(g1), r2 = reduced(g2);
  if ((r1 == 1 && r2 == 3) || (r1 == 3 && r2 == 1)) {
    const geometry_record& lg = r1 == 1 ? g1 : g2;
    const geometry_record& cg = r1 == 1 ? g2 : g1;
    double t = 0.0;
    if (!d_contact_parameter(&t, cg, record, lg)) return false;
    curve_point cp = evaluate(cg, t);
    const double side = record.flags1 == 1 ? -1.0 : 1.0;
    *value = side * vec_cross(vec_sub(cp.c, g_line_point(lg)), g_line_direction(lg));
    return true;
  }
  if ((r1 == 0 && r2 == 3) || (r1 == 3 && r2 == 0)) {
    const geometry_record& pg = r1 == 0 ? g1 : g2;
    const geometry_record& cg = r1 == 0 ? g2 : g1;
    double t = 0.0;
    if (!d_contact_parameter(&t, cg, record, pg)) return false;
    curve_point cp = evaluate(cg, t);
    vec n = vec_perp(unit_above(cp.d1));
    double v = side_of(record) * vec_dot(n, vec_sub(g_position(pg), cp.c));
    // The circle's radius enters as its partial does (circle_radius_partials).
    int s1, s2, s3;
    decode_orientation(code, &s1, &s2, &s3);
    const bool plain = is_plain_orientation(code);
    if (g1.type == KSL_CIRCLE) v += (plain ? s3 * s1 : s1) * g_circle_radius(g1);
    if (g2.type == KSL_CIRCLE) v -= (plain ? s3 * s2 : s2) * g_circle_radius(g2);
    *value = v;
    return true;
  }
  return false;
}

void dimension_partials(partials& b1, partials& b2, const dimension_record& record, int code,
                        int row, int rank_test) {
  init_partials(b1);
  init_partials(b2);
  const geometry_record& g1 = *b1.geometry;
  const geometry_record& g2 = *b2.geometry;
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  const double sigma = is_plain_orientation(code) ? 1.0 : s3;
  const double rho = side_of(record);
  const int type = record.type;
  const bool concentric = type == KSL_CONCENTRIC;
  const bool distance_like = type == KSL_DISTANCE || type == KSL_TANGENT;
  const int r1 = reduced(g1), r2 = reduced(g2);
  bool radii = false;

  if (r1 == 0 && r2 == 0) {
    if (concentric || (type == KSL_COINCIDENT && g1.type == g2.type)) {
      component_partials(b1, b2, row);
    } else if (type == KSL_EQUAL_RADIUS) {
      b1.partial[2] = 1.0;
      b2.partial[2] = -1.0;
    } else {
      // The rank test wants a direction even for coincident points.
      vec v = vec_sub(reference_position(b1), reference_position(b2));
      vec u = rank_test ? vec_unit(v) : unit_above(v);
      b1.partial[0] = sigma * u.x;
      b1.partial[1] = sigma * u.y;
      b2.partial[0] = -sigma * u.x;
      b2.partial[1] = -sigma * u.y;
      radii = true;
    }
  } else if (r1 == 0 && r2 == 1) {
    point_line_partials(b1, b2, sigma * rho);
    radii = true;
  } else if (r1 == 1 && r2 == 0) {
    point_line_partials(b2, b1, sigma * rho);
    radii = true;
  } else if (r1 == 1 && r2 == 1) {
    if (type == KSL_DISTANCE || type == KSL_COINCIDENT) {
      // The distance of two lines assumes they stay parallel: no rotation
      // partials.  An odd quadrant code means the directions agree.
      b1.partial[0] = rho;
      b2.partial[0] = (code % 2 == 0) ? rho : -rho;
    } else {
      angle_partials(b1, b2);
    }
  } else if ((r1 == 0 && r2 == 3) || (r1 == 3 && r2 == 0)) {
    partials& pb = r1 == 0 ? b1 : b2;
    partials& cb = r1 == 0 ? b2 : b1;
    if (concentric) {
      component_partials(b1, b2, row);
    } else {
      double t = 0.0;
      if (d_contact_parameter(&t, *cb.geometry, record, *pb.geometry)) {
        point_curve_contact_partials(pb, cb, t, rho);
        radii = true;
      }
    }
  } else if ((r1 == 1 && r2 == 3) || (r1 == 3 && r2 == 1)) {
    partials& lb = r1 == 1 ? b1 : b2;
    partials& cb = r1 == 1 ? b2 : b1;
    if (distance_like) {
      double t = 0.0;
      if (d_contact_parameter(&t, *cb.geometry, record, *lb.geometry))
        line_curve_contact_partials(lb, cb, t, record.flags1 == 1 ? -1.0 : 1.0);
    } else {
      angle_partials(b1, b2);
    }
  } else if (r1 == 3 && r2 == 3) {
    if (concentric) {
      component_partials(b1, b2, row);
    } else if (distance_like) {
      double t1 = 0.0, t2 = 0.0;
      if (d_contact_parameters(&t1, &t2, g1, g2, record))
        curve_curve_contact_partials(b1, b2, t1, t2, rho);
    } else {
      angle_partials(b1, b2);
    }
  }
  if (radii) circle_radius_partials(b1, b2, code);
  apply_normal_sign(b1);
  apply_normal_sign(b2);
}

void member_partials_to_set(const partials& m, partials& s) {
  init_partials(s);
  const geometry_record& g = *m.geometry;
  switch (reduced(g)) {
    case 0: {
      vec p = g_position(g);
      s.partial[0] = m.partial[0];
      s.partial[1] = m.partial[1];
      s.partial[2] = vec_dot(vec{m.partial[0], m.partial[1]}, vec_perp(vec_sub(p, s.centre))) / s.scale;
      break;
    }
    case 1: {
      // The set's rotation about its centre is the line's own rotation plus
      // a shift of the line's centre.
      vec d = g_line_direction(g);
      s.partial[0] = -m.partial[0] * d.y;
      s.partial[1] = m.partial[0] * d.x;
      s.partial[2] =
          (vec_dot(d, vec_sub(s.centre, m.centre)) * m.partial[0] - m.scale * m.partial[1]) / s.scale;
      break;
    }
    case 3:
      s.partial[0] = m.partial[0];
      s.partial[1] = m.partial[1];
      s.partial[2] = m.partial[2] * m.scale / s.scale;
      break;
    default:
      break;
  }
}

// --- symmetric constraint -------------------------------------------------

namespace {

// Sum of the angles from the axis to both directions, zero for mirror
// images, with the branch adjustment and one correction into [-pi, pi].
double mirror_angle(const vec& da, const vec& d1, const vec& d2, const dimension_record& record) {
  double f = turn_angle(da, d1) + turn_angle(da, d2);
  if (record.flags1 == 2 && f != 0.0) f -= f > 0.0 ? kPi : -kPi;
  if (f > kPi)
    f -= kTwoPi;
  else if (f < -kPi)
    f += kTwoPi;
  return f * angle_scale();
}

void mirror_angle_partials(partials& b1, partials& b2, partials& axis, const vec& d1,
                           const vec& d2, const vec& da) {
  add_direction_gradient(b1, d1, turn_gradient_to(d1));
  add_direction_gradient(b2, d2, turn_gradient_to(d2));
  add_direction_gradient(axis, da, vec_scale(turn_gradient_from(da), 2.0));
  make_angular(b1);
  make_angular(b2);
  make_angular(axis);
}

// The point p mirrored in the axis line (point la, unit normal n).
vec mirror_point(const vec& p, const vec& la, const vec& n) {
  return vec_sub(p, vec_scale(n, 2.0 * vec_dot(n, vec_sub(p, la))));
}

void finish3(partials& a, partials& b, partials& c) {
  apply_normal_sign(a);
  apply_normal_sign(b);
  apply_normal_sign(c);
}

}  // namespace

double symmetric_value(const geometry_record& g1, const geometry_record& g2,
                       const geometry_record& axis, const dimension_record& record) {
  vec da = g_line_direction(axis);
  if (is_line(g1)) return mirror_angle(da, g_line_direction(g1), g_line_direction(g2), record);
  if (is_point_like(g1) || g1.type == KSL_ELLIPSE)
    return vec_dot(vec_sub(g_position(g1), g_position(g2)), da);
  return 0.0;
}

void symmetric_partials(partials& b1, partials& b2, partials& axis, const dimension_record& record) {
  init_partials(b1);
  init_partials(b2);
  init_partials(axis);
  const geometry_record& g1 = *b1.geometry;
  vec da = g_line_direction(*axis.geometry);
  if (is_line(g1)) {
    mirror_angle_partials(b1, b2, axis, g_line_direction(g1), g_line_direction(*b2.geometry), da);
  } else if (is_point_like(g1) || g1.type == KSL_ELLIPSE) {
    vec p1 = g_position(g1), p2 = g_position(*b2.geometry);
    add_point_gradient(b1, p1, da);
    add_point_gradient(b2, p2, vec_neg(da));
    add_direction_gradient(axis, da, vec_sub(p1, p2));
  }
  finish3(b1, b2, axis);
}

double symmetric_axis_value(const geometry_record& g1, const geometry_record& g2,
                            const geometry_record& axis, const dimension_record& record,
                            int index) {
  vec da = g_line_direction(axis);
  vec n = vec_perp(da);
  vec la = g_line_point(axis);
  if (is_point_like(g1) || (g1.type == KSL_ELLIPSE && index == 0))
    return vec_dot(n, vec_add(g_position(g1), g_position(g2))) - 2.0 * vec_dot(n, la);
  if (g1.type == KSL_ELLIPSE) return mirror_angle(da, g_direction(g1), g_direction(g2), record);
  if (is_line(g1)) {
    // The second line passes through the mirror image of the first line's
    // point.
    vec m = mirror_point(g_line_point(g1), la, n);
    return vec_cross(vec_sub(g_line_point(g2), m), g_line_direction(g2));
  }
  return 0.0;
}

void symmetric_axis_partials(partials& b1, partials& b2, partials& axis,
                             const dimension_record& record, int index) {
  init_partials(b1);
  init_partials(b2);
  init_partials(axis);
  const geometry_record& g1 = *b1.geometry;
  const geometry_record& g2 = *b2.geometry;
  vec da = g_line_direction(*axis.geometry);
  vec n = vec_perp(da);
  vec la = g_line_point(*axis.geometry);
  if (is_point_like(g1) || (g1.type == KSL_ELLIPSE && index == 0)) {
    vec p1 = g_position(g1), p2 = g_position(g2);
    add_point_gradient(b1, p1, n);
    add_point_gradient(b2, p2, n);
    add_point_gradient(axis, la, vec_scale(n, -2.0));
    vec gn = vec_sub(vec_add(p1, p2), vec_scale(la, 2.0));
    add_direction_gradient(axis, da, perp_gradient(gn));
  } else if (g1.type == KSL_ELLIPSE) {
    mirror_angle_partials(b1, b2, axis, g_direction(g1), g_direction(g2), da);
  } else if (is_line(g1)) {
    vec lp1 = g_line_point(g1), lp2 = g_line_point(g2);
    vec d2 = g_line_direction(g2);
    vec m = mirror_point(lp1, la, n);
    vec v = vec_sub(lp2, m);
    vec g = vec_perp(d2);  // gradient of cross(v, d2) with respect to v
    add_point_gradient(b2, lp2, g);
    add_direction_gradient(b2, d2, vec{-v.y, v.x});
    // m = p1 - 2 (n . (p1 - la)) n
    double ng = vec_dot(n, g);
    vec w = vec_sub(lp1, la);
    add_point_gradient(b1, lp1, vec_sub(vec_scale(n, 2.0 * ng), g));
    add_point_gradient(axis, la, vec_scale(n, -2.0 * ng));
    vec gn = vec_add(vec_scale(w, 2.0 * ng), vec_scale(g, 2.0 * vec_dot(n, w)));
    add_direction_gradient(axis, da, perp_gradient(gn));
  }
  finish3(b1, b2, axis);
}

// --- touching points --------------------------------------------------------

double tangent_chain_value(const geometry_record& p, const geometry_record& c,
                           const geometry_record& l) {
  if (!g_is_circle(c.type)) return -res_size();
  vec pp = g_position(p);
  vec cc = g_circle_center(c);
  if (is_line(l)) return vec_dot(vec_sub(pp, cc), g_line_direction(l));
  if (g_is_circle(l.type))
    return vec_cross(vec_unit(vec_sub(g_circle_center(l), cc)), vec_unit(vec_sub(pp, cc)));
  return -res_size();
}

void tangent_chain_partials(partials& p, partials& c, partials& l, const dimension_record&) {
  init_partials(p);
  init_partials(c);
  init_partials(l);
  if (!g_is_circle(c.geometry->type)) return;
  vec pp = g_position(*p.geometry);
  vec cc = g_circle_center(*c.geometry);
  if (is_line(*l.geometry)) {
    vec d = g_line_direction(*l.geometry);
    add_point_gradient(p, pp, d);
    add_point_gradient(c, cc, vec_neg(d));
    // The chain's line turns in units of the angle scale.
    add_direction_gradient(l, d, vec_sub(pp, cc), angle_scale());
    apply_normal_sign(l);
  } else if (g_is_circle(l.geometry->type)) {
    vec cl = g_circle_center(*l.geometry);
    vec a = vec_sub(cl, cc), b = vec_sub(pp, cc);
    double la = vec_length(a), lb = vec_length(b);
    if (la < res_linear() || lb < res_linear()) return;
    vec u = vec_div(a, la), w = vec_div(b, lb);
    // cross(u, w): gradient perp(w) on u and (-u.y, u.x) on w.
    vec ga = unit_gradient(a, vec_perp(w));
    vec gb = unit_gradient(b, vec{-u.y, u.x});
    add_point_gradient(l, cl, ga);
    add_point_gradient(p, pp, gb);
    add_point_gradient(c, cc, vec_neg(vec_add(ga, gb)));
  }
}

double tangent_chain_point_value(const geometry_record& p, const geometry_record& c,
                                 const geometry_record& l, double t) {
  curve_point cp = evaluate(c, t);
  vec pp = g_position(p);
  if (is_line(l)) return vec_dot(vec_sub(pp, cp.c), g_line_direction(l));
  if (g_is_circle(l.type))
    return vec_dot(unit_above(cp.d1), unit_above(vec_sub(pp, g_circle_center(l))));
  return res_size();
}

void tangent_chain_point_partials(partials& p, partials& c, partials& l, double t) {
  init_partials(p);
  init_partials(c);
  init_partials(l);
  const geometry_record& gl = *l.geometry;
  curve_point cp = evaluate(*c.geometry, t);
  vec pp = g_position(*p.geometry);
  if (is_line(gl)) {
    vec d = g_line_direction(gl);
    add_point_gradient(p, pp, d);
    add_curve_point_gradient(c, cp, t, vec_neg(d));
    add_direction_gradient(l, d, vec_sub(pp, cp.c));
    c.curve_partial = -vec_dot(cp.d1, d);
    apply_normal_sign(l);
  } else if (g_is_circle(gl.type)) {
    vec cl = g_circle_center(gl);
    vec r = vec_sub(pp, cl);
    vec u = unit_above(cp.d1), w = unit_above(r);
    vec gt = unit_gradient(cp.d1, w);  // gradient with respect to the tangent
    vec gr = unit_gradient(r, u);
    add_point_gradient(p, pp, gr);
    add_point_gradient(l, cl, vec_neg(gr));
    add_curve_tangent_gradient(c, cp, t, gt);
    c.curve_partial = vec_dot(gt, cp.d2);
  }
}

double point_on_curve_value(const geometry_record& p, const geometry_record& c,
                            const geometry_record& c2, double t1, double t2, int row) {
  vec m = vec_scale(vec_add(evaluate(c, t1).c, evaluate(c2, t2).c), 0.5);
  return component(vec_sub(g_position(p), m), row);
}

void point_on_curve_partials(partials& p, partials& c, partials& c2, double t1, double t2,
                             const dimension_record&, int row, int rank_test) {
  init_partials(p);
  init_partials(c);
  init_partials(c2);
  if (row < 0 || row > 1) return;
  vec e = row == 0 ? vec{1.0, 0.0} : vec{0.0, 1.0};
  vec half = vec_scale(e, -0.5);
  curve_point cp1 = evaluate(*c.geometry, t1);
  curve_point cp2 = evaluate(*c2.geometry, t2);
  add_point_gradient(p, g_position(*p.geometry), e);
  add_curve_point_gradient(c, cp1, t1, half);
  add_curve_point_gradient(c2, cp2, t2, half);
  if (!rank_test) {
    p.curve_partial = vec_dot(half, cp1.d1);
    c.curve_partial = vec_dot(half, cp2.d1);
  }
}

// --- points along a line ----------------------------------------------------

double point_pair_value(const geometry_record& p1, const geometry_record& p2,
                        const geometry_record& line, const dimension_record& record) {
  return side_of(record) *
         vec_dot(vec_sub(g_position(p1), g_position(p2)), g_line_direction(line));
}

void point_pair_partials(partials& b1, partials& b2, partials& line,
                         const dimension_record& record) {
  init_partials(b1);
  init_partials(b2);
  init_partials(line);
  // The side word is 1 or 2 here: the rank-test set-up records it.
  double sign = record.flags1 == 1 ? 1.0 : -1.0;
  vec d = g_line_direction(*line.geometry);
  vec p1 = g_position(*b1.geometry), p2 = g_position(*b2.geometry);
  add_point_gradient(b1, p1, vec_scale(d, sign));
  add_point_gradient(b2, p2, vec_scale(d, -sign));
  add_direction_gradient(line, d, vec_scale(vec_sub(p1, p2), sign));
}

// --- curve dimensions -------------------------------------------------------

double curve_dimension_value(const geometry_record& g1, const geometry_record& g2, double t1,
                             double t2, const dimension_record& record) {
  const double rho = side_of(record);
  const int r1 = reduced(g1), r2 = reduced(g2);
  if ((r1 == 0 && r2 == 3) || (r1 == 3 && r2 == 0)) {
    const geometry_record& pg = r1 == 0 ? g1 : g2;
    const geometry_record& cg = r1 == 0 ? g2 : g1;
    curve_point cp = evaluate(cg, r1 == 0 ? t2 : t1);
    vec n = vec_perp(unit_above(cp.d1));
    return rho * vec_dot(n, vec_sub(g_position(pg), cp.c));
  }
  if ((r1 == 1 && r2 == 3) || (r1 == 3 && r2 == 1)) {
    const geometry_record& lg = r1 == 1 ? g1 : g2;
    curve_point cp = evaluate(r1 == 1 ? g2 : g1, r1 == 1 ? t2 : t1);
    return vec_cross(vec_sub(cp.c, g_line_point(lg)), g_line_direction(lg));
  }
  if (r1 == 3 && r2 == 3) {
    curve_point a = evaluate(g1, t1), b = evaluate(g2, t2);
    return rho * vec_dot(vec_perp(unit_above(a.d1)), vec_sub(b.c, a.c));
  }
  return 0.0;
}

void curve_dimension_partials(partials& b1, partials& b2, double t1, double t2,
                              const dimension_record& record, int code) {
  init_partials(b1);
  init_partials(b2);
  const double rho = side_of(record);
  const geometry_record& g1 = *b1.geometry;
  const geometry_record& g2 = *b2.geometry;
  const int r1 = reduced(g1), r2 = reduced(g2);
  if ((r1 == 0 && r2 == 3) || (r1 == 3 && r2 == 0)) {
    partials& pb = r1 == 0 ? b1 : b2;
    partials& cb = r1 == 0 ? b2 : b1;
    double t = r1 == 0 ? t2 : t1;
    curve_point cp = evaluate(*cb.geometry, t);
    vec p = g_position(*pb.geometry);
    vec n = vec_perp(unit_above(cp.d1));
    vec gn = vec_scale(vec_sub(p, cp.c), rho);  // gradient on the normal
    vec gt = unit_gradient(cp.d1, perp_gradient(gn));
    add_point_gradient(pb, p, vec_scale(n, rho));
    add_curve_point_gradient(cb, cp, t, vec_scale(n, -rho));
    add_curve_tangent_gradient(cb, cp, t, gt);
    cb.curve_partial = vec_dot(gt, cp.d2) - rho * vec_dot(n, cp.d1);
    cb.curve_step_limit = curve_step(cp);
  } else if ((r1 == 1 && r2 == 3) || (r1 == 3 && r2 == 1)) {
    partials& lb = r1 == 1 ? b1 : b2;
    partials& cb = r1 == 1 ? b2 : b1;
    double t = r1 == 1 ? t2 : t1;
    curve_point cp = evaluate(*cb.geometry, t);
    vec lp = g_line_point(*lb.geometry);
    vec d = g_line_direction(*lb.geometry);
    vec n = vec_perp(d);
    vec v = vec_sub(cp.c, lp);
    add_curve_point_gradient(cb, cp, t, n);
    add_point_gradient(lb, lp, vec_neg(n));
    add_direction_gradient(lb, d, vec{-v.y, v.x});
    cb.curve_partial = vec_dot(n, cp.d1);
    cb.curve_step_limit = curve_step(cp);
  } else if (r1 == 3 && r2 == 3) {
    curve_point a = evaluate(g1, t1), b = evaluate(g2, t2);
    vec n = vec_perp(unit_above(a.d1));
    vec gn = vec_scale(vec_sub(b.c, a.c), rho);
    vec gt = unit_gradient(a.d1, perp_gradient(gn));
    add_curve_point_gradient(b2, b, t2, vec_scale(n, rho));
    add_curve_point_gradient(b1, a, t1, vec_scale(n, -rho));
    add_curve_tangent_gradient(b1, a, t1, gt);
    b1.curve_partial = vec_dot(gt, a.d2) - rho * vec_dot(n, a.d1);
    b2.curve_partial = rho * vec_dot(n, b.d1);
    b1.curve_step_limit = curve_step(a);
    b2.curve_step_limit = curve_step(b);
  } else {
    return;
  }

  // Circle ends: the radius enters with the sign of the arrangement; with a
  // sign-combination code the whole distance takes the sign s3.
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  const bool plain = is_plain_orientation(code);
  for (int end = 0; end < 2; ++end) {
    partials& own = end == 0 ? b1 : b2;
    partials& other = end == 0 ? b2 : b1;
    if (own.geometry->type != KSL_CIRCLE) continue;
    int sign = end == 0 ? s1 : -s2;
    if (plain) {
      own.partial[2] = sign * s3;
    } else {
      own.partial[2] = sign;
      own.partial[0] *= s3;
      own.partial[1] *= s3;
      for (double& q : other.partial) q *= s3;
      other.curve_partial *= s3;
    }
  }
  apply_normal_sign(b1);
  apply_normal_sign(b2);
}

void initial_curve_parameters(const geometry_record& g1, const geometry_record& g2,
                              const dimension_record& record, double* t1, double* t2) {
  bool c1 = is_curve(g1), c2 = is_curve(g2);
  if (c1 && c2)
    d_contact_parameters(t1, t2, g1, g2, record);
  else if (c1)
    d_contact_parameter(t1, g1, record, g2);
  else if (c2)
    d_contact_parameter(t2, g2, record, g1);
}

// --- set members on curves ----------------------------------------------------

double set_tangent_value(const geometry_record& curve, double t, const geometry_record& member) {
  curve_point cp = evaluate(curve, t);
  return vec_dot(unit_above(cp.d1), vec_sub(g_position(member), cp.c));
}

void set_tangent_partials(partials& curve, double t, const geometry_record& member) {
  init_partials(curve);
  curve_point cp = evaluate(*curve.geometry, t);
  vec u = unit_above(cp.d1);
  vec du = unit_derivative(cp.d1, cp.d2);
  curve.curve_partial = vec_dot(du, vec_sub(g_position(member), cp.c)) - vec_dot(u, cp.d1);
}

void set_tangent_angle_partials(partials& b1, partials& b2, const dimension_record& record) {
  init_partials(b1);
  init_partials(b2);
  double t1 = 0.0, t2 = 0.0;
  if (!d_contact_parameters(&t1, &t2, *b1.geometry, *b2.geometry, record)) return;
  vec u1 = unit_above(evaluate(*b1.geometry, t1).d1);
  vec u2 = unit_above(evaluate(*b2.geometry, t2).d1);
  // cross(u1, u2) as each curve turns (clockwise for a positive increment).
  int r1 = rotation_parameter_index(b1.geometry->type);
  int r2 = rotation_parameter_index(b2.geometry->type);
  if (r1 >= 0) b1.partial[r1] = vec_cross(vec_perp(u1), u2) / b1.scale;
  if (r2 >= 0) b2.partial[r2] = vec_cross(u1, vec_perp(u2)) / b2.scale;
}

bool member_foot_parameter(const geometry_record& curve, const geometry_record& member, double t,
                           double* out) {
  vec q = g_position(member);
  if (vec_length(vec_sub(evaluate(curve, t).c, q)) > 5.0) return false;
  if (!out) return true;
  std::unique_ptr<help_point> on_curve = new_help_point(curve);
  std::unique_ptr<help_point> on_member = new_help_point(member);
  on_curve->set_parameter(t);
  on_member->set_point(q);
  bool found = contact_points(curve, *on_curve, member, *on_member, *on_curve, *on_member) != FALSE;
  if (found) *out = on_curve->parameter();
  return found;
}

bool set_tangent_angle_fits(const geometry_record& c1, const geometry_record& c2,
                            const geometry_record& m1, const geometry_record& m2,
                            const dimension_record& record) {
  double t1 = 0.0, t2 = 0.0;
  if (!d_contact_parameters(&t1, &t2, c1, c2, record)) return false;
  return vec_length(vec_sub(evaluate(c1, t1).c, g_position(m1))) < 5.0 &&
         vec_length(vec_sub(evaluate(c2, t2).c, g_position(m2))) < 5.0;
}

}  // namespace ksl
