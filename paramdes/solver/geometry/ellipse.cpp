#include "paramdes/solver/geometry/ellipse.h"

#include <cmath>
#include <memory>

#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// The axis vectors and the centre, read once.
struct ellipse_frame {
  vec c, A, B;
};

ellipse_frame read_frame(const geometry_record& g) {
  ellipse_frame f;
  vec e;
  g_ellipse_center(&f.c, g);
  g_ellipse_direction(&e, g);
  f.A = vec_scale(e, g_ellipse_major_radius(g));
  f.B = vec_scale(vec{-e.y, e.x}, g_ellipse_minor_radius(g));
  return f;
}

inline vec offset(const ellipse_frame& f, double t) {
  return vec_add(vec_scale(f.A, std::cos(t)), vec_scale(f.B, std::sin(t)));
}
inline vec point_at(const ellipse_frame& f, double t) { return vec_add(f.c, offset(f, t)); }
inline vec tangent_at(const ellipse_frame& f, double t) {
  return vec_add(vec_scale(f.A, -std::sin(t)), vec_scale(f.B, std::cos(t)));
}

// The unit tangent of E at t and its derivative by t, from the axis vectors
// and k = A.A - B.B (dot(E', E'') = sin t cos t k); L receives |E'|.
void unit_tangent(const vec& A, const vec& B, double k, double t, vec* T, vec* dT, double* L) {
  double s = std::sin(t), c = std::cos(t);
  vec d1 = vec_add(vec_scale(A, -s), vec_scale(B, c));
  vec d2 = vec_neg(vec_add(vec_scale(A, c), vec_scale(B, s)));
  double len = vec_length(d1);
  *L = len;
  *T = vec_div(d1, len);
  // (E'' - T dot(E'', T)) / L, with dot(E'', T) = s c k / L.
  *dT = vec_div(vec_sub(d2, vec_scale(*T, s * c * k / len)), len);
}

}  // namespace

// ---------------------------------------------------------------------------
// Function objects.

ellipse_foot_function::ellipse_foot_function(const vec& p, const geometry_record& g)
    : record(&g) {
  ellipse_frame f = read_frame(g);
  q = vec_sub(f.c, p);
  A = f.A;
  B = f.B;
  k = vec_dot(A, A) - vec_dot(B, B);
  limits_flag = 1;
  upper = 1e10;
  lower = -1e10;
}

bool ellipse_foot_function::value(double* f, double* df, double t) {
  double s = std::sin(t), c = std::cos(t);
  vec r = vec_add(q, vec_add(vec_scale(A, c), vec_scale(B, s)));  // E(t) - P
  vec d1 = vec_add(vec_scale(A, -s), vec_scale(B, c));
  vec d2 = vec_neg(vec_add(vec_scale(A, c), vec_scale(B, s)));
  double L = vec_length(d1);
  *f = vec_dot(r, d1) / L;
  // d/dt of dot(r, E'/L): |E'| + dot(r, E''/L - E' dot(E', E'') / L^3).
  double e12 = s * c * k;
  *df = L + vec_dot(r, vec_sub(vec_div(d2, L), vec_scale(d1, e12 / (L * L * L))));
  return true;
}

bool ellipse_foot_function::converged(double f, double) { return std::fabs(f) < res_linear(); }

ellipse_pair_function::ellipse_pair_function(const geometry_record& g1, const geometry_record& g2)
    : record1(&g1), record2(&g2) {
  ellipse_frame f1 = read_frame(g1), f2 = read_frame(g2);
  A1 = f1.A;
  B1 = f1.B;
  A2 = f2.A;
  B2 = f2.B;
  k1 = vec_dot(A1, A1) - vec_dot(B1, B1);
  k2 = vec_dot(A2, A2) - vec_dot(B2, B2);
  x_limits_flag = y_limits_flag = 1;
  x_upper = y_upper = 1e10;
  x_lower = y_lower = -1e10;
}

bool ellipse_pair_function::value(double* f, double* g, double* fx, double* fy, double* gx,
                                  double* gy, double t1, double t2) {
  vec c1, c2;
  g_ellipse_center(&c1, *record1);
  g_ellipse_center(&c2, *record2);
  vec T1, dT1, T2, dT2;
  double L1 = 0.0, L2 = 0.0;
  unit_tangent(A1, B1, k1, t1, &T1, &dT1, &L1);
  unit_tangent(A2, B2, k2, t2, &T2, &dT2, &L2);
  vec E1 = vec_add(c1, vec_add(vec_scale(A1, std::cos(t1)), vec_scale(B1, std::sin(t1))));
  vec E2 = vec_add(c2, vec_add(vec_scale(A2, std::cos(t2)), vec_scale(B2, std::sin(t2))));
  vec D = vec_sub(E1, E2);
  *f = vec_cross(T1, T2);
  *g = vec_dot(D, T2);
  *fx = vec_cross(dT1, T2);
  *fy = vec_cross(T1, dT2);
  *gx = vec_dot(vec_scale(T1, L1), T2);  // dot(E1', T2)
  *gy = vec_dot(D, dT2) - L2;            // dot(-E2', T2) + dot(D, dT2)
  return true;
}

bool ellipse_pair_function::converged(double f, double g) {
  double rl = res_linear();
  return f * f + g * g < rl * rl / 30.0;
}

// ---------------------------------------------------------------------------
// Frame and evaluation.

void ellipse_major_axis(vec* A, const geometry_record& g) {
  vec e;
  g_ellipse_direction(&e, g);
  *A = vec_scale(e, g_ellipse_major_radius(g));
}

void ellipse_minor_axis(vec* B, const geometry_record& g) {
  vec e;
  g_ellipse_direction(&e, g);
  *B = vec_scale(vec{-e.y, e.x}, g_ellipse_minor_radius(g));
}

void ellipse_point(vec* p, const geometry_record& g, double t) {
  ellipse_evaluate(p, nullptr, nullptr, g, t);
}

void ellipse_tangent(vec* v, const geometry_record& g, double t) {
  ellipse_evaluate(nullptr, v, nullptr, g, t);
}

void ellipse_evaluate(vec* p, vec* d1, vec* d2, const geometry_record& g, double t) {
  ellipse_frame f = read_frame(g);
  if (p) *p = point_at(f, t);
  if (d1) *d1 = tangent_at(f, t);
  if (d2) *d2 = vec_neg(offset(f, t));
}

double ellipse_parameter_of(const geometry_record& g, const vec& v) {
  if (vec_length(v) < res_linear()) return 0.0;
  vec A, B;
  ellipse_major_axis(&A, g);
  ellipse_minor_axis(&B, g);
  // v = cos t A + sin t B gives cross(A, v) = sin t ab and
  // cross(-B, v) = cos t ab.
  double t = std::atan2(vec_cross(A, v), vec_cross(vec_neg(B), v));
  return t < 0.0 ? t + 2.0 * kPi : t;
}

void ellipse_point_terms(const geometry_record& g, double t, vec* Ca, vec* dTa, vec* Sb,
                         vec* dTb) {
  vec e;
  g_ellipse_direction(&e, g);
  vec e2{-e.y, e.x};
  double s = std::sin(t), c = std::cos(t);
  *Ca = vec_scale(e, c);
  *Sb = vec_scale(e2, s);
  if (!dTa || !dTb) return;
  vec d1;
  ellipse_tangent(&d1, g, t);
  double L = vec_length(d1);
  vec N = vec_perp(vec_unit(d1));
  // Only the normal part of the change of E' turns the unit tangent.
  *dTa = vec_scale(N, vec_dot(vec_scale(e, -s), N) / L);
  *dTb = vec_scale(N, vec_dot(vec_scale(e2, c), N) / L);
}

// ---------------------------------------------------------------------------
// Foot points and distances.

double ellipse_foot_parameter(const vec& p, double t0, const geometry_record& g, int* failed) {
  ellipse_foot_function fn(p, g);
  double t = t0;
  bool found = newton_1d(&t, fn, t0);
  set_flag(failed, found ? 0 : 1);
  return found ? t : t0;
}

double ellipse_foot_from(const vec& p, const vec& x, const geometry_record& g, int* failed) {
  vec c;
  g_ellipse_center(&c, g);
  return ellipse_foot_parameter(p, ellipse_parameter_of(g, vec_sub(x, c)), g, failed);
}

void ellipse_nearest_point(vec* out, const vec& p, const geometry_record& g, int* failed) {
  ellipse_point(out, g, ellipse_foot_from(p, p, g, failed));
}

double ellipse_point_distance(const vec& p, const geometry_record& g) {
  vec e;
  ellipse_point(&e, g, ellipse_foot_from(p, p, g, nullptr));
  return vec_distance(p, e);
}

double ellipse_signed_distance(const vec& p, const geometry_record& g) {
  double t = ellipse_foot_from(p, p, g, nullptr);
  vec e, d1;
  ellipse_evaluate(&e, &d1, nullptr, g, t);
  return vec_dot(vec_sub(p, e), vec_perp(vec_unit(d1)));
}

double ellipse_nearest_parameter(const vec& p, const geometry_record& g, int* failed) {
  ellipse_frame f = read_frame(g);
  vec pc = vec_sub(p, f.c);
  double t0 = ellipse_parameter_of(g, pc);
  double rl = res_linear();
  vec e = vec_unit(f.A);
  // Inside and off the major axis line, the point's own parameter can start
  // the search on the far side of a ridge of the distance: start instead
  // from the crossing of the line along the shorter axis through the point.
  if (vec_length(offset(f, t0)) - vec_length(pc) > rl && std::fabs(vec_dot(vec_perp(e), pc)) > rl) {
    vec n = vec_perp(e);
    if (vec_length(f.A) < vec_length(f.B)) n = vec_perp(n);
    ellipse_line_crossing(g, p, n, p, &t0);
  }
  return ellipse_foot_parameter(p, t0, g, failed);
}

bool ellipse_line_crossing(const geometry_record& g, const vec& x, const vec& y, const vec& z,
                           double* t) {
  ellipse_frame f = read_frame(g);
  vec n = vec_perp(y);
  double d1 = vec_dot(f.A, n), d2 = vec_dot(f.B, n), d3 = vec_dot(vec_sub(f.c, x), n);
  // E(t) lies on the line when d1 cos t + d2 sin t + d3 = 0; with the half
  // angle tangent u = tan(t/2): (d3 - d1) u^2 + 2 d2 u + (d1 + d3) = 0.
  double disc = 4.0 * (d1 * d1 + d2 * d2 - d3 * d3);
  if (disc < 0.0) return false;
  double s = std::sqrt(disc), k = d3 - d1;
  double ta = kPi, tb = 0.0;
  if (std::fabs(k) >= 0.5 * res_linear()) {
    ta = 2.0 * std::atan((s - 2.0 * d2) / (2.0 * k));
    tb = 2.0 * std::atan(-(2.0 * d2 + s) / (2.0 * k));
  }
  *t = vec_distance(point_at(f, tb), z) > vec_distance(point_at(f, ta), z) ? ta : tb;
  return true;
}

double ellipse_line_tangent_parameter(const geometry_record& g, const vec& q, const vec& d) {
  ellipse_frame f = read_frame(g);
  double t0 = std::atan2(vec_cross(f.B, d), vec_cross(f.A, d));
  double near0 = std::fabs(vec_cross(vec_sub(point_at(f, t0), q), d));
  double near1 = std::fabs(vec_cross(vec_sub(point_at(f, t0 + kPi), q), d));
  return near1 > near0 ? t0 : t0 + kPi;
}

// ---------------------------------------------------------------------------
// Pairs.

bool ellipse_pair_start(const geometry_record& g1, const geometry_record& g2, double* t1,
                        double* t2) {
  ellipse_frame f1 = read_frame(g1), f2 = read_frame(g2);
  double best = res_linear() / res_angular();
  bool qualified = false;
  // The nearest pair without the tangent test and the distance limit: the
  // start when no pair qualifies (ellipses far apart, or no grid pair near
  // parallel), so that the solve never starts from nothing.
  double nearest = 0.0, n1 = 0.0, n2 = 0.0;
  bool have_nearest = false;
  for (int i = 0; 0.8 * i < 2.0 * kPi; ++i) {
    double s1 = 0.8 * i;
    vec p1 = point_at(f1, s1), T1 = vec_unit(tangent_at(f1, s1));
    for (int j = 0; 0.8 * j < 2.0 * kPi; ++j) {
      double s2 = 0.8 * j;
      vec p2 = point_at(f2, s2);
      double d = vec_distance(p1, p2);
      if (!have_nearest || d < nearest) {
        have_nearest = true;
        nearest = d;
        n1 = s1;
        n2 = s2;
      }
      if (std::fabs(vec_cross(T1, vec_unit(tangent_at(f2, s2)))) <= 0.7 && d < best) {
        best = d;
        *t1 = s1;
        *t2 = s2;
        qualified = true;
      }
    }
  }
  if (!qualified) {
    *t1 = n1;
    *t2 = n2;
  }
  return qualified;
}

bool ellipse_pair_solve(const geometry_record& g1, const geometry_record& g2, double t1_start,
                        double t2_start, double* t1, double* t2) {
  ellipse_pair_function fn(g1, g2);
  double x = t1_start, y = t2_start;
  if (newton_2d(&x, &y, fn, t1_start, t2_start)) {
    *t1 = x;
    *t2 = y;
    return true;
  }
  *t1 = t1_start;
  *t2 = t2_start;
  return false;
}

bool ellipse_nearest_pair(const geometry_record& gE, const geometry_record& g2, help_point& hE,
                          help_point& h2) {
  switch (g2.type) {
    case KSL_POINT: {
      vec p = g_point_position(g2);
      int failed = 0;
      double t = ellipse_nearest_parameter(p, gE, &failed);
      if (failed) return false;
      hE.set_parameter(t);
      h2.set_point(p);
      return true;
    }
    case KSL_LINE: {
      double t = ellipse_line_tangent_parameter(gE, g_line_point(g2), g_line_direction(g2));
      vec e;
      ellipse_point(&e, gE, t);
      hE.set_parameter(t);
      h2.set_point(line_foot(e, g2));
      return true;
    }
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      vec c = g_circle_center(g2);
      int failed = 0;
      double t0 = ellipse_nearest_parameter(c, gE, &failed);
      if (failed) return false;
      // The foot from the centre may be a farthest point; try the other
      // quarters as starts and keep the point nearest the circle.
      double t = t0;
      vec best;
      ellipse_point(&best, gE, t0);
      double best_distance = point_distance(best, g2);
      for (int k = 1; k <= 3; ++k) {
        int failed_k = 0;
        double tk = ellipse_foot_parameter(c, t0 + k * kPi / 2.0, gE, &failed_k);
        if (failed_k) continue;
        vec ek;
        ellipse_point(&ek, gE, tk);
        double dk = point_distance(ek, g2);
        if (dk < best_distance) {
          best = ek;
          best_distance = dk;
          t = tk;
        }
      }
      hE.set_parameter(t);
      h2.set_point(circle_nearest_point(best, c, g_circle_radius(g2)));
      return true;
    }
    case KSL_ELLIPSE: {
      double t1 = 0.0, t2 = 0.0, s1 = 0.0, s2 = 0.0;
      ellipse_pair_start(gE, g2, &t1, &t2);
      if (!ellipse_pair_solve(gE, g2, t1, t2, &s1, &s2)) return false;
      hE.set_parameter(s1);
      h2.set_parameter(s2);
      return true;
    }
    default:
      return false;
  }
}

void ellipse_nearest_points(vec* on_ellipse, vec* on_other, const geometry_record& other,
                            const geometry_record& gE, int* failed) {
  std::unique_ptr<help_point> hE = new_help_point(gE), h2 = new_help_point(other);
  bool found = ellipse_nearest_pair(gE, other, *hE, *h2);
  *on_ellipse = hE->point();
  *on_other = h2->point();
  set_flag(failed, found ? 0 : 1);
}

bool ellipse_contact_points(const geometry_record& gE, const help_point& hE,
                            const geometry_record& g2, const help_point& h2, help_point& oE,
                            help_point& o2) {
  // The starts may be the results: read them before anything is written.
  double th = hE.parameter();
  switch (g2.type) {
    case KSL_POINT: {
      vec p = g_point_position(g2);
      double t = ellipse_foot_parameter(p, th, gE, nullptr);
      o2.set_point(p);
      oE.set_parameter(t);
      return true;
    }
    case KSL_LINE: {
      vec A, B, d = g_line_direction(g2);
      ellipse_major_axis(&A, gE);
      ellipse_minor_axis(&B, gE);
      double t = std::atan2(vec_cross(B, d), vec_cross(A, d));
      // Of the tangent parameters t + k pi, the one within a quarter turn
      // of the help parameter (as near as four half turns reach).
      for (int i = 0; i < 4 && std::fabs(th - t) > kPi / 2.0; ++i) t += th > t ? kPi : -kPi;
      vec e;
      ellipse_point(&e, gE, t);
      oE.set_parameter(t);
      o2.set_point(line_foot(e, g2));
      return true;
    }
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      vec c = g_circle_center(g2);
      double r = g_circle_radius(g2);
      vec start2 = h2.point();
      double t = ellipse_foot_parameter(c, th, gE, nullptr);
      vec e;
      ellipse_point(&e, gE, t);
      vec v = vec_sub(e, c);
      if (vec_length(v) < res_linear()) {
        // The centre lies on the ellipse: along the ellipse's outward normal.
        vec ce, d1;
        g_ellipse_center(&ce, gE);
        ellipse_tangent(&d1, gE, ellipse_parameter_of(gE, vec_sub(e, ce)));
        v = vec_perp(d1);
      }
      vec u = vec_unit(v);
      vec plus = vec_add(c, vec_scale(u, r)), minus = vec_sub(c, vec_scale(u, r));
      oE.set_parameter(t);
      o2.set_point(vec_distance(minus, start2) < vec_distance(plus, start2) ? minus : plus);
      return true;
    }
    case KSL_ELLIPSE: {
      double t1 = 0.0, t2 = 0.0;
      bool found = ellipse_pair_solve(gE, g2, th, h2.parameter(), &t1, &t2);
      oE.set_parameter(t1);
      o2.set_parameter(t2);
      return found;
    }
    default:
      // A parametric curve does the work itself; sets and no geometry have
      // no contact.
      return contact_points(g2, h2, gE, hE, o2, oE) != FALSE;
  }
}

}  // namespace ksl
