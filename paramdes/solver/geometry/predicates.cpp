/*
 * Answers yes-or-no questions about geometries, such as parallel, coincident, touching, mirrored
 * or on the same side, and puts geometries into an order. The larger tests are built from the
 * small ones: cross and dot products of directions are held against angular tolerances, which
 * presumes unit directions, and distances against linear ones. Where a side has to be known, a
 * help point decides if there is one, else the nearest point. The ordering part condenses a
 * geometry into a key, compares keys by type, coordinates and serial, and also offers a single
 * number per geometry.
 */
#include "paramdes/solver/geometry/predicates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

inline logical to_logical(bool b) { return b ? TRUE : FALSE; }

inline bool same_circle_kind(int32_t a, int32_t b) { return g_is_circle(a) && g_is_circle(b); }

// 1 when a exceeds b by more than tol, -1 when it is smaller by more than
// tol, 0 within tol.
int compare_within(double a, double b, double tol) {
  if (a - b > tol) return 1;
  if (b - a > tol) return -1;
  return 0;
}

vec help_or_nearest(const help_point* hp, const geometry_record& g, const vec& p) {
  if (hp) return hp->point();
  vec out;
  nearest_point(&out, p, g, nullptr);
  return out;
}

}  // namespace

logical g_perpendicular_to(const vec& v, const geometry_record& a) {
  return to_logical(std::fabs(vec_dot(g_direction(a), v)) < res_angular());
}

// The cross product of two unit directions is the sine of their angle, so opposite directions such
// as (1, 0) and (-1, 0) count as parallel. The length tolerance takes no part.
logical g_parallel(const geometry_record& a, const geometry_record& b, double, double ang) {
  return to_logical(std::fabs(vec_cross(g_direction(a), g_direction(b))) < ang);
}

logical g_perpendicular(const geometry_record& a, const geometry_record& b, double, double ang) {
  return to_logical(std::fabs(vec_dot(g_direction(a), g_direction(b))) < ang);
}

logical line_intersection(const geometry_record& a, const geometry_record& b, vec* out) {
  vec da = g_direction(a), db = g_direction(b);
  double k = vec_cross(da, db);
  // k is the sine of the angle between the lines. The negated comparison also sends a NaN to
  // FALSE, and out then stays unwritten.
  if (!(std::fabs(k) > res_angular())) return FALSE;
  vec pa = g_position(a), pb = g_position(b);
  // t is the way along a to the crossing. For a through (0, 0) along (1, 0) and b through (3, 5)
  // along (0, 1), k is 1 and t is 3, so the crossing is (3, 0).
  double t = vec_cross(vec_sub(pb, pa), db) / k;
  *out = vec_add(pa, vec_scale(da, t));
  return TRUE;
}

logical g_same_position(const geometry_record& a, const geometry_record& b, double lin, double) {
  return to_logical(vec_distance(g_position(a), g_position(b)) < lin);
}

// The radii of b are read by the type of a, so b must be of a matching kind, which g_coincident
// checks before it calls this.
logical g_same_radius(const geometry_record& a, const geometry_record& b, double tol) {
  if (g_is_circle(a.type))
    return to_logical(std::fabs(g_circle_radius(a) - g_circle_radius(b)) < tol);
  if (a.type == KSL_ELLIPSE)
    return to_logical(std::fabs(g_ellipse_major_radius(a) - g_ellipse_major_radius(b)) < tol &&
                      std::fabs(g_ellipse_minor_radius(a) - g_ellipse_minor_radius(b)) < tol);
  return FALSE;
}

logical g_same_placement(const geometry_record& a, const geometry_record& b) {
  transform_record r;
  // The inverse of a's transform combined with b's is the identity only when both place their
  // geometry alike.
  r.set_inverse(current_or_identity(a));
  current_or_identity(b).compose(r);
  return to_logical(r.is_rigid_identity());
}

logical g_coincident(const geometry_record& a, const geometry_record& b, double lin, double ang) {
  if (a.type != b.type && !same_circle_kind(a.type, b.type)) return FALSE;
  double ra = res_angular();
  switch (a.type) {
    case KSL_POINT:
      return g_same_position(a, b, lin, ra);
    case KSL_LINE:
      // With the directions parallel, one point of a near b is enough; the two line points may lie
      // far apart along the line.
      return to_logical(g_parallel(a, b, lin, ang) && point_distance(g_line_point(a), b) < lin);
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return to_logical(g_same_position(a, b, lin, ra) && g_same_radius(a, b, lin));
    case KSL_ELLIPSE:
      return to_logical(g_same_position(a, b, lin, ra) && g_same_radius(a, b, lin) &&
                        g_parallel(a, b, lin, ang));
    case KSL_PARAMETRIC:
      // Curves coincide only when they share the handle; two curves of equal shape with different
      // handles do not.
      return to_logical(a.handle == b.handle && g_same_placement(a, b));
    default:
      return FALSE;
  }
}

logical g_incident(const geometry_record& a, const geometry_record& b, double* dist, double lin,
                   double ang) {
  // Two geometries of the same type are decided as coincident and dist is not written, so a caller
  // that reads it must set it beforehand.
  if (a.type == b.type) return g_coincident(a, b, lin, ang);
  // Ordering by type leaves a single test for the point; a mixed pair without a point, such as a
  // line and an ellipse, is not incident.
  const geometry_record& low = a.type < b.type ? a : b;
  const geometry_record& other = a.type < b.type ? b : a;
  if (low.type != KSL_POINT) return FALSE;
  double d = point_distance(g_point_position(low), other);
  if (dist) *dist = d;
  return to_logical(d < lin);
}

logical g_touching(const geometry_record& a, const geometry_record& b, double tol) {
  vec p1, p2;
  int failed = 0;
  nearest_points(&p1, &p2, a, b, &failed);
  // A pair that could not be found does not touch.
  return to_logical(!failed && vec_distance(p1, p2) < tol);
}

logical g_equivalent(const geometry_record& a, const geometry_record& b) {
  int32_t reduced = g_reduced_type(a.type);
  if (reduced != g_reduced_type(b.type)) return FALSE;
  double rl = res_linear(), ra = res_angular();
  // Position alone decides for reduced type 0 and direction alone for type 1, so two parallel
  // lines far apart are equivalent. Type 3 needs full coincidence.
  switch (reduced) {
    case 0:
      return g_same_position(a, b, rl, ra);
    case 1:
      return g_parallel(a, b, rl, ra);
    case 3:
      return g_coincident(a, b, rl, ra);
    default:
      return FALSE;
  }
}

logical g_mirror_point_matches(const geometry_record& axis, const vec& q, const vec& p, double tol) {
  vec m;
  reflect_point(&m, p, axis);
  // The bound is twice the tolerance: with tol 0.001 a mirror image 0.0015 away still matches.
  return to_logical(vec_distance(m, q) < 2.0 * tol);
}

logical g_mirror_line_matches(const geometry_record& axis, const vec& q, const vec& u, const vec& p,
                              const vec& v, double lin, double ang) {
  vec pm, vm;
  reflect_point(&pm, p, axis);
  reflect_direction(&vm, v, axis);
  // The mirrored line has to be parallel to u, and q has to lie close to it measured across; a
  // shift along the line or a reversed direction does not matter.
  return to_logical(std::fabs(vec_cross(vm, u)) < 2.0 * ang &&
                    std::fabs(vec_cross(vec_sub(q, pm), vm)) < 2.0 * lin);
}

logical g_symmetric(const geometry_record& a, const geometry_record& b,
                    const geometry_record& axis, double lin, double ang) {
  // The types have to be equal here, so a circle and a carried-radius circle are not symmetric,
  // though g_coincident lets them coincide.
  if (a.type != b.type) return FALSE;
  switch (a.type) {
    case KSL_POINT:
      return g_mirror_point_matches(axis, g_point_position(a), g_point_position(b), lin);
    case KSL_LINE:
      return g_mirror_line_matches(axis, g_line_point(a), g_line_direction(a), g_line_point(b),
                                   g_line_direction(b), lin, ang);
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return to_logical(std::fabs(g_circle_radius(a) - g_circle_radius(b)) < lin &&
                        g_mirror_point_matches(axis, g_circle_center(a), g_circle_center(b), lin));
    case KSL_ELLIPSE: {
      vec ca, cb, da, db;
      g_ellipse_center(&ca, a);
      g_ellipse_center(&cb, b);
      g_ellipse_direction(&da, a);
      g_ellipse_direction(&db, b);
      return to_logical(g_same_radius(a, b, lin) && g_mirror_point_matches(axis, ca, cb, lin) &&
                        g_mirror_line_matches(axis, ca, da, cb, db, lin, ang));
    }
    default:
      // Parametric curves, sets and no geometry are taken as symmetric.
      return TRUE;
  }
}

logical same_side(const geometry_record& a, const geometry_record& b, const geometry_record& c,
                  const geometry_record& d) {
  if (g_reduced_type(a.type) != 0 || g_reduced_type(c.type) != 0) return FALSE;
  // Tests whether B and D lie on the same side of the line AC. With A = (0, 0), C = (4, 0), B =
  // (1, 2) and D = (3, 1) the cross products are 8 and 4, so the answer is TRUE. A point on the
  // line makes the product 0 and the answer FALSE.
  vec A = g_position(a), B = g_position(b), C = g_position(c), D = g_position(d);
  return to_logical(vec_cross(vec_sub(B, A), vec_sub(B, C)) * vec_cross(vec_sub(D, A), vec_sub(D, C)) >
                    0.0);
}

logical circles_within_points(const geometry_record& c1, const geometry_record& c2,
                              const geometry_record& p, const geometry_record& q,
                              const geometry_record& r) {
  // Centres 1 apart with radii 5 and 4 give a span of 2, which passes for points forming a 3-4-5
  // triangle, whose shortest side is 3. Two points that coincide make the shortest distance 0, and
  // the answer is FALSE.
  double span = vec_distance(g_circle_center(c1), g_circle_center(c2)) +
                std::fabs(g_circle_radius(c1) - g_circle_radius(c2));
  vec P = g_position(p), Q = g_position(q), R = g_position(r);
  double shortest = std::min({vec_distance(P, Q), vec_distance(Q, R), vec_distance(P, R)});
  return to_logical(span < shortest);
}

namespace {
// Whether the help points of g at a and of h at b (or the points of g and
// h nearest them) lie on the same side of the directions da and db.
bool turn_alike(const help_point* hpa, const geometry_record& g, const vec& a,
                const help_point* hpb, const geometry_record& h, const vec& b, const vec& da,
                const vec& db) {
  vec e = help_or_nearest(hpa, g, a);
  vec f = help_or_nearest(hpb, h, b);
  return vec_cross(vec_sub(e, a), da) * vec_cross(vec_sub(f, b), db) > 0.0;
}
}  // namespace

logical same_orientation(const geometry_record& g1, const geometry_record& g2,
                         const geometry_record& x1, const geometry_record& x2,
                         const geometry_record& h1, const geometry_record& h2,
                         const geometry_record& y1, const geometry_record& y2,
                         const help_point* hp1, const help_point* hp2, const help_point* hp3,
                         const help_point* hp4) {
  // Only ends that are not points have a turning sense to compare, so two points succeed before
  // any position is read. The types of x1 and y1 stand for x2 and y2 too.
  bool x_point = x1.type == KSL_POINT, y_point = y1.type == KSL_POINT;
  if (x_point && y_point) return TRUE;
  vec px1 = g_position(x1), px2 = g_position(x2), py1 = g_position(y1), py2 = g_position(y2);
  vec d1 = vec_sub(px1, py1), d2 = vec_sub(px2, py2);
  if (!x_point && !turn_alike(hp1, g1, px1, hp2, h1, px2, d1, d2)) return FALSE;
  if (!y_point && !turn_alike(hp3, g2, py1, hp4, h2, py2, d1, d2)) return FALSE;
  return TRUE;
}

logical circles_same_side(const geometry_record& c1, const geometry_record& c2,
                          const geometry_record& l1, const geometry_record& l2,
                          const help_point* hp1, const help_point* hp2) {
  // With perpendicular lines the offsets from the nearest points to the centres are perpendicular
  // as well, and the sign of their dot product would say nothing, so such lines are refused first.
  if (std::fabs(vec_dot(g_direction(l1), g_direction(l2))) < res_angular()) return FALSE;
  vec k1 = g_circle_center(c1), k2 = g_circle_center(c2);
  vec p1 = help_or_nearest(hp1, l1, k1);
  vec p2 = help_or_nearest(hp2, l2, k2);
  return to_logical(vec_dot(vec_sub(k1, p1), vec_sub(k2, p2)) > 0.0);
}

namespace {
// The key of a geometry without its coordinates: all g_compare_keys reads
// of two geometries of different types, or of curves without a position.
g_order_key type_key(const geometry_record& r, int64_t serial) {
  g_order_key k;
  k.type = r.type;
  k.serial = serial;
  return k;
}
}  // namespace

g_order_key g_order_key_of(const geometry_record& r, int64_t serial) {
  g_order_key k = type_key(r, serial);
  if (r.type >= KSL_PARAMETRIC) return k;
  k.position = g_position(r);
  if (r.type == KSL_CIRCLE) {
    k.size1 = g_circle_radius(r);
  } else if (r.type == KSL_ELLIPSE) {
    k.size1 = g_ellipse_major_radius(r);
    k.size2 = g_ellipse_minor_radius(r);
  }
  // The absolute value gives a line and its reverse, such as directions (0.6, 0.8) and (-0.6,
  // -0.8), the same key.
  if (r.type == KSL_LINE || r.type == KSL_ELLIPSE) k.direction_x = std::fabs(g_direction(r).x);
  return k;
}

bool g_same_order_key(const g_order_key& a, const g_order_key& b) {
  // The comparison is exact, without tolerance. NaN counts as equal to NaN, since otherwise a key
  // with such a coordinate would not even match itself.
  auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return a.type == b.type && a.serial == b.serial && same(a.position.x, b.position.x) &&
         same(a.position.y, b.position.y) && same(a.size1, b.size1) && same(a.size2, b.size2) &&
         same(a.direction_x, b.direction_x);
}

int g_compare_keys(const g_order_key& a, const g_order_key& b) {
  if (a.type != b.type) {
    int32_t ra = g_reduced_type(a.type), rb = g_reduced_type(b.type);
    if (ra != rb) return ra > rb ? -1 : 1;
    return a.type == KSL_POINT ? 1 : -1;
  }
  // The lower serial gives 1. The serials must differ for swapped arguments to give opposite
  // answers, as equal ones give -1 both ways.
  int fallback = a.serial < b.serial ? 1 : -1;
  if (a.type >= KSL_PARAMETRIC) return fallback;
  double rl = res_linear();
  // Values within the tolerance count as equal and pass the decision on, from x to y, then to
  // sizes and direction where the type has them, and at last to the serial.
  if (int c = compare_within(a.position.x, b.position.x, rl)) return c;
  if (int c = compare_within(a.position.y, b.position.y, rl)) return c;
  if (a.type == KSL_CIRCLE || a.type == KSL_ELLIPSE)
    if (int c = compare_within(a.size1, b.size1, rl)) return c;
  if (a.type == KSL_ELLIPSE)
    if (int c = compare_within(a.size2, b.size2, rl)) return c;
  if (a.type == KSL_LINE || a.type == KSL_ELLIPSE)
    if (int c = compare_within(a.direction_x, b.direction_x, res_angular())) return c;
  return fallback;
}

// Geometries of different types, or curves, are ordered without their
// coordinates, which then are not asked for.
int g_compare(const geometry_record& a, const geometry_record& b, int64_t serial_a,
              int64_t serial_b) {
  if (a.type != b.type || a.type >= KSL_PARAMETRIC)
    return g_compare_keys(type_key(a, serial_a), type_key(b, serial_b));
  return g_compare_keys(g_order_key_of(a, serial_a), g_order_key_of(b, serial_b));
}

double g_signature(const geometry_record& a) {
  // The powers of pi keep swapped coordinates apart: the point (1, 0) gives 1 and (0, 1) about
  // 3.14. The type itself is not part of the sum, so a point and a carried-radius circle at the
  // same position share a value.
  constexpr double pi = std::numbers::pi;
  switch (a.type) {
    case KSL_POINT:
    case kCarriedRadiusCircle: {
      vec p = g_position(a);
      return p.x + pi * p.y;
    }
    case KSL_LINE: {
      vec p = g_line_point(a), d = g_line_direction(a);
      // cross(p, d) is the same for whichever point of the line p is, so sliding the line point
      // along the line leaves the value as it was, while reversing the direction changes its sign.
      return vec_cross(p, d) + pi * res_size() * d.x;
    }
    case KSL_CIRCLE: {
      vec p = g_circle_center(a);
      return p.x + pi * p.y + pi * pi * g_circle_radius(a);
    }
    case KSL_ELLIPSE: {
      vec c, d;
      g_ellipse_center(&c, a);
      g_ellipse_direction(&d, a);
      return c.x + pi * c.y + pi * pi * res_size() * d.x +
             pi * pi * pi * g_ellipse_major_radius(a) +
             pi * pi * pi * pi * g_ellipse_minor_radius(a);
    }
    case KSL_PARAMETRIC: {
      // The curve is represented by its points at parameters 0 and 1; the zero start keeps the sum
      // defined where the evaluator writes nothing.
      vec p0{0.0, 0.0}, p1{0.0, 0.0};
      g_curve_evaluate(&p0, nullptr, nullptr, a, 0.0);
      g_curve_evaluate(&p1, nullptr, nullptr, a, 1.0);
      return p0.x + pi * p0.y + pi * pi * p1.x + pi * pi * pi * p1.y;
    }
    case KSL_SET: {
      transform_record t = current_or_identity(a);
      return t.tx + pi * t.ty + pi * pi * res_size() * t.angle();
    }
    default:
      return 0.0;
  }
}

}  // namespace ksl
