// The tangent geometry of the line constructions against values worked out
// by hand, each answer checked again by substitution.
#include <cmath>

#include "model_fixture.h"

namespace {

constexpr double kTgTurn = 6.283185307179586;

TEST(TangentGeometry, AngleEquation) {
  struct Case {
    double a, b, c;
    int32_t count;  // -1: no solution
  } cases[] = {{1, 0, 0.5, 2}, {3, 4, 5, 1}, {3, 4, -5, 1}, {0, 2, 1, 2}, {1, 1, 2, -1}, {0, 0, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    double t[2];
    int32_t n = 0;
    EXPECT_EQ(C_func1_trgsol(c.a, c.b, c.c, t, &n), c.count < 0 ? 1 : 0);
    EXPECT_EQ(n, c.count < 0 ? 0 : c.count);
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(c.a * std::cos(t[i]) + c.b * std::sin(t[i]), c.c, 1e-12);
  }
}

TEST(TangentGeometry, CircleTangentsChosenByPicks) {
  struct Case {
    double c1[3], c2[3], pick1[2], pick2[2];
    double from[2], to[2];
  } cases[] = {
      // A point and a circle: the touching point nearer the pick.
      {{0, 0, 0}, {50, 0, 10}, {0, 0}, {50, 10}, {0, 0}, {48, 9.797958971132712}},
      {{0, 0, 0}, {50, 0, 10}, {0, 0}, {50, -10}, {0, 0}, {48, -9.797958971132712}},
      // Two circles: outer tangents on the picked side, and a crossing one.
      {{0, 100, 10}, {100, 100, 10}, {0, 90}, {100, 90}, {0, 90}, {100, 90}},
      {{0, 0, 10}, {100, 0, 10}, {0, 10}, {100, -10}, {2, 9.797958971132712}, {98, -9.797958971132712}},
  };
  for (const Case& c : cases) {
    double l[5];
    int32_t status = 1;
    ASSERT_EQ(C_geom_tancir(c.c1, c.c2, c.pick1, c.pick2, l, &status), 0);
    const double* circles[2] = {c.c1, c.c2};
    for (const double* k : circles) EXPECT_NEAR(std::fabs(l[0] * k[0] + l[1] * k[1] - l[2]), k[2], 1e-9);
    const double p[2] = {l[3] * l[1] + l[2] * l[0], -l[3] * l[0] + l[2] * l[1]};
    const double q[2] = {l[4] * l[1] + l[2] * l[0], -l[4] * l[0] + l[2] * l[1]};
    EXPECT_NEAR(p[0], c.from[0], 1e-9);
    EXPECT_NEAR(p[1], c.from[1], 1e-9);
    EXPECT_NEAR(q[0], c.to[0], 1e-9);
    EXPECT_NEAR(q[1], c.to[1], 1e-9);
  }
  // One circle inside the other: no common tangent.
  const double big[3] = {0, 0, 10}, small[3] = {1, 0, 2}, pick[2] = {0, 10};
  double l[5];
  int32_t status = 0;
  EXPECT_EQ(C_geom_tancir(big, small, pick, pick, l, &status), 1);
  EXPECT_EQ(status, 1);
}

class TangentCurves : public ModelTest {};

TEST_F(TangentCurves, EllipsePiecesCrossingsFeetAndTangents) {
  // x^2/400 + y^2/100 = 1 about (0, 0), and a circle-like ellipse about
  // (20, 0) of semi-axes 5 that crosses it.
  const EllipseRecord r1 = {{0, 0}, {20, 0}, {0, 10}, 0.0, kTgTurn};
  const EllipseRecord r2 = {{20, 0}, {5, 0}, {0, 5}, 0.0, kTgTurn};
  int32_t header[kElemAttrWords] = {15, 1, 1}, status = 1;
  ElemPtr e1{}, e2{};
  C_mgcrt_stoell(header, &r1, &e1, &status);
  C_mgcrt_stoell(header, &r2, &e2, &status);
  // Quarter 2 runs from the top (s = 0) to the left end (s = 1).
  double piece[8], p[2], tau[2];
  ASSERT_EQ(C_splin_ellqtr(&e1, 2, piece), 0);
  C_splin_pceval(piece, 0.0, p, tau);
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  EXPECT_NEAR(p[1], 10.0, 1e-12);
  EXPECT_NEAR(tau[0], -1.0, 1e-12);
  C_splin_pceval(piece, 1.0, p, tau);
  EXPECT_NEAR(p[0], -20.0, 1e-12);
  // Quarter 1 of the first crosses the second once, where both equations
  // hold.
  double s[2];
  int32_t n = 0;
  ASSERT_EQ(C_splin_ellqtr(&e1, 1, piece), 0);
  ASSERT_EQ(C_intsc_pcxell(piece, &e2, s, &n), 0);
  ASSERT_EQ(n, 1);
  C_splin_pceval(piece, s[0], p, tau);
  EXPECT_NEAR((p[0] - 20) * (p[0] - 20) + p[1] * p[1], 25.0, 1e-9);
  // The feet of (0, 40): the top first, then the bottom.
  const double far[2] = {0, 40};
  double feet[4];
  ASSERT_EQ(C_splin_ellnear(&e1, far, feet, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(feet[0], 0.0, 1e-9);
  EXPECT_NEAR(feet[1], 10.0, 1e-9);
  EXPECT_NEAR(feet[3], -10.0, 1e-9);
  // The tangent from (0, 30) to the ellipse touching it right of the top:
  // the line meets the ellipse in one point.
  const double from[3] = {0, 30, 0}, pick2[2] = {15, 7};
  double l[5];
  ASSERT_EQ(C_splin_tancrv(from, &e1, from, pick2, l, &status), 0);
  const double t = (l[1] * 0 - l[0] * 30);
  EXPECT_NEAR(t, l[3], 1e-9);
  const double touch[2] = {l[4] * l[1] + l[2] * l[0], -l[4] * l[0] + l[2] * l[1]};
  EXPECT_NEAR(touch[0] * touch[0] / 400 + touch[1] * touch[1] / 100, 1.0, 1e-9);
  EXPECT_GT(touch[0], 0.0);
  // Tangency: the touching point is the foot of the line's normal through
  // the centre's scaled image (gradient parallel to the normal).
  const double grad[2] = {touch[0] / 400, touch[1] / 100};
  EXPECT_NEAR(grad[0] * l[1] - grad[1] * l[0], 0.0, 1e-9);
}

}  // namespace
