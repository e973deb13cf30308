// Variable nodes: the value through the configurations, settling, steps of
// the numeric solver, comparison, classification and levels.
#include <gtest/gtest.h>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

// Checks variable nodes from the bare record up to their place in the graph. The record test works
// without a graph and shows how a stored value and a configuration's offset combine. The fixture
// then makes two ellipses with equal major radii, which yields one equation with two terms and a
// variable behind each. The later tests hide links, set offsets or change levels on those
// variables and read back state, value and classification. The configuration index is shared kit
// state, so the tests that depend on it save it or check that it comes back.
TEST(VariableRecord, ValueThroughTheConfigurations) {
  geometry_record r;
  v_attach(r, nullptr, 0);
  v_store_value(5.0, r);
  int32_t saved = kit().configuration_index;
  kit().configuration_index = 1;
  r.config[0].tx = 2.0;
  r.config[1].tx = 7.0;
  // Index k adds the tx of config[k - 1] to the stored value: 5 + 2 = 7 here, 5 + 7 = 12 for index
  // 2. Index 0 gives the stored 5 alone.
  EXPECT_DOUBLE_EQ(v_value(r), 7.0);
  kit().configuration_index = 2;
  EXPECT_DOUBLE_EQ(v_value(r), 12.0);
  kit().configuration_index = 0;
  EXPECT_DOUBLE_EQ(v_value(r), 5.0);
  v_set_value(99.0, r);  // no current configuration: nothing changes
  EXPECT_DOUBLE_EQ(v_value(r), 5.0);
  kit().configuration_index = 1;
  transform_record before = r.config[0];
  v_set_value(7.0, r);  // the present value: unchanged
  EXPECT_EQ(r.config[0].tx, before.tx);
  // The stored 5 stays and the offset becomes 4 - 5 = -1, which the negation below turns into 1
  // without touching ty.
  v_set_value(4.0, r);
  EXPECT_DOUBLE_EQ(v_value(r), 4.0);
  r.config[0].ty = 3.0;
  v_negate_offset(r);
  EXPECT_DOUBLE_EQ(r.config[0].tx, 1.0);
  EXPECT_DOUBLE_EQ(r.config[0].ty, 3.0);
  kit().configuration_index = saved;
  // The record hangs on r.handle and the test frees it itself.
  delete static_cast<variable_record*>(r.handle);
}

class VariableNodeTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    e1 = add(KSL_ELLIPSE, {0, 0}, 2.0);
    e2 = add(KSL_ELLIPSE, {10, 0}, 2.0);
    eq = add_radius_equality(e1, e2, KSL_MAJOR_RADIUS, &cs().geometry_list,
                             &cs().internal_radius_list, &cs().internal_equation_list);
    v1 = e_node::variable_of(eq->terms[0]);
    v2 = e_node::variable_of(eq->terms[1]);
    v1->reset();
    v2->reset();
  }
  geometry_node* e1 = nullptr;
  geometry_node* e2 = nullptr;
  e_node* eq = nullptr;
  variable_node* v1 = nullptr;
  variable_node* v2 = nullptr;
};

TEST_F(VariableNodeTest, SettleDefinitionAtExactlyTheToleranceIsWellDefined) {
  EXPECT_EQ(v1->tolerance, res_linear());  // a length
  int32_t saved = kit().configuration_index;
  v1->geometry.config[0].tx = 0.0;
  // The two offsets differ by exactly the tolerance, which still counts as well defined; three
  // times the tolerance does not.
  v1->geometry.config[1].tx = v1->tolerance;
  v1->settle_definition(2);
  EXPECT_EQ(v1->state, kStateWellDefined);
  v1->geometry.config[1].tx = 3 * v1->tolerance;
  v1->settle_definition(2);
  EXPECT_EQ(v1->state, kStateUnderDefined);
  EXPECT_EQ(kit().configuration_index, saved);
}

TEST_F(VariableNodeTest, ProjectWorkAddsALengthUnchanged) {
  double before = v1->value();
  double step = 0.25;
  v1->project_work(&step, 1);
  EXPECT_DOUBLE_EQ(v1->value(), before + 0.25);
  EXPECT_EQ(v1->rotation_freedoms(), 0);
  v1->restore_position();
  EXPECT_DOUBLE_EQ(v1->value(), before);
}

TEST_F(VariableNodeTest, ClassifyAndResolveStepByVisibleTerms) {
  geometry_node* partner = nullptr;
  // Value link and one term visible: two terms, not classified.
  EXPECT_EQ(v1->classify(&partner, nullptr), kNotReducible);
  EXPECT_EQ(v1->resolve_step(&partner, 0), -1);
  // With the value link hidden, one term is left and the variable can be placed, with itself as
  // partner. Hiding that term too leaves nothing to resolve, and the step is 0.
  v1->value_term->hide();
  EXPECT_EQ(v1->classify(&partner, nullptr), kPlacedByLinks);
  EXPECT_EQ(partner, v1);
  EXPECT_EQ(v1->resolve_step(&partner, 0), 3);  // a linear equation
  eq->terms[0]->hide();
  EXPECT_EQ(v1->resolve_step(&partner, 0), 0);
}

TEST_F(VariableNodeTest, CompareByValue) {
  v1->set_value(1.0);
  v2->set_value(2.0);
  // The smaller value compares as 1 and the larger as -1. Against a node that is no variable the
  // answer is 1.
  EXPECT_EQ(v1->compare_position(v2), 1);
  EXPECT_EQ(v2->compare_position(v1), -1);
  EXPECT_EQ(v1->compare_position(e1), 1);
}

TEST_F(VariableNodeTest, ReduceThroughTheValueLinkRetiresTheOwner) {
  node_list target(&cs()), pending(&cs());
  eq->terms[0]->hide();  // only the value link stays visible
  EXPECT_EQ(v1->reduce(&target, &pending, nullptr), 1);
  EXPECT_EQ(v1->state, kStateSolved);
  EXPECT_EQ(v1->owner_constraint()->state, kStateSolved);
  EXPECT_EQ(target.first_node(), v1);
  // target and pending are locals, so their nodes return to the system's list before the two go
  // out of scope.
  target.move_all(&cs().geometry_list);
  pending.move_all(&cs().geometry_list);
}

TEST_F(VariableNodeTest, NumberLevelsReachesTheOtherVariables) {
  v1->number_levels(3);
  EXPECT_EQ(v1->level, 3);
  EXPECT_EQ(v1->placement_weight, -1.0);
  // One equation away from v1, so one level deeper: 3 + 1 = 4.
  EXPECT_EQ(v2->level, 4);
  // A level already at or below the new depth is kept.
  v2->number_levels(6);
  EXPECT_EQ(v2->level, 4);
  v2->number_levels(1);
  // A smaller depth replaces the level and spreads back: v2 drops from 4 to 1, and v1 from 3 to 2.
  EXPECT_EQ(v2->level, 1);
  EXPECT_EQ(v1->level, 2);
}

}  // namespace
}  // namespace ksl
