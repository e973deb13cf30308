// The pre-placement rule: relations from a rigid part to fixed geometry are
// retired only when every tested one holds.
#include "paramdes/solver/analysis/analysis_rules.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

class PreplaceRuleTest : public ksl_test::RuleGraphTest {};

// Every rigid part is looked at on its own: the point's part fails on the
// displaced line, but each line's part tests its one relation where the
// line stands.
TEST_F(PreplaceRuleTest, RelationsBetweenFixedGeometryRetiredWhereTheyHold) {
  struct Case {
    double second_line_offset;
    bool retired;
  } cases[] = {{0.0, true}, {0.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_line_offset);
    geometry_node* p = fixed(KSL_POINT, {1, 1});
    geometry_node* h = fixed(KSL_LINE, {0, 1}, 1.0, {1, 0});
    geometry_node* v = fixed(KSL_LINE, {1 + c.second_line_offset, 0}, 1.0, {0, 1});
    d_node* on_h = join(KSL_COINCIDENT, p, h);
    d_node* on_v = join(KSL_COINCIDENT, p, v);
    number();
    rule_preplace(&cs().geometry_list);
    EXPECT_TRUE(retired(on_h));
    EXPECT_EQ(retired(on_v), c.retired);
  }
}

TEST_F(PreplaceRuleTest, FreePointOnThreeConcurrentLinesKeepsThePlacingPair) {
  geometry_node* p = add(KSL_POINT, {0.3, 0.2});
  geometry_node* a = fixed(KSL_LINE, {1, 1}, 1.0, {1, 0});
  geometry_node* b = fixed(KSL_LINE, {1, 1}, 1.0, {0, 1});
  geometry_node* c = fixed(KSL_LINE, {1, 1}, 1.0, {1, 1});
  d_node* dims[] = {join(KSL_COINCIDENT, p, a), join(KSL_COINCIDENT, p, b),
                    join(KSL_COINCIDENT, p, c)};
  number();
  rule_preplace(&cs().geometry_list);
  int count = 0;
  for (d_node* d : dims) count += retired(d);
  EXPECT_EQ(count, 1);
  // Geometry is never moved by the rule.
  EXPECT_EQ(g_point_position(p->geometry).x, 0.3);
  EXPECT_EQ(g_point_position(p->geometry).y, 0.2);
}

TEST_F(PreplaceRuleTest, FreePointOnThreeLinesNotThroughOnePointKeepsAll) {
  geometry_node* p = add(KSL_POINT, {0.3, 0.2});
  geometry_node* a = fixed(KSL_LINE, {1, 1}, 1.0, {1, 0});
  geometry_node* b = fixed(KSL_LINE, {1, 1}, 1.0, {0, 1});
  geometry_node* c = fixed(KSL_LINE, {4, 1}, 1.0, {1, 1});
  d_node* dims[] = {join(KSL_COINCIDENT, p, a), join(KSL_COINCIDENT, p, b),
                    join(KSL_COINCIDENT, p, c)};
  number();
  rule_preplace(&cs().geometry_list);
  for (d_node* d : dims) EXPECT_FALSE(retired(d));
}

TEST_F(PreplaceRuleTest, NothingTestedWithoutSurplusOrFixedTarget) {
  // A circle touching three fixed lines: three equations for three
  // freedoms.
  geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
  d_node* touching[] = {join(KSL_TANGENT, k, fixed(KSL_LINE, {0, 1}, 1.0, {1, 0})),
                        join(KSL_TANGENT, k, fixed(KSL_LINE, {0, -1}, 1.0, {1, 0})),
                        join(KSL_TANGENT, k, fixed(KSL_LINE, {1, 0}, 1.0, {0, 1}))};
  // A point on two fixed lines and on a free line that reaches nothing
  // fixed: the free one is not taken, leaving no surplus.
  geometry_node* p = add(KSL_POINT, {5, 5});
  d_node* on[] = {join(KSL_COINCIDENT, p, fixed(KSL_LINE, {5, 5}, 1.0, {1, 0})),
                  join(KSL_COINCIDENT, p, fixed(KSL_LINE, {5, 5}, 1.0, {0, 1})),
                  join(KSL_COINCIDENT, p, add(KSL_LINE, {5, 5}, 1.0, {1, 1}))};
  number();
  rule_preplace(&cs().geometry_list);
  for (d_node* d : touching) EXPECT_FALSE(retired(d));
  for (d_node* d : on) EXPECT_FALSE(retired(d));
}

}  // namespace
}  // namespace ksl
