// The rank test's row for a tangent between curves of two sets: it picks
// the rigid link between point members of the two sets that lie at the
// curves' contact, and the rank-test set-up builds it where the iteration
// builds the curve dimension.
#include "paramdes/solver/numeric/set_tangent_residual.h"

#include <gtest/gtest.h>

#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/set_node.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class SetTangentResidualTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
  geometry_node* member(geometry_node* set, g_type type, vec p) {
    geometry_node* n = add(type, p, 1.0, {1, 0});
    n->move_to_list(set->members());
    return n;
  }
};

TEST_F(SetTangentResidualTest, ChoosesTheRigidLinkAtTheContact) {
  // Two half-axis-1 ellipses touch at (1, 0); P1 and P2 are rigidly
  // joined across the sets, near the contact or far from it.
  for (double far : {0.0, 20.0}) {
    SCOPED_TRACE(far);
    geometry_node* s1 = add(KSL_SET);
    geometry_node* s2 = add(KSL_SET);
    geometry_node* e1 = member(s1, KSL_ELLIPSE, {0, 0});
    geometry_node* e2 = member(s2, KSL_ELLIPSE, {2, 0});
    geometry_node* p1 = member(s1, KSL_POINT, {0.5 + far, 0});
    geometry_node* p2 = member(s2, KSL_POINT, {1.5, 0});
    member(s1, KSL_POINT, {0.7, 0});  // no link across: passed over
    d_node* tie = join(KSL_DISTANCE, p1, p2, 1.0 + far);
    tie->rigid = 1;
    d_node* tangent = join(KSL_TANGENT, e1, e2);
    ASSERT_TRUE(is_set_tangent(tangent));
    EXPECT_FALSE(is_set_tangent(tie));

    numeric_system ns(e1, 0);
    for (geometry_node* n : {s1, s2, e1, e2, p1, p2}) ns.add_geometry(&n->geometry, n);
    ns.add_constraint(tangent);
    ns.attach_entries();
    set_tangent_angle_residual* t = set_tangent_angle_residual_for(&ns, tangent);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind(), 13);
    EXPECT_EQ(t->row_count, 1);
    if (far == 0.0) {
      ASSERT_NE(t->chosen, nullptr);
      EXPECT_EQ(t->chosen->holder(), p1);
    } else {
      EXPECT_EQ(t->chosen, nullptr);
    }
    ns.delete_terms();

    // The rank-test set-up builds this row, the iteration's the rows of
    // kind 12.
    for (int rank_test : {1, 0}) {
      ns.rank_test = rank_test;
      ns.row_count = 0;
      ns.build_terms();
      ASSERT_NE(ns.constraints[0].term, nullptr);
      EXPECT_EQ(ns.constraints[0].term->kind(), rank_test ? 13 : 12);
      ns.delete_terms();
    }
    ns.rank_test = 0;
    ns.detach_entries();
  }
}

TEST_F(SetTangentResidualTest, TheIterationTakesTheLinkedMembersForGood) {
  // The same two sets; the rigid tie is one of the group's constraints.
  // Near the contact the first reselection takes the tie and holds each
  // curve's parameter at its member's foot; far from it nothing is chosen.
  for (double far : {0.0, 20.0}) {
    SCOPED_TRACE(far);
    geometry_node* s1 = add(KSL_SET);
    geometry_node* s2 = add(KSL_SET);
    geometry_node* e1 = member(s1, KSL_ELLIPSE, {0, 0});
    geometry_node* e2 = member(s2, KSL_ELLIPSE, {2, 0});
    geometry_node* p1 = member(s1, KSL_POINT, {1.0 + far, 0});
    geometry_node* p2 = member(s2, KSL_POINT, {1.0, 0});
    d_node* tie = join(KSL_DISTANCE, p1, p2, far);
    tie->rigid = 1;
    d_node* tangent = join(KSL_TANGENT, e1, e2);

    numeric_system ns(e1, 0);
    for (geometry_node* n : {s1, s2, e1, e2, p1, p2}) ns.add_geometry(&n->geometry, n);
    ns.add_constraint(tangent);
    ns.add_constraint(tie);
    ns.attach_entries();
    set_tangent_residual* t = set_tangent_residual_for(&ns, tangent);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind(), 12);
    EXPECT_EQ(t->row_count, 3);
    ns.order = 8;
    std::vector<double> r(8, 0.0);
    if (far == 0.0) {
      EXPECT_EQ(t->reselect_members(), 1);
      ASSERT_NE(t->link, nullptr);
      EXPECT_EQ(t->members[0], p1);
      EXPECT_EQ(t->members[1], p2);
      EXPECT_EQ(t->reselect_members(), 0);  // chosen for good
      t->residuals(r.data());
      EXPECT_NEAR(r[t->first_row], 0.0, 1e-9);
      EXPECT_NEAR(r[t->first_row + 1], 0.0, 1e-9);
    } else {
      EXPECT_EQ(t->reselect_members(), 0);
      EXPECT_EQ(t->link, nullptr);
      // A member without a link is never satisfied.
      t->members[1] = p2;
      EXPECT_EQ(t->is_satisfied(r.data(), 1000.0), 0);
    }
    ns.delete_terms();
    ns.detach_entries();
  }
}

}  // namespace
}  // namespace ksl
