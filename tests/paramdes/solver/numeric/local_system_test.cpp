// The local system: the cluster walk's two passes and the freedom balance
// that decides local classification codes 12 and 13.
#include "paramdes/solver/numeric/local_system.h"

#include <gtest/gtest.h>

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/nodes/node_collector.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

// Builds small clusters tied to fixed geometry and checks whether their freedoms balance the
// dimensions on them. A local system starts from one node, collects the cluster with its
// constraints and fixed neighbours, and returns a classification code. One test drives the cluster
// walk by hand, first to count and then to store, because the second pass needs arrays sized by
// the first. Several tests also check that no marks stay on the nodes, whether the cluster is
// accepted or refused.
class LocalSystemTest : public ksl_test::GraphTest {
 protected:
  geometry_node* fixed(g_type type, vec p, vec d = {1, 0}) {
    geometry_node* g = add(type, p, 1.0, d);
    sys.fix(g);
    return g;
  }
  int classify(geometry_node* n) {
    // The system is destroyed on return, so marks read after this helper are those that outlive
    // it.
    local_system ls(n);
    return ls.classify();
  }
};

TEST_F(LocalSystemTest, APointBalancesUntilItsDistancesOverrunIt) {
  geometry_node* p = add(KSL_POINT, {1, 1});
  join(KSL_DISTANCE, p, fixed(KSL_POINT, {0, 0}), 1.5);
  EXPECT_EQ(classify(p), kLocalNumeric);  // under-defined still balances
  join(KSL_DISTANCE, p, fixed(KSL_POINT, {3, 0}), 2.5);
  {
    local_system ls(p);
    EXPECT_EQ(ls.classify(), kLocalNumeric);
    EXPECT_EQ(ls.entries.size(), 1u);
    EXPECT_EQ(ls.boundary.size(), 2u);
    EXPECT_EQ(ls.constraints.size(), 2u);
    EXPECT_EQ(ls.collected, 1);
    double weight = 0;
    // The fixed points are 3 apart, between 2.5 - 1.5 = 1 and 2.5 + 1.5 = 4, so the two distance
    // circles cross and p has a definite place.
    EXPECT_EQ(ls.solve(&weight, 0), kNumericWellDefined);
  }
  // A third distance overruns the point's two freedoms in the count pass:
  // nothing is collected and no mark is left behind.
  join(KSL_DISTANCE, p, fixed(KSL_POINT, {0, 3}), 2);
  EXPECT_EQ(classify(p), kNotReducible);
  EXPECT_EQ(p->mark, 0u);
}

TEST_F(LocalSystemTest, ALineWithItsRotationOverConstrainedIsCode12) {
  geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
  join(KSL_ANGLE, l, fixed(KSL_LINE, {0, 0}, {1, 0}), 0.1);
  // Two angles now act on the line's single rotation, and they disagree: 0.1 from the x direction
  // leaves about 1.47 or 1.67 to the y direction, not 1.4.
  join(KSL_ANGLE, l, fixed(KSL_LINE, {0, 0}, {0, 1}), 1.4);
  join(KSL_DISTANCE, l, fixed(KSL_POINT, {0, 0}), 1);
  EXPECT_EQ(classify(l), kLocalNumericLine);
  // With the mode set, only the first angular dimension is kept.
  local_system ls(l);
  // Must be set before collect(), which drops the second angle and keeps the distance.
  ls.mode_value = 1;
  ASSERT_TRUE(ls.collect());
  int angular = 0;
  for (auto& e : ls.constraints)
    if (d_node* d = e.node->as_d_node(); d && d->is_angular()) ++angular;
  EXPECT_EQ(angular, 1);
  EXPECT_EQ(ls.constraints.size(), 2u);
}

TEST_F(LocalSystemTest, TheClusterFollowsRigidLinksAndCountsEachOffer) {
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {2, 0});
  // The shared part number and the rigid flag on pq let the walk pass from p to q.
  p->rigid_part = q->rigid_part = 7;
  d_node* pq = join(KSL_DISTANCE, p, q, 2);
  pq->rigid = 1;
  join(KSL_DISTANCE, p, fixed(KSL_POINT, {0, 5}), 5);
  join(KSL_DISTANCE, q, fixed(KSL_POINT, {2, 5}), 5);

  mark_bit collector_bit, walk_bit;
  node_collector c;
  c.mark = collector_bit.take();
  uint32_t walk = walk_bit.take();
  int running = 0;
  ASSERT_TRUE(check_cluster(p, c, 1, walk, &running, nullptr));
  EXPECT_EQ(c.geometry_count, 2);
  // Two distances to fixed points, plus pq once from p and once from q.
  EXPECT_EQ(c.constraint_count, 4);  // the rigid link is offered from both ends
  EXPECT_EQ(c.neighbour_count, 2);
  c.geometries.assign(2, nullptr);
  c.constraints.assign(4, nullptr);
  c.neighbours.assign(2, nullptr);
  collector_reset(c);
  // The walk updates the running balance through the pointer, so the second pass must start from
  // zero again.
  running = 0;
  ASSERT_TRUE(check_cluster(p, c, 1, walk, &running, nullptr));
  collector_unmark(c);
  EXPECT_EQ(c.geometry_count, 2);
  EXPECT_EQ(c.constraint_count, 3);  // stored once
  EXPECT_EQ(p->mark & walk, 0u);
  EXPECT_EQ(q->mark & walk, 0u);
  EXPECT_EQ(pq->mark & c.mark, 0u);

  EXPECT_EQ(classify(p), kLocalNumeric);
}

TEST_F(LocalSystemTest, ACycleOfRigidLinksIsNotACluster) {
  geometry_node* n[3] = {add(KSL_POINT, {0, 0}), add(KSL_POINT, {2, 0}), add(KSL_POINT, {1, 2})};
  for (int i = 0; i < 3; ++i) {
    n[i]->rigid_part = 3;
    join(KSL_DISTANCE, n[i], n[(i + 1) % 3], 2)->rigid = 1;
  }
  // Three points have six freedoms against three distances, so the count alone would not refuse
  // them; the closed ring does.
  EXPECT_EQ(classify(n[0]), kNotReducible);
  for (geometry_node* g : n) EXPECT_EQ(g->mark, 0u);
}

}  // namespace
}  // namespace ksl
