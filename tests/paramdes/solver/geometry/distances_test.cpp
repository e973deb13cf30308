// Distances, nearest points, contact points and extents of geometries in
// the current configuration.
#include "paramdes/solver/geometry/distances.h"

#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/geometry/shapes.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

using ksl_test::circle_at;
using ksl_test::line_through;
using ksl_test::point_at;

using ksl_test::expect_vec_close;

class DistancesTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
};

TEST_F(DistancesTest, PointDistanceByType) {
  geometry pt = point_at(3, 0), ln = line_through({0, 1}, {2, 0}), c = circle_at(0, 0, 2);
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1}, set{KSL_SET};
  geometry_record rp(&pt), rl(&ln), rc(&c), re(&el), rs(&set), none;
  geometry_record carried(&c);
  carried.type = kCarriedRadiusCircle;
  struct row {
    const geometry_record* g;
    vec p;
    double want;
  } rows[] = {
      {&rp, {0, 4}, 5},      // point: plain distance
      {&rl, {5, -2}, 3},     // line: across, whatever the direction's length
      {&rc, {3, 4}, 3},      // circle: |5 - 2|
      {&rc, {0, 0}, 2},      // its centre
      {&rc, {1, 0}, 1},      // inside
      {&carried, {3, 4}, 3}, // carried-radius circle like a circle
      {&re, {5, 0}, 2},      // ellipse: to its foot
      {&rs, {9, 9}, 0},
      {&none, {9, 9}, 0},
  };
  for (const row& r : rows) EXPECT_DOUBLE_EQ(point_distance(r.p, *r.g), r.want) << r.g->type;
}

TEST_F(DistancesTest, NearestPointAndItsFailureFlag) {
  geometry ln = line_through({0, 1}, {1, 1}), c = circle_at(0, 0, 2);
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1};
  geometry_record rl(&ln), rc(&c), re(&el);
  vec out;
  int flag = 7;
  nearest_point(&out, {0, 0}, rc, &flag);  // the centre goes along (1, 0)
  expect_vec_close(out, 2, 0);
  EXPECT_EQ(flag, 0);
  nearest_point(&out, {0, 5}, rc, nullptr);
  expect_vec_close(out, 0, 2);
  nearest_point(&out, {1, 0}, rl, &flag);  // foot on y = x + 1
  expect_vec_close(out, 0, 1);
  EXPECT_EQ(line_foot({1, 0}, rl).x, out.x);
  nearest_point(&out, {0, 5}, re, &flag);  // the ellipse's foot
  EXPECT_EQ(flag, 0);
  expect_vec_close(out, 0, 1);
}

TEST_F(DistancesTest, NearestPointsOfPointsLinesAndCircles) {
  geometry x_axis = line_through({7, 0}, {1, 0}), c = circle_at(0, 5, 1);
  geometry through = line_through({-3, 5}, {1, 0}), pt = point_at(3, 5);
  geometry_record rx(&x_axis), rc(&c), rt(&through), rp(&pt);
  vec out1, out2;
  int flag = 5;
  // out1 lies on the second geometry, out2 on the first.
  nearest_points(&out1, &out2, rx, rc, &flag);
  expect_vec_close(out2, 0, 0, "line");
  expect_vec_close(out1, 0, 4, "circle");
  EXPECT_EQ(flag, 0);
  // A line through the centre: the centre, and the circle point along
  // (dy, -dx) of the line's direction.
  nearest_points(&out1, &out2, rt, rc, &flag);
  expect_vec_close(out2, 0, 5);
  expect_vec_close(out1, 0, 4);
  // A circle with a line second: roles swapped, still out1 on the line.
  nearest_points(&out1, &out2, rc, rx, &flag);
  expect_vec_close(out1, 0, 0);
  expect_vec_close(out2, 0, 4);
  // Point and circle in either order.
  nearest_points(&out1, &out2, rp, rc, &flag);
  expect_vec_close(out1, 1, 5);
  expect_vec_close(out2, 3, 5);
  nearest_points(&out1, &out2, rc, rp, &flag);
  expect_vec_close(out1, 3, 5);
  expect_vec_close(out2, 1, 5);
  // Two lines: the first's line point and its foot on the second.
  nearest_points(&out1, &out2, rt, rx, &flag);
  expect_vec_close(out2, -3, 5);
  expect_vec_close(out1, -3, 0);
}

TEST_F(DistancesTest, NearestPointsOfTwoCircles) {
  struct row {
    geometry g1, g2;
    vec out1, out2;  // out1 on g2, out2 on g1
    const char* what;
  } rows[] = {
      // Each centre on the other circle: the centres themselves.
      {circle_at(0, 0, 2), circle_at(2, 0, 2), {0, 0}, {2, 0}, "centres on each other"},
      // g1 the larger: from g1's point nearest c2, then back onto g2.
      {circle_at(0, 0, 3), circle_at(10, 0, 1), {9, 0}, {3, 0}, "first larger"},
      // g2 the larger: from g2's point nearest c1.
      {circle_at(0, 0, 1), circle_at(10, 0, 3), {7, 0}, {1, 0}, "second larger"},
      // c1 on g2 although g1 is the smaller one.
      {circle_at(0, 0, 1), circle_at(3, 0, 3), {0, 0}, {1, 0}, "first centre on second"},
  };
  for (row& r : rows) {
    geometry_record a(&r.g1), b(&r.g2);
    vec out1, out2;
    int flag = 9;
    nearest_points(&out1, &out2, a, b, &flag);
    expect_vec_close(out1, r.out1.x, r.out1.y, r.what);
    expect_vec_close(out2, r.out2.x, r.out2.y, r.what);
    EXPECT_EQ(flag, 0) << r.what;
  }
}

TEST_F(DistancesTest, NearestPointsWithEllipsesAndSets) {
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1}, pt = point_at(9, 0), set{KSL_SET};
  geometry c = circle_at(0, 5, 1);
  geometry_record re(&el), rp(&pt), rs(&set), rc(&c);
  vec out1, out2;
  int flag = 5;
  nearest_points(&out1, &out2, re, rp, &flag);  // nearest point on an ellipse
  EXPECT_EQ(flag, 0);
  expect_vec_close(out1, 9, 0);
  expect_vec_close(out2, 3, 0);
  flag = 5;
  nearest_points(&out1, &out2, rc, re, &flag);  // ellipse second
  EXPECT_EQ(flag, 0);
  expect_vec_close(out1, 0, 1);
  expect_vec_close(out2, 0, 4);
  flag = 5;
  nearest_points(&out1, &out2, re, rc, &flag);  // swapped onto the ellipse
  EXPECT_EQ(flag, 0);
  expect_vec_close(out1, 0, 4);
  expect_vec_close(out2, 0, 1);
  flag = 0;
  nearest_points(&out1, &out2, rs, rc, &flag);  // swapped onto the set
  EXPECT_NE(flag, 0);
  flag = 0;
  nearest_points(&out1, &out2, rs, re, &flag);  // the ellipse has no pair with a set
  EXPECT_NE(flag, 0);
}

TEST_F(DistancesTest, ReadsTheCurrentConfiguration) {
  geometry pt = point_at(0, 0), ln = line_through({0, 0}, {1, 0});
  geometry_record rp(&pt), rl(&ln);
  rp.config[0].translate({0, 3});
  rl.config[1].translate({0, 10});  // configuration 2 only
  EXPECT_DOUBLE_EQ(point_distance(g_point_position(rp), rl), 3);
  kit().configuration_index = 2;
  EXPECT_DOUBLE_EQ(point_distance({0, 0}, rl), 10);
  kit().configuration_index = 1;
}

struct contact_fixture {
  point_help_point s1, s2, r1, r2;
};

TEST_F(DistancesTest, ContactPointsOfPointsAndLines) {
  geometry pt = point_at(2, 3), ln = line_through({0, 0}, {1, 0}), ln2 = line_through({5, 1}, {1, 1});
  geometry pt2 = point_at(-1, -1);
  geometry_record rp(&pt), rl(&ln), rl2(&ln2), rp2(&pt2);
  contact_fixture f;
  // A point and a line: the roles are swapped; TRUE with the point's
  // position and its foot on the line.
  EXPECT_EQ(contact_points(rp, f.s1, rl, f.s2, f.r1, f.r2), TRUE);
  expect_vec_close(f.r1.point(), 2, 3);
  expect_vec_close(f.r2.point(), 2, 0);
  EXPECT_EQ(contact_points(rp, f.s1, rp2, f.s2, f.r1, f.r2), TRUE);
  expect_vec_close(f.r1.point(), 2, 3);
  expect_vec_close(f.r2.point(), -1, -1);
  // Two lines: the second's line point and its foot on the first.
  EXPECT_EQ(contact_points(rl, f.s1, rl2, f.s2, f.r1, f.r2), TRUE);
  expect_vec_close(f.r2.point(), 5, 1);
  expect_vec_close(f.r1.point(), 5, 0);
}

TEST_F(DistancesTest, ContactPointsOnCirclesFollowTheHelpPoints) {
  geometry c = circle_at(0, 0, 2), pt = point_at(5, 0), x_axis = line_through({-4, 0}, {1, 0});
  geometry above = line_through({-4, 7}, {1, 0});
  geometry_record rc(&c), rp(&pt), rx(&x_axis), ra(&above);
  contact_fixture f;
  // Point: the nearest circle point, or its antipode when the start lies
  // nearer that.
  f.s1.set_point({-3, 0});
  EXPECT_EQ(contact_points(rc, f.s1, rp, f.s2, f.r1, f.r2), TRUE);
  expect_vec_close(f.r1.point(), -2, 0);
  expect_vec_close(f.r2.point(), 5, 0);
  f.s1.set_point({3, 1});
  contact_points(rc, f.s1, rp, f.s2, f.r1, f.r2);
  expect_vec_close(f.r1.point(), 2, 0);
  // A line away from the centre: the foot of the centre, and the circle
  // point on the same perpendicular on the help point's side.
  f.s1.set_point({0, -5});
  contact_points(rc, f.s1, ra, f.s2, f.r1, f.r2);
  expect_vec_close(f.r2.point(), 0, 7);
  expect_vec_close(f.r1.point(), 0, -2);
  // A line through the centre: the centre, and the circle point along the
  // line's normal, flipped towards the help point.
  f.s1.set_point({0, 1.5});
  contact_points(rc, f.s1, rx, f.s2, f.r1, f.r2);
  expect_vec_close(f.r2.point(), 0, 0);
  expect_vec_close(f.r1.point(), 0, 2);
  f.s1.set_point({0, -1.5});
  contact_points(rc, f.s1, rx, f.s2, f.r1, f.r2);
  expect_vec_close(f.r1.point(), 0, -2);
  // The line first swaps the roles back.
  contact_points(rx, f.s2, rc, f.s1, f.r2, f.r1);
  expect_vec_close(f.r1.point(), 0, -2);
}

TEST_F(DistancesTest, ContactPointsOfTwoCircles) {
  geometry small = circle_at(0, 0, 1), large = circle_at(0, 0, 2), apart = circle_at(10, 0, 3);
  geometry_record rs(&small), rl(&large), ra(&apart);
  contact_fixture f;
  // Concentric: both points on the line through the centre and the larger
  // circle's start point, on the side of each start.
  f.s1.set_point({0.1, 0.5});
  f.s2.set_point({0, 5});
  EXPECT_EQ(contact_points(rs, f.s1, rl, f.s2, f.r1, f.r2), TRUE);
  expect_vec_close(f.r1.point(), 0, 1);
  expect_vec_close(f.r2.point(), 0, 2);
  f.s1.set_point({0.1, -0.5});  // the smaller one's start below the centre
  contact_points(rs, f.s1, rl, f.s2, f.r1, f.r2);
  expect_vec_close(f.r1.point(), 0, -1);
  expect_vec_close(f.r2.point(), 0, 2);
  // Apart: the nearest pair, each flipped towards its own start.
  f.s1.set_point({1, 0});
  f.s2.set_point({13, 0});
  contact_points(rs, f.s1, ra, f.s2, f.r1, f.r2);
  expect_vec_close(f.r1.point(), 1, 0);
  expect_vec_close(f.r2.point(), 13, 0);
  // Starts and results may be the same objects.
  point_help_point h1, h2;
  h1.set_point({-1, 0});
  h2.set_point({7, 0});
  contact_points(rs, h1, ra, h2, h1, h2);
  expect_vec_close(h1.point(), -1, 0);
  expect_vec_close(h2.point(), 7, 0);
}

TEST_F(DistancesTest, ContactPointsWithSetsAndNoGeometryAnswerFalse) {
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1}, set{KSL_SET};
  geometry pt = point_at(1, 1);
  geometry_record re(&el), rs(&set), rp(&pt), none;
  contact_fixture f;
  f.r1.set_point({42, 42});
  EXPECT_EQ(contact_points(rs, f.s1, rp, f.s2, f.r1, f.r2), FALSE);
  EXPECT_EQ(contact_points(rp, f.s1, rs, f.s2, f.r1, f.r2), FALSE);
  EXPECT_EQ(contact_points(re, f.s1, rs, f.s2, f.r1, f.r2), FALSE);
  EXPECT_EQ(contact_points(none, f.s1, re, f.s2, f.r1, f.r2), FALSE);
  EXPECT_EQ(contact_points(rp, f.s1, none, f.s2, f.r1, f.r2), FALSE);
  expect_vec_close(f.r1.point(), 42, 42);  // nothing written
}

TEST_F(DistancesTest, ExtentBox) {
  geometry pt = point_at(-1, 4), c = circle_at(2, 0, 1), ln = line_through({100, 100}, {1, 0});
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 1, 5};
  geometry_record rp(&pt), rc(&c), rl(&ln), re(&el);
  extent_box box;
  g_extend_box(rl, box);
  EXPECT_EQ(box.count, 0);
  g_extend_box(rp, box);
  EXPECT_FALSE(extent_valid(box));
  g_extend_box(rc, box);
  EXPECT_EQ(box.count, 3);
  EXPECT_DOUBLE_EQ(box.min_x, -1);
  EXPECT_DOUBLE_EQ(box.max_x, 3);
  EXPECT_DOUBLE_EQ(box.min_y, -1);
  EXPECT_DOUBLE_EQ(box.max_y, 4);
  EXPECT_DOUBLE_EQ(extent_size(box), 5);
  g_extend_box(re, box);  // the larger radius in both directions
  EXPECT_DOUBLE_EQ(box.min_x, -5);
  EXPECT_DOUBLE_EQ(box.max_y, 5);
  EXPECT_DOUBLE_EQ(box.max_x, 5);
  expect_vec_close(extent_centre(box), 0, 0);
}

}  // namespace
}  // namespace ksl
