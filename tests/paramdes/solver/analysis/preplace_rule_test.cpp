// The pre-placement rule: relations from a rigid part to fixed geometry are
// retired only when every tested one holds.
#include <vector>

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

// The filter passes over a node only where its group is the node alone and
// its relations are too few for the rule to test, and the rule passing over
// those nodes retires what it retires walking them all.
TEST_F(PreplaceRuleTest, FilterPassesOverOnlyNodesWhoseGroupCannotAct) {
  // A fixed point on a fixed line and off another: acts from the line.
  geometry_node* p = fixed(KSL_POINT, {1, 1});
  geometry_node* h = fixed(KSL_LINE, {0, 1}, 1.0, {1, 0});
  geometry_node* v = fixed(KSL_LINE, {1.5, 0}, 1.0, {0, 1});
  d_node* on_h = join(KSL_COINCIDENT, p, h);
  d_node* on_v = join(KSL_COINCIDENT, p, v);
  // A free point on three concurrent fixed lines: one more than it needs.
  geometry_node* s = add(KSL_POINT, {0.3, 0.2});
  d_node* concurrent[] = {join(KSL_COINCIDENT, s, fixed(KSL_LINE, {1, 1}, 1.0, {1, 0})),
                          join(KSL_COINCIDENT, s, fixed(KSL_LINE, {1, 1}, 1.0, {0, 1})),
                          join(KSL_COINCIDENT, s, fixed(KSL_LINE, {1, 1}, 1.0, {1, 1}))};
  // A circle touching three fixed lines, a point on two: no surplus.
  geometry_node* k = add(KSL_CIRCLE, {0, 0}, 1.0);
  for (vec at : {vec{0, 1}, vec{0, -1}}) join(KSL_TANGENT, k, fixed(KSL_LINE, at, 1.0, {1, 0}));
  join(KSL_TANGENT, k, fixed(KSL_LINE, {1, 0}, 1.0, {0, 1}));
  geometry_node* q = add(KSL_POINT, {5, 5});
  join(KSL_COINCIDENT, q, fixed(KSL_LINE, {5, 5}, 1.0, {1, 0}));
  join(KSL_COINCIDENT, q, fixed(KSL_LINE, {5, 5}, 1.0, {0, 1}));
  // A free line through a point, square to one fixed line and parallel to
  // another: its two angular relations count once.
  geometry_node* m = add(KSL_LINE, {3, 0}, 1.0, {0.01, 1});
  geometry_node* f = fixed(KSL_LINE, {0, 8}, 1.0, {1, 0});
  join(KSL_PERPENDICULAR, m, f);
  join(KSL_PARALLEL, m, fixed(KSL_LINE, {2, 0}, 1.0, {0, 1}));
  join(KSL_COINCIDENT, add(KSL_POINT, {3, 2}), m);
  // Two coincident free lines, one parallel to a fixed line: a group of two
  // with one angular relation.
  geometry_node* n1 = add(KSL_LINE, {0, 7}, 1.0, {1, 0.01});
  geometry_node* n2 = add(KSL_LINE, {0, 7}, 1.0, {1, 0.01});
  join(KSL_COINCIDENT, n1, n2);
  join(KSL_PARALLEL, n2, f);
  // Two coincident free points, one on a fixed line: a group of two that
  // might hold fixed geometry, as far as its relations tell.
  geometry_node* r1 = add(KSL_POINT, {9, 0});
  geometry_node* r2 = add(KSL_POINT, {9, 0});
  join(KSL_COINCIDENT, r1, r2);
  join(KSL_COINCIDENT, r1, fixed(KSL_LINE, {9, 0}, 1.0, {1, 0}));
  // A point held by a distance only.
  geometry_node* z = add(KSL_POINT, {12, 0});
  join(KSL_DISTANCE, z, p, 11.0);
  number();

  std::vector<d_node*> all;
  constraint_list& list = cs().dimension_list;
  for (constraint_node* c = list.first_node(); c; c = list.next_node(c))
    all.push_back(c->as_d_node());
  // Sized for a few nodes: the table grows as it fills.
  preplace_filter filter(all, 2, 4);
  struct Case {
    const char* name;
    geometry_node* node;
    bool passed;
  } cases[] = {{"fixed point", p, false},         {"line it lies on", h, false},
               {"surplus point", s, false},       {"touching circle", k, true},
               {"point on two", q, true},         {"line square and parallel", m, true},
               {"its square target", f, true},    {"joined line", n1, true},
               {"its partner", n2, true},         {"joined point", r1, false},
               {"its partner", r2, false},        {"distance only", z, true}};
  auto answers_cases = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(filter.passes_over(c.node), c.passed);
    }
  };
  answers_cases("as read");

  rule_preplace(&cs().geometry_list, &filter);
  EXPECT_TRUE(retired(on_h));
  EXPECT_FALSE(retired(on_v));
  int count = 0;
  for (d_node* d : concurrent) count += retired(d);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(any_marked());

  // Where relations between fixed geometry are retired before the rule, as
  // the analysis does, a fixed node alone has nothing left to test; not so
  // where an equal radius, which that retiring keeps, ties two fixed
  // circles.
  preplace_filter retiring(all, 2, 4, true);
  EXPECT_TRUE(retiring.passes_over(p));
  EXPECT_FALSE(retiring.passes_over(s));
  geometry_node* c1 = fixed(KSL_CIRCLE, {20, 0}, 1.0);
  all.push_back(join(KSL_EQUAL_RADIUS, c1, fixed(KSL_CIRCLE, {24, 0}, 1.0)));
  EXPECT_FALSE(preplace_filter(all, 2, 4, true).passes_over(c1));

  // A later reading, in another order, numbers the same nodes' lists for
  // itself: the first filter still answers what it read.
  std::vector<d_node*> reversed(all.rbegin(), all.rend());
  preplace_filter later(reversed, 2, 4);
  answers_cases("after later readings");
}

}  // namespace
}  // namespace ksl
