// Two-dimension placements of points and lines: the two-circle and
// line-circle intersections choose the solution the recorder saw, the rigid
// pair of parallel lines is turned when translating cannot meet both
// offsets, and the symmetric halves hand over to the mirror placements.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/point_line_pairs.h"
#include "paramdes/solver/geometry/two_dimension_placements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/geometry/shapes.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::moved_position;

class TwoDimensionPlacementsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  dimension_record d1{nullptr, new ad_candidate(KSL_DISTANCE, 0.0)};
  dimension_record d2{nullptr, new ad_candidate(KSL_DISTANCE, 0.0)};
};

// A point at distances 3 and 4 from two points 5 apart has two places,
// (1.8, 2.4) and (1.8, -2.4): each drawn side is kept, and a negative value
// of one dimension takes the other place.
TEST_F(TwoDimensionPlacementsTest, TwoCirclesKeepTheDrawnSide) {
  internal_point_record r1(0, 0), r2(5, 0);
  struct row {
    vec drawn;
    double v1, v2;
    double expected_y;
  } rows[] = {
      {{2, 1}, 3, 4, 2.4},
      {{1, -3}, 3, 4, -2.4},
      {{2, 1}, -3, 4, -2.4},
      {{1, -3}, 3, -4, 2.4},
      {{2, 1}, -3, -4, 2.4},
  };
  for (const row& r : rows) {
    internal_point_record m(r.drawn.x, r.drawn.y);
    pair_problem p1{&m, &r1, &d1, 1, 0, 0.0}, p2{&m, &r2, &d2, 1, 0, 0.0};
    int sense = record_two_distances(p1, p2, 1);
    EXPECT_GE(sense, 1);
    EXPECT_LE(sense, 4);
    p1.value = r.v1;
    p2.value = r.v2;
    for (int translate_only : {1, 0}) {
      transform_record t;
      EXPECT_EQ(place_two_distances(p1, p2, sense, t, translate_only), 2);
      vec at = moved_position(m, t);
      EXPECT_NEAR(at.x, 1.8, 1e-12) << r.drawn.y << " " << r.v1 << " " << r.v2;
      EXPECT_NEAR(at.y, r.expected_y, 1e-12) << r.drawn.y << " " << r.v1 << " " << r.v2;
    }
  }
}

TEST_F(TwoDimensionPlacementsTest, TwoCirclesTouchingApartAndConcentric) {
  internal_point_record m(1, 1);
  struct row {
    vec r1, r2;
    double v1, v2;
    int answer;
    vec expected;
  } rows[] = {
      {{0, 0}, {5, 0}, 2, 3, 2, {2, 0}},              // touching outside
      {{0, 0}, {5, 0}, 2 + 1e-11, 3, 2, {2, 0}},      // discriminant just below zero
      {{0, 0}, {2, 0}, 4, 2, 2, {4, 0}},              // touching inside
      {{0, 0}, {5, 0}, 1, 1, -1, {0, 0}},             // apart
      {{0, 0}, {1, 0}, 5, 1, -1, {0, 0}},             // one inside the other
      {{3, 1}, {3, 1}, 2, 2, 1, {1, 1}},              // concentric, equal: radially
      {{3, 1}, {3, 1}, 2, 3, -1, {0, 0}},             // concentric, unequal
  };
  for (const row& r : rows) {
    internal_point_record r1(r.r1.x, r.r1.y), r2(r.r2.x, r.r2.y);
    pair_problem p1{&m, &r1, &d1, 1, 0, r.v1}, p2{&m, &r2, &d2, 1, 0, r.v2};
    transform_record t;
    ASSERT_EQ(place_point_two_circles(p1, p2, 1, t), r.answer) << r.v1 << " " << r.v2;
    if (r.answer < 0) continue;
    vec at = moved_position(m, t);
    EXPECT_NEAR(at.x, r.expected.x, 1e-9);
    EXPECT_NEAR(at.y, r.expected.y, 1e-9);
  }
}

// A rigid pair (two points of one group) whose references lie along the
// pair: the second bit of the sense code, the side of the reference line,
// decides.
TEST_F(TwoDimensionPlacementsTest, PairAlongTheReferencesKeepsItsSide) {
  internal_point_record r1(0, 0), r2(10, 0);
  for (double y : {2.0, -2.0}) {
    internal_point_record a(1, y), b(6, y);  // a group: b = a + (5, 0)
    pair_problem p1{&a, &r1, &d1, 1, 0, 0.0}, p2{&b, &r2, &d2, 1, 0, 0.0};
    int sense = record_two_distances(p1, p2, 1);
    p1.value = 3;
    p2.value = 3;
    transform_record t;
    ASSERT_EQ(place_two_distances(p1, p2, sense, t, 1), 2);
    vec at = moved_position(a, t), bt = moved_position(b, t);
    EXPECT_NEAR(vec_length(at), 3, 1e-12);
    EXPECT_NEAR(vec_length(vec_sub(bt, {10, 0})), 3, 1e-12);
    EXPECT_GT(at.y * y, 0) << y;
  }
}

// A point at distance 5 from B = (0, 0) and 3 from a line through B along
// the x axis: four places (+-4, +-3); the drawn one is kept.
TEST_F(TwoDimensionPlacementsTest, LineCircleKeepsTheDrawnQuadrant) {
  internal_point_record b(0, 0);
  internal_line_record line({0, 0}, {1, 0});
  const vec drawn[] = {{3, -2}, {-3, -2}, {3, 2}, {-3, 2}};
  for (const vec& at : drawn) {
    internal_point_record m(at.x, at.y);
    pair_problem pc{&m, &b, &d1, 1, 0, 0.0}, pl{&m, &line, &d2, 1, 0, 0.0};
    record_point_line_side(pl);
    int sense = record_two_distances(pc, pl, 1);
    EXPECT_EQ(sense, at.x > 0 ? 1 : 2);
    pc.value = 5;
    pl.value = 3;
    transform_record t;
    ASSERT_EQ(place_two_distances(pc, pl, sense, t, 1), 2);
    vec x = moved_position(m, t);
    EXPECT_NEAR(x.x, at.x > 0 ? 4 : -4, 1e-12);
    EXPECT_NEAR(x.y, at.y > 0 ? 3 : -3, 1e-12);
    // The problems given the other way round (the line first) agree.
    transform_record t2;
    ASSERT_EQ(place_two_distances(pl, pc, sense, t2, 0), 2);
    vec x2 = moved_position(m, t2);
    EXPECT_NEAR(x2.x, x.x, 1e-12);
    EXPECT_NEAR(x2.y, x.y, 1e-12);
  }
  // Touching the line's offset (zero discriminant), and out of reach.
  internal_point_record m(1, 1);
  pair_problem pc{&m, &b, &d1, 1, 0, 3}, pl{&m, &line, &d2, 1, 0, 3};
  transform_record t;
  ASSERT_EQ(place_point_circle_line(pc, pl, 1, t), 2);
  EXPECT_NEAR(moved_position(m, t).x, 0, 1e-12);
  EXPECT_NEAR(moved_position(m, t).y, 3, 1e-12);
  pc.value = 2;
  EXPECT_EQ(place_point_circle_line(pc, pl, 1, t), -1);
}

// Two parallel lines of one group, 4 apart, must both have their point at
// signed distance +1 (side 1): translating cannot do it, turning the pair
// can.
TEST_F(TwoDimensionPlacementsTest, ParallelLinesAreTurnedWhenTranslatingCannotMeetBoth) {
  internal_line_record l1({0, 1}, {1, 0}), l2({0, -3}, {1, 0});
  internal_point_record r1(0, 0), r2(10, 0);
  pair_problem p1{&l1, &r1, &d1, 1, 0, 1}, p2{&l2, &r2, &d2, 1, 0, 1};
  d1.flags1 = 1;
  d2.flags1 = 1;
  transform_record t;
  EXPECT_EQ(place_two_distances(p1, p2, 1, t, 1), -1);
  for (int sense : {1, 2}) {
    transform_record rigid;
    ASSERT_EQ(place_two_distances(p1, p2, sense, rigid, 0), 2) << sense;
    geometry_record a = l1, b = l2;
    g_apply_transform(rigid, a);
    g_apply_transform(rigid, b);
    // The points keep their sides at the asked distances.
    EXPECT_NEAR(vec_cross(vec_sub(g_position(r1), g_line_point(a)), g_line_direction(a)), 1,
                1e-9);
    EXPECT_NEAR(vec_cross(vec_sub(g_position(r2), g_line_point(b)), g_line_direction(b)), 1,
                1e-9);
    // Still a rigid pair 4 apart.
    EXPECT_NEAR(std::fabs(vec_cross(vec_sub(g_line_point(b), g_line_point(a)),
                                    g_line_direction(a))),
                4, 1e-9);
    // The two sense codes give the two mirror-image turns.
    double slope = g_line_direction(a).y / g_line_direction(a).x;
    EXPECT_GT(std::fabs(slope), 0.1);
  }
}

// The symmetric halves: a point goes to the mirror image of its partner, a
// line to the mirrored line with the recorded sense; the axis goes through
// two mirrored points.
TEST_F(TwoDimensionPlacementsTest, SymmetricHalvesUseTheMirrorPlacements) {
  internal_line_record axis({0, 1}, {1, 0});
  internal_point_record partner(2, 4), m(0, 0);
  pair_problem ps{&m, &partner, &d1, 1, 0, 0.0}, ph{&m, &axis, &d2, 1, 0, 0.0};
  EXPECT_EQ(record_symmetric_half(ps, ph), 0);
  transform_record t;
  ASSERT_EQ(place_symmetric_half(ps, ph, t), 2);
  EXPECT_NEAR(moved_position(m, t).x, 2, 1e-12);
  EXPECT_NEAR(moved_position(m, t).y, -2, 1e-12);

  internal_line_record line({0, -5}, {-1, 1}), source({0, 3}, {1, 1});
  pair_problem ls{&line, &source, &d1, 1, 0, 0.0}, lh{&line, &axis, &d2, 1, 0, 0.0};
  d1.flags1 = 0;
  EXPECT_EQ(record_symmetric_half(ls, lh), 0);
  EXPECT_EQ(d1.flags1, 2);  // drawn against the mirrored direction (1, -1)
  transform_record tl;
  ASSERT_EQ(place_symmetric_half(ls, lh, tl), 2);
  geometry_record placed = line;
  g_apply_transform(tl, placed);
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(g_line_direction(placed).x, -h, 1e-12);
  EXPECT_NEAR(g_line_direction(placed).y, h, 1e-12);
  // The mirror of y = x + 3 in y = 1 is y = -x - 1.
  vec lp = g_line_point(placed);
  EXPECT_NEAR(lp.x + lp.y, -1, 1e-12);

  // Two internal halves: the axis line through two mirrored points.
  internal_point_record a(1, 1), b(3, 5);
  internal_line_record moving_axis({7, 7}, {0, 1});
  pair_problem h1{&moving_axis, &a, &d1, 1, 0, 0.0}, h2{&moving_axis, &b, &d2, 1, 0, 0.0};
  EXPECT_EQ(record_two_halves(h1, h2), 0);
  transform_record ta;
  ASSERT_EQ(place_two_halves(h1, h2, ta), 2);
  geometry_record placed_axis = moving_axis;
  g_apply_transform(ta, placed_axis);
  vec mirrored;
  reflect_point(&mirrored, {1, 1}, placed_axis);
  EXPECT_NEAR(mirrored.x, 3, 1e-12);
  EXPECT_NEAR(mirrored.y, 5, 1e-12);
}

}  // namespace
}  // namespace ksl
