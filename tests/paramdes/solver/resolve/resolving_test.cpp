// The resolving step of the evaluation driver: the pre-pass and the graph
// split run when reduction leaves coupled geometry, and what they make is
// there when the driver comes back for the next resolving step.
#include <string>
#include <vector>

#include "paramdes/solver/driver/evaluation_chain.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/resolve/derived_nodes.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

// What the solved list holds at each resolving step.
struct resolving_steps {
  constraint_system* system = nullptr;
  std::vector<std::string> seen;
};
resolving_steps* watched = nullptr;

void look_at_solved_list(const char* label) {
  if (!watched || std::string(label) != "End of resolving pass") return;
  std::string kinds;
  node_list& l = watched->system->solved_list;
  for (geometry_node* n = l.first_node(); n; n = l.next_node(n)) {
    if (dynamic_cast<dimension_step_node*>(n)) kinds += "step ";
    if (dynamic_cast<construction_node*>(n)) kinds += "construction ";
    if (dynamic_cast<rigid_pair_node*>(n)) kinds += "pair ";
    if (dynamic_cast<rigid_member_node*>(n)) kinds += "member ";
  }
  watched->seen.push_back(kinds);
}

class ResolvingTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    steps.system = &cs();
    watched = &steps;
    set_driver_trace(look_at_solved_list);
  }
  void TearDown() override {
    set_driver_trace(nullptr);
    watched = nullptr;
  }
  bool seen(const std::string& kind) const {
    for (const std::string& s : steps.seen)
      if (s.find(kind) != std::string::npos) return true;
    return false;
  }
  geometry_node* fixed(g_type type, vec p, vec d = {1, 0}) {
    geometry_node* g = add(type, p, 1.0, d);
    sys.fix(g);
    return g;
  }

  resolving_steps steps;
};

TEST_F(ResolvingTest, ThePrepassComesFirstInTheResolvingStep) {
  // Coupled geometry that one distance ties down: the resolving step makes
  // a step node and asks for another reduction cycle.
  geometry_node* p = add(KSL_POINT, {0, 0});
  geometry_node* q = add(KSL_POINT, {3, 0});
  p->rigid_part = 1;
  q->rigid_part = 2;
  d_node* pq = join(KSL_DISTANCE, p, q, 5);
  ASSERT_TRUE(start_evaluation(cs(), 0));
  for (geometry_node* n : {p, q}) n->move_to_list(&cs().coupled_list);
  EXPECT_TRUE(resolving_pass(cs()));
  ASSERT_EQ(steps.seen.size(), 1u);
  node_list& solved = cs().solved_list;
  ASSERT_EQ(solved.count(), 1);
  auto* s = dynamic_cast<dimension_step_node*>(solved.first_node());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dimension, pq);
  EXPECT_EQ(pq->state, kStateSolved);
  // Nothing is left to resolve; the numeric pass has the last word.
  for (geometry_node* n : {p, q})
    if (n->list() != &cs().coupled_list) n->move_to_list(&cs().coupled_list);
  resolving_pass(cs());
  EXPECT_EQ(solved.count(), 1);
}

TEST_F(ResolvingTest, TheGraphSplitRunsAfterAFruitlessPrepass) {
  // Two free lines held by fixed points, and a block of two points that
  // hangs on the pair of lines.
  geometry_node* f[3] = {fixed(KSL_POINT, {0, 0}), fixed(KSL_POINT, {6, 0}),
                         fixed(KSL_POINT, {0, 6})};
  geometry_node* a = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
  geometry_node* b = add(KSL_LINE, {1, 0}, 1.0, {0, 1});
  for (geometry_node* l : {a, b})
    for (geometry_node* x : f) join(KSL_DISTANCE, x, l, 1);
  join(KSL_ANGLE, a, b, 1.5);
  geometry_node* c = add(KSL_POINT, {3, 3});
  geometry_node* d = add(KSL_POINT, {4, 4});
  for (geometry_node* x : {c, d})
    for (geometry_node* l : {a, b}) join(KSL_DISTANCE, x, l, 3);
  join(KSL_DISTANCE, c, d, 1.4);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  ASSERT_GE(steps.seen.size(), 2u);
  EXPECT_FALSE(seen("step"));
  EXPECT_TRUE(seen("pair"));
}

}  // namespace
}  // namespace ksl
