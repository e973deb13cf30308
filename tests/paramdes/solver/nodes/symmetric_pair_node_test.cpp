// The symmetric pair node: the analysis ties two geometries symmetric about
// an axis; the pair is classified, built, reduced and placed, the members
// ending at plus and minus half the direct dimension about the axis.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/symmetric_pair_node.h"
#include "paramdes/solver/nodes/symmetric_pair_tests.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

class SymmetricPairNodeTest : public ksl_test::RuleGraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    RuleGraphTest::SetUp();
  }
  // The symmetry as the analysis makes it: an internal symmetric dimension.
  d_node* symmetric(geometry_node* a, geometry_node* b, geometry_node* axis) {
    return a->add_internal_d_node(b, KSL_SYMMETRIC, &cs().internal_dimension_list, axis, false);
  }
  // Classifies, builds and reduces the pair of node; answers the pair node.
  symmetric_pair_node* reduce(geometry_node* node) {
    number();
    EXPECT_EQ(symmetric_pair_test(node), kSymmetricPair);
    EXPECT_EQ(build_symmetric_pair(node, &cs().solved_list, &cs().geometry_list), 1);
    return static_cast<symmetric_pair_node*>(node->owner);
  }
};

TEST_F(SymmetricPairNodeTest, PointsPlacedAtHalfTheDistanceOnTheDrawnSide) {
  // Axis x = 1; the first point drawn left or right of it.
  for (double drawn_side : {-1.0, 1.0}) {
    SCOPED_TRACE(drawn_side);
    geometry_node* axis = add(KSL_LINE, {1, 0}, 1, {0, 1});
    sys.fix(axis);
    geometry_node* p = add(KSL_POINT, {1 + drawn_side * 2.2, 0.5});
    geometry_node* q = add(KSL_POINT, {1 - drawn_side * 1.7, 0.8});
    symmetric(p, q, axis);
    join(KSL_DISTANCE, p, q, 6);
    symmetric_pair_node* pair = reduce(p);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->placement_kind(), 3);
    EXPECT_EQ(pair->direct, 1);
    EXPECT_EQ(pair->state, kStateSolved);
    EXPECT_EQ(q->owner, pair);
    ASSERT_TRUE(pair->place(0, 0, 1));
    vec pp = g_position(p->geometry), qq = g_position(q->geometry);
    EXPECT_NEAR(pp.x, 1 + drawn_side * 3, 1e-12);
    EXPECT_NEAR(qq.x, 1 - drawn_side * 3, 1e-12);
    EXPECT_NEAR(pp.y, 0.5, 1e-12);
    EXPECT_NEAR(qq.y, 0.5, 1e-12);
    EXPECT_EQ(p->state, kStateUnderDefined);
    EXPECT_EQ(q->state, kStateUnderDefined);
    EXPECT_EQ(pair->moved, 1);
    sys.erase_g(p);
    sys.erase_g(q);
    sys.erase_g(axis);
  }
}

TEST_F(SymmetricPairNodeTest, LinesMakeHalfTheAngleWithTheAxis) {
  // Axis along y through the origin; two lines drawn 20 and 25 degrees off
  // it on either side, to be set 60 degrees apart.
  geometry_node* axis = add(KSL_LINE, {0, 0}, 1, {0, 1});
  sys.fix(axis);
  geometry_node* a = add(KSL_LINE, {-2, 0}, 1, {std::cos(70 * kDeg), std::sin(70 * kDeg)});
  geometry_node* b = add(KSL_LINE, {2, 0.3}, 1, {std::cos(115 * kDeg), std::sin(115 * kDeg)});
  symmetric(a, b, axis);
  join(KSL_ANGLE, a, b, 60 * kDeg);
  symmetric_pair_node* pair = reduce(a);
  ASSERT_NE(pair, nullptr);
  ASSERT_TRUE(pair->place(0, 0, 0));
  vec ua = g_line_direction(a->geometry), ub = g_line_direction(b->geometry);
  EXPECT_NEAR(std::fabs(ua.y), std::cos(30 * kDeg), 1e-12);
  EXPECT_NEAR(std::fabs(vec_cross(ua, ub)), std::sin(60 * kDeg), 1e-12);
  // b is a's mirror image in the axis: mirrored direction, mirrored point.
  EXPECT_NEAR(std::fabs(vec_cross(ub, {-ua.x, ua.y})), 0.0, 1e-12);
  vec pa = g_line_point(a->geometry), pb = g_line_point(b->geometry);
  EXPECT_NEAR(vec_cross(vec_sub(pb, {-pa.x, pa.y}), ub), 0.0, 1e-12);
}

TEST_F(SymmetricPairNodeTest, CirclesTakeOneRadiusAndAbsorbTheEqualRadius) {
  geometry_node* axis = add(KSL_LINE, {0, 0}, 1, {0, 1});
  geometry_node* f = add(KSL_POINT, {-10, 0});
  sys.fix(axis);
  sys.fix(f);
  geometry_node* c1 = add(KSL_CIRCLE, {-4, 1}, 1.5);
  geometry_node* c2 = add(KSL_CIRCLE, {3.5, 1.2}, 2.0);
  symmetric(c1, c2, axis);
  d_node* equal = join(KSL_EQUAL_RADIUS, c1, c2);
  join(KSL_DISTANCE, c1, f, 5);
  symmetric_pair_node* pair = reduce(c1);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->equal_radius, equal);
  EXPECT_EQ(equal->state, kStateSolved);
  EXPECT_EQ(pair->link_count, 1);
  EXPECT_EQ(pair->direct, 0);
  ASSERT_TRUE(pair->place(0, 0, 0));
  EXPECT_DOUBLE_EQ(g_circle_radius(c2->geometry), g_circle_radius(c1->geometry));
  vec a = g_circle_center(c1->geometry), b = g_circle_center(c2->geometry);
  EXPECT_NEAR(a.x, -b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
}

TEST_F(SymmetricPairNodeTest, SettlePairRadius) {
  geometry_node* c1 = add(KSL_CIRCLE, {-4, 1}, 1.5);
  geometry_node* c2 = add(KSL_CIRCLE, {4, 1}, 2.0);
  EXPECT_EQ(settle_pair_radius(c1, c2), 0);  // no radius constraint
  dims.push_back(std::make_unique<ksl_test::dimension>(ksl_test::dimension_of(KSL_RADIUS, 3.0)));
  ASSERT_NE(sys.add_r(dims.back().get(), c2), nullptr);
  EXPECT_EQ(settle_pair_radius(c1, c2), 1);
  EXPECT_NEAR(g_circle_radius(c1->geometry), 3.0, 1e-12);
  EXPECT_NEAR(g_circle_radius(c2->geometry), 3.0, 1e-12);
  dims.back()->value = 0.0;  // a radius below the resolution fails
  EXPECT_EQ(settle_pair_radius(c1, c2), -1);
}

}  // namespace
}  // namespace ksl
