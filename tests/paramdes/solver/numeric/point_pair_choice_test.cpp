// A one-row distance between two points that both sit on one line is
// measured along that line (kind 8); the rank test records on which side
// of each other the points lie, and the iteration keeps that side.
#include <gtest/gtest.h>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class PointPairChoiceTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
};

TEST_F(PointPairChoiceTest, DistanceAlongTheLineBothPointsSitOn) {
  // P and Q on the placed line L (Q behind P along L, or ahead); R is off
  // any line.
  for (double qx : {-3.0, 7.0}) {
    SCOPED_TRACE(qx);
    geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
    geometry_node* p = add(KSL_POINT, {2, 1.2});
    geometry_node* q = add(KSL_POINT, {qx, 0.9});
    geometry_node* r = add(KSL_POINT, {4, 5});
    l->rigid_part = 1;
    p->rigid_part = 2;
    q->rigid_part = 3;
    r->rigid_part = 4;
    d_node* on_p = join(KSL_COINCIDENT, p, l);
    d_node* on_q = join(KSL_COINCIDENT, q, l);
    d_node* along = join(KSL_DISTANCE, p, q, 4.0);
    d_node* off = join(KSL_DISTANCE, p, r, 4.0);
    numeric_system ns(p, 0);
    ns.add_boundary(&l->geometry, l);
    for (geometry_node* n : {p, q, r}) ns.add_geometry(&n->geometry, n);
    ns.add_constraint(along);
    ns.add_constraint(off);
    ns.attach_entries();
    ns.rank_test = 1;
    ns.build_terms();
    ASSERT_NE(ns.constraints[0].term, nullptr);
    EXPECT_EQ(ns.constraints[0].term->kind(), 8);
    EXPECT_EQ(ns.constraints[1].term->kind(), 1);
    EXPECT_EQ(along->record()->flags1, qx < 2.0 ? 1 : 2);
    ns.delete_terms();
    ns.rank_test = 0;
    ns.detach_entries();
    ns.add_constraint(on_p);
    ns.add_constraint(on_q);
    // Solved, Q ends 4 from P on the side it started on.
    ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
    ASSERT_EQ(ns.iterate(0, 0), 1);
    const double gap = g_position(q->geometry).x - g_position(p->geometry).x;
    EXPECT_NEAR(gap, qx < 2.0 ? -4.0 : 4.0, 1e-9);
    EXPECT_NEAR(g_position(q->geometry).y, 1.0, 1e-9);
  }
}

}  // namespace
}  // namespace ksl
