// Mirror placements: recording the side of a symmetric line or ellipse on
// the drawn geometry and placing it again reproduces the drawing; the axis
// constructions go through the mirrored pairs.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/mirror_placements.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/pair_dispatch.h"
#include "tests/paramdes/solver/graph_fixture.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

class MirrorPlacementsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  dimension_record symmetric{nullptr, new ad_candidate(KSL_SYMMETRIC, 0.0)};
};

void expect_same_vec(const vec& v, const vec& e, const char* what) {
  EXPECT_NEAR(v.x, e.x, 1e-12) << what;
  EXPECT_NEAR(v.y, e.y, 1e-12) << what;
}

// The drawn line is the mirror image of its partner, running with or
// against the mirrored direction; it is then disturbed (turned, moved) and
// placed back.
TEST_F(MirrorPlacementsTest, RecordedSideIsReproduced) {
  geometry axis_g{KSL_LINE, {0, 2}, {0.6, 0.8}};
  geometry_record axis(&axis_g);
  const vec directions[] = {{1, 0}, {0.28, 0.96}, {-1, 0.2}};
  for (const vec& dir : directions) {
    geometry source_g{KSL_LINE, {3, -1}, vec_unit(dir)};
    geometry_record source(&source_g);
    vec m, q;
    reflect_direction(&m, g_line_direction(source), axis);
    reflect_point(&q, g_line_point(source), axis);
    for (int against : {0, 1}) {
      geometry drawn_g{KSL_LINE, q, against ? vec_neg(m) : m};
      geometry_record drawn(&drawn_g);
      pair_problem p{&drawn, &source, &symmetric, 1, 0, 0.0}, axis_p{&drawn, &axis, nullptr, 1, 0, 0.0};
      EXPECT_EQ(record_symmetric_side(p, axis_p), 0);
      EXPECT_EQ(symmetric.flags1, against ? 2 : 1);

      current_config(drawn).rotate(0.4);
      current_config(drawn).translate({5, -2});
      transform_record t;
      ASSERT_EQ(place_mirror_line(p, axis_p, t), 2);
      g_apply_transform(t, drawn);
      expect_same_vec(g_line_direction(drawn), against ? vec_neg(m) : m, "direction");
      EXPECT_NEAR(vec_cross(vec_sub(q, g_line_point(drawn)), g_line_direction(drawn)), 0, 1e-12);
    }
  }
}

TEST_F(MirrorPlacementsTest, PointsCirclesAndEllipses) {
  geometry axis_g{KSL_LINE, {0, 0}, {1, 1}};
  geometry_record axis(&axis_g);
  // A point (and a circle by its centre) to the mirrored position.
  geometry point_g{KSL_POINT, {9, 9}}, source_point_g{KSL_POINT, {4, 1}};
  geometry_record point(&point_g), source_point(&source_point_g);
  pair_problem pp{&point, &source_point, &symmetric, 1, 0, 0.0}, ap{&point, &axis, nullptr, 1, 0, 0.0};
  EXPECT_EQ(record_symmetric_none(pp, ap), 0);
  transform_record t;
  EXPECT_EQ(place_mirror_point(pp, ap, t), 2);
  g_apply_transform(t, point);
  expect_same_vec(g_position(point), {1, 4}, "point");

  // An ellipse: mirrored centre and direction; place_mirror_curve leaves the
  // radii to the caller.
  geometry e_g{KSL_ELLIPSE, {0, 5}, {1, 0}, 3, 1}, es_g{KSL_ELLIPSE, {2, 0}, {0, 1}, 3, 1};
  geometry_record e(&e_g), es(&es_g);
  pair_problem pe{&e, &es, &symmetric, 1, 0, 0.0}, ae{&e, &axis, nullptr, 1, 0, 0.0};
  record_symmetric_side(pe, ae);
  EXPECT_EQ(symmetric.flags1, 1);  // (0, 1) mirrors to (1, 0)
  transform_record te;
  EXPECT_EQ(place_mirror_curve(pe, ae, te), 3);
  g_apply_transform(te, e);
  vec c, d;
  g_ellipse_center(&c, e);
  g_ellipse_direction(&d, e);
  expect_same_vec(c, {0, 2}, "ellipse centre");
  expect_same_vec(d, {1, 0}, "ellipse direction");
}

TEST_F(MirrorPlacementsTest, AxisFromTwoMirroredPairs) {
  auto placed = [](const geometry_record& m, const transform_record& t) {
    geometry_record copy = m;
    g_apply_transform(t, copy);
    return copy;
  };
  geometry axis_g{KSL_LINE, {5, 5}, {0, 1}};
  geometry_record axis(&axis_g);
  // Two points: the perpendicular bisector, turned by the smaller turn.
  {
    geometry a_g{KSL_POINT, {0, 0}}, b_g{KSL_POINT, {4, 2}};
    geometry_record a(&a_g), b(&b_g);
    pair_problem p1{&axis, &a, nullptr, 1, 0, 0.0}, p2{&axis, &b, nullptr, 1, 0, 0.0};
    transform_record t;
    EXPECT_EQ(axis_from_points(p1, p2, t), 2);
    geometry_record moved = placed(axis, t);
    vec m;
    reflect_point(&m, {0, 0}, moved);
    expect_same_vec(m, {4, 2}, "mirrored point");
    EXPECT_GT(vec_dot(g_line_direction(moved), {0, 1}), 0.0);
  }
  // Two coincident points: the axis keeps its direction and passes through
  // the common point.
  {
    geometry a_g{KSL_POINT, {2, 3}};
    geometry_record a(&a_g), b(&a_g);
    pair_problem p1{&axis, &a, nullptr, 1, 0, 0.0}, p2{&axis, &b, nullptr, 1, 0, 0.0};
    transform_record t;
    axis_from_points(p1, p2, t);
    geometry_record moved = placed(axis, t);
    expect_same_vec(g_line_direction(moved), {0, 1}, "kept direction");
    EXPECT_NEAR(g_line_point(moved).x, 2, 1e-12);
  }
  // Two crossing lines: the bisector nearer the axis's direction.
  {
    geometry l1_g{KSL_LINE, {1, 0}, {1, 0}}, l2_g{KSL_LINE, {1, 0}, {0, 1}};
    geometry_record l1(&l1_g), l2(&l2_g);
    pair_problem p1{&axis, &l1, nullptr, 1, 0, 0.0}, p2{&axis, &l2, nullptr, 1, 0, 0.0};
    transform_record t;
    EXPECT_EQ(axis_from_lines(p1, p2, t), 2);
    geometry_record moved = placed(axis, t);
    const double h = std::sqrt(0.5);
    expect_same_vec(g_line_direction(moved), {h, h}, "bisector");
    EXPECT_NEAR(vec_cross(vec_sub({1, 0}, g_line_point(moved)), g_line_direction(moved)), 0, 1e-12);
  }
  // Two parallel lines: the midline.
  {
    geometry l1_g{KSL_LINE, {0, 1}, {1, 0}}, l2_g{KSL_LINE, {3, 5}, {-1, 0}};
    geometry_record l1(&l1_g), l2(&l2_g);
    pair_problem p1{&axis, &l1, nullptr, 1, 0, 0.0}, p2{&axis, &l2, nullptr, 1, 0, 0.0};
    transform_record t;
    axis_from_lines(p1, p2, t);
    geometry_record moved = placed(axis, t);
    EXPECT_NEAR(std::fabs(g_line_direction(moved).x), 1, 1e-12);
    EXPECT_NEAR(g_line_point(moved).y, 3, 1e-12);
  }
}

// Through the dispatch: the sense recording of a symmetric dimension writes
// the side of a line into the dimension's own record and records nothing
// for points; placing by the recorded side reproduces the drawn line.
class SymmetricSenseTest : public ksl_test::GraphTest {};

TEST_F(SymmetricSenseTest, SolvePairRecordsTheSideOfLines) {
  kit().configuration_index = 1;
  geometry_node* axis = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
  for (double sense : {1.0, -1.0}) {
    // q runs along the mirror image (-0.6, 0.8) of p's (0.6, 0.8), or
    // against it.
    geometry_node* p = add(KSL_LINE, {-2, 1}, 1.0, {0.6, 0.8});
    geometry_node* q = add(KSL_LINE, {2, 1}, 1.0, {-0.6 * sense, 0.8 * sense});
    d_node* d = q->add_internal_d_node(p, KSL_SYMMETRIC, &cs().internal_dimension_list, axis,
                                       false);
    ASSERT_NE(d, nullptr);
    d_link* at_q = d->first_end() == q ? d->link1() : d->link2();
    EXPECT_EQ(solve_pair(at_q), 0);
    EXPECT_EQ(d->record()->flags1, sense > 0 ? 1 : 2);

    geometry_record moved = q->geometry;
    current_config(moved).rotate(1.0);
    current_config(moved).translate({3, 3});
    pair_problem pp{&moved, &p->geometry, d->record(), 1, 0, 0.0};
    pair_problem pa{&moved, &axis->geometry, nullptr, 1, 0, 0.0};
    transform_record t;
    ASSERT_EQ(place_mirror_line(pp, pa, t), 2);
    g_apply_transform(t, moved);
    EXPECT_NEAR(g_line_direction(moved).x, -0.6 * sense, 1e-12);
    EXPECT_NEAR(g_line_direction(moved).y, 0.8 * sense, 1e-12);
    EXPECT_NEAR(vec_cross(vec_sub({2, 1}, g_line_point(moved)), g_line_direction(moved)), 0,
                1e-12);
  }
  geometry_node* a = add(KSL_POINT, {-2, 1});
  geometry_node* b = add(KSL_POINT, {2, 1});
  d_node* points = b->add_internal_d_node(a, KSL_SYMMETRIC, &cs().internal_dimension_list, axis,
                                          false);
  ASSERT_NE(points, nullptr);
  points->record()->flags1 = 0;
  EXPECT_EQ(solve_pair(points->first_end() == b ? points->link1() : points->link2()), 0);
  EXPECT_EQ(points->record()->flags1, 0);
}

}  // namespace
}  // namespace ksl
