// The graph walk, its clearing walk, state spreading and the searches.
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/internal_dimension_node.h"
#include "paramdes/solver/nodes/node_visitor.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

using TraversalTest = ksl_test::GraphTest;

// Records the nodes it reaches; refuses to leave the nodes it is told to.
class recording_visitor : public node_visitor {
 public:
  bool visit(geometry_node* n) override {
    reached.push_back(n);
    return n != stop_at;
  }
  std::vector<geometry_node*> reached;
  geometry_node* stop_at = nullptr;
};

bool any_marked(constraint_system& s) {
  for (geometry_node* n = s.geometry_list.first_node(); n; n = s.geometry_list.next_node(n))
    if (n->mark) return true;
  return false;
}

TEST_F(TraversalTest, MarkingWalkAndItsClearingWalkLeaveNoBitTaken) {
  // A square of points with a diagonal, a hidden dimension and a lone point.
  geometry_node* a = add(KSL_POINT);
  geometry_node* b = add(KSL_POINT);
  geometry_node* c = add(KSL_POINT);
  geometry_node* d = add(KSL_POINT);
  geometry_node* lone = add(KSL_POINT);
  join(KSL_DISTANCE, a, b, 1);
  join(KSL_DISTANCE, b, c, 1);
  join(KSL_DISTANCE, c, d, 1);
  join(KSL_DISTANCE, d, a, 1);
  join(KSL_DISTANCE, a, c, 1.4);
  join(KSL_DISTANCE, a, add(KSL_POINT), 1)->hide_links();
  {
    recording_visitor v;
    ASSERT_NE(v.bit(), 0u);
    EXPECT_EQ(kit().mark_mask, v.bit());
    a->traverse(&v, nullptr, 0);
    EXPECT_EQ(v.reached.size(), 5u);  // hidden links are walked too
    EXPECT_EQ(v.reached.front(), a);
    EXPECT_FALSE(lone->mark & v.bit());
    a->visit_and_release(&v);
    EXPECT_EQ(v.bit(), 0u);
  }
  EXPECT_FALSE(any_marked(cs()));
  EXPECT_EQ(kit().mark_mask, 0u);
}

TEST_F(TraversalTest, AVisitorThatStopsAtTheStartMarksOnlyTheStart) {
  geometry_node* a = add(KSL_POINT);
  geometry_node* b = add(KSL_POINT);
  join(KSL_DISTANCE, a, b, 1);
  recording_visitor v;
  v.stop_at = a;
  a->traverse(&v, nullptr, 0);
  EXPECT_TRUE(a->mark & v.bit());
  EXPECT_FALSE(b->mark & v.bit());
  a->visit_and_release(&v);
  EXPECT_FALSE(any_marked(cs()));
}

TEST_F(TraversalTest, SpreadingNotChangedStopsAtFixedNodes) {
  geometry_node* a = add(KSL_POINT);
  geometry_node* f = add(KSL_POINT);
  geometry_node* beyond = add(KSL_POINT);
  d_node* af = join(KSL_DISTANCE, a, f, 1);
  d_node* fb = join(KSL_DISTANCE, f, beyond, 1);
  sys.fix(f);
  for (geometry_node* n : {a, f, beyond}) n->state = kStateSolved;
  af->state = fb->state = kStateSolved;
  a->spread_not_changed();
  EXPECT_EQ(a->state, kStateNotChanged);
  EXPECT_EQ(f->state, kStateNotChanged);  // reached, but not expanded
  EXPECT_EQ(beyond->state, kStateSolved);
  EXPECT_EQ(af->state, kStateNotChanged);
  EXPECT_EQ(fb->state, kStateSolved);
  EXPECT_FALSE(any_marked(cs()));
  EXPECT_EQ(kit().mark_mask, 0u);
}

TEST_F(TraversalTest, PairMarkableAndTheNotConsistentGroup) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  geometry_node* r = add(KSL_POINT);
  constraint_node* common = reinterpret_cast<constraint_node*>(1);
  EXPECT_TRUE(geometry_node::pair_markable(p, p, &common));
  EXPECT_EQ(common, nullptr);
  EXPECT_FALSE(geometry_node::pair_markable(p, q, &common));
  d_node* pq = join(KSL_DISTANCE, p, q, 1);
  EXPECT_TRUE(geometry_node::pair_markable(p, q, &common));
  EXPECT_EQ(common, pq);
  // An empty stack does nothing; one link marks only its far node.
  pointer_stack links;
  geometry_node::mark_group_not_consistent(links);
  d_node* qr = join(KSL_DISTANCE, q, r, 1);
  for (geometry_node* n : {p, q, r}) n->state = kStateSolved;
  links.push(qr->first_link);
  geometry_node::mark_group_not_consistent(links);
  EXPECT_EQ(r->state, kStateNotConsistent);
  EXPECT_EQ(q->state, kStateSolved);
  EXPECT_EQ(p->state, kStateSolved);
  EXPECT_EQ(kit().mark_mask, 0u);
  EXPECT_FALSE(any_marked(cs()));
}

TEST_F(TraversalTest, PathsAndCollectors) {
  geometry_node* a = add(KSL_LINE);
  geometry_node* b = add(KSL_LINE);
  geometry_node* c = add(KSL_LINE);
  geometry_node* far = add(KSL_LINE);
  d_node* ab = join(KSL_PARALLEL, a, b);
  d_node* bc = join(KSL_PERPENDICULAR, b, c);
  join(KSL_DISTANCE, c, far, 3);
  pointer_stack path;
  mark_bit bit;
  ASSERT_NE(bit.take(), 0u);
  ASSERT_TRUE(a->find_path(c, 3, path, bit.bit(), nullptr));
  ASSERT_EQ(path.count(), 2);
  void* top;
  path.get(0, &top);
  EXPECT_EQ(top, bc);
  path.get(1, &top);
  EXPECT_EQ(top, ab);
  // The line at a distance is not reachable through angular dimensions.
  pointer_stack none;
  EXPECT_FALSE(a->find_path(far, 3, none, bit.bit(), nullptr));
  EXPECT_EQ(none.count(), 0);
  EXPECT_FALSE(any_marked(cs()));
  // A limit of 1 pushes at most one link.
  for (geometry_node* n : {a, b, c, far}) n->rigid_part = 0;
  a->rigid_part = 1;
  pointer_stack limited;
  geometry_node* hub = add(KSL_LINE);
  hub->rigid_part = 2;
  join(KSL_PARALLEL, hub, a);
  join(KSL_PARALLEL, hub, b);
  EXPECT_TRUE(hub->collect_links_of_types(KSL_PARALLEL, KSL_PERPENDICULAR, limited, 1, nullptr));
  EXPECT_EQ(limited.count(), 1);
}

TEST_F(TraversalTest, LineThroughAPointParallelToAReference) {
  geometry_node* reference = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
  geometry_node* p = add(KSL_POINT, {2, 0});
  geometry_node* line = add(KSL_LINE, {2, 0}, 1.0, {0, 1});
  geometry_node* partner = add(KSL_LINE, {2, 0}, 1.0, {0, 1});
  d_node* on = join(KSL_COINCIDENT, p, line);
  join(KSL_COINCIDENT, line, partner);
  join(KSL_PARALLEL, partner, reference);  // reached through the coincident line
  constraint_node* joining = nullptr;
  EXPECT_EQ(p->find_line_through({2, 0}, reference, KSL_PARALLEL, &joining), line);
  EXPECT_EQ(joining, on);
  EXPECT_EQ(kit().mark_mask, 0u);
  EXPECT_FALSE(any_marked(cs()));

  // A parallel line with no parallel dimension to it is no reference.
  geometry_node* loose = add(KSL_LINE, {7, 0}, 1.0, {0, 1});
  // A circle finds its line through a tangency.
  geometry_node* circle = add(KSL_CIRCLE, {3, 0}, 1.0);
  geometry_node* tangent = add(KSL_LINE, {2, 0}, 1.0, {0, 1});
  d_node* touch = join(KSL_TANGENT, circle, tangent);
  join(KSL_PARALLEL, tangent, reference);
  // A point at a distance from the line does not find it.
  geometry_node* off = add(KSL_POINT, {2, 0});
  join(KSL_DISTANCE, off, line, 0);
  struct row {
    geometry_node* from;
    vec at;
    geometry_node* reference;
    int mode;
    geometry_node* found;
  };
  const row rows[] = {
      {p, {2, 0}, reference, KSL_PARALLEL, line},
      {p, {2, 1}, reference, KSL_PARALLEL, nullptr},         // not at the line point
      {p, {2, 0}, reference, KSL_PERPENDICULAR, nullptr},    // parallel, not perpendicular
      {p, {2, 0}, loose, KSL_PARALLEL, nullptr},             // no parallel dimension
      {circle, {2, 0}, reference, KSL_PARALLEL, tangent},
      {off, {2, 0}, reference, KSL_PARALLEL, nullptr},
  };
  for (const row& r : rows) {
    joining = nullptr;
    geometry_node* found = r.from->find_line_through(r.at, r.reference, r.mode, &joining);
    EXPECT_EQ(found, r.found) << r.at.y << " " << r.mode;
    if (found == tangent) {
      EXPECT_EQ(joining, touch);
    }
    if (!found) {
      EXPECT_EQ(joining, nullptr);
    }
  }

  // Perpendicular to the reference: the mode asks for the crossing line.
  geometry_node* q = add(KSL_POINT, {0, 4});
  geometry_node* cross = add(KSL_LINE, {0, 4}, 1.0, {1, 0});
  join(KSL_COINCIDENT, q, cross);
  join(KSL_PARALLEL, cross, reference);
  EXPECT_EQ(q->find_line_through({0, 4}, reference, KSL_PERPENDICULAR, nullptr), cross);
  EXPECT_EQ(q->find_line_through({0, 4}, reference, KSL_PARALLEL, nullptr), nullptr);
  EXPECT_EQ(kit().mark_mask, 0u);
  EXPECT_FALSE(any_marked(cs()));
}

TEST_F(TraversalTest, DirectionGroupCrossesATypedPerpendicularOnlyWhenItsPairIsTied) {
  // a and b are tied by a typed perpendicular chained with one between c and
  // d; e is parallel to a by a plain dimension.
  geometry_node* a = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* b = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
  geometry_node* c = add(KSL_LINE, {5, 5}, 1.0, {1, 0});
  geometry_node* d = add(KSL_LINE, {5, 5}, 1.0, {0, 1});
  geometry_node* e = add(KSL_LINE, {0, 3}, 1.0, {1, 0});
  join(KSL_PARALLEL, a, e);
  auto* t1 = static_cast<typed_internal_d_node*>(
      a->add_internal_dimension(b, &cs().internal_dimension_list, KSL_PERPENDICULAR));
  auto* t2 = static_cast<typed_internal_d_node*>(
      c->add_internal_dimension(d, &cs().internal_dimension_list, KSL_PERPENDICULAR));
  t1->chain(t2);
  t2->hide_links();  // c and d are now joined by nothing the test follows

  auto group_of_a = [&] {
    mark_bit bit;
    uint32_t m = bit.take();
    a->mark_direction_group(m, false, nullptr);
    std::vector<geometry_node*> marked;
    for (geometry_node* n : {a, b, c, d, e})
      if (n->mark & m) marked.push_back(n);
    a->mark_direction_group(m, true, nullptr);
    EXPECT_FALSE(any_marked(cs()));
    return marked;
  };
  using group = std::vector<geometry_node*>;
  EXPECT_EQ(group_of_a(), (group{a, e}));
  // c and d tied by a plain perpendicular: the pair test passes.
  d_node* tie = join(KSL_PERPENDICULAR, c, d);
  EXPECT_EQ(group_of_a(), (group{a, b, e}));
  tie->erase();
  EXPECT_EQ(group_of_a(), (group{a, e}));
  // Both lines of the member fixed: passes without a path.
  a->freedoms = -a->freedoms;
  b->freedoms = -b->freedoms;
  EXPECT_EQ(group_of_a(), (group{a, b, e}));
  EXPECT_EQ(kit().mark_mask, 0u);
}

}  // namespace
}  // namespace ksl
