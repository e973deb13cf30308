/*
 * Measures pairs of geometries and finds the contact points where their dimensions apply.
 * Orientation codes pack three signs that say on which side of each circle the contact lies and
 * how the centres are ordered; the oriented_ functions turn them into radii, gaps and centre
 * distances. d_contact_search is the core: it starts from the help points in the dimension record,
 * refines them with contact_points and grades the result against the code. The functions for
 * satisfaction, current value and update build on that grade, trying mirrored contacts where it
 * does not fit. Results depend on the kit's current configuration through the geometry accessors.
 */
#include "paramdes/solver/geometry/measurements.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/ellipse.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

constexpr double kOneDegree = 0.017453292519943295;

// Plain code by 4 [s3 > 0] + 2 [s2 > 0] + [s1 > 0], and its inverse.
constexpr int kPlainCodes[8] = {6, 2, 7, 5, 3, 8, 1, 4};
// Rows 1 to 8 undo kPlainCodes: code 1 is (-1, 1, 1), whose index 0 + 2 + 4 = 6 holds 1 again. Row
// 0 has no inverse, since its zeros count as not positive and encode as 3.
constexpr int kPlainSigns[9][3] = {
    {0, 0, 1},  {-1, 1, 1},  {1, -1, -1}, {-1, -1, 1}, {1, 1, 1},
    {1, 1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, -1, 1},
};

using scratch = std::unique_ptr<help_point>;

// Zero for non-circles, ellipses included, lets the radius formulas serve a point or line end
// unchanged.
inline double radius_or_zero(const geometry_record& g) {
  return is_circle(g) ? g_circle_radius(g) : 0.0;
}

// The flag word that marks an end as taken with reversed orientation.
inline int mirror_bit(bool first) { return first ? 2 : 4; }

// A scratch help point that starts as the record's stored help point on g
// (or at g's position), so that a search that does not reach it leaves the
// stored value as it was.
scratch stored_help_point(const geometry_record& g, const dimension_record& record) {
  scratch h = new_help_point(g);
  if (record.has_help_point(g)) {
    // The stored point is taken raw, without the current motion, mirroring or projection that
    // place_help_point applies.
    if (h->is_point()) {
      vec p;
      record.help_point(&p, g);
      h->set_point(p);
    } else {
      h->set_parameter(record.get_help_parameter(g));
    }
  } else {
    h->set_point(g_position(g));
  }
  return h;
}

// Returns true if the record's help point was used and false if h fell back to g's position.
// Callers use the answer to decide which end may steer the search.
bool place_help_point(const geometry_record& g, const dimension_record& record, help_point& h,
                      int mirror_flag) {
  if (!record.has_dimension() || !record.has_help_point(g)) {
    h.set_point(g_position(g));
    return false;
  }
  // A parameter travels with its curve, so it needs neither the motion nor the projection below.
  if (is_curve(g)) {
    h.set_parameter(record.get_help_parameter(g));
    return true;
  }
  vec p;
  record.help_point(&p, g);
  // The stored point belongs to the unmoved geometry and has to follow the current motion.
  if (const transform_record* t = current_transform(g))
    if (!t->is_rigid_identity()) t->apply_to_point(p);
  // Reflects through the centre when this end is flagged as reversed: centre (5,0) and point (8,0)
  // give (2,0).
  if (mirror_flag && (record.flags2 & mirror_flag) && is_circle(g))
    p = vec_sub(vec_scale(g_circle_center(g), 2.0), p);
  vec q;
  int failed = 0;
  // A changed radius can leave the moved point off the circle, so it is projected back. If the
  // projection fails the unprojected point is kept, and the answer is still true.
  nearest_point(&q, p, g, &failed);
  if (!failed) p = q;
  h.set_point(p);
  return true;
}

// The points from nearest_points(g2, g1): a on g1, b on g2.
bool nearest_pair(const geometry_record& g1, const geometry_record& g2, vec* a, vec* b) {
  int failed = 0;
  nearest_points(a, b, g2, g1, &failed);
  return failed == 0;
}

// Nearest point of g to the help point `from`, into `to`; false on failure.
bool nearest_into(help_point& to, const help_point& from, const geometry_record& g) {
  vec q;
  int failed = 0;
  nearest_point(&q, from.point(), g, &failed);
  // The target is written even when the search failed; check the answer before using it.
  to.set_point(q);
  return failed == 0;
}

int sign_value(bool positive) { return positive ? 1 : -1; }

}  // namespace

bool d_type_fits(int32_t type, int32_t g1, int32_t g2) {
  bool has_g2 = g2 != kNoSecondGeometry;
  switch (type) {
    case KSL_RADIUS:
      // A carried-radius circle does not fit, as its radius is not its own.
      return g1 == KSL_CIRCLE && !has_g2;
    case KSL_MAJOR_RADIUS:
    case KSL_MINOR_RADIUS:
      return g1 == KSL_ELLIPSE && !has_g2;
    default:
      break;
  }
  // Radius types have been answered above, so what remains needs two geometries, neither of them a
  // set.
  if (!has_g2 || g1 == KSL_SET || g2 == KSL_SET) return false;
  int32_t lo = std::min(g1, g2);
  int32_t hi = std::max(g1, g2);
  auto centred = [](int32_t t) {
    return t == KSL_POINT || t == KSL_CIRCLE || t == KSL_ELLIPSE || t == kCarriedRadiusCircle;
  };
  switch (type) {
    case KSL_DISTANCE:
      return true;
    case KSL_ANGLE:
    case KSL_PARALLEL:
    case KSL_PERPENDICULAR:
      return g_has_direction(g1) && g_has_direction(g2);
    case KSL_CONCENTRIC:
      return centred(lo) && centred(hi);
    case KSL_COINCIDENT:
      // Either both have the same type, or one is a point on the other, or both are circles of
      // either kind.
      return lo == hi || lo == KSL_POINT || (g_is_circle(g1) && g_is_circle(g2));
    case KSL_TANGENT:
      // Testing the higher type for a curved one rules out line with line; testing the lower rules
      // out a point on a curve, which is a coincidence and no tangency.
      return (hi == KSL_CIRCLE || hi == KSL_ELLIPSE || hi == KSL_PARAMETRIC ||
              hi == kCarriedRadiusCircle) &&
             lo != KSL_POINT;
    case KSL_EQUAL_RADIUS:
      return g_is_circle(g1) && g_is_circle(g2);
    default:
      // Identical, symmetric, the internal types and anything unknown are
      // never admitted.
      return false;
  }
}

// ---------------------------------------------------------------------------
// Orientation codes.

void decode_orientation(int code, int* s1, int* s2, int* s3) {
  // The sign family stores the signs as bits, lowest first: an offset of 5, binary 101, gives s1 =
  // 1, s2 = -1, s3 = 1.
  if (is_sign_orientation(code)) {
    int bits = code - kSignOrientationFirst;
    *s1 = sign_value(bits & 1);
    *s2 = sign_value(bits & 2);
    *s3 = sign_value(bits & 4);
    return;
  }
  // A code outside both families decodes like no orientation, to (0, 0, 1).
  int row = (code > kNoOrientation && code <= kPlainOrientationLast) ? code : kNoOrientation;
  *s1 = kPlainSigns[row][0];
  *s2 = kPlainSigns[row][1];
  *s3 = kPlainSigns[row][2];
}

int encode_orientation(bool sign_family, int s1, int s2, int s3) {
  // Zero counts as negative here, so callers may pass either signs or 0 and 1.
  int index = (s1 > 0) + 2 * (s2 > 0) + 4 * (s3 > 0);
  return sign_family ? kSignOrientationFirst + index : kPlainCodes[index];
}

bool is_sign_orientation(int code) {
  return code >= kSignOrientationFirst && code <= kSignOrientationLast;
}
bool is_plain_orientation(int code) {
  return code >= kNoOrientation && code <= kPlainOrientationLast;
}

// With which = 0 all three signs change, with 1 to 3 just that one, and the family is kept. Plain
// code 4, (1, 1, 1), becomes 6 for which = 0 and 5 for which = 3.
int flip_orientation(int code, int which) {
  int s[3];
  decode_orientation(code, &s[0], &s[1], &s[2]);
  if (which == 0) {
    for (int& v : s) v = -v;
  } else if (which >= 1 && which <= 3) {
    s[which - 1] = -s[which - 1];
  }
  return encode_orientation(is_sign_orientation(code), s[0], s[1], s[2]);
}

// True when this end's contact lies on the side of its centre that faces away from the other
// centre. The two tests differ in sense because s3 orders the centres from the second to the
// first. For plain code 1, circles apart, both ends give false.
bool orientation_sign(int code, bool first) {
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  return first ? s1 * s3 > 0 : s2 * s3 < 0;
}

double oriented_circle_distance(const geometry_record& circle, const geometry_record& other,
                                int code, bool first) {
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  vec c = g_circle_center(circle);
  double r = g_circle_radius(circle);
  vec q;
  if (is_circle(other))
    q = g_circle_center(other);
  else
    nearest_point(&q, c, other, nullptr);
  double d = vec_distance(c, q);
  // As the square of a sign is 1, the first end gives -r - s1 * s3 * d. With plain code 1, r = 2
  // and d = 5 both ends give 3, the gap from the circle to the other's reference point.
  return first ? -s1 * (s1 * r + s3 * d) : -s2 * (s2 * r - s3 * d);
}

double oriented_radius_value(const geometry_record& g, double x, bool first, int code) {
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  double r = radius_or_zero(g);
  // With plain code 1, x = 3 and a radius of 2 both ends give 5.
  return first ? -s1 * (x + s2 * r) : -s2 * (s1 * r - x);
}

double oriented_offset(int code, bool first, double b, double c, double d) {
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  // Solves the relation of d_target_value, s3 * b = d + s2 * r2 - s1 * r1, for the radius of the
  // chosen end, c being the other radius. With plain code 1, centre distance b = 10, c = 2 and gap
  // d = 3 either end gives 5.
  return first ? -s1 * (s3 * b - s2 * c - d) : s2 * (s1 * c + s3 * b - d);
}

double oriented_radius_term(const geometry_record& circle, int code, bool first, double b,
                            double c) {
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  double r = g_circle_radius(circle);
  // The same relation solved for the gap: plain code 1 with r = 5, c = 2 and b = 10 gives 3.
  return first ? s1 * r - s2 * c + s3 * b : s3 * b - s2 * r + s1 * c;
}

// ---------------------------------------------------------------------------
// Measurements of a pair.

int measure_orientation(const geometry_record& g1, const geometry_record& g2,
                        const dimension_record& record) {
  bool counts1 = is_circle(g1) || is_curve(g1), counts2 = is_circle(g2) || is_curve(g2);
  // Points and lines have no sides to tell apart. Curves without a circle get a code of their own,
  // since the signs below are taken about a circle's centre.
  if (!counts1 && !counts2) return kNoOrientation;
  if (!is_circle(g1) && !is_circle(g2)) return kNoCircleOrientation;

  scratch h1 = new_help_point(g1), h2 = new_help_point(g2);
  bool placed1 = d_place_help_point(g1, record, *h1);
  bool placed2 = d_place_help_point(g2, record, *h2);
  // A circle is measured from its centre, whatever its help point.
  vec p1 = is_circle(g1) ? g_circle_center(g1) : h1->point();
  vec p2 = is_circle(g2) ? g_circle_center(g2) : h2->point();
  double r1 = radius_or_zero(g1), r2 = radius_or_zero(g2);

  // One help point: the other geometry starts at its point nearest the
  // first one's position (a circle keeps its centre as position).
  vec q;
  if (placed1 && !placed2) {
    nearest_point(&q, p1, g2, nullptr);
    h2->set_point(q);
  } else if (placed2 && !placed1) {
    nearest_point(&q, p2, g1, nullptr);
    h1->set_point(q);
  } else if (!placed1 && !placed2) {
    vec a, b;
    nearest_pair(g1, g2, &a, &b);
    h1->set_point(a);
    h2->set_point(b);
  }
  // Refines both help points in place; the values set above are merely the start.
  contact_points(g1, *h1, g2, *h2, *h1, *h2);
  vec c1 = h1->point(), c2 = h2->point();
  // A non-circle is represented by its contact point, so its offset from that point is zero and
  // its sign bit comes out as 1.
  if (!is_circle(g1)) p1 = c1;
  if (!is_circle(g2)) p2 = c2;
  double dist = vec_distance(p1, p2);

  // For a tangency only help points on circles count. If none is left, the plain codes below
  // decide from radii and distance alone.
  if (record.type == KSL_TANGENT) {
    placed1 = placed1 && is_circle(g1);
    placed2 = placed2 && is_circle(g2);
  }
  double rl = res_linear();
  if (!placed1 && !placed2) {
    // For r1 = 5 and r2 = 2, distance 8 gives 1 (apart), 6 gives 2 (crossing, each centre outside
    // the other circle), 4 gives 3 and 1 gives 5 (one inside the other). The resolution is
    // subtracted so that touching circles at 7 or 3 still count as 1 and 3.
    if (r1 + r2 - rl < dist) return 1;
    if (dist > r1 && dist > r2) return 2;
    if (std::fabs(r1 - r2) - rl < dist) return r2 < r1 ? 3 : 4;
    return r2 < r1 ? 5 : 6;
  }
  // Contacts that coincide define no direction, so contact_direction falls back on the centres.
  vec n = vec_distance(c1, c2) >= rl ? vec_unit(vec_sub(c1, c2))
                                     : contact_direction(c1, c2, p1, p2, rl);
  // The tolerances are deliberately unequal: a contact at its own reference point sets its bit,
  // while coinciding reference points leave the third bit clear.
  int s1 = vec_dot(vec_sub(c1, p1), n) > -rl;
  int s2 = vec_dot(vec_sub(c2, p2), n) > -rl;
  int s3 = vec_dot(vec_sub(p1, p2), n) > rl;
  return encode_orientation(true, s1, s2, s3);
}

bool measure_dimension(int kind, double* value, const geometry_record& g1,
                       const geometry_record& g2) {
  int32_t t1 = g_reduced_type(g1.type), t2 = g_reduced_type(g2.type);
  // Comes before the test of kind, so two point-like geometries measure their centre distance
  // whatever was asked; circle radii play no part.
  if (t1 == 0 && t2 == 0) {
    *value = vec_distance(g_position(g2), g_position(g1));
    return true;
  }
  if ((t1 == 0 && t2 == 1) || (t1 == 1 && t2 == 0)) {
    const geometry_record& line = t1 == 1 ? g1 : g2;
    // The line direction has unit length, so the cross product is the perpendicular distance:
    // direction (1,0) through the origin and point (3,4) give 4.
    const geometry_record& point = t1 == 1 ? g2 : g1;
    *value = std::fabs(vec_cross(g_line_direction(line),
                                 vec_sub(g_position(point), g_line_point(line))));
    return true;
  }
  if (g1.type == KSL_SET || g2.type == KSL_SET) return false;
  if (kind == KSL_ANGLE) {
    vec d1 = g_direction(g1), d2 = g_direction(g2);
    *value = full_angle(vec_cross(d1, d2), vec_dot(d1, d2));
    return true;
  }
  // Uses the curve's representative point from g_position, not its nearest point.
  if (g1.type == KSL_PARAMETRIC || g2.type == KSL_PARAMETRIC) {
    *value = vec_distance(g_position(g1), g_position(g2));
    return true;
  }
  if (g1.type == KSL_LINE && g2.type == KSL_LINE) {
    vec d1 = g_line_direction(g1);
    // Lines have a distance only when parallel within the angular resolution; otherwise the value
    // is 0 and the answer false.
    if (std::fabs(vec_cross(d1, g_line_direction(g2))) <= res_angular()) {
      *value = std::fabs(vec_cross(d1, vec_sub(g_line_point(g1), g_line_point(g2))));
      return true;
    }
    *value = 0.0;
    return false;
  }
  if (kind != KSL_DISTANCE) return false;
  vec a, b;
  if (!nearest_pair(g1, g2, &a, &b)) return false;
  *value = vec_distance(a, b);
  return true;
}

double full_angle(double y, double x) {
  double a = std::atan2(y, x);
  // Maps atan2's range to a full turn, so -pi/2 becomes 3 pi/2. A tiny negative angle comes out at
  // about 2 pi and not near 0, which matters when comparing results.
  return a < 0.0 ? a + 2.0 * kPi : a;
}

int direction_quadrant(const geometry_record& g1, const geometry_record& g2) {
  vec d1 = g_direction(g1), d2 = g_direction(g2);
  // The numbers do not run round the circle: 60 degrees gives 1, 120 gives 2, 240 gives 4 and 300
  // gives 3. An even number means opposed directions, 3 and 4 a negative turn; d_target_value
  // reads its code in this way.
  return 1 + (vec_dot(d1, d2) < 0.0) + 2 * (vec_cross(d1, d2) < 0.0);
}

// Gives 1 for parallel, 2 for opposed, -1 and -2 for a positive and a negative right angle, 0
// otherwise. Both geometries must have a direction, as zero vectors would read as parallel.
int direction_relation(const geometry_record& g1, const geometry_record& g2) {
  vec d1 = g_direction(g1), d2 = g_direction(g2);
  double cr = vec_cross(d1, d2), dt = vec_dot(d1, d2), ra = res_angular();
  if (std::fabs(cr) < ra) return dt >= 0.0 ? 1 : 2;
  if (std::fabs(dt) < ra) return cr >= 0.0 ? -1 : -2;
  return 0;
}

double direction_angle(const geometry_record& g1, const geometry_record& g2) {
  vec d1 = g_direction(g1), d2 = g_direction(g2);
  return full_angle(vec_cross(d1, d2), vec_dot(d1, d2));
}

bool g_radius_of_kind(int kind, double* value, const geometry_record& g) {
  switch (kind) {
    case KSL_RADIUS:
      *value = g_circle_radius(g);
      return true;
    case KSL_MAJOR_RADIUS:
      *value = g_ellipse_major_radius(g);
      return true;
    case KSL_MINOR_RADIUS:
      *value = g_ellipse_minor_radius(g);
      return true;
    default:
      return false;
  }
}

bool point_offset(vec* out, const geometry_record& g1, const geometry_record& g2) {
  // For other pairs out keeps what the caller put there.
  if (g_reduced_type(g1.type) == 0 && g_reduced_type(g2.type) == 0)
    *out = vec_sub(g_position(g2), g_position(g1));
  return true;
}

int d_measure_kind(const dimension_record& record) {
  switch (record.type) {
    case KSL_PARALLEL:
    case KSL_PERPENDICULAR:
      return KSL_ANGLE;
    case KSL_COINCIDENT:
    case KSL_TANGENT:
      return KSL_DISTANCE;
    default:
      return record.type;
  }
}

double min_radius_combination(double x, double r1, double r2) {
  // The smallest gap that centre distance x allows over all sign choices: x = 10 with radii 5 and
  // 2 gives the minimum of 17, 13, 7 and 3, which is 3.
  return std::min({std::fabs(x + r1 + r2), std::fabs(x + r1 - r2), std::fabs(x - r1 + r2),
                   std::fabs(x - r1 - r2)});
}

bool d_target_value(int* kind, double* value, int code, const geometry_record& g1,
                    const geometry_record& g2, const dimension_record& record) {
  *value = 0.0;
  *kind = record.type;
  switch (record.type) {
    case KSL_CONCENTRIC:
    case KSL_EQUAL_RADIUS:
    case kOffsetConcentric:
      return true;
    // Even codes stand for opposed directions and odd ones for equal directions, as in
    // direction_quadrant.
    case KSL_PARALLEL:
      *value = code % 2 == 0 ? kPi : 0.0;
      return true;
    // Integer division sorts codes 1 and 2 to the positive right angle, 3 and 4 to the negative
    // one.
    case KSL_PERPENDICULAR:
      *value = (code - 1) / 2 == 0 ? kPi / 2 : -kPi / 2;
      return true;
    default:
      break;
  }
  double v = record.value() + record.offset;
  if (record.flags2 & 1) v = -v;
  // Here the value needs no radius correction and keeps its sign.
  if (code == kNoOrientation || *kind == KSL_ANGLE || (g1.type < 2 && g2.type < 2)) {
    *value = v;
    return true;
  }
  double r1 = radius_or_zero(g1), r2 = radius_or_zero(g2);
  int s1, s2, s3;
  decode_orientation(code, &s1, &s2, &s3);
  *value = s3 * (std::fabs(v) + s2 * r2 - s1 * r1);
  if (is_plain_orientation(code)) {
    // Rejects a gap that the radii cannot produce. Code 5 with gap 4 and radii 5 and 2 gives -1,
    // whose smallest combination is 2 and not 4. The value has already been written when false is
    // returned.
    double m = min_radius_combination(std::fabs(*value), r1, r2);
    if (std::fabs(m - std::fabs(v)) > res_linear()) return false;
  }
  return true;
}

int d_freedoms_removed(const geometry_record& g1, const geometry_record& g2,
                       const dimension_record& record) {
  if (!record.has_dimension()) return 1;
  int32_t type = record.type;
  if (type == KSL_CONCENTRIC || type == kOffsetConcentric) return 2;
  if (type == kSymmetricHalf) return g1.type == KSL_ELLIPSE ? 2 : 1;
  if (type == KSL_COINCIDENT || type < 0 || type > kLastDimensionType) {
    // A point on a curve loses one freedom, whereas two circles made coincident share centre and
    // radius and lose all 3.
    if (g1.type != g2.type || g1.type == KSL_LINE) return 1;
    return g_freedoms(g1.type);
  }
  return 1;
}

vec contact_direction(const vec& a, const vec& b, const vec& c, const vec& d, double eps) {
  // Callers pass the contacts as a and b and the centres as c and d. Touching contacts fall back
  // on the line of centres, and concentric circles on the direction from the first contact to its
  // centre.
  if (vec_distance(a, b) >= eps) return vec_unit(vec_sub(a, b));
  if (vec_distance(c, d) >= res_linear()) return vec_unit(vec_sub(c, d));
  return vec_unit(vec_sub(a, c));
}

// ---------------------------------------------------------------------------
// Help points and contact points.

bool d_place_help_point(const geometry_record& g, const dimension_record& record, help_point& h) {
  return place_help_point(g, record, h, 0);
}

bool d_place_help_point_mirrored(const geometry_record& g, const dimension_record& record,
                                 bool first, help_point& h) {
  return place_help_point(g, record, h, mirror_bit(first));
}

void d_help_point_now(vec* out, const geometry_record& g, const dimension_record& record) {
  scratch h = new_help_point(g);
  d_place_help_point(g, record, *h);
  *out = h->point();
}

bool d_help_parameter_if(double* t, const geometry_record& g, const dimension_record& record) {
  // On false t is left alone, so callers preset it.
  if (!record.has_help_point(g)) return false;
  *t = record.get_help_parameter(g);
  return true;
}

void d_set_help_parameter(const geometry_record& g, dimension_record& record, double t) {
  if (record.has_dimension() && record.has_help_point(g)) record.set_help_parameter(g, t);
}

// Answers 0 when no contact is found, 3 when the contacts fit the code or need no check, 2 when
// they fit with the normal reversed, and 1 when they do not fit. The callers read 2 as a negative
// distance.
int d_contact_search(const geometry_record& g1, const geometry_record& g2,
                     const dimension_record& record, int code, help_point& out1,
                     help_point& out2) {
  bool has1 = record.has_help_point(g1), has2 = record.has_help_point(g2);
  // Without help points nothing says which contact is meant, so the nearest pair is taken and the
  // code is not consulted.
  if (!has1 && !has2) {
    vec a, b;
    bool found = nearest_pair(g1, g2, &a, &b);
    out1.set_point(a);
    out2.set_point(b);
    return found ? 3 : 0;
  }
  scratch h1 = new_help_point(g1), h2 = new_help_point(g2);
  // A curve help point whose parameter the solver has set stays fixed.
  auto fix = [&](bool has, const geometry_record& g, help_point& h, help_point& out) {
    double t = 0.0;
    // Point help points and parameters not set by the solver are refused here and go on as mere
    // starting values.
    if (!has || h.is_point() || record.help_parameter(g, &t) == 0) return false;
    h.set_parameter(t);
    out.set_parameter(t);
    return true;
  };
  bool fixed1 = fix(has1, g1, *h1, out1);
  bool fixed2 = fix(has2, g2, *h2, out2);
  auto check = [&]() { return check_contact_orientation(g1, g2, record, code, out1, out2, 0); };

  if (fixed1 && fixed2) return contact_points(g1, *h1, g2, *h2, out1, out2) ? 3 : 0;
  if (fixed1) {
    if (has2) {
      d_place_help_point_mirrored(g2, record, false, *h2);
      return contact_points(g1, *h1, g2, *h2, out1, out2) ? check() : 0;
    }
    // The fixed point decides alone, and the other end simply takes its nearest point.
    out1.copy(*h1);
    return nearest_into(out2, out1, g2) ? 3 : 0;
  }
  if (fixed2) {
    if (has1) {
      d_place_help_point_mirrored(g1, record, true, *h1);
      return contact_points(g1, *h1, g2, *h2, out1, out2) ? check() : 0;
    }
    out2.copy(*h2);
    return nearest_into(out1, out2, g1) ? 3 : 0;
  }
  if (has1 && !has2 && is_circle(g2)) {
    d_place_help_point_mirrored(g1, record, true, *h1);
    // The circle has no preferred side, so it starts opposite the placed point; starting from its
    // centre would give no side at all.
    nearest_into(*h2, *h1, g2);
    return contact_points(g1, *h1, g2, *h2, out1, out2) ? 3 : 0;
  }
  if (has2 && !has1 && is_circle(g1)) {
    d_place_help_point_mirrored(g2, record, false, *h2);
    nearest_into(*h1, *h2, g1);
    return contact_points(g1, *h1, g2, *h2, out1, out2) ? 3 : 0;
  }
  d_place_help_point_mirrored(g1, record, true, *h1);
  // An end without a help point starts at its g_position here.
  d_place_help_point_mirrored(g2, record, false, *h2);
  if (contact_points(g1, *h1, g2, *h2, out1, out2)) return check();
  // On failure the outputs still receive the starting points.
  out1.copy(*h1);
  out2.copy(*h2);
  return 0;
}

bool d_find_contacts(const geometry_record& g1, const geometry_record& g2,
                     const dimension_record& record, int code, help_point& out1,
                     help_point& out2) {
  return d_contact_search(g1, g2, record, code, out1, out2) != 0;
}

bool d_find_contact_on(const geometry_record& g, const geometry_record& other,
                       const dimension_record& record, int code, help_point& out, bool first) {
  // The code's signs belong to fixed ends, so g must be passed on the side that first names.
  scratch o = new_help_point(other);
  if (first) return d_contact_search(g, other, record, code, out, *o) != 0;
  return d_contact_search(other, g, record, code, *o, out) != 0;
}

// Each step mirrors a contact in place and the changes add up. Steps 1, 2, 3 in a row turn over
// the first contact, then the second, then the first again, and so reach the three other
// combinations. A step whose circle is missing changes nothing and answers 1.
int check_contact_orientation(const geometry_record& g1, const geometry_record& g2,
                              const dimension_record&, int code, help_point& h1, help_point& h2,
                              int step) {
  bool circle1 = is_circle(g1), circle2 = is_circle(g2);
  if (!circle1 && !circle2) return 3;
  vec c1 = h1.point(), c2 = h2.point();
  vec p1 = circle1 ? g_circle_center(g1) : c1;
  vec p2 = circle2 ? g_circle_center(g2) : c2;
  // Only circle ends have a side to compare, so only their bits enter the comparison.
  int mask = circle1 + 2 * circle2;
  auto mirror = [](help_point& h, const vec& p, const vec& c) {
    h.set_point(vec_sub(vec_scale(p, 2.0), c));
  };
  switch (step) {
    case 0:
      break;
    case 1:
      if (!circle1) return 1;
      mirror(h1, p1, c1);
      break;
    case 2:
      if (!circle2) return 1;
      mirror(h2, p2, c2);
      break;
    case 3:
      if (!circle1 || !circle2) return 1;
      mirror(h1, p1, c1);
      break;
    default:
      return 1;
  }
  return contact_matches_orientation(h1.point(), h2.point(), p1, p2, code, mask);
}

int contact_matches_orientation(const vec& c1, const vec& c2, const vec& p1, const vec& p2,
                                int code, int mask) {
  double rl = res_linear();
  // The threshold is far below the resolution, so that contacts almost touching still give their
  // own direction.
  vec n = contact_direction(c1, c2, p1, p2, 0.001 * rl);
  auto bits = [&](const vec& m) {
    return (vec_dot(vec_sub(c1, p1), m) > -rl) + 2 * (vec_dot(vec_sub(c2, p2), m) > -rl) +
           4 * (vec_dot(vec_sub(p1, p2), m) > rl);
  };
  // The mask built by check_contact_orientation is at most 3, so the order of the centres, bit 4,
  // is not compared for it.
  int wanted = (code - 10) & mask;
  if ((bits(n) & mask) == wanted) return 3;
  if ((bits(vec_neg(n)) & mask) == wanted) return 2;
  return 1;
}

int d_orient_contacts(const geometry_record& g1, const geometry_record& g2,
                      const dimension_record& record, int code, help_point& out1,
                      help_point& out2) {
  int r = d_contact_search(g1, g2, record, code, out1, out2);
  if (!is_circle(g1) && !is_circle(g2)) return r;
  if (r == 0 || r == 3) return r;
  // First accepts exact matches only, walking through the mirrored combinations.
  for (int step = 1; step <= 3; ++step)
    if (check_contact_orientation(g1, g2, record, code, out1, out2, step) == 3) return 3;
  // Starts from the combination the first walk ended on and passes all four again, now accepting a
  // reversed normal too. If nothing fits, the contacts are back where the search left them, apart
  // from rounding.
  for (int step = 0; step <= 3; ++step)
    if (check_contact_orientation(g1, g2, record, code, out1, out2, step) >= 2) return 3;
  return 1;
}

int d_contacts_for_value(const geometry_record& g1, const geometry_record& g2,
                         const dimension_record& record, int code, double target,
                         help_point& out1, help_point& out2) {
  double rl = res_linear();
  scratch h1 = new_help_point(g1), h2 = new_help_point(g2);
  int r = d_contact_search(g1, g2, record, code, *h1, *h2);
  if (r == 0) return 0;
  // Grade 2 makes the distance negative, so a target of -3 can be met by contacts 3 apart.
  int sign = r == 2 ? -1 : 1;
  // The search runs on scratch points and copies them out on success, so an answer of 0 leaves the
  // caller's points untouched. The answer itself is the sign of the accepted distance.
  auto take = [&](int answer) {
    out1.copy(*h1);
    out2.copy(*h2);
    return answer;
  };
  auto measured = [&]() { return sign * vec_distance(h1->point(), h2->point()); };
  if (std::fabs(measured() - target) < rl) return take(sign);
  if (!is_circle(g1) && !is_circle(g2)) {
    // Without circles no side contradicts either sign, so the distance may be read the other way
    // round.
    if (std::fabs(measured() + target) < rl) return take(-sign);
  } else {
    for (int step = 1; step <= 3; ++step) {
      int c = check_contact_orientation(g1, g2, record, code, *h1, *h2, step);
      // A mirrored combination that does not fit the code is passed over even if its distance
      // would match.
      if (c == 0 || c == 1) continue;
      sign = c == 2 ? -1 : 1;
      if (std::fabs(measured() - target) < rl) return take(sign);
    }
  }
  // For a target of zero the geometries touch, and the nearest pair is a valid contact even if the
  // search from the help points missed it.
  if (std::fabs(target) < rl && g1.type != KSL_PARAMETRIC && g2.type != KSL_PARAMETRIC) {
    vec a, b;
    if (nearest_pair(g1, g2, &a, &b) && std::fabs(vec_distance(a, b) - target) < rl) {
      out1.set_point(a);
      out2.set_point(b);
      return 1;
    }
  }
  return 0;
}

void d_update_contacts(const geometry_record& g1, const geometry_record& g2,
                       dimension_record& record, int code, bool with_target, double target) {
  bool has1 = record.has_help_point(g1), has2 = record.has_help_point(g2);
  if (!has1 && !has2) return;
  scratch out1 = stored_help_point(g1, record), out2 = stored_help_point(g2, record);
  int r = with_target ? d_contacts_for_value(g1, g2, record, code, target, *out1, *out2) : 0;
  // Reached without a target or when the target could not be met; the contacts are then just
  // brought into line with the code.
  if (r == 0) d_orient_contacts(g1, g2, record, code, *out1, *out2);
  if (has1) record.copy_help_point(g1, *out1);
  if (has2) record.copy_help_point(g2, *out2);
}

double d_contact_distance(int code, const geometry_record& ga, const geometry_record& gb,
                          bool first, const dimension_record& record) {
  // Puts the geometries in the order in which the code's signs were taken.
  const geometry_record& g1 = first ? ga : gb;
  const geometry_record& g2 = first ? gb : ga;
  if (record.has_help_point(g1) || record.has_help_point(g2)) {
    scratch h1 = new_help_point(g1), h2 = new_help_point(g2);
    // A negative result marks failure, since a real distance is not negative. d_scale_ratio
    // requires more than the resolution and therefore refuses this one.
    if (d_contact_search(g1, g2, record, code, *h1, *h2) == 0) return -res_linear();
    return vec_distance(h1->point(), h2->point());
  }
  // Without an orientation the radii are left out and the distance runs from the circle's centre.
  if (code == kNoOrientation && (is_circle(g1) || is_circle(g2))) {
    if (is_circle(g1) && is_circle(g2))
      return vec_distance(g_circle_center(g1), g_circle_center(g2));
    const geometry_record& circle = is_circle(g1) ? g1 : g2;
    const geometry_record& other = is_circle(g1) ? g2 : g1;
    return point_distance(g_circle_center(circle), other);
  }
  vec a, b;
  if (!nearest_pair(g1, g2, &a, &b)) return -res_size();
  return vec_distance(a, b);
}

bool d_is_satisfied(const geometry_record& g1, const geometry_record& g2,
                    const dimension_record& record, int code, bool first) {
  double v = record.value() + record.offset;
  if (!record.has_help_point(g1) && !record.has_help_point(g2))
    return std::fabs(d_contact_distance(code, g1, g2, first, record) - v) < res_linear();
  const geometry_record& a = first ? g1 : g2;
  const geometry_record& b = first ? g2 : g1;
  // The contacts are needed for the test alone and are discarded.
  scratch o1 = new_help_point(a), o2 = new_help_point(b);
  return d_contacts_for_value(a, b, record, code, v, *o1, *o2) != 0;
}

bool d_current_value(double* value, const geometry_record& g1, const geometry_record& g2,
                     const dimension_record& record, int code, bool with_target, double target) {
  bool no_help = !record.has_help_point(g1) && !record.has_help_point(g2);
  if ((code == kNoOrientation && no_help) || (g1.type == KSL_LINE && g2.type == KSL_LINE)) {
    // The signed closed-form pair measures of the structural analysis, g1
    // at the first end.  The measures only read the record and store help
    // parameters through it.
    pair_problem p{&g1, &g2, const_cast<dimension_record*>(&record), 1, 0, 0.0};
    return pair_measure(p, value) != 0;
  }
  scratch h1 = new_help_point(g1), h2 = new_help_point(g2);
  // Tries the target first: if any admissible mirrored contact reaches it, the dimension counts as
  // having that value, even though the plain search might settle on another contact.
  if (with_target && d_contacts_for_value(g1, g2, record, code, target, *h1, *h2) != 0) {
    *value = target;
    return true;
  }
  int r = d_contact_search(g1, g2, record, code, *h1, *h2);
  if (r == 0) return false;
  double d = vec_distance(h1->point(), h2->point());
  *value = r == 2 ? -d : d;
  return true;
}

bool d_scale_ratio(const geometry_record& g1, const geometry_record& g2,
                   const dimension_record& record, double measured, double target, int code,
                   double* ratio) {
  double rl = res_linear();
  if (record.has_dimension() && code != 0 && (is_circle(g1) || is_circle(g2))) {
    double c = d_contact_distance(code, g1, g2, true, record);
    double v = record.value() + record.offset;
    // Opposite signs or a length near zero give no usable scale: c = 3 and v = 6 give 2, c = -3
    // and v = 6 give none.
    if (std::fabs(c) > rl && std::fabs(v) > rl && v * c > 0.0) {
      *ratio = v / c;
      return true;
    }
    return false;
  }
  // Tested without an absolute value, so a negative measure is refused as well.
  if (measured >= rl) {
    *ratio = target / measured;
    return true;
  }
  return false;
}

bool d_contact_parameter(double* t, const geometry_record& g1, const dimension_record& record,
                         const geometry_record& g2) {
  scratch h1 = new_help_point(g1), h2 = new_help_point(g2);
  if (!record.has_help_point(g1)) {
    // Without a help point the nearest pair decides; only an ellipse has a
    // nearest-pair routine.
    if (g1.type != KSL_ELLIPSE || !ellipse_nearest_pair(g1, g2, *h1, *h2)) return false;
    *t = h1->parameter();
    return true;
  }
  d_place_help_point(g1, record, *h1);
  d_place_help_point(g2, record, *h2);
  scratch o1 = new_help_point(g1), o2 = new_help_point(g2);
  bool found = contact_points(g1, *h1, g2, *h2, *o1, *o2) != FALSE;
  *t = found ? o1->parameter() : h1->parameter();
  return found;
}

bool d_contact_parameters(double* t1, double* t2, const geometry_record& g1,
                          const geometry_record& g2, const dimension_record& record) {
  double p1 = 0.0, p2 = 0.0;
  bool has1 = d_help_parameter_if(&p1, g1, record);
  bool has2 = d_help_parameter_if(&p2, g2, record);
  scratch h1 = new_help_point(g1), h2 = new_help_point(g2);
  bool found = false;
  if (has1 || has2) {
    if (has1) h1->set_parameter(p1);
    if (has2) h2->set_parameter(p2);
    // The end without a stored parameter starts at its point nearest the known one.
    if (has1 && !has2) nearest_into(*h2, *h1, g2);
    if (has2 && !has1) nearest_into(*h1, *h2, g1);
    found = contact_points(g1, *h1, g2, *h2, *h1, *h2) != FALSE;
  } else if (g1.type == KSL_ELLIPSE) {
    found = ellipse_nearest_pair(g1, g2, *h1, *h2);
  }
  if (found) {
    *t1 = h1->parameter();
    *t2 = h2->parameter();
    return true;
  }
  // On failure only the stored parameters are given back; an output without one keeps the caller's
  // value.
  if (has1) *t1 = p1;
  if (has2) *t2 = p2;
  return false;
}

bool help_points_same_side(const geometry_record& circle, const geometry_record& ga,
                           const geometry_record& gb, const dimension_record& record_a,
                           const dimension_record& record_b) {
  auto contact = [&](const geometry_record& g, const dimension_record& record) {
    vec p;
    if (record.has_help_point(circle)) {
      record.help_point(&p, circle);
    } else {
      vec other;
      // The first output lies on the second geometry passed, here the circle.
      nearest_points(&p, &other, g, circle, nullptr);
    }
    return p;
  };
  vec c = g_circle_center(circle);
  // A positive dot product means that the contacts are seen from the centre less than 90 degrees
  // apart.
  return vec_dot(vec_sub(contact(ga, record_a), c), vec_sub(contact(gb, record_b), c)) > 0.0;
}

bool help_points_opposed(const geometry_record& g1, const geometry_record& g2,
                         const dimension_record& record) {
  if (!record.has_help_point(g1) || !record.has_help_point(g2)) return false;
  vec p1, p2;
  record.help_point(&p1, g1);
  record.help_point(&p2, g2);
  // Compares the offsets from each geometry's own position: (2,0) on one and (-1,0) on the other
  // count as opposed.
  return vec_dot(vec_sub(p2, g_position(g2)), vec_sub(p1, g_position(g1))) < 0.0;
}

bool triangle_contacts_found(const geometry_record& ga, const geometry_record& gb,
                             const geometry_record& gc, const dimension_record& rec_ab,
                             const dimension_record& rec_bc, const dimension_record& rec_ac,
                             int code_ab, int code_bc, int code_ac) {
  scratch ab_a = new_help_point(ga), ab_b = new_help_point(gb);
  scratch bc_b = new_help_point(gb), bc_c = new_help_point(gc);
  scratch ac_a = new_help_point(ga), ac_c = new_help_point(gc);
  // The order matters: the searches fill the help points that help_points_agree compares, and a
  // failed search stops the chain before they are read.
  return d_contact_search(ga, gb, rec_ab, code_ab, *ab_a, *ab_b) == 3 &&
         d_contact_search(gb, gc, rec_bc, code_bc, *bc_b, *bc_c) == 3 &&
         d_contact_search(ga, gc, rec_ac, code_ac, *ac_a, *ac_c) == 3 &&
         help_points_agree(ga, *ab_a, *ac_a) && help_points_agree(gb, *ab_b, *bc_b) &&
         help_points_agree(gc, *bc_c, *ac_c);
}

// Types other than line, circle and ellipse never agree, which makes triangle_contacts_found false
// for them. On a line any two contacts are accepted, as it may touch at several places.
bool help_points_agree(const geometry_record& g, const help_point& h1, const help_point& h2) {
  switch (g.type) {
    case KSL_LINE:
      return true;
    case KSL_CIRCLE: {
      vec c = g_circle_center(g);
      double d = vec_dot(vec_unit(vec_sub(h1.point(), c)), vec_unit(vec_sub(h2.point(), c)));
      // Rounding can put d just above 1, where acos has no value.
      return d > 1.0 || std::fabs(std::acos(d)) < kOneDegree;
    }
    case KSL_ELLIPSE: {
      double d = std::fabs(h1.parameter() - h2.parameter());
      // Parameters just either side of the full turn are close: 0.001 and 6.282 differ by 6.281,
      // which is within a degree of 2 pi.
      return d < kOneDegree || std::fabs(d - 2.0 * kPi) < kOneDegree ||
             std::fabs(d + 2.0 * kPi) < kOneDegree;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Extremes along a direction.

namespace {

// Moves the curve help point h to the curve point whose tangent is
// perpendicular to u (the contact with a line across u), and gives its
// point; false when the contact search fails.
bool extreme_by_contact(const geometry_record& g, help_point& h, const vec& u, vec* p) {
  // Only the direction of this line matters. Its constructor resets the current motion, so it
  // stays unturned in the configuration in use.
  internal_line_record across({0.0, 0.0}, vec_perp(u));
  scratch on_line = new_help_point(across);
  // h is both start and result, so its starting parameter decides which of several extremes is
  // found.
  if (contact_points(g, h, across, *on_line, h, *on_line) == FALSE) return false;
  *p = h.point();
  return true;
}

}  // namespace

// u must have unit length, because the circle case steps the radius along it. p2 is meaningful
// only when count is 2.
bool extreme_points(const geometry_record& g, const dimension_record* record, const vec& u,
                    vec* p1, vec* p2, int* count) {
  *count = 1;
  switch (g.type) {
    case KSL_POINT:
      *p1 = g_point_position(g);
      return true;
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      vec c = g_circle_center(g);
      double r = g_circle_radius(g);
      vec plus = vec_add(c, vec_scale(u, r)), minus = vec_sub(c, vec_scale(u, r));
      point_help_point h;
      if (record && d_place_help_point(g, *record, h)) {
        vec p = h.point();
        *p1 = vec_distance(plus, p) < vec_distance(minus, p) ? plus : minus;
      } else {
        *p1 = plus;
        *p2 = minus;
        *count = 2;
      }
      return true;
    }
    case KSL_ELLIPSE: {
      if (record && record->has_dimension() && record->has_help_point(g)) {
        scratch h = new_help_point(g);
        d_place_help_point(g, *record, *h);
        return extreme_by_contact(g, *h, u, p1);
      }
      vec e;
      g_ellipse_direction(&e, g);
      vec a = vec_scale(e, g_ellipse_major_radius(g));
      vec b = vec_scale(vec{-e.y, e.x}, g_ellipse_minor_radius(g));
      // The projection u.a cos(theta) + u.b sin(theta) peaks where tan(theta) = u.b / u.a. With
      // radii 3 along x and 2 along y, u = (0,1) gives atan2(2, 0) = pi/2, the end of the minor
      // axis.
      double theta = std::atan2(vec_dot(u, b), vec_dot(u, a));
      g_curve_evaluate(p1, nullptr, nullptr, g, theta);
      g_curve_evaluate(p2, nullptr, nullptr, g, theta + kPi);
      return true;
    }
    case KSL_PARAMETRIC: {
      scratch h = new_help_point(g);
      // Without a stored help point the search starts at parameter 0, as setting a point does not
      // move a parametric help point.
      if (record) d_place_help_point(g, *record, *h);
      return extreme_by_contact(g, *h, u, p1);
    }
    default:
      // Lines, sets and no geometry have no extreme.
      return false;
  }
}

bool extreme_projections(const geometry_record& g, const dimension_record* record, const vec& u,
                         double* first, double* second, int* count) {
  vec p1{0.0, 0.0}, p2{0.0, 0.0};
  if (!extreme_points(g, record, u, &p1, &p2, count)) return false;
  *first = vec_dot(p1, u);
  // second is left alone when there is a single extreme.
  if (*count == 2) *second = vec_dot(p2, u);
  return true;
}

namespace {

// The pair of extremes of ga and gb whose projections on u lie nearest.
bool best_extremes(const geometry_record& ga, const geometry_record& gb,
                   const dimension_record* record, const vec& u, vec* pa, vec* pb, double* gap) {
  vec a[2] = {}, b[2] = {};
  int na = 0, nb = 0;
  if (!extreme_points(ga, record, u, &a[0], &a[1], &na)) return false;
  if (!extreme_points(gb, record, u, &b[0], &b[1], &nb)) return false;
  bool have = false;
  for (int i = 0; i < na; ++i) {
    for (int j = 0; j < nb; ++j) {
      // Circles of radius 2 and 3 centred at 0 and 10 along u project to 2, -2 and 13, 7; the pair
      // 2 and 7 wins with a gap of 5.
      double d = std::fabs(vec_dot(a[i], u) - vec_dot(b[j], u));
      // The flag is needed because gap may hold no value before the first pair. On a tie the
      // earlier pair stays.
      if (!have || d < *gap) {
        have = true;
        *gap = d;
        *pa = a[i];
        *pb = b[j];
      }
    }
  }
  return true;
}

}  // namespace

bool nearest_extremes(const geometry_record& ga, const geometry_record& gb,
                      const dimension_record* record, const vec& u, vec* pa, vec* pb) {
  double gap = 0.0;
  // u is passed on as it is and so must already have unit length, unlike in extent_distance.
  return best_extremes(ga, gb, record, u, pa, pb, &gap);
}

bool extent_distance(const geometry_record& ga, const geometry_record& gb,
                     const dimension_record* record, const vec& u, double* distance_out) {
  vec pa, pb;
  return best_extremes(ga, gb, record, vec_unit(u), &pa, &pb, distance_out);
}

}  // namespace ksl
