// Plane geometry, angles and intersections on the records of the model
// database (points, line records, arc records, axis records).
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/curve_elements.h"

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;
constexpr double kParallel = 1e-12;  // |sin| below which unit directions are parallel
constexpr double kTouch = 1e-9;      // relative slack for tangent crossings

// A scale of 0 counts as 1, which also keeps the inverse transform from dividing by zero.
double scale_of(const double* axis) { return axis[4] != 0.0 ? axis[4] : 1.0; }

// fmod keeps the sign of its dividend, so a negative remainder is raised by one turn: -pi/2
// becomes 3pi/2.
double norm_angle(double a) {
  a = std::fmod(a, kFullTurn);
  return a < 0 ? a + kFullTurn : a;
}

// A line record holds its unit normal in l[0], l[1] and its offset along that normal in l[2]; t
// runs along (l[1], -l[0]) from the foot of the origin.
void line_point(const double* l, double t, double* p) {
  p[0] = l[2] * l[0] + t * l[1];
  p[1] = l[2] * l[1] - t * l[0];
}

// Crossings of a line's carrier with a circle: 0 none, else both (equal
// when tangent), ordered along the line.
bool line_circle(const double* l, const double* c, double* x1, double* x2) {
  // h is the signed distance of the centre from the line and t0 the centre's parameter along it.
  // For the x axis with normal (0, 1) and a circle of radius 5 at (3, 4), h is 4, half is 3 and t0
  // is 3, giving (0, 0) and (6, 0).
  double h = l[0] * c[0] + l[1] * c[1] - l[2];
  double r = c[2];
  double slack = kTouch * std::max(1.0, r);
  if (std::fabs(h) > r + slack) return false;
  // Within the slack |h| may exceed r slightly; clamping at 0 avoids the root of a negative number
  // and makes both points coincide.
  double half = std::sqrt(std::max(0.0, r * r - h * h));
  double t0 = c[0] * l[1] - c[1] * l[0];
  line_point(l, t0 - half, x1);
  line_point(l, t0 + half, x2);
  return true;
}

bool circle_circle(const double* a, const double* b, double* x1, double* x2) {
  double dx = b[0] - a[0], dy = b[1] - a[1];
  double d = std::hypot(dx, dy);
  double slack = kTouch * std::max({1.0, a[2], b[2]});
  // Concentric circles, equal ones included, have no line of centres to divide by and count as not
  // crossing, as do circles too far apart or one inside the other.
  if (d < kParallel || d > a[2] + b[2] + slack || d < std::fabs(a[2] - b[2]) - slack) return false;
  // The distance from a's centre to the common chord, measured towards b. Two circles of radius 5
  // at (0, 0) and (6, 0) give along 3 and h 4, so x1 is (3, 4) and x2 is (3, -4).
  double along = (d * d + a[2] * a[2] - b[2] * b[2]) / (2.0 * d);
  double h = std::sqrt(std::max(0.0, a[2] * a[2] - along * along));
  double mx = a[0] + along * dx / d, my = a[1] + along * dy / d;
  // x1 lies to the left of the line of centres, x2 to the right.
  x1[0] = mx - h * dy / d;
  x1[1] = my + h * dx / d;
  x2[0] = mx + h * dy / d;
  x2[1] = my - h * dx / d;
  return true;
}

double dist2(const double* p, const double* q) {
  double dx = p[0] - q[0], dy = p[1] - q[1];
  return dx * dx + dy * dy;
}

}  // namespace

extern "C" {

// Mode 1 takes axis coordinates out by rotating, scaling and then shifting; mode 2 undoes this in
// reverse order, relying on axis[2], axis[3] being a unit cosine and sine. With origin (10, 0), a
// quarter turn and scale 2, (1, 0) goes to (10, 2) and back. Any other mode answers 1 and leaves
// out alone.
int32_t C_geom_t2dpt(int32_t mode, const double* axis, const double* in, double* out) {
  double k = scale_of(axis), c = axis[2], s = axis[3];
  double x = in[0], y = in[1];
  if (mode == 1) {
    out[0] = axis[0] + k * (c * x - s * y);
    out[1] = axis[1] + k * (s * x + c * y);
    return 0;
  }
  if (mode == 2) {
    double dx = x - axis[0], dy = y - axis[1];
    out[0] = (c * dx + s * dy) / k;
    out[1] = (-s * dx + c * dy) / k;
    return 0;
  }
  return 1;
}

// Vectors are only rotated: the origin and scale of the axis play no part here.
int32_t C_geom_t2dvc(int32_t mode, const double* axis, const double* in, double* out) {
  double c = axis[2], s = axis[3], x = in[0], y = in[1];
  if (mode == 1) {
    out[0] = c * x - s * y;
    out[1] = s * x + c * y;
    return 0;
  }
  if (mode == 2) {
    out[0] = c * x + s * y;
    out[1] = -s * x + c * y;
    return 0;
  }
  return 1;
}

int32_t C_geom_ptlpt(const double* p1, const double* p2, double* line, int32_t* status) {
  double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  double len = std::hypot(dx, dy);
  // The least usable length grows with the coordinates of p1, since rounding in the difference
  // does too; line is not written when the points coincide.
  if (len <= kParallel * std::max({1.0, std::fabs(p1[0]), std::fabs(p1[1])})) {
    if (status) *status = 1;
    return 1;
  }
  dx /= len;
  dy /= len;
  // Direction (ny, -nx) runs from p1 to p2.
  line[0] = -dy;
  line[1] = dx;
  // Offset first, then the parameters of both ends, whose difference is the length. From (1, 2) to
  // (4, 6) the normal is (-0.8, 0.6), the offset 0.4 and the parameters 2.2 and 7.2.
  line[2] = line[0] * p1[0] + line[1] * p1[1];
  line[3] = p1[0] * line[1] - p1[1] * line[0];
  line[4] = p2[0] * line[1] - p2[1] * line[0];
  if (status) *status = 0;
  return 0;
}

// A tie goes to the first point.
int32_t C_geom_nearpt(const double* p1, const double* p2, const double* ref) {
  return dist2(p1, ref) <= dist2(p2, ref) ? 1 : 2;
}

double C_geom_v2dist(const double* p, const double* q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }
double C_geom_v2dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }
double C_geom_v2cros(const double* a, const double* b) { return a[0] * b[1] - a[1] * b[0]; }

void C_geom_v2add(const double* a, const double* b, double* sum) {
  double x = a[0] + b[0], y = a[1] + b[1];
  sum[0] = x;
  sum[1] = y;
}

// A zero vector still yields a usable unit vector, (1, 0), with return value 1 to tell it apart.
int32_t C_geom_v2norm(const double* v, double* unit, double* length) {
  double l = std::hypot(v[0], v[1]);
  if (length) *length = l;
  if (l == 0.0) {
    unit[0] = 1.0;
    unit[1] = 0.0;
    return 1;
  }
  double x = v[0] / l, y = v[1] / l;
  unit[0] = x;
  unit[1] = y;
  return 0;
}

// Resolves the point in frame f0 and places the same local coordinates in f1; each frame is an
// origin followed by a cosine and sine. Results are held in locals, so in and out may be the same
// array.
void C_geom_dtabc(const double* f0, const double* f1, const double* in, double* out) {
  double dx = in[0] - f0[0], dy = in[1] - f0[1];
  double lx = dx * f0[2] + dy * f0[3], ly = -dx * f0[3] + dy * f0[2];
  double x = f1[0] + lx * f1[2] - ly * f1[3], y = f1[1] + lx * f1[3] + ly * f1[2];
  out[0] = x;
  out[1] = y;
}

void C_geom_dabc(const double* f0, const double* f1, const double* in, double* out) {
  double lx = in[0] * f0[2] + in[1] * f0[3], ly = -in[0] * f0[3] + in[1] * f0[2];
  double x = lx * f1[2] - ly * f1[3], y = lx * f1[3] + ly * f1[2];
  out[0] = x;
  out[1] = y;
}

// Positive on the side the normal points to, which is the left of p1 to p2 for a line from
// C_geom_ptlpt.
double C_geom_reldis(const double* line, const double* point) {
  return line[0] * point[0] + line[1] * point[1] - line[2];
}

// Angles are measured from the arc's start, so arcs across zero need no special case: for 350 to
// 370 degrees, 5 degrees lies 15 into a sweep of 20. The last test accepts an angle just short of
// the start.
int32_t C_geom_crangchk(const double* arc, double angle) {
  double sweep = arc[4] - arc[3];
  if (sweep >= kFullTurn - 1e-12) return 1;
  double rel = norm_angle(angle - arc[3]);
  double eps = 1e-9;
  return (rel <= norm_angle(sweep) + eps || rel >= kFullTurn - eps) ? 1 : 0;
}

double C_func1_atanx(double dy, double dx) {
  if (dx == 0.0 && dy == 0.0) return 0.0;
  return norm_angle(std::atan2(dy, dx));
}

// Brings the start into one turn and makes the end follow it counterclockwise: 350 and 10 degrees
// become 350 and 370. Equal angles mean a full turn, not an empty arc.
int32_t C_func1_angfix(int32_t, double a1, double angle, double* a1_out, double* angle_out) {
  double start = norm_angle(a1);
  double sweep = angle - a1;
  if (std::fabs(sweep) >= kFullTurn - 1e-12 && sweep > 0) {
    sweep = kFullTurn;
  } else {
    sweep = norm_angle(sweep);
    if (sweep == 0.0) sweep = kFullTurn;
  }
  *a1_out = start;
  *angle_out = start + sweep;
  return 0;
}

int32_t C_func1_nint(double x) { return static_cast<int32_t>(std::lround(x)); }

// Repeated squaring over the bits of n; for n = 5 the factors taken are x and x^4. The exponent is
// widened before negation because the lowest int32_t has no positive counterpart.
double npow(double x, int32_t n) {
  double r = 1.0, b = x;
  int64_t e = n < 0 ? -static_cast<int64_t>(n) : n;
  while (e) {
    if (e & 1) r *= b;
    b *= b;
    e >>= 1;
  }
  return n < 0 ? 1.0 / r : r;
}

// Solves the two normal equations by Cramer's rule; det is the sine of the angle between the
// lines. The end parameters are not consulted, so the point may lie beyond either segment.
int32_t C_intsc_lnxln(const double* l1, const double* l2, double* point, int32_t* error) {
  double det = l1[0] * l2[1] - l1[1] * l2[0];
  if (std::fabs(det) < kParallel) {
    if (error) *error = 1;
    return 1;
  }
  point[0] = (l1[2] * l2[1] - l2[2] * l1[1]) / det;
  point[1] = (l1[0] * l2[2] - l2[0] * l1[2]) / det;
  if (error) *error = 0;
  return 0;
}

int32_t C_intsc_lnxln2(const double* l1, const double* l2, double* point, int32_t* error) {
  return C_intsc_lnxln(l1, l2, point, error);
}

int32_t C_intsc_lnxcr2(const double* line, const double* circle, double* x1, double* x2, int32_t* status) {
  bool ok = line_circle(line, circle, x1, x2);
  *status = ok ? 0 : -1;
  return ok ? 0 : 1;
}

// Status bit 1 says x1 lies on the arc, bit 2 that x2 does. A crossing of the full circle off the
// arc still returns 0, with status 0, so callers must look at the bits.
int32_t C_intsc_lnxcr3(const double* line, const double* circle, double* x1, double* x2, int32_t* status) {
  if (!line_circle(line, circle, x1, x2)) {
    *status = -2;
    return 1;
  }
  int32_t s = 0;
  if (C_geom_crangchk(circle, std::atan2(x1[1] - circle[1], x1[0] - circle[0]))) s |= 1;
  if (C_geom_crangchk(circle, std::atan2(x2[1] - circle[1], x2[0] - circle[0]))) s |= 2;
  *status = s;
  return 0;
}

int32_t C_intsc_ptxln(const double* point, const double* line, double* foot) {
  double t = point[0] * line[1] - point[1] * line[0];
  line_point(line, t, foot);
  return 0;
}

int32_t C_intsc_ptxcr(const double* point, const double* circle, double* out) {
  double dx = point[0] - circle[0], dy = point[1] - circle[1];
  double l = std::hypot(dx, dy);
  // The centre has no nearest point on the circle; the one at angle 0 is taken.
  if (l == 0.0) {
    dx = 1.0;
    dy = 0.0;
    l = 1.0;
  }
  double x = circle[0] + circle[2] * dx / l, y = circle[1] + circle[2] * dy / l;
  out[0] = x;
  out[1] = y;
  return 0;
}

int32_t C_intsc_ptxpt(const double* p, const double* q, double* mid) {
  double x = 0.5 * (p[0] + q[0]), y = 0.5 * (p[1] + q[1]);
  mid[0] = x;
  mid[1] = y;
  return 0;
}

int32_t C_bnd_crxcr2(const double* c1, const double* c2, double* x1, double* x2, int32_t* status) {
  bool ok = circle_circle(c1, c2, x1, x2);
  *status = ok ? 0 : -1;
  return ok ? 0 : 1;
}

int32_t C_intsc_point(const ElemPtr* e1, const ElemPtr* e2, const double* pos1, const double* pos2, double* point,
                      int32_t* status) {
  *status = 1;
  int32_t t1 = C_mgqry_getgt(e1), t2 = C_mgqry_getgt(e2);
  // Type 15 curves go to the curve code before any record is read, since the reader below accepts
  // just types 1 to 3.
  if (t1 == 15 || t2 == 15) {
    if (!cu_curve::crossing(*e1, *e2, pos1, pos2, point)) return 1;
    *status = 0;
    return 0;
  }
  double g1[5] = {}, g2[5] = {};
  auto read = [](const ElemPtr* e, int32_t t, double* g) {
    int32_t n = t == 1 ? 2 : 5;
    return (t == 1 || t == 2 || t == 3) && C_mgqry_retrve(e, n, 0, g) == 0;
  };
  if (!read(e1, t1, g1) || !read(e2, t2, g2)) return 1;
  // A point element gives the foot of the point on the other element.
  if (t1 == 1 || t2 == 1) {
    const double* p = t1 == 1 ? g1 : g2;
    const double* o = t1 == 1 ? g2 : g1;
    int32_t ot = t1 == 1 ? t2 : t1;
    // Two point elements have no intersection.
    if (ot == 1) return 1;
    if (ot == 2) C_intsc_ptxln(p, o, point);
    else C_intsc_ptxcr(p, o, point);
    *status = 0;
    return 0;
  }
  std::vector<std::array<double, 2>> cand;
  double a[2], b[2];
  int32_t err;
  if (t1 == 2 && t2 == 2) {
    if (C_intsc_lnxln(g1, g2, a, &err) == 0) cand.push_back({a[0], a[1]});
  } else if (t1 == 3 && t2 == 3) {
    if (circle_circle(g1, g2, a, b)) { cand.push_back({a[0], a[1]}); cand.push_back({b[0], b[1]}); }
  } else {
    const double* l = t1 == 2 ? g1 : g2;
    const double* c = t1 == 2 ? g2 : g1;
    if (line_circle(l, c, a, b)) { cand.push_back({a[0], a[1]}); cand.push_back({b[0], b[1]}); }
  }
  if (cand.empty()) return 1;
  size_t best = 0;
  double best_d = 1e300;
  for (size_t i = 0; i < cand.size(); ++i) {
    // The candidate with the least sum of squared distances to both positions wins, the first on a
    // tie. For (0, 0) and (6, 0) with positions (5, 1) and (7, 0) the sums are 75 and 3, so the
    // second is chosen.
    double d = dist2(cand[i].data(), pos1) + dist2(cand[i].data(), pos2);
    if (d < best_d) { best_d = d; best = i; }
  }
  point[0] = cand[best][0];
  point[1] = cand[best][1];
  *status = 0;
  return 0;
}

}  // extern "C"
