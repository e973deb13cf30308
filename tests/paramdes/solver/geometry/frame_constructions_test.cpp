// Frame constructions: the quadratic helpers, and the construction frames
// that deform a group of points and lines onto up to three dimensions,
// checked by mapping the group and measuring the dimensions again.
#include "paramdes/solver/geometry/frame_constructions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {
namespace {

TEST(FrameConstructionsTest, QuadraticsRatiosAndAngles) {
  struct row {
    double a, b, c;
    int count;
    double first, second;
  } rows[] = {
      {1, 0, -4, 2, 2, -2},   // larger root first
      {0, 2, -4, 1, 2, 0},    // linear
      {0, 0, 1, -1, 0, 0},    // degenerate
      {1, 0, 4, 0, 0, 0},     // no real root
      {1, -2, 1, 2, 1, 1},    // a double root counts twice
  };
  for (const row& r : rows) {
    double x = 0, y = 0;
    EXPECT_EQ(solve_quadratic(r.a, r.b, r.c, &x, &y), r.count) << r.a << " " << r.b << " " << r.c;
    if (r.count >= 1) {
      EXPECT_DOUBLE_EQ(x, r.first);
    }
    if (r.count == 2) {
      EXPECT_DOUBLE_EQ(y, r.second);
    }
  }
  EXPECT_EQ(nearer_unit_ratio(0.5, 3), 0.5);
  EXPECT_EQ(nearer_unit_ratio(2, 0.5), 0.5);  // a tie goes to the second
  EXPECT_EQ(nearer_unit_ratio(1.1, 0.8), 1.1);
  EXPECT_DOUBLE_EQ(angle_of(-1, 0), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(angle_of(1, 1), kPi / 4);
  EXPECT_EQ(no_construction(5), 0);
}

// A dimension record of a given side, bare of any application.
struct side_record {
  explicit side_record(int side) : record(nullptr, nullptr) { record.flags1 = side; }
  dimension_record record;
};

double point_gap(const construction_frame& f, const geometry_record& a, const geometry_record& b) {
  return vec_length(vec_sub(frame_point(f, g_position(a)), frame_point(f, g_position(b))));
}

// Signed distance of a point from a line after the mapping, positive on the
// right of the line's direction.
double mapped_side(const construction_frame& f, const vec& p, const geometry_record& line) {
  vec l0 = frame_point(f, g_line_point(line));
  vec l1 = frame_point(f, vec_add(g_line_point(line), g_line_direction(line)));
  return vec_cross(vec_sub(frame_point(f, p), l0), vec_unit(vec_sub(l1, l0)));
}

class FrameTest : public ::testing::Test {
 protected:
  construction_slot slot(const geometry_record& a, const geometry_record& b, double v,
                         const dimension_record* r = nullptr) {
    construction_slot s;
    s.first = &a;
    s.second = &b;
    s.value = v;
    s.record = r ? r : &plain.record;
    return s;
  }
  side_record plain{0};
  side_record left{2};
  construction_frame f;
};

TEST_F(FrameTest, TwoPointDistancesScaleAlongThemselves) {
  internal_point_record a(0, 0), b(4, 0), c(1, 1), d(1, 3);
  construction_slot none;
  // At their values already: both scales 1, the identity.
  ASSERT_EQ(construct_placement(&f, slot(b, a, 4), slot(d, c, 2), none, 0, 0), 1);
  EXPECT_EQ(f.is_identity, 1);
  // Otherwise each scale is value / present length.
  ASSERT_EQ(construct_placement(&f, slot(b, a, 6), slot(d, c, 3), none, 0, 0), 1);
  EXPECT_EQ(f.is_identity, 0);
  EXPECT_NEAR(f.scale_u, 1.5, 1e-12);
  EXPECT_NEAR(f.scale_v, 1.5, 1e-12);
  EXPECT_NEAR(point_gap(f, a, b), 6, 1e-9);
  EXPECT_NEAR(point_gap(f, c, d), 3, 1e-9);
  // A value that vanishes after its absolute value is taken: nothing.
  EXPECT_EQ(construct_placement(&f, slot(b, a, -1e-9), slot(d, c, 3), none, 0, 0), 0);
  // A negative value is its absolute value with the slot's reflection.
  ASSERT_EQ(construct_placement(&f, slot(b, a, -6), slot(d, c, 3), none, 0, 0), 1);
  EXPECT_NEAR(f.scale_u, -1.5, 1e-12);
  EXPECT_NEAR(f.scale_v, 1.5, 1e-12);
  // Parallel distances give no frame.
  internal_point_record e(0, 1), g(3, 1);
  EXPECT_EQ(construct_placement(&f, slot(b, a, 6), slot(g, e, 3), none, 0, 0), -1);
}

TEST_F(FrameTest, SkewPointDistancesMeetBothValues) {
  // Neither distance runs along an axis of the other: the coupled case.
  internal_point_record a(0, 0), b(3, 1), c(0, 0), d(1, 2);
  internal_line_record ua({0, 0}, {1, 0}), va({0, 0}, {0.6, 0.8});
  construction_slot angle = slot(ua, va, std::acos(0.6));
  for (int kind : {0, 16}) {
    ASSERT_EQ(construct_placement(&f, slot(b, a, 4), slot(d, c, 2.5), angle, kind, 0), 1) << kind;
    EXPECT_NEAR(point_gap(f, a, b), 4, 1e-9) << kind;
    EXPECT_NEAR(point_gap(f, c, d), 2.5, 1e-9) << kind;
  }
  // With an angle, two distances that would reflect differently: nothing.
  EXPECT_EQ(construct_placement(&f, slot(b, a, 4), slot(d, c, -2.5), angle, 16, 0), 0);
}

TEST_F(FrameTest, DistancesToTwoLinesStretchAcrossThem) {
  // A point held from a horizontal and a vertical line (kind 5); the
  // present side of each is kept, the left one through its record.
  internal_point_record p(0, 0);
  internal_line_record h({0, -1}, {1, 0}), v({-1, 0}, {0, 1});
  construction_slot none;
  ASSERT_EQ(construct_placement(&f, slot(p, h, 2, &left.record), slot(p, v, 3), none, 5, 0), 1);
  EXPECT_NEAR(mapped_side(f, g_position(p), h), -2, 1e-9);
  EXPECT_NEAR(mapped_side(f, g_position(p), v), 3, 1e-9);
  // Under an angle the axes come from the angle's lines: a first line along
  // neither of them is degenerate.
  internal_line_record slant({0, -1}, {0.6, 0.8});
  construction_slot angle = slot(h, v, kPi / 2);
  EXPECT_EQ(construct_placement(&f, slot(p, h, 2, &left.record), slot(p, v, 3), angle, 21, 0), 1);
  EXPECT_EQ(construct_placement(&f, slot(p, slant, 2), slot(p, v, 3), angle, 21, 0), -1);
  // Slots that do not hold what the kind says are refused.
  EXPECT_EQ(construct_placement(&f, slot(p, h, 2), slot(p, v, 3), none, 10, 0), -1);
  EXPECT_EQ(construct_placement(&f, slot(p, h, 2), slot(p, v, 3), slot(p, v, 1), 21, 0), -1);
}

TEST_F(FrameTest, PointDistanceWithALineDistance) {
  // Kind 4: a point-point distance in slot 1, a point-line in slot 2; the
  // line runs along axis_v and fixes scale_u.
  internal_point_record a(0, 0), b(0, 2), p(3, 0);
  internal_line_record l({0, 0}, {0, 1});
  construction_slot none;
  ASSERT_EQ(construct_placement(&f, slot(b, a, 5), slot(p, l, 6), none, 4, 0), 1);
  EXPECT_NEAR(point_gap(f, a, b), 5, 1e-9);
  EXPECT_NEAR(mapped_side(f, g_position(p), l), 6, 1e-9);
  // Kind 1 is the same with the slots exchanged.
  ASSERT_EQ(construct_placement(&f, slot(p, l, 6), slot(b, a, 5), none, 1, 0), 1);
  EXPECT_NEAR(point_gap(f, a, b), 5, 1e-9);
  EXPECT_NEAR(mapped_side(f, g_position(p), l), 6, 1e-9);
}

TEST_F(FrameTest, AnglesTurnTheSecondAxis) {
  internal_line_record l1({0, 0}, {1, 0}), l2({0, 0}, {0, 1});
  construction_slot none;
  // Kind 48: only the angle changes.
  ASSERT_EQ(construct_placement(&f, none, none, slot(l1, l2, kPi / 3), 48, 0), 1);
  EXPECT_EQ(f.scale_u, 1);
  EXPECT_EQ(f.scale_v, 1);
  vec image = frame_point(f, {0, 1});
  EXPECT_NEAR(angle_of(image.y, image.x), kPi / 3, 1e-12);
  EXPECT_EQ(f.is_identity, 0);
  ASSERT_EQ(construct_placement(&f, none, none, slot(l1, l2, kPi / 2), 48, 0), 1);
  EXPECT_EQ(f.is_identity, 1);

  // Kind 64: a right angle keeps the axes perpendicular, and the stretch
  // along the first turns two slanted lines to the second angle.
  internal_line_record m1({0, 0}, {1, 1}), m2({0, 0}, {-1, 1});
  for (double target : {kPi / 3, kPi / 2, 2 * kPi / 3}) {
    ASSERT_EQ(construct_placement(&f, slot(m1, m2, target), none, slot(l1, l2, kPi / 2), 64, 0), 1)
        << target;
    vec a = vec_sub(frame_point(f, {1, 1}), frame_point(f, {0, 0}));
    vec b = vec_sub(frame_point(f, {-1, 1}), frame_point(f, {0, 0}));
    EXPECT_NEAR(angle_of(vec_cross(a, b), vec_dot(a, b)), target, 1e-9) << target;
  }
  // Unknown kinds are refused.
  EXPECT_EQ(construct_placement(&f, none, none, none, 3, 0), -1);
  EXPECT_EQ(construct_placement(&f, none, none, none, 65, 0), -1);
}

}  // namespace
}  // namespace ksl
