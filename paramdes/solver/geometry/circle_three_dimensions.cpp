/*
 * Solves for a circle that three rim dimensions fix completely, where the placed references are
 * points, lines or a mix of both. Each three-dimension placement turns its problems into effective
 * values t, solves for centre and radius in closed form, and hands the result to finish, which
 * alone writes the caller's transform. The sides recorded in the problems are shared state:
 * recorded_direction writes them and the placements read them back, so recording has to come
 * first. The two equation solvers for point patterns and the point-and-two-lines solver also serve
 * callers that pass measured values instead of dimension values. Only place_circle_onto_circle
 * works differently, changing the circle's own record.
 */
#include "paramdes/solver/geometry/circle_three_dimensions.h"

#include <cmath>
#include <utility>

#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace circle_triangle {

double rim_value(const pair_problem& p) {
  return oriented_radius_value(*p.reference, p.value, p.first_end != 0, p.orientation);
}

double rim_measure(const pair_problem& p) {
  return oriented_circle_distance(*p.moving, *p.reference, p.orientation, p.first_end != 0);
}

vec placed_rim_direction(const pair_problem& p) {
  vec u = vec_unit(problem_line_direction_b(p));
  if (problem_side(p) == 2) u = vec_neg(u);
  // Both reversals can apply and then cancel: side 2 with a rim measure below -rA gives the line's
  // own direction again.
  if (rim_measure(p) < -g_circle_radius(*p.moving)) u = vec_neg(u);
  return u;
}

vec placed_centre_direction(const pair_problem& p) {
  vec u = vec_unit(problem_line_direction_b(p));
  return problem_side(p) == 2 ? vec_neg(u) : u;
}

vec recorded_direction(pair_problem& p, bool rim) {
  vec u = vec_unit(problem_line_direction_b(p));
  vec c = g_circle_center(*p.moving);
  // The cross product is positive when the centre lies to the right of u. A centre exactly on the
  // line gives zero and counts as side 1.
  bool reversed = vec_cross(vec_sub(c, problem_line_point_b(p)), u) < 0.0;
  // The side is stored before the rim reversal below, because placed_rim_direction works that
  // second reversal out afresh from the rim measure. Storing it after both would make the two
  // directions disagree.
  set_problem_side(p, reversed ? 2 : 1);
  if (reversed) u = vec_neg(u);
  if (rim && rim_measure(p) < -g_circle_radius(*p.moving)) u = vec_neg(u);
  return u;
}

int finish(const pair_problem& p, const vec& x, double r, transform_record& out,
           bool lower_bound, int answer) {
  double ra = g_circle_radius(*p.moving);
  // NaN compares false with everything, so it would slip past the bound below. All the rejections
  // come before out is touched, which leaves the transform unchanged on -1.
  if (!std::isfinite(r) || !std::isfinite(x.x) || !std::isfinite(x.y)) return -1;
  if (lower_bound && r < res_linear()) return -1;
  // A circle without a radius cannot be scaled to one.
  if (!(ra > 0.0)) return -1;
  out.translate(vec_sub(x, g_circle_center(*p.moving)));
  out.radius_scale *= r / ra;
  return answer;
}

}  // namespace circle_triangle

using namespace circle_triangle;

bool circle_triangle::three_points_equation(const vec q[3], const double t[3],
                                            three_points_quadratic* e) {
  const double lin = res_linear();
  e->d12 = vec_length(vec_sub(q[0], q[1]));
  e->d23 = vec_length(vec_sub(q[1], q[2]));
  e->d31 = vec_length(vec_sub(q[2], q[0]));
  if (e->d12 < lin || e->d23 < lin || e->d31 < lin) return false;
  vec u12 = vec_div(vec_sub(q[0], q[1]), e->d12), u23 = vec_div(vec_sub(q[1], q[2]), e->d23),
      u31 = vec_div(vec_sub(q[2], q[0]), e->d31);
  e->u12 = u12;
  e->u31 = u31;
  e->big_d = e->d12 * e->d23 * e->d31;
  double c1 = vec_dot(u12, u31), c2 = vec_dot(u23, u12), c3 = vec_dot(u31, u23);
  double t1 = t[0], t2 = t[1], t3 = t[2];
  // The three side vectors sum to zero, so w and qq vanish when the three values are equal.
  vec w = vec_scale(vec_add(vec_add(vec_scale(vec_sub(q[1], q[2]), t1),
                                    vec_scale(vec_sub(q[2], q[0]), t2)),
                            vec_scale(vec_sub(q[0], q[1]), t3)),
                    2.0);
  vec qq = vec_add(vec_add(vec_scale(vec_sub(q[1], q[2]), t1 * t1),
                           vec_scale(vec_sub(q[2], q[0]), t2 * t2)),
                   vec_scale(vec_sub(q[0], q[1]), t3 * t3));
  // Check with an equilateral triangle of side 1 and zero values: the three cosines are -0.5, so a
  // = 3, b = 0, c = -1 and disc = 3. The roots are then +0.577 and -0.577, the first being the
  // circumradius.
  e->a = -2.0 * (c3 * e->d12 + c2 * e->d31 + c1 * e->d23) - vec_dot(w, w) / e->big_d;
  e->b = -2.0 * (c2 * e->d31 * t2 + c1 * e->d23 * t1 + c3 * e->d12 * t3) -
         vec_dot(w, qq) / e->big_d;
  e->c = -2.0 * (c3 * e->d12 * t3 * t3 + c2 * e->d31 * t2 * t2 + c1 * e->d23 * t1 * t1) -
         vec_dot(qq, qq) / e->big_d - e->big_d;
  // The middle coefficient is 2b, so no factor 4 appears here and the roots are (-b ± sqrt(disc))
  // / a.
  e->disc = e->b * e->b - e->a * e->c;
  e->cross = vec_cross(u12, u31);
  // cross is the divisor when the centre is computed, so the caller must take another route when
  // this flag is set.
  e->collinear = std::fabs(e->cross) < res_angular();
  return true;
}

int place_circle_three_points(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                              int sense_code, transform_record& out) {
  const double lin = res_linear();
  int k = sense_code - 1;
  int b0 = k & 1, b1 = (k >> 1) & 1;
  // Sense codes run from 1 to 4. The low bit of k picks the root; mirror matters only for
  // collinear points, where it picks the side of their line for the centre.
  bool mirror = b0 == b1;
  double t[3] = {rim_value(p1), rim_value(p2), rim_value(p3)};
  vec q[3] = {problem_position_b(p1), problem_position_b(p2), problem_position_b(p3)};
  three_points_quadratic e;
  if (!three_points_equation(q, t, &e)) return -1;
  double a = e.a, b = e.b, c = e.c;
  double s = 0.0;
  // Collinear points leave s at 0, so both root choices give the same radius -b / a.
  if (!e.collinear) {
    // disc scales as length to the fourth, hence the bound of big_d times a length. A slightly
    // negative disc is taken as a double root.
    if (e.disc < -e.big_d * lin) return -1;
    s = e.disc < e.big_d * lin ? 0.0 : std::sqrt(e.disc);
  }
  double r;
  if (std::fabs(a) >= lin) {
    if (s >= e.big_d * lin)
      r = b0 == 0 ? (s - b) / a : -(s + b) / a;
    else
      r = -b / a;
  } else {
    // With a gone the equation is 2 b R + c = 0. If b vanishes too, it holds for every radius or
    // for none, depending on c.
    if (std::fabs(b) >= lin) {
      r = -c / (2.0 * b);
    } else {
      if (std::fabs(c) >= lin) return -1;
      r = g_circle_radius(*p1.moving);  // every radius fits: keep the present one
    }
    if (b0 == 1) return -1;  // only one solution exists
  }
  double t1 = t[0], t2 = t[1], t3 = t[2];
  vec x;
  if (!e.collinear) {
    // ee and f are the signed distances from P1, along its sides to P2 and P3, of the foot of the
    // perpendicular from the centre. Equal values put the foot mid-side: d12 = 1 gives ee = 0.5.
    double ee = ((t1 + t2 + 2.0 * r) * (t1 - t2) / e.d12 + e.d12) / 2.0;
    double f = ((t1 + t3 + 2.0 * r) * (t1 - t3) / e.d31 + e.d31) / 2.0;
    x = vec_sub(q[0], vec_div(vec_add(vec_scale(vec_perp(e.u12), f), vec_scale(vec_perp(e.u31), ee)),
                              e.cross));
  } else {
    // The intersection of the circles about P1 and P2.
    double d = e.d12, dd = d * d, sum = t1 + t2 + 2.0 * r, diff = t1 - t2;
    double g1 = (dd - diff * sum) / (2.0 * dd), g2 = (dd + diff * sum) / (2.0 * dd);
    // big_h is the squared height of the centre over P1P2 in units of d. With d = 2 and both
    // distances 1.25 it is 0.140625, so h = 0.375 and the real height is 0.75. A negative value is
    // clamped, putting the centre on the line.
    double big_h = (dd - diff * diff) * (sum * sum - dd) / (4.0 * dd * dd);
    double h = big_h <= 0.0 ? 0.0 : std::sqrt(big_h);
    if (mirror) h = -h;
    x = vec_add(vec_add(vec_scale(q[0], g1), vec_scale(q[1], g2)),
                vec_scale(vec_perp(vec_sub(q[0], q[1])), h));
  }
  return finish(p1, x, r, out);
}

bool circle_triangle::two_points_line_heights(const pair_problem& p1, const pair_problem& p2,
                                              const pair_problem& p3, const double t[3],
                                              two_points_line_solution* o) {
  const double lin = res_linear();
  double t1 = t[0], t2 = t[1], t3 = t[2];
  vec q1 = problem_position_b(p1), q2 = problem_position_b(p2), l = problem_line_point_b(p3);
  o->v = vec_sub(q1, q2);
  o->d2 = vec_dot(o->v, o->v);
  if (o->d2 < lin * lin) return false;
  double d = std::sqrt(o->d2), d2 = o->d2;
  vec u = placed_rim_direction(p3);
  double s = vec_cross(o->v, u);
  o->c = vec_dot(o->v, u);
  // Putting the centre formula into the line's equation leaves g (R + mu) = h c + alpha, so a
  // vanishing g would leave no radius to divide out.
  o->g = 1.0 - (t2 - t1) * s / d2;
  if (std::fabs(o->g) < lin) return false;
  o->m = vec_scale(vec_add(q1, q2), 0.5);
  o->mu = (t1 + t2) / 2.0;
  o->delta = t2 - t1;
  o->alpha = vec_cross(vec_sub(o->m, l), u) - t3 + o->mu;
  double beta = (t2 - t1) * (t2 - t1) / d2 - 1.0;
  double gamma = o->alpha * o->alpha - o->g * o->g * d2 / 4.0;
  double a2 = (s - (t2 - t1)) * (s - (t2 - t1));
  // a2 h^2 + 2 B h + beta gamma = 0 for the height h of the centre across
  // P1P2 (in units of |P1 - P2|).
  double big_b = o->alpha * o->c * beta;
  double disc = big_b * big_b - beta * gamma * a2;
  double d3 = d2 * d;
  if (disc < -d3 * lin) return false;
  double sq = disc < d3 * lin ? 0.0 : std::sqrt(disc);
  // The quadratic turns linear, for example when equal values meet a line parallel to P1P2, and
  // both sense codes then give one height. Points (1,0) and (-1,0), line y = -1 and zero values
  // give big_b = 2, gamma = 0, h = 0 and radius 1.
  if (std::fabs(a2) < lin * lin) {
    if (std::fabs(big_b) < d * lin) return false;
    o->h1 = o->h2 = -beta * gamma / (2.0 * big_b);
  } else {
    o->h1 = (sq - big_b) / a2;
    o->h2 = -(sq + big_b) / a2;
  }
  // As a2 is positive, h1 is the larger root until a negative g exchanges the two.
  if (o->g < 0.0) std::swap(o->h1, o->h2);
  return true;
}

int place_circle_two_points_line(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                 int sense_code, transform_record& out) {
  double t[3] = {rim_value(p1), rim_value(p2), rim_value(p3)};
  two_points_line_solution o;
  if (!two_points_line_heights(p1, p2, p3, t, &o)) return -1;
  double h = sense_code - 1 == 0 ? o.h1 : o.h2;
  double r = (h * o.c + o.alpha) / o.g - o.mu;
  vec x = vec_add(vec_add(o.m, vec_scale(o.v, (r + o.mu) * o.delta / o.d2)),
                  vec_scale(vec_perp(o.v), h));
  return finish(p1, x, r, out);
}

bool circle_triangle::point_two_lines_centre(const pair_problem& p1, const pair_problem& p2,
                                             const pair_problem& p3, const double t[3], int k,
                                             vec* x, double* r) {
  const double lin = res_linear();
  double t1 = t[0], t2 = t[1], t3 = t[2];
  vec p = problem_position_b(p1);
  vec w2 = vec_sub(problem_line_point_b(p2), p), w3 = vec_sub(problem_line_point_b(p3), p);
  vec u2 = placed_rim_direction(p2), u3 = placed_rim_direction(p3);
  double c = vec_dot(u2, u3), s = vec_cross(u2, u3);
  // For unit vectors this equals 1 - c, but the s * s term keeps its digits when the lines are
  // nearly parallel and 1 - c would cancel.
  double big_k = ((1.0 - c) * (1.0 - c) + s * s) / 2.0;
  if (big_k < res_angular() * res_angular()) return false;  // the lines run the same way
  double e2 = (t1 - t2) - vec_cross(w2, u2), e3 = (t1 - t3) - vec_cross(w3, u3);
  // Snapping to zero keeps rounding from giving a point on a line an offset of the wrong sign,
  // which the next test would reject.
  if (std::fabs(e2) < lin) e2 = 0.0;
  if (std::fabs(e3) < lin) e3 = 0.0;
  // The centre is |t1 + R| from the point, so its offset from any line through the point cannot
  // exceed that. Both e2 and e3 therefore carry the sign of t1 + R, and opposite signs admit no
  // circle.
  if (e2 * e3 < 0.0) return false;
  vec v = vec_add(vec_scale(vec_perp(u2), e2 * c + e3), vec_scale(u2, e2 * s));
  // Point (1,2) with the two axes as tangents and zero values gives e2 = 2, e3 = 1, big_k = 1 and
  // q = 2. With s = -1, k = 0 yields radius 5 and k = 1 yields radius 1.
  double q = std::sqrt(2.0 * e2 * e3 / big_k);
  if (e3 < 0.0) q = -q;
  if (k == 0) q = -q;
  *r = (e2 + e3 + q * s) / big_k - t1;
  *x = vec_add(p, vec_div(vec_add(v, vec_scale(vec_sub(u2, u3), q)), big_k));
  return true;
}

int place_circle_point_two_lines(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                 int sense_code, transform_record& out) {
  int k = sense_code - 1;
  double t1 = rim_value(p1);
  if (p1.value < -res_linear()) {
    // A negative value gives the circle of its magnitude on the other side.
    pair_problem positive = p1;
    positive.value = -p1.value;
    t1 = rim_value(positive);
    k = 1 - k;
  }
  double t[3] = {t1, rim_value(p2), rim_value(p3)};
  vec x;
  double r;
  if (!point_two_lines_centre(p1, p2, p3, t, k, &x, &r)) return -1;
  return finish(p1, x, r, out);
}

// The unnamed sense code is not needed: once the sides are fixed the three equations are linear in
// centre and radius, so there is at most one solution.
int place_circle_three_lines(pair_problem& p1, pair_problem& p2, pair_problem& p3, int,
                             transform_record& out) {
  pair_problem* p[3] = {&p1, &p2, &p3};
  double ra = g_circle_radius(*p1.moving);
  vec l[3], u[3];
  double t[3], sgn[3];
  vec g{0.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    t[i] = rim_value(*p[i]);
    l[i] = problem_line_point_b(*p[i]);
    u[i] = vec_unit(problem_line_direction_b(*p[i]));
    if (problem_side(*p[i]) == 2) u[i] = vec_neg(u[i]);
    sgn[i] = rim_measure(*p[i]) >= -ra ? 1.0 : -1.0;
    // The mean of the line points serves as a local origin, which keeps the products small for
    // geometry far from the global one.
    g = vec_add(g, vec_scale(l[i], 1.0 / 3.0));
  }
  // These weights make the sum of kk[i] * u[i] zero, so adding the weighted line equations cancels
  // the centre and leaves the radius alone.
  double kk[3] = {vec_cross(u[1], u[2]), vec_cross(u[2], u[0]), vec_cross(u[0], u[1])};
  double big_s = sgn[0] * kk[0] + sgn[1] * kk[1] + sgn[2] * kk[2];
  if (std::fabs(big_s) < res_angular()) return -1;
  auto a_of = [&](int i, double r) {
    return sgn[i] * (t[i] + r) + vec_cross(vec_sub(l[i], g), u[i]);
  };
  // For a 3-4-5 right triangle with its legs on the axes and zero values, the weights are -0.8,
  // -0.6 and -1, big_s is -2.4 and r is 1.
  double r = -(kk[0] * a_of(0, 0.0) + kk[1] * a_of(1, 0.0) + kk[2] * a_of(2, 0.0)) / big_s;
  if (r < res_linear()) return -1;
  // The centre from the two lines that cross most steeply.
  int i, j;
  // The largest of the three is the divisor for the centre. It cannot vanish, since big_s has
  // passed its bound and the largest is at least a third of |big_s|.
  double k1 = std::fabs(kk[0]), k2 = std::fabs(kk[1]), k3 = std::fabs(kk[2]);
  if (k1 >= k3) {
    if (k2 >= k1) { i = 2; j = 0; } else { i = 1; j = 2; }
  } else {
    if (k2 >= k3) { i = 2; j = 0; } else { i = 0; j = 1; }
  }
  vec x = vec_add(g, vec_div(vec_sub(vec_scale(u[i], a_of(j, r)), vec_scale(u[j], a_of(i, r))),
                             vec_cross(u[i], u[j])));
  return finish(p1, x, r, out);
}

// No transform is involved, so the change takes effect at once. The record behind p.moving must
// not itself be a const object, or writing through the cast is undefined.
int place_circle_onto_circle(pair_problem& p) {
  // The one placement that moves the geometry it places: the caller hands
  // over its own record as the moving geometry.
  geometry_record& a = const_cast<geometry_record&>(*p.moving);
  g_make_coincident(a, *p.reference);
  g_set_circle_radius(g_circle_radius(*p.reference), a);
  return 3;
}

}  // namespace ksl
