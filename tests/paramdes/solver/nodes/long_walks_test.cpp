// The walks over groups and classes on graphs as long as a large drawing
// (100,000 geometries in one rigid group or one class): each must answer
// what a count by hand says without its depth growing with the group.
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/rigid_link_index.h"
#include "paramdes/solver/nodes/visible_links.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

constexpr int kCount = 100000;

class LongWalksTest : public ksl_test::GraphTest {
 protected:
  // kCount geometries of one type, each joined to the one before.
  std::vector<geometry_node*> chain(g_type type, d_type tie, double value = 0) {
    std::vector<geometry_node*> c{add(type, {0, 0}, 1.0, {1, 0})};
    for (int i = 1; i < kCount; ++i) {
      c.push_back(add(type, {0, 0}, 1.0, {1, 0}));
      join(tie, c[i - 1], c[i], value);
    }
    return c;
  }
  static void set_parts(const std::vector<geometry_node*>& nodes, int32_t part) {
    for (geometry_node* n : nodes) n->rigid_part = part;
  }
  static int count_marked(const std::vector<geometry_node*>& nodes, uint32_t bit) {
    int marked = 0;
    for (geometry_node* n : nodes) marked += (n->mark & bit) != 0;
    return marked;
  }
  // The driver's numbering of rigid parts over the geometry list; answers
  // the number of parts.
  int32_t number_parts() {
    node_list& list = cs().geometry_list;
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n)) n->rigid_part = 0;
    int32_t next = 1;
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n))
      next = n->number_rigid_parts(next);
    return next - 1;
  }
  // The driver's numbering of classes; answers the number of first classes
  // (direction and position) and, in second, of line groups and radius
  // classes.
  int32_t number_classes(int32_t* second, int* perpendicular) {
    node_list& list = cs().geometry_list;
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n)) n->clear_classes();
    int32_t first = 1;
    int32_t k = 1;
    *perpendicular = 0;
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n)) {
      int f = 0;
      first = n->number_classes(first, k, &f);
      *perpendicular |= f;
    }
    *second = k - 1;
    return first - 1;
  }
  static geometry_node* at(pointer_stack& s, int i) {
    void* p = nullptr;
    s.get(i, &p);
    return static_cast<geometry_node*>(p);
  }
};

TEST_F(LongWalksTest, RigidChainOfPoints) {
  std::vector<geometry_node*> c = chain(KSL_POINT, KSL_COINCIDENT);
  set_parts(c, 1);
  // Two links leave the group: a distance at the far end and a coincidence
  // with a circle in the middle.
  geometry_node* outside = add(KSL_POINT, {5, 0});
  geometry_node* circle = add(KSL_CIRCLE, {0, 0}, 2.0);
  outside->rigid_part = 2;
  circle->rigid_part = 3;
  d_node* distance = join(KSL_DISTANCE, c.back(), outside, 5);
  d_node* on_circle = join(KSL_COINCIDENT, c[kCount / 2], circle);

  pointer_stack group;
  c[0]->collect_rigid_group(group, nullptr);
  ASSERT_EQ(group.count(), kCount);
  EXPECT_EQ(at(group, kCount - 1), c[0]);  // the start first, the far end last
  EXPECT_EQ(at(group, 0), c.back());

  pointer_stack links;
  c[0]->collect_links(links, nullptr);
  EXPECT_EQ(links.count(), 2);
  pointer_stack typed;
  c[0]->collect_links_of_type(KSL_DISTANCE, typed, nullptr);
  ASSERT_EQ(typed.count(), 1);
  void* p;
  typed.get(0, &p);
  EXPECT_EQ(static_cast<d_link*>(p)->constraint, distance);
  pointer_stack both, limited;
  EXPECT_FALSE(c[0]->collect_links_of_types(KSL_DISTANCE, KSL_COINCIDENT, both, 0, nullptr));
  EXPECT_EQ(both.count(), 2);
  EXPECT_TRUE(c[0]->collect_links_of_types(KSL_DISTANCE, KSL_COINCIDENT, limited, 1, nullptr));
  EXPECT_EQ(limited.count(), 1);
  void* first;
  limited.get(0, &first);
  // The walk meets the middle of the chain before its far end.
  EXPECT_EQ(static_cast<d_link*>(first)->constraint, on_circle);

  pointer_stack open, open_typed;
  c[0]->collect_open_links_of_types(KSL_DISTANCE, KSL_COINCIDENT, open, nullptr);
  EXPECT_EQ(open.count(), 2);
  c[0]->collect_open_links_of_type(KSL_DISTANCE, open_typed, nullptr);
  EXPECT_EQ(open_typed.count(), 1);

  // The marking walks: one to mark, one to clear.
  mark_bit bit;
  uint32_t m = bit.take();
  ASSERT_NE(m, 0u);
  pointer_stack members;
  c[kCount / 2]->collect_group(m, &members);
  EXPECT_EQ(members.count(), kCount);
  EXPECT_EQ(count_marked(c, m), kCount);
  c[0]->collect_group(m, nullptr);
  EXPECT_EQ(count_marked(c, m), 0);
  pointer_stack leaving;
  c[0]->collect_links_both(2, &leaving, m);
  EXPECT_EQ(leaving.count(), 2);
  EXPECT_EQ(count_marked(c, m), kCount);
  c[0]->collect_links_both(2, nullptr, m);
  EXPECT_EQ(count_marked(c, m), 0);

  EXPECT_EQ(c[0]->fixed_in_rigid_group(nullptr), nullptr);
  EXPECT_EQ(c[0]->find_fixed_through(2, m), nullptr);
  sys.fix(c.back());
  EXPECT_EQ(c[0]->fixed_in_rigid_group(nullptr), c.back());
  EXPECT_EQ(c[0]->find_fixed_through(2, m), c.back());
  EXPECT_EQ(count_marked(c, m), 0);

  // The whole chain is one rigid part; the circle and the outside point
  // are parts of their own.  A coincidence closing the chain is redundant.
  join(KSL_COINCIDENT, c.back(), c[0]);
  EXPECT_EQ(number_parts(), 3);
  for (geometry_node* n : c) ASSERT_EQ(n->rigid_part, c[0]->rigid_part);
  EXPECT_NE(outside->rigid_part, c[0]->rigid_part);
  int retired = 0;
  constraint_list& dims = cs().dimension_list;
  for (constraint_node* d = dims.first_node(); d; d = dims.next_node(d))
    retired += d->as_d_node()->state == kStateRetired;
  EXPECT_EQ(retired, 1);  // one coincidence of the closed loop is implied
}

TEST_F(LongWalksTest, ChainOfCirclesWithAPointAtTheEnd) {
  std::vector<geometry_node*> c = chain(KSL_CIRCLE, KSL_CONCENTRIC);
  geometry_node* centre = add(KSL_POINT);
  join(KSL_CONCENTRIC, c.back(), centre);
  mark_bit bit;
  uint32_t m = bit.take();
  ASSERT_NE(m, 0u);
  EXPECT_EQ(c[0]->find_point_in_group(m, nullptr), centre);
  EXPECT_EQ(count_marked(c, m), 0);  // the search leaves no mark behind

  // Every circle and the point share one position class; radius classes
  // are each circle's own.
  int32_t second = 0;
  int perpendicular = 0;
  EXPECT_EQ(number_classes(&second, &perpendicular), 1);
  EXPECT_EQ(second, kCount);
  EXPECT_EQ(perpendicular, 0);
  for (geometry_node* n : c) ASSERT_TRUE(n->same_position(centre));

  // The rigid group of a circle tied by concentricities is walked through.
  c[0]->tidy_circle_group(nullptr);
  EXPECT_EQ(centre->dimension_links->visible, 1);
}

TEST_F(LongWalksTest, ChainOfEqualRadii) {
  std::vector<geometry_node*> c = chain(KSL_CIRCLE, KSL_EQUAL_RADIUS);
  int32_t second = 0;
  int perpendicular = 0;
  EXPECT_EQ(number_classes(&second, &perpendicular), kCount);  // positions
  EXPECT_EQ(second, 1);
  for (geometry_node* n : c) ASSERT_TRUE(n->same_radius(c[0]));
}

TEST_F(LongWalksTest, ChainOfParallelLines) {
  std::vector<geometry_node*> c = chain(KSL_LINE, KSL_PARALLEL);
  mark_bit bit;
  uint32_t m = bit.take();
  ASSERT_NE(m, 0u);
  c[kCount / 2]->mark_direction_group(m, false, nullptr);
  EXPECT_EQ(count_marked(c, m), kCount);
  c[0]->mark_direction_group(m, true, nullptr);
  EXPECT_EQ(count_marked(c, m), 0);

  pointer_stack path;
  ASSERT_TRUE(c[0]->find_path(c.back(), 3, path, m, nullptr));
  ASSERT_EQ(path.count(), kCount - 1);
  void* p;
  path.get(0, &p);  // the last dimension on top
  EXPECT_EQ(static_cast<d_node*>(p)->second_end(), c.back());
  EXPECT_EQ(count_marked(c, m), 0);
  geometry_node* apart = add(KSL_LINE);
  pointer_stack none;
  EXPECT_FALSE(c[0]->find_path(apart, 3, none, m, nullptr));
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(count_marked(c, m), 0);

  int32_t second = 0;
  int perpendicular = 0;
  EXPECT_EQ(number_classes(&second, &perpendicular), 2);  // the strip and the line apart
  EXPECT_EQ(second, kCount + 1);  // no line distances: a line group per line
  for (geometry_node* n : c) ASSERT_TRUE(n->same_direction(c[0]));
}

// A node carrying many links, its links taken by place as the class walks
// take them: while links are hidden at the place reached, hidden behind it
// and added at the head in between, each place answers the link a count
// from the head finds.
TEST_F(LongWalksTest, LinksTakenByPlaceFollowEveryChangeOfTheList) {
  geometry_node* hub = add(KSL_POINT);
  std::vector<d_node*> ties;
  for (int i = 0; i < 400; ++i) ties.push_back(join(KSL_DISTANCE, hub, add(KSL_POINT), 1.0));
  auto counted = [&](int i) -> node_link* {
    if (i >= hub->dimension_links->visible) return nullptr;
    node_link* l = hub->dimension_links->first_link();
    while (l && i-- > 0) l = hub->dimension_links->next_link(l);
    return l;
  };
  int taken = 0;
  for (int i = 0; d_link* l = visible_link_at(hub, i); ++taken) {
    ASSERT_EQ(l, counted(i)) << "place " << i;
    if (taken % 7 == 3) {
      l->hide();  // the link moving up into place i comes next
      continue;
    }
    if (taken % 11 == 5) join(KSL_DISTANCE, hub, add(KSL_POINT), 1.0);  // all move one down
    if (taken % 13 == 6 && i + 3 < hub->dimension_links->visible) {
      auto* behind = static_cast<d_link*>(counted(i + 3));
      behind->hide();
    }
    ++i;
  }
  EXPECT_GT(taken, 400);
  EXPECT_EQ(visible_link_at(hub, hub->dimension_links->visible), nullptr);
}

// A fixed base carrying many feet, and the plainly rigid links the rigid
// group walk reads from it: while feet leave for another node, rigid lines
// are laid on it, moved up the list, given up and made rigid again, the
// kept choice answers what a read of the whole list finds, in its order,
// and whether any link there is flagged rigid.
TEST_F(LongWalksTest, PlainRigidLinksFollowEveryChangeOfTheList) {
  geometry_node* base = add(KSL_LINE);
  geometry_node* other = add(KSL_LINE);
  std::vector<d_node*> feet, laid;
  for (int i = 0; i < 300; ++i) feet.push_back(join(KSL_COINCIDENT, add(KSL_POINT), base));
  auto read_all = [&] {
    std::vector<d_link*> all;
    each_dimension_link(base, [&](d_link* l) {
      if (l->constraint->as_d_node()->is_plain_rigid()) all.push_back(l);
    });
    return all;
  };
  auto check = [&](int step) {
    const rigid_link_index* x = plain_rigid_links_of(base);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->links, read_all()) << "step " << step;
    bool flagged = false;
    each_dimension_link(base, [&](d_link* l) { flagged = flagged || l->constraint->as_d_node()->rigid; });
    ASSERT_EQ(x->any_flagged, flagged) << "step " << step;
  };
  for (int step = 0; step < 200; ++step) {
    check(step);
    d_node* foot = feet[static_cast<size_t>(step)];
    d_link* at_base = foot->link1()->holder() == base ? foot->link1() : foot->link2();
    at_base->move_to_node(other);  // not rigid: leaves without news
    if (step % 9 == 2) laid.push_back(join(KSL_COINCIDENT, add(KSL_LINE), base));
    if (step % 9 == 5 && !laid.empty()) {
      d_node* d = laid[static_cast<size_t>(step) % laid.size()];
      (d->link1()->holder() == base ? d->link1() : d->link2())->move_to_front();
    }
    if (step % 11 == 7 && !laid.empty()) {
      d_node* d = laid.front();
      d->rigid = 0;
      d->note_rigidity_change();
      check(step);
      d->reset();  // rigid again
    }
    if (step % 13 == 4 && laid.size() > 1) {
      d_node* d = laid.back();
      laid.pop_back();
      d_link* l = d->link1()->holder() == base ? d->link1() : d->link2();
      l->move_to_node(other);  // a rigid link leaving
    }
    if (step % 17 == 8) {
      foot = feet[static_cast<size_t>(299 - step % 50)];
      if (foot->link1()->holder() == base) foot->link1()->hide();
    }
  }
  check(200);
  EXPECT_GE(plain_rigid_links_of(base)->links.size(), 2u);
}

TEST_F(LongWalksTest, ChainOfPerpendicularLinesAlternatesTheClassAndTheLevel) {
  std::vector<geometry_node*> c = chain(KSL_LINE, KSL_PERPENDICULAR);
  int32_t second = 0;
  int perpendicular = 0;
  EXPECT_EQ(number_classes(&second, &perpendicular), 1);
  EXPECT_EQ(perpendicular, 1);
  int32_t a = c[0]->direction_class;
  ASSERT_NE(a, 0);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(c[i]->direction_class, i % 2 ? -a : a) << i;

  // Two perpendiculars in a row come back to the level they left.
  c[0]->number_levels(1, nullptr, 0);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(c[i]->level, i % 2 ? 2 : 1) << i;
}

TEST_F(LongWalksTest, LevelsAlongAChainOfDistances) {
  std::vector<geometry_node*> c{add(KSL_POINT, {0, 0})};
  for (int i = 1; i < kCount; ++i) {
    c.push_back(add(KSL_POINT, {static_cast<double>(i), 0}));
    join(KSL_DISTANCE, c[i - 1], c[i], 1);
  }
  c[0]->number_levels(1, nullptr, 0);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(c[i]->level, i + 1) << i;
  EXPECT_DOUBLE_EQ(c.back()->placement_weight, kCount - 1.0);
}

TEST_F(LongWalksTest, DirectionsOfARigidChainOfLinesAreTied) {
  // Every line of the group but the first is tied to the one before by an
  // internal parallel; the walk then finds each of them once.
  std::vector<geometry_node*> c = chain(KSL_LINE, KSL_COINCIDENT);
  set_parts(c, 1);
  EXPECT_EQ(c[0]->tie_directions(&cs().internal_dimension_list), kCount - 1);
  pointer_stack parallels;
  EXPECT_EQ(c[0]->collect_internal_parallels(parallels, nullptr), kCount - 1);
  EXPECT_EQ(kit().mark_mask, 0u);
}

}  // namespace
}  // namespace ksl
