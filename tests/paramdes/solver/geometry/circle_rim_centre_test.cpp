// Circle placement by two rim dimensions and one centre dimension: the
// patterns' special cases, the circle through a point touching a line with
// its centre reference on either side, and the dispatch refusing a
// placement that misses the centre dimension.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/circle_rim_centre.h"
#include "paramdes/solver/geometry/triangle_sense.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/pair_dispatch.h"
#include "tests/paramdes/solver/graph_fixture.h"
#include "tests/paramdes/solver/triangle_fixture.h"

namespace ksl {
namespace {

using fixture = ksl_test::triangle_fixture;

class CircleRimCentreTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  static void expect_circle(const fixture& f, const transform_record& t, vec c, double r) {
    vec x = f.moved_centre(t);
    EXPECT_NEAR(x.x, c.x, 1e-9);
    EXPECT_NEAR(x.y, c.y, 1e-9);
    EXPECT_NEAR(f.moved_radius(t), r, 1e-9);
  }
};

TEST_F(CircleRimCentreTest, TwoPointsAndACentrePoint) {
  // Coincident rim points: the centre on the line P3-P1 at v, on the
  // present centre's side; the circle keeps a freedom.
  {
    fixture f({1, 5}, 1);
    f.add({fixture::point, {0, 2}});
    f.add({fixture::point, {0, 2}});
    pair_problem& c = f.add({fixture::point, {0, 0}, {1, 0}, 1, true});
    c.value = 3;
    pair_problem* p = f.problems.data();
    p[0].value = p[1].value = 0;
    transform_record t;
    ASSERT_EQ(place_circle_two_points_centre_point(p[0], p[1], p[2], 1, t), 2);
    expect_circle(f, t, {0, 3}, 1);
  }
  // v exactly the distance of P3 from the bisector: one circle, any code.
  for (int sense : {1, 2}) {
    fixture f({0, 1}, 1);
    f.add({fixture::point, {-2, 0}});
    f.add({fixture::point, {2, 0}});
    pair_problem& c = f.add({fixture::point, {5, 3}, {1, 0}, 1, true});
    c.value = 5;
    pair_problem* p = f.problems.data();
    p[0].value = p[1].value = 0;
    transform_record t;
    ASSERT_EQ(place_circle_two_points_centre_point(p[0], p[1], p[2], sense, t), 3);
    expect_circle(f, t, {0, 3}, std::sqrt(13.0));
    // Closer than the bisector: no circle.
    p[2].value = 4;
    transform_record u;
    EXPECT_EQ(place_circle_two_points_centre_point(p[0], p[1], p[2], sense, u), -1);
  }
}

TEST_F(CircleRimCentreTest, PointLineCentrePointOnEitherSideOfTheRimPoint) {
  // The circle about (0, 2) of radius 2 touches y = 0 and passes through
  // P1 = (sqrt 3, 3); P3 lies on the normal through P1, below P1 (P1 - P3
  // along the normal away from the line) or above it (towards the line).
  // Both drawings are placed back, with the centre at v from P3.
  const double s3 = std::sqrt(3.0);
  for (double y3 : {1.0, 6.0, -4.0, 9.0}) {
    fixture f({0, 2}, 2);
    f.add({fixture::point, {s3, 3}});
    f.add({fixture::line, {-5, 0}, {1, 0}});
    f.add({fixture::point, {s3, y3}, {1, 0}, 1, true});
    pair_problem* p = f.problems.data();
    int sense = record_circle_point_line_centre_point(p[0], p[1], p[2]);
    transform_record t;
    ASSERT_EQ(place_circle_point_line_centre_point(p[0], p[1], p[2], sense, t), 3) << y3;
    expect_circle(f, t, {0, 2}, 2);
    // A new centre distance: still through P1, touching the line, at v.
    p[2].value += 0.25;
    transform_record u;
    ASSERT_EQ(place_circle_point_line_centre_point(p[0], p[1], p[2], sense, u), 3) << y3;
    EXPECT_TRUE(f.holds(u, 1e-9)) << y3;
  }
  // P1 on the line: the centre on the normal at P1, on the recorded sides.
  {
    fixture f({0, 2}, 2);
    f.add({fixture::point, {0, 0}});
    f.add({fixture::line, {-5, 0}, {1, 0}});
    f.add({fixture::point, {3, 7}, {1, 0}, 1, true});
    pair_problem* p = f.problems.data();
    int sense = record_circle_point_line_centre_point(p[0], p[1], p[2]);
    p[2].value = std::sqrt(9.0 + 16.0);  // centre (0, 3)
    transform_record t;
    ASSERT_EQ(place_circle_point_line_centre_point(p[0], p[1], p[2], sense, t), 3);
    expect_circle(f, t, {0, 3}, 3);
  }
  // A rim value other than 0, and P3 off the normal through P1: -1.
  {
    fixture f({0, 2}, 2);
    f.add({fixture::point, {s3, 3}});
    f.add({fixture::line, {-5, 0}, {1, 0}});
    f.add({fixture::point, {s3 + 1, 6}, {1, 0}, 1, true});
    pair_problem* p = f.problems.data();
    int sense = record_circle_point_line_centre_point(p[0], p[1], p[2]);
    transform_record t;
    EXPECT_EQ(place_circle_point_line_centre_point(p[0], p[1], p[2], sense, t), -1);
    p[2].reference = f.refs[0].get();  // P3 := P1, on the normal
    p[0].value = 0.5;
    transform_record u;
    EXPECT_EQ(place_circle_point_line_centre_point(p[0], p[1], p[2], sense, u), -1);
  }
}

TEST_F(CircleRimCentreTest, TwoLinesAndACentrePoint) {
  // Opposed parallel lines 6 apart, rim values 0: radius 3, centre on the
  // mid-line at v from P3; a negative v is the other code's circle.
  for (int sense : {1, 2}) {
    fixture f({1, 3}, 2);
    f.add({fixture::line, {0, 0}, {-1, 0}});
    f.add({fixture::line, {0, 6}, {1, 0}});
    pair_problem& c = f.add({fixture::point, {0, 0}, {1, 0}, 1, true});
    c.value = 5;
    pair_problem* p = f.problems.data();
    p[0].value = p[1].value = 0;
    transform_record t;
    ASSERT_EQ(place_circle_two_lines_centre_point(p[0], p[1], p[2], sense, t), 3);
    vec x = f.moved_centre(t);
    EXPECT_NEAR(x.y, 3, 1e-9);
    EXPECT_NEAR(std::fabs(x.x), 4, 1e-9);
    EXPECT_NEAR(f.moved_radius(t), 3, 1e-9);
    p[2].value = -5;
    transform_record other;
    ASSERT_EQ(place_circle_two_lines_centre_point(p[0], p[1], p[2], 3 - sense, other), 3);
    EXPECT_NEAR(f.moved_centre(other).x, x.x, 1e-9);
  }
  // The same lines running the same way: -1.
  fixture f({1, 3}, 2);
  f.add({fixture::line, {0, 0}, {1, 0}});
  f.add({fixture::line, {0, 6}, {1, 0}});
  pair_problem& c = f.add({fixture::point, {0, 0}, {1, 0}, 1, true});
  c.value = 5;
  pair_problem* p = f.problems.data();
  transform_record t;
  EXPECT_EQ(place_circle_two_lines_centre_point(p[0], p[1], p[2], 1, t), -1);
}

TEST_F(CircleRimCentreTest, TwoPointsAndACentreLineAcrossTheirChord) {
  // The centre line x = 0 is perpendicular to P1P2: with equal rim values
  // the radius stays and the code picks the side.
  for (int sense : {1, 2}) {
    fixture f({0.5, 1}, 3);
    f.add({fixture::point, {-2, 0}});
    f.add({fixture::point, {2, 0}});
    pair_problem& c = f.add({fixture::line, {0, -1}, {0, 1}, 1, true});
    c.value = 0;
    pair_problem* p = f.problems.data();
    p[0].value = p[1].value = 0;
    transform_record t;
    ASSERT_EQ(place_circle_two_points_centre_line(p[0], p[1], p[2], sense, t), 3);
    double h = std::sqrt(5.0);
    expect_circle(f, t, {0, sense == 1 ? h : -h}, 3);
  }
}

TEST_F(CircleRimCentreTest, TwoLinesAndACentreLine) {
  // Rim lines y = 0 and x = 0 (the centre on their positive sides) and the
  // centre on y = 2: X = (2, 2), R = 2.
  fixture f({1, 1}, 0.5);
  f.add({fixture::line, {0, 0}, {-1, 0}});
  f.add({fixture::line, {0, 0}, {0, 1}});
  pair_problem& c = f.add({fixture::line, {0, 2}, {-1, 0}, 1, true});
  c.value = 0;
  pair_problem* p = f.problems.data();
  p[0].value = p[1].value = 0;
  transform_record t;
  ASSERT_EQ(place_circle_two_lines_centre_line(p[0], p[1], p[2], 0, t), 3);
  expect_circle(f, t, {2, 2}, 2);
  // The centre line parallel to the bisector direction u1 - u2: the centre
  // only moves across it, and both rim lines must agree on the radius.
  fixture g({1, 1}, 0.5);
  g.add({fixture::line, {0, 0}, {-1, 0}});
  g.add({fixture::line, {0, 0}, {0, 1}});
  pair_problem& d = g.add({fixture::line, {0, 0}, {-1, -1}, 1, true});
  pair_problem* q = g.problems.data();
  q[0].value = q[1].value = 0;
  d.value = 0;
  transform_record u;
  ASSERT_EQ(place_circle_two_lines_centre_line(q[0], q[1], q[2], 0, u), 3);
  expect_circle(g, u, {1, 1}, 1);
  d.value = 0.5;  // off the bisector: the two radii differ
  transform_record w;
  EXPECT_EQ(place_circle_two_lines_centre_line(q[0], q[1], q[2], 0, w), -1);
}

// The dispatch: a circle through two fixed points whose centre point (a
// point of the circle's rigid group) keeps a distance from a third.
class CircleRimCentreDispatchTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
  static d_link* at(d_node* d, geometry_node* n) {
    return d->first_end() == n ? d->link1() : d->link2();
  }
};

TEST_F(CircleRimCentreDispatchTest, CentreDistanceMustHoldAfterThePlacement) {
  for (bool at_centre : {true, false}) {
    geometry_node* c = add(KSL_CIRCLE, {0.5, 2}, 2);
    // The end of the centre dimension: the circle's centre point, or a
    // point of its rigid group that is not the centre.
    geometry_node* e = add(KSL_POINT, at_centre ? vec{0.5, 2} : vec{1.5, 2});
    geometry_node* p = add(KSL_POINT, {-2, 0});
    geometry_node* q = add(KSL_POINT, {2, 0});
    geometry_node* f = add(KSL_POINT, {0, -4});
    for (geometry_node* n : {p, q, f}) sys.fix(n);
    c->rigid_part = e->rigid_part = 1;
    p->rigid_part = 2;
    q->rigid_part = 3;
    f->rigid_part = 4;
    d_node* dp = join(KSL_DISTANCE, p, c, 0);
    d_node* dq = join(KSL_DISTANCE, q, c, 0);
    d_node* df = join(KSL_DISTANCE, e, f, 7);  // the centre at (0, 3)
    ASSERT_TRUE(c->has_free_radius());
    int sense = record_three_sense(c, at(dp, c), at(dq, c), at(df, e));
    ASSERT_GT(sense, 0);
    transform_record t;
    int answer = place_three(c, at(dp, c), at(dq, c), at(df, e), sense, 0, t);
    if (at_centre) {
      ASSERT_EQ(answer, 3);
      geometry_record moved = c->geometry;
      g_apply_transform(t, moved);
      EXPECT_NEAR(g_circle_center(moved).x, 0, 1e-9);
      EXPECT_NEAR(g_circle_center(moved).y, 3, 1e-9);
      EXPECT_NEAR(g_circle_radius(moved), std::sqrt(13.0), 1e-9);
    } else {
      // The rim dimensions hold, but the dimensioned point ends about
      // 7.07 from f.
      EXPECT_EQ(answer, -1);
    }
  }
}

}  // namespace
}  // namespace ksl
