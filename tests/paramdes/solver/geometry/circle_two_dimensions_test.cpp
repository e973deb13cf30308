// A circle with a free radius by two dimensions: it keeps its radius when
// the two dimensions allow, else takes the radius at which their loci just
// touch; the radius fit after a centre placement; the ellipse move.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/circle_two_dimensions.h"
#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

// Orientation codes by their signs (s1, s2, s3): 4 is (+, +, +), so the
// value of a first end falls as the radius grows; 1 is (-, +, +), the gap
// between two circles.
constexpr int kShrinking = 4;
constexpr int kGap = 1;

class CircleTwoDimensionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  static geometry_record placed(const geometry_record& g, const transform_record& t) {
    geometry_record copy = g;
    g_apply_transform(t, copy);
    return copy;
  }
  dimension_record d1{nullptr, new ad_candidate(KSL_DISTANCE, 0.0)};
  dimension_record d2{nullptr, new ad_candidate(KSL_DISTANCE, 0.0)};
};

// Centre distances 3 and 3 from two points 10 apart cannot meet with
// radius 1: with both values growing with the radius (radius-free parts 2
// and 2) the radius becomes 3 and the centre the touching point (5, 0).
// Compatible values keep the radius; differing signs need the inner fit.
TEST_F(CircleTwoDimensionsTest, TwoPointsChangeTheRadiusOnlyWhenIncompatible) {
  geometry b1_g{KSL_POINT, {0, 0}}, b2_g{KSL_POINT, {10, 0}};
  geometry_record b1(&b1_g), b2(&b2_g);
  struct row {
    double ra, m1, m2;
    int code2;  // the second dimension's orientation code
    double radius;
    vec centre;
  } rows[] = {
      {1, 3, 3, 0, 3, {5, 0}},
      {1, 6, 8, 0, 1, {3.6, 4.8}},
      // Opposite signs, |m1| - |m2| > D: the radius-free parts 9 and 3 give
      // radius 2, values 11 and 1, touching inside at (11, 0).
      {5, 14, -2, kShrinking, 2, {11, 0}},
  };
  for (const row& r : rows) {
    geometry a_g{KSL_CIRCLE, {4, 2}, {1, 0}, r.ra};
    geometry_record a(&a_g);
    pair_problem p1{&a, &b1, &d1, 1, 0, r.m1}, p2{&a, &b2, &d2, 1, r.code2, r.m2};
    int sense = record_two_points(p1, p2);
    p1.value = r.m1;
    p2.value = r.m2;
    transform_record t;
    ASSERT_EQ(place_circle_two_points(p1, p2, sense, t), 2) << r.m1 << " " << r.m2;
    geometry_record moved = placed(a, t);
    vec c = g_circle_center(moved);
    if (r.m1 == 3) {
      // The loci cannot meet at the drawn radius: the circle goes to the
      // member of the family (a hyperbola of centres) nearest its drawing,
      // off the line of centres, not to the one where the loci touch.
      EXPECT_NEAR(vec_length(c), p1.value, 1e-9);
      EXPECT_NEAR(vec_distance(c, vec{10, 0}), p2.value, 1e-9);
      EXPECT_NEAR(p1.value - g_circle_radius(moved), 2, 1e-9);
      EXPECT_LT(std::hypot(c.x - 4, c.y - 2, g_circle_radius(moved) - 1),
                std::hypot(r.centre.x - 4, r.centre.y - 2, r.radius - 1) - 0.1);
      continue;
    }
    EXPECT_NEAR(g_circle_radius(moved), r.radius, 1e-9) << r.m1 << " " << r.m2;
    EXPECT_NEAR(c.x, r.centre.x, 1e-6) << r.m1 << " " << r.m2;
    EXPECT_NEAR(c.y, r.centre.y, 1e-6) << r.m1 << " " << r.m2;
  }
}

TEST_F(CircleTwoDimensionsTest, PointAndLine) {
  geometry line_g{KSL_LINE, {0, 0}, {1, 0}};
  geometry_record line(&line_g);
  // A point 4 above the line; centre distances 1 from the point and 1 from
  // the line on the point's side cannot meet (the loci are 3 apart): the
  // radius grows to where they touch.
  {
    geometry b_g{KSL_POINT, {0, 4}}, a_g{KSL_CIRCLE, {1, 2}, {1, 0}, 1};
    geometry_record b(&b_g), a(&a_g);
    pair_problem pp{&a, &b, &d1, 1, 0, 1}, pl{&a, &line, &d2, 1, 0, 1};
    d2.flags1 = 2;  // the circle lies above the line, as the point does
    int sense = record_point_line(pp, pl);
    transform_record t;
    ASSERT_EQ(place_circle_point_line(pp, pl, sense, t), 2);
    geometry_record moved = placed(a, t);
    // Radius 2 would make the values 2 and 2, the loci touching at (0, 2);
    // the circle goes instead to the member of the family (a parabola of
    // centres) nearest its drawing, the values following its radius.
    vec c = g_circle_center(moved);
    double r = g_circle_radius(moved);
    EXPECT_NEAR(vec_distance(c, vec{0, 4}), 1 + r - 1, 1e-9);
    EXPECT_NEAR(c.y, r, 1e-9);
    EXPECT_NEAR(pp.value, r, 1e-9);
    EXPECT_NEAR(pl.value, r, 1e-9);
    EXPECT_LT(std::hypot(c.x - 1, c.y - 2, r - 1), std::hypot(1.0, 0.0, 1.0) - 0.1);
  }
  // The point on the line with equal signs: no radius change.
  {
    geometry b_g{KSL_POINT, {2, 0}}, a_g{KSL_CIRCLE, {3, 3}, {1, 0}, 1.5};
    geometry_record b(&b_g), a(&a_g);
    pair_problem pp{&a, &b, &d1, 1, 0, 5}, pl{&a, &line, &d2, 1, 0, 3};
    d2.flags1 = 2;
    int sense = record_point_line(pp, pl);
    transform_record t;
    ASSERT_EQ(place_circle_point_line(pp, pl, sense, t), 2);
    EXPECT_DOUBLE_EQ(t.radius_scale, 1.0);
  }
}

TEST_F(CircleTwoDimensionsTest, TwoLines) {
  geometry a_g{KSL_CIRCLE, {2, 2}, {1, 0}, 1};
  geometry_record a(&a_g);
  // Parallel lines without orientation codes: nothing fixes the radius.
  geometry low_g{KSL_LINE, {0, 0}, {1, 0}}, high_g{KSL_LINE, {0, 6}, {1, 0}};
  geometry_record low(&low_g), high(&high_g);
  d1.flags1 = d2.flags1 = 1;
  {
    pair_problem p1{&a, &low, &d1, 1, 0, 0}, p2{&a, &high, &d2, 1, 0, 0};
    transform_record t;
    EXPECT_EQ(place_circle_two_lines(p1, p2, 0, t), -1);
  }
  // With codes and zero offsets: the circle fills the gap, centred at the
  // foot of the old centre on the midline.
  {
    pair_problem p1{&a, &low, &d1, 1, measure_orientation(a, low, d1), 0},
        p2{&a, &high, &d2, 1, measure_orientation(a, high, d2), 0};
    transform_record t;
    ASSERT_EQ(place_circle_two_lines(p1, p2, 0, t), 2);
    geometry_record moved = placed(a, t);
    EXPECT_NEAR(g_circle_radius(moved), 3, 1e-12);
    EXPECT_NEAR(g_circle_center(moved).x, 2, 1e-12);
    EXPECT_NEAR(g_circle_center(moved).y, 3, 1e-12);
  }
  // Perpendicular lines, a code on the second only: the radius stays, the
  // centre moves onto the first line's offset and the radius beyond the
  // second's.
  {
    geometry x_g{KSL_LINE, {0, 0}, {1, 0}}, y_g{KSL_LINE, {0, 0}, {0, 1}};
    geometry_record x(&x_g), y(&y_g);
    pair_problem p1{&a, &x, &d1, 1, 0, 0}, p2{&a, &y, &d2, 1, measure_orientation(a, y, d2), 0};
    transform_record t;
    ASSERT_EQ(place_circle_two_lines(p1, p2, 0, t), 2);
    geometry_record moved = placed(a, t);
    EXPECT_DOUBLE_EQ(t.radius_scale, 1.0);
    EXPECT_NEAR(g_circle_center(moved).x, 1, 1e-12);
    EXPECT_NEAR(g_circle_center(moved).y, 0, 1e-12);
  }
  pair_problem p1{&a, &low, &d1, 1, 0, 0}, p2{&a, &high, &d2, 1, 0, 0};
  int before = d1.flags1;
  EXPECT_EQ(record_two_lines(p1, p2), 0);
  EXPECT_EQ(d1.flags1, before);
}

TEST_F(CircleTwoDimensionsTest, RadiusFit) {
  geometry a_g{KSL_CIRCLE, {7, 7}, {1, 0}, 1}, at_g{KSL_POINT, {0, 0}};
  geometry b_g{KSL_CIRCLE, {5, 0}, {1, 0}, 1};
  geometry_record a(&a_g), at(&at_g), b(&b_g);
  // A gap of 2 to a circle of radius 1 whose centre is 5 away: radius 2,
  // and the circle moved to where its centre must be.
  dimension_record gap{nullptr, new ad_candidate(KSL_DISTANCE, 2.0)};
  pair_problem p{&a, &b, &gap, 1, kGap, 2};
  transform_record t;
  ASSERT_EQ(fit_circle_radius(at, p, t), 3);
  geometry_record moved = placed(a, t);
  EXPECT_NEAR(g_circle_radius(moved), 2, 1e-12);
  EXPECT_NEAR(g_circle_center(moved).x, 0, 1e-12);
  EXPECT_NEAR(g_circle_center(moved).y, 0, 1e-12);
  // A gap that leaves no radius: -1.
  p.value = 4;
  transform_record none;
  EXPECT_EQ(fit_circle_radius(at, p, none), -1);

  // place_by_radius moves the circle's own record and checks the result.
  p.value = 2;
  EXPECT_EQ(place_by_radius(at, p), 3);
  EXPECT_NEAR(g_circle_radius(a), 2, 1e-12);
  EXPECT_NEAR(g_circle_center(a).x, 0, 1e-12);
}

TEST_F(CircleTwoDimensionsTest, EllipseOntoEllipse) {
  geometry e_g{KSL_ELLIPSE, {1, 1}, {1, 0}, 2, 1}, f_g{KSL_ELLIPSE, {4, -2}, {0, 1}, 5, 3};
  geometry_record e(&e_g), f(&f_g);
  pair_problem p{&e, &f, &d1, 1, 0, 0};
  EXPECT_EQ(place_ellipse_onto_ellipse(p), 5);
  vec c, d;
  g_ellipse_center(&c, e);
  g_ellipse_direction(&d, e);
  EXPECT_NEAR(c.x, 4, 1e-12);
  EXPECT_NEAR(c.y, -2, 1e-12);
  EXPECT_NEAR(d.x, 0, 1e-12);
  EXPECT_NEAR(d.y, 1, 1e-12);
  EXPECT_NEAR(g_ellipse_major_radius(e), 5, 1e-12);
  EXPECT_NEAR(g_ellipse_minor_radius(e), 3, 1e-12);
}

}  // namespace
}  // namespace ksl
