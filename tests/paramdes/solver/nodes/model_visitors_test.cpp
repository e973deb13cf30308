// The visitors of the node model's own walks: the move visitor of the
// cluster node and the owner hooks of the spreading visitors; every walk
// gives its mark bit back.
#include <gtest/gtest.h>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/cluster_node.h"
#include "paramdes/solver/nodes/model_visitors.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

class ModelVisitorsTest : public ksl_test::RuleGraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    RuleGraphTest::SetUp();
  }
};

TEST_F(ModelVisitorsTest, MoveVisitorMovesTheJoinedGroupOnly) {
  geometry_node* p = add(KSL_POINT, {1, 1});
  geometry_node* q = add(KSL_POINT, {1, 1});
  geometry_node* c = add(KSL_CIRCLE, {1, 1}, 2);
  geometry_node* f = add(KSL_POINT, {1, 1});
  geometry_node* solved = add(KSL_POINT, {1, 1});
  geometry_node* beyond = add(KSL_POINT, {1, 1});   // only behind f and solved
  geometry_node* apart = add(KSL_POINT, {4, 1});    // tied by a distance
  sys.fix(f);
  join(KSL_COINCIDENT, p, q);
  join(KSL_CONCENTRIC, q, c);
  join(KSL_COINCIDENT, q, f);
  join(KSL_COINCIDENT, p, solved);
  join(KSL_COINCIDENT, f, beyond);
  join(KSL_COINCIDENT, solved, beyond);
  join(KSL_DISTANCE, p, apart, 3);
  number();
  solved->set_state(kStateSolved);

  transform_record t;
  t.set_identity();
  t.translate({2, -1});
  t.radius_scale = 1.5;
  struct Case {
    geometry_node* carrier;
    double radius;  // of c afterwards
  };
  for (Case k : {Case{nullptr, 2.0}, Case{c, 3.0}}) {
    for (geometry_node* n : {p, q, c}) g_reset_configuration(n->geometry);
    move_visitor mover(t, k.carrier, 0);
    p->traverse(&mover, nullptr, 0);
    p->visit_and_release(&mover);
    for (geometry_node* n : {p, q, c}) {
      EXPECT_DOUBLE_EQ(g_position(n->geometry).x, 3);
      EXPECT_DOUBLE_EQ(g_position(n->geometry).y, 0);
    }
    EXPECT_DOUBLE_EQ(g_circle_radius(c->geometry), k.radius);
    for (geometry_node* n : {f, solved, beyond}) EXPECT_DOUBLE_EQ(g_position(n->geometry).x, 1);
    EXPECT_DOUBLE_EQ(g_position(apart->geometry).x, 4);
    EXPECT_FALSE(any_marked());
    EXPECT_EQ(kit().mark_mask, 0u);
  }
}

TEST_F(ModelVisitorsTest, SpreadingReachesAClusterOwner) {
  geometry_node* o = add(KSL_POINT, {0, 0});
  geometry_node* o2 = add(KSL_POINT, {10, 0});
  sys.fix(o);
  sys.fix(o2);
  geometry_node* p = add(KSL_POINT, {3, 4});
  geometry_node* q = add(KSL_POINT, {3, 4});
  d_node* joined = join(KSL_COINCIDENT, p, q);
  d_node* d1 = join(KSL_DISTANCE, p, o, 5);
  d_node* d2 = join(KSL_DISTANCE, q, o2, 8);
  number();
  pointer_stack s;
  s.push(d2->first_end() == q ? d2->link1() : d2->link2());
  s.push(d1->first_end() == p ? d1->link1() : d1->link2());
  auto* k = new cluster_node(s, &cs().solved_list, 0);
  ASSERT_EQ(cluster_reduce(k, &cs().geometry_list), 1);
  // Not changed: the owner is told but not walked into.
  q->spread_not_changed();
  EXPECT_EQ(k->state, kStateNotChanged);
  EXPECT_EQ(p->state, kStateNotChanged);
  // Not consistent: the cluster owner is walked into, and it lowers the
  // dimensions that join its links' ends.
  joined->set_state(kStateSolved);
  geometry_node::spread_not_consistent_from(p, nullptr);
  EXPECT_EQ(joined->state, kStateNotConsistent);
  EXPECT_FALSE(any_marked());
  EXPECT_EQ(kit().mark_mask, 0u);
}

}  // namespace
}  // namespace ksl
