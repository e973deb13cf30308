// The visitors of the structural analysis: collecting one side of a
// symmetry and searching an equal direction; every walk gives its mark bit
// back.
#include <gtest/gtest.h>

#include "paramdes/solver/analysis/visitors.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

class VisitorsTest : public ksl_test::RuleGraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    RuleGraphTest::SetUp();
  }
};

TEST_F(VisitorsTest, SideCollectAndEqualSearch) {
  geometry_node* axis = add(KSL_LINE, {0, 0}, 1, {0, 1});
  sys.fix(axis);
  geometry_node* p = add(KSL_POINT, {-2, 1});
  geometry_node* q = add(KSL_POINT, {2, 1});
  geometry_node* c = add(KSL_CIRCLE, {-2, 1}, 1);
  geometry_node* on = add(KSL_POINT, {0, 5});
  p->add_internal_d_node(q, KSL_SYMMETRIC, &cs().internal_dimension_list, axis, false);
  join(KSL_CONCENTRIC, c, p);
  join(KSL_COINCIDENT, on, axis);
  join(KSL_COINCIDENT, c, on);
  number();
  {
    pointer_stack side;
    mark_bit given;
    ASSERT_NE(given.take(), 0u);
    side_collect_visitor v(side, axis, given.bit());
    c->traverse(&v, nullptr, 0);
    c->visit_and_release(&v);
    // c and p; the point on the axis is its own mirror and stops the walk.
    ASSERT_EQ(side.count(), 2);
    void* top = nullptr;
    side.get(0, &top);
    EXPECT_EQ(top, p);
    EXPECT_TRUE(p->mark & given.bit());
    cs().geometry_list.clear_marks(given.bit());
  }
  // Lines: the search crosses angle-like dimensions only.
  geometry_node* target = add(KSL_LINE, {0, 9}, 1, {1, 0});
  geometry_node* l1 = add(KSL_LINE, {0, 0}, 1, {1, 1});
  geometry_node* l2 = add(KSL_LINE, {0, 0}, 1, {1, 2});
  geometry_node* l3 = add(KSL_LINE, {0, 3}, 1, {1, 0.1});
  geometry_node* near = add(KSL_LINE, {0, 4}, 1, {1, 0.2});
  join(KSL_PARALLEL, target, l3);
  join(KSL_PARALLEL, target, near);
  join(KSL_ANGLE, l1, l2, 0.3);
  join(KSL_ANGLE, l2, l3, 0.4);
  join(KSL_DISTANCE, l1, near, 2);
  number();
  equal_search_visitor search(target);
  l1->traverse(&search, nullptr, 0);
  l1->visit_and_release(&search);
  EXPECT_EQ(search.found, l3);
  EXPECT_FALSE(any_marked());
  EXPECT_EQ(kit().mark_mask, 0u);
}

}  // namespace
}  // namespace ksl
