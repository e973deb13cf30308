// The ellipses from conjugate diameters and from four lines: every ellipse
// returned is checked on its own against the implicit equation of the
// semi-axes and angle it answers (the points of the given conjugate
// semi-diameters lie on it; the four sides touch it at their midpoints),
// and against hand values where there are some.
#include <gtest/gtest.h>

#include <cmath>

#include "draftfn/circles/ellipse_kernels.h"

namespace ellipse_kernels_test {

constexpr double kDeg = M_PI / 180.0;

struct Ell {
  double c[2], a, b, angle;
  // The implicit value, 1 on the ellipse, and its gradient.
  double at(double x, double y, double* grad = nullptr) const {
    const double dx = x - c[0], dy = y - c[1], ca = std::cos(angle), sa = std::sin(angle);
    const double s = (dx * ca + dy * sa) / a, t = (-dx * sa + dy * ca) / b;
    if (grad) {
      grad[0] = 2 * s * ca / a - 2 * t * sa / b;
      grad[1] = 2 * s * sa / a + 2 * t * ca / b;
    }
    return s * s + t * t;
  }
};

// The points c + (p - c) cos t + (q - c) sin t all lie on the ellipse.
void expect_conjugates_on(const Ell& e, const double* c, const double* p, const double* q) {
  for (int k = 0; k < 24; ++k) {
    const double t = k * 15 * kDeg;
    const double x = c[0] + (p[0] - c[0]) * std::cos(t) + (q[0] - c[0]) * std::sin(t);
    const double y = c[1] + (p[1] - c[1]) * std::cos(t) + (q[1] - c[1]) * std::sin(t);
    EXPECT_NEAR(e.at(x, y), 1.0, 1e-9) << "t " << k * 15;
  }
}

TEST(EllipseKernels, ConjugateSemiDiametersGiveThePrincipalAxes) {
  const struct {
    double c[2], p[2], q[2];
    double a, b, degrees;  // NaN: checked by the equation only
  } rows[] = {
      {{0, 0}, {10, 0}, {5, 5}, 11.44122806, 4.37016024, 13.28252559},
      {{1, 1}, {4, 1}, {1, 3}, 3, 2, 0},  // square to each other
      {{0, 0}, {2, 0}, {0, 5}, 2, 5, 0},  // square, A the smaller
      {{3, -2}, {7, 1}, {2, 0}, NAN, NAN, NAN},
      {{-5, 4}, {-5, 10}, {-1, 2}, NAN, NAN, NAN},
  };
  for (const auto& r : rows) {
    Ell e{{r.c[0], r.c[1]}, 0, 0, 0};
    ASSERT_EQ(fkci_conjax(r.c, r.p, r.q, &e.a, &e.b, &e.angle), 0);
    expect_conjugates_on(e, r.c, r.p, r.q);
    EXPECT_GE(e.angle, 0.0);
    EXPECT_LT(e.angle, 2 * M_PI);
    if (std::isnan(r.a)) {
      EXPECT_GE(e.a, e.b);
    } else {
      EXPECT_NEAR(e.a, r.a, 1e-8);
      EXPECT_NEAR(e.b, r.b, 1e-8);
      EXPECT_NEAR(e.angle / kDeg, r.degrees, 1e-7);
    }
  }
  // Degenerate: an end on the centre, or the two ends on one diameter.
  const double c[2] = {1, 1}, on_c[2] = {1, 1}, p[2] = {5, 1}, along[2] = {-3, 1};
  double a = NAN, b = NAN, angle = NAN;
  EXPECT_EQ(fkci_conjax(c, on_c, p, &a, &b, &angle), 1);
  EXPECT_EQ(fkci_conjax(c, p, on_c, &a, &b, &angle), 1);
  EXPECT_EQ(fkci_conjax(c, p, along, &a, &b, &angle), 1);
}

// A line record a.x + b.y = c through two points.
void line_through(double x1, double y1, double x2, double y2, double* l) {
  const double len = std::hypot(x2 - x1, y2 - y1);
  l[0] = -(y2 - y1) / len;
  l[1] = (x2 - x1) / len;
  l[2] = l[0] * x1 + l[1] * y1;
  l[3] = l[4] = 0;
}

// The ellipse of four lines touches each side at its midpoint: the
// midpoint is on it and the gradient there is square to the side.
TEST(EllipseKernels, FourLinesGiveTheEllipseTouchingTheSidesAtTheirMidpoints) {
  const struct {
    double corners[4][2];  // the parallelogram, in order
    double cx, cy, a, b;   // NaN: checked by touching only
  } rows[] = {
      {{{0, 0}, {40, 0}, {40, 20}, {0, 20}}, 20, 10, 10, 20},  // rectangle: A along the first conjugate
      {{{0, 0}, {30, 0}, {35, 10}, {5, 10}}, NAN, NAN, NAN, NAN},
      {{{10, 10}, {20, 15}, {18, 30}, {8, 25}}, NAN, NAN, NAN, NAN},
  };
  for (const auto& r : rows) {
    // Sides: L1 bottom (0-1), L2 left (3-0), L3 top (2-3), L4 right (1-2).
    const auto& k = r.corners;
    double l1[5], l2[5], l3[5], l4[5];
    line_through(k[0][0], k[0][1], k[1][0], k[1][1], l1);
    line_through(k[3][0], k[3][1], k[0][0], k[0][1], l2);
    line_through(k[2][0], k[2][1], k[3][0], k[3][1], l3);
    line_through(k[1][0], k[1][1], k[2][0], k[2][1], l4);
    Ell e{};
    ASSERT_EQ(fkci_parell(l1, l2, l3, l4, e.c, &e.a, &e.b, &e.angle), 0);
    for (int s = 0; s < 4; ++s) {
      const double* p = k[s];
      const double* q = k[(s + 1) % 4];
      double g[2];
      EXPECT_NEAR(e.at((p[0] + q[0]) / 2, (p[1] + q[1]) / 2, g), 1.0, 1e-9) << "side " << s;
      EXPECT_NEAR(g[0] * (q[0] - p[0]) + g[1] * (q[1] - p[1]), 0.0, 1e-9) << "side " << s;
    }
    if (!std::isnan(r.cx)) {
      EXPECT_NEAR(e.c[0], r.cx, 1e-9);
      EXPECT_NEAR(e.c[1], r.cy, 1e-9);
      EXPECT_NEAR(e.a, r.a, 1e-9);
      EXPECT_NEAR(e.b, r.b, 1e-9);
    }
  }
  // Two neighbouring sides that never meet.
  double l1[5], l2[5], l3[5], l4[5], c[2], a, b, angle;
  line_through(0, 0, 10, 0, l1);
  line_through(0, 5, 10, 5, l2);
  line_through(0, 10, 10, 10, l3);
  line_through(0, 0, 0, 10, l4);
  EXPECT_EQ(fkci_parell(l1, l2, l3, l4, c, &a, &b, &angle), 1);
}

// About a centre with conjugate diameters along two lines, ending on them.
TEST(EllipseKernels, CentreAndTwoLines) {
  double lb[5], la[5], a = 0, b = 0, angle = 0;
  line_through(0, 5, 10, 5, lb);   // y = 5
  line_through(10, 0, 10, 9, la);  // x = 10
  const double c[2] = {0, 0};
  ASSERT_EQ(fkci_ctr2lin(c, lb, la, &a, &b, &angle), 0);
  EXPECT_NEAR(a, 10.0, 1e-9);
  EXPECT_NEAR(b, 5.0, 1e-9);
  EXPECT_NEAR(angle, 0.0, 1e-9);
  line_through(0, 5, 1, 6, la);  // through nothing useful: parallel to itself through c
  line_through(0, 8, 1, 9, lb);
  EXPECT_EQ(fkci_ctr2lin(c, lb, la, &a, &b, &angle), 1);
  double d1[2], d2[2];
  fkci_linedir(la, d1);
  fkci_linedir(lb, d2);
  EXPECT_EQ(fkci_parchk(d1, d2), 1);
  fkci_linedir(lb, d1);
  line_through(0, 0, 0, 1, lb);
  fkci_linedir(lb, d2);
  EXPECT_EQ(fkci_parchk(d1, d2), 0);
}

}  // namespace ellipse_kernels_test
