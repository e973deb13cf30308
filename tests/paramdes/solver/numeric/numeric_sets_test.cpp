// Sets in the numeric system: a set is one rigid body with three unknowns,
// its members carry their rows to it and stay its members, and a set turns
// on the rotation column of a geometry one of its members is parallel or
// perpendicular to.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/set_node.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class NumericSetsTest : public ksl_test::GraphTest {
 protected:
  set_node* add_set() { return dynamic_cast<set_node*>(add(KSL_SET)); }
  geometry_node* member(set_node* s, g_type type, vec p = {0, 0}, vec d = {1, 0}) {
    geometry_node* n = add(type, p, 1.0, d);
    n->move_to_list(s->members());
    return n;
  }
  static void fix(geometry_node* n) { n->freedoms = -n->freedoms; }
  static double distance(geometry_node* a, geometry_node* b) {
    return vec_length(vec_sub(g_position(a->geometry), g_position(b->geometry)));
  }
};

TEST_F(NumericSetsTest, ASetMovesAsOneBodyAndKeepsItsMembers) {
  // Two point members 9.90202 apart; m1 is 1 from A and 10 from B, m2 10.5
  // from A.  The set has three unknowns, not those of its members too.
  set_node* s = add_set();
  geometry_node* m1 = member(s, KSL_POINT, {0.2, 0.1});
  geometry_node* m2 = member(s, KSL_POINT, {10.1, 0.3});
  const double span = distance(m1, m2);
  geometry_node* a = add(KSL_POINT, {0, 0});
  geometry_node* b = add(KSL_POINT, {10, 0});
  fix(a);
  fix(b);
  join(KSL_DISTANCE, a, m1, 1);
  join(KSL_DISTANCE, b, m1, 10);
  join(KSL_DISTANCE, a, m2, 10.5);
  numeric_system ns(s, 0);
  ASSERT_TRUE(ns.collect());
  ASSERT_EQ(ns.entries.size(), 1u);
  EXPECT_EQ(ns.entries[0]->node, s);
  EXPECT_EQ(ns.members.size(), 2u);
  EXPECT_TRUE(ns.has_geometry(m1, false));
  ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
  EXPECT_EQ(ns.unknown_count, 3);
  EXPECT_EQ(ns.row_count, 3);
  ASSERT_EQ(ns.iterate(0, 0), 1);
  EXPECT_NEAR(distance(a, m1), 1.0, 1e-9);
  EXPECT_NEAR(distance(b, m1), 10.0, 1e-9);
  EXPECT_NEAR(distance(a, m2), 10.5, 1e-9);
  EXPECT_NEAR(distance(m1, m2), span, 1e-9);
  // Settling moves the set, never its members, out of their lists.
  node_list done{nullptr}, second{nullptr};
  ns.settle(&done, &second);
  EXPECT_EQ(done.first_node(), s);
  for (geometry_node* m : {m1, m2}) {
    EXPECT_EQ(m->owning_set(), s);
    EXPECT_EQ(m->state, kStateSolved);
  }
  // The lists are the test's: their nodes go back to the system.
  done.move_all(&cs().geometry_list);
  second.move_all(&cs().geometry_list);
}

TEST_F(NumericSetsTest, ASetTurnsWithTheDirectionOfItsMember) {
  // L runs through the placed A and B; the set's line member is parallel or
  // perpendicular to L.  The set takes L's rotation column (the relation
  // builds no row) and is placed by two distances to its point member.
  for (bool parallel : {true, false}) {
    SCOPED_TRACE(parallel);
    set_node* s = add_set();
    geometry_node* ml = member(s, KSL_LINE, {0, 2}, {1, 0.2});
    geometry_node* mp = member(s, KSL_POINT, {3, 4});
    geometry_node* a = add(KSL_POINT, {0, 0});
    geometry_node* b = add(KSL_POINT, {10, 0});
    geometry_node* l = add(KSL_LINE, {0, 0.3}, 1.0, {1, 0.05});
    fix(a);
    fix(b);
    ml->direction_class = parallel ? 4 : -4;
    l->direction_class = 4;
    join(KSL_COINCIDENT, a, l);
    join(KSL_COINCIDENT, b, l);
    join(parallel ? KSL_PARALLEL : KSL_PERPENDICULAR, ml, l);
    join(KSL_DISTANCE, a, mp, 5);
    join(KSL_DISTANCE, b, mp, 6);
    numeric_system ns(l, 0);
    ASSERT_TRUE(ns.collect());
    ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
    EXPECT_EQ(ns.unknown_count, 4);
    EXPECT_EQ(ns.row_count, 4);
    ASSERT_EQ(ns.iterate(0, 0), 1);
    vec dl = g_direction(l->geometry), dm = g_direction(ml->geometry);
    EXPECT_NEAR(dl.y / dl.x, 0.0, 1e-9);
    EXPECT_NEAR(parallel ? vec_cross(dl, dm) : vec_dot(dl, dm), 0.0, 1e-9);
    EXPECT_NEAR(distance(a, mp), 5.0, 1e-9);
    EXPECT_NEAR(distance(b, mp), 6.0, 1e-9);
  }
}

TEST_F(NumericSetsTest, TheLengthScaleSpansTheMembersOfSetsAndTheValuesOfVariables) {
  // Members 0..4 apart set the scale; a group of sets and variables alone
  // also spans the variables' values (as the points (v, v)).
  set_node* s = add_set();
  member(s, KSL_POINT, {0, 0});
  member(s, KSL_POINT, {4, 0});
  geometry_node* a = add(KSL_POINT, {0, 0});
  d_node* d = join(KSL_DISTANCE, a, add(KSL_POINT, {1, 1}), 2);
  auto* v = new variable_node(nullptr, &cs().geometry_list, d, 1);
  v->set_value(-20.0);
  for (bool with_variable : {false, true}) {
    SCOPED_TRACE(with_variable);
    numeric_system ns(s, 0);
    ns.add_geometry(&s->geometry, s);
    if (with_variable) ns.add_geometry(&v->geometry, v);
    ns.compute_scales();
    EXPECT_DOUBLE_EQ(ns.length_scale, with_variable ? 24.0 : 4.0);
  }
}

}  // namespace
}  // namespace ksl
