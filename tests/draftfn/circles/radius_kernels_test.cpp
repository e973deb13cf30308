// The circles of a given radius or centre: each solved row is checked
// independently (through the point, touching the circles and the line) and
// against the hand-computed centre where there is one; the dead ends give
// 1 and no circle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "draftfn/circles/radius_kernels.h"
#include "platform/coredata/coredata.h"

namespace {

// Runs tables of hand-chosen geometry through the fkci circle kernels. Each kernel takes its
// points, circles and lines as plain arrays, writes centre x, centre y and radius to the first
// three places of out, and returns 0 when solved. Several circles usually fit the same items, so
// most rows also carry picks or a position that decide which one is expected. A row flows from its
// table into the kernel, then the status is compared, and only solved rows go on to the distance
// checks. The fixture sets the global UNITS that the tests share.
class RadiusKernels : public ::testing::Test {
 protected:
  // gtest calls this before each test, so no test depends on units or tolerances that another one
  // left in the global UNITS.
  void SetUp() override {
    UNITS.unit_length = 1.0;
    UNITS.distance_tol = 1e-6;
    UNITS.angle_tol = 1e-6;
  }
};

// Both arguments are centre x, centre y, radius; only these three places are read, so three-word
// rows and five-word kernel arrays both fit. A NaN in either makes both comparisons false, so an
// unwritten result counts as not touching.
bool rk_touches(const double* k, const double* c) {
  double d = std::hypot(k[0] - c[0], k[1] - c[1]);
  // The sum of the radii is contact from outside, the difference contact with one circle inside
  // the other. For circle (10, 0) of radius 2 and a centre at the origin, d is 10: radius 8 passes
  // by the sum, radius 12 by the difference.
  return std::fabs(d - (k[2] + c[2])) < 1e-6 || std::fabs(d - std::fabs(k[2] - c[2])) < 1e-6;
}

// Serves two purposes: it fills out before a call, so that a value the kernel leaves unwritten
// fails the comparisons, and it marks a row's centre as having no hand-computed value.
constexpr double kNaN = NAN;

// The wanted circle is centred on p, and q chooses between the two radii that touch c: 10 - 2 = 8
// and 10 + 2 = 12. The pick (10, 2) lies about 10.2 from p, just beyond the centre of c, and is
// expected to give 12.
TEST_F(RadiusKernels, CentreGivenTouchingACircle) {
  struct Row {
    double q[2], radius;
  } rows[] = {{{8, 0}, 8}, {{12, 0}, 12}, {{10, 2}, 12}};
  const double p[2] = {0, 0}, c[3] = {10, 0, 2};
  for (const Row& r : rows) {
    double out[5];
    ASSERT_EQ(fkci_centan(p, c, r.q, out), 0);
    EXPECT_DOUBLE_EQ(out[2], r.radius);
    EXPECT_TRUE(rk_touches(out, c));
  }
  double out[5] = {kNaN};
  // With p on the centre of c there is no direction from one centre to the other to place a
  // touching point, and the kernel must answer 1.
  const double at_centre[2] = {10, 0};
  EXPECT_EQ(fkci_centan(at_centre, c, rows[0].q, out), 1);
}

TEST_F(RadiusKernels, ThroughAPointTouchingACircle) {
  // The radii sit around the limits of each configuration. From p at distance 10 from a circle of
  // radius 2, contact from outside needs r + (r + 2) >= 10, so 4 or more, and 3 is refused;
  // enclosing needs r + (r - 2) >= 10, so 6 or more, which is why 5 and 8 are both tried with
  // opposite sides. From p at 0.5 from the centre, an inner circle needs (2 - r) + 0.5 >= r, so
  // 1.25 at most: 1 is solved and 1.5 refused.
  struct Row {
    std::string name;
    double r, p[2], q[2], ind[2];
    int32_t status;
    double centre[2];  // NaN: checked only through and touching
  } rows[] = {
      {"outside, same side", 5, {0, 0}, {10, 2}, {4, 3}, 0, {kNaN, kNaN}},
      {"outside, opposite sides, small radius", 5, {0, 0}, {10, 2}, {4, -3}, 0, {kNaN, kNaN}},
      {"outside, opposite sides, large radius", 8, {0, 0}, {10, 2}, {4, -3}, 0, {kNaN, kNaN}},
      {"on the circle, outside", 3, {8, 0}, {10, 2}, {5, 1}, 0, {5, 0}},
      {"on the circle, inside", 1, {8, 0}, {10, 2}, {9, 0.5}, 0, {9, 0}},
      {"inside", 1, {10.5, 0}, {10, 2}, {10, 1}, 0, {kNaN, kNaN}},
      {"outside, radius too small", 3, {0, 0}, {10, 2}, {4, 3}, 1, {}},
      {"outside, pick on the line of centres", 5, {0, 0}, {12, 0}, {4, 3}, 1, {}},
      {"inside, radius too large", 1.5, {10.5, 0}, {10, 2}, {10, 1}, 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double c[5] = {10, 0, 2}, out[5] = {kNaN, kNaN, kNaN};
    // ASSERT rather than EXPECT: with a wrong status the values in out mean nothing, so the test
    // stops here.
    ASSERT_EQ(fkci_radpc(row.r, row.p, c, row.q, row.ind, out), row.status);
    // A refused row ends here, since nothing is required of out when the status is 1.
    if (row.status != 0) continue;
    EXPECT_DOUBLE_EQ(out[2], row.r);
    EXPECT_NEAR(std::hypot(out[0] - row.p[0], out[1] - row.p[1]), row.r, 1e-6);
    EXPECT_TRUE(rk_touches(out, c)) << out[0] << " " << out[1];
    if (!std::isnan(row.centre[0])) {
      EXPECT_NEAR(out[0], row.centre[0], 1e-9);
      EXPECT_NEAR(out[1], row.centre[1], 1e-9);
    }
  }
}

TEST_F(RadiusKernels, TouchingTwoCircles) {
  // In the first row the centre is 5 + 1 = 6 from both centres, so it lies at x = 5 and y =
  // sqrt(36 - 25) = sqrt(11); the position (5, 3) asks for the upper of the two mirror solutions.
  // The gap of 8 between these circles makes radius 3 too small. In the concentric row a circle of
  // radius 1 fits anywhere in the ring between radii 1 and 3, so no single answer exists and 1 is
  // expected.
  struct Row {
    std::string name;
    double r, c1[3], q1[2], c2[3], q2[2], ind[2];
    int32_t status;
    double centre[2];
  } rows[] = {
      {"apart, outside both", 5, {0, 0, 1}, {0, 1}, {10, 0, 1}, {10, 1}, {5, 3}, 0, {5, std::sqrt(11.0)}},
      {"apart, picks on opposite sides", 5, {0, 0, 1}, {0, 1}, {10, 0, 1}, {10, -1}, {5, 3}, 0, {kNaN, kNaN}},
      {"apart, enclosing both", 7, {0, 0, 1}, {0, 1}, {10, 0, 1}, {10, 1}, {5, -3}, 0, {kNaN, kNaN}},
      {"nested", 2.8, {0, 0, 5}, {0, 5}, {1, 0, 1}, {1, 1}, {0, 3}, 0, {kNaN, kNaN}},
      {"nested, picks on opposite sides", 2, {0, 0, 5}, {0, 5}, {1, 0, 1}, {1, -1}, {0, 3}, 0, {kNaN, kNaN}},
      {"crossing", 1, {0, 0, 2}, {0, 2}, {3, 0, 2}, {3, 2}, {1.5, 3}, 0, {kNaN, kNaN}},
      {"apart, radius too small", 3, {0, 0, 1}, {0, 1}, {10, 0, 1}, {10, 1}, {5, 3}, 1, {}},
      {"concentric", 1, {0, 0, 1}, {0, 1}, {0, 0, 3}, {0, 3}, {1, 1}, 1, {}},
      {"pick on the line of centres", 5, {0, 0, 1}, {1, 0}, {10, 0, 1}, {10, 1}, {5, 3}, 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A row holds only centre and radius; the initializers set the last two places of the
    // five-word arrays to zero.
    double c1[5] = {row.c1[0], row.c1[1], row.c1[2]}, c2[5] = {row.c2[0], row.c2[1], row.c2[2]};
    double out[5] = {kNaN, kNaN, kNaN};
    ASSERT_EQ(fkci_radcc(row.r, c1, row.q1, c2, row.q2, row.ind, out), row.status);
    if (row.status != 0) continue;
    EXPECT_DOUBLE_EQ(out[2], row.r);
    // Checked against the row and not against the copies passed in, so the test holds to the
    // original input whatever the call does with c1 and c2.
    EXPECT_TRUE(rk_touches(out, row.c1)) << out[0] << " " << out[1];
    EXPECT_TRUE(rk_touches(out, row.c2)) << out[0] << " " << out[1];
    if (!std::isnan(row.centre[0])) {
      EXPECT_NEAR(out[0], row.centre[0], 1e-9);
      EXPECT_NEAR(out[1], row.centre[1], 1e-9);
    }
  }
}

TEST_F(RadiusKernels, TouchingALineAndACircle) {
  // The first three places are a unit normal and its offset: the line is where 0 * x + 1 * y = 0.
  const double ground[5] = {0, 1, 0, 0, 0};  // y = 0, direction (1, 0)
  // In the first row the gap between the line and the bottom of the circle is 5 - 1 = 4, exactly
  // the diameter asked for, so the only fit is directly below the centre at (10, 2). The last row
  // has the same circle, line and radius but a pick at (10, 4), straight below the centre, and
  // must be refused.
  struct Row {
    std::string name;
    double r, c[3], q1[2], q2[2];
    int32_t status;
    double centre[2];
  } rows[] = {
      {"circle clear of the line, touching", 2, {10, 5, 1}, {0, 0}, {9.5, 4.2}, 0, {10, 2}},
      {"circle clear, picks either side", 4, {10, 5, 1}, {20, 0}, {9.5, 4.2}, 0, {kNaN, kNaN}},
      {"circle cutting the line", 1, {10, 0.5, 2}, {0, 0}, {10, 2.5}, 0, {kNaN, kNaN}},
      {"circle cutting, pick inside", 0.5, {10, 0.5, 2}, {10.5, 0}, {10, -1.5}, 0, {kNaN, kNaN}},
      {"pick square under the centre", 2, {10, 5, 1}, {0, 0}, {10, 4}, 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double c[5] = {row.c[0], row.c[1], row.c[2]}, out[5] = {kNaN, kNaN, kNaN};
    ASSERT_EQ(fkci_radlc(row.r, ground, row.q1, c, row.q2, out), row.status);
    if (row.status != 0) continue;
    EXPECT_DOUBLE_EQ(out[2], row.r);
    // The ground is the x axis, so the distance to it is simply the size of y; the absolute value
    // accepts a circle on either side.
    EXPECT_NEAR(std::fabs(out[1]), row.r, 1e-9);
    EXPECT_TRUE(rk_touches(out, row.c)) << out[0] << " " << out[1];
    if (!std::isnan(row.centre[0])) {
      // Looser in x than in y because the first row is a double root: the two solutions merge at x
      // = 10, and a rounding error in the squared offset grows to its square root.
      EXPECT_NEAR(out[0], row.centre[0], 1e-6);
      EXPECT_NEAR(out[1], row.centre[1], 1e-9);
    }
  }
}

}  // namespace

namespace {

TEST_F(RadiusKernels, ThroughAPointTouchingTwoLines) {
  const double floor_line[5] = {0, 1, 0, 0, 0};  // y = 0
  const double wall[5] = {1, 0, 0, 0, 0};        // x = 0
  // Circles in the corner have their centre at (t, t) and radius t. Through (2, 1) this gives (2 -
  // t)^2 + (1 - t)^2 = t^2, or t^2 - 6t + 5 = 0, with t = 1 and t = 5; the pick on the floor at
  // 0.5 or at 5 selects between them.
  struct Row {
    std::string name;
    double p[2], q1[2], q2[2];
    int32_t status;
    double centre[2], r;
  } rows[] = {
      {"far pick: the larger circle", {2, 1}, {5, 0}, {0, 5}, 0, {5, 5}, 5},
      {"near pick: the smaller circle", {2, 1}, {0.5, 0}, {0, 5}, 0, {1, 1}, 1},
      {"point on the first line", {3, 0}, {3.5, 0}, {0, 5}, 0, {3, 3}, 3},
      {"point at the crossing", {0, 0}, {3, 0}, {0, 5}, 1, {}, 0},
  };
  // A point on a line is a double root: its centre is as good as the
  // distance tolerance.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double out[5] = {kNaN, kNaN, kNaN};
    ASSERT_EQ(fkci_llp(row.p, floor_line, wall, row.q1, row.q2, out), row.status);
    if (row.status != 0) continue;
    EXPECT_NEAR(out[0], row.centre[0], 1e-6);
    EXPECT_NEAR(out[1], row.centre[1], 1e-6);
    EXPECT_NEAR(out[2], row.r, 1e-6);
    EXPECT_NEAR(std::hypot(out[0] - row.p[0], out[1] - row.p[1]), out[2], 1e-6);
    EXPECT_NEAR(std::fabs(out[0]), out[2], 1e-6);
    EXPECT_NEAR(std::fabs(out[1]), out[2], 1e-6);
  }
  // The lines y = 0 and y = 5 have no crossing to work from, and 1 is expected even though (1, 1)
  // lies between them.
  const double parallel[5] = {0, 1, 5, 0, 0};
  double out[5];
  const double p[2] = {1, 1}, q[2] = {0, 0};
  EXPECT_EQ(fkci_llp(p, floor_line, parallel, q, q, out), 1);
}

TEST_F(RadiusKernels, ThroughThreePoints) {
  // The first two rows are the same triangle in opposite order, so the turning sense must change
  // neither the centre nor the sign of the radius. Its right angle is at the origin, which puts
  // the centre at the middle (5, 5) of the long side. Equal points are tried both as first and
  // second and as first and third.
  struct Row {
    std::string name;
    double p1[2], p2[2], p3[2];
    int32_t status;
    double centre[2], r;
  } rows[] = {
      {"right angle", {0, 0}, {10, 0}, {0, 10}, 0, {5, 5}, std::sqrt(50.0)},
      {"clockwise order", {0, 10}, {10, 0}, {0, 0}, 0, {5, 5}, std::sqrt(50.0)},
      {"two equal points", {1, 1}, {1, 1}, {0, 10}, 1, {}, 0},
      {"third equal to the first", {1, 1}, {4, 1}, {1, 1}, 1, {}, 0},
      {"collinear", {0, 0}, {5, 5}, {10, 10}, 1, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double out[5] = {kNaN, kNaN, kNaN};
    ASSERT_EQ(fkci_threept(row.p1, row.p2, row.p3, out), row.status);
    if (row.status != 0) continue;
    EXPECT_NEAR(out[0], row.centre[0], 1e-9);
    EXPECT_NEAR(out[1], row.centre[1], 1e-9);
    EXPECT_NEAR(out[2], row.r, 1e-9);
    for (const double* p : {row.p1, row.p2, row.p3}) EXPECT_NEAR(std::hypot(out[0] - p[0], out[1] - p[1]), out[2], 1e-9);
  }
}

}  // namespace

namespace {

// Every circle fkci_llc returns touches both lines and the circle; the
// picks choose which.
TEST_F(RadiusKernels, TouchingTwoLinesAndACircle) {
  const double floor_line[5] = {0, 1, 0, 0, 0};  // y = 0
  const double wall[5] = {1, 0, 0, 0, 0};        // x = 0
  const double ceiling[5] = {0, 1, 10, 0, 0};    // y = 10
  // In the strip every fitting circle has radius 5 and its centre on y = 5. Contact from outside
  // with the circle about (5, 5) puts the centre 5 + 1 = 6 away, at x = 11 or x = -1; the
  // enclosing ones would be 4 away. The third pick is close to the touching point of the wanted
  // circle, (6, 5) for x = 11 and (4, 5) for x = -1.
  struct Row {
    std::string name;
    const double* l2;
    double c[3], q1[2], q2[2], q3[2];
    int32_t status;
    double centre[2];  // NaN: checked only by touching
  } rows[] = {
      // The four circles in the corner touching the circle about (5, 5) of
      // radius 1: centre (t, t), sqrt(2).|5 - t| = t +- 1.
      {"corner, near picks: outside, small", wall, {5, 5, 1}, {2, 0}, {0, 2}, {4.3, 4.3}, 0,
       {2.51471863, 2.51471863}},
      {"corner, near picks: enclosing, small", wall, {5, 5, 1}, {2, 0}, {0, 2}, {5.7, 5.7}, 0,
       {3.34314575, 3.34314575}},
      {"corner, far picks: enclosing, large", wall, {5, 5, 1}, {15, 0}, {0, 15}, {4.3, 4.3}, 0,
       {14.65685425, 14.65685425}},
      {"corner, far picks: outside, large", wall, {5, 5, 1}, {15, 0}, {0, 15}, {5.7, 5.7}, 0,
       {19.48528137, 19.48528137}},
      {"corner, circle cutting both lines", wall, {1, 1, 2}, {5, 0}, {0, 5}, {2.4, 2.4}, 0, {kNaN, kNaN}},
      {"strip, circle inside, picks to the right", ceiling, {5, 5, 1}, {9, 0}, {9, 10}, {6, 5}, 0, {11, 5}},
      {"strip, circle inside, picks to the left", ceiling, {5, 5, 1}, {1, 0}, {1, 10}, {4, 5}, 0, {-1, 5}},
      {"strip, circle out of reach", ceiling, {5, 20, 1}, {9, 0}, {9, 10}, {5, 19}, 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double out[5] = {kNaN, kNaN, kNaN};
    ASSERT_EQ(fkci_llc(floor_line, row.l2, row.q1, row.q2, row.c, row.q3, out), row.status);
    if (row.status != 0) continue;
    ASSERT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]));
    EXPECT_NEAR(std::fabs(out[1]), out[2], 1e-6);
    // Normal times centre minus offset is the signed distance to the second line, which works for
    // the wall and the ceiling alike because both normals have unit length.
    EXPECT_NEAR(std::fabs(row.l2[0] * out[0] + row.l2[1] * out[1] - row.l2[2]), out[2], 1e-6);
    EXPECT_TRUE(rk_touches(out, row.c)) << out[0] << " " << out[1] << " " << out[2];
    if (!std::isnan(row.centre[0])) {
      EXPECT_NEAR(out[0], row.centre[0], 1e-6);
      EXPECT_NEAR(out[1], row.centre[1], 1e-6);
    }
  }
}

}  // namespace

namespace {

TEST_F(RadiusKernels, TouchingThreeLines) {
  const double s = std::sqrt(0.5);
  const double floor_line[5] = {0, 1, 0, 0, 0}, wall[5] = {1, 0, 0, 0, 0}, ceiling[5] = {0, 1, 10, 0, 0};
  // Normal and offset are both scaled by sqrt(0.5), so the normal has unit length and the distance
  // formula below needs no division.
  const double slope[5] = {s, s, 10 * s, 0, 0};  // x + y = 10
  const double far_wall[5] = {1, 0, 20, 0, 0};
  // Radius of the circle inside a right triangle, half of both legs less the long side: (10 + 10 -
  // 14.142) / 2, about 2.929. The legs lie on the axes, so the centre has this value in both
  // coordinates.
  const double incircle = (20 - 10 * std::sqrt(2.0)) / 2;
  struct Row {
    std::string name;
    const double* l[3];
    double ind[2];
    int32_t status;
    double centre[2], r;
  } rows[] = {
      {"triangle, inside", {floor_line, wall, slope}, {2, 2}, 0, {incircle, incircle}, incircle},
      {"two parallel, between", {floor_line, ceiling, wall}, {5, 5}, 0, {5, 5}, 5},
      {"two parallel, outside the strip", {floor_line, ceiling, wall}, {5, 15}, 0, {5, 5}, 5},
      {"two parallel, left of the wall", {wall, floor_line, ceiling}, {-3, -2}, 0, {-5, 5}, 5},
      {"three parallel", {floor_line, ceiling, floor_line}, {5, 5}, 1, {}, 0},
      {"position on a line", {floor_line, wall, slope}, {2, 0}, 1, {}, 0},
      {"a strip and a wall beyond the position", {floor_line, ceiling, far_wall}, {3, 4}, 0, {15, 5}, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double out[5] = {kNaN, kNaN, kNaN};
    ASSERT_EQ(fkci_lll(row.l[0], row.l[1], row.l[2], row.ind, out), row.status);
    if (row.status != 0) continue;
    EXPECT_NEAR(out[0], row.centre[0], 1e-9);
    EXPECT_NEAR(out[1], row.centre[1], 1e-9);
    EXPECT_NEAR(out[2], row.r, 1e-9);
    // All three lines are measured, so a circle that touches only two of them fails even where the
    // radius agrees.
    for (const double* l : row.l) EXPECT_NEAR(std::fabs(l[0] * out[0] + l[1] * out[1] - l[2]), out[2], 1e-9);
  }
}

}  // namespace
