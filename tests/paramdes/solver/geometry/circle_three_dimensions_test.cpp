// Circle placement by three rim dimensions: the worked fixtures, the sense
// code's choice between the roots, and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/circle_three_dimensions.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/triangle_fixture.h"

namespace ksl {
namespace {

using fixture = ksl_test::triangle_fixture;

class CircleThreeDimensionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  // Sets every rim problem's value so that its effective value is t.
  static void set_effective(pair_problem& p, double t) {
    p.value = 0.0;
    double t0 = circle_triangle::rim_value(p);
    p.value = 1.0;
    double t1 = circle_triangle::rim_value(p);
    p.value = (t - t0) / (t1 - t0);
  }
  static void expect_circle(const fixture& f, const transform_record& t, vec c, double r) {
    vec x = f.moved_centre(t);
    EXPECT_NEAR(x.x, c.x, 1e-9);
    EXPECT_NEAR(x.y, c.y, 1e-9);
    EXPECT_NEAR(f.moved_radius(t), r, 1e-9);
  }
};

TEST_F(CircleThreeDimensionsTest, ThreePointsByTheRootTheCodePicks) {
  // The circle to move starts elsewhere; the points (0, 0), (4, 0), (0, 3).
  const struct {
    double t;
    int sense;
    int answer;
    double r;
  } rows[] = {
      {0.0, 1, 3, 2.5},   // the circle through the three points
      {0.0, 2, -1, 0.0},  // the other root is -2.5
      {1.0, 1, 3, 1.5},   // every rim 1 away from its point
  };
  for (const auto& row : rows) {
    fixture f({9, 9}, 1);
    for (vec p : {vec{0, 0}, vec{4, 0}, vec{0, 3}}) set_effective(f.add({fixture::point, p}), row.t);
    pair_problem* p = f.problems.data();
    transform_record t;
    ASSERT_EQ(place_circle_three_points(p[0], p[1], p[2], row.sense, t), row.answer) << row.sense;
    if (row.answer == 3) expect_circle(f, t, {2, 1.5}, row.r);
  }
}

TEST_F(CircleThreeDimensionsTest, ThreeCollinearPoints) {
  // Equal effective values on collinear points: no circle.
  {
    fixture f({9, 9}, 1);
    for (vec p : {vec{0, 0}, vec{2, 0}, vec{5, 0}}) set_effective(f.add({fixture::point, p}), 0.0);
    pair_problem* p = f.problems.data();
    transform_record t;
    EXPECT_EQ(place_circle_three_points(p[0], p[1], p[2], 1, t), -1);
  }
  // The values of the circle about (1, 2) of radius 1.5: codes 2 and 3 give
  // it back, codes 1 and 4 its mirror image in the line of the points.
  const double near = std::sqrt(5.0) - 1.5, far = std::sqrt(20.0) - 1.5;
  for (int sense = 1; sense <= 4; ++sense) {
    fixture f({9, 9}, 1);
    set_effective(f.add({fixture::point, {0, 0}}), near);
    set_effective(f.add({fixture::point, {2, 0}}), near);
    set_effective(f.add({fixture::point, {5, 0}}), far);
    pair_problem* p = f.problems.data();
    transform_record t;
    ASSERT_EQ(place_circle_three_points(p[0], p[1], p[2], sense, t), 3) << sense;
    expect_circle(f, t, {1, sense == 2 || sense == 3 ? 2.0 : -2.0}, 1.5);
  }
}

TEST_F(CircleThreeDimensionsTest, TwoPointsAndALine) {
  // Through (-2, 0) and (2, 0), touching the line y = -3 from above: the
  // circle about (0, h) with radius h + 3 where 4 + h^2 = (h + 3)^2, h = -5/6.
  fixture f({0, -0.5}, 2.3);
  f.add({fixture::point, {-2, 0}});
  f.add({fixture::point, {2, 0}});
  f.add({fixture::line, {0, -3}, {1, 0}});
  pair_problem* p = f.problems.data();
  for (int i = 0; i < 3; ++i) set_effective(p[i], 0.0);
  p[2].dimension->flags1 = 2;  // the circle lies on the negative side of +x
  transform_record t;
  ASSERT_EQ(place_circle_two_points_line(p[0], p[1], p[2], 1, t), 3);
  expect_circle(f, t, {0, -5.0 / 6.0}, 3.0 - 5.0 / 6.0);

  // Coincident point references: no circle.
  fixture g({0, 0}, 1);
  g.add({fixture::point, {1, 1}});
  g.add({fixture::point, {1, 1}});
  g.add({fixture::line, {0, -3}, {1, 0}});
  pair_problem* q = g.problems.data();
  transform_record u;
  EXPECT_EQ(place_circle_two_points_line(q[0], q[1], q[2], 1, u), -1);
}

TEST_F(CircleThreeDimensionsTest, PointAndTwoLines) {
  // Lines y = 0 and y = 6 run opposite ways (K = 2), the circle between
  // them through (0, 3 + 1.8) ... radius 3 with centre (+-2.4, 3).
  for (int sense : {1, 2}) {
    fixture f({2, 3}, 3);
    f.add({fixture::point, {0, 4.8}});
    f.add({fixture::line, {0, 0}, {-1, 0}});  // centre on its positive side
    f.add({fixture::line, {0, 6}, {1, 0}});
    pair_problem* p = f.problems.data();
    for (int i = 0; i < 3; ++i) set_effective(p[i], 0.0);
    transform_record t;
    ASSERT_EQ(place_circle_point_two_lines(p[0], p[1], p[2], sense, t), 3);
    vec x = f.moved_centre(t);
    EXPECT_NEAR(std::fabs(x.x), 2.4, 1e-9);
    EXPECT_NEAR(x.y, 3, 1e-9);
    EXPECT_NEAR(f.moved_radius(t), 3, 1e-9);
    // A negative point value gives the circle of the positive value with
    // the other code.
    transform_record other;
    p[0].value = 1.0;
    ASSERT_EQ(place_circle_point_two_lines(p[0], p[1], p[2], 3 - sense, other), 3);
    p[0].value = -1.0;
    transform_record negated;
    ASSERT_EQ(place_circle_point_two_lines(p[0], p[1], p[2], sense, negated), 3);
    EXPECT_NEAR(f.moved_centre(negated).x, f.moved_centre(other).x, 1e-9);
    EXPECT_NEAR(f.moved_radius(negated), f.moved_radius(other), 1e-9);
  }
  // The same two lines running the same way: -1.
  fixture f({2, 3}, 3);
  f.add({fixture::point, {0, 4.8}});
  f.add({fixture::line, {0, 0}, {1, 0}});
  f.add({fixture::line, {0, 6}, {1, 0}});
  pair_problem* p = f.problems.data();
  for (int i = 0; i < 3; ++i) set_effective(p[i], 0.0);
  transform_record t;
  EXPECT_EQ(place_circle_point_two_lines(p[0], p[1], p[2], 1, t), -1);
}

TEST_F(CircleThreeDimensionsTest, ThreeLinesIncircleAndExcircle) {
  // The triangle (0, 0), (4, 0), (0, 3): incircle about (1, 1) radius 1;
  // the excircle beyond the hypotenuse about (6, 6) radius 6.
  auto lines = [](fixture& f) {
    f.add({fixture::line, {0, 0}, {1, 0}});
    f.add({fixture::line, {0, 0}, {0, 1}});
    f.add({fixture::line, {4, 0}, {-4, 3}});
  };
  const struct {
    vec drawn;
    double drawn_r;
    vec c;
    double r;
  } rows[] = {{{1.2, 0.9}, 0.5, {1, 1}, 1}, {{5, 5.5}, 4, {6, 6}, 6}};
  for (const auto& row : rows) {
    fixture f(row.drawn, row.drawn_r);
    lines(f);
    pair_problem* p = f.problems.data();
    for (int i = 0; i < 3; ++i) {
      // Sides recorded from the drawn circle; values 0.
      circle_triangle::recorded_direction(p[i], true);
      set_effective(p[i], 0.0);
    }
    transform_record t;
    ASSERT_EQ(place_circle_three_lines(p[0], p[1], p[2], 0, t), 3);
    expect_circle(f, t, row.c, row.r);
  }
  // Three parallel lines: -1.
  fixture f({0, 0}, 1);
  for (double y : {-1.0, 1.0, 3.0}) f.add({fixture::line, {0, y}, {1, 0}});
  pair_problem* p = f.problems.data();
  transform_record t;
  EXPECT_EQ(place_circle_three_lines(p[0], p[1], p[2], 0, t), -1);
}

TEST_F(CircleThreeDimensionsTest, OntoCircleMovesTheCircleItself) {
  fixture f({1, 1}, 2);
  f.add({fixture::circle, {-3, 4}, {1, 0}, 0.75});
  pair_problem& p = f.problems[0];
  EXPECT_EQ(place_circle_onto_circle(p), 3);
  vec c = g_circle_center(*f.drawn);
  EXPECT_NEAR(c.x, -3, 1e-12);
  EXPECT_NEAR(c.y, 4, 1e-12);
  EXPECT_NEAR(g_circle_radius(*f.drawn), 0.75, 1e-12);
}

}  // namespace
}  // namespace ksl
