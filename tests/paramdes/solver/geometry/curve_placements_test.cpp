// Two dimensions tie a point or a line to references of which at least one
// is a curve: the Newton runs from the contact parameters, the tangency
// fallbacks, and the results checked against both dimensions.
#include "paramdes/solver/geometry/curve_placements.h"

#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/two_dimension_placements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/geometry/shapes.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

class CurvePlacementsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  // x^2/100 + y^2/36 = 1; its normal perp(tangent) points outwards.
  geometry ellipse{KSL_ELLIPSE, {0, 0}, {1, 0}, 10, 6};
};

using ksl_test::moved_copy;

TEST_F(CurvePlacementsTest, PointByADistanceAndAnOffsetFromAnEllipse) {
  // 5 from Q = (0, 12) and 2 outside the ellipse; started right of the
  // axis, the point stays on that side.
  geometry pt{KSL_POINT, {2, 8.5}}, q{KSL_POINT, {0, 12}};
  geometry_record rp(&pt), rq(&q), re(&ellipse);
  ksl_test::dimension d1 = ksl_test::dimension_of(KSL_DISTANCE, 5), d2 = ksl_test::dimension_of(KSL_DISTANCE, 2);
  dimension_record rec1(&d1, nullptr), rec2(&d2, nullptr);
  rec2.flags1 = 1;
  pair_problem p1{&rp, &rq, &rec1, 1, 0, 5}, p2{&rp, &re, &rec2, 1, 0, 2};
  transform_record out;
  // Through the two-distance table, the curve row exchanging the problems.
  ASSERT_EQ(place_two_distances(p2, p1, 1, out, 0), 2);
  vec x = g_position(moved_copy(rp, out));
  EXPECT_NEAR(vec_length(vec_sub(x, {0, 12})), 5, 1e-8);
  EXPECT_NEAR(point_distance(x, re), 2, 1e-8);
  EXPECT_GT(x.x, 0);
}

TEST_F(CurvePlacementsTest, TouchingCircleIsSolvedByTheFootFallback) {
  // The circle of radius 4 about (0, 12) just touches the offset curve at
  // (0, 8): a double root, where the main run crawls; the watch hands the
  // touching point to the foot function.
  geometry pt{KSL_POINT, {0.7, 8.4}}, q{KSL_POINT, {0, 12}};
  geometry_record rp(&pt), rq(&q), re(&ellipse);
  ksl_test::dimension d1 = ksl_test::dimension_of(KSL_DISTANCE, 4), d2 = ksl_test::dimension_of(KSL_DISTANCE, 2);
  dimension_record rec1(&d1, nullptr), rec2(&d2, nullptr);
  rec2.flags1 = 1;
  pair_problem p1{&rp, &rq, &rec1, 1, 0, 4}, p2{&rp, &re, &rec2, 1, 0, 2};
  transform_record out;
  ASSERT_EQ(place_point_point_curve(p1, p2, 1, out), 2);
  vec x = g_position(moved_copy(rp, out));
  EXPECT_NEAR(x.x, 0, 1e-6);
  EXPECT_NEAR(x.y, 8, 1e-8);
}

TEST_F(CurvePlacementsTest, PointByOffsetsFromALineAndACurve) {
  // 1 from the line y = x (side 1: left of its direction) and 0.5 outside
  // the ellipse, started near the upper crossing.
  geometry pt{KSL_POINT, {3, 6}}, line{KSL_LINE, {0, 0}, {1, 1}};
  geometry_record rp(&pt), rl(&line), re(&ellipse);
  ksl_test::dimension d1 = ksl_test::dimension_of(KSL_DISTANCE, 1), d2 = ksl_test::dimension_of(KSL_DISTANCE, 0.5);
  dimension_record rec1(&d1, nullptr), rec2(&d2, nullptr);
  rec1.flags1 = 1;
  rec2.flags1 = 1;
  pair_problem p1{&rp, &rl, &rec1, 1, 0, 1}, p2{&rp, &re, &rec2, 1, 0, 0.5};
  transform_record out;
  ASSERT_EQ(place_two_distances(p1, p2, 1, out, 1), 2);  // key 52, translating
  vec x = g_position(moved_copy(rp, out));
  EXPECT_NEAR(vec_cross(x, vec_unit({1, 1})), 1, 1e-8);
  EXPECT_NEAR(point_distance(x, re), 0.5, 1e-8);
}

void arctangent(double t, vec* p, vec* d1, vec* d2) {
  if (p) *p = {t, std::atan(t)};
  if (d1) *d1 = {1, 1 / (1 + t * t)};
  if (d2) *d2 = {0, -2 * t / ((1 + t * t) * (1 + t * t))};
}

TEST_F(CurvePlacementsTest, NewtonHalvesOvershootsAndStopsAtTheCurveLimits) {
  // A point on the curve y = atan(x) and on a horizontal line, started at
  // the help parameter 3: the full Newton step overshoots far past the
  // root, so the run halves it.  With limits [-1, 5] and the root at -2,
  // the run aims below the lower limit twice and fails.
  struct row {
    const char* what;
    bool limited;
    double root;  // the line is y = atan(root)
    bool placed;
  } rows[] = {
      {"halving to the root", false, 0.0, true},
      {"root inside the limits", true, 0.5, true},
      {"the same root without limits", false, -2.0, true},
      {"root below the limits", true, -2.0, false},
  };
  for (const row& r : rows) {
    geometry curve{KSL_PARAMETRIC};
    curve.curve = arctangent;
    curve.has_limits = r.limited;
    curve.upper = 5;
    curve.lower = -1;
    geometry pt{KSL_POINT, {3, 1}}, line{KSL_LINE, {0, std::atan(r.root)}, {1, 0}};
    geometry_record rp(&pt), rl(&line), rc(&curve);
    ksl_test::dimension d1 = ksl_test::dimension_of(KSL_DISTANCE, 0), d2 = ksl_test::dimension_of(KSL_DISTANCE, 0);
    dimension_record rec1(&d1, nullptr);
    dimension_record_hp1 rec2(&d2, nullptr, rc);
    rec2.help_point_of(rc)->set_parameter(3.0);
    pair_problem p1{&rp, &rl, &rec1, 1, 0, 0}, p2{&rp, &rc, &rec2, 1, 0, 0};
    transform_record out;
    int result = place_point_line_curve(p1, p2, 0, out);
    EXPECT_EQ(result, r.placed ? 2 : -1) << r.what;
    if (!r.placed) {
      EXPECT_TRUE(out.is_identity()) << r.what;
      continue;
    }
    vec x = g_position(moved_copy(rp, out));
    EXPECT_NEAR(x.x, r.root, 1e-7) << r.what;
    EXPECT_NEAR(x.y, std::atan(r.root), 1e-8) << r.what;
    EXPECT_NEAR(rec2.get_help_parameter(rc), r.root, 1e-7) << r.what;
  }
}

TEST_F(CurvePlacementsTest, PointByOffsetsFromTwoCurves) {
  // 1 outside the ellipse and 0.5 from the parabola y = x^2 - 1 shifted
  // up: a parametric curve answered by the test application, with its
  // help point as the start.
  geometry curve{KSL_PARAMETRIC};
  curve.curve = [](double t, vec* p, vec* d1, vec* d2) {
    if (p) *p = {t, 0.1 * t * t + 4};
    if (d1) *d1 = {1, 0.2 * t};
    if (d2) *d2 = {0, 0.2};
  };
  geometry pt{KSL_POINT, {8.5, 6}};
  geometry_record rp(&pt), re(&ellipse), rc(&curve);
  ksl_test::dimension d1 = ksl_test::dimension_of(KSL_DISTANCE, 1), d2 = ksl_test::dimension_of(KSL_DISTANCE, 0.5);
  dimension_record rec1(&d1, nullptr);
  dimension_record_hp1 rec2(&d2, nullptr, rc);
  rec2.help_point_of(rc)->set_parameter(8.0);
  rec1.flags1 = 1;
  rec2.flags1 = 1;
  pair_problem p1{&rp, &re, &rec1, 1, 0, 1}, p2{&rp, &rc, &rec2, 1, 0, 0.5};
  EXPECT_EQ(record_point_two_curves(p1, p2), 0);
  transform_record out;
  ASSERT_EQ(place_two_distances(p1, p2, 0, out, 0), 2);  // key 60
  vec x = g_position(moved_copy(rp, out));
  EXPECT_NEAR(point_distance(x, re), 1, 1e-8);
  double t = rec2.get_help_parameter(rc);
  vec at{t, 0.1 * t * t + 4};
  vec n = vec_perp(vec_unit({1, 0.2 * t}));
  EXPECT_NEAR(x.x, at.x + 0.5 * n.x, 1e-8);
  EXPECT_NEAR(x.y, at.y + 0.5 * n.y, 1e-8);
}

TEST_F(CurvePlacementsTest, TwoDimensionsToOneEllipseMeetingAtOnePointAreRefused) {
  geometry a{KSL_POINT, {0, 9}}, b{KSL_POINT, {0.5, 9}}, far{KSL_POINT, {0, -9}};
  geometry_record ra(&a), rb(&b), rf(&far), re(&ellipse);
  ksl_test::dimension d = ksl_test::dimension_of(KSL_DISTANCE, 3);
  dimension_record rec1(&d, nullptr), rec2(&d, nullptr);
  pair_problem p1{&ra, &re, &rec1, 1, 0, 0}, p2{&ra, &re, &rec2, 1, 0, 0};
  EXPECT_EQ(record_point_two_curves(p1, p2), -1);
  pair_problem q2{&rf, &re, &rec2, 1, 0, 0};
  EXPECT_EQ(record_point_two_curves(p1, q2), 0);
}

TEST_F(CurvePlacementsTest, LineByAPointDistanceAndAnEllipseOffset) {
  // A line 3 from Q = (0, 14) and touching the ellipse at offset 0: it
  // runs along (sense 1) or against (sense 2) the ellipse's tangent at the
  // contact, with Q and the ellipse on the sides recorded for each.
  geometry q{KSL_POINT, {0, 14}};
  geometry_record rq(&q), re(&ellipse);
  for (int sense : {1, 2}) {
    geometry line{KSL_LINE, {3, 8}, {sense == 1 ? -1.0 : 1.0, 0.1}};
    geometry_record rl(&line);
    ksl_test::dimension d1 = ksl_test::dimension_of(KSL_DISTANCE, 3), d2 = ksl_test::dimension_of(KSL_DISTANCE, 0.0);
    dimension_record rec1(&d1, nullptr), rec2(&d2, nullptr);
    pair_problem p1{&rl, &rq, &rec1, 1, 0, 3}, p2{&rl, &re, &rec2, 1, 0, 0};
    EXPECT_EQ(record_line_point_curve(p1, p2), sense);
    rec1.flags1 = sense == 1 ? 2 : 1;  // Q lies right of a line running left
    rec2.flags1 = sense == 1 ? 1 : 2;
    transform_record out;
    ASSERT_EQ(place_two_distances(p1, p2, sense, out, 0), 2) << sense;  // key 49
    geometry_record m = moved_copy(rl, out);
    vec l0 = g_line_point(m), d = g_line_direction(m);
    EXPECT_NEAR(std::fabs(vec_cross(vec_sub({0, 14}, l0), d)), 3, 1e-8) << sense;
    // Tangent: of the two ellipse points whose tangent is parallel to the
    // line, one lies on it; the line runs with (sense 1) or against that
    // tangent.
    double t0 = std::atan2(-6 * d.x, 10 * d.y);
    double best = 1e9;
    vec tangent{0, 0};
    for (double t : {t0, t0 + kPi}) {
      double off = vec_cross(vec_sub({10 * std::cos(t), 6 * std::sin(t)}, l0), d);
      if (std::fabs(off) < std::fabs(best)) {
        best = off;
        tangent = {-10 * std::sin(t), 6 * std::cos(t)};
      }
    }
    EXPECT_NEAR(best, 0, 1e-8) << sense;
    EXPECT_EQ(vec_dot(tangent, d) > 0, sense == 1);
  }
}

TEST_F(CurvePlacementsTest, LineTangentToTwoEllipses) {
  // Two ellipses side by side with tops at y = 3: the common tangent above
  // them is y = 3, found from a tilted line whose tangents run against it.
  geometry left{KSL_ELLIPSE, {-12, 0}, {1, 0}, 5, 3}, right{KSL_ELLIPSE, {12, 0}, {1, 0}, 5, 3};
  geometry line{KSL_LINE, {0, 4}, {1, 0.05}};
  geometry_record r1(&left), r2(&right), rl(&line);
  ksl_test::dimension d = ksl_test::dimension_of(KSL_DISTANCE, 0);
  dimension_record rec1(&d, nullptr), rec2(&d, nullptr);
  pair_problem p1{&rl, &r1, &rec1, 1, 0, 0}, p2{&rl, &r2, &rec2, 1, 0, 0};
  transform_record out;
  ASSERT_EQ(place_two_distances(p1, p2, 0, out, 0), 2);  // key 61
  geometry_record m = moved_copy(rl, out);
  vec l0 = g_line_point(m), dir = g_line_direction(m);
  EXPECT_NEAR(dir.y, 0, 1e-9);
  EXPECT_GT(dir.x, 0);
  EXPECT_NEAR(l0.y, 3, 1e-8);
  // Translating, a line is not placed by two curves.
  transform_record none;
  EXPECT_EQ(place_two_distances(p1, p2, 0, none, 1), -1);
}

TEST_F(CurvePlacementsTest, LineAtAnAngleAndADistanceFromACurve) {
  // The line turns to 30 degrees from the base about the ellipse's contact
  // point, then moves to 1 outside it.
  geometry base{KSL_LINE, {0, -20}, {1, 0}}, line{KSL_LINE, {0, 8}, {1, 0.2}};
  geometry_record rb(&base), rl(&line), re(&ellipse);
  ksl_test::dimension da = ksl_test::dimension_of(KSL_ANGLE, kPi / 6), dd = ksl_test::dimension_of(KSL_DISTANCE, 1);
  dimension_record reca(&da, nullptr), recd(&dd, nullptr);
  recd.flags1 = 2;  // the line above the top, offset (L0 - P) . perp(d) < 0
  pair_problem pa{&rl, &rb, &reca, 0, 0, kPi / 6}, pd{&rl, &re, &recd, 1, 0, 1};
  transform_record out;
  ASSERT_EQ(place_distance_angle(pd, pa, out), 2);
  geometry_record m = moved_copy(rl, out);
  vec d = g_line_direction(m);
  EXPECT_NEAR(std::atan2(d.y, d.x), kPi / 6, 1e-9);
  // Of the two ellipse points whose tangent runs along d, the nearer lies
  // 1 below the line (on the side of perp(d)).
  double t = std::atan2(-6 * d.x, 10 * d.y);
  double near = 1e9;
  for (double k : {t, t + kPi}) {
    double off = vec_cross(vec_sub({10 * std::cos(k), 6 * std::sin(k)}, g_line_point(m)), d);
    if (std::fabs(off) < std::fabs(near)) near = off;
  }
  EXPECT_NEAR(near, 1, 1e-8);
}

}  // namespace
}  // namespace ksl
