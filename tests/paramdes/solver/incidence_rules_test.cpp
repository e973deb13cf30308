// Incidence and tangency rules: a point or a circle on two lines of one
// direction merges the lines; a line through a circle's centre and its
// touching point is made perpendicular to the tangent.
#include "paramdes/solver/analysis/analysis_rules.h"
#include "rule_graph_fixture.h"

namespace ksl {
namespace {

class IncidenceRulesTest : public ksl_test::RuleGraphTest {
 protected:
  constraint_list* d() { return &cs().dimension_list; }
  constraint_list* i() { return &cs().internal_dimension_list; }
};

TEST_F(IncidenceRulesTest, PointOnTwoParallelLinesMergesThemUnlessKeptApart) {
  struct Case {
    const char* name;
    bool parallel;
    bool distance;
    bool fires;
  } cases[] = {
      {"parallel lines", true, false, true},
      {"parallel lines a distance apart", true, true, false},
      {"lines of different directions", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    geometry_node* p = add(KSL_POINT, {0, 0});
    geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
    geometry_node* q = add(KSL_LINE, {0, 0.1}, 1.0, {1, 0.01});
    d_node* on_l = join(KSL_COINCIDENT, p, l);
    d_node* on_q = join(KSL_COINCIDENT, p, q);
    if (c.parallel) join(KSL_PARALLEL, l, q);
    if (c.distance) join(KSL_DISTANCE, l, q, 1.0);
    number();
    int before = internal_count();
    EXPECT_EQ(rule_incident_pairs(d(), i()) == TRUE, c.fires);
    EXPECT_EQ(internal_between(l, q, KSL_COINCIDENT), c.fires ? 1 : 0);
    EXPECT_EQ(internal_count() - before, c.fires ? 1 : 0);
    EXPECT_EQ(retired(on_l) + retired(on_q), c.fires ? 1 : 0);
    // What is left to merge has been merged: a second run adds nothing.
    before = internal_count();
    rule_incident_pairs(d(), i());
    EXPECT_EQ(internal_count(), before);
    // Keep the cases apart.
    for (d_node* x : {on_l, on_q})
      if (!retired(x)) x->retire(kStateRetired);
  }
}

TEST_F(IncidenceRulesTest, CircleTouchingTwoParallelLinesOnOneSideMergesThem) {
  geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
  geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
  geometry_node* q = add(KSL_LINE, {3, 1}, 1.0, {1, 0});
  // A line across the circle touches on the other side: not the same line.
  geometry_node* far = add(KSL_LINE, {0, -1}, 1.0, {1, 0});
  d_node* t_l = join(KSL_TANGENT, k, l);
  d_node* t_q = join(KSL_TANGENT, k, q);
  join(KSL_TANGENT, k, far);
  join(KSL_PARALLEL, l, q);
  join(KSL_PARALLEL, l, far);
  number();
  EXPECT_TRUE(rule_incident_pairs(d(), i()));
  EXPECT_EQ(internal_between(l, q, KSL_COINCIDENT), 1);
  EXPECT_EQ(internal_between(l, far, KSL_COINCIDENT) + internal_between(q, far, KSL_COINCIDENT),
            0);
  EXPECT_EQ(retired(t_l) + retired(t_q), 1);
}

// Circle K touching L at P, and a line M through P and K's centre point C.
TEST_F(IncidenceRulesTest, RadiusThroughTheTouchingPointIsPerpendicularToTheTangent) {
  for (bool internal_tangent : {false, true}) {
    SCOPED_TRACE(internal_tangent);
    geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
    geometry_node* l = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
    geometry_node* p = add(KSL_POINT, {0, 1});
    geometry_node* c = add(KSL_POINT, {0, 0});
    geometry_node* m = add(KSL_LINE, {0, 0}, 1.0, {0.01, 1});
    d_node* tangent = internal_tangent
                          ? k->add_internal_d_node(l, KSL_TANGENT, i(), nullptr, true)
                          : join(KSL_TANGENT, k, l);
    join(KSL_COINCIDENT, k, p);
    join(KSL_COINCIDENT, p, l);
    d_node* p_on_m = join(KSL_COINCIDENT, p, m);
    join(KSL_COINCIDENT, c, m);
    join(KSL_CONCENTRIC, c, k);
    number();
    EXPECT_EQ(rule_tangent_perpendicular(d(), i()) == TRUE, !internal_tangent);
    EXPECT_EQ(internal_between(l, m, KSL_PERPENDICULAR), internal_tangent ? 0 : 1);
    EXPECT_EQ(retired(p_on_m), !internal_tangent);
    if (!retired(tangent)) tangent->retire(kStateRetired);
  }
}

}  // namespace
}  // namespace ksl
