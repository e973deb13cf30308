// Moves on the current configuration and the pair transforms they use,
// composed with the motion a geometry already has.
#include "paramdes/solver/geometry/moves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/pair_transforms.h"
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

class MovesTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  void TearDown() override { ksl_test::reset_kit(); }
};

TEST_F(MovesTest, Reflections) {
  geometry x_axis = line_through({5, 0}, {3, 0}), diagonal = line_through({0, 0}, {1, 1});
  geometry_record rx(&x_axis), rd(&diagonal);
  vec out;
  reflect_point(&out, {1, 2}, rx);
  expect_vec_close(out, 1, -2);
  reflect_direction(&out, {1, 1}, rx);
  expect_vec_close(out, 1, -1);
  reflect_point(&out, {3, 1}, rd);
  expect_vec_close(out, 1, 3);
}

TEST_F(MovesTest, DirectionTurnsComposeAfterTheExistingMotion) {
  geometry a = line_through({1, 1}, {1, 0}), at120 = line_through({0, 0}, {-0.5, std::sqrt(3) / 2});
  geometry at60 = line_through({0, 0}, {0.5, std::sqrt(3) / 2});
  geometry_record ra(&a), r120(&at120), r60(&at60);
  // Two lines at 120 degrees: the smaller turn, -60 degrees, onto the
  // reversed direction; the line point stays where it is.
  g_make_parallel(ra, r120);
  expect_vec_close(g_line_direction(ra), 0.5, -std::sqrt(3) / 2);
  expect_vec_close(g_line_point(ra), 1, 1);
  g_reset_configuration(ra);
  g_make_parallel(ra, r60);
  expect_vec_close(g_line_direction(ra), 0.5, std::sqrt(3) / 2);
  g_reset_configuration(ra);
  g_align_direction(ra, r60, 0);  // even sense: the opposite direction
  expect_vec_close(g_line_direction(ra), -0.5, -std::sqrt(3) / 2);
  g_reset_configuration(ra);
  g_make_perpendicular(ra, r60);  // smaller turn: -30 degrees
  expect_vec_close(g_line_direction(ra), std::sqrt(3) / 2, -0.5);

  // Already perpendicular: nothing turns, whatever the other's sense.
  geometry up = line_through({0, 0}, {0, -1});
  geometry_record rup(&up);
  g_reset_configuration(ra);
  g_make_perpendicular(ra, rup);
  EXPECT_TRUE(current_config(ra).is_rigid_identity());

  // An existing motion stays underneath: the turn is about where the line
  // is now.
  g_reset_configuration(ra);
  current_config(ra).translate({2, 0});
  g_make_parallel(ra, r60);
  expect_vec_close(g_line_point(ra), 3, 1);
  expect_vec_close(g_line_direction(ra), 0.5, std::sqrt(3) / 2);
}

TEST_F(MovesTest, MoveOntoByType) {
  geometry c1 = circle_at(0, 0, 1), c3 = circle_at(4, 5, 3);
  geometry_record r1(&c1), r3(&c3);
  g_move_onto(r1, r3, 1);
  expect_vec_close(g_circle_center(r1), 4, 5);
  EXPECT_DOUBLE_EQ(current_config(r1).radius_scale, 3.0);  // 3 / application radius 1
  EXPECT_DOUBLE_EQ(g_circle_radius(r1), 3.0);

  geometry l1 = line_through({0, 0}, {1, 0}), l2 = line_through({0, 2}, {0, 1});
  geometry_record rl1(&l1), rl2(&l2);
  g_move_onto(rl1, rl2, 1);
  vec d = g_line_direction(rl1);
  expect_vec_close(d, 0, 1);
  EXPECT_NEAR(g_line_point(rl1).x, 0, 1e-12);  // lies on x = 0

  geometry e1{KSL_ELLIPSE, {0, 0}, {1, 0}, 2, 1}, e2{KSL_ELLIPSE, {3, 3}, {0, 1}, 4, 3};
  geometry_record re1(&e1), re2(&e2);
  g_move_onto(re1, re2, 1);
  vec c, e;
  g_ellipse_center(&c, re1);
  g_ellipse_direction(&e, re1);
  expect_vec_close(c, 3, 3);
  expect_vec_close(e, 0, 1);
  EXPECT_DOUBLE_EQ(g_ellipse_major_radius(re1), 4);
  EXPECT_DOUBLE_EQ(g_ellipse_minor_radius(re1), 3);

  geometry s1{KSL_SET}, s2{KSL_SET};
  geometry_record rs1(&s1), rs2(&s2);
  rs2.config[0].rotate(0.5);
  rs2.config[0].translate({1, -1});
  g_move_onto(rs1, rs2, 1);
  EXPECT_TRUE(current_config(rs1).is_rigid_identity() == false);
  EXPECT_NEAR(current_config(rs1).angle(), 0.5, 1e-15);
  expect_vec_close(current_config(rs1).translation(), 1, -1);
}

TEST_F(MovesTest, MirrorAndReflect) {
  geometry axis = line_through({0, 0}, {1, 0});
  geometry_record rx(&axis);
  geometry c = circle_at(0, 0, 1), src = circle_at(2, 3, 2);
  geometry_record rc(&c), rsrc(&src);
  g_mirror_of(rc, rsrc, rx, 1);  // centre to the mirrored centre, radius copied
  expect_vec_close(g_circle_center(rc), 2, -3);
  EXPECT_DOUBLE_EQ(g_circle_radius(rc), 2);

  geometry l = line_through({0, 5}, {1, 0}), ls = line_through({0, 1}, {1, 1});
  geometry_record rl(&l), rls(&ls);
  g_mirror_of(rl, rls, rx, 1);  // onto y = -x - 1
  const double h = std::sqrt(0.5);
  expect_vec_close(g_line_direction(rl), h, -h);
  EXPECT_NEAR(g_line_point(rl).x + g_line_point(rl).y, -1, 1e-12);
  g_reset_configuration(rl);
  g_mirror_of(rl, rls, rx, 2);  // side 2: the opposite sense
  expect_vec_close(g_line_direction(rl), -h, h);

  geometry pt = point_at(1, 2);
  geometry_record rp(&pt);
  current_config(rp).translate({1, 0});
  g_reflect(rp, rx);
  expect_vec_close(g_point_position(rp), 2, -2);

  geometry k{KSL_PARAMETRIC};
  geometry_record rk(&k);
  transform_record t;
  match_transform(rk, rk, rx, 1, t);  // a parametric curve stays
  EXPECT_TRUE(t.is_identity());
}

TEST_F(MovesTest, ScalingAndConstructionFrames) {
  geometry c = circle_at(1, 0, 1), ln = line_through({2, 2}, {1, 0});
  geometry e{KSL_ELLIPSE, {1, 1}, {1, 0}, 2, 1};
  geometry_record rc(&c), rl(&ln), re(&e), carried(&c);
  carried.type = kCarriedRadiusCircle;
  scaling_record s{2.0, {0, 0}};
  g_scale_about(s, rc);
  expect_vec_close(g_circle_center(rc), 2, 0);
  EXPECT_DOUBLE_EQ(current_config(rc).radius_scale, 2);
  g_scale_about(s, rl);
  expect_vec_close(g_line_point(rl), 4, 4);
  g_scale_about(s, re);
  EXPECT_DOUBLE_EQ(g_ellipse_major_radius(re), 4);
  EXPECT_DOUBLE_EQ(g_ellipse_minor_radius(re), 2);
  g_scale_about(s, carried);  // left unchanged
  EXPECT_TRUE(current_config(carried).is_identity());
  EXPECT_TRUE(is_unit_scale({1.0 + 1e-12, {}}));
  EXPECT_FALSE(is_unit_scale(s));

  // A frame that turns by 90 degrees about the origin and stretches x by 2.
  auto frame = [](const vec& p) { return vec{-p.y, 2 * p.x}; };
  geometry pt = point_at(1, 1), l2 = line_through({1, 0}, {1, 0});
  geometry_record rp(&pt), rl2(&l2);
  g_apply_construction(frame, rp);
  expect_vec_close(g_point_position(rp), -1, 2);
  g_apply_construction(frame, rl2);
  expect_vec_close(g_line_point(rl2), 0, 2);
  expect_vec_close(g_line_direction(rl2), 0, 1);
}

TEST_F(MovesTest, OntoTransformOfPointsAndCircles) {
  geometry p1 = point_at(0, 0), p2 = point_at(5, 5), q3 = point_at(1, 0), q4 = point_at(5, 6);
  geometry_record r1(&p1), r2(&p2), r3(&q3), r4(&q4);
  transform_record t;
  EXPECT_EQ(g_onto_transform(t, r1, r2, nullptr, nullptr, true), TRUE);
  expect_vec_close(t.translation(), 5, 5);
  // Guide points at the same distance: rotated so q3 lands on q4.
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, r1, r2, &r3, &r4, true), TRUE);
  vec q = {1, 0};
  t.apply_to_point(q);
  expect_vec_close(q, 5, 6);
  // Guides at distances 1 and 2: the moved guide point misses.
  geometry far = point_at(5, 7);
  geometry_record rfar(&far);
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, r1, r2, &r3, &rfar, true), FALSE);
  // A guide line: turned onto the other line.
  geometry g3 = line_through({0, 1}, {1, 0}), g4 = line_through({5, 6}, {0, 1});
  geometry_record rg3(&g3), rg4(&g4);
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, r1, r2, &rg3, &rg4, true), FALSE);  // 1 off g4 after turning
  geometry g4b = line_through({4, 0}, {0, 1});
  geometry_record rg4b(&g4b);
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, r1, r2, &rg3, &rg4b, true), TRUE);
}

TEST_F(MovesTest, OntoTransformOfLines) {
  geometry a = line_through({0, 0}, {1, 0}), b = line_through({7, 3}, {-1, 0});
  geometry_record ra(&a), rb(&b);
  transform_record t;
  // Parallel lines 3 apart, no guide: a pure translation of 3 along the
  // second's normal.
  EXPECT_EQ(g_onto_transform(t, ra, rb, nullptr, nullptr, true), TRUE);
  vec tr;
  EXPECT_TRUE(t.translation_if_pure(&tr));
  expect_vec_close(tr, 0, 3);
  EXPECT_NEAR(t.s, 0, 1e-15);

  // Crossing lines with a guide pair of crossing lines: the crossings meet.
  geometry c = line_through({2, 2}, {0, 1}), guide1 = line_through({0, 0}, {0, 1});
  geometry guide2 = line_through({2, 0}, {1, 0});
  geometry_record rc(&c), rg1(&guide1), rg2(&guide2);
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, ra, rc, &rg1, &rg2, true), TRUE);
  vec o{0, 0}, d{1, 0};
  t.apply_to_point(o);
  t.apply_to_direction(d);
  expect_vec_close(o, 2, 0);  // the crossing of a and guide 1 onto that of c and guide 2
  EXPECT_NEAR(std::fabs(d.y), 1, 1e-12);

  // A point guide: q3 moves along the target line by the along-line part.
  geometry q3 = point_at(1, 0), q4 = point_at(7, 3);
  geometry_record r3(&q3), r4(&q4);
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, ra, rb, &r3, &r4, true), TRUE);
  vec q{1, 0};
  t.apply_to_point(q);
  expect_vec_close(q, 7, 3);
}

TEST_F(MovesTest, OntoTransformOfSetsAndCurves) {
  geometry s1{KSL_SET}, s2{KSL_SET};
  geometry_record r1(&s1), r2(&s2);
  r2.config[0].rotate(kPi / 4);
  transform_record t;
  EXPECT_EQ(g_onto_transform(t, r1, r2, nullptr, nullptr, false), FALSE);
  EXPECT_TRUE(t.is_identity());  // unchanged
  r1.config[0].translate({1, 0});
  r2.config[0].translate({0, 2});
  EXPECT_EQ(g_onto_transform(t, r1, r2, nullptr, nullptr, true), TRUE);
  transform_record moved = r1.config[0];
  t.compose(moved);
  EXPECT_NEAR(moved.angle(), kPi / 4, 1e-15);
  expect_vec_close(moved.translation(), r2.config[0].tx, r2.config[0].ty);

  geometry e1{KSL_ELLIPSE, {0, 0}, {1, 0}, 2, 1}, e2{KSL_ELLIPSE, {3, 0}, {0, 1}, 2, 1};
  geometry e3{KSL_ELLIPSE, {3, 0}, {1, 0}, 2, 1.5};
  geometry_record re1(&e1), re2(&e2), re3(&e3);
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, re1, re2, nullptr, nullptr, true), TRUE);
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, re1, re2, nullptr, nullptr, false), FALSE);  // not parallel
  t.set_identity();
  EXPECT_EQ(g_onto_transform(t, re1, re3, nullptr, nullptr, false), FALSE);  // other radius
  expect_vec_close(t.translation(), 3, 0);                                   // still translated
}

}  // namespace
}  // namespace ksl
