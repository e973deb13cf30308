/*
 * Evaluates residuals and their analytic derivatives for Newton iteration over one or two curve
 * parameters. Constructors store the inputs and copy the curve's limits into the bracket fields;
 * value() then builds a frame at the trial parameter through read_frame and combines its vectors
 * by the product rule. A false return means that a tangent was too short and the outputs were not
 * written. The objects keep pointers to the curve records, which must outlive them.
 */
#include "paramdes/solver/geometry/curve_root_functions.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

constexpr double kThirtieth = 0.03333333333333333;

// The curve's frame at a parameter.
struct root_frame {
  vec P, D1, D2, U, N, K, dN;
};

// False when the tangent is too short to give a direction.
bool read_frame(const geometry_record& curve, double t, root_frame* f) {
  g_curve_evaluate(&f->P, &f->D1, &f->D2, curve, t);
  double L = vec_length(f->D1);
  // This test must come before the divisions by L. On failure only P, D1 and D2 have been filled
  // in.
  if (L < res_angular()) return false;
  f->U = vec_div(f->D1, L);
  f->N = vec_perp(f->U);
  // Removing the part of D2 along U leaves the turning of the tangent. For a circle of radius 2
  // run by angle, at angle 0: D1 = (0,2), D2 = (-2,0), L = 2, so U = (0,1) and K = (-1,0).
  f->K = vec_div(vec_sub(f->D2, vec_scale(f->U, vec_dot(f->U, f->D2))), L);
  vec pd2 = vec_perp(f->D2);
  f->dN = vec_div(vec_sub(pd2, vec_scale(f->N, vec_dot(pd2, f->N))), L);
  return true;
}

// The near-tangency threshold for a curvature measure k.
double tangency_threshold(double k) {
  // Above res_linear the result is sqrt(2 * res_linear / k), so k = 4 halves the base threshold.
  // Smaller k uses the base value, which avoids dividing by a root near zero. Callers pass lengths
  // of second derivatives, so k depends on the parametrization.
  double thr0 = std::sqrt(2.0 * res_linear());
  return k > res_linear() ? thr0 / std::sqrt(k) : thr0;
}

inline bool linear_small(double f) { return std::fabs(f) < res_linear() * kThirtieth; }
// The squares are compared, so the length of (f, g) must be below about 0.18 of res_linear, a
// looser limit than the thirtieth in linear_small.
inline bool sum_small(double f, double g) {
  double rl = res_linear();
  return f * f + g * g < rl * rl * kThirtieth;
}

}  // namespace

// ---------------------------------------------------------------------------

shifted_foot_function::shifted_foot_function(const vec& q, const vec& v, const geometry_record& c)
    : q(q), v(v), curve(&c) {
  take_parametric_limits(c, &limits_flag, &upper, &lower);
}

bool shifted_foot_function::value(double* f, double* df, double t) {
  root_frame a;
  if (!read_frame(*curve, t, &a)) return false;
  // As t changes, w moves with D1 and U turns with K, which gives the two terms of df.
  vec w = vec_sub(vec_add(a.P, v), q);
  *f = vec_dot(w, a.U);
  *df = vec_dot(w, a.K) + vec_dot(a.D1, a.U);
  return true;
}

bool shifted_foot_function::converged(double f, double) { return linear_small(f); }

offset_circle_function::offset_circle_function(const geometry_record& reference, const vec& v,
                                               const geometry_record& c, double r, double s)
    : q(g_position(reference)), v(v), curve(&c), r(r), s(s) {
  // The reference position was read once into q above, while the curve is read again at each
  // value() call. Moving the reference later therefore needs a new object.
  take_parametric_limits(c, &limits_flag, &upper, &lower);
}

bool offset_circle_function::value(double* f, double* df, double t) {
  root_frame a;
  if (!read_frame(*curve, t, &a)) return false;
  // f is a difference of squares and needs no root. Near a solution it is about 2r times the
  // distance error: with r = 5, a miss of 0.001 gives about 0.01.
  vec W = vec_sub(vec_add(vec_add(a.P, vec_scale(a.N, s)), v), q);
  *f = vec_dot(W, W) - r * r;
  *df = 2.0 * vec_dot(W, vec_add(a.D1, vec_scale(a.dN, s)));
  double thr = tangency_threshold(vec_length(W) + vec_length(a.D2));
  // When W runs along the normal, the circle touches the offset curve and df goes to zero. The
  // watch test keeps the first such parameter; value() never clears the flag.
  if (!watch && std::fabs(vec_cross(a.N, vec_unit(W))) < thr) {
    watch = 1;
    watch_t = t;
  }
  return true;
}

bool offset_circle_function::converged(double f, double) { return linear_small(f); }

tangent_parallel_function::tangent_parallel_function(const vec& d, const geometry_record& c)
    : d(d), curve(&c) {
  take_parametric_limits(c, &limits_flag, &upper, &lower);
}

bool tangent_parallel_function::value(double* f, double* df, double t) {
  root_frame a;
  // The cross product is also zero when the tangent points against d, so both senses count as
  // parallel. It scales with the length of d, and the angular tolerance in converged() reads as an
  // angle only for a unit d.
  if (!read_frame(*curve, t, &a)) return false;
  *f = vec_cross(a.U, d);
  *df = vec_cross(a.K, d);
  return true;
}

bool tangent_parallel_function::converged(double f, double) {
  return std::fabs(f) < res_angular() * kThirtieth;
}

offset_line_function::offset_line_function(const vec& l0, const vec& d, const vec& v,
                                           const geometry_record& c, double cc, double s)
    : l0(l0), d(d), v(v), curve(&c), c(cc), s(s) {
  take_parametric_limits(c, &limits_flag, &upper, &lower);
}

bool offset_line_function::value(double* f, double* df, double t) {
  root_frame a;
  if (!read_frame(*curve, t, &a)) return false;
  // Crossing with d drops the component along the line, leaving the signed offset times the length
  // of d.
  vec X = vec_add(a.P, vec_scale(a.N, s));
  *f = vec_cross(vec_add(vec_sub(X, l0), v), d) - c;
  *df = vec_cross(vec_add(a.D1, vec_scale(a.dN, s)), d);
  // Near a double root: the Newton step of the tangent condition is short
  // and the value already small.
  double rl = res_linear();
  double k = vec_cross(a.D2, d);
  if (vec_length(a.D2) > rl && !watch && std::fabs(k) > rl) {
    double c1 = vec_cross(a.D1, d);
    // h is the Newton step to the parameter where the tangent is parallel to d, and e is twice the
    // change in f predicted over that step, hence the factor 2 in the test. With c1 = 0.001 and k
    // = 0.5, h = -0.002 and e = -0.000002, while f changes by -0.000001. The guard on k above
    // keeps this division bounded.
    double h = -c1 / k;
    double e = h * c1;
    if (std::fabs(*f) < rl && std::fabs(e) < 2.0 * rl) {
      watch = 1;
      watch_t = t;
    }
  }
  return true;
}

bool offset_line_function::converged(double f, double) { return linear_small(f); }

point_foot_function::point_foot_function(const vec& q, const geometry_record& c)
    : q(q), curve(&c) {
  take_parametric_limits(c, &limits_flag, &upper, &lower);
}

bool point_foot_function::value(double* f, double* df, double t) {
  root_frame a;
  if (!read_frame(*curve, t, &a)) return false;
  vec W = vec_sub(a.P, q);
  *f = vec_cross(W, a.N);
  *df = vec_cross(a.D1, a.N) + vec_cross(W, a.dN);
  return true;
}

bool point_foot_function::converged(double f, double) { return linear_small(f); }

tangent_line_function::tangent_line_function(const vec& q, const geometry_record& c, double r,
                                             double s)
    : q(q), curve(&c), r(r), s(s) {
  take_parametric_limits(c, &limits_flag, &upper, &lower);
}

bool tangent_line_function::value(double* f, double* df, double t) {
  root_frame a;
  if (!read_frame(*curve, t, &a)) return false;
  // D1 is perpendicular to N, so the first term of df adds only rounding and the slope comes from
  // W and dN.
  vec W = vec_sub(a.P, q);
  *f = vec_dot(W, a.N) - r - s;
  *df = vec_dot(a.D1, a.N) + vec_dot(W, a.dN);
  // With W along the normal, W.dN vanishes and the root becomes double. No test of watch here, so
  // later trials overwrite earlier ones.
  if (std::fabs(vec_cross(vec_unit(W), a.N)) < tangency_threshold(vec_length(a.D2))) {
    watch = 1;
    watch_t = t;
  }
  return true;
}

bool tangent_line_function::converged(double f, double) { return linear_small(f); }

// ---------------------------------------------------------------------------

common_normal_function::common_normal_function(const vec& e, const geometry_record& a,
                                               const geometry_record& b)
    : e(e), c1(&a), c2(&b) {
  take_parametric_limits(a, &x_limits_flag, &x_upper, &x_lower);
  take_parametric_limits(b, &y_limits_flag, &y_upper, &y_lower);
}

bool common_normal_function::value(double* f, double* g, double* fx, double* fy, double* gx,
                                   double* gy, double x, double y) {
  root_frame a, b;
  if (!read_frame(*c1, x, &a) || !read_frame(*c2, y, &b)) return false;
  // x enters g through both w and a.N, but y only through -b.P, so gx has two terms and gy one.
  vec w = vec_sub(vec_sub(a.P, b.P), e);
  *f = vec_cross(a.N, b.N);
  *g = vec_cross(w, a.N);
  *fx = vec_cross(a.dN, b.N);
  *fy = vec_cross(a.N, b.dN);
  *gx = vec_cross(a.D1, a.N) + vec_cross(w, a.dN);
  *gy = vec_cross(vec_neg(b.D1), a.N);
  return true;
}

bool common_normal_function::converged(double f, double g) {
  // f is the sine of the angle between unit normals and g is a length, so each needs its own
  // tolerance.
  return std::fabs(f) < res_angular() * kThirtieth && linear_small(g);
}

offset_curves_function::offset_curves_function(const vec& f, const geometry_record& a,
                                               const geometry_record& b, double s1, double s2)
    : shift(f), c1(&a), c2(&b), s1(s1), s2(s2) {
  take_parametric_limits(a, &x_limits_flag, &x_upper, &x_lower);
  take_parametric_limits(b, &y_limits_flag, &y_upper, &y_lower);
}

bool offset_curves_function::value(double* f, double* g, double* fx, double* fy, double* gx,
                                   double* gy, double x, double y) {
  root_frame a, b;
  if (!read_frame(*c1, x, &a) || !read_frame(*c2, y, &b)) return false;
  vec X1 = vec_add(a.P, vec_scale(a.N, s1));
  vec X2 = vec_add(b.P, vec_scale(b.N, s2));
  // These derivatives form the Jacobian columns, the second one negated because X2 is subtracted.
  vec dX1 = vec_add(a.D1, vec_scale(a.dN, s1));
  vec dX2 = vec_add(b.D1, vec_scale(b.dN, s2));
  vec w = vec_sub(vec_sub(X1, X2), shift);
  *f = w.x;
  *g = w.y;
  *fx = dX1.x;
  *fy = -dX2.x;
  *gx = dX1.y;
  *gy = -dX2.y;
  double thr = tangency_threshold(vec_length(a.D2) + vec_length(b.D2));
  // Both columns lie along their curve's tangent, so parallel normals make the Jacobian singular.
  if (!watch && std::fabs(vec_cross(a.N, b.N)) < thr) {
    watch = 1;
    watch_x = x;
    watch_y = y;
  }
  return true;
}

// f and g are the two coordinates of one gap, so they are judged together as a length.
bool offset_curves_function::converged(double f, double g) { return sum_small(f, g); }

common_tangent_function::common_tangent_function(const geometry_record& a,
                                                 const geometry_record& b, double a1, double a2)
    : c1(&a), c2(&b), a1(a1), a2(a2) {
  take_parametric_limits(a, &x_limits_flag, &x_upper, &x_lower);
  take_parametric_limits(b, &y_limits_flag, &y_upper, &y_lower);
}

bool common_tangent_function::value(double* f, double* g, double* fx, double* fy, double* gx,
                                    double* gy, double x, double y) {
  root_frame a, b;
  if (!read_frame(*c1, x, &a) || !read_frame(*c2, y, &b)) return false;
  vec X1 = vec_add(a.P, vec_scale(a.N, a1));
  vec X2 = vec_add(b.P, vec_scale(b.N, a2));
  vec dX1 = vec_add(a.D1, vec_scale(a.dN, a1));
  vec dX2 = vec_add(b.D1, vec_scale(b.dN, a2));
  // The raw D1 is crossed here rather than U, so D2 takes the place of K in the derivatives, and f
  // and g grow with the curves' speeds.
  vec w = vec_sub(X1, X2);
  *f = vec_cross(w, a.D1);
  *g = vec_cross(a.D1, b.D1);
  *fx = vec_cross(dX1, a.D1) + vec_cross(w, a.D2);
  *fy = vec_cross(vec_neg(dX2), a.D1);
  *gx = vec_cross(a.D2, b.D1);
  *gy = vec_cross(a.D1, b.D2);
  double thr = tangency_threshold(vec_length(a.D2) + vec_length(b.D2));
  // The watch looks at the line between the base points, not the offset ones, and each later hit
  // replaces the stored pair.
  if (std::fabs(vec_cross(a.N, vec_unit(vec_sub(a.P, b.P)))) < thr) {
    watch = 1;
    watch_x = x;
    watch_y = y;
  }
  return true;
}

bool common_tangent_function::converged(double f, double g) { return sum_small(f, g); }

}  // namespace ksl
