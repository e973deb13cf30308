// The kernels of the circles of a given radius or centre (see
// radius_kernels.h).
#include "draftfn/circles/radius_kernels.h"

#include <cmath>

#include "draftfn/circles/tangent_kernels.h"
#include "platform/coredata/coredata.h"

namespace {

// Builds circles from closed-form distances: the centre is found as a crossing of two loci, or as
// a point on a bisector, and the result is written as a full circle x, y, r, 0, 2 pi. Lines are
// records a, b, c with a.x + b.y = c and a unit normal, so the signed value of a point is its
// distance. The fixed-radius kernels turn the picks into centre distances (sum of radii outside,
// difference inside) and let fkci_cxc or fkci_lxc cross the loci. A non-zero answer means no
// circle, and out is then left unwritten.
constexpr double kRadHalf = 2.0;       // half factor of the range tests
constexpr double kRadZero = 0.0;       // zero bound of the side tests
constexpr double kRadSide = 1.0e-6;    // side factor (of UNITS+0) of fkci_radlc
constexpr double kRadTurn = 2.0 * M_PI;

double rad_tol() { return UNITS.distance_tol; }

void rad_full(double x, double y, double r, double* out) {
  out[0] = x;
  out[1] = y;
  out[2] = r;
  out[3] = 0.0;
  out[4] = kRadTurn;
}

// The point of pts nearer to ref.
const double* rad_nearer(const double pts[2][2], int32_t n, const double* ref) {
  // With one meeting point, or at equal distances, the first point is taken, so pts[1] is not read
  // when n is 1.
  if (n == 2 && fkci_dist(pts[1], ref) < fkci_dist(pts[0], ref)) return pts[1];
  return pts[0];
}

// The meeting point of the circles (a, ra) and (b, rb) nearer to ref.
int32_t rad_cxc_near(const double* a, double ra, const double* b, double rb, const double* ref, double* at) {
  // Local copies carry ra and rb, so the loci may have other radii than the records of a and b.
  double ca[3] = {a[0], a[1], ra}, cb[3] = {b[0], b[1], rb}, pts[2][2];
  int32_t n = fkci_cxc(ca, cb, pts);
  if (n == 0) return 1;
  const double* p = rad_nearer(pts, n, ref);
  at[0] = p[0];
  at[1] = p[1];
  return 0;
}

// The unit direction from p to q and the side value of x against that
// line (positive on the left of p -> q).  1 when p and q coincide.
int32_t rad_line(const double* p, const double* q, double* u) {
  double d = fkci_dist(p, q);
  // Written as a negated comparison so that a NaN distance is refused as well as zero, before the
  // divisions below.
  if (!(d > kRadZero)) return 1;
  u[0] = (q[0] - p[0]) / d;
  u[1] = (q[1] - p[1]) / d;
  return 0;
}
// u must be a unit vector; the value is then the perpendicular distance of x from the line, and
// rad_along gives the matching distance along it.
double rad_side(const double* p, const double* u, const double* x) { return u[0] * (x[1] - p[1]) - u[1] * (x[0] - p[0]); }
double rad_along(const double* p, const double* u, const double* x) { return u[0] * (x[0] - p[0]) + u[1] * (x[1] - p[1]); }

}  // namespace

// With p 10 from c's centre and c of radius 3, a q beyond the centre gives 10 + 3 = 13, and a q on
// the near side gives 7. A p on the centre has no direction to judge q by and answers 1.
int32_t fkci_centan(const double* p, const double* c, const double* q, double* out) {
  double u[2];
  if (rad_line(p, c, u) != 0) return 1;
  double d = fkci_dist(p, c);
  double s = rad_along(c, u, q);
  double r = s >= kRadZero ? d + c[2] : std::fabs(d - c[2]);
  rad_full(p[0], p[1], r, out);
  return 0;
}

// The centre lies at r from p and at t from c's centre, so the cases below just settle t, and the
// crossing of those two circles nearer ind is the answer.
int32_t fkci_radpc(double r, const double* p, const double* c, const double* q, const double* ind, double* out) {
  const double tol = rad_tol(), cr = c[2];
  double s = fkci_dist(p, c), t = 0.0, u[2] = {1.0, 0.0};
  bool has_line = rad_line(c, p, u) == 0;
  if (std::fabs(s - cr) < tol) {
    // p on c: ind beyond p (seen from c's centre) asks for the circle outside.
    double along = rad_along(p, u, ind);
    // An ind level with p along the radius cannot tell outside from inside.
    if (std::fabs(along) <= tol) return 1;
    t = along > kRadZero ? cr + r : std::fabs(cr - r);
  } else if (s > cr) {
    // The smallest circle through p that reaches c has the gap as its diameter: with p at 10 and
    // cr = 2, r must be at least 4.
    if ((s - cr) / kRadHalf > r || !has_line) return 1;
    double lq = rad_side(c, u, q), li = rad_side(c, u, ind);
    if (std::fabs(lq) <= tol || std::fabs(li) <= tol) return 1;
    // Picks on the same side of the line from c to p ask for outer contact. On opposite sides c is
    // enclosed, but only from r = (cr + s) / 2 on: 6 for cr = 2 and s = 10, where t = |6 - 2| = 4.
    // A smaller r falls back to outer contact.
    if (lq * li > kRadZero) t = cr + r;
    else t = r < (cr + s) / kRadHalf ? cr + r : std::fabs(r - cr);
  } else {
    // From inside c, r is bounded on both ends: for cr = 10 and s = 4 it must lie between 3 and 7.
    if (r < (cr - s) / kRadHalf || r > (cr + s) / kRadHalf) return 1;
    t = std::fabs(cr - r);
  }
  double at[2];
  if (rad_cxc_near(p, r, c, t, ind, at) != 0) return 1;
  rad_full(at[0], at[1], r, out);
  return 0;
}

// t1 and t2 are the distances of the wanted centre from c1 and c2. The relation of the two circles
// (nested, apart or crossing) and the sides of q1, q2 and ind against the line of centres choose a
// sum or a difference of radii for each.
int32_t fkci_radcc(double r, double* c1, const double* q1, double* c2, const double* q2, const double* ind,
                   double* out) {
  const double tol = rad_tol();
  double u[2];
  if (rad_line(c1, c2, u) != 0) return 1;
  const double s1 = rad_side(c1, u, q1), s2 = rad_side(c1, u, q2), si = rad_side(c1, u, ind);
  // The choices below go by the signs of these values, so a pick on the line of centres decides
  // nothing and is refused.
  if (std::fabs(s1) < tol || std::fabs(s2) < tol || std::fabs(si) < tol) return 1;
  const double d = fkci_dist(c1, c2), r1 = c1[2], r2 = c2[2], h = kRadHalf;
  double t1 = 0.0, t2 = 0.0;
  // One circle lies inside the other or touches it from within. Picks on opposite sides ask for a
  // circle in the ring, outside the small one and inside the large one: for radii 10 and 3 with r
  // = 4 the distances are 6 and 7. Picks on the same side use the difference of radii for both.
  if (std::fabs(d - std::fabs(r1 - r2)) < tol || std::fabs(r1 - r2) > d) {
    if (!(s1 * s2 > kRadZero)) {
      if (std::fabs(r1 - r2) < r) return 1;
      if (r2 < r1) {
        t1 = std::fabs(r1 - r);
        t2 = r2 + r;
      } else {
        t1 = r1 + r;
        t2 = std::fabs(r2 - r);
      }
    } else {
      t1 = std::fabs(r1 - r);
      t2 = std::fabs(r2 - r);
    }
  } else if (std::fabs(d - (r1 + r2)) < tol || r1 + r2 < d) {
    // r must at least bridge the gap: for d = 10 and radii 2 and 3 the gap is 5, so r below 2.5
    // fails.
    if ((d - r1 - r2) / h > r) return 1;
    if (s1 * s2 > kRadZero) {
      // Enclosing both circles takes ind on the side away from the picks and r of at least half
      // the overall span, 7.5 for d = 10 and radii 2 and 3; otherwise both contacts are outer.
      if (si * s1 > kRadZero || (d + r1 + r2) / h > r) {
        t1 = r1 + r;
        t2 = r2 + r;
      } else {
        t1 = std::fabs(r - r1);
        t2 = std::fabs(r - r2);
      }
    } else {
      // The tolerance above also lets in circles that overlap very slightly; for opposite picks
      // these have no circle here.
      if (std::fabs(r1 - r2) < d && r1 + r2 > d) return 1;
      // ind chooses which circle stays outside: on q1's side c1 is touched from outside and c2 by
      // the difference of radii, else the other way round.
      if (si * s1 > kRadZero) {
        t1 = r1 + r;
        t2 = std::fabs(r - r2);
      } else {
        t1 = std::fabs(r - r1);
        t2 = r2 + r;
      }
    }
  } else if ((d + r1 + r2) / h <= r && si * s1 < kRadZero) {
    t1 = std::fabs(r - r1);
    t2 = std::fabs(r - r2);
  } else {
    // Crossing circles: the candidate nearest ind of up to four.
    const double pairs[4][2] = {{r1 + r, r2 + r}, {r1 + r, r2 - r}, {r1 - r, r2 + r}, {r1 - r, r2 - r}};
    // A difference r1 - r stands for a centre inside c1, which needs r smaller than r1; without
    // this test a negative radius would reach fkci_cxc.
    const bool allowed[4] = {true, r2 - r > kRadZero, r1 - r > kRadZero, r1 - r > kRadZero && r2 - r > kRadZero};
    bool found = false;
    double best[2] = {0, 0};
    for (int k = 0; k < 4; ++k) {
      double at[2];
      // rad_cxc_near already picks the better of a pair's two crossings, so the loop has just one
      // point per pair to compare.
      if (!allowed[k] || rad_cxc_near(c1, pairs[k][0], c2, pairs[k][1], ind, at) != 0) continue;
      if (!found || fkci_dist(at, ind) < fkci_dist(best, ind)) {
        best[0] = at[0];
        best[1] = at[1];
        t1 = pairs[k][0];
        t2 = pairs[k][1];
      }
      found = true;
    }
    if (!found) return 1;
    c1[2] = t1;
    c2[2] = t2;
    rad_full(best[0], best[1], r, out);
    return 0;
  }
  // The distances are stored before the crossing is tried, so c1 and c2 are changed even when the
  // answer is then 1; r1 and r2 hold the original radii.
  c1[2] = t1;
  c2[2] = t2;
  double at[2];
  if (rad_cxc_near(c1, t1, c2, t2, ind, at) != 0) return 1;
  rad_full(at[0], at[1], r, out);
  return 0;
}

// The centre lies on the line shifted by r towards q2 and at distance t from c's centre. p is the
// signed distance of c's centre from the line, l1 and l2 are the positions of the picks along the
// line from that centre.
int32_t fkci_radlc(double r, const double* line, const double* q1, double* c, const double* q2, double* out) {
  const double a = line[0], b = line[1];
  const double p = a * c[0] + b * c[1] - line[2];
  const double dir[2] = {b, -a};
  const double l1 = (q1[0] - c[0]) * dir[0] + (q1[1] - c[1]) * dir[1];
  const double l2 = (q2[0] - c[0]) * dir[0] + (q2[1] - c[1]) * dir[1];
  const double s2 = a * q2[0] + b * q2[1] - line[2];
  const double g = fkci_dist(c, q1), cr = c[2], h = kRadHalf;
  const double bound = UNITS.unit_length * kRadSide;
  double moved[5] = {a, b, s2 > kRadZero ? line[2] + r : line[2] - r, 0, 0};
  double t = 0.0;
  if (std::fabs(p) >= cr) {
    // The line misses c, and a pick level with c's centre along the line gives no direction to
    // compare.
    if (std::fabs(l1) < bound || std::fabs(l2) < bound) return 1;
    if (l1 * l2 > kRadZero) t = cr + r;
    else t = (std::fabs(p) + cr) / h > r ? cr + r : std::fabs(cr - r);
  } else if (cr <= g) {
    // The line cuts c and q1 is outside c, so the circle is laid outside as well.
    t = cr + r;
  } else if (p * s2 > kRadZero) {
    // q1 is inside c. The line cuts c into two segments, and the height of the one holding q2
    // limits an inner circle: for cr = 5 and |p| = 1 the limit is r = 3 on the centre's side and 2
    // on the other. Above the limit the contact becomes outer.
    t = (std::fabs(p) + cr) / h < r ? cr + r : std::fabs(cr - r);
  } else {
    t = (cr - std::fabs(p)) / h >= r ? std::fabs(cr - r) : cr + r;
  }
  c[2] = t;
  double circle[3] = {c[0], c[1], t}, pts[2][2];
  int32_t n = fkci_lxc(circle, moved, pts);
  if (n == 0) return 1;
  const double* at = rad_nearer(pts, n, q1);
  rad_full(at[0], at[1], r, out);
  return 0;
}

namespace {

constexpr double kRadCollinear = 1.0e-9;  // collinearity bound of three points
constexpr double kRadCircumDiv = 2.0;     // circumcentre divisor
constexpr double kRadMinRadius = 1.0e-3;  // minimum radius factor of UNITS+0

double rad_lside(const double* line, const double* p) { return line[0] * p[0] + line[1] * p[1] - line[2]; }

// The meeting point of two lines; 1 when parallel.
int32_t rad_lxl(const double* l1, const double* l2, double* x) {
  // With unit normals det is the sine of the angle between the lines, hence the comparison with an
  // angle tolerance.
  double det = l1[0] * l2[1] - l1[1] * l2[0];
  if (std::fabs(det) <= UNITS.angle_tol) return 1;
  x[0] = (l1[2] * l2[1] - l1[1] * l2[2]) / det;
  x[1] = (l1[0] * l2[2] - l1[2] * l2[0]) / det;
  return 0;
}

// The point of line at distance d from x on the side of other where ref lies.
void rad_onside(const double* line, const double* x, double d, const double* other, const double* ref, double* at) {
  const double dir[2] = {line[1], -line[0]};
  double plus[2] = {x[0] + d * dir[0], x[1] + d * dir[1]};
  // A ref lying on other makes the product zero and yields the minus point.
  bool same = rad_lside(other, plus) * rad_lside(other, ref) > kRadZero;
  at[0] = same ? plus[0] : x[0] - d * dir[0];
  at[1] = same ? plus[1] : x[1] - d * dir[1];
}

}  // namespace

// The centre is sought as x + u.v on the bisector v of the sector holding p. Its radius there is
// sigma.u, sigma being the sine of the half angle, and equating that with the distance to p gives
// a quadratic in u.
int32_t fkci_llp(const double* p, const double* l1, const double* l2, const double* q1, const double* q2,
                 double* out) {
  const double tol = rad_tol();
  double x[2];
  if (rad_lxl(l1, l2, x) != 0) return 1;
  const double d = fkci_dist(x, p);
  if (d < tol) return 1;
  double a[2], b[2];
  // A p on a line borders two sectors, so the pick on the other line chooses between them.
  if (std::fabs(rad_lside(l1, p)) < tol) {
    a[0] = p[0];
    a[1] = p[1];
    rad_onside(l2, x, d, l1, q2, b);
  } else if (std::fabs(rad_lside(l2, p)) < tol) {
    b[0] = p[0];
    b[1] = p[1];
    rad_onside(l1, x, d, l2, q1, a);
  } else {
    rad_onside(l1, x, d, l2, p, a);
    rad_onside(l2, x, d, l1, p, b);
  }
  const double mid[2] = {(a[0] + b[0]) / kRadHalf, (a[1] + b[1]) / kRadHalf};
  double v[2];
  if (rad_line(x, mid, v) != 0) return 1;
  const double h = std::fabs(rad_along(x, v, p));
  const double k = std::fabs(rad_side(x, v, p));
  const double sigma = std::fabs(v[0] * (-l1[0]) - v[1] * l1[1]);  // cross(v, (b1, -a1))
  const double c = 1.0 - sigma * sigma;
  // sigma near 1 means a sector opened almost flat, where the quadratic loses its leading term.
  if (std::fabs(c) <= tol) return 1;
  // For perpendicular lines and p at h = 3, k = 0, c is 0.5, s0 is 6 and delta 18, so u is 1.757
  // or 10.243 with radii 1.243 and 7.243.
  const double s0 = h / c;
  double delta = s0 * s0 - (h * h + k * k) / c;
  // For p on a line both roots coincide, and rounding may push delta just below zero.
  if (!(delta > kRadZero)) delta = 0.0;
  const double dir1[2] = {l1[1], -l1[0]};
  double u = s0 - std::sqrt(delta);
  double centre[2] = {x[0] + u * v[0], x[1] + u * v[1]};
  double along_c = (centre[0] - a[0]) * dir1[0] + (centre[1] - a[1]) * dir1[1];
  double along_q = (q1[0] - a[0]) * dir1[0] + (q1[1] - a[1]) * dir1[1];
  // The two circles touch l1 on either side of a, so q1 is compared with the near circle's
  // position and the far root is taken when they disagree.
  if (!(along_c * along_q > kRadZero)) {
    u = s0 + std::sqrt(delta);
    centre[0] = x[0] + u * v[0];
    centre[1] = x[1] + u * v[1];
  }
  rad_full(centre[0], centre[1], std::fabs(rad_lside(l1, centre)), out);
  return 0;
}

int32_t fkci_threept(const double* p1, const double* p2, const double* p3, double* out) {
  // Exact equality is enough to keep the square root below from being a zero divisor for ordinary
  // coordinates; near misses are left to the sine test.
  if ((p3[0] == p1[0] && p3[1] == p1[1]) || (p3[0] == p2[0] && p3[1] == p2[1]) ||
      (p2[0] == p1[0] && p2[1] == p1[1]))
    return 1;
  const double a[2] = {p2[0] - p1[0], p2[1] - p1[1]}, b[2] = {p3[0] - p1[0], p3[1] - p1[1]};
  const double sa = a[0] * a[0] + a[1] * a[1], sb = b[0] * b[0] + b[1] * b[1];
  const double k = a[0] * b[1] - a[1] * b[0];
  // k over the two lengths is the sine of the angle at p1, so the bound does not depend on the
  // size of the drawing.
  if (std::fabs(k / std::sqrt(sa * sb)) < kRadCollinear) return 1;
  // For (0,0), (4,0) and (0,2): sa = 16, sb = 4, k = 8, which gives the centre (2, 1).
  const double cx = p1[0] + (b[1] * sa - a[1] * sb) / k / kRadCircumDiv;
  const double cy = p1[1] + (a[0] * sb - b[0] * sa) / k / kRadCircumDiv;
  const double centre[2] = {cx, cy};
  const double r = fkci_dist(centre, p1);
  if (r < UNITS.unit_length * kRadMinRadius) return 1;
  rad_full(cx, cy, r, out);
  return 0;
}

namespace {

constexpr double kRadReach = 2.0;  // reach factor of the parallel strip

void rad_foot(const double* line, const double* p, double* foot) {
  double f = rad_lside(line, p);
  foot[0] = p[0] - f * line[0];
  foot[1] = p[1] - f * line[1];
}

// Measured along (b, -a) from the foot of the origin, so differences between points on the same
// line are what counts.
double rad_along_line(const double* line, const double* p) { return line[1] * p[0] - line[0] * p[1]; }

// Between parallel lines the radius is fixed at half the width w, and the centre slides along the
// mid-line. m is the point of the mid-line level with c's centre, so the centre lies at root =
// sqrt(d.d - k.k) from m, d being the distance between the two centres.
int32_t rad_llc_parallel(const double* l1, const double* l2, const double* q1, const double* q2, const double* c,
                         const double* q3, double* out) {
  const double tol = rad_tol(), r = c[2];
  const double b = std::fabs(rad_lside(l1, c)), e = std::fabs(rad_lside(l2, c));
  double f1[2], f2[2];
  rad_foot(l1, c, f1);
  rad_foot(l2, c, f2);
  const double m[2] = {(f1[0] + f2[0]) / kRadHalf, (f1[1] + f2[1]) / kRadHalf};
  const double w = fkci_dist(f1, f2);
  // b + e exceeds w by twice the distance of c's centre outside the strip: with w = 4 and the
  // centre 3 outside it is 10, more than 2r + w = 8 for r = 2, so c does not reach the strip.
  if (w < tol || b + e > r * kRadReach + w) return 1;
  // State 1 is a c lying wholly between the lines; there q3 and q1 on opposite sides of m ask for
  // a circle around c.
  const int state = (b + e <= tol + w && r < b && r < e) ? 1 : 2;
  const double t = w / kRadHalf, k = fkci_dist(c, m);
  const double hh = rad_along_line(l1, m), ii = rad_along_line(l1, q3), jj = rad_along_line(l1, q1);
  double d = (state == 2 || (jj - hh) * (ii - hh) > kRadZero) ? t + r : t - r;
  double root = std::sqrt(std::max(kRadZero, d * d - k * k));
  // Both line picks inside c ask for a circle inside c, which overrides the distance chosen above.
  if (fkci_dist(q1, c) < r && fkci_dist(q2, c) < r) {
    d = r - t;
    root = std::sqrt(std::max(kRadZero, d * d - k * k));
  }
  const double sign = jj > hh ? 1.0 : -1.0;
  rad_full(m[0] + sign * root * l1[1], m[1] - sign * root * l1[0], t, out);
  return 0;
}

}  // namespace

// Works on the bisector of the sector named by q1 and q2, as fkci_llp does, with the distance to
// c's centre set to sigma.u plus or minus r. The state tells how c lies to the lines: 1 clear of
// both, 2 cutting one, 3 containing x, 4 cutting both with x outside.
int32_t fkci_llc(const double* l1, const double* l2, const double* q1, const double* q2, const double* c,
                 const double* q3, double* out) {
  double x[2];
  if (rad_lxl(l1, l2, x) != 0) return rad_llc_parallel(l1, l2, q1, q2, c, q3, out);
  const double tol = rad_tol(), r = c[2];
  double m = fkci_dist(x, c);
  // m just has to be a positive length for a and b; with c centred on x the pick supplies it.
  if (m < tol) m = fkci_dist(x, q1);
  double a[2], b[2];
  rad_onside(l1, x, m, l2, q1, a);
  rad_onside(l2, x, m, l1, q2, b);
  const double mid[2] = {(a[0] + b[0]) / kRadHalf, (a[1] + b[1]) / kRadHalf};
  double v[2];
  if (rad_line(x, mid, v) != 0) return 1;
  const double s1 = rad_lside(l1, c), s2 = rad_lside(l2, c);
  const bool clear1 = std::fabs(s1) >= r, clear2 = std::fabs(s2) >= r;
  // A c that does not cross a line must lie on the sector's side of it, or no circle of the sector
  // can reach it.
  if (clear1 && !(s1 * rad_lside(l1, b) > kRadZero)) return 1;
  if (clear2 && !(s2 * rad_lside(l2, a) > kRadZero)) return 1;
  int state = 2;
  if (clear1 && clear2) state = 1;
  else if (r > fkci_dist(x, c)) state = 3;
  else if (!clear1 && !clear2) state = 4;
  double ref[2] = {a[0], a[1]};
  if (state == 3 || state == 4) {
    double pts[2][2];
    int32_t n = fkci_lxc(c, l1, pts);
    if (n == 0) return 1;
    const double toward[2] = {x[0] + r * v[0], x[1] + r * v[1]};
    const double* at = rad_nearer(pts, n, state == 3 ? toward : q3);
    ref[0] = at[0];
    ref[1] = at[1];
  }
  const double tx = rad_along_line(l1, x), tq = rad_along_line(l1, q1), tr = rad_along_line(l1, ref);
  // 1 when q1 lies between x and ref on l1, asking for the near circle; 2 when it lies beyond.
  const int wv = (tq - tx) * (tr - tq) > kRadZero ? 1 : 2;
  int vv = 0;
  if (state == 1) vv = fkci_dist(q3, x) < fkci_dist(c, x) ? 1 : 2;
  if (state == 4) vv = fkci_dist(q1, c) < r ? 1 : 0;
  const double h = rad_along(x, v, c), k = std::fabs(rad_side(x, v, c));
  const double sigma = std::fabs(v[0] * (-l1[0]) - v[1] * l1[1]);
  const double cc = 1.0 - sigma * sigma;
  if (std::fabs(cc) <= tol) return 1;
  const bool inner = (state == 1 && vv + wv == 3) || (state == 3 && wv == 1) || (state == 4 && vv == 1);
  // With sigma = 0.6, h = 10, k = 0, r = 2, outer contact gives s0 = 17.5 and root = 12.5, so u is
  // 5 or 30 with radii 3 or 18. Inner contact gives 13.75 and 6.25, so u is 7.5 or 20 with radii
  // 4.5 or 12.
  const double s0 = (inner ? h - r * sigma : h + r * sigma) / cc;
  const double root = std::sqrt(std::max(kRadZero, (r * r - h * h - k * k) / cc + s0 * s0));
  const bool minus = ((state == 1 || state == 2) && wv == 1) || (state == 4 && vv == 1 && wv == 2) ||
                     (state == 4 && vv == 0 && wv == 1);
  const double u = minus ? s0 - root : s0 + root;
  rad_full(x[0] + u * v[0], x[1] + u * v[1], std::fabs(sigma * u), out);
  return 0;
}

namespace {

constexpr double kRadLineBound = 1.0e-6;  // the one bound B (factor of UNITS+0) of the line circles

// Orients the three lines towards ind and solves a.x + b.y - c = rho;
// 1 when ind lies on a line or the system is singular.
int32_t rad_lll_solve(const double* const in[3], const double* ind, double* centre, double* rho) {
  const double bound = UNITS.unit_length * kRadLineBound;
  double m[3][3], c[3];
  for (int i = 0; i < 3; ++i) {
    double side = rad_lside(in[i], ind);
    if (std::fabs(side) < bound) return 1;
    // Flipping a line so that ind has a positive value makes all three distances equal to the same
    // rho, leaving one linear system solved by Cramer's rule.
    double s = side > kRadZero ? 1.0 : -1.0;
    m[i][0] = s * in[i][0];
    m[i][1] = s * in[i][1];
    m[i][2] = -1.0;
    c[i] = s * in[i][2];
  }
  auto det3 = [](const double (&a)[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det3(m);
  // Two parallel lines with ind outside their strip become equal rows, which makes d zero.
  if (std::fabs(d) < bound) return 1;
  double sol[3];
  for (int k = 0; k < 3; ++k) {
    double mk[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mk[i][j] = j == k ? c[i] : m[i][j];
    sol[k] = det3(mk) / d;
  }
  centre[0] = sol[0];
  centre[1] = sol[1];
  *rho = sol[2];
  return 0;
}

}  // namespace

int32_t fkci_lll(const double* l1, const double* l2, const double* l3, const double* ind, double* out) {
  const double* const in[3] = {l1, l2, l3};
  double centre[2], rho = 0.0;
  if (rad_lll_solve(in, ind, centre, &rho) != 0) {
    // For y = 0, y = 4, x = 0 and ind (3, 7) the first solve is singular; the feet (3, 0) and (3,
    // 4) give the mid point (3, 2), and the second solve finds centre (2, 2) and radius 2.
    const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    int found = -1;
    for (int p = 0; p < 3 && found < 0; ++p) {
      const double* a = in[pairs[p][0]];
      const double* b = in[pairs[p][1]];
      if (std::fabs(a[1] * (-b[0]) - (-a[0]) * b[1]) < UNITS.angle_tol) found = p;
    }
    if (found < 0) return 1;
    double f1[2], f2[2];
    rad_foot(in[pairs[found][0]], ind, f1);
    rad_foot(in[pairs[found][1]], ind, f2);
    const double mid[2] = {(f1[0] + f2[0]) / kRadHalf, (f1[1] + f2[1]) / kRadHalf};
    if (rad_lll_solve(in, mid, centre, &rho) != 0) return 1;
  }
  const double radius = std::fabs(rad_lside(l1, centre));
  // Three lines through one point solve to that point with radius zero.
  if (radius < UNITS.unit_length * kRadLineBound) return 1;
  rad_full(centre[0], centre[1], radius, out);
  return 0;
}
