// The cluster node: its placement mode from the leaving links, the group
// taken over and moved as one body.
#include <gtest/gtest.h>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/cluster_node.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

class ClusterNodeTest : public ksl_test::RuleGraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    RuleGraphTest::SetUp();
  }
  static d_link* at(d_node* d, geometry_node* n) {
    return d->first_end() == n ? d->link1() : d->link2();
  }
  geometry_node* fixed_line(vec p, vec d) {
    geometry_node* l = add(KSL_LINE, p, 1, d);
    sys.fix(l);
    return l;
  }
  geometry_node* fixed_point(vec p) {
    geometry_node* n = add(KSL_POINT, p);
    sys.fix(n);
    return n;
  }
  // A cluster on the links, pushed in the order given (the last on top).
  cluster_node* cluster(std::initializer_list<d_link*> links, int kind) {
    number();
    pointer_stack s;
    for (d_link* l : links) s.push(l);
    return new cluster_node(s, &cs().solved_list, kind);
  }
};

TEST_F(ClusterNodeTest, ModesFromTheLeavingLinks) {
  // Two coincident points held by three distances: no radius to carry the
  // third dimension, not placeable.
  {
    geometry_node* p = add(KSL_POINT, {1, 1});
    geometry_node* q = add(KSL_POINT, {1.1, 1});
    join(KSL_COINCIDENT, p, q);
    d_node* a = join(KSL_DISTANCE, p, fixed_point({0, 0}), 2);
    d_node* b = join(KSL_DISTANCE, q, fixed_point({5, 0}), 4);
    d_node* c = join(KSL_DISTANCE, p, fixed_point({0, 5}), 4);
    cluster_node* k = cluster({at(a, p), at(b, q), at(c, p)}, 0);
    EXPECT_EQ(k->mode, cluster_node::kNotPlaceable);
    EXPECT_EQ(k->link_count, 3);
    EXPECT_EQ(k->placement_kind(), 5);
    k->erase();
    // The same pair with one distance is moved rigidly.
    k = cluster({at(a, p)}, 0);
    EXPECT_EQ(k->mode, cluster_node::kRigid);
    EXPECT_EQ(k->carrier, nullptr);
    k->erase();
  }
  // A circle with a free radius concentric with a point: the tangency to a
  // fixed line settles the radius.
  {
    geometry_node* c = add(KSL_CIRCLE, {10, 3}, 2);
    geometry_node* p = add(KSL_POINT, {10, 3});
    join(KSL_CONCENTRIC, c, p);
    d_node* t = join(KSL_TANGENT, c, fixed_line({0, 0}, {1, 0}));
    d_node* d = join(KSL_DISTANCE, p, fixed_point({0, 3}), 12);
    cluster_node* k = cluster({at(d, p), at(t, c)}, 0);
    EXPECT_EQ(k->mode, cluster_node::kRadiusCarrier);
    EXPECT_EQ(k->carrier, c);
    EXPECT_EQ(k->links[0], at(t, c));  // top of the stack first
    k->erase();
  }
  // Two concentric circles, each with a free radius and a rim dimension:
  // two candidate carriers in different rigid parts.
  {
    geometry_node* c1 = add(KSL_CIRCLE, {30, 3}, 2);
    geometry_node* c2 = add(KSL_CIRCLE, {30, 3}, 4);
    join(KSL_CONCENTRIC, c1, c2);
    d_node* t1 = join(KSL_TANGENT, c1, fixed_line({0, 0}, {1, 0}));
    d_node* t2 = join(KSL_TANGENT, c2, fixed_line({0, 8}, {1, 0}));
    cluster_node* k = cluster({at(t1, c1), at(t2, c2)}, 0);
    EXPECT_NE(c1->rigid_part, c2->rigid_part);
    EXPECT_EQ(k->mode, cluster_node::kNotPlaceable);
    k->erase();
  }
  EXPECT_EQ(kit().mark_mask, 0u);
}

TEST_F(ClusterNodeTest, ReducesAndMovesTheGroup) {
  geometry_node* o = fixed_point({0, 0});
  geometry_node* p = add(KSL_POINT, {3, 4});
  geometry_node* c = add(KSL_CIRCLE, {3, 4}, 1);
  join(KSL_CONCENTRIC, p, c);
  d_node* d = join(KSL_DISTANCE, p, o, 10);
  cluster_node* k = cluster({at(d, p)}, 0);
  // The work list is the system's, as in the reduction step.
  ASSERT_EQ(cluster_reduce(k, &cs().geometry_list), 1);
  EXPECT_EQ(k->state, kStateSolved);
  EXPECT_EQ(p->owner, k);
  EXPECT_EQ(d->state, kStateSolved);
  EXPECT_TRUE(k->check_hook(d));
  EXPECT_TRUE(at(d, p)->hidden && at(d, o)->hidden);
  // The members are not solved on their own here: the cluster moves both.
  ASSERT_TRUE(k->place(0, 0, 1));
  EXPECT_EQ(k->state, kStateUnderDefined);
  EXPECT_EQ(k->moved, 1);
  for (geometry_node* n : {p, c}) {
    vec v = g_position(n->geometry);
    EXPECT_NEAR(v.x, 6, 1e-12);
    EXPECT_NEAR(v.y, 8, 1e-12);
  }
  EXPECT_NEAR(g_circle_radius(c->geometry), 1.0, 1e-12);
  EXPECT_FALSE(at(d, p)->hidden);  // set_under_defined shows the links again
  EXPECT_EQ(kit().mark_mask, 0u);
}

}  // namespace
}  // namespace ksl
