// The invariants of the constraint graph: the visible links of a list lead
// it (checked by every change of a link list and by every walk), nodes take
// only node states, and nodes stay in their own system's lists.  Where
// assertions are on, a break stops the program where it happens.
#include <gtest/gtest.h>

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/nodes/visible_links.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class GraphInvariantTest : public ksl_test::GraphTest {
 protected:
  // A point with three dimensions to other points, the first one hidden.
  geometry_node* point_with_a_hidden_link(d_link** hidden) {
    geometry_node* p = add(KSL_POINT);
    for (double x : {1.0, 2.0, 3.0}) join(KSL_DISTANCE, p, add(KSL_POINT, {x, 0}), x);
    *hidden = first_dimension_link(p);
    (*hidden)->hide();
    return p;
  }
};
using GraphInvariantDeathTest = GraphInvariantTest;

TEST_F(GraphInvariantTest, VisibleLinksLeadTheirList) {
  d_link* hidden = nullptr;
  geometry_node* p = point_with_a_hidden_link(&hidden);
  EXPECT_EQ(p->dimension_links->visible, 2);
  EXPECT_TRUE(visible_links_lead(p->dimension_links));
  // A hidden link moved in front of the visible ones breaks the rule, and
  // so does a count that does not match.
  hidden->move_to_front();
  EXPECT_FALSE(visible_links_lead(p->dimension_links));
  hidden->move_to_back();
  EXPECT_TRUE(visible_links_lead(p->dimension_links));
  ++p->dimension_links->visible;
  EXPECT_FALSE(visible_links_lead(p->dimension_links));
  --p->dimension_links->visible;
  hidden->unhide();
  EXPECT_EQ(p->dimension_links->visible, 3);
  EXPECT_TRUE(visible_links_lead(p->dimension_links));
}

TEST_F(GraphInvariantDeathTest, AWalkOverABrokenListStopsAtOnce) {
#ifdef NDEBUG
  GTEST_SKIP() << "the invariants are compiled out with NDEBUG";
#else
  d_link* hidden = nullptr;
  geometry_node* p = point_with_a_hidden_link(&hidden);
  hidden->move_to_front();
  int seen = 0;
  EXPECT_DEATH(each_visible_dimension(p, [&](d_link*, d_node*) { ++seen; }), "visible links lead");
  hidden->move_to_back();
  each_visible_dimension(p, [&](d_link*, d_node*) { ++seen; });
  EXPECT_EQ(seen, 2);
#endif
}

TEST_F(GraphInvariantDeathTest, NodesTakeOnlyNodeStates) {
#ifdef NDEBUG
  GTEST_SKIP() << "the invariants are compiled out with NDEBUG";
#else
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT, {1, 0});
  d_node* d = join(KSL_DISTANCE, p, q, 1);
  EXPECT_DEATH(p->set_state(kStateUnsolved + 1), "geometry node takes a node state");
  EXPECT_DEATH(p->lower_state(-1), "geometry node takes a node state");
  EXPECT_DEATH(d->set_state(kStateUnsolved + 1), "constraint node takes a node state");
  p->set_state(kStateSolved);
  d->lower_state(kStateNotChanged);
  EXPECT_EQ(p->state, kStateSolved);
  EXPECT_EQ(d->state, kStateNotChanged);
#endif
}

TEST_F(GraphInvariantDeathTest, NodesStayInTheirOwnSystemsLists) {
#ifdef NDEBUG
  GTEST_SKIP() << "the invariants are compiled out with NDEBUG";
#else
  geometry_node* p = add(KSL_POINT);
  dimension_system other;
  EXPECT_DEATH(p->move_to_list(&system_record(other).queue_list), "own system's lists");
  p->move_to_list(&cs().queue_list);
  EXPECT_EQ(p->list(), &cs().queue_list);
#endif
}

}  // namespace
}  // namespace ksl
