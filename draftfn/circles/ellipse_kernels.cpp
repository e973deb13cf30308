// The kernels of the ellipses from conjugate diameters (see
// ellipse_kernels.h).
#include "draftfn/circles/ellipse_kernels.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kEllDegenerate = 1.0;  // factor of the distance tolerance for a vanishing semi-diameter
constexpr double kEllOne = 1.0;         // numerator of the semi-axes and of a11
constexpr double kEllCross = -2.0;      // factor of the cross term (the frame's first coordinate is negated)
constexpr double kEllHalf = 2.0;        // the halving divisor
constexpr double kEllSwap = M_PI;       // added to the double angle when A and B change places
constexpr double kEllTurn = 2.0 * M_PI;
// A semi-axis is one over the root of its eigenvalue, so this floor refuses any longer than about
// 1.05e8.
constexpr double kEllEigenZero = 9e-17;

int32_t ell_meet(const double* l1, const double* l2, double* x) {
  int32_t error = 1;
  C_intsc_lnxln2(l1, l2, x, &error);
  return error == 0 ? 0 : 1;
}

void ell_mid(const double* p, const double* q, double* m) {
  m[0] = (p[0] + q[0]) / kEllHalf;
  m[1] = (p[1] + q[1]) / kEllHalf;
}

}  // namespace

// Works in a frame turned so p lies on the first axis, writes the ellipse there as a quadratic
// form and takes its eigenvalues. With c (0,0), p (2,0), q (1,1): a11 0.25, a22 1.25, m 0.5,
// eigenvalues 0.191 and 1.309, so a 2.288, b 0.874, angle 13.3 degrees. On 1 the outputs are
// untouched.
int32_t fkci_conjax(const double* c, const double* p, const double* q, double* a, double* b, double* angle) {
  const double phi = C_func1_atanx(p[1] - c[1], p[0] - c[0]);
  const double len = std::hypot(p[0] - c[0], p[1] - c[1]);
  const double dx = q[0] - c[0], dy = q[1] - c[1];
  const double u = -(dx * std::cos(phi) + dy * std::sin(phi));
  const double v = dy * std::cos(phi) - dx * std::sin(phi);
  const double tol = UNITS.distance_tol * kEllDegenerate;
  if (std::fabs(len) <= tol || std::fabs(v) <= tol) return 1;
  // Square diameters are already the axes; going on with u at 0 would divide 0 by sin(0) below.
  if (std::fabs(u) <= tol) {
    *a = std::fabs(len);
    *b = std::fabs(v);
    *angle = phi;
    return 0;
  }
  const double p2 = len * len;
  const double a11 = kEllOne / p2;
  const double m = u * kEllCross / (v * p2);
  const double a22 = (u * u + p2) / (v * v * p2);
  double psi = C_func1_atanx(m, a22 - a11);
  const double h = (a22 + a11) / kEllHalf;
  const double j = m / std::sin(psi) / kEllHalf;
  const double l1 = h - j, l2 = h + j;
  // Negated comparisons, so a NaN is refused too.
  if (!(std::fabs(l1) > kEllEigenZero) || !(std::fabs(l2) > kEllEigenZero)) return 1;
  *a = kEllOne / std::sqrt(std::fabs(l1));
  *b = kEllOne / std::sqrt(std::fabs(l2));
  // Half a turn on the double angle is a quarter turn on the axis, which keeps the angle with the
  // longer semi-axis.
  if (*b > *a) {
    std::swap(*a, *b);
    psi += kEllSwap;
  }
  double t = psi / kEllHalf + phi;
  while (!(t < kEllTurn)) t -= kEllTurn;
  *angle = t;
  return 0;
}

// Opposite corners p12 and p34 give the centre; m1 and m2 are the midpoints of the sides on l3 and
// l2, whose semi-diameters run parallel to l2 and l3. The centre may be written even when 1 is
// returned.
int32_t fkci_parell(const double* l1, const double* l2, const double* l3, const double* l4, double* centre, double* a,
                    double* b, double* angle) {
  double p12[2], p34[2], p23[2], m1[2], m2[2];
  if (ell_meet(l1, l2, p12) != 0 || ell_meet(l3, l4, p34) != 0) return 1;
  ell_mid(p12, p34, centre);
  if (ell_meet(l2, l3, p23) != 0) return 1;
  ell_mid(p34, p23, m1);
  ell_mid(p12, p23, m2);
  return fkci_conjax(centre, m1, m2, a, b, angle);
}

int32_t fkci_ctr2lin(const double* c, const double* line_b, const double* line_a, double* a, double* b,
                     double* angle) {
  double through_b[5], through_a[5], p1[2], p2[2];
  C_tool1_dpsto(line_b, through_b, 5);
  C_tool1_dpsto(line_a, through_a, 5);
  // Same normal, new constant: the parallel through c.
  through_b[2] = line_b[0] * c[0] + line_b[1] * c[1];
  through_a[2] = line_a[0] * c[0] + line_a[1] * c[1];
  if (ell_meet(through_b, line_a, p1) != 0 || ell_meet(through_a, line_b, p2) != 0) return 1;
  return fkci_conjax(c, p1, p2, a, b, angle);
}

void fkci_linedir(const double* line, double* direction) {
  direction[0] = line[1];
  direction[1] = -line[0];
}

// The cross product is the sine of the angle only for unit directions; opposite ones count as
// parallel.
int32_t fkci_parchk(const double* d1, const double* d2) {
  return std::fabs(C_geom_v2cros(d1, d2)) < UNITS.angle_tol ? 1 : 0;
}
