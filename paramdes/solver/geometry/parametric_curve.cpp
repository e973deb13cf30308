/*
 * Finds where a parametric curve comes nearest to, or runs parallel with, another geometry, and
 * supplies the same conditions as residuals and derivatives for a solver. The function objects
 * express each condition as equations with analytic derivatives; small wrappers run newton_1d or
 * newton_2d on them from a start parameter and fall back to that start on failure.
 * parametric_contact_points picks the wrapper by the other geometry's type and turns the root into
 * two help points. curve_foot_residual and curve_foot_jacobian do no iteration: they evaluate the
 * condition at given parameters, and their branches must stay in step.
 */
#include "paramdes/solver/geometry/parametric_curve.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/ellipse.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// The bracket of a curve parameter: the curve's limits when it has them.

// A curve point with its derivatives and unit tangent terms.
struct curve_sample {
  vec c{0.0, 0.0}, d1{0.0, 0.0}, d2{0.0, 0.0}, T{0.0, 0.0}, dT{0.0, 0.0};
};

curve_sample sample(const geometry_record& g, double t) {
  curve_sample s;
  g_curve_evaluate(&s.c, &s.d1, &s.d2, g, t);
  unit_tangent_terms(&s.T, &s.dT, s.d1, s.d2);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Function objects.

parametric_foot_function::parametric_foot_function(const vec& point, const geometry_record& curve)
    : q(point), record(&curve) {
  take_parametric_limits(curve, &limits_flag, &upper, &lower);
}

// f is the part of q - c along the unit tangent, zero where the curve point is a foot of q. For
// c(t) = (2t, 0) and q = (3, 4), f = 3 - 2t and df = -2, so the root is t = 1.5 and the foot (3,
// 0).
bool parametric_foot_function::value(double* f, double* df, double t) {
  curve_sample s = sample(*record, t);
  vec r = vec_sub(q, s.c);
  *f = vec_dot(r, s.T);
  *df = vec_dot(r, s.dT) - vec_dot(s.d1, s.T);
  return true;
}

bool parametric_foot_function::converged(double f, double df) {
  // f / df is the next Newton step, so this bounds the step in the parameter and not the residual.
  // The strict comparison fails when df is zero, even if f is zero too.
  return std::fabs(f) < std::fabs(df) * res_angular() / 30.0;
}

parametric_line_function::parametric_line_function(const vec& fallback, const vec& direction,
                                                   const geometry_record& curve)
    : a(fallback), b(direction), record(&curve) {
  take_parametric_limits(curve, &limits_flag, &upper, &lower);
}

// f is the sine between b and the tangent, zero where the curve runs parallel to the line in
// either sense. The fallback point a does not enter.
bool parametric_line_function::value(double* f, double* df, double t) {
  curve_sample s = sample(*record, t);
  *f = vec_cross(b, s.T);
  *df = vec_cross(b, s.dT);
  return true;
}

bool parametric_line_function::converged(double f, double df) {
  return std::fabs(f) < std::fabs(df) * res_angular() / 30.0;
}

parametric_ellipse_function::parametric_ellipse_function(const geometry_record& c,
                                                         const geometry_record& e)
    : curve(&c), ellipse(&e) {
  ellipse_major_axis(&A, e);
  ellipse_minor_axis(&B, e);
  // The squared lengths differ by k, which is what remains of dot(E', E'') because the two axes
  // are perpendicular.
  k = vec_dot(A, A) - vec_dot(B, B);
  take_parametric_limits(c, &x_limits_flag, &x_upper, &x_lower);
  y_limits_flag = 1;
}

bool parametric_ellipse_function::value(double* f, double* g, double* fx, double* fy, double* gx,
                                        double* gy, double x, double y) {
  // x is the curve's parameter and y the angle on the ellipse. The two equations ask that E - c be
  // perpendicular to the curve's tangent and that both tangents be parallel.
  curve_sample s = sample(*curve, x);
  vec centre;
  g_ellipse_center(&centre, *ellipse);
  double sy = std::sin(y), cy = std::cos(y);
  vec E = vec_add(centre, vec_add(vec_scale(A, cy), vec_scale(B, sy)));
  vec E1 = vec_add(vec_scale(A, -sy), vec_scale(B, cy));
  vec E2 = vec_neg(vec_add(vec_scale(A, cy), vec_scale(B, sy)));
  // L is a divisor below, so neither radius may be zero: with B zero, E' vanishes at y = 0.
  double L = vec_length(E1);
  vec TE = vec_div(E1, L);
  // dot(E'', T_E) = dot(E', E'') / L with dot(E', E'') = sin y cos y k.
  vec dTE = vec_div(vec_sub(E2, vec_scale(TE, sy * cy * k / L)), L);
  vec r = vec_sub(E, s.c);
  *f = vec_dot(r, s.T);
  *g = vec_cross(TE, s.T);
  *fx = vec_dot(r, s.dT) - vec_dot(s.d1, s.T);
  *fy = vec_dot(E1, s.T);
  *gx = vec_cross(TE, s.dT);
  *gy = vec_cross(dTE, s.T);
  return true;
}

bool parametric_ellipse_function::converged(double f, double g) {
  double rl = res_linear();
  // f is a length and g a sine, judged together: their root sum of squares must fall below about
  // 0.18 res_linear.
  return f * f + g * g < rl * rl / 30.0;
}

parametric_curve_function::parametric_curve_function(const geometry_record& c1,
                                                     const geometry_record& c2)
    : first(&c1), second(&c2) {
  take_parametric_limits(c1, &x_limits_flag, &x_upper, &x_lower);
  take_parametric_limits(c2, &y_limits_flag, &y_upper, &y_lower);
}

bool parametric_curve_function::value(double* f, double* g, double* fx, double* fy, double* gx,
                                      double* gy, double x, double y) {
  curve_sample s1 = sample(*first, x), s2 = sample(*second, y);
  // r runs from the second curve to the first, opposite to the ellipse function, which is why the
  // derivative terms of f in fx and fy have their signs swapped.
  vec r = vec_sub(s1.c, s2.c);
  *f = vec_dot(r, s1.T);
  *g = vec_cross(s1.T, s2.T);
  *fx = vec_dot(r, s1.dT) + vec_dot(s1.d1, s1.T);
  *fy = -vec_dot(s2.d1, s1.T);
  *gx = vec_cross(s1.dT, s2.T);
  *gy = vec_cross(s1.T, s2.dT);
  return true;
}

bool parametric_curve_function::converged(double f, double g) {
  double rl = res_linear();
  return f * f + g * g < rl * rl / 30.0;
}

bool parametric_curve_function::acceptable(double f, double g) {
  // A looser bound than converged: the root sum of squares may reach res_linear itself.
  double rl = res_linear();
  return f * f + g * g < rl * rl;
}

// ---------------------------------------------------------------------------
// Routines.

void unit_tangent_terms(vec* t, vec* dt, const vec& first, const vec& second) {
  double L = vec_length(first);
  // Where the curve almost stands still there is no usable direction, so the raw derivatives are
  // returned instead of dividing by a tiny length. Otherwise dt is the part of second across the
  // tangent, over L: first = (2, 0) and second = (3, 4) give t = (1, 0) and dt = (0, 2).
  if (L < res_angular()) {
    *t = first;
    *dt = second;
    return;
  }
  *t = vec_div(first, L);
  *dt = vec_div(vec_sub(second, vec_scale(*t, vec_dot(second, *t))), L);
}

namespace {
// The curve point where fn, solved from t0, has its root, with its
// parameter; where the solve fails, unset and t0, and false.
bool curve_point_at_root(root_function_1d& fn, double t0, const geometry_record& curve,
                         const vec& unset, vec* point, double* parameter) {
  double t = t0;
  if (newton_1d(&t, fn, t0)) {
    g_curve_evaluate(point, nullptr, nullptr, curve, t);
    if (parameter) *parameter = t;
    return true;
  }
  *point = unset;
  if (parameter) *parameter = t0;
  return false;
}
}  // namespace

// The condition also holds at a farthest point, so t0 decides which root is reached. On failure
// point is q itself, which looks like a distance of zero; the answer must be checked.
bool parametric_foot(const vec& q, double t0, const geometry_record& curve, vec* point,
                     double* parameter) {
  parametric_foot_function fn(q, curve);
  return curve_point_at_root(fn, t0, curve, q, point, parameter);
}

bool parametric_tangent_point(const vec& a, const vec& b, double t0, const geometry_record& curve,
                              vec* point, double* parameter) {
  parametric_line_function fn(a, b, curve);
  return curve_point_at_root(fn, t0, curve, a, point, parameter);
}

bool parametric_ellipse_pair(const geometry_record& curve, const geometry_record& ellipse,
                             double t0, double s0, double* t, double* s) {
  parametric_ellipse_function fn(curve, ellipse);
  double x = t0, y = s0;
  // x and y may have wandered when the solve fails, so the starts are returned in their place.
  bool found = newton_2d(&x, &y, fn, t0, s0);
  *t = found ? x : t0;
  *s = found ? y : s0;
  return found;
}

bool parametric_pair(const geometry_record& curve, const geometry_record& other, double t0,
                     double s0, double* t, double* s) {
  parametric_curve_function fn(curve, other);
  double x = t0, y = s0;
  bool found = newton_2d(&x, &y, fn, t0, s0);
  *t = found ? x : t0;
  *s = found ? y : s0;
  return found;
}

bool parametric_contact_points(const geometry_record& curve, const help_point& h1,
                               const geometry_record& other, const help_point& h2,
                               help_point& r1, help_point& r2) {
  // The starts may be the results: read them before anything is written.
  double t0 = h1.parameter();
  switch (other.type) {
    case KSL_POINT: {
      vec p = g_point_position(other);
      vec foot;
      double t = t0;
      // Unlike the line and circle cases, a failed solve still writes both results here, with t
      // back at t0.
      bool found = parametric_foot(p, t0, curve, &foot, &t);
      r2.set_point(p);
      r1.set_parameter(t);
      return found;
    }
    case KSL_LINE: {
      vec foot;
      double t = t0;
      // The solve fixes the curve point by direction alone; its foot on the line then gives the
      // other contact point.
      if (!parametric_tangent_point(g_line_point(other), g_line_direction(other), t0, curve,
                                    &foot, &t))
        return false;
      r1.set_parameter(t);
      r2.set_point(line_foot(foot, other));
      return true;
    }
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      vec c = g_circle_center(other);
      double r = g_circle_radius(other);
      // Read before r2 is written, as h2 and r2 may be the same object.
      vec start2 = h2.point();
      vec foot;
      double t = t0;
      if (!parametric_foot(c, t0, curve, &foot, &t)) return false;
      vec v = vec_sub(c, foot);
      if (vec_length(v) < res_linear()) {
        // The centre lies on the curve: along the curve's normal.
        vec d1;
        g_curve_evaluate(nullptr, &d1, nullptr, curve, t);
        v = vec_perp(d1);
      }
      vec u = vec_unit(v);
      // The line from the curve point through the centre meets the circle twice, and the start
      // picks the side. With c = (0, 0), r = 2 and foot = (5, 0), u is (-1, 0), plus (-2, 0) and
      // minus (2, 0); a start near (2, 0) takes minus. A tie takes plus.
      vec plus = vec_add(c, vec_scale(u, r)), minus = vec_sub(c, vec_scale(u, r));
      r1.set_parameter(t);
      r2.set_point(vec_distance(minus, start2) < vec_distance(plus, start2) ? minus : plus);
      return true;
    }
    case KSL_ELLIPSE:
    case KSL_PARAMETRIC: {
      double t = t0, s = 0.0;
      auto pair = other.type == KSL_ELLIPSE ? parametric_ellipse_pair : parametric_pair;
      // h2's parameter is the starting value for s. If the solve fails, both starts are written
      // back.
      bool found = pair(curve, other, t0, h2.parameter(), &t, &s);
      r1.set_parameter(t);
      r2.set_parameter(s);
      return found;
    }
    default:
      // The roles are swapped for the general routine, so the results are swapped as well to keep
      // r1 on the curve.
      return contact_points(other, h2, curve, h1, r2, r1) != FALSE;
  }
}

// ---------------------------------------------------------------------------
// Foot condition of a curve parameter.

namespace {

// The unit tangent for the foot rows: normalised only above res_linear.
vec foot_tangent(const vec& d1) {
  double L = vec_length(d1);
  return L > res_linear() ? vec_div(d1, L) : d1;
}

// Curve terms of one block at its parameter for the foot derivatives.
struct foot_terms {
  vec c, d1, d2, T, dT;
  double L, K;
  // Derivatives of the point (Ca, Sb) and of the unit tangent (dTa, dTb) for the ellipse's
  // partials 3 and 4.
  vec Ca{0.0, 0.0}, Sb{0.0, 0.0}, dTa{0.0, 0.0}, dTb{0.0, 0.0};  // ellipse only
};

foot_terms terms(const geometry_record& g, double t) {
  foot_terms f;
  g_curve_evaluate(&f.c, &f.d1, &f.d2, g, t);
  double rl = res_linear();
  double len = vec_length(f.d1);
  // Lengths too small to divide by are replaced by 1, which keeps the quotient L / K finite; the
  // tangent derivative is set to zero in the same case.
  f.L = len > rl ? len : 1.0;
  double k = vec_length(f.d2);
  f.K = k < rl ? 1.0 : k;
  f.T = foot_tangent(f.d1);
  f.dT = len > rl ? vec_div(vec_sub(f.d2, vec_scale(f.T, vec_dot(f.d2, f.T))), f.L)
                  : vec{0.0, 0.0};
  if (g.type == KSL_ELLIPSE) ellipse_point_terms(g, t, &f.Ca, &f.dTa, &f.Sb, &f.dTb);
  return f;
}

inline bool is_curve_type(int32_t type) { return type == KSL_ELLIPSE || type == KSL_PARAMETRIC; }

// curve_step_limit is left alone: it bounds a step in the parameter and does not depend on how the
// residual is scaled.
void scale_block(partials& b, double s) {
  for (double& p : b.partial) p *= s;
  b.curve_partial *= s;
}

}  // namespace

// Residuals that compare directions are sines times angle_scale(); the others are lengths along
// g1's tangent. u matters when g2 is itself a curve, and so does tangent, which then selects
// parallel tangents over the foot condition. Other types give 0.
double curve_foot_residual(const geometry_record& g1, const geometry_record& g2, double t,
                           double u, bool tangent) {
  vec c, d1;
  g_curve_evaluate(&c, &d1, nullptr, g1, t);
  vec T = foot_tangent(d1);
  switch (g2.type) {
    case KSL_LINE:
      return angle_scale() * vec_cross(g_line_direction(g2), T);
    case KSL_ELLIPSE:
    case KSL_PARAMETRIC: {
      vec q, q1;
      g_curve_evaluate(&q, &q1, nullptr, g2, u);
      if (tangent) return angle_scale() * vec_cross(T, foot_tangent(q1));
      return vec_dot(vec_sub(q, c), T);
    }
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return vec_dot(vec_sub(g_position(g2), c), T);
    default:
      return 0.0;
  }
}

void curve_foot_jacobian(partials& b1, partials& b2, double t, double u, bool tangent) {
  init_partials(b1);
  init_partials(b2);
  const geometry_record& g1 = *b1.geometry;
  const geometry_record& g2 = *b2.geometry;
  // The blocks keep what init_partials gave them, matching the residual's constant 0 for these
  // types.
  if (g2.type == KSL_SET || g2.type == kNoGeometry) return;
  foot_terms a = terms(g1, t);
  vec N = vec_perp(a.T);
  const bool ellipse1 = g1.type == KSL_ELLIPSE;
  const int rot1 = rotation_parameter_index(g1.type);
  const double S = angle_scale();
  // Half the ratio of first to second derivative length: L = 4 and K = 2 allow a step of 1, and a
  // sharper bend allows less.
  b1.curve_step_limit = 0.5 * a.L / a.K;

  if (g2.type == KSL_LINE) {
    vec L = g_line_direction(g2);
    // The line residual compares directions, so the translation partials are not set; a shift of
    // either geometry changes nothing.
    b1.curve_partial = vec_cross(L, a.dT);
    if (rot1 >= 0) b1.partial[rot1] = -vec_dot(L, a.T) / b1.scale;
    if (ellipse1) {
      b1.partial[3] = vec_cross(L, a.dTa);
      b1.partial[4] = vec_cross(L, a.dTb);
    }
    b2.partial[1] = -vec_dot(L, a.T) / b2.scale;
    scale_block(b1, S);
    scale_block(b2, S);
    return;
  }

  if (is_curve_type(g2.type)) {
    foot_terms o = terms(g2, u);
    const bool ellipse2 = g2.type == KSL_ELLIPSE;
    const int rot2 = rotation_parameter_index(g2.type);
    b2.curve_step_limit = 0.5 * o.L / o.K;
    if (tangent) {
      b1.curve_partial = vec_cross(a.dT, o.T);
      b2.curve_partial = vec_cross(a.T, o.dT);
      // A clockwise turn of g1 raises cross(T1, T2) by dot(T1, T2) and the same turn of g2 lowers
      // it, hence the opposite signs.
      if (rot1 >= 0) b1.partial[rot1] = vec_dot(a.T, o.T) / b1.scale;
      if (rot2 >= 0) b2.partial[rot2] = -vec_dot(a.T, o.T) / b2.scale;
      if (ellipse1) {
        b1.partial[3] = vec_cross(a.dTa, o.T);
        b1.partial[4] = vec_cross(a.dTb, o.T);
      }
      if (ellipse2) {
        b2.partial[3] = vec_cross(a.T, o.dTa);
        b2.partial[4] = vec_cross(a.T, o.dTb);
      }
      scale_block(b1, S);
      scale_block(b2, S);
      return;
    }
    vec r = vec_sub(o.c, a.c);
    // Moving along g1 changes the residual through its tangent and through its own point, while
    // moving along g2 changes just the far point.
    b1.curve_partial = vec_dot(r, a.dT) - vec_dot(a.d1, a.T);
    b2.curve_partial = vec_dot(o.d1, a.T);
    b1.partial[0] = -a.T.x;
    b1.partial[1] = -a.T.y;
    b2.partial[0] = a.T.x;
    b2.partial[1] = a.T.y;
    // Turning g1 moves its point and its tangent together. The two effects, (o.c - a.c) and (a.c -
    // centre) each dotted with N, add up to (o.c - centre) dotted with N, so a.c drops out.
    if (rot1 >= 0) b1.partial[rot1] = vec_dot(vec_sub(o.c, b1.centre), N) / b1.scale;
    if (rot2 >= 0) b2.partial[rot2] = -vec_dot(vec_sub(o.c, b2.centre), N) / b2.scale;
    if (ellipse1) {
      // A change of radius likewise turns the tangent (dTa) and shifts the point (Ca); the shift
      // counts negatively because r ends at a.c.
      b1.partial[3] = vec_dot(r, a.dTa) - vec_dot(a.Ca, a.T);
      b1.partial[4] = vec_dot(r, a.dTb) - vec_dot(a.Sb, a.T);
    }
    if (ellipse2) {
      b2.partial[3] = vec_dot(o.Ca, a.T);
      b2.partial[4] = vec_dot(o.Sb, a.T);
    }
    return;
  }

  // Point, circle, carried-radius circle.
  vec p = g_position(g2);
  // The position of g2 is all that enters, so b2 gets the two translation partials and none for a
  // circle's radius.
  vec r = vec_sub(p, a.c);
  b1.curve_partial = vec_dot(r, a.dT) - vec_dot(a.d1, a.T);
  b1.partial[0] = -a.T.x;
  b1.partial[1] = -a.T.y;
  if (rot1 >= 0) b1.partial[rot1] = vec_dot(vec_sub(p, b1.centre), N) / b1.scale;
  b2.partial[0] = a.T.x;
  b2.partial[1] = a.T.y;
  if (ellipse1) {
    b1.partial[3] = vec_dot(r, a.dTa) - vec_dot(a.Ca, a.T);
    b1.partial[4] = vec_dot(r, a.dTb) - vec_dot(a.Sb, a.T);
  }
}

}  // namespace ksl
