#include "paramdes/solver/geometry/circle_rim_centre.h"

#include <cmath>
#include <utility>

#include "paramdes/solver/geometry/circle_three_dimensions.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

using namespace circle_triangle;

namespace {

// The discriminant below which a quadratic with leading coefficient qa
// counts as having a double root.  The roots lie sqrt(disc) / qa apart, so
// with a small leading coefficient (nearly parallel or perpendicular
// lines) the tolerance shrinks with qa^2; otherwise two distinct circles
// would be merged into one that meets neither.
double double_root_tolerance(double tol, double qa) { return tol * std::fmin(1.0, qa * qa); }

// The roots of A x^2 + 2 B x + C = 0 as the placements read them: a double
// root when the discriminant is within tol of 0, the linear root when A
// vanishes (then B must not, within b_tol).  False when there is no real
// root.
bool half_quadratic(double qa, double qb, double qc, double tol, double b_tol, double* x1,
                    double* x2) {
  if (std::fabs(qa) < res_linear() * res_linear()) {
    if (std::fabs(qb) < b_tol) return false;
    *x1 = *x2 = -qc / (2.0 * qb);
    return true;
  }
  double disc = qb * qb - qa * qc;
  if (std::fabs(disc) < double_root_tolerance(tol, qa)) {
    *x1 = *x2 = -qb / qa;
    return true;
  }
  if (disc <= 0.0) return false;
  double sq = std::sqrt(disc);
  *x1 = (sq - qb) / qa;
  *x2 = -(sq + qb) / qa;
  return true;
}

// The point of the line Q0 + lambda u (u a unit vector) at distance rho
// from P: the two choices of lambda, the larger for k = 0.  False when the
// line misses the circle.  The root is taken from the foot of P on the line
// and P's distance h from it, rho^2 - h^2: written with P's squared distance
// from Q0 instead, a small circle far from the origin would lose its root
// to the rounding of the squares (at 1e4 they are 1e8, rounded to 1e-8).
bool along_line_at_distance(const vec& q0, const vec& u, const vec& p, double rho, int k,
                            vec* x) {
  vec d = vec_sub(q0, p);
  vec foot = vec_sub(q0, vec_scale(u, vec_dot(u, d)));
  double h = vec_cross(d, u);
  double disc = (rho - h) * (rho + h);
  if (std::fabs(disc) < res_linear()) {
    *x = foot;
    return true;
  }
  if (disc <= 0.0) return false;
  double sq = std::sqrt(disc);
  *x = k == 0 ? vec_add(foot, vec_scale(u, sq)) : vec_sub(foot, vec_scale(u, sq));
  return true;
}

// A pattern's candidate i, centre and radius, for the effective values t1,
// t2 and v; and the origin o and direction d that order its candidates.
using raw_candidate = bool (*)(const pair_problem& p1, const pair_problem& p2,
                               const pair_problem& p3, double t1, double t2, double v, int i,
                               vec* x, double* r);
using candidate_order = void (*)(const pair_problem& p1, const pair_problem& p2,
                                 const pair_problem& p3, vec* o, vec* d);

// The k-th of the two candidates that raw gives, in the geometric order:
// candidate 0 lies farther along d from o, which order reads once both
// candidates are found (it asks the application).
bool candidate_in_order(raw_candidate raw, candidate_order order, const pair_problem& p1,
                        const pair_problem& p2, const pair_problem& p3, double t1, double t2,
                        double v, int k, vec* x, double* r) {
  vec xs[2];
  double rs[2];
  for (int i = 0; i < 2; ++i)
    if (!raw(p1, p2, p3, t1, t2, v, i, &xs[i], &rs[i])) return false;
  vec o, d;
  order(p1, p2, p3, &o, &d);
  int first = vec_dot(vec_sub(xs[1], o), d) > vec_dot(vec_sub(xs[0], o), d) ? 1 : 0;
  int pick = k == 0 ? first : 1 - first;
  *x = xs[pick];
  *r = rs[pick];
  return true;
}

}  // namespace

int place_circle_two_points_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                         int sense_code, transform_record& out) {
  const double lin = res_linear();
  int k = sense_code - 1;
  double v = p3.value;
  if (v < 0.0) {
    v = -v;
    if (k != -1) k = 1 - k;
  }
  if (std::fabs(rim_value(p1)) > lin || std::fabs(rim_value(p2)) > lin) return -1;
  vec q1 = problem_position_b(p1), q2 = problem_position_b(p2), q3 = problem_position_b(p3);
  vec c = g_circle_center(*p1.moving);
  double d12 = vec_length(vec_sub(q1, q2));
  if (d12 >= lin) {
    vec n = vec_div(vec_sub(q1, q2), d12);
    vec m = vec_scale(vec_add(q1, q2), 0.5);
    double f = vec_dot(n, vec_sub(m, q3));
    vec foot = vec_add(q3, vec_scale(n, f));
    double af = std::fabs(f);
    if (af - lin > v) return -1;
    double h = v <= af + lin ? 0.0 : std::sqrt((v + af) * (v - af));
    if (k == -1) {
      if (vec_cross(vec_sub(c, q3), n) < 0.0) h = -h;
    } else if (k > 0) {
      h = -h;
    }
    vec x = vec_add(foot, vec_scale(vec_perp(n), h));
    return finish(p1, x, vec_length(vec_sub(x, q1)), out, false);
  }
  // P1 and P2 coincide: the centre on the line P3-P1, on the present
  // centre's side; the circle keeps a freedom.
  vec x;
  double d13 = vec_length(vec_sub(q1, q3));
  if (d13 > lin) {
    vec m = vec_div(vec_sub(q1, q3), d13);
    x = vec_dot(vec_sub(c, q3), m) >= lin ? vec_add(q3, vec_scale(m, v)) : vec_sub(q3, vec_scale(m, v));
  } else {
    double dc = vec_length(vec_sub(c, q3));
    vec m = dc > lin ? vec_div(vec_sub(c, q3), dc) : vec{1.0, 0.0};
    x = vec_add(q3, vec_scale(m, v));
  }
  return finish(p1, x, vec_length(vec_sub(x, q1)), out, false, 2);
}

int place_circle_point_line_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                         int sense_code, transform_record& out) {
  const double lin = res_linear();
  int k = sense_code - 1;
  int b0 = k & 1, b1 = (k >> 1) & 1;
  if (std::fabs(rim_value(p1)) > lin || std::fabs(rim_value(p2)) > lin) return -1;
  double v = p3.value;
  vec q1 = problem_position_b(p1), q3 = problem_position_b(p3), l = problem_line_point_b(p2);
  vec u = vec_unit(problem_line_direction_b(p2));
  vec w = vec_sub(q1, q3);
  int side = problem_side(p2);
  // The recorded sides: the centre's side of P3 across the line direction,
  // and the circle's side of the line.
  auto acceptable = [&](const vec& x) {
    if ((vec_cross(vec_sub(x, q3), u) > 0.0 ? 1 : 0) != b0) return false;
    return side == 0 || (vec_cross(vec_sub(x, l), u) < 0.0 ? 1 : 0) == side - 1;
  };
  vec x;
  if (point_distance(q1, *p2.reference) < lin) {
    // P1 on the line: the centre lies on the normal at P1.
    vec n = vec_perp(u);
    double b = 2.0 * vec_dot(w, n);
    double disc = b * b - 4.0 * (vec_dot(w, w) - v * v);
    if (disc < 0.0) return -1;
    double sq = std::sqrt(disc);
    vec x1 = vec_sub(q1, vec_scale(n, (b + sq) / 2.0));
    vec x2 = vec_add(q1, vec_scale(n, (sq - b) / 2.0));
    if (acceptable(x1))
      x = x1;
    else if (acceptable(x2))
      x = x2;
    else
      return -1;
    return finish(p1, x, vec_length(vec_sub(x, q1)), out);
  }
  // P1 off the line: P3 must lie on the line's normal through P1.
  if (std::fabs(vec_dot(w, u)) >= lin) return -1;
  off_line_circles o;
  if (!point_line_centre_point_off_line(p1, p2, p3, v, b1, &o)) return -1;
  // The recorded root, else the other one when only that one is admissible.
  int pick = o.valid[b0] ? b0 : 1 - b0;
  if (!o.valid[pick]) return -1;
  return finish(p1, o.centre[pick], o.radius[pick], out);
}

bool circle_triangle::point_line_centre_point_off_line(const pair_problem& p1,
                                                       const pair_problem& p2,
                                                       const pair_problem& p3, double v, int b1,
                                                       off_line_circles* o) {
  // The candidates are the circles through P1 touching the line on the
  // positive side of u (the line direction, reversed on recorded side 2)
  // with radius r: centre P1 + (r + a) n + e sqrt((-2r - a) a) u with
  // n = perp(u), a = (L - P1) x u and e = +1 for b1 = 1, else -1.  Their
  // centre lies at v from P3 = P1 - om n when
  // r^2 + 2 om r + (om^2 + 2 a om - v^2) = 0, om taken with its sign: P1
  // may lie on either side of P3.
  const double lin = res_linear();
  vec q1 = problem_position_b(p1), q3 = problem_position_b(p3), l = problem_line_point_b(p2);
  vec u = vec_unit(problem_line_direction_b(p2));
  if (problem_side(p2) == 2) u = vec_neg(u);
  vec n = vec_perp(u);
  double a = vec_cross(vec_sub(l, q1), u);
  double om = vec_dot(vec_sub(q1, q3), n);
  double disc = v * v - 2.0 * a * om;  // a quarter of the discriminant
  if (disc < -lin * lin) return false;
  double sq = disc <= 0.0 ? 0.0 : std::sqrt(disc);
  double e = b1 == 1 ? 1.0 : -1.0;
  o->radius[0] = -om - sq;
  o->radius[1] = -om + sq;
  for (int i = 0; i < 2; ++i) {
    double r = o->radius[i];
    double span = (-2.0 * r - a) * a;
    o->valid[i] = r > lin && span >= -lin * lin;
    o->centre[i] = vec_add(vec_add(q1, vec_scale(n, r + a)),
                           vec_scale(u, e * std::sqrt(std::fmax(span, 0.0))));
  }
  return true;
}

namespace {

// The candidates of two rim lines and a centre point in the order of the
// equations: k = 0 the larger root (or the point farther along u1 when the
// lines are parallel).
bool two_lines_centre_point_raw(const pair_problem& p1, const pair_problem& p2,
                                const pair_problem& p3, double t1, double t2, double v, int k,
                                vec* x, double* r) {
  const double lin = res_linear();
  vec l1 = problem_line_point_b(p1), l2 = problem_line_point_b(p2), q3 = problem_position_b(p3);
  vec u1 = placed_rim_direction(p1), u2 = placed_rim_direction(p2);
  double c = vec_dot(u2, u1), s = vec_cross(u2, u1);
  double big_k = ((1.0 - c) * (1.0 - c) + s * s) / 2.0;
  double a1 = vec_cross(vec_sub(l1, q3), u1) + t1, a2 = vec_cross(vec_sub(l2, q3), u2) + t2;
  if (std::fabs(s) >= res_angular()) {
    // X - P3 = (W + R (u2 - u1)) / s with W = a1 u2 - a2 u1.
    vec w = vec_sub(vec_scale(u2, a1), vec_scale(u1, a2));
    double konst = vec_dot(w, w) - v * v * s * s;
    double r1, r2;
    if (!half_quadratic(2.0 * big_k, (a1 + a2) * big_k, konst, lin, lin, &r1, &r2)) return false;
    *r = k == 0 ? r1 : r2;
    *x = vec_add(q3, vec_div(vec_sub(vec_scale(u2, a1 + *r), vec_scale(u1, a2 + *r)), s));
    return true;
  }
  if (c > 0.0) return false;  // parallel lines running the same way
  *r = (vec_cross(vec_sub(l2, l1), u1) - t2 - t1) / 2.0;
  if (*r < lin) return false;
  vec q0 = vec_scale(vec_perp(u1), vec_cross(l1, u1) + t1 + *r);
  return along_line_at_distance(q0, u1, q3, v, k, x);
}

void rim_lines_order(const pair_problem& p1, const pair_problem& p2, const pair_problem& p3,
                     vec* o, vec* d) {
  *d = vec_sub(placed_rim_direction(p1), placed_rim_direction(p2));
  *o = problem_position_b(p3);
}

}  // namespace

// The order of the two candidates is made geometric, the same whether the
// lines cross or are parallel: candidate 0 lies farther along u1 - u2 from
// P3.  (The roots' own order turns over with the sign of u2 x u1, so a code
// recorded on crossing lines would pick the other circle once they are
// parallel.)
bool circle_triangle::two_lines_centre_point_centre(const pair_problem& p1,
                                                   const pair_problem& p2,
                                                   const pair_problem& p3, double t1, double t2,
                                                   double v, int k, vec* x, double* r) {
  return candidate_in_order(two_lines_centre_point_raw, rim_lines_order, p1, p2, p3, t1, t2, v, k,
                            x, r);
}

int place_circle_two_lines_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                        int sense_code, transform_record& out) {
  int k = sense_code - 1;
  double v = p3.value;
  if (v < 0.0) {
    v = -v;
    k = 1 - k;
  }
  vec x;
  double r;
  if (!two_lines_centre_point_centre(p1, p2, p3, rim_value(p1), rim_value(p2), v, k, &x, &r))
    return -1;
  return finish(p1, x, r, out);
}

bool circle_triangle::two_points_centre_line_candidates(const pair_problem& p1,
                                                       const pair_problem& p2,
                                                       const pair_problem& p3, double t1,
                                                       double t2, double v,
                                                       two_points_centre_line_frame* f) {
  const double lin = res_linear();
  vec q1 = problem_position_b(p1), q2 = problem_position_b(p2), l3 = problem_line_point_b(p3);
  f->v = vec_sub(q1, q2);
  f->d2 = vec_dot(f->v, f->v);
  if (f->d2 < lin * lin) return false;
  double d = std::sqrt(f->d2), d2 = f->d2;
  f->p = vec_perp(vec_div(f->v, d));
  f->m = vec_scale(vec_add(q1, q2), 0.5);
  f->mu = (t1 + t2) / 2.0;
  f->delta = t2 - t1;
  vec u = placed_centre_direction(p3);
  f->u = u;
  f->sigma = vec_cross(u, f->p);
  f->sigma_small = std::fabs(f->sigma) < res_angular();
  if (f->sigma_small) return true;
  double sigma = f->sigma;
  vec g = vec_scale(f->v, f->delta / d2);
  double g2 = vec_dot(g, g), tau = vec_cross(g, u);
  double w = v - vec_cross(vec_sub(f->m, l3), u);
  // X = M + rho (t2 - t1) / d2 V + h p with rho = R + mu.
  if (std::fabs(tau) >= lin * d) {
    double big_a = g2 - sigma * sigma, big_b = sigma * w * (g2 - 1.0);
    double g0 = w * w - d2 * tau * tau / 4.0;
    if (!half_quadratic(big_a, big_b, g0 * (g2 - 1.0), lin, lin * d, &f->h1, &f->h2)) return false;
    // The larger height first, as across a perpendicular centre line
    // (where the code's bit 0 picks +h): the roots' own order turns over
    // with the signs of tau and A.
    if (f->h2 > f->h1) std::swap(f->h1, f->h2);
    f->rho1 = (sigma * f->h1 + w) / tau;
    f->rho2 = (sigma * f->h2 + w) / tau;
  } else {
    f->h1 = f->h2 = -w / sigma;
    double den = sigma * sigma * (g2 - 1.0);
    if (std::fabs(den) < lin * lin) return false;
    double q = (d2 * den / 4.0 - w * w) / den;
    if (q < lin * lin) return false;
    f->rho1 = std::sqrt(q);
    f->rho2 = -std::sqrt(q);
  }
  f->tau_small = std::fabs(tau) < lin * d;
  return true;
}

namespace {

// Two rim references with one centre P (circles made concentric by their
// own dimensions, which may have been drawn apart, so that the sense was
// recorded in a frame across P1P2 that is gone): |X - P| = |t1 + R| =
// |t2 + R| leaves R = -(t1 + t2) / 2 and the centre at |t1 - t2| / 2 from
// P, on the centre line.  Of the two crossings the one on the recorded
// side along the line (sense code bit 2) is taken: the present centre
// cannot tell, as the generic pass moves it.  Equal values settle no
// radius: -1, as for any placement that fails.
int place_on_concentric_rims_centre_line(const pair_problem& p1, const pair_problem& p3,
                                         double t1, double t2, int sense_code,
                                         transform_record& out) {
  const double lin = res_linear();
  if (std::fabs(t1 - t2) <= lin || sense_code < 1) return -1;
  vec u = placed_centre_direction(p3);
  vec q0 = vec_add(problem_line_point_b(p3), vec_scale(vec_perp(u), p3.value));
  vec x;
  int k = ((sense_code - 1) >> 2) & 1;  // along_line_at_distance: 0 the farther along u
  if (!along_line_at_distance(q0, u, problem_position_b(p1), std::fabs(t1 - t2) / 2.0, k, &x))
    return -1;
  return finish(p1, x, -(t1 + t2) / 2.0, out);
}

}  // namespace

int place_circle_two_points_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                        int sense_code, transform_record& out) {
  const double lin = res_linear();
  int k = sense_code - 1;
  int b0 = k & 1, b1 = (k >> 1) & 1;
  double t1 = rim_value(p1), t2 = rim_value(p2), v = p3.value;
  double ra = g_circle_radius(*p1.moving);
  vec q1 = problem_position_b(p1), q2 = problem_position_b(p2);
  if (vec_length(vec_sub(q1, q2)) < lin)
    return place_on_concentric_rims_centre_line(p1, p3, t1, t2, sense_code, out);
  two_points_centre_line_frame f;
  if (!two_points_centre_line_candidates(p1, p2, p3, t1, t2, v, &f)) return -1;
  vec x;
  double r;
  if (!f.sigma_small) {
    // Past a double height (tau not small) bit 0 picks the pair; with one
    // height bit 1 picks the sign of rho.
    bool second = f.tau_small ? b1 == 1 : b0 == 1;
    double h = second ? f.h2 : f.h1, rho = second ? f.rho2 : f.rho1;
    r = rho - f.mu;
    x = vec_add(vec_add(f.m, vec_scale(f.v, rho * f.delta / f.d2)), vec_scale(f.p, h));
  } else {
    // Line 3 perpendicular to P1P2: the centre's place along P1P2 is fixed.
    double d2 = f.d2;
    vec l3 = problem_line_point_b(p3);
    double lambda = (vec_cross(vec_sub(l3, f.m), f.u) + v) / vec_cross(f.v, f.u);
    double h;
    double spread = (lambda * lambda + 0.25) * d2;
    if (std::fabs(t1 - t2) <= lin) {
      if (std::fabs(lambda) >= res_angular()) return -1;
      double big_h = (t1 + t2 + ra) * ra - spread + (t1 * t1 + t2 * t2) / 2.0;
      if (big_h >= 0.0) {
        r = ra;  // the radius stays
        h = b0 == 0 ? std::sqrt(big_h) : -std::sqrt(big_h);
      } else {
        double dd = (t1 + t2) * (t1 + t2) - 4.0 * ((t1 * t1 + t2 * t2) / 2.0 - spread);
        if (dd < 0.0) return -1;
        double rm = -(t1 + t2 + std::sqrt(dd)) / 2.0, rp = (std::sqrt(dd) - t1 - t2) / 2.0;
        r = rm > lin ? rm : rp;
        h = 0.0;
      }
    } else {
      double r0 = (2.0 * d2 * lambda - t2 * t2 + t1 * t1) / (2.0 * (t2 - t1));
      if (r0 < lin) return -1;
      double big_h = (t1 + t2 + r0) * r0 - spread + (t1 * t1 + t2 * t2) / 2.0;
      if (big_h < 0.0) return -1;
      r = r0;
      h = b0 == 0 ? std::sqrt(big_h) : -std::sqrt(big_h);
    }
    x = vec_add(vec_add(f.m, vec_scale(f.v, lambda)), vec_scale(f.p, h));
  }
  return finish(p1, x, r, out);
}

namespace {

// The candidates of a rim point, a rim line and a centre line in the order
// of the equations.
bool point_line_centre_line_raw(const pair_problem& p1, const pair_problem& p2,
                                const pair_problem& p3, double t1, double t2, double v, int k,
                                vec* x, double* r) {
  const double lin = res_linear();
  vec p = problem_position_b(p1), l2 = problem_line_point_b(p2), l3 = problem_line_point_b(p3);
  vec u2 = placed_rim_direction(p2), u3 = placed_centre_direction(p3);
  double c = vec_dot(u2, u3), s = vec_cross(u2, u3);
  double alpha = vec_cross(vec_sub(l2, p), u2) - t1 + t2;
  double beta = vec_cross(vec_sub(l3, p), u3) + v;
  if (std::fabs(s) >= res_angular()) {
    // rho = t1 + R solves c^2 rho^2 + 2 E rho + Q = 0.
    vec vv = vec_sub(vec_scale(u2, beta), vec_scale(u3, alpha));
    double q = vec_dot(vv, vv), e = alpha - c * beta;
    double rho;
    if (c * c < lin * lin) {
      if (std::fabs(e) < lin) return false;
      rho = -q / (2.0 * e);
    } else {
      double disc = e * e - c * c * q;
      if (std::fabs(disc) < double_root_tolerance(lin, c * c)) {
        rho = -e / (c * c);
      } else {
        if (disc <= 0.0) return false;
        double plus = (std::sqrt(disc) - e) / (c * c), minus = -(std::sqrt(disc) + e) / (c * c);
        rho = (k == 0) == (alpha >= 0.0) ? plus : minus;
      }
    }
    *r = rho - t1;
    *x = vec_add(p, vec_div(vec_sub(vec_scale(u2, beta), vec_scale(u3, rho + alpha)), s));
    return true;
  }
  double g = c > 0.0 ? 1.0 : -1.0;
  *r = vec_cross(vec_sub(l3, l2), u2) + g * v - t2;
  if (*r < lin) return false;
  vec q0 = vec_scale(vec_perp(u2), vec_cross(l2, u2) + t2 + *r);
  return along_line_at_distance(q0, u2, p, t1 + *r, k, x);
}

// From the origin: x - 0 is x to the bit.
void centre_line_order(const pair_problem&, const pair_problem&, const pair_problem& p3, vec* o,
                       vec* d) {
  *d = placed_centre_direction(p3);
  *o = vec{0.0, 0.0};
}

}  // namespace

// As for two lines and a centre point, the order is made geometric:
// candidate 0 lies farther along the centre line's direction.
bool circle_triangle::point_line_centre_line_centre(const pair_problem& p1,
                                                   const pair_problem& p2,
                                                   const pair_problem& p3, double t1, double t2,
                                                   double v, int k, vec* x, double* r) {
  return candidate_in_order(point_line_centre_line_raw, centre_line_order, p1, p2, p3, t1, t2, v,
                            k, x, r);
}

int place_circle_point_line_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                        int sense_code, transform_record& out) {
  vec x;
  double r;
  if (!point_line_centre_line_centre(p1, p2, p3, rim_value(p1), rim_value(p2), p3.value,
                                     sense_code - 1, &x, &r))
    return -1;
  return finish(p1, x, r, out);
}

int place_circle_two_lines_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3, int,
                                       transform_record& out) {
  const double lin = res_linear();
  double ra = g_circle_radius(*p1.moving);
  double t1 = rim_value(p1), t2 = rim_value(p2), v = p3.value;
  double s1 = rim_measure(p1) >= -ra ? 1.0 : -1.0, s2 = rim_measure(p2) >= -ra ? 1.0 : -1.0;
  vec u1 = placed_centre_direction(p1), u2 = placed_centre_direction(p2);  // side 2 only
  vec u3 = placed_centre_direction(p3);
  vec l1 = problem_line_point_b(p1), l2 = problem_line_point_b(p2), l3 = problem_line_point_b(p3);
  // s_i ((X - L_i) x u_i) - t_i = R for both rim lines; eliminating R:
  // X x w = t1 - t2 + s1 L1 x u1 - s2 L2 x u2 with w = s1 u1 - s2 u2.
  vec w = vec_sub(vec_scale(u1, s1), vec_scale(u2, s2));
  double kappa = vec_cross(u3, w);
  auto radius_from = [&](const vec& x, const vec& l, const vec& u, double sgn, double t) {
    return sgn * vec_cross(vec_sub(x, l), u) - t;
  };
  vec x;
  double r;
  if (std::fabs(kappa) <= res_angular()) {
    vec foot;
    nearest_point(&foot, g_circle_center(*p1.moving), *p3.reference, nullptr);
    x = vec_add(foot, vec_scale(vec_perp(u3), v));
    double r1 = radius_from(x, l1, u1, s1, t1), r2 = radius_from(x, l2, u2, s2, t2);
    if (!(r1 > lin && r2 > lin && std::fabs(r1 - r2) < lin)) return -1;
    r = (r1 + r2) / 2.0;
  } else {
    double alpha = t1 - t2 + s1 * vec_cross(l1, u1) - s2 * vec_cross(l2, u2);
    double beta = v + vec_cross(l3, u3);
    // X x w = alpha, X x u3 = beta.
    x = vec_div(vec_sub(vec_scale(w, beta), vec_scale(u3, alpha)), vec_cross(w, u3));
    r = radius_from(x, l1, u1, s1, t1);
    if (r <= lin) return -1;
  }
  return finish(p1, x, r, out);
}

}  // namespace ksl
