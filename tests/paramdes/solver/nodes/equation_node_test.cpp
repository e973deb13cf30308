// Equation nodes: the equal-radius equation of two ellipses, its strict
// satisfaction test, solving for one variable, value freedom, retiring and
// dropping terms.
#include <gtest/gtest.h>

#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/equation_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class EquationNodeTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    e1 = add(KSL_ELLIPSE, {0, 0}, 2.0);
    e2 = add(KSL_ELLIPSE, {10, 0}, 2.0);
    eq = add_radius_equality(e1, e2, KSL_MAJOR_RADIUS, &cs().geometry_list,
                             &cs().internal_radius_list, &cs().internal_equation_list);
    ASSERT_EQ(eq->terms.size(), 2u);
    v1 = e_node::variable_of(eq->terms[0]);
    v2 = e_node::variable_of(eq->terms[1]);
  }
  geometry_node* e1 = nullptr;
  geometry_node* e2 = nullptr;
  e_node* eq = nullptr;
  variable_node* v1 = nullptr;
  variable_node* v2 = nullptr;
};

TEST_F(EquationNodeTest, RadiusEqualityBuildsRadiiVariablesAndTerms) {
  EXPECT_EQ(cs().internal_radius_list.count(), 2);
  EXPECT_EQ(cs().internal_equation_list.count(), 1);
  EXPECT_EQ(e_node::coefficient(eq->terms[0]), 1.0);
  EXPECT_EQ(e_node::coefficient(eq->terms[1]), -1.0);
  // Each variable carries the value of its radius constraint, measured.
  constraint_node* r1 = v1->owner_constraint();
  ASSERT_NE(r1, nullptr);
  EXPECT_TRUE(r1->is_r_node());
  EXPECT_EQ(r1->value_variable(), v1);
  EXPECT_DOUBLE_EQ(v1->value(), 2.0);
  EXPECT_TRUE(r1->value_free());
  EXPECT_EQ(r1->as_r_node()->takes_freedom(0), 0);
  EXPECT_TRUE(eq->satisfied(0, 0));
  EXPECT_TRUE(eq->is_linear());
  EXPECT_FALSE(eq->has_angular_variable());
}

TEST_F(EquationNodeTest, SatisfactionIsStrictAgainstTheLinearResolution) {
  v1->set_value(2.0);
  v2->set_value(2.0 + 1.5e-8);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(eq->satisfied(0, 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "*** WARNING - Internal e_node not satisfied ***\n");
  v2->set_value(2.0 + 0.5e-8);
  EXPECT_TRUE(eq->satisfied(0, 2));
}

TEST_F(EquationNodeTest, EqualityOfRadiiSolvedWithinTheTolerance) {
  // The second ellipse's major radius is unknown: solving the equation for
  // its variable gives the first one's, and placing the variable writes it
  // into the radius constraint's candidate.
  v1->set_value(3.0);
  double v = 0;
  ASSERT_TRUE(eq->value_for(eq->terms[1], &v));
  EXPECT_DOUBLE_EQ(v, 3.0);
  eq->terms[0]->hide();      // the first variable is placed already
  v2->value_term->hide();    // the radius constraint handed its value over
  v2->set_state(kStateSolved);
  v2->root_choice = 0;
  EXPECT_TRUE(v2->place(0, 0, 1));
  EXPECT_EQ(v2->moved, 1);
  EXPECT_NEAR(v2->value(), 3.0, res_linear());
  EXPECT_EQ(v2->state, kStateUnderDefined);
  EXPECT_TRUE(eq->satisfied(0, 0));
  EXPECT_DOUBLE_EQ(v2->owner_constraint()->record()->candidate->value, 3.0);
}

TEST_F(EquationNodeTest, ValueFreeOnlyWhenHomogeneous) {
  struct Case {
    double constant;
    bool free;
  } cases[] = {{0.0, true}, {res_linear(), true}, {2 * res_linear(), false}, {-1.0, false}};
  for (const Case& c : cases) {
    eq->equation.constant = c.constant;
    EXPECT_EQ(eq->value_free(), c.free) << c.constant;
  }
}

TEST_F(EquationNodeTest, RetireHidesTermsAndSolves) {
  eq->retire(kStateRetired);
  EXPECT_EQ(eq->state, kStateSolved);
  EXPECT_FALSE(eq->is_active());
  EXPECT_EQ(v1->term_links->visible, 1);  // the value link stays
  eq->reset();
  EXPECT_TRUE(eq->is_active());
  EXPECT_EQ(v1->term_links->visible, 2);
}

TEST_F(EquationNodeTest, DropValueVariableKeepsTheOrder) {
  std::vector<equation_term*> before = eq->terms;
  EXPECT_FALSE(eq->drop_value_variable(v1->value_term));
  EXPECT_EQ(eq->terms, before);
  EXPECT_TRUE(eq->drop_value_variable(before[0]));
  ASSERT_EQ(eq->terms.size(), 1u);
  EXPECT_EQ(eq->terms[0], before[1]);
  // A zero coefficient cannot be solved for.
  eq->terms[0]->term->coefficient = 0.0;
  double v = 42;
  EXPECT_FALSE(eq->value_for(eq->terms[0], &v));
  EXPECT_EQ(v, 42);
  before[0]->remove();
}

TEST_F(EquationNodeTest, RetireWithVariablesPlacesThem) {
  node_list placed(&cs());
  eq->retire_with_variables(&placed);
  EXPECT_EQ(placed.count(), 2);
  EXPECT_EQ(v1->state, kStateSolved);
  EXPECT_EQ(v1->root_choice, -1);
  EXPECT_EQ(v1->owner_constraint()->state, kStateSolved);
  EXPECT_EQ(eq->state, kStateSolved);
  placed.move_all(&cs().geometry_list);
}

TEST_F(EquationNodeTest, ErasingTheOwnerConstraintErasesItsVariable) {
  int nodes = cs().geometry_list.count();
  v1->owner_constraint()->erase();
  EXPECT_EQ(cs().geometry_list.count(), nodes - 1);
  ASSERT_EQ(eq->terms.size(), 1u);
  EXPECT_EQ(e_node::variable_of(eq->terms[0]), v2);
  eq->erase();
  EXPECT_EQ(cs().internal_equation_list.count(), 0);
  EXPECT_EQ(v2->term_links->count(), 1);  // its value link
}

}  // namespace
}  // namespace ksl
