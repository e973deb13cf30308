// Tangent cycles between families of concentric circles: a closed cycle of
// four families drops one tangency, an open chain or a cycle of three keeps
// them all.
#include <cmath>
#include <memory>
#include <vector>

#include "paramdes/solver/analysis/analysis_rules.h"
#include "paramdes/solver/nodes/node_lists.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

class TangentCycleRuleTest : public ksl_test::RuleGraphTest {
 protected:
  // Sorts the geometry list into 2n + 1 buckets as the analysis loop does,
  // runs the rule and empties the buckets back.
  void run_rule() {
    int32_t n = number();
    int length = 2 * n + 1;
    std::vector<std::unique_ptr<node_list>> buckets;
    std::vector<node_list*> table;
    for (int i = 0; i < length; ++i) {
      buckets.push_back(std::make_unique<node_list>(&cs()));
      table.push_back(buckets.back().get());
    }
    node_list& g = cs().geometry_list;
    while (geometry_node* node = g.first_node()) {
      int32_t c = node->direction_class ? node->direction_class : node->position_class;
      int index = c < 0 ? c + length : c;
      if (index < 0 || index >= length) index = 0;
      node->move_to_list(table[index]);
    }
    rule_order_groups(table.data(), length);
    for (node_list* bucket : table)
      while (geometry_node* node = bucket->first_node()) node->move_to_list(&g);
    for (geometry_node* node = g.first_node(); node; node = g.next_node(node))
      EXPECT_EQ(node->ordinal, 0);
  }
};

TEST_F(TangentCycleRuleTest, ClosedCycleOfFourFamiliesDropsOneTangency) {
  struct shape {
    const char* name;
    std::vector<vec> centres;
    std::vector<double> b_radii;
    bool closed;
    int expected;
  };
  const double h = 10.0 * std::sqrt(0.75);
  const std::vector<shape> shapes{
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {3, 7, 3, 7}, true, 1},
      {"open square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {3, 7, 3, 7}, false, 0},
      {"triangle", {{0, 0}, {10, 0}, {5, h}}, {5, 5, 5}, true, 0},
  };
  for (const shape& sh : shapes) {
    SCOPED_TRACE(sh.name);
    size_t count = sh.centres.size();
    std::vector<geometry_node*> a, b;
    std::vector<d_node*> others, tangents;
    for (size_t i = 0; i < count; ++i) {
      a.push_back(add(KSL_CIRCLE, sh.centres[i], 5.0));
      b.push_back(add(KSL_CIRCLE, sh.centres[i], sh.b_radii[i]));
      others.push_back(join(KSL_CONCENTRIC, a[i], b[i]));
    }
    for (size_t i = 0; i < count; ++i) {
      size_t next = (i + 1) % count;
      tangents.push_back(join(KSL_TANGENT, a[i], a[next]));
      if (sh.closed || next != 0) tangents.push_back(join(KSL_TANGENT, b[i], b[next]));
    }
    run_rule();
    int retired_count = 0;
    for (d_node* d : tangents) retired_count += retired(d);
    EXPECT_EQ(retired_count, sh.expected);
    for (d_node* d : others) EXPECT_FALSE(retired(d));
    for (d_node* d : tangents)
      if (!retired(d)) d->retire(kStateRetired);
    for (d_node* d : others) d->retire(kStateRetired);
  }
}

// Fewer than two families of two or more nodes: nothing to walk.
TEST_F(TangentCycleRuleTest, SingleFamilyDoesNothing) {
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 5.0);
  geometry_node* b = add(KSL_CIRCLE, {0, 0}, 3.0);
  geometry_node* s = add(KSL_CIRCLE, {10, 0}, 5.0);
  join(KSL_CONCENTRIC, a, b);
  d_node* t1 = join(KSL_TANGENT, a, s);
  d_node* t2 = join(KSL_TANGENT, b, s);
  run_rule();
  EXPECT_FALSE(retired(t1));
  EXPECT_FALSE(retired(t2));
}

}  // namespace
}  // namespace ksl
