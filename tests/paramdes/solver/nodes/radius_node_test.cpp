// Radius constraints: satisfaction on the absolute value, retiring, the
// warning of the strict check, and the radius ties of a shared radius in
// each equation mode.
#include <gtest/gtest.h>

#include <string>

#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/radius_helper_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class RadiusNodeTest : public ksl_test::GraphTest {
 protected:
  r_node* radius(geometry_node* circle, double value) {
    dims.push_back(std::make_unique<ksl_test::dimension>());
    dims.back()->type = KSL_RADIUS;
    dims.back()->value = value;
    r_node* r = sys.add_r(dims.back().get(), circle);
    EXPECT_NE(r, nullptr);
    r->reset();
    return r;
  }
};

TEST_F(RadiusNodeTest, SatisfiedOnTheAbsoluteValueAndWarnsInMode2) {
  geometry_node* c = add(KSL_CIRCLE, {0, 0}, 3.0);
  r_node* r = radius(c, -3.0);
  EXPECT_TRUE(r->satisfied(0, 2));
  double m = 0;
  EXPECT_TRUE(r->measure(&m));
  EXPECT_DOUBLE_EQ(m, 3.0);

  r_node* off = radius(c, 3.0 + 2e-8);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(off->satisfied(0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(off->satisfied(0, 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "*** WARNING - Internal r_node not satisfied ***\n");
}

TEST_F(RadiusNodeTest, RetireAnyCodeLeavesStateSolvedAndHidesTheLink) {
  geometry_node* c = add(KSL_CIRCLE, {0, 0}, 2.0);
  r_node* r = radius(c, 2.0);
  EXPECT_EQ(r->active_equations(), 1);
  r->retire(kStateRetired);
  EXPECT_EQ(r->state, kStateSolved);
  EXPECT_EQ(r->active_equations(), 0);
  EXPECT_EQ(c->radius_links->visible, 0);
  r->reset();
  EXPECT_EQ(c->radius_links->visible, 1);
  EXPECT_EQ(r->takes_freedom(0), 1);
}

TEST_F(RadiusNodeTest, RadiusLinkEquationModes) {
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 2.0);
  geometry_node* b = add(KSL_CIRCLE, {5, 0}, 2.5);
  constraint_list& radii = cs().internal_radius_list;
  auto* helper = static_cast<radius_helper_node*>(a->radius_helper(&cs().geometry_list, &radii));
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(a->radius_helper(&cs().geometry_list, &radii), helper);  // the same helper again
  auto* ta = static_cast<radius_link_node*>(a->radius_link());
  ASSERT_NE(ta, nullptr);
  EXPECT_TRUE(ta->is_radius_link());
  EXPECT_EQ(ta->record(), nullptr);
  EXPECT_EQ(ta->d_type(), KSL_RADIUS);

  // One visible helper link: the helper's one freedom is this circle's own,
  // no equation.
  EXPECT_EQ(ta->active_equations(), 0);
  auto* tb = new radius_link_node(b, helper, &radii);
  tb->reset();
  // Two circles on one helper: each tie is one equation.
  EXPECT_EQ(ta->active_equations(), 1);
  EXPECT_EQ(tb->active_equations(), 1);
  // Helper link hidden: one equation while the circle link is visible.
  helper->hide_helper_link(tb);
  EXPECT_EQ(tb->active_equations(), 1);
  tb->first_link->hide();
  EXPECT_EQ(tb->active_equations(), 0);
  // Forced modes.
  tb->equation_mode = 1;
  EXPECT_EQ(tb->active_equations(), 1);
  EXPECT_TRUE(tb->accepts_any(1));
  tb->equation_mode = 2;
  EXPECT_EQ(tb->active_equations(), 0);
  EXPECT_FALSE(tb->accepts_any(1));
  tb->clear_sides();
  EXPECT_EQ(tb->equation_mode, 0);

  // The target radius is the first tied circle's while the helper is in
  // state 1, else the last one's.
  int kind = 0;
  double value = 0;
  ASSERT_TRUE(tb->target_value(&kind, &value));
  EXPECT_EQ(kind, KSL_RADIUS);
  EXPECT_DOUBLE_EQ(value, 2.0);  // b's hidden link went to the back
  helper->set_state(kStateSolved);
  tb->target_value(&kind, &value);
  EXPECT_DOUBLE_EQ(value, 2.5);
}

TEST_F(RadiusNodeTest, MarkSidesCountsTheCirclesWhoseRadiusIsUsed) {
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 2.0);
  geometry_node* b = add(KSL_CIRCLE, {5, 0}, 2.0);
  geometry_node* c = add(KSL_CIRCLE, {9, 0}, 2.0);
  geometry_node* p = add(KSL_LINE, {0, 2}, 1.0, {1, 0});
  geometry_node* q = add(KSL_POINT, {5, 0});
  constraint_list& radii = cs().internal_radius_list;
  auto* helper = static_cast<radius_helper_node*>(a->radius_helper(&cs().geometry_list, &radii));
  auto* tb = new radius_link_node(b, helper, &radii);
  auto* tc = new radius_link_node(c, helper, &radii);
  auto* ta = static_cast<radius_link_node*>(a->radius_link());
  join(KSL_TANGENT, a, p)->reset();     // uses a's radius
  join(KSL_CONCENTRIC, b, q)->reset();  // centre only
  ta->mark_sides();
  // a alone uses its radius and the radius is not given: the one counted
  // link takes no equation; b does not use it.
  EXPECT_EQ(ta->equation_mode, 2);
  EXPECT_EQ(tb->equation_mode, 2);
  EXPECT_EQ(tc->equation_mode, 2);
  join(KSL_TANGENT, c, p)->reset();
  ta->mark_sides();
  EXPECT_EQ(ta->equation_mode, 1);
  EXPECT_EQ(tc->equation_mode, 1);
  EXPECT_EQ(tb->equation_mode, 2);
  // Given radius: a radius dimension on the helper's circle.
  radius(a, 2.0);
  EXPECT_TRUE(helper->radius_given());
  EXPECT_EQ(ta->takes_freedom(0), 1);
}

TEST_F(RadiusNodeTest, DissolvingOneOfTwoTiesErasesTheHelperAndBoth) {
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 2.0);
  geometry_node* b = add(KSL_CIRCLE, {5, 0}, 2.0);
  geometry_node* c = add(KSL_CIRCLE, {9, 0}, 2.0);
  constraint_list& radii = cs().internal_radius_list;
  auto* helper = static_cast<radius_helper_node*>(a->radius_helper(&cs().geometry_list, &radii));
  new radius_link_node(b, helper, &radii);
  auto* tc = new radius_link_node(c, helper, &radii);
  int nodes_before = cs().geometry_list.count();
  // Three ties: only the given one goes.
  tc->dissolve();
  EXPECT_EQ(radii.count(), 2);
  EXPECT_EQ(c->radius_links->count(), 0);
  EXPECT_EQ(cs().geometry_list.count(), nodes_before);
  // Two left: the helper goes with both.
  static_cast<radius_link_node*>(b->radius_link())->dissolve();
  EXPECT_EQ(radii.count(), 0);
  EXPECT_EQ(a->radius_links->count(), 0);
  EXPECT_EQ(b->radius_links->count(), 0);
  EXPECT_EQ(cs().geometry_list.count(), nodes_before - 1);
}

TEST_F(RadiusNodeTest, SharedRadiiOfARigidGroupKeepOneTie) {
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 2.0);
  geometry_node* b = add(KSL_CIRCLE, {0, 0}, 2.0);
  constraint_list& radii = cs().internal_radius_list;
  auto* helper = static_cast<radius_helper_node*>(a->radius_helper(&cs().geometry_list, &radii));
  new radius_link_node(b, helper, &radii);
  pointer_stack group;
  group.push(a);
  group.push(b);
  geometry_node::share_radius_helpers(group);
  // The first tied node keeps the tie; b gave its up, and with it the
  // helper's last pair went.
  EXPECT_EQ(radii.count(), 0);
}

}  // namespace
}  // namespace ksl
