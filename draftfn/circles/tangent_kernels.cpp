// The kernels of the circles tangent to three items (see tangent_kernels.h).
#include "draftfn/circles/tangent_kernels.h"

#include <algorithm>
#include <cmath>

#include "platform/coredata/coredata.h"

namespace {

// Finds circles touching three circles, or two circles and a line, by running through the signs of
// the given radii and solving for the unknown radius rho; a radius of zero stands for a point. The
// solvers append to a candidate list without resetting its count. fkci_candclean then drops
// unusable and repeated entries, and fkci_candrank sorts the rest by their distance from the
// picks. Cleaning has to come first, because it moves circles without their scores. The crossing
// functions fkci_cxc and fkci_lxc serve the solvers here and the fixed-radius kernels.
constexpr double kTanZero = 0.0;          // zero constant of the roots and radii
constexpr double kTanZero2 = 0.0;         // zero constant of fkci_rootok2
constexpr double kTanCollinear = 1.0e-3;  // collinearity factor of the three centres
constexpr double kTanQuad = 1.0e-6;       // pivot factor of fkci_apolquad
constexpr double kTanLinearQ = 1.0e-3;    // linear root factor: x from E12, from E23
constexpr double kTanLinearQ23 = 1.0e-3;
constexpr double kTanPoints = 1.0e-3;     // both radii zero in fkci_apolcl
constexpr double kTanMeetOut = 1.0;       // fkci_cxc: circles apart within this
constexpr double kTanMeetTwo = 1.0e-3;    // fkci_cxc: two points from here
constexpr double kTanLineOut = 1.0;       // fkci_lxc: line beside within this
constexpr double kTanMinRadius = 1.0e-3;  // factor of UNITS+0
constexpr double kTanEnclose = 2.0;       // enclosure divisor of fkci_angdev
constexpr double kTanTurn = 2.0 * M_PI;

double tan_tol() { return UNITS.distance_tol; }

void tan_push(FkciCandidates* list, double x, double y, double r) {
  // A full list drops further candidates silently, so the order in which the solvers run decides
  // what is kept.
  if (list->count >= kFkciCandidates) return;
  double* c = list->circle[list->count++];
  c[0] = x;
  c[1] = y;
  c[2] = r;
  c[3] = 0.0;
  c[4] = kTanTurn;
}

// Answers 0 for a b that counts as zero. A negative b is measured against a: with a tolerance of
// 1e-6, b = -1e-9 and a = 0.5 give a ratio of 2e-9, which is rounding and not a missing root.
int32_t tan_rootok(double a, double b, double zero) {
  if (a == zero || !(b < zero)) return b > zero ? 1 : 0;
  return std::fabs(b / a) > tan_tol() ? 1 : 0;
}

// The roots of p.x^2 + q.x + s against the pivot t; linear_t for a
// vanishing leading coefficient.  Returns their number.
int32_t tan_roots(double p, double q, double s, double t, double linear_t, bool second_zero, double roots[2]) {
  double u = q * q - 4.0 * p * s;
  // A slightly negative discriminant becomes zero here and yields a double root; a clearly
  // negative one keeps its sign and ends in the next line.
  if ((second_zero ? tan_rootok(p, u, kTanZero2) : tan_rootok(p, u, kTanZero)) == 0) u = 0.0;
  if (u < kTanZero) return 0;
  if (std::fabs(p) > t) {
    if (u > kTanZero) {
      roots[0] = (std::sqrt(u) - q) / (2.0 * p);
      roots[1] = (-std::sqrt(u) - q) / (2.0 * p);
      return 2;
    }
    roots[0] = -q / (2.0 * p);
    return 1;
  }
  // With the leading coefficient below the pivot the equation is treated as linear, and with q
  // small too there is nothing to divide by.
  if (std::fabs(q) > linear_t) {
    roots[0] = -s / q;
    return 1;
  }
  return 0;
}

// The three inputs of fkci_apol3 after the snap, with the signs of the
// radii that the loops have set.
struct TanThree {
  double x[3], y[3], r[3];
  // Right side of the equation Eij, got by subtracting the tangency conditions (x - xi)^2 + (y -
  // yi)^2 = (rho + ri)^2 of i and j. The squares of the unknowns cancel, leaving 2.x.dx + 2.y.dy +
  // 2.rho.dr = h, linear in x, y and rho.
  double h(int i, int j) const {
    return x[j] * x[j] - x[i] * x[i] + y[j] * y[j] - y[i] * y[i] - (r[j] * r[j] - r[i] * r[i]);
  }
};

// Once rho is known, the centres are the crossings of two circles of radius |r + rho| about the
// inputs.
void tan_apollin(const TanThree& k, double rho, FkciCandidates* list) {
  double tol = tan_tol();
  // fkci_cxc finds nothing for equal centres, so the third input replaces a second one that shares
  // the first one's centre.
  int other = (std::fabs(k.x[0] - k.x[1]) < tol && std::fabs(k.y[0] - k.y[1]) < tol) ? 2 : 1;
  double a[5] = {k.x[0], k.y[0], std::fabs(k.r[0] + rho), 0, 0};
  double b[5] = {k.x[other], k.y[other], std::fabs(k.r[other] + rho), 0, 0};
  double pts[2][2];
  int32_t n = fkci_cxc(a, b, pts);
  for (int32_t i = 0; i < n; ++i) tan_push(list, pts[i][0], pts[i][1], std::fabs(rho));
}

// Writes x and y as linear functions of rho from E12 and E23 and puts them into the condition of
// the first circle, which leaves a quadratic in rho. The caller must ensure that d0 is not near
// zero.
void tan_apolquad(const TanThree& k, double d0, FkciCandidates* list) {
  const double t = tan_tol() * kTanQuad;
  const double dx12 = k.x[1] - k.x[0], dy12 = k.y[1] - k.y[0], dr12 = k.r[1] - k.r[0];
  const double dx23 = k.x[2] - k.x[1], dy23 = k.y[2] - k.y[1], dr23 = k.r[2] - k.r[1];
  const double h12 = k.h(0, 1), h23 = k.h(1, 2);
  // y = m.rho + o from E12.(x3 - x2) - E23.(x2 - x1).
  const double m = -(dr12 * dx23 - dr23 * dx12) / d0;
  const double o = (h12 * dx23 - h23 * dx12) / (2.0 * d0);
  double i_ = 0, j_ = 0, linear_t = 0;
  // x comes from E12 when the first two centres differ in x; otherwise E12 has no usable x term.
  if (std::fabs(dx12) > t) {
    i_ = -(dy12 * m + dr12) / dx12;
    j_ = (h12 / 2.0 - dy12 * o) / dx12;
    linear_t = t * kTanLinearQ;
  } else {
    double w = dr12 + dy12 * m;
    // Without an x term E12 may fix rho by itself, and the centres then follow by crossing
    // circles.
    if (std::fabs(w) > t) {
      tan_apollin(k, (h12 - 2.0 * dy12 * o) / (2.0 * w), list);
      return;
    }
    // E23 can be divided by dx23 here: dx12 is close to zero while d0 is not, so dx23 cannot
    // vanish as well.
    i_ = -(dy23 * m + dr23) / dx23;
    j_ = (h23 / 2.0 - dy23 * o) / dx23;
    linear_t = t * kTanLinearQ23;
  }
  const double ex = j_ - k.x[0], ey = o - k.y[0];
  // Coefficients of (i_.rho + ex)^2 + (m.rho + ey)^2 = (rho + r1)^2 with everything moved to the
  // left.
  const double p = i_ * i_ + m * m - 1.0;
  const double q = 2.0 * (i_ * ex + m * ey - k.r[0]);
  const double s = ex * ex + ey * ey - k.r[0] * k.r[0];
  double roots[2];
  int32_t n = tan_roots(p, q, s, t, linear_t, false, roots);
  // A negative root is dropped without loss of a circle, since flipping the signs of all three
  // radii turns it into a positive root of another pass.
  for (int32_t i = 0; i < n; ++i)
    if (roots[i] > kTanZero) tan_push(list, i_ * roots[i] + j_, m * roots[i] + o, roots[i]);
}

void tan_apolsigns(TanThree& k, double d0, double tol2, FkciCandidates* list) {
  if (std::fabs(d0) > tol2) {
    tan_apolquad(k, d0, list);
    return;
  }
  // With the centres in one line, x and y drop out of E12 and E23 together and rho is left alone.
  // For centres 0, 4, 10 on the x axis with radii 1, 1, 2: h12 = 16, h23 = 81, cx = -4, so rho =
  // 28.5.
  const double g = k.r[1] - k.r[0], h = k.r[2] - k.r[1];
  const double h12 = k.h(0, 1), h23 = k.h(1, 2);
  const double cx = g * (k.x[2] - k.x[1]) - h * (k.x[1] - k.x[0]);
  const double cy = g * (k.y[2] - k.y[1]) - h * (k.y[1] - k.y[0]);
  double rho = 0;
  if (std::fabs(cx) > tol2) {
    rho = -((k.x[1] - k.x[0]) * h23 - (k.x[2] - k.x[1]) * h12) / (cx * 2.0);
  } else if (std::fabs(cy) > tol2) {
    rho = -((k.y[1] - k.y[0]) * h23 - (k.y[2] - k.y[1]) * h12) / (cy * 2.0);
  } else {
    // Neither direction determines rho, so this choice of signs adds nothing.
    return;
  }
  tan_apollin(k, rho, list);
}

// The crossings about a foot on the line between two centres or from a
// centre to a line: the foot alone when the two only touch, else the two
// points h either side of it across the unit direction (ux, uy).
int32_t tan_about_foot(double fx, double fy, bool touch, double h, double ux, double uy, double points[2][2]) {
  if (touch) {
    points[0][0] = fx;
    points[0][1] = fy;
    return 1;
  }
  points[0][0] = fx - h * uy;
  points[0][1] = fy + h * ux;
  points[1][0] = fx + h * uy;
  points[1][1] = fy - h * ux;
  return 2;
}

}  // namespace

// Reads just the first two values, so circle records can be passed as points.
double fkci_dist(const double* p, const double* q) {
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]));
}

int32_t fkci_rootok(double a, double b) { return tan_rootok(a, b, kTanZero); }
int32_t fkci_rootok2(double a, double b) { return tan_rootok(a, b, kTanZero2); }

// t is the distance from the smaller circle's centre to the foot of the common chord, negative
// when the foot lies behind it. For radii 3 and 4 at distance 5: t = 1.8 and h = 2.4, giving two
// points. Equal centres give none, even for equal radii.
int32_t fkci_cxc(const double* a, const double* b, double points[2][2]) {
  const double* p = a[2] < b[2] ? a : b;
  const double* q = p == a ? b : a;
  double d = fkci_dist(p, q);
  if (!(d > kTanZero)) return 0;
  double ux = (q[0] - p[0]) / d, uy = (q[1] - p[1]) / d;
  double t = (p[2] * p[2] - q[2] * q[2] + d * d) / (2.0 * d);
  double o = p[2] - std::fabs(t);
  // o is negative when the foot falls outside the smaller circle, which covers both circles apart
  // and one inside the other; a shortfall within the tolerance still counts as contact.
  if (o / d < -(tan_tol() * kTanMeetOut)) return 0;
  const bool touch = o < tan_tol() * kTanMeetTwo;
  // The clamp keeps rounding from putting a negative value under the square root.
  const double h = touch ? 0.0 : std::sqrt(std::max(0.0, p[2] * p[2] - t * t));
  return tan_about_foot(p[0] + t * ux, p[1] + t * uy, touch, h, ux, uy, points);
}

// f is a distance only if (a, b) is a unit normal. For radius 5 and f = 3 the points lie 4 either
// side of the foot.
int32_t fkci_lxc(const double* circle, const double* line, double points[2][2]) {
  const double a = line[0], b = line[1];
  double f = a * circle[0] + b * circle[1] - line[2];
  double fx = circle[0] - f * a, fy = circle[1] - f * b;
  double delta = std::fabs(f) - circle[2];
  const double bound = tan_tol();
  if (delta >= bound) return 0;
  // A line within the tolerance of contact, on either side of it, gives the foot alone, so near
  // contact does not split into two close points.
  const bool touch = delta >= -(tan_tol() * kTanLineOut);
  const double s = touch ? 0.0 : std::sqrt(std::max(0.0, circle[2] * circle[2] - f * f));
  return tan_about_foot(fx, fy, touch, s, a, b, points);
}

// Answers the end, nearer q, of the diameter of c through p. A p on the centre has no direction
// and q takes its place; with both there the answer is 1. For radius 2 about the origin, p = (5,
// 0) and q = (-3, 1), the projection is (2, 0), but its mirror (-2, 0) wins.
int32_t fkci_ontocir(const double* p, const double* c, const double* q, double* out) {
  const double tol = tan_tol();
  const double* w = fkci_dist(p, c) < tol ? q : p;
  double d = fkci_dist(w, c);
  if (d < tol) return 1;
  double nx = c[0] + (w[0] - c[0]) * c[2] / d, ny = c[1] + (w[1] - c[1]) * c[2] / d;
  double mirror[2] = {2.0 * c[0] - nx, 2.0 * c[1] - ny};
  double n[2] = {nx, ny};
  if (fkci_dist(mirror, q) < fkci_dist(n, q)) {
    nx = mirror[0];
    ny = mirror[1];
  }
  out[0] = nx;
  out[1] = ny;
  return 0;
}

// Moves a point that lies within the tolerance of a circle exactly onto it, so that the
// discriminants are not spoilt by the small gap. True circles stay where they are.
void fkci_snap3(double* x, double* y, const double* r) {
  for (int i = 0; i < 3; ++i) {
    if (r[i] != kTanZero) continue;
    for (int j = 0; j < 3; ++j) {
      if (j == i || r[j] == kTanZero) continue;
      double p[2] = {x[i], y[i]};
      double c[3] = {x[j], y[j], r[j]};
      if (std::fabs(fkci_dist(p, c) - r[j]) >= tan_tol()) continue;
      double out[2];
      // Passing p as the pick as well keeps the near end of the diameter.
      if (fkci_ontocir(p, c, p, out) == 0) {
        x[i] = out[0];
        y[i] = out[1];
      }
    }
  }
}

// The same correction for points close to the line: subtracting f times the unit normal brings the
// point onto it.
void fkci_snapline(double* c1, double* c2, const double* line) {
  for (double* c : {c1, c2}) {
    if (c[2] != kTanZero) continue;
    double f = line[0] * c[0] + line[1] * c[1] - line[2];
    if (std::fabs(f) < tan_tol()) {
      c[0] -= f * line[0];
      c[1] -= f * line[1];
    }
  }
}

// Compares, as directions from the circle's centre, the pick with the point of contact.
double fkci_angdev(const double* candidate, const double* circle, const double* pick) {
  double d = fkci_dist(candidate, circle);
  double touch = std::atan2(candidate[1] - circle[1], candidate[0] - circle[0]);
  // When the candidate encloses the circle, contact is on the side away from the candidate's
  // centre. Half the radius separates the cases: for radii 10 and 2 the limit is 9, while the
  // centre distance is 8 when enclosing and 12 when outside.
  if (candidate[2] - circle[2] / kTanEnclose > d && circle[2] < candidate[2])
    touch = std::atan2(circle[1] - candidate[1], circle[0] - candidate[0]);
  double b = std::atan2(pick[1] - circle[1], pick[0] - circle[0]);
  if (b < kTanZero || touch < kTanZero) {
    b += kTanTurn;
    touch += kTanTurn;
  }
  return std::fabs(b - touch);
}

void fkci_apol3(const double* c1, const double* c2, const double* c3, FkciCandidates* list) {
  // Works on copies, so neither the snap nor the sign changes reach the caller's records.
  TanThree k = {{c1[0], c2[0], c3[0]}, {c1[1], c2[1], c3[1]}, {c1[2], c2[2], c3[2]}};
  // Has to come before d0, which is computed from the snapped centres and then serves all sign
  // passes.
  fkci_snap3(k.x, k.y, k.r);
  const double d0 = (k.y[1] - k.y[0]) * (k.x[2] - k.x[1]) - (k.y[2] - k.y[1]) * (k.x[1] - k.x[0]);
  const double tol2 = tan_tol() * kTanCollinear;
  // Each loop negates its radius at the start of its second pass and
  // leaves it so: (+++), (++-), (+--), (+-+), (--+), (---), (-+-), (-++).
  const int n1 = k.r[0] == kTanZero ? 1 : 2, n2 = k.r[1] == kTanZero ? 1 : 2, n3 = k.r[2] == kTanZero ? 1 : 2;
  for (int i = 0; i < n1; ++i) {
    if (i == 1) k.r[0] = -k.r[0];
    for (int j = 0; j < n2; ++j) {
      if (j == 1) k.r[1] = -k.r[1];
      for (int l = 0; l < n3; ++l) {
        if (l == 1) k.r[2] = -k.r[2];
        tan_apolsigns(k, d0, tol2, list);
      }
    }
  }
}

// rho is signed here: a.x + b.y = c + rho puts the centre on either side of the line, so roots of
// both signs are kept and the radius is stored as |rho|.
void fkci_apolcl(const double* c1, const double* c2, const double* line, FkciCandidates* list) {
  double p1c[3] = {c1[0], c1[1], c1[2]}, p2c[3] = {c2[0], c2[1], c2[2]};
  double tol = tan_tol();
  // Two points are told apart by a finer tolerance, so that points close together still count as
  // two.
  if (p1c[2] == kTanZero && p2c[2] == kTanZero) tol *= kTanPoints;
  // Two equal inputs leave one condition too few to fix a circle.
  if (std::fabs(p1c[0] - p2c[0]) < tol && std::fabs(p1c[1] - p2c[1]) < tol && std::fabs(p1c[2] - p2c[2]) < tol) return;
  fkci_snapline(p1c, p2c, line);
  const double a = line[0], b = line[1], c = line[2];
  const double x1 = p1c[0], y1 = p1c[1], x2 = p2c[0], y2 = p2c[1];
  const double dx = x2 - x1, dy = y2 - y1;
  const bool same_centre = std::fabs(dx) < tol && std::fabs(dy) < tol;
  double r1 = p1c[2], r2 = p2c[2];
  const int n1 = r1 == kTanZero ? 1 : 2, n2 = r2 == kTanZero ? 1 : 2;
  for (int j = 0; j < n2; ++j) {
    for (int i = 0; i < n1; ++i) {
      const double dr = r2 - r1;
      const double h12 = x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1 - (r2 * r2 - r1 * r1);
      // Zero when the line of centres is perpendicular to the line, or the centres coincide; x and
      // y then cannot be expressed through rho.
      const double pivot = 2.0 * (a * dy - b * dx);
      if (std::fabs(pivot) > tol) {
        // a.x + b.y = c + rho and E12, x and y linear in rho.
        const double xa = (2.0 * dy + 2.0 * b * dr) / pivot, xb = (2.0 * dy * c - b * h12) / pivot;
        const double ya = (-2.0 * a * dr - 2.0 * dx) / pivot, yb = (a * h12 - 2.0 * dx * c) / pivot;
        const double ex = xb - x1, ey = yb - y1;
        const double w = xa * xa + ya * ya - 1.0;
        const double z = 2.0 * (xa * ex + ya * ey - r1);
        const double y = ex * ex + ey * ey - r1 * r1;
        double roots[2];
        int32_t n = tan_roots(w, z, y, tol, tol, true, roots);
        for (int32_t k = 0; k < n; ++k) tan_push(list, xa * roots[k] + xb, ya * roots[k] + yb, std::fabs(roots[k]));
      } else {
        double rho = 0;
        // With the centres along the normal, E12 reduces to one equation for rho, written once in
        // x and once in y because a or b may be zero.
        const double div_x = 2.0 * (dx + a * dr), div_y = 2.0 * (dy + b * dr);
        bool solved = true;
        if (std::fabs(div_x) > tol) {
          rho = -(2.0 * dx * c - a * h12) / div_x;
        } else if (std::fabs(div_y) > tol) {
          rho = -(2.0 * dy * c - b * h12) / div_y;
        } else {
          solved = false;
        }
        for (int s = 1; solved && s >= -1; s -= 2) {
          double pts[2][2];
          int32_t n = 0;
          if (same_centre) {
            // Concentric circles: the centre lies on a circle of radius rho + rs and on the line
            // shifted by rho to either side. For signed radii 2 and -6, rho is 2 and the centre is
            // 4 from the common centre.
            const double rs = std::fabs(r1) < std::fabs(r2) ? r1 : r2;
            if (!(rho + rs < kTanZero)) {
              double circle[3] = {x1, y1, rho + rs};
              double moved[3] = {a, b, c + s * rho};
              n = fkci_lxc(circle, moved, pts);
            }
          } else if (!((r2 + rho) * s < kTanZero)) {
            double ca[3] = {x1, y1, std::fabs(r1 + rho)}, cb[3] = {x2, y2, (r2 + rho) * s};
            n = fkci_cxc(ca, cb, pts);
          }
          for (int32_t k = 0; k < n; ++k) tan_push(list, pts[k][0], pts[k][1], std::fabs(rho));
        }
      }
      // Flipping after the pass means two passes bring r1 back to its first sign before r2
      // changes.
      r1 = -r1;
    }
    r2 = -r2;
  }
}

// A radius of zero serves as the mark for removal, and marked entries are squeezed out at the end
// in their old order.
void fkci_candclean(FkciCandidates* list, const double* const inputs[3], int32_t line) {
  const double tol = tan_tol();
  const double min_radius = UNITS.unit_length * kTanMinRadius;
  // With a line the third input is no circle, so its values must not be read as a centre.
  const int32_t centres = line ? 2 : 3;
  for (int32_t i = 0; i < list->count; ++i) {
    double* ci = list->circle[i];
    if (ci[2] < min_radius) ci[2] = 0.0;
    for (int32_t k = 0; k < centres; ++k)
      if (fkci_dist(ci, inputs[k]) < tol) ci[2] = 0.0;
    for (int32_t j = i + 1; j < list->count; ++j) {
      const double* cj = list->circle[j];
      // Of two equal candidates the earlier one goes, so the last of a run of equals survives.
      if (fkci_dist(ci, cj) < tol && std::fabs(ci[2] - cj[2]) < tol) {
        ci[2] = 0.0;
        break;
      }
    }
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->circle[i][2] == kTanZero) continue;
    // kept never exceeds i, so an entry still to be examined is not overwritten.
    std::copy(list->circle[i], list->circle[i] + 5, list->circle[kept]);
    ++kept;
  }
  list->count = kept;
}

// Sums how far the contacts lie, as angles, from the picks; the lowest sum comes first in the
// list.
void fkci_candrank(FkciCandidates* list, const double* const inputs[3], const double* const picks[3],
                   int32_t line) {
  for (int32_t i = 0; i < list->count; ++i) {
    const double* c = list->circle[i];
    double score = 0.0;
    for (int32_t k = 0; k < (line ? 2 : 3); ++k)
      if (inputs[k][2] != kTanZero) score += fkci_angdev(c, inputs[k], picks[k]);
    if (line) {
      // Seen from the candidate's centre, this is the angle between the foot on the line and the
      // pick: zero for a pick at the foot, and pi / 3 for radius 3 with the pick 6 away.
      double ratio = std::fabs(c[2] / fkci_dist(c, picks[2]));
      // Rounding may put the ratio just above 1, where acos would give NaN and upset the
      // comparisons of the sort.
      score += std::acos(std::min(1.0, ratio));
    }
    list->score[i] = score;
  }
  for (int32_t p = 0; p < list->count; ++p)
    for (int32_t q = p + 1; q < list->count; ++q)
      if (list->score[p] > list->score[q]) {
        // Circle and score are exchanged together so that the same index keeps naming both.
        std::swap_ranges(list->circle[p], list->circle[p] + 5, list->circle[q]);
        std::swap(list->score[p], list->score[q]);
      }
}
