#include "paramdes/solver/geometry/circle_two_dimensions.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/two_dimension_placements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// +1 when the dimension's value grows with the circle's radius (the
// orientation code's sign at this end is clear), else -1.
double radius_sign(const pair_problem& p) {
  return orientation_sign(p.orientation, p.first_end != 0) ? -1.0 : 1.0;
}

// The two dimensions of a circle seen through its radius: value m = c + e r,
// with c the part that does not depend on the radius.
struct radius_split {
  double m[2], e[2], c[2];
  radius_split(const pair_problem& p1, const pair_problem& p2, double ra) {
    const pair_problem* p[2] = {&p1, &p2};
    for (int i = 0; i < 2; ++i) {
      m[i] = p[i]->value;
      e[i] = radius_sign(*p[i]);
      c[i] = m[i] - e[i] * ra;
    }
  }
  // The values the dimensions take when the radius becomes r.
  void adjust(pair_problem& p1, pair_problem& p2, double r) {
    p1.value = m[0] = c[0] + e[0] * r;
    p2.value = m[1] = c[1] + e[1] * r;
  }
};

// Places the centre through the two-distance placement and then scales the
// radius from ra to r.
int centre_then_radius(pair_problem& p1, pair_problem& p2, int sense_code, transform_record& t,
                       double ra, double r) {
  // A zero radius cannot be scaled to another one.
  if (r != ra && !(ra > 0.0)) return -1;
  int placed = place_two_distances(p1, p2, sense_code, t, 0);
  if (placed == -1) return -1;
  if (r != ra) t.radius_scale *= r / ra;
  return placed;
}

// The locus of the centre that one dimension asks: its distance from a
// point-like reference, or from a line on the side the centre is on now,
// equals s (c + e r), with s the sign of the value at the drawn radius.
struct centre_locus {
  bool line = false;
  vec b{0.0, 0.0}, u{1.0, 0.0};
  double side = 1.0, s = 1.0, c = 0.0, e = 1.0;
  // The miss at centre x and radius r, and its gradient (d/dx, d/dr).
  double miss(const vec& x, double r, vec* gx, double* gr) const {
    double d;
    *gr = -s * e;
    if (line) {
      d = side * vec_cross(u, vec_sub(x, b));
      *gx = vec_scale(vec{-u.y, u.x}, side);
    } else {
      vec w = vec_sub(x, b);
      d = vec_length(w);
      if (d == 0.0) return NAN;
      *gx = vec_div(w, d);
    }
    return d - s * (c + e * r);
  }
};

centre_locus point_locus(const pair_problem& p, const radius_split& v, int i) {
  centre_locus l;
  l.b = problem_position_b(p);
  l.s = v.m[i] < 0.0 ? -1.0 : 1.0;
  l.c = v.c[i];
  l.e = v.e[i];
  return l;
}

// Minimum-norm Newton steps in (centre, radius) from (x, r) onto the
// circles both loci allow.  On success tan is the direction of the family
// there (the cross product of the two rows).
bool settle_on_family(const centre_locus& l1, const centre_locus& l2, vec& x, double& r, double tan[3]) {
  const double tol = res_linear() * 1e-3;
  for (int it = 0; it < 60; ++it) {
    vec a1, a2;
    double b1 = 0.0, b2 = 0.0;
    double g1 = l1.miss(x, r, &a1, &b1), g2 = l2.miss(x, r, &a2, &b2);
    if (!std::isfinite(g1) || !std::isfinite(g2)) return false;
    if (std::fabs(g1) < tol && std::fabs(g2) < tol) {
      tan[0] = a1.y * b2 - b1 * a2.y;
      tan[1] = b1 * a2.x - a1.x * b2;
      tan[2] = vec_cross(a1, a2);
      return true;
    }
    // J J^T for the rows (a_i, b_i), solved for the multipliers.
    double j11 = vec_dot(a1, a1) + b1 * b1, j22 = vec_dot(a2, a2) + b2 * b2;
    double j12 = vec_dot(a1, a2) + b1 * b2;
    double det = j11 * j22 - j12 * j12;
    if (!(std::fabs(det) > 1e-12 * j11 * j22)) return false;
    double k1 = (j22 * g1 - j12 * g2) / det, k2 = (j11 * g2 - j12 * g1) / det;
    x = vec_sub(x, vec_add(vec_scale(a1, k1), vec_scale(a2, k2)));
    r -= b1 * k1 + b2 * k2;
  }
  return false;
}

// The radius of the member of the family the two loci leave (a branch of a
// hyperbola, an ellipse or a parabola of centres, each with its radius)
// nearest the drawn circle: the least move of centre and radius together,
// reached by Newton steps onto the family alternating with steps along it
// until what is left of the move is across it.  Placing instead the one
// member whose loci just touch would land on the same circle from any
// start, and so read as a circle its dimensions fix; the least move keeps
// the freedom visible and the drawing's shape.  False when the steps do not
// settle on a radius above res_linear.
bool nearest_member_radius(const centre_locus& l1, const centre_locus& l2, vec x0, double r0, double* out) {
  const double lin = res_linear();
  vec x = x0;
  double r = r0, tan[3];
  for (int round = 0; round < 40; ++round) {
    if (!settle_on_family(l1, l2, x, r, tan)) return false;
    double tt = tan[0] * tan[0] + tan[1] * tan[1] + tan[2] * tan[2];
    if (!(tt > 0.0)) break;
    double along = ((x0.x - x.x) * tan[0] + (x0.y - x.y) * tan[1] + (r0 - r) * tan[2]) / tt;
    if (std::fabs(along) * std::sqrt(tt) < lin * 1e-3) break;
    x = vec_add(x, vec_scale(vec{tan[0], tan[1]}, along));
    r += along * tan[2];
  }
  if (!(r >= lin)) return false;
  *out = r;
  return true;
}

// The drawn radius cannot meet both dimensions: the circle goes to the
// nearest member of the family they leave, or, when that cannot be found or
// placed, to the one whose loci just touch (fit).
int place_nearest_member(pair_problem& p1, pair_problem& p2, int sense_code, transform_record& t,
                         radius_split& v, double ra, double fit, const centre_locus& l1,
                         const centre_locus& l2) {
  double r;
  if (nearest_member_radius(l1, l2, problem_circle_centre(p1), ra, &r)) {
    transform_record saved = t;
    pair_problem q1 = p1, q2 = p2;
    radius_split w = v;
    w.adjust(q1, q2, r);
    int placed = centre_then_radius(q1, q2, sense_code, t, ra, r);
    if (placed != -1) {
      p1 = q1;
      p2 = q2;
      v = w;
      return placed;
    }
    t = saved;
  }
  v.adjust(p1, p2, fit);
  return centre_then_radius(p1, p2, sense_code, t, ra, fit);
}

}  // namespace

vec problem_circle_centre(const pair_problem& p) { return g_circle_center(*p.moving); }

int place_circle_two_points(pair_problem& p1, pair_problem& p2, int sense_code,
                            transform_record& t) {
  const double lin = res_linear();
  double ra = g_circle_radius(*p1.moving);
  double d = vec_length(vec_sub(problem_position_b(p1), problem_position_b(p2)));
  radius_split v(p1, p2, ra);
  const double a1 = std::fabs(v.m[0]), a2 = std::fabs(v.m[1]);
  double r = ra;
  bool change = false;
  if (v.e[0] == v.e[1]) {
    if (a1 + a2 < d - lin || std::fabs(v.m[0] - v.m[1]) > d + lin) {
      r = std::fabs(d - v.c[0] - v.c[1]) / 2.0;
      change = true;
    }
  } else if (a1 - a2 > d - lin) {
    r = std::fabs(d + v.c[1] - v.c[0]) / 2.0;
    change = true;
  } else if (a2 - a1 > d - lin) {
    r = std::fabs(d + v.c[0] - v.c[1]) / 2.0;
    change = true;
  }
  if (!change) return centre_then_radius(p1, p2, sense_code, t, ra, r);
  return place_nearest_member(p1, p2, sense_code, t, v, ra, r,
                              point_locus(p1, v, 0), point_locus(p2, v, 1));
}

int place_circle_point_line(pair_problem& p1, pair_problem& p2, int sense_code,
                            transform_record& t) {
  const double lin = res_linear();
  double ra = g_circle_radius(*p1.moving);
  vec p = problem_position_b(p1);
  vec l0 = problem_line_point_b(p2), u = problem_line_direction_b(p2);
  vec centre = problem_circle_centre(p1);
  double across = vec_cross(u, vec_sub(p, l0));
  double h = std::fabs(across);
  int k = problem_side(p2) - 1;
  // Seen so that the point lies on the left of the line's direction.
  if (across < 0.0) {
    u = vec_neg(u);
    k = 1 - k;
  }
  vec n = vec_perp(u);
  radius_split v(p1, p2, ra);
  const double m1 = v.m[0], m2 = v.m[1];
  // The geometric case: 2 when the circle is to lie on the point's side of
  // the line, else 1 or 3 by the side of the point the centre is on now.
  int g = k == 0 ? 2 : (vec_dot(vec_sub(centre, p), n) < 0.0 ? 3 : 1);
  // The value case: the geometric case corrected by negative values.
  int w = g;
  if (g == 1) {
    if (m1 < -lin) w = 3;
    if (m2 < -lin) w = 2;
  } else if (g == 2) {
    if (m2 < -lin) w = 1;
    if (m1 < -lin && w == 1) w = 3;
  } else {
    if (m1 < -lin) w = 1;
    if (m2 < -lin && w == 1) w = 2;
  }
  if (point_distance(p, *p2.reference) < lin) {
    g = 2;
    w = v.e[0] == v.e[1] ? 0 : 2;
  }
  bool feasible;
  switch (w) {
    case 0: feasible = true; break;
    case 1: feasible = std::fabs(m1) + std::fabs(m2) >= h - lin; break;
    case 2: feasible = std::fabs(m1) - std::fabs(m2) >= h - lin; break;
    default: feasible = std::fabs(m2) - std::fabs(m1) <= h + lin; break;
  }
  double r = ra;
  if (!feasible) {
    double fit = g == 1   ? std::fabs(h - v.c[0] - v.c[1]) / 2.0
                 : g == 2 ? std::fabs(h + v.c[1] - v.c[0]) / 2.0
                          : std::fabs(h + v.c[0] - v.c[1]) / 2.0;
    if (fit >= lin) {
      centre_locus along = point_locus(p2, v, 1);
      along.line = true;
      along.b = problem_line_point_b(p2);
      along.u = vec_unit(problem_line_direction_b(p2));
      along.side = vec_cross(along.u, vec_sub(centre, along.b)) < 0.0 ? -1.0 : 1.0;
      return place_nearest_member(p1, p2, sense_code, t, v, ra, fit, point_locus(p1, v, 0), along);
    }
  }
  return centre_then_radius(p1, p2, sense_code, t, ra, r);
}

int place_circle_two_lines(pair_problem& p1, pair_problem& p2, int, transform_record& t) {
  const double lin = res_linear(), ang = res_angular();
  const geometry_record& a = *p1.moving;
  pair_problem* p[2] = {&p1, &p2};
  vec centre = g_circle_center(a);
  double ra = g_circle_radius(a);
  double k[2], d[2];
  vec u[2], l[2];
  for (int i = 0; i < 2; ++i) {
    const pair_problem& q = *p[i];
    bool first = q.first_end != 0;
    k[i] = oriented_radius_value(*q.reference, q.value, first, q.orientation);
    u[i] = problem_line_direction_b(q);
    l[i] = problem_line_point_b(q);
    if (problem_side(q) == 2) u[i] = vec_neg(u[i]);
    // Seen from the side of the line the centre is on.
    if (oriented_circle_distance(a, *q.reference, q.orientation, first) < -ra) u[i] = vec_neg(u[i]);
  }
  double c = vec_dot(u[0], u[1]), s = vec_cross(u[0], u[1]);
  double sgn = c > 0.0 ? 1.0 : -1.0;
  int code_case = (p1.orientation != 0 ? 2 : 0) + (p2.orientation != 0 ? 1 : 0);
  for (int i = 0; i < 2; ++i) d[i] = vec_cross(vec_sub(l[i], centre), u[i]) + k[i];
  // Lines parallel within the resolutions hold no circle of the radius
  // between them unless the gap fits it, which the analysis weighs.
  if (code_case == 0 && (std::fabs(s) < ang || crossing_out_of_reach(s, c > 0.0 ? d[0] - d[1] : d[0] + d[1])))
    return -1;
  // A move perp(v) a changes the offset from a line along u by dot(v, u) a.
  vec w1 = vec_perp(vec_add(u[0], u[1])), w2 = vec_perp(vec_sub(u[0], u[1]));
  double r = ra;
  vec next;
  if (code_case == 0) {
    next = vec_add(centre, vec_add(vec_scale(w1, (d[0] + d[1]) / (2.0 * (1.0 + c))),
                                   vec_scale(w2, (d[0] - d[1]) / (2.0 * (1.0 - c)))));
  } else if (code_case == 1 || code_case == 2) {
    double q1 = sgn > 0.0 ? 1.0 + c : (1.0 + c * c) / (1.0 - c);
    double q2 = sgn < 0.0 ? 1.0 - c : (1.0 + c * c) / (1.0 + c);
    // The dimension with the code (j) fixes the radius, the other (o) only
    // the centre.
    int j = code_case == 1 ? 1 : 0, o = 1 - j;
    r = ra * s * s - (d[j] - sgn * d[o]) * c * c;
    double a1 = ((1.0 - c) * (d[j] + ra) + d[o] * q2) / 2.0;
    double a2 = ((1.0 + c) * (d[j] + ra) - d[o] * q1) / 2.0;
    double along2 = code_case == 1 ? -a2 : a2;
    next = vec_add(centre, vec_add(vec_scale(w1, a1), vec_scale(w2, along2)));
  } else {
    r = sgn > 0.0 ? ra : ra * s * s - c * c * (d[0] + d[1]) / 2.0;
    if (std::fabs(s) >= ang) {
      next = vec_add(centre, vec_add(vec_scale(w1, (2.0 * r + d[0] + d[1]) / (2.0 * (1.0 + c))),
                                     vec_scale(w2, (d[0] - d[1]) / (2.0 * (1.0 - c)))));
    } else {
      // Parallel lines: the circle fills the gap between the two offset
      // lines.
      vec f[2], q[2];
      for (int i = 0; i < 2; ++i) {
        nearest_point(&f[i], centre, *p[i]->reference, nullptr);
        q[i] = vec_add(f[i], vec_scale(vec_perp(u[i]), k[i]));
      }
      r = vec_length(vec_sub(q[0], q[1])) / 2.0;
      if (std::fabs(k[0]) < lin && std::fabs(k[1]) < lin) {
        next = vec_scale(vec_add(f[0], f[1]), 0.5);
      } else {
        vec n1 = vec_add(f[0], vec_scale(vec_perp(u[0]), k[0] + r));
        vec n2 = vec_add(f[1], vec_scale(vec_perp(u[1]), k[1] + r));
        if (vec_length(vec_sub(n1, n2)) > lin) return -1;
        next = n1;
      }
    }
  }
  if (r < lin || !(ra > 0.0)) return -1;
  t.translate(vec_sub(next, centre));
  t.radius_scale *= r / ra;
  return 2;
}

int fit_circle_radius(const geometry_record& x, pair_problem& p, transform_record& t) {
  const double lin = res_linear();
  vec p0 = g_position(x);
  const geometry_record& b = *p.reference;
  bool first = p.first_end != 0;
  vec q;
  double r0 = 0.0;
  if (g_is_circle(b.type)) {
    q = g_position(b);
    r0 = g_circle_radius(b);
  } else {
    if (!p.dimension) return -1;
    geometry_record moved = *p.moving;
    g_make_coincident(moved, x);
    auto ha = new_help_point(moved), hb = new_help_point(b);
    bool found = first ? d_find_contacts(moved, b, *p.dimension, p.orientation, *ha, *hb)
                       : d_find_contacts(b, moved, *p.dimension, p.orientation, *hb, *ha);
    if (!found) return -1;
    q = hb->point();
  }
  double r = oriented_offset(p.orientation, first, vec_length(vec_sub(p0, q)), r0, p.value);
  double ra = g_circle_radius(*p.moving);
  if (r < lin || !(ra > 0.0)) return -1;
  t.translate(vec_sub(p0, problem_circle_centre(p)));
  t.radius_scale *= r / ra;
  return 3;
}

int place_by_radius(const geometry_record& x, pair_problem& p) {
  transform_record t;
  int r = fit_circle_radius(x, p, t);
  if (r == -1) return -1;
  // The problem's moving geometry is the circle's own record, which this
  // placement moves.
  geometry_record& a = const_cast<geometry_record&>(*p.moving);
  g_apply_transform(t, a);
  // d_is_satisfied takes the moved geometry first and orders the two itself.
  if (!p.dimension || !d_is_satisfied(a, *p.reference, *p.dimension, p.orientation, p.first_end != 0))
    return -1;
  return r;
}

int record_two_points(pair_problem& p1, pair_problem& p2) { return record_two_distances(p1, p2, 0); }
int record_point_line(pair_problem& p1, pair_problem& p2) { return record_two_distances(p1, p2, 0); }
int record_two_lines(pair_problem&, pair_problem&) { return 0; }

int place_ellipse_onto_ellipse(pair_problem& p) {
  // The ellipse's own record: this move works on its current configuration.
  geometry_record& a = const_cast<geometry_record&>(*p.moving);
  const geometry_record& b = *p.reference;
  vec pos = g_position(a), da = g_direction(a), db = g_direction(b);
  transform_record& config = current_config(a);
  rotate_ccw(config, pos, vec_cross(da, db), vec_dot(da, db));
  config.translate(vec_sub(g_position(b), pos));
  g_set_major_radius(g_ellipse_major_radius(b), a);
  g_set_minor_radius(g_ellipse_minor_radius(b), a);
  return 5;
}

}  // namespace ksl
