// The circles tangent to three items: every circle the generators return
// is checked independently for touching each input, and the hand-computed
// circles of the classic configurations are looked for among them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draftfn/circles/tangent_kernels.h"
#include "platform/coredata/coredata.h"

namespace {

// Checks the candidate lists for circles tangent to three items, and the small geometry helpers
// beside them. A generator, fkci_apol3 for three circles or fkci_apolcl for two circles and a
// line, fills a FkciCandidates list; fkci_candclean then thins it in place against the same
// inputs, and fkci_candrank orders what is left by the picks. The tests keep that order of calls.
// Points are passed as circles of radius 0, and the tolerance here also becomes the global
// distance tolerance, so rows can place values just inside or just outside it.
constexpr double kTol = 1e-6;

class TangentKernels : public ::testing::Test {
 protected:
  // The kernels' distance tolerance is tied to kTol, so inputs written as kTol / 4 or 3 - 2 * kTol
  // keep their meaning if the constant changes.
  void SetUp() override {
    UNITS.unit_length = 1.0;
    UNITS.distance_tol = kTol;
    UNITS.angle_tol = 1e-6;
  }
};

// An input or an expected result; r = 0 stands for a point.
struct Circle {
  double x, y, r;
};

// Touches: the centre distance is the sum or the difference of the radii
// (a point lies on the circle).
bool touches(const double* c, const Circle& in) {
  double d = std::hypot(c[0] - in.x, c[1] - in.y);
  // For a point both tests reduce to the distance being equal to c[2]. The margin is ten times
  // kTol, which leaves room for inputs the kernels have moved by up to the tolerance.
  return std::fabs(d - (c[2] + in.r)) < 1e-5 || std::fabs(d - std::fabs(c[2] - in.r)) < 1e-5;
}

// The line is a unit normal and an offset; the inner absolute value lets the circle lie on either
// side.
bool touches_line(const double* c, const double* line) {
  return std::fabs(std::fabs(line[0] * c[0] + line[1] * c[1] - line[2]) - c[2]) < 1e-5;
}

// Looks through the whole list, so the order of the candidates does not matter. The radius is
// compared as well as the centre, because two wanted circles can share a centre, as those of the
// equal circles on a triangle do.
bool has(const FkciCandidates& l, Circle want) {
  for (int32_t i = 0; i < l.count; ++i)
    if (std::hypot(l.circle[i][0] - want.x, l.circle[i][1] - want.y) < 1e-6 &&
        std::fabs(l.circle[i][2] - want.r) < 1e-6)
      return true;
  return false;
}

// Generates and cleans in one step. The inputs go to fkci_candclean in the order used for
// generating, and the final 0 goes with three circles, where the tests with a line as third input
// pass 1.
FkciCandidates three(const Circle (&in)[3]) {
  double c[3][5];
  for (int k = 0; k < 3; ++k) {
    c[k][0] = in[k].x;
    c[k][1] = in[k].y;
    c[k][2] = in[k].r;
  }
  FkciCandidates list;
  fkci_apol3(c[0], c[1], c[2], &list);
  const double* inputs[3] = {c[0], c[1], c[2]};
  fkci_candclean(&list, inputs, 0);
  return list;
}

TEST_F(TangentKernels, ThreeCirclesGiveOnlyTouchingCircles) {
  // A count of -1 leaves the number of circles unchecked. Three separate circles give 8, since
  // each can be touched from outside or enclosed, 2 * 2 * 2; for points the two cases coincide, so
  // three points give 1. For the equal circles the middle is 4 / sqrt(3), about 2.309, from each
  // centre, hence radii 1.309 and 3.309.
  struct Row {
    std::string name;
    Circle in[3];
    int32_t count;
    std::vector<Circle> want;
  } rows[] = {
      {"equal circles on a triangle",
       {{0, 0, 1}, {4, 0, 1}, {2, 2 * std::sqrt(3.0), 1}},
       -1,
       {{2, 2 / std::sqrt(3.0), 4 / std::sqrt(3.0) - 1}, {2, 2 / std::sqrt(3.0), 4 / std::sqrt(3.0) + 1}}},
      {"three points", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, 1, {{5, 5, std::sqrt(50.0)}}},
      {"three apart circles of different radii", {{0, 0, 1}, {10, 0, 2}, {3, 8, 1.5}}, 8, {}},
      {"two points and a circle", {{-3, 0, 0}, {3, 0, 0}, {0, 10, 1}}, 2, {}},
      {"points on a line: no circle", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 0, {}},
      {"collinear circles", {{0, 0, 1}, {5, 0, 1}, {10, 0, 2}}, -1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FkciCandidates l = three(row.in);
    if (row.count >= 0) {
      EXPECT_EQ(l.count, row.count);
    }
    for (int32_t i = 0; i < l.count; ++i) {
      const double* c = l.circle[i];
      ASSERT_TRUE(std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]));
      EXPECT_GT(c[2], 0.0);
      for (const Circle& in : row.in) EXPECT_TRUE(touches(c, in)) << c[0] << " " << c[1] << " " << c[2];
      EXPECT_EQ(c[3], 0.0);
      // The last two words must span a full turn, from 0 to 2 pi.
      EXPECT_DOUBLE_EQ(c[4], 2 * M_PI);
    }
    for (const Circle& w : row.want) EXPECT_TRUE(has(l, w)) << w.x << " " << w.y << " " << w.r;
  }
}

TEST_F(TangentKernels, CandidateOnAnInputCentreOrRepeatedIsDropped) {
  // Concentric inputs: the circles about their common centre are dropped.
  FkciCandidates l = three({{0, 0, 1}, {0, 0, 3}, {10, 0, 0}});
  for (int32_t i = 0; i < l.count; ++i) EXPECT_GT(std::hypot(l.circle[i][0], l.circle[i][1]), kTol);
  // Repeats within tol of a later candidate: one is kept.
  FkciCandidates rep;
  rep.count = 3;
  // The first two candidates differ by a quarter of the tolerance and count as one circle; the
  // third is centred on (50, 50), which is also the centre of the third input below.
  double base[3][5] = {{1, 1, 2, 0, 0}, {1 + kTol / 4, 1, 2, 0, 0}, {50, 50, 1, 0, 0}};
  for (int i = 0; i < 3; ++i) std::copy(base[i], base[i] + 5, rep.circle[i]);
  double far[3] = {100, 100, 1};
  // The other two inputs lie far off, so they cannot cause a drop. The surviving candidate touches
  // none of the inputs: cleaning does not test for contact.
  const double* inputs[3] = {far, far, base[2]};
  fkci_candclean(&rep, inputs, 0);
  ASSERT_EQ(rep.count, 1);
  // The later of the two repeats survives. The comparison is tight enough to tell 1 from 1 + kTol
  // / 4.
  EXPECT_DOUBLE_EQ(rep.circle[0][0], 1 + kTol / 4);
}

TEST_F(TangentKernels, TwoCirclesAndALine) {
  const double ground[5] = {0, 1, 0, 0, 0};  // y = 0
  // The count is only a lower bound here. For the two points at height 5 the centre is at x = 5,
  // and 25 + (h - 5)^2 = h^2 gives h = 5, the same as the radius.
  struct Row {
    std::string name;
    Circle a, b;
    int32_t min_count;
    std::vector<Circle> want;
  } rows[] = {
      {"two circles above the line", {0, 5, 1}, {10, 5, 2}, 4, {}},
      {"two points", {0, 5, 0}, {10, 5, 0}, 1, {{5, 5, 5}}},
      {"centres square to the line", {0, 5, 1}, {0, 10, 1}, 1, {}},
      {"a point on the line snapped", {3, 1e-7, 0}, {0, 5, 1}, 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double c1[5] = {row.a.x, row.a.y, row.a.r}, c2[5] = {row.b.x, row.b.y, row.b.r};
    FkciCandidates l;
    fkci_apolcl(c1, c2, ground, &l);
    const double* inputs[3] = {c1, c2, ground};
    // The final 1 goes with a line as the third input, whose words are not a centre and a radius.
    fkci_candclean(&l, inputs, 1);
    EXPECT_GE(l.count, row.min_count);
    for (int32_t i = 0; i < l.count; ++i) {
      const double* c = l.circle[i];
      ASSERT_TRUE(std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]));
      EXPECT_TRUE(touches(c, row.a)) << c[0] << " " << c[1] << " " << c[2];
      EXPECT_TRUE(touches(c, row.b)) << c[0] << " " << c[1] << " " << c[2];
      EXPECT_TRUE(touches_line(c, ground)) << c[0] << " " << c[1] << " " << c[2];
    }
    for (const Circle& w : row.want) EXPECT_TRUE(has(l, w)) << w.x << " " << w.y << " " << w.r;
  }
  // The same circle twice: nothing.
  double c[5] = {0, 5, 1};
  FkciCandidates none;
  fkci_apolcl(c, c, ground, &none);
  EXPECT_EQ(none.count, 0);
}

TEST_F(TangentKernels, MeetingPointsOfCirclesAndLines) {
  // The first row has its centres 8 apart and both radii 5, so the circles meet at x = 4, y = +-3,
  // and the order of the two points is part of the check. Contact from outside has distance 2 = 1
  // + 1, contact from inside 1 = 3 - 2, and each gives a single point.
  struct Row {
    Circle a, b;
    int32_t count;
    double first[2];
  } rows[] = {
      {{0, 0, 5}, {8, 0, 5}, 2, {4, -3}},  // smaller is b: left of b -> a
      {{0, 0, 1}, {2, 0, 1}, 1, {1, 0}},   // touching from outside
      {{0, 0, 3}, {1, 0, 2}, 1, {3, 0}},   // touching from inside
      {{0, 0, 1}, {5, 0, 1}, 0, {}},       // apart
      {{0, 0, 1}, {0, 0, 2}, 0, {}},       // concentric
      {{0, 0, 3}, {0.5, 0, 1}, 0, {}},     // nested
  };
  for (const Row& r : rows) {
    double a[3] = {r.a.x, r.a.y, r.a.r}, b[3] = {r.b.x, r.b.y, r.b.r}, p[2][2];
    int32_t n = fkci_cxc(a, b, p);
    ASSERT_EQ(n, r.count) << r.a.x << " " << r.b.x;
    // Without a meeting point nothing in p is compared.
    if (n > 0) {
      EXPECT_NEAR(p[0][0], r.first[0], 1e-9);
      EXPECT_NEAR(p[0][1], r.first[1], 1e-9);
    }
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(std::hypot(p[i][0] - a[0], p[i][1] - a[1]), a[2], 1e-6);
      EXPECT_NEAR(std::hypot(p[i][0] - b[0], p[i][1] - b[1]), b[2], 1e-6);
    }
  }
  const double line[5] = {0, 1, 2, 0, 0};  // y = 2, direction (1, 0)
  struct LRow {
    double r;
    int32_t count;
    double first_x;
  } lrows[] = {{5, 2, -4}, {3, 1, 0}, {3 - 2 * kTol, 0, 0}};
  // The centre is 3 above the line. Radius 5 gives a half chord of sqrt(25 - 9) = 4, and the first
  // point is the one at -4, so points come in the direction of the line. Radius 3 just touches,
  // while a radius short by twice the tolerance already misses.
  for (const LRow& r : lrows) {
    double c[3] = {0, 5, r.r}, p[2][2];
    ASSERT_EQ(fkci_lxc(c, line, p), r.count) << r.r;
    if (r.count > 0) {
      EXPECT_NEAR(p[0][0], r.first_x, 1e-9);
    }
    for (int32_t i = 0; i < r.count; ++i) EXPECT_NEAR(p[i][1], 2.0, 1e-12);
  }
}

TEST_F(TangentKernels, DiscriminantRoundingCountsAsDoubleRoot) {
  // Against a = 1, a b of -1e-9 must give the same answer as 0, while -1 gives the other one. With
  // a = 0 the rows -1 and 2 give different answers. Both functions must agree on every row.
  struct Row {
    double a, b;
    int32_t ok;
  } rows[] = {{1, 4, 1}, {1, 0, 0}, {1, -1e-9, 0}, {1, -1, 1}, {0, -1, 0}, {0, 2, 1}};
  for (const Row& r : rows) {
    EXPECT_EQ(fkci_rootok(r.a, r.b), r.ok) << r.a << " " << r.b;
    EXPECT_EQ(fkci_rootok2(r.a, r.b), r.ok) << r.a << " " << r.b;
  }
}

TEST_F(TangentKernels, PointsNearACircleOrLineAreMovedOntoIt) {
  double x[3] = {1 + kTol / 2, 10, 0}, y[3] = {0, 0, 20}, r[3] = {0, 0, 1};
  x[2] = 0;
  y[2] = 0;
  // Works in place on split coordinate arrays. The first point lies half a tolerance outside the
  // unit circle at the origin and is pulled back to exactly 1.
  fkci_snap3(x, y, r);
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_DOUBLE_EQ(y[0], 0.0);
  EXPECT_DOUBLE_EQ(x[1], 10.0);  // far from the circle: left alone
  double c[3] = {0, 0, 2}, p[2] = {0, 0}, q[2] = {-5, 0}, out[2];
  // A point at the centre has no direction of its own, so q supplies one: towards (-5, 0) on a
  // circle of radius 2 gives (-2, 0). With q at the centre as well no direction is left, and the
  // call below must return 1.
  EXPECT_EQ(fkci_ontocir(p, c, q, out), 0);  // at the centre: towards q
  EXPECT_DOUBLE_EQ(out[0], -2.0);
  EXPECT_EQ(fkci_ontocir(p, c, p, out), 1);
  // The first point is 5e-7 from the line, within the tolerance, and must land on it exactly; the
  // second is 1 away and must stay.
  double p1[3] = {4, 5e-7, 0}, p2[3] = {4, 1, 0};
  const double line[5] = {0, 1, 0, 0, 0};
  fkci_snapline(p1, p2, line);
  EXPECT_EQ(p1[1], 0.0);
  EXPECT_EQ(p2[1], 1.0);
}

TEST_F(TangentKernels, CandidatesRankedByTheirTouchingPointsNearThePicks) {
  double c[3][5] = {{0, 0, 1}, {4, 0, 1}, {2, 2 * std::sqrt(3.0), 1}};
  FkciCandidates l;
  fkci_apol3(c[0], c[1], c[2], &l);
  const double* inputs[3] = {c[0], c[1], c[2]};
  fkci_candclean(&l, inputs, 0);
  // Picks on the sides of the circles facing the triangle's middle: the
  // circle touching all three from outside comes first; picks on the far
  // sides: the enclosing one.
  const double g[2] = {2, 2 / std::sqrt(3.0)};
  double in_p[3][2], out_p[3][2];
  for (int k = 0; k < 3; ++k) {
    double dx = g[0] - c[k][0], dy = g[1] - c[k][1], d = std::hypot(dx, dy);
    // The circles have radius 1, so adding the unit vector towards the middle lands on the near
    // side of the circle and subtracting it lands on the far side.
    in_p[k][0] = c[k][0] + dx / d;
    in_p[k][1] = c[k][1] + dy / d;
    out_p[k][0] = c[k][0] - dx / d;
    out_p[k][1] = c[k][1] - dy / d;
  }
  const double* picks_in[3] = {in_p[0], in_p[1], in_p[2]};
  fkci_candrank(&l, inputs, picks_in, 0);
  // With a single candidate the ranking would prove nothing, and the loop below would compare no
  // scores.
  ASSERT_GT(l.count, 1);
  EXPECT_NEAR(l.circle[0][2], 4 / std::sqrt(3.0) - 1, 1e-6);
  // A lower score is better, and the scores must be sorted along with their circles.
  for (int32_t i = 1; i < l.count; ++i) EXPECT_LE(l.score[i - 1], l.score[i]);
  const double* picks_out[3] = {out_p[0], out_p[1], out_p[2]};
  // The same list is ranked again with the other picks, so the new order must come from the picks
  // and not from the order the first ranking left.
  fkci_candrank(&l, inputs, picks_out, 0);
  EXPECT_NEAR(l.circle[0][2], 4 / std::sqrt(3.0) + 1, 1e-6);
}

}  // namespace
