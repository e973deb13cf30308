// The point and line pair routines: placements reach the value on the side
// the recorders saw, measures read it back.
#include "paramdes/solver/geometry/point_line_pairs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

// Checks the routines that bring a point, a circle centre or a line to a given distance or angle
// from another geometry, and those that measure the result. A pair_problem carries the two
// geometries, the dimension and the value. Where a side matters, a recorder first stores it in the
// dimension's flags1; the placement then fills a transform, which the test applies to a copy
// before it measures. The two dimension records belong to the fixture, so a recorded side stays in
// them until something overwrites it.
class PointLinePairsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  static vec moved_position(const geometry_record& g, const transform_record& t) {
    geometry_record copy = g;
    g_apply_transform(t, copy);
    return g_position(copy);
  }
  static vec moved_direction(const geometry_record& g, const transform_record& t) {
    geometry_record copy = g;
    g_apply_transform(t, copy);
    return g_line_direction(copy);
  }
  // Both candidates are built with the value 0.0. The value a placement has to reach is the one in
  // the pair_problem, as the expected 2.5 and 1.5 below show.
  dimension_record distance{nullptr, new ad_candidate(KSL_DISTANCE, 0.0)};
  dimension_record angle{nullptr, new ad_candidate(KSL_ANGLE, 0.0)};
};

// A keeps its direction from B and only the distance changes. From (3, 4) with B at the origin the
// unit direction is (0.6, 0.8), so 10 gives (6, 8); from (1, 0) with B at (4, 0) it is (-1, 0), so
// 2 gives (2, 0).
TEST_F(PointLinePairsTest, PointOntoAPointAlongTheLineThroughIt) {
  struct row {
    vec a, b;
    double value;
    vec expected;
  } rows[] = {
      {{3, 4}, {0, 0}, 10, {6, 8}},
      {{1, 0}, {4, 0}, 2, {2, 0}},
      {{2, 2}, {2, 2}, 5, {7, 2}},  // coincident, no circle: along +x
      {{0, 3}, {0, 0}, 0, {0, 0}},
  };
  for (const row& r : rows) {
    internal_point_record a(r.a.x, r.a.y), b(r.b.x, r.b.y);
    pair_problem p{&a, &b, &distance, 1, 0, r.value};
    transform_record t;
    EXPECT_EQ(place_point_point(p, t), 1);
    vec at = moved_position(a, t);
    EXPECT_NEAR(at.x, r.expected.x, 1e-12);
    EXPECT_NEAR(at.y, r.expected.y, 1e-12);
  }
  // Concentric circles move along the line between their help points.
  ksl_test::geometry ca{KSL_CIRCLE, {1, 1}, {1, 0}, 2}, cb{KSL_CIRCLE, {1, 1}, {1, 0}, 3};
  geometry_record a(&ca), b(&cb);
  ksl_test::dimension app = ksl_test::dimension_of(KSL_DISTANCE, 4);
  // The centres coincide and give no direction, so the help points, keyed by the circle's address,
  // supply it: (1, 3) to (1, 4) is +y, and 4 along it takes the centre from (1, 1) to (1, 5).
  app.help[&ca] = {1, 3};
  app.help[&cb] = {1, 4};
  dimension_record_hp2 rec(&app, nullptr, a, b);
  rec.prepare();
  pair_problem p{&a, &b, &rec, 1, 0, 4};
  transform_record t;
  place_point_point(p, t);
  vec at = moved_position(a, t);
  EXPECT_NEAR(at.x, 1, 1e-12);
  EXPECT_NEAR(at.y, 5, 1e-12);
}

TEST_F(PointLinePairsTest, RecordedSidesAreReproduced) {
  internal_line_record line({1, 1}, {0.6, 0.8});
  vec u = g_line_direction(line);
  const vec points[] = {{3, 0}, {-2, 4}, {1, 1}, {4, 5}, {0.5, 0.3}};
  for (const vec& at : points) {
    internal_point_record point(at.x, at.y);
    // Point against line.
    pair_problem p{&point, &line, &distance, 1, 0, 0.0};
    EXPECT_EQ(record_point_line_side(p), 0);
    int side = distance.flags1;
    // The signed offset from the line: for (3, 0) the cross product of (2, -1) and (0.6, 0.8) is
    // 2.2, which is side 1; for (-2, 4) it is -4.2, which is side 2.
    double before = vec_cross(vec_sub(at, {1, 1}), u);
    EXPECT_EQ(side, before < 0 ? 2 : 1) << at.x << "," << at.y;
    p.value = 2.5;
    transform_record t;
    EXPECT_EQ(place_point_line(p, t), 1);
    double after = vec_cross(vec_sub(moved_position(point, t), {1, 1}), u);
    EXPECT_NEAR(after, side == 1 ? 2.5 : -2.5, 1e-12);
    double measured = 0.0;
    pair_problem q = p;
    geometry_record moved = point;
    g_apply_transform(t, moved);
    // The measure has to read the moved copy. Its result carries no sign, so 2.5 is expected on
    // either side.
    q.moving = &moved;
    EXPECT_EQ(measure_point_line(q, &measured), 1);
    EXPECT_NEAR(measured, 2.5, 1e-12);

    // Line against point: the same side, the line moves.
    pair_problem l{&line, &point, &distance, 0, 0, 0.0};
    // Cleared because the point recorder left the same side in this shared record; without this
    // the check below would hold even if the line recorder wrote nothing.
    distance.flags1 = 0;
    EXPECT_EQ(record_line_point_side(l), 0);
    EXPECT_EQ(distance.flags1, side);
    l.value = 1.5;
    transform_record s;
    EXPECT_EQ(place_line_point(l, s), 1);
    geometry_record moved_line = line;
    g_apply_transform(s, moved_line);
    double offset = vec_cross(vec_sub(at, g_line_point(moved_line)), g_line_direction(moved_line));
    EXPECT_NEAR(offset, side == 1 ? 1.5 : -1.5, 1e-12);
  }
  // A point on the line records side 1, and a zero distance leaves it.
  internal_point_record on(4, 5);
  pair_problem p{&on, &line, &distance, 1, 0, 0.0};
  record_point_line_side(p);
  EXPECT_EQ(distance.flags1, 1);
  transform_record t;
  place_point_line(p, t);
  EXPECT_TRUE(t.is_identity());
}

TEST_F(PointLinePairsTest, LineLineTurnsToTheAngle) {
  // B points along pi/2. With the value pi/4, first_end 1 makes it the angle from A to B, so A
  // ends at pi/4; first_end 0 makes it the angle from B to A, so A ends at 3 pi/4.
  struct row {
    vec a_point, a_dir, b_point, b_dir;
    int first_end;
    double value;
    double expected_direction;  // angle of A's new direction
    vec fixed_point;            // stays where it is
  } rows[] = {
      // Crossing lines turn about their crossing.
      {{0, 0}, {1, 0}, {5, -5}, {0, 1}, 1, kPi / 4, kPi / 4, {5, 0}},
      {{0, 0}, {1, 0}, {5, -5}, {0, 1}, 0, kPi / 4, 3 * kPi / 4, {5, 0}},
      {{0, 0}, {1, 0}, {5, -5}, {0, 1}, 1, kPi / 2, 0.0, {5, 0}},
      // Parallel lines turn about A's line point.
      {{2, 3}, {1, 0}, {0, 0}, {1, 0}, 1, kPi / 2, -kPi / 2, {2, 3}},
  };
  for (const row& r : rows) {
    internal_line_record a(r.a_point, r.a_dir), b(r.b_point, r.b_dir);
    pair_problem p{&a, &b, &angle, r.first_end, 0, r.value};
    transform_record t;
    EXPECT_EQ(solve_line_line(p, t), 1);
    vec d = moved_direction(a, t);
    EXPECT_NEAR(std::atan2(d.y, d.x), r.expected_direction, 1e-12);
    vec f = r.fixed_point;
    t.apply_to_point(f);
    EXPECT_NEAR(f.x, r.fixed_point.x, 1e-12);
    EXPECT_NEAR(f.y, r.fixed_point.y, 1e-12);
    // The measured angle from A to B is the value seen from A's end.
    geometry_record moved = a;
    g_apply_transform(t, moved);
    pair_problem m{&moved, &b, &angle, r.first_end, 0, 0.0};
    double measured = 0.0;
    line_line_angle(m, &measured);
    // With first_end 0, A at 3 pi/4 sees B a quarter of pi behind it, which is 7 pi/4 or 2 pi less
    // the value. The fmod drops whole turns before the comparison.
    double want = r.first_end ? r.value : 2 * kPi - r.value;
    EXPECT_NEAR(std::fmod(measured, 2 * kPi), std::fmod(want, 2 * kPi), 1e-12);
  }
}

TEST_F(PointLinePairsTest, LineDistancesAndMeasures) {
  internal_line_record a({0, 0}, {1, 0}), b({3, 4}, {1, 0}), c({0, 0}, {0, 1});
  pair_problem p{&a, &b, &distance, 1, 0, 0.0};
  EXPECT_EQ(record_line_line_side(p), 1);
  p.value = 6;
  transform_record t;
  EXPECT_EQ(place_line_line_distance(p, t), 1);
  double measured = 0.0;
  geometry_record moved = a;
  g_apply_transform(t, moved);
  pair_problem m{&moved, &b, &distance, 1, 0, 0.0};
  EXPECT_EQ(measure_line_line(m, &measured), 1);
  EXPECT_NEAR(measured, 6, 1e-12);
  // Crossing lines: not parallel, the distance of their line points.
  pair_problem x{&c, &b, &distance, 1, 0, 6};
  EXPECT_EQ(place_line_line_distance(x, t), -1);
  // A return of 0 does not mean the output is untouched here: the distance from (0, 0) to (3, 4)
  // is still written.
  EXPECT_EQ(measure_line_line(x, &measured), 0);
  EXPECT_NEAR(measured, 5, 1e-12);
  // An empty geometry measures nothing.
  geometry_record none;
  pair_problem e{&none, &b, &distance, 1, 0, 0.0};
  measured = 42;
  EXPECT_EQ(pair_measure(e, &measured), 0);
  EXPECT_EQ(measured, 42);
  // The arguments come in the order of atan2, y before x: -pi/2 is raised by a full turn to 1.5
  // pi.
  EXPECT_NEAR(angle_0_2pi(-1, 0), 1.5 * kPi, 1e-15);
}

}  // namespace
}  // namespace ksl
