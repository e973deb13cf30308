#include "paramdes/solver/geometry/frame_constructions.h"

#include <cmath>

#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// The line of a slot: its line end (the first when both are lines).
const geometry_record& slot_line(const construction_slot& s) {
  return is_line(*s.first) ? *s.first : *s.second;
}

// The point of a slot measured against its line: the other end's position,
// or a point of the second line of a line-line distance.
vec slot_point(const construction_slot& s) {
  if (is_line(*s.first) && is_line(*s.second)) return g_line_point(*s.second);
  return g_position(is_line(*s.first) ? *s.second : *s.first);
}

bool reflects(const construction_slot& s) { return s.record && s.record->flags1 == 2; }

bool handled_kind(int32_t kind) {
  switch (kind) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 10:
    case 16: case 17: case 18: case 20: case 21: case 22: case 24: case 25: case 26:
    case 48: case 64:
      return true;
    default:
      return false;
  }
}

// A x^2 + B y^2 + C x y = 1; the normaliser scales the coefficients before
// they are compared with the resolution.
struct quadric {
  double a = 0.0, b = 0.0, c = 0.0;
  double norm = 1.0;
};

void zero_small(quadric& q) {
  double n = std::fabs(q.norm);
  if (std::fabs(q.a) * n < res_angular()) q.a = 0.0;
  if (std::fabs(q.b) * n < res_angular()) q.b = 0.0;
  if (std::fabs(q.c) * n < res_angular()) q.c = 0.0;
}

// Of two roots, the one nearer 1 (count 2) or the only one.
int pick_nearer(int count, double r1, double r2, double* out) {
  if (count < 1) return count;
  *out = count == 1 ? r1 : nearer_unit_ratio(r1, r2);
  return 1;
}

// Two quadrics in x = scale_u, y = scale_v.
int solve_two_quadrics(quadric q1, quadric q2, double* x, double* y) {
  zero_small(q1);
  zero_small(q2);
  const quadric* q[2] = {&q1, &q2};
  bool x_fixed = false, y_fixed = false;
  int fixer = -1;
  for (int i = 0; i < 2; ++i) {
    if (q[i]->c != 0.0) continue;
    if (q[i]->b == 0.0 && q[i]->a > 0.0) {
      *x = 1.0 / std::sqrt(q[i]->a);
      x_fixed = true;
      fixer = i;
    } else if (q[i]->a == 0.0 && q[i]->b > 0.0) {
      *y = 1.0 / std::sqrt(q[i]->b);
      y_fixed = true;
      fixer = i;
    }
  }
  if (x_fixed && y_fixed) return 1;
  if (!x_fixed && !y_fixed && q1.c == 0.0 && q2.c == 0.0) {
    double det = q2.b * q1.a - q2.a * q1.b;
    if (std::fabs(det) < res_angular()) return -1;
    double xx = (q2.b - q1.b) / det;
    double yy = (q1.a - q2.a) / det;
    if (xx < 0.0 || yy < 0.0) return 0;
    *x = std::sqrt(xx);
    *y = std::sqrt(yy);
    return 1;
  }
  if (x_fixed || y_fixed) {
    const quadric& o = *q[1 - fixer];
    double r1 = 0.0, r2 = 0.0, r = 0.0;
    int n = x_fixed ? solve_quadratic(o.b, o.c * *x, o.a * *x * *x - 1.0, &r1, &r2)
                    : solve_quadratic(o.a, o.c * *y, o.b * *y * *y - 1.0, &r1, &r2);
    if (pick_nearer(n, r1, r2, &r) < 1) return n;
    (x_fixed ? *y : *x) = r;
    return r > 0.0 ? 1 : 0;
  }
  // The ratio r = y / x makes the two left sides equal.
  double r1 = 0.0, r2 = 0.0, r = 0.0;
  int n = solve_quadratic(q1.b - q2.b, q1.c - q2.c, q1.a - q2.a, &r1, &r2);
  if (n < 1) return n;
  if (n == 1) {
    r = r1;
  } else if (r1 > res_angular() && r2 > res_angular()) {
    r = nearer_unit_ratio(r1, r2);
  } else {
    r = r1 > res_angular() ? r1 : r2;  // r1 is the larger root
  }
  if (r < 0.0) return 0;
  double s = q1.a + q1.c * r + q1.b * r * r;
  if (s < res_linear()) return 0;
  *x = 1.0 / std::sqrt(s);
  *y = *x * r;
  return 1;
}

// p x + q y = 1 with one of p, q zero, and the quadric.
int solve_linear_quadric(double p, double q, quadric qu, double* x, double* y) {
  zero_small(qu);
  if (std::fabs(p) < res_linear()) p = 0.0;
  if (std::fabs(q) < res_linear()) q = 0.0;
  if (p == 0.0 && q == 0.0) return -1;
  bool x_known = q == 0.0;
  double known = x_known ? 1.0 / p : 1.0 / q;
  double r1 = 0.0, r2 = 0.0;
  int n = x_known ? solve_quadratic(qu.b, qu.c * known, qu.a * known * known - 1.0, &r1, &r2)
                  : solve_quadratic(qu.a, qu.c * known, qu.b * known * known - 1.0, &r1, &r2);
  if (n < 1) return n;
  double other = (n == 1 || r1 > 0.0) ? r1 : r2;
  (x_known ? *x : *y) = known;
  (x_known ? *y : *x) = other;
  return other > 0.0 ? 1 : 0;
}

// |frame_point(w)| = d as a quadric in the two scales.
quadric point_distance_quadric(const construction_frame& f, const construction_slot& s,
                               double d) {
  vec w = vec_sub(g_position(*s.first), g_position(*s.second));
  double alpha = vec_cross(w, f.axis_v);
  double beta = vec_cross(w, f.axis_u);
  double uv = vec_cross(f.axis_u, f.axis_v);
  quadric q;
  q.norm = uv * uv * d * d;
  q.a = alpha * alpha / q.norm;
  q.b = beta * beta / q.norm;
  q.c = -2.0 * f.cos_angle * alpha * beta / q.norm;
  return q;
}

int two_point_distances(construction_frame& f, const construction_slot& s1,
                        const construction_slot& s2, double v1, double v2, bool f1, bool f2,
                        bool has_angle) {
  if (has_angle && f1 != f2) return 0;
  int r = solve_two_quadrics(point_distance_quadric(f, s1, v1), point_distance_quadric(f, s2, v2),
                             &f.scale_u, &f.scale_v);
  if (r < 1) return r;
  if (!has_angle) {
    if (f1) f.scale_u = -f.scale_u;
    if (f2) f.scale_v = -f.scale_v;
  } else if (f1) {
    f.scale_u = -f.scale_u;
    f.scale_v = -f.scale_v;
  }
  return 1;
}

// The scale that a distance to a line along one axis fixes: along axis_u
// it is scale_v, along axis_v scale_u.  False for a vanishing denominator.
bool line_distance_scale(const construction_frame& f, const construction_slot& s, double value,
                         bool along_u, double* scale) {
  vec dir = g_line_direction(slot_line(s));
  vec w = vec_sub(slot_point(s), g_line_point(slot_line(s)));
  const vec& axis = along_u ? f.axis_u : f.axis_v;
  double den = vec_dot(axis, dir) * f.sin_angle * vec_cross(w, axis);
  if (std::fabs(den) < res_angular()) return false;
  *scale = vec_cross(f.axis_u, f.axis_v) * value / den;
  return true;
}

// A point distance (p) and a distance with a line end (l).
int point_and_line_distance(construction_frame& f, const construction_slot& p,
                            const construction_slot& l, double vp, double vl, bool fp, bool fl,
                            int32_t shared_line) {
  quadric qp = point_distance_quadric(f, p, vp);
  if (shared_line) {
    // The mapped distance of the point from the line, taken along the
    // point distance, keeps the area the two spans enclose.
    vec w1 = vec_sub(g_position(*p.first), g_position(*p.second));
    const geometry_record& line = slot_line(l);
    vec w2 = vec_sub(slot_point(l), g_line_point(line));
    double rhs = vec_cross(f.axis_u, f.axis_v) * vp * vl;
    if (vec_dot(g_line_direction(line), w1) < 0.0) rhs = -rhs;
    if (fp) rhs = -rhs;
    if (fl) rhs = -rhs;
    if (std::fabs(rhs) < res_linear()) return 0;
    quadric q2;
    q2.norm = rhs;
    q2.c = vec_cross(w2, w1) * f.sin_angle / rhs;
    return solve_two_quadrics(qp, q2, &f.scale_u, &f.scale_v);
  }
  vec dir = g_line_direction(slot_line(l));
  bool along_u = std::fabs(vec_cross(dir, f.axis_u)) <= std::fabs(vec_cross(dir, f.axis_v));
  double scale = 0.0;
  if (!line_distance_scale(f, l, fl ? -vl : vl, along_u, &scale)) return 0;
  if (fp) qp.c = -qp.c;
  // The fixed scale as the linear equation (1 / scale) s = 1.
  return along_u ? solve_linear_quadric(0.0, 1.0 / scale, qp, &f.scale_u, &f.scale_v)
                 : solve_linear_quadric(1.0 / scale, 0.0, qp, &f.scale_u, &f.scale_v);
}

// Two distances with line ends: the first line runs along an axis, the
// second along the other, and each fixes one scale.
int two_line_distances(construction_frame& f, const construction_slot& s1,
                       const construction_slot& s2, double v1, double v2, bool f1, bool f2) {
  vec dir = g_line_direction(slot_line(s1));
  bool along_u;
  if (std::fabs(vec_cross(dir, f.axis_u)) < res_linear())
    along_u = true;
  else if (std::fabs(vec_cross(dir, f.axis_v)) < res_linear())
    along_u = false;
  else
    return -1;
  double first = 0.0, second = 0.0;
  if (!line_distance_scale(f, s1, f1 ? -v1 : v1, along_u, &first)) return 0;
  if (!line_distance_scale(f, s2, f2 ? -v2 : v2, !along_u, &second)) return 0;
  f.scale_v = along_u ? first : second;
  f.scale_u = along_u ? second : first;
  return 1;
}

// Image of a direction with scale_v 1 when the angle is a right one.
vec mapped_direction(const construction_frame& f, double along, double across) {
  return vec_add(vec_scale(f.axis_u, f.scale_u * along), vec_scale(vec_perp(f.axis_u), across));
}

double angle_gap(double a, double b) {
  double d = a - b;
  return std::fabs(d - kTwoPi * std::round(d / kTwoPi));
}

// Two angles: the right angle of slot 0 fixes the frame's angle; the angle
// of slot 1 between its two lines fixes the stretch.
int two_angles(construction_frame& f, const construction_slot& s) {
  vec d1 = g_line_direction(*s.first);
  vec d2 = g_line_direction(*s.second);
  double uv = vec_cross(f.axis_u, f.axis_v);
  double a = vec_cross(d2, f.axis_v) / uv;
  double b = vec_cross(d1, f.axis_v) / uv;
  double c = f.sin_angle * vec_cross(d1, f.axis_u) / uv;
  double d = f.sin_angle * vec_cross(d2, f.axis_u) / uv;
  double target = s.value < 0.0 ? s.value + kTwoPi : s.value;
  double c1 = std::cos(target);
  f.scale_v = 1.0;
  if (std::fabs(c1) < res_angular()) {
    if (std::fabs(a * b) <= res_linear()) return 0;
    double q = -c * d / (a * b);
    if (q < 0.0) return 0;
    double k = std::sqrt(q);
    if (k <= 1.0) {
      f.scale_u = k;
    } else {
      f.scale_u = 1.0;
      f.scale_v = 1.0 / k;
    }
    return 1;
  }
  double qa = a * a * b * b * (c1 * c1 - 1.0);
  double qb = c1 * c1 * (a * a * c * c + b * b * d * d) - 2.0 * a * b * c * d;
  double qc = c * c * d * d * (c1 * c1 - 1.0);
  if (std::fabs(qa) < res_angular()) {
    double r1 = 0.0, r2 = 0.0;
    int n = solve_quadratic(qa, qb, qc, &r1, &r2);
    if (n != 1 || r1 <= 0.0) return 0;
    f.scale_u = std::sqrt(r1);
    return 1;
  }
  double disc = qb * qb - 4.0 * qa * qc;
  if (std::fabs(disc) < res_linear() * res_linear()) disc = 0.0;
  if (disc < 0.0) return -1;
  double roots[2] = {(std::sqrt(disc) - qb) / (2.0 * qa), -(std::sqrt(disc) + qb) / (2.0 * qa)};
  for (double x : roots) {
    if (x <= 0.0) continue;
    f.scale_u = std::sqrt(x);
    vec m1 = mapped_direction(f, b, c);
    vec m2 = mapped_direction(f, a, d);
    if (angle_gap(angle_of(vec_cross(m1, m2), vec_dot(m1, m2)), target) < res_angular()) return 1;
  }
  return 0;
}

}  // namespace

int solve_quadratic(double a, double b, double c, double* first, double* second) {
  if (std::fabs(a) < res_angular()) {
    if (std::fabs(b) < res_angular()) return -1;
    *first = -c / b;
    return 1;
  }
  double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return 0;
  double r1 = -(b + std::sqrt(disc)) / (2.0 * a);
  double r2 = (std::sqrt(disc) - b) / (2.0 * a);
  *first = r1 > r2 ? r1 : r2;
  *second = r1 > r2 ? r2 : r1;
  return 2;
}

double nearer_unit_ratio(double x, double y) {
  auto ratio = [](double t) { return t < 1.0 ? t : 1.0 / t; };
  return ratio(x) > ratio(y) ? x : y;
}

double angle_of(double y, double x) { return full_angle(y, x); }

vec frame_point(const construction_frame& f, const vec& x) {
  double uv = vec_cross(f.axis_u, f.axis_v);
  double a = vec_cross(x, f.axis_v) / uv;
  double b = vec_cross(f.axis_u, x) / uv;
  vec turned = vec_sub(vec_scale(f.axis_u, f.cos_angle), vec_scale(vec_perp(f.axis_u), f.sin_angle));
  return vec_add(vec_scale(f.axis_u, f.scale_u * a), vec_scale(turned, f.scale_v * b));
}

int no_construction(int32_t) { return 0; }

int construct_placement(construction_frame* frame, const construction_slot& s1,
                        const construction_slot& s2, const construction_slot& s0, int32_t kind,
                        int32_t shared_line) {
  if (!handled_kind(kind)) return -1;
  // The slots must hold what the kind says: kind = t1 + 4 t2 + 16 n with
  // t1, t2 the line ends of the distance slots; the angles join lines.
  auto lines = [](const construction_slot& s) {
    return s.first && s.second ? (is_line(*s.first) ? 1 : 0) + (is_line(*s.second) ? 1 : 0) : -1;
  };
  if (kind < 48 && (lines(s1) != (kind & 3) || lines(s2) != ((kind >> 2) & 3))) return -1;
  if (kind >= 16 && kind != 64 && lines(s0) != 2) return -1;
  if (kind == 64 && (lines(s0) != 2 || lines(s1) != 2)) return -1;
  construction_frame& f = *frame;
  auto along = [](const geometry_record& g) { return vec_unit(g_line_direction(g)); };
  switch (kind) {
    case 0:
      f.axis_u = vec_unit(vec_sub(g_position(*s1.first), g_position(*s1.second)));
      f.axis_v = vec_unit(vec_sub(g_position(*s2.first), g_position(*s2.second)));
      break;
    case 1:
      f.axis_u = along(slot_line(s1));
      f.axis_v = vec_perp(f.axis_u);
      break;
    case 2:
      f.axis_u = along(*s1.first);
      f.axis_v = vec_perp(f.axis_u);
      break;
    case 4:
      f.axis_v = along(slot_line(s2));
      f.axis_u = vec_perp(f.axis_v);
      break;
    case 5:
      f.axis_u = along(slot_line(s1));
      f.axis_v = along(slot_line(s2));
      break;
    case 6:
      f.axis_u = along(*s1.first);
      f.axis_v = along(slot_line(s2));
      break;
    case 8:
      f.axis_v = along(*s2.first);
      f.axis_u = vec_perp(f.axis_v);
      break;
    case 9:
      f.axis_u = along(slot_line(s1));
      f.axis_v = along(*s2.first);
      break;
    case 10:
      f.axis_u = along(*s1.first);
      f.axis_v = along(*s2.first);
      break;
    default:
      f.axis_u = along(*s0.first);
      f.axis_v = along(*s0.second);
      break;
  }
  if (kind >= 16) {
    f.cos_angle = std::cos(s0.value);
    f.sin_angle = std::sin(s0.value);
  } else {
    f.cos_angle = vec_dot(f.axis_u, f.axis_v);
    f.sin_angle = vec_cross(f.axis_u, f.axis_v);
  }
  f.is_identity = 0;
  f.scale_u = f.scale_v = 1.0;
  if (std::fabs(vec_cross(f.axis_u, f.axis_v)) < res_angular()) return -1;

  bool f1 = reflects(s1), f2 = reflects(s2);
  double v1 = s1.value, v2 = s2.value;
  if (kind < 48) {
    // A negative distance is its size on the other side.
    auto other_side = [](double& v, bool& flip) {
      if (v < -res_linear()) {
        v = -v;
        flip = !flip;
      }
    };
    other_side(v1, f1);
    other_side(v2, f2);
    if (v1 < res_linear() || v2 < res_linear()) return 0;
  }
  bool has_angle = kind >= 16 && kind <= 26;
  int r = 1;
  switch (kind) {
    case 0:
    case 16:
      r = two_point_distances(f, s1, s2, v1, v2, f1, f2, has_angle);
      break;
    case 1:
    case 2:
    case 17:
    case 18:
      r = point_and_line_distance(f, s2, s1, v2, v1, f2, f1, shared_line);
      break;
    case 4:
    case 8:
    case 20:
    case 24:
      r = point_and_line_distance(f, s1, s2, v1, v2, f1, f2, shared_line);
      break;
    case 48:
      break;
    case 64:
      r = two_angles(f, s1);
      break;
    default:  // 5, 6, 9, 10, 21, 22, 25, 26
      r = two_line_distances(f, s1, s2, v1, v2, f1, f2);
      break;
  }
  if (r < 1) return r;
  if (kind >= 16 && f.scale_u * f.scale_v < 0.0) return 0;
  double ra = res_angular();
  if (std::fabs(vec_dot(f.axis_u, f.axis_v) - f.cos_angle) < ra &&
      std::fabs(vec_cross(f.axis_u, f.axis_v) - f.sin_angle) < ra &&
      std::fabs(f.scale_u - 1.0) < ra && std::fabs(f.scale_v - 1.0) < ra)
    f.is_identity = 1;
  return 1;
}

}  // namespace ksl
