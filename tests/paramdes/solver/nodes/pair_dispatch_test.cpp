// The pair and triple dispatch: tables keyed right, sense recorded and
// reproduced through the d_nodes of a graph, mirrored side flags restored.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "paramdes/solver/geometry/circle_two_dimensions.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/pair_dispatch.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class PairDispatchTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
  // The link of the dimension at the given node.
  static d_link* at(d_node* d, geometry_node* n) {
    return d->first_end() == n ? d->link1() : d->link2();
  }
  static vec moved(geometry_node* n, const transform_record& t) {
    geometry_record g = n->geometry;
    g_apply_transform(t, g);
    return g_position(g);
  }
};

TEST_F(PairDispatchTest, KindIndexAndTableKeys) {
  EXPECT_EQ(kind_index(0), 0);
  EXPECT_EQ(kind_index(1), 1);
  EXPECT_EQ(kind_index(9), 2);
  EXPECT_EQ(kind_index(13), 3);
  EXPECT_EQ(kind_index(2), -1);

  const struct { int key; two_row row; } two[] = {
      {0, two_row::two_points},          {1, two_row::point_line},
      {4, two_row::line_point},          {5, two_row::two_lines},
      {17, two_row::centre_point_first}, {21, two_row::centre_line_first},
      {36, two_row::centre_point_second}, {33, two_row::centre_line_second},
      {3, two_row::by_kinds},            {53, two_row::by_kinds},
      {2, two_row::none},                {54, two_row::none}};
  for (const auto& c : two) EXPECT_EQ(two_table_row(c.key), c.row) << c.key;

  using L = triangle_label;
  const struct { int key; L label; int order[3]; } three[] = {
      {0, L::ppp, {0, 1, 2}},    {2, L::ppl, {0, 2, 1}},   {6, L::pll, {2, 0, 1}},
      {7, L::lll, {0, 1, 2}},    {10, L::pl_ip, {2, 1, 0}}, {14, L::pl_il, {2, 1, 0}},
      {18, L::pp_il, {0, 2, 1}}, {20, L::pl_ip, {2, 0, 1}}, {36, L::pl_ip, {1, 0, 2}},
      {38, L::ll_ip, {0, 1, 2}}, {27, L::fallback, {0, 1, 2}},
      {44, L::fallback, {0, 2, 1}}, {55, L::fallback, {1, 2, 0}}, {56, L::none, {0, 1, 2}}};
  for (const auto& c : three) {
    triangle_entry e = triangle_table_entry(c.key);
    EXPECT_EQ(e.label, c.label) << c.key;
    if (c.label == L::none) continue;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.order[i], c.order[i]) << c.key;
  }
}

TEST_F(PairDispatchTest, OneDimensionRecordsAndPlaces) {
  geometry_node* line = add(KSL_LINE, {0, 0}, 1, {1, 0});
  geometry_node* p = add(KSL_POINT, {3, 2});
  geometry_node* q = add(KSL_POINT, {7, -1});
  sys.fix(line);
  d_node* above = join(KSL_DISTANCE, p, line, 5);
  d_node* below = join(KSL_DISTANCE, line, q, 4);  // the line is the first end
  // The sides are recorded at construction and again by the reduction.
  for (d_node* d : {above, below}) {
    d->solver_record()->flags1 = 0;
    EXPECT_EQ(solve_pair(at(d, d == above ? p : q)), 0);
  }
  EXPECT_EQ(above->record()->flags1, 2);  // (3, 2) is left of +x
  EXPECT_EQ(below->record()->flags1, 1);
  transform_record t;
  EXPECT_EQ(place_pair(at(above, p), 0, 0, t), 1);
  EXPECT_NEAR(moved(p, t).y, 5, 1e-12);
  EXPECT_NEAR(moved(p, t).x, 3, 1e-12);
  transform_record s;
  EXPECT_EQ(place_pair(at(below, q), 0, 0, s), 1);
  EXPECT_NEAR(moved(q, s).y, -4, 1e-12);

  // A coincidence of points goes through the offset placement: two freedoms.
  geometry_node* a = add(KSL_POINT, {1, 1});
  geometry_node* b = add(KSL_POINT, {4, 5});
  d_node* c = join(KSL_COINCIDENT, a, b);
  transform_record u;
  EXPECT_EQ(place_pair(at(c, b), 1, 0, u), 2);
  EXPECT_NEAR(moved(b, u).x, 1, 1e-12);
  EXPECT_NEAR(moved(b, u).y, 1, 1e-12);
  EXPECT_EQ(solve_pair(at(c, b)), 0);

  // Equal radii record nothing; a distance between two lines records its
  // side but is not placed by one dimension.
  geometry_node* k1 = add(KSL_CIRCLE, {0, 0}, 2);
  geometry_node* k2 = add(KSL_CIRCLE, {9, 0}, 3);
  EXPECT_EQ(solve_pair(at(join(KSL_EQUAL_RADIUS, k1, k2), k2)), 0);
  geometry_node* m = add(KSL_LINE, {0, 3}, 1, {1, 0});
  d_node* gap = join(KSL_DISTANCE, line, m, 3);
  gap->record()->flags1 = 0;
  EXPECT_EQ(solve_pair(at(gap, m)), -1);
  EXPECT_NE(gap->record()->flags1, 0);
}

TEST_F(PairDispatchTest, TwoDistancesKeepTheDrawnSide) {
  // A point 3 and 4 from points 5 apart lies on one of two places; the one
  // on the drawn side of the references is taken, whichever side it is.
  for (double y : {2.0, -2.0}) {
    geometry_node* a = add(KSL_POINT, {0, 0});
    geometry_node* b = add(KSL_POINT, {5, 0});
    geometry_node* p = add(KSL_POINT, {1.5, y});
    sys.fix(a);
    sys.fix(b);
    d_node* da = join(KSL_DISTANCE, a, p, 3);
    d_node* db = join(KSL_DISTANCE, p, b, 4);
    int sense = solve_pair_two(at(da, p), at(db, p), 0);
    EXPECT_GE(sense, 1);
    transform_record t;
    EXPECT_EQ(place_two_by_kinds(at(da, p), at(db, p), sense, 0, 0, t), 2);
    vec at_p = moved(p, t);
    EXPECT_NEAR(at_p.x, 1.8, 1e-12);
    EXPECT_NEAR(at_p.y, y > 0 ? 2.4 : -2.4, 1e-12);
  }
}

TEST_F(PairDispatchTest, MirroredPlacementFlipsAndRestoresSides) {
  geometry_node* axis_holder = add(KSL_POINT, {0, 0});
  geometry_node* mirror = add(KSL_POINT, {2, 3});
  geometry_node* other = add(KSL_POINT, {-2, 3});
  geometry_node* l = add(KSL_LINE, {0, 0}, 1, {1, 0});
  geometry_node* r = add(KSL_POINT, {9, 9});
  sys.fix(l);
  sys.fix(r);
  // The symmetric dimension's own record carries the side the mirror uses.
  d_node* symmetric = join(KSL_DISTANCE, axis_holder, other, 0);
  d_node* d1 = join(KSL_DISTANCE, other, l, 3);
  d_node* d2 = join(KSL_DISTANCE, other, r, 5);
  for (int side : {1, 2}) {
    symmetric->record()->flags1 = side;
    d1->solver_record()->flags1 = 1;
    d2->solver_record()->flags1 = 2;
    transform_record t;
    place_mirrored_two(mirror, symmetric, at(d1, other), at(d2, other), 1, t, 0);
    EXPECT_EQ(d1->solver_record()->flags1, 1);
    EXPECT_EQ(d2->solver_record()->flags1, 2);
  }
  // mirror_adjust on its own: angles are negated (plus pi on side 2),
  // sides flip unless the symmetric side is 2.
  d_node* a = join(KSL_ANGLE, l, add(KSL_LINE, {0, 1}, 1, {1, 1}), 0.25);
  double v = 0.25;
  symmetric->record()->flags1 = 1;
  EXPECT_FALSE(mirror_adjust(a, a->second_end(), symmetric, v));
  EXPECT_DOUBLE_EQ(v, -0.25);
  symmetric->record()->flags1 = 2;
  v = 0.25;
  mirror_adjust(a, a->second_end(), symmetric, v);
  EXPECT_DOUBLE_EQ(v, std::numbers::pi - 0.25);
  d1->solver_record()->flags1 = 1;
  EXPECT_FALSE(mirror_adjust(d1, other, symmetric, v));
  symmetric->record()->flags1 = 1;
  EXPECT_TRUE(mirror_adjust(d1, other, symmetric, v));
  EXPECT_EQ(d1->solver_record()->flags1, 2);
}

TEST_F(PairDispatchTest, ThreeDimensionsRefuseCurveReferences) {
  geometry_node* c = add(KSL_CIRCLE, {0, 0}, 2);
  geometry_node* p = add(KSL_POINT, {5, 0});
  geometry_node* q = add(KSL_POINT, {0, 5});
  geometry_node* e = add(KSL_ELLIPSE, {-6, 0});
  for (geometry_node* n : {p, q, e}) sys.fix(n);
  d_node* dp = join(KSL_DISTANCE, p, c, 3);
  d_node* dq = join(KSL_DISTANCE, q, c, 3);
  d_node* de = join(KSL_DISTANCE, e, c, 3);
  ASSERT_TRUE(c->has_free_radius());
  EXPECT_EQ(record_three_sense(c, at(dp, c), at(dq, c), at(de, c)), -1);
  transform_record t;
  EXPECT_EQ(place_three(c, at(dp, c), at(dq, c), at(de, c), 1, 0, t), -1);
  EXPECT_TRUE(t.is_identity());
  // Not a circle with a free radius: three dimensions are not handled.
  EXPECT_EQ(solve_pair_three(at(dp, p), at(dq, q), at(de, e)), -1);
}

TEST_F(PairDispatchTest, PlacedCircleIsCheckedAsTheDimensionsSecondEnd) {
  // A circle on a fixed centre takes the radius its rim dimension to a
  // fixed circle asks for; the circle is the dimension's second end and
  // both ends carry help points.  The check after the fit must measure
  // with the reference as the first end: the placement answers 3 exactly
  // when the moved circle meets the dimension read in its own order.
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 1);
  geometry_node* centre = add(KSL_POINT, {10, 0});
  int placed = 0;
  for (double value : {5.0, 7.0, 13.0, 15.0}) {
    for (int code = 10; code <= 17; ++code) {
      geometry_node* c = add(KSL_CIRCLE, {10, 0}, 4);
      dims.push_back(
          std::make_unique<ksl_test::dimension>(ksl_test::dimension_of(KSL_DISTANCE, value)));
      dims.back()->help[apps[0].get()] = {1, 0};
      dims.back()->help[apps.back().get()] = {6, 0};
      d_node* d = sys.add_d(dims.back().get(), a, c);
      pair_problem p{&c->geometry, &a->geometry, d->record(), 0, code, value};
      transform_record t;
      pair_problem fit = p;
      bool fitted = fit_circle_radius(centre->geometry, fit, t) == 3;
      geometry_record moved = c->geometry;
      g_apply_transform(t, moved);
      bool holds = fitted && d_is_satisfied(a->geometry, moved, *d->record(), code, true);
      EXPECT_EQ(place_by_radius(centre->geometry, p), holds ? 3 : -1) << value << " " << code;
      placed += holds;
    }
  }
  EXPECT_GT(placed, 0);
}

}  // namespace
}  // namespace ksl
