// Rigid nodes: carrying a block onto its hinge, the pair's readiness and
// offer, and the status repair after a pair carry.
#include "paramdes/solver/nodes/rigid_node.h"

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/copy_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/resolve/graph_split.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class RigidNodeTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
  geometry_node* copy_of(geometry_node* n) {
    return copy_rigid_group(n, &cs().geometry_list, &cs().internal_dimension_list,
                            &cs().internal_radius_list);
  }
  static void shift(geometry_node* n, vec by) { current_config(n->geometry).translate(by); }
  static vec at(geometry_node* n) { return g_position(n->geometry); }
  // The pair dimension between two nodes and between their block sides,
  // chained as the graph split chains them.
  rigid_pair_node* pair(geometry_node* a, geometry_node* ab, int a_copied, geometry_node* b,
                        geometry_node* bb, int b_copied, int32_t type) {
    auto* real = static_cast<typed_internal_d_node*>(
        a->add_internal_dimension(b, &cs().internal_dimension_list, type));
    auto* copy = static_cast<typed_internal_d_node*>(
        ab->add_internal_dimension(bb, &cs().internal_dimension_list, type));
    real->chain(copy);
    auto* p = new rigid_pair_node(copy, real, ab, a_copied, bb, b_copied, &cs().solved_list, 0);
    real->owner = copy->owner = p;
    copy->designated = real->designated = copy;
    return p;
  }
};

TEST_F(RigidNodeTest, AMemberCarriesItsBlockOntoTheHinge) {
  geometry_node* h = add(KSL_POINT, {5, 5});
  geometry_node* b = add(KSL_POINT, {8, 5});
  d_node* d = join(KSL_DISTANCE, h, b, 3);
  geometry_node* hc = copy_of(h);
  d->link1()->move_to_node(hc);
  // The block was solved in its own frame, away from the hinge.
  shift(hc, {-5, -7});
  shift(b, {-5, -7});
  auto* member = new rigid_member_node(hc, &cs().solved_list, 0);
  member->set_state(kStateSolved);
  EXPECT_TRUE(member->carry(1, 1));
  EXPECT_EQ(member->moved, 1);
  EXPECT_NEAR(at(b).x, 8, 1e-12);
  EXPECT_NEAR(at(b).y, 5, 1e-12);
  EXPECT_EQ(member->state, kStateUnderDefined);
  EXPECT_EQ(hc->copy_joined(), 1);
  // Already on the hinge: nothing moves, the block is still checked.
  member->moved = 0;
  EXPECT_TRUE(member->carry(1, 1));
  EXPECT_EQ(member->moved, 0);
  // Given up: the copy merges back and the dimension returns to the hinge.
  member->dissolve(1);
  EXPECT_EQ(h->member_at(0), nullptr);
  EXPECT_TRUE(d->first_end() == h || d->second_end() == h);
}

TEST_F(RigidNodeTest, APairWaitsForTwoEquationsAndTwoLinesOfferAtOnce) {
  // Points joined by a distance: one equation, the pair waits.
  geometry_node* a = add(KSL_POINT, {0, 0});
  geometry_node* b = add(KSL_POINT, {4, 0});
  geometry_node* ac = copy_of(a);
  geometry_node* bc = copy_of(b);
  rigid_pair_node* p = pair(a, ac, 1, b, bc, 1, KSL_DISTANCE);
  EXPECT_EQ(p->readiness(), 0);
  p->dissolve(1);
  EXPECT_EQ(a->member_at(0), nullptr);
  EXPECT_EQ(b->member_at(0), nullptr);
  EXPECT_EQ(cs().internal_dimension_list.count(), 0);

  // Two lines, neither copied: offered at once, nothing to hand on.
  geometry_node* l = add(KSL_LINE, {0, 0}, 1, {1, 0});
  geometry_node* m = add(KSL_LINE, {0, 1}, 1, {0, 1});
  rigid_pair_node* q = pair(l, l, 0, m, m, 0, KSL_ANGLE);
  int pending = cs().queue_list.count();
  EXPECT_TRUE(q->offer(&cs().queue_list));
  EXPECT_EQ(cs().queue_list.count(), pending);
  d_node* second = nullptr;
  EXPECT_EQ(q->dependant(&second), nullptr);
  EXPECT_EQ(second, q->copy_dimension);
  q->hide_chain_links();
  EXPECT_TRUE(q->copy_dimension->link1()->hidden);
}

TEST_F(RigidNodeTest, APairCarryRestartsTheSideWhoseDimensionSettledAlone) {
  geometry_node* a = add(KSL_POINT, {0, 0});
  geometry_node* b = add(KSL_POINT, {4, 0});
  geometry_node* ac = copy_of(a);
  geometry_node* bc = copy_of(b);
  rigid_pair_node* p = pair(a, ac, 1, b, bc, 1, KSL_DISTANCE);
  for (geometry_node* n : {a, b, ac, bc}) n->set_state(kStateUnderDefined);
  p->set_state(kStateSolved);
  // The hinge-side dimension settled, the block side did not.
  p->copy_dimension->set_state(kStateNonAlgebraic);
  p->real_dimension->set_state(kStateUnderDefined);
  EXPECT_TRUE(p->carry(1, 0));
  EXPECT_EQ(a->state, kStateNonAlgebraic);
  EXPECT_EQ(b->state, kStateNonAlgebraic);
  EXPECT_EQ(p->real_dimension->state, kStateNonAlgebraic);
  EXPECT_EQ(ac->state, kStateUnderDefined);
  EXPECT_EQ(p->state, kStateUnderDefined);
}

}  // namespace
}  // namespace ksl
