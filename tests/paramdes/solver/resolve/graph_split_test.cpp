// The graph split on small synthetic graphs: blocks that hang on one
// geometry or on two, the root block, and a long chain.
#include <vector>

#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/copy_node.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/rigid_node.h"
#include "paramdes/solver/resolve/graph_split.h"
#include "paramdes/solver/resolve/resolving_links.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

// Builds graphs of points, lines and circles by hand, splits them into rigid blocks and checks
// both the split and its undoing. Most tests build with add() and join(), call split(), and look
// at the rigid nodes it returns. The split changes the graph in place, so a dimension pointer
// taken before the call shows afterwards whether its end moved to a copy. Dissolving the rigid
// nodes must bring back the old ends, link counts and list sizes. The remaining tests call
// resolve() or the link predicates directly.
class GraphSplitTest : public ksl_test::GraphTest {
 protected:
  // Each value selects one resolver class in split(). In the tests below, rotating gives a node
  // with translation_only 0, while translating and sliding give nodes with 1.
  enum class strategy { rotating, translating, sliding };
  // Runs one strategy of the split over the geometry list and answers the
  // rigid nodes made, oldest first.
  std::vector<rigid_node*> split(strategy kind = strategy::rotating) {
    node_list& list = cs().geometry_list;
    // Numbering comes before the resolver runs; the ordinals it leaves on the nodes are cleared
    // again at the end of split().
    number_for_resolving(&list);
    mark_bit bit;
    uint32_t mark = bit.take();
    pointer_stack made;
    {
      // The inner block ends the resolver's life before the results are read.
      // RootBlockAloneMakesNoNode relies on this when it expects resolver_vertex to be null after
      // split().
      std::unique_ptr<resolver> r;
      if (kind == strategy::sliding)
        r = std::make_unique<sliding_split>(&made, &list, &cs().queue_list, &cs().solved_list,
                                            &cs().internal_dimension_list,
                                            &cs().internal_radius_list);
      else if (kind == strategy::translating)
        r = std::make_unique<translating_split>(&made, &list, &cs().queue_list, &cs().solved_list,
                                                &cs().internal_dimension_list,
                                                &cs().internal_radius_list);
      else
        r = std::make_unique<rotating_split>(&made, &list, &cs().queue_list, &cs().solved_list,
                                             &cs().internal_dimension_list,
                                             &cs().internal_radius_list);
      r->run_over_list(mark);
      // Must be copied here, while the resolver still exists.
      components = r->last_components();
    }
    std::vector<rigid_node*> out(made.count());
    void* p;
    // The stack gives the newest node first, so the vector is filled from its end. With three
    // nodes, the pops go to indices 2, 1 and 0, which leaves the oldest at 0. The vector was sized
    // before the loop because popping empties the stack.
    for (int i = made.count() - 1; made.pop(&p); --i) out[i] = static_cast<rigid_node*>(p);
    list.clear_node_ordinals();
    return out;
  }
  geometry_node* fixed_point(vec p) {
    geometry_node* g = add(KSL_POINT, p);
    sys.fix(g);
    return g;
  }
  // Three fixed points and two points held by all three: a triconnected
  // root block together with the ground.
  std::pair<geometry_node*, geometry_node*> root() {
    // The dimension values need not match the positions: a at (1,1) lies about 1.41 from (0,0),
    // yet its distance says 1. The tests that use this root check structure, not placement.
    geometry_node* fixed[3] = {fixed_point({0, 0}), fixed_point({4, 0}), fixed_point({2, 4})};
    join(KSL_DISTANCE, fixed[0], fixed[1], 4);
    geometry_node* a = add(KSL_POINT, {1, 1});
    geometry_node* b = add(KSL_POINT, {3, 1});
    // Gives a and b three links each, the base number that later link counts start from.
    for (geometry_node* n : {a, b})
      for (geometry_node* f : fixed) join(KSL_DISTANCE, f, n, 1);
    return {a, b};
  }
  static int link_count(geometry_node* n) { return n->dimension_links->count(); }
  static bool holds(geometry_node* n, d_node* d) {
    return d->first_end() == n || d->second_end() == n;
  }

  // Summaries from the latest split() call; each call replaces them.
  std::vector<resolver::component_summary> components;
};

TEST_F(GraphSplitTest, RootBlockAloneMakesNoNode) {
  auto [a, b] = root();
  (void)b;
  // split() has to run before the loop below, since it fills components.
  EXPECT_TRUE(split().empty());
  int roots = 0;
  for (auto& c : components) roots += c.split_class == 2;
  EXPECT_EQ(roots, 1);
  EXPECT_EQ(a->resolver_vertex, nullptr);  // the graph is freed
}

// The triangle a, c, d touches the root only at a, so cutting at a separates it.
TEST_F(GraphSplitTest, BlockOnOneGeometryBecomesMemberNode) {
  auto [a, b] = root();
  (void)b;
  geometry_node* c = add(KSL_POINT, {2, 0});
  geometry_node* d = add(KSL_POINT, {2, 1});
  d_node* ac = join(KSL_DISTANCE, a, c, 1);
  d_node* ad = join(KSL_DISTANCE, a, d, 1.4);
  join(KSL_DISTANCE, c, d, 1);
  std::vector<rigid_node*> made = split();
  ASSERT_EQ(made.size(), 1u);
  auto* member = dynamic_cast<rigid_member_node*>(made[0]);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->translation_only, 0);
  geometry_node* copy = member->copy;
  EXPECT_EQ(copy->copied_node(), a);
  EXPECT_EQ(a->member_at(0), copy);
  EXPECT_EQ(copy->list(), &cs().geometry_list);  // parked copies come back
  // The block's dimensions now end at the copy; the root block's stay.
  EXPECT_TRUE(holds(copy, ac));
  EXPECT_TRUE(holds(copy, ad));
  // a had five links, three to the fixed points and two to c and d; the last two went with the
  // copy.
  EXPECT_EQ(link_count(a), 3);  // the three to the fixed points

  // Given up, the copy merges back and everything is as before.
  member->dissolve(1);
  EXPECT_TRUE(holds(a, ac));
  EXPECT_TRUE(holds(a, ad));
  EXPECT_EQ(link_count(a), 5);
  EXPECT_EQ(a->member_at(0), nullptr);
  // Three fixed points, a, b, c and d: the copy is no longer in the list.
  EXPECT_EQ(cs().geometry_list.count(), 7);
}

// Here c and d are tied to both a and b, so no single geometry separates them from the root and
// both hinges are copied.
TEST_F(GraphSplitTest, BlockOnTwoGeometriesBecomesPairNode) {
  auto [a, b] = root();
  geometry_node* c = add(KSL_POINT, {2, 2});
  geometry_node* d = add(KSL_POINT, {3, 1});
  // {c, d} hang on the pair {a, b}.
  d_node* ac = join(KSL_DISTANCE, a, c, 2);
  d_node* bc = join(KSL_DISTANCE, b, c, 2);
  join(KSL_DISTANCE, a, d, 2);
  join(KSL_DISTANCE, b, d, 2);
  join(KSL_DISTANCE, c, d, 1);
  std::vector<rigid_node*> made = split();
  ASSERT_EQ(made.size(), 1u);
  auto* pair = dynamic_cast<rigid_pair_node*>(made[0]);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->first_copied, 1);
  EXPECT_EQ(pair->second_copied, 1);
  geometry_node* hinges[2] = {pair->real_dimension->first_end(),
                              pair->real_dimension->second_end()};
  // Either hinge may come first, so the checks below go by the order found here: each end of the
  // copy dimension must be a copy of the same end of the real one.
  EXPECT_TRUE((hinges[0] == a && hinges[1] == b) || (hinges[0] == b && hinges[1] == a));
  EXPECT_EQ(pair->copy_dimension->first_end()->copied_node(), hinges[0]);
  EXPECT_EQ(pair->copy_dimension->second_end()->copied_node(), hinges[1]);
  EXPECT_TRUE(holds(a->member_at(0), ac));
  EXPECT_TRUE(holds(b->member_at(0), bc));
  d_node* second = nullptr;
  EXPECT_EQ(pair->dependant(&second), pair->first_copy);
  EXPECT_EQ(second, pair->copy_dimension);
  // The two pair dimensions form one chain that the pair node holds.
  auto* block_side = dynamic_cast<typed_internal_d_node*>(pair->copy_dimension);
  auto* hinge_side = dynamic_cast<typed_internal_d_node*>(pair->real_dimension);
  ASSERT_NE(block_side, nullptr);
  ASSERT_NE(hinge_side, nullptr);
  // The two next pointers form a ring of two, so either dimension leads to the other.
  EXPECT_EQ(hinge_side->next, block_side);
  EXPECT_EQ(block_side->next, hinge_side);
  EXPECT_EQ(block_side->owner, pair);
  EXPECT_EQ(hinge_side->owner, pair);

  pair->dissolve(1);
  EXPECT_TRUE(holds(a, ac));
  EXPECT_TRUE(holds(b, bc));
  EXPECT_EQ(a->member_at(0), nullptr);
  EXPECT_EQ(b->member_at(0), nullptr);
  // Both dimensions made for the pair, the real one and the copy one, must be gone after
  // dissolving.
  EXPECT_EQ(cs().internal_dimension_list.count(), 0);
  EXPECT_EQ(cs().geometry_list.count(), 7);
}

// Same graph as the one-geometry test, so the different translation_only value comes from the
// strategy alone.
TEST_F(GraphSplitTest, SecondStrategyRigidNodesOnlyTranslate) {
  auto [a, b] = root();
  (void)b;
  geometry_node* c = add(KSL_POINT, {2, 0});
  geometry_node* d = add(KSL_POINT, {2, 1});
  join(KSL_DISTANCE, a, c, 1);
  join(KSL_DISTANCE, a, d, 1.4);
  join(KSL_DISTANCE, c, d, 1);
  std::vector<rigid_node*> made = split(strategy::translating);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->translation_only, 1);
  made[0]->dissolve(1);
}

TEST_F(GraphSplitTest, SameGroupAndCopyCountAsRigidLinks) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  d_node* pq = join(KSL_COINCIDENT, p, q);
  geometry_node* c1 = add(KSL_CIRCLE);
  geometry_node* c2 = add(KSL_CIRCLE);
  d_node* er = join(KSL_EQUAL_RADIUS, c1, c2);
  number_for_resolving(&cs().geometry_list);
  EXPECT_TRUE(rigid_link(pq));
  chain_verdicts verdicts;
  EXPECT_FALSE(is_resolving_link(er->link1(), verdicts));
  d_node* pq2 = join(KSL_DISTANCE, p, q, 1);
  // pq and pq2 join the same two points, so the coincidence counts as rigid and the distance does
  // not because of the constraint itself.
  EXPECT_FALSE(rigid_link(pq2));
  p->ordinal = -3;
  q->ordinal = -3;
  EXPECT_TRUE(rigid_link(pq2));  // a node and its copy
  q->ordinal = -4;
  // With different negative ordinals even the coincidence no longer counts as rigid.
  EXPECT_FALSE(rigid_link(pq));
  cs().geometry_list.clear_node_ordinals();
}

TEST_F(GraphSplitTest, LongChainSplitsWithoutDeepRecursion) {
  constexpr int kCount = 100000;
  std::vector<geometry_node*> points;
  points.reserve(kCount);
  points.push_back(fixed_point({0, 0}));
  for (int i = 1; i < kCount; ++i) {
    points.push_back(add(KSL_POINT, {double(i), 0}));
    join(KSL_DISTANCE, points[i - 1], points[i], 1);
  }
  std::vector<rigid_node*> made = split();
  // Every link hangs on the point before it.
  EXPECT_EQ(made.size(), size_t(kCount - 1));
  // The vector is oldest first, so walking it backwards undoes the splits in the reverse of the
  // order they were made.
  for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->dissolve(1);
  EXPECT_EQ(cs().geometry_list.count(), kCount);
  // Inner points have a link on each side; the last point has one and is left out.
  for (geometry_node* p : {points[1], points[kCount / 2], points[kCount - 2]}) {
    EXPECT_EQ(link_count(p), 2);
    EXPECT_EQ(p->member_at(0), nullptr);
  }
}

TEST_F(GraphSplitTest, ThirdStrategyHangsABlockOnAPointAndParallelLines) {
  // Two parallel lines stand for one ground.  The block {q, r} hangs on the
  // point p and on that ground: it may only slide along the lines.
  geometry_node* l1 = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* l2 = add(KSL_LINE, {0, 5}, 1.0, {1, 0});
  // The shared class number makes the two lines one ground for the sliding split.
  l1->direction_class = l2->direction_class = 1;
  geometry_node* q = add(KSL_POINT, {2, 1});
  geometry_node* r = add(KSL_POINT, {2, 4});
  geometry_node* p = add(KSL_POINT, {0, 2});
  geometry_node* s = add(KSL_POINT, {-2, 4});  // the analysis starts here
  join(KSL_DISTANCE, q, r, 3);
  join(KSL_DISTANCE, q, l1, 1);
  join(KSL_DISTANCE, r, l2, 1);
  d_node* pq = join(KSL_DISTANCE, p, q, 2.2);
  d_node* pr = join(KSL_DISTANCE, p, r, 2.8);
  join(KSL_DISTANCE, p, l1, 2);
  join(KSL_DISTANCE, s, l2, 1);
  join(KSL_DISTANCE, s, p, 2.8);
  std::vector<rigid_node*> made = split(strategy::sliding);
  // The block, and the bond of the second line through p, each hang on p
  // and the ground; the rest is the root.
  ASSERT_EQ(made.size(), 2u);
  for (rigid_node* m : made) {
    auto* pair = dynamic_cast<rigid_pair_node*>(m);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->translation_only, 1);
    EXPECT_EQ(pair->first_copied, 1);
    // p is copied but the ground is not: both pair dimensions end at the same line l2.
    EXPECT_EQ(pair->second_copied, 0);
    // The end may itself be a copy of p, so it is traced back through copy_root. The newest node,
    // checked after the loop, must end at p itself.
    EXPECT_EQ(copy_root(pair->real_dimension->first_end()), p);
    EXPECT_EQ(pair->real_dimension->second_end(), l2);
    EXPECT_EQ(pair->copy_dimension->second_end(), l2);
  }
  EXPECT_EQ(static_cast<rigid_pair_node*>(made[1])->real_dimension->first_end(), p);
  geometry_node* block_copy = pq->first_end();
  EXPECT_NE(block_copy, p);
  EXPECT_EQ(block_copy->copied_node(), p);
  EXPECT_EQ(pr->first_end(), block_copy);

  for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->dissolve(1);
  EXPECT_EQ(pq->first_end(), p);
  EXPECT_EQ(pr->first_end(), p);
  EXPECT_EQ(p->member_at(0), nullptr);
  EXPECT_EQ(cs().internal_dimension_list.count(), 0);
  EXPECT_EQ(cs().geometry_list.count(), 6);
}

// Both lines run along {1, 0}, but their class numbers differ. The class decides, not the actual
// direction, so no block is made.
TEST_F(GraphSplitTest, ThirdStrategyNeedsTwoLinesOfAClass) {
  geometry_node* l1 = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* l2 = add(KSL_LINE, {0, 5}, 1.0, {1, 0});
  l1->direction_class = 1;
  l2->direction_class = 2;
  geometry_node* q = add(KSL_POINT, {2, 1});
  geometry_node* r = add(KSL_POINT, {2, 4});
  geometry_node* p = add(KSL_POINT, {0, 2});
  join(KSL_DISTANCE, q, r, 3);
  join(KSL_DISTANCE, q, l1, 1);
  join(KSL_DISTANCE, r, l2, 1);
  join(KSL_DISTANCE, p, q, 2.2);
  join(KSL_DISTANCE, p, r, 2.8);
  EXPECT_TRUE(split(strategy::sliding).empty());
  // A run that makes nothing must still clear its marks.
  for (geometry_node* n : {l1, l2, q, r, p}) EXPECT_EQ(n->mark, 0u);
}

TEST_F(GraphSplitTest, TheWholeResolvingStepHandlesALongChain) {
  constexpr int kCount = 100000;
  std::vector<geometry_node*> points{fixed_point({0, 0})};
  for (int i = 1; i < kCount; ++i) {
    points.push_back(add(KSL_POINT, {double(i), 0}));
    join(KSL_DISTANCE, points[i - 1], points[i], 1);
  }
  // The result is not checked; the test is that the run finishes on a long chain and leaves no
  // vertex, ordinal or mark on the sampled points.
  resolve(&cs().internal_dimension_list, &cs().internal_radius_list, &cs().geometry_list,
          &cs().queue_list, &cs().solved_list);
  for (geometry_node* p : {points[1], points[kCount / 2], points[kCount - 1]}) {
    EXPECT_EQ(p->resolver_vertex, nullptr);
    EXPECT_EQ(p->ordinal, 0);
    EXPECT_EQ(p->mark, 0u);
  }
}

// With both ends fixed, the distance leaves resolve() nothing to work on.
TEST_F(GraphSplitTest, ResolveAnswersFalseWhenEverythingIsFixed) {
  geometry_node* f = fixed_point({0, 0});
  geometry_node* g = fixed_point({1, 0});
  join(KSL_DISTANCE, f, g, 1);
  EXPECT_FALSE(resolve(&cs().internal_dimension_list, &cs().internal_radius_list,
                       &cs().geometry_list, &cs().queue_list, &cs().solved_list));
}

}  // namespace
}  // namespace ksl
