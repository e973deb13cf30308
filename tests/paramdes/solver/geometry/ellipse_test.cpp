// Ellipse geometry: parameters, feet, distances, line crossings, the grid
// start of the pair solve, nearest pairs and contact points.
#include "paramdes/solver/geometry/ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/geometry/shapes.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

geometry ellipse_at(double x, double y, double a, double b, vec e = {1, 0}) {
  return {KSL_ELLIPSE, {x, y}, e, a, b};
}

using ksl_test::expect_vec;

// dot(P - E(t), E'(t)): zero at a foot point.
double foot_residual(const vec& p, const geometry_record& g, double t) {
  vec e, d1;
  ellipse_evaluate(&e, &d1, nullptr, g, t);
  return vec_dot(vec_sub(p, e), vec_unit(d1));
}

class EllipseTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
};

TEST_F(EllipseTest, EvaluationFollowsTheCurrentConfiguration) {
  geometry el = ellipse_at(2, 1, 3, 1, {0, 2});  // major axis along +y
  geometry_record r(&el);
  vec p, d1, d2;
  ellipse_evaluate(&p, &d1, &d2, r, 0.0);
  expect_vec(p, 2, 4, 1e-12, "E(0) on the major axis");
  expect_vec(d1, -1, 0, 1e-12, "E'(0) = B, a quarter turn from e");
  expect_vec(d2, 0, -3, 1e-12);
  // Configuration 1 moved by (1, 0) and the major radius doubled.
  current_config(r).translate({1, 0});
  g_set_major_radius(6, r);
  ellipse_point(&p, r, 0.0);
  expect_vec(p, 3, 7, 1e-12, "moved and resized");
  // A radius of zero or below changes nothing.
  g_set_major_radius(0, r);
  g_set_minor_radius(-1, r);
  EXPECT_DOUBLE_EQ(g_ellipse_major_radius(r), 6.0);
  EXPECT_DOUBLE_EQ(g_ellipse_minor_radius(r), 1.0);
}

TEST_F(EllipseTest, ParameterOfADirectionIsReducedIntoOneTurn) {
  geometry el = ellipse_at(1, -2, 3, 1, {1, 1});
  geometry_record r(&el);
  vec c{1, -2};
  struct {
    double t, want;
  } cases[] = {{0.3, 0.3}, {2.5, 2.5}, {-1.0, 2 * kPi - 1.0}, {7.0, 7.0 - 2 * kPi}, {0.0, 0.0}};
  for (const auto& k : cases) {
    vec p;
    ellipse_point(&p, r, k.t);
    EXPECT_NEAR(ellipse_parameter_of(r, vec_sub(p, c)), k.want, 1e-12) << k.t;
  }
  EXPECT_EQ(ellipse_parameter_of(r, {1e-9, 0}), 0.0);
}

TEST_F(EllipseTest, FootPointsAndDistances) {
  geometry el = ellipse_at(0, 0, 3, 1);
  geometry_record r(&el);
  // On the ellipse: distance 0, signed distance about 0.
  vec on;
  ellipse_point(&on, r, 1.1);
  EXPECT_NEAR(ellipse_point_distance(on, r), 0.0, 1e-8);
  EXPECT_NEAR(ellipse_signed_distance(on, r), 0.0, 1e-8);
  // Outside on the axes: the vertices.
  EXPECT_NEAR(ellipse_point_distance({5, 0}, r), 2.0, 1e-9);
  EXPECT_NEAR(ellipse_signed_distance({0, 3}, r), 2.0, 1e-9);
  EXPECT_LT(ellipse_signed_distance({0.1, 0.05}, r), 0.0);
  // A general point outside: the foot satisfies the normal condition.
  int failed = 1;
  vec p{4, 2};
  double t = ellipse_foot_from(p, p, r, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_NEAR(foot_residual(p, r, t), 0.0, 1e-8);
  vec q;
  nearest_point(&q, p, r, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_NEAR(point_distance(p, r), vec_length(vec_sub(p, q)), 1e-9);
}

TEST_F(EllipseTest, InsidePointsStartFromTheShortAxisCrossing) {
  geometry el = ellipse_at(0, 0, 3, 1);
  geometry_record r(&el);
  double t = -5.0;
  ASSERT_TRUE(ellipse_line_crossing(r, {1, 0.5}, {0, -1}, {1, 0.5}, &t));
  EXPECT_NEAR(t, std::acos(1.0 / 3.0), 1e-12);
  vec e;
  ellipse_point(&e, r, t);
  expect_vec(e, 1, 0.9428090415820634, 1e-12);
  // The line misses the ellipse: false and t untouched.
  EXPECT_FALSE(ellipse_line_crossing(r, {4, 0}, {0, 1}, {4, 0}, &t));
  EXPECT_NEAR(t, std::acos(1.0 / 3.0), 1e-12);

  // The foot from that start is the true nearest point: above, not at the
  // far end of the major axis.
  int failed = 1;
  double foot = ellipse_nearest_parameter({1, 0.5}, r, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_NEAR(foot_residual({1, 0.5}, r, foot), 0.0, 1e-8);
  ellipse_point(&e, r, foot);
  EXPECT_GT(e.y, 0.9);
  EXPECT_LT(vec_length(vec_sub(e, {1, 0.5})), 0.5);

  // With the minor radius the larger, the start line runs along e.
  geometry tall = ellipse_at(0, 0, 1, 3);
  geometry_record rt(&tall);
  foot = ellipse_nearest_parameter({0.5, 1}, rt, &failed);
  EXPECT_EQ(failed, 0);
  ellipse_point(&e, rt, foot);
  EXPECT_GT(e.x, 0.9);
  EXPECT_LT(vec_length(vec_sub(e, {0.5, 1})), 0.5);
}

TEST_F(EllipseTest, TangentParameterOfALineTakesTheNearerSide) {
  geometry el = ellipse_at(0, 0, 3, 1);
  geometry_record r(&el);
  vec e;
  ellipse_point(&e, r, ellipse_line_tangent_parameter(r, {0, 5}, {1, 0}));
  expect_vec(e, 0, 1, 1e-12, "line above");
  ellipse_point(&e, r, ellipse_line_tangent_parameter(r, {0, -5}, {1, 0}));
  expect_vec(e, 0, -1, 1e-12, "line below");
  ellipse_point(&e, r, ellipse_line_tangent_parameter(r, {7, 0}, {0, 1}));
  expect_vec(e, 3, 0, 1e-12, "line to the right");
}

TEST_F(EllipseTest, PairStartPicksTheNearestNearParallelGridPair) {
  geometry e1 = ellipse_at(0, 0, 3, 1), e2 = ellipse_at(0, 10, 3, 1);
  geometry_record r1(&e1), r2(&e2);
  double t1 = -1, t2 = -1;
  EXPECT_TRUE(ellipse_pair_start(r1, r2, &t1, &t2));
  // Grid parameters are multiples of 0.8: 1.6 is the one nearest the top of
  // the first, 4.8 the one nearest the bottom of the second.
  EXPECT_DOUBLE_EQ(t1, 1.6);
  EXPECT_DOUBLE_EQ(t2, 4.8);
}

TEST_F(EllipseTest, FarApartEllipsesStillGetAStartAndAPair) {
  // Every grid pair is farther apart than res_linear / res_angular: the
  // start falls back to the nearest grid pair instead of leaving the
  // outputs unset, and the pair solve finds the facing vertices.
  geometry e1 = ellipse_at(0, 0, 3, 1), e2 = ellipse_at(2000, 0, 3, 1);
  geometry_record r1(&e1), r2(&e2);
  double t1 = -1, t2 = -1;
  EXPECT_FALSE(ellipse_pair_start(r1, r2, &t1, &t2));
  EXPECT_DOUBLE_EQ(t1, 0.0);
  EXPECT_DOUBLE_EQ(t2, 3.2);
  curve_help_point h1(r1), h2(r2);
  ASSERT_TRUE(ellipse_nearest_pair(r1, r2, h1, h2));
  expect_vec(h1.point(), 3, 0, 1e-7);
  expect_vec(h2.point(), 1997, 0, 1e-7);
}

TEST_F(EllipseTest, NearestPairByTypeOfTheOtherGeometry) {
  geometry el = ellipse_at(0, 0, 3, 1);
  geometry pt{KSL_POINT, {0, 4}}, ln{KSL_LINE, {0, -6}, {1, 0}};
  geometry circle{KSL_CIRCLE, {5, 0}, {1, 0}, 1};
  geometry other = ellipse_at(0, 5, 2, 1, {0, 1});
  geometry set{KSL_SET};
  geometry_record re(&el), rp(&pt), rl(&ln), rc(&circle), ro(&other), rs(&set);
  struct {
    const geometry_record* g;
    vec on_ellipse, on_other;
    const char* what;
  } cases[] = {
      {&rp, {0, 1}, {0, 4}, "point above"},
      {&rl, {0, -1}, {0, -6}, "line below"},
      {&rc, {3, 0}, {4, 0}, "circle to the right"},
      {&ro, {0, 1}, {0, 3}, "ellipse above"},
  };
  for (const auto& k : cases) {
    vec a, b;
    int failed = 1;
    ellipse_nearest_points(&a, &b, *k.g, re, &failed);
    EXPECT_EQ(failed, 0) << k.what;
    expect_vec(a, k.on_ellipse.x, k.on_ellipse.y, 1e-7, k.what);
    expect_vec(b, k.on_other.x, k.on_other.y, 1e-7, k.what);
    // nearest_points with the ellipse second goes the same way.
    nearest_points(&a, &b, *k.g, re, &failed);
    EXPECT_EQ(failed, 0) << k.what;
    expect_vec(a, k.on_ellipse.x, k.on_ellipse.y, 1e-7, k.what);
  }
  curve_help_point h(re);
  point_help_point hs;
  h.t = 0.25;
  EXPECT_FALSE(ellipse_nearest_pair(re, rs, h, hs));
  EXPECT_EQ(h.t, 0.25);
}

TEST_F(EllipseTest, ContactPointsFollowTheHelpParameter) {
  geometry el = ellipse_at(0, 0, 3, 1);
  geometry ln{KSL_LINE, {0, 2}, {1, 0}};
  geometry_record re(&el), rl(&ln);
  curve_help_point h(re);
  point_help_point on_line;
  // Near the bottom: the tangent parameter is brought within a quarter turn.
  h.t = 3 * kPi / 2 + 0.3;
  ASSERT_TRUE(contact_points(re, h, rl, on_line, h, on_line));
  expect_vec(h.point(), 0, -1, 1e-12, "bottom tangent point");
  expect_vec(on_line.point(), 0, 2, 1e-12);
  // The roles exchanged go the same way.
  h.t = kPi / 2 - 0.2;
  ASSERT_TRUE(contact_points(rl, on_line, re, h, on_line, h));
  expect_vec(h.point(), 0, 1, 1e-12, "top tangent point");

  // A point: the foot from the help parameter, not the global nearest.
  geometry pt{KSL_POINT, {0, 0.5}};
  geometry_record rp(&pt);
  point_help_point at_point;
  h.t = 3 * kPi / 2;
  ASSERT_TRUE(contact_points(re, h, rp, at_point, h, at_point));
  expect_vec(h.point(), 0, -1, 1e-9, "foot on the help point's side");
  expect_vec(at_point.point(), 0, 0.5, 0);
}

TEST_F(EllipseTest, CircleContactsTakeTheSideOfTheCirclesHelpPoint) {
  geometry el = ellipse_at(0, 0, 3, 1);
  geometry_record re(&el);
  curve_help_point h(re);
  point_help_point hc;
  // A circle whose centre lies on the ellipse at its top vertex: along the
  // ellipse's normal there.
  geometry on{KSL_CIRCLE, {0, 1}, {1, 0}, 0.5};
  geometry_record ron(&on);
  h.t = kPi / 2;
  hc.p = {0, 0};
  ASSERT_TRUE(contact_points(re, h, ron, hc, h, hc));
  expect_vec(hc.point(), 0, 0.5, 1e-9, "inner side, nearer the help point");
  hc.p = {0, 9};
  ASSERT_TRUE(contact_points(re, h, ron, hc, h, hc));
  expect_vec(hc.point(), 0, 1.5, 1e-9, "outer side");
  // A circle to the right: the foot of its centre, the near circle point.
  geometry right{KSL_CIRCLE, {5, 0}, {1, 0}, 1};
  geometry_record rr(&right);
  h.t = 0.2;
  hc.p = {4, 0};
  ASSERT_TRUE(contact_points(rr, hc, re, h, hc, h));
  expect_vec(h.point(), 3, 0, 1e-8);
  expect_vec(hc.point(), 4, 0, 1e-8);
}

TEST_F(EllipseTest, TwoEllipsesTouchFromTheirHelpParameters) {
  geometry e1 = ellipse_at(0, 0, 3, 1), e2 = ellipse_at(0, 2, 3, 1);  // touching at (0, 1)
  geometry_record r1(&e1), r2(&e2);
  curve_help_point h1(r1), h2(r2);
  h1.t = kPi / 2 + 0.2;
  h2.t = 3 * kPi / 2 - 0.1;
  ASSERT_TRUE(contact_points(r1, h1, r2, h2, h1, h2));
  expect_vec(h1.point(), 0, 1, 1e-7);
  expect_vec(h2.point(), 0, 1, 1e-7);
}

TEST_F(EllipseTest, PointTermsAreTheRadiusDerivatives) {
  geometry el = ellipse_at(1, 2, 3, 1, {0.6, 0.8});
  geometry_record r(&el);
  const double t = 0.7, h = 1e-6;
  vec Ca, Sb, dTa, dTb;
  ellipse_point_terms(r, t, &Ca, &dTa, &Sb, &dTb);
  auto at = [&](double da, double db, vec* p, vec* T) {
    el.r = 3 + da;
    el.minor = 1 + db;
    vec d1;
    ellipse_evaluate(p, &d1, nullptr, r, t);
    *T = vec_unit(d1);
  };
  vec p0, T0, pa, Ta, pb, Tb;
  at(0, 0, &p0, &T0);
  at(h, 0, &pa, &Ta);
  at(0, h, &pb, &Tb);
  expect_vec(vec_div(vec_sub(pa, p0), h), Ca.x, Ca.y, 1e-6, "dE/da");
  expect_vec(vec_div(vec_sub(pb, p0), h), Sb.x, Sb.y, 1e-6, "dE/db");
  expect_vec(vec_div(vec_sub(Ta, T0), h), dTa.x, dTa.y, 1e-5, "dT/da");
  expect_vec(vec_div(vec_sub(Tb, T0), h), dTb.x, dTb.y, 1e-5, "dT/db");
}

}  // namespace
}  // namespace ksl
