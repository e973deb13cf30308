// Rigid parts, classes, line groups, levels and the placement rank on small
// graphs.
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/mark_bits.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

// A set of the test's own: a node of type set that holds a member list.
class member_set : public geometry_node {
 public:
  member_set(void* handle, node_list* list) : geometry_node(handle, list, 0) {}
  node_list* members() override { return &member_nodes; }
  void erase() override {
    while (geometry_node* m = member_nodes.first_node()) m->erase();
    geometry_node::erase();
  }
  member_list member_nodes{this};
};

class RigidPartsTest : public ksl_test::GraphTest {
 protected:
  // The driver's numbering passes over the geometry list.
  void number_parts() {
    node_list& list = cs().geometry_list;
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n)) {
      n->rigid_part = 0;
      if (node_list* m = n->members())
        for (geometry_node* k = m->first_node(); k; k = m->next_node(k)) k->rigid_part = 0;
    }
    int32_t next = 1;
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n))
      next = n->number_rigid_parts(next);
  }
  int32_t number_classes(int* perpendicular = nullptr) {
    node_list& list = cs().geometry_list;
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n)) n->clear_classes();
    int32_t n_class = 1;
    int32_t second = 1;
    int any_perpendicular = 0;
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n)) {
      int f = 0;
      n_class = n->number_classes(n_class, second, &f);
      any_perpendicular |= f;
    }
    if (perpendicular) *perpendicular = any_perpendicular;
    return n_class - 1;
  }
};

TEST_F(RigidPartsTest, SecondCoincidenceInOnePartIsRetired) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  geometry_node* r = add(KSL_POINT);
  d_node* first = join(KSL_COINCIDENT, p, q);
  d_node* second = join(KSL_COINCIDENT, q, p);
  number_parts();
  EXPECT_EQ(p->rigid_part, q->rigid_part);
  EXPECT_NE(r->rigid_part, p->rigid_part);
  EXPECT_GT(r->rigid_part, 0);
  EXPECT_EQ((first->state == kStateRetired) + (second->state == kStateRetired), 1);
}

TEST_F(RigidPartsTest, CoincidentSetMembersShareAPart) {
  apps.push_back(std::make_unique<ksl_test::geometry>());
  apps.back()->type = KSL_SET;
  auto* set = new member_set(apps.back().get(), &cs().geometry_list);
  auto member = [&](vec p) {
    apps.push_back(std::make_unique<ksl_test::geometry>());
    apps.back()->p = p;
    return new geometry_node(apps.back().get(), &set->member_nodes, 0);
  };
  // Members are numbered newest first: the one without links comes last,
  // after a and b took their part, and is not pulled in by them.
  geometry_node* unlinked = member({0, 0});
  geometry_node* a = member({0, 0});
  geometry_node* b = member({0, 0});
  geometry_node* c = member({4, 0});
  for (geometry_node* m : {a, b, c}) join(KSL_DISTANCE, m, add(KSL_POINT, {9, 9}), 1);
  number_parts();
  EXPECT_GT(a->rigid_part, set->rigid_part);
  EXPECT_EQ(a->rigid_part, b->rigid_part);
  EXPECT_NE(c->rigid_part, a->rigid_part);
  EXPECT_NE(unlinked->rigid_part, a->rigid_part);
  EXPECT_GT(c->rigid_part, 0);
  EXPECT_GT(unlinked->rigid_part, 0);
}

TEST_F(RigidPartsTest, DirectionClassesAndRedundantAngularDimensions) {
  geometry_node* l1 = add(KSL_LINE);
  geometry_node* l2 = add(KSL_LINE);
  geometry_node* l3 = add(KSL_LINE);
  geometry_node* p = add(KSL_POINT);
  d_node* d12 = join(KSL_PARALLEL, l1, l2);
  d_node* d23 = join(KSL_PERPENDICULAR, l2, l3);
  d_node* d31 = join(KSL_PERPENDICULAR, l3, l1);  // one of the three is implied
  int perpendicular = 0;
  int32_t classes = number_classes(&perpendicular);
  EXPECT_EQ(perpendicular, 1);
  EXPECT_NE(l1->direction_class, 0);
  EXPECT_TRUE(l1->same_direction(l2));
  EXPECT_TRUE(l1->perpendicular_direction(l3));
  EXPECT_TRUE(l2->related_by(l3, 5));
  EXPECT_FALSE(l1->same_direction(p));
  EXPECT_NE(p->position_class, 0);
  EXPECT_EQ(classes, 2);  // one direction class, one position class
  int retired = 0;
  for (d_node* d : {d12, d23, d31}) retired += d->state == kStateRetired;
  EXPECT_EQ(retired, 1);
  // The walk starts at the newest line and reaches l2 last: the
  // perpendicular it meets there is the redundant one.
  EXPECT_EQ(d23->state, kStateRetired);
  for (geometry_node* l : {l1, l2, l3}) EXPECT_NE(l->state, kStateConflict);
}

TEST_F(RigidPartsTest, ConflictingDirectionsLeaveALineOverDefined) {
  geometry_node* l1 = add(KSL_LINE);
  geometry_node* l2 = add(KSL_LINE);
  geometry_node* l3 = add(KSL_LINE);
  d_node* d12 = join(KSL_PERPENDICULAR, l1, l2);
  d_node* clash = join(KSL_PARALLEL, l2, l3);
  d_node* d31 = join(KSL_PARALLEL, l3, l1);
  number_classes();
  // l3 gives its class to l1 and l1 the perpendicular class to l2; the
  // parallel between l2 and l3 then joins two different classes.  The walk
  // started at l3, which keeps the class; the lines it reached through the
  // loop, l1 and l2, carry the conflict, and the three relations of the
  // loop are taken out, over-defined, holding nothing.
  EXPECT_EQ(l3->direction_class, -l2->direction_class);
  EXPECT_EQ(l1->state, kStateConflict);
  EXPECT_EQ(l2->state, kStateConflict);
  EXPECT_NE(l3->state, kStateConflict);
  for (d_node* d : {d12, clash, d31}) {
    EXPECT_EQ(d->state, kStateConflict);
    EXPECT_EQ(d->first_link->hidden, 1);
  }
}

TEST_F(RigidPartsTest, PositionAndRadiusClasses) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* c = add(KSL_CIRCLE, {0, 0}, 2.0);
  geometry_node* fixed1 = add(KSL_CIRCLE, {5, 5}, 3.0);
  geometry_node* fixed2 = add(KSL_CIRCLE, {9, 9}, 3.0);
  geometry_node* other = add(KSL_CIRCLE, {1, 9}, 4.0);
  d_node* conc = join(KSL_CONCENTRIC, p, c);
  d_node* conc2 = join(KSL_CONCENTRIC, c, p);
  sys.fix(fixed1);
  sys.fix(fixed2);
  sys.fix(other);
  number_classes();
  EXPECT_TRUE(p->same_position(c));
  EXPECT_EQ((conc->state == kStateRetired) + (conc2->state == kStateRetired), 1);
  // Two fixed circles of one radius share a class without any dimension.
  EXPECT_TRUE(fixed1->same_radius(fixed2));
  EXPECT_FALSE(fixed1->same_radius(other));
  EXPECT_FALSE(fixed1->same_position(fixed2));
}

TEST_F(RigidPartsTest, EqualRadiusBetweenFixedEqualCirclesIsOverDefined) {
  geometry_node* a = add(KSL_CIRCLE, {0, 0}, 2.0);
  geometry_node* b = add(KSL_CIRCLE, {4, 0}, 2.0);
  d_node* eq = join(KSL_EQUAL_RADIUS, a, b);
  sys.fix(a);
  sys.fix(b);
  number_classes();
  EXPECT_TRUE(a->same_radius(b));
  EXPECT_EQ(eq->state, kStateConflict);
  EXPECT_EQ(eq->first_link->hidden, 1);
}

TEST_F(RigidPartsTest, LineGroupsFollowLineDistances) {
  geometry_node* l1 = add(KSL_LINE);
  geometry_node* l2 = add(KSL_LINE);
  geometry_node* l3 = add(KSL_LINE);
  join(KSL_DISTANCE, l1, l2, 3);
  number_classes();
  EXPECT_TRUE(l1->same_line_group(l2));
  EXPECT_FALSE(l1->same_line_group(l3));
}

// Two direction classes whose lines alternate in the list, line distances
// within a class and one across them.  The line groups, numbered in list
// order after each class walk, are the same whether they read a line's
// distances from the class walk or from its links, and follow the links
// again once a distance is retired between two numberings.
TEST_F(RigidPartsTest, LineGroupsAlikeFromTheClassWalkAndFromTheLinks) {
  // The newest node leads the list: a, e, f, b, g.
  geometry_node* g = add(KSL_LINE, {0, 5}, 1.0, {1, 0});
  geometry_node* b = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
  geometry_node* f = add(KSL_LINE, {0, 4}, 1.0, {1, 0});
  geometry_node* e = add(KSL_LINE, {0, 0}, 1.0, {0.6, 0.8});
  geometry_node* a = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  for (geometry_node* n : {b, f, g}) join(KSL_PARALLEL, a, n);
  d_node* ab = join(KSL_DISTANCE, a, b, 1);
  join(KSL_DISTANCE, f, g, 1);
  join(KSL_DISTANCE, a, e, 0);
  const bool was = kit().walk_shortcuts;
  for (bool retired_ab : {false, true}) {
    if (retired_ab) ab->retire(kStateRetired);
    std::vector<int32_t> groups[2];
    for (bool shortcuts : {false, true}) {
      kit().walk_shortcuts = shortcuts;
      number_parts();
      number_classes();
      for (geometry_node* n : {a, e, f, b, g}) groups[shortcuts].push_back(n->line_group);
    }
    SCOPED_TRACE(retired_ab ? "a to b retired" : "all distances");
    EXPECT_EQ(groups[1], groups[0]);
    EXPECT_TRUE(a->same_line_group(e));
    EXPECT_EQ(a->same_line_group(b), !retired_ab);
    EXPECT_TRUE(f->same_line_group(g));
    EXPECT_FALSE(a->same_line_group(f));
    // Numbered in list order: a's group first, then f's.
    EXPECT_LT(a->line_group, f->line_group);
  }
  kit().walk_shortcuts = was;
}

TEST_F(RigidPartsTest, LevelsCountLinksAndPerpendicularsComeBack) {
  geometry_node* p0 = add(KSL_POINT, {0, 0});
  geometry_node* p1 = add(KSL_POINT, {3, 4});
  geometry_node* p2 = add(KSL_POINT, {6, 8});
  join(KSL_DISTANCE, p0, p1, 5);
  join(KSL_DISTANCE, p1, p2, 5);
  p0->number_levels(1, nullptr, 0);
  EXPECT_EQ(p0->level, 1);
  EXPECT_EQ(p1->level, 2);
  EXPECT_EQ(p2->level, 3);
  EXPECT_DOUBLE_EQ(p0->placement_weight, 0.0);
  EXPECT_DOUBLE_EQ(p2->placement_weight, 10.0);

  geometry_node* l0 = add(KSL_LINE);
  geometry_node* l1 = add(KSL_LINE);
  geometry_node* l2 = add(KSL_LINE);
  geometry_node* l3 = add(KSL_LINE);
  join(KSL_PERPENDICULAR, l0, l1);
  join(KSL_PERPENDICULAR, l1, l2);
  join(KSL_PARALLEL, l2, l3);
  l0->number_levels(4, nullptr, 0);
  EXPECT_EQ(l1->level, 5);
  EXPECT_EQ(l2->level, 4);  // two perpendiculars in a row
  EXPECT_EQ(l3->level, 4);  // a parallel keeps the level
}

TEST_F(RigidPartsTest, LevelWeightIsTheMeasuredDistanceFromTheRoot) {
  geometry_node* root = add(KSL_POINT, {0, 0});
  geometry_node* line = add(KSL_LINE, {5, 3}, 1.0, {1, 0});
  geometry_node* across = add(KSL_LINE, {5, 10}, 1.0, {0, 1});
  geometry_node* circle = add(KSL_CIRCLE, {3, 4}, 2.0);
  join(KSL_DISTANCE, root, line, 3);
  join(KSL_DISTANCE, root, circle, 5);
  join(KSL_ANGLE, line, across, 1);
  root->number_levels(1, nullptr, 0);
  EXPECT_DOUBLE_EQ(line->placement_weight, 3.0);    // to the line, not its point
  EXPECT_DOUBLE_EQ(circle->placement_weight, 5.0);  // to the centre
  // A line root and a line across it have no distance to measure.
  for (geometry_node* n : {root, line, across, circle}) n->level = -1;
  line->number_levels(1, nullptr, 0);
  EXPECT_DOUBLE_EQ(across->placement_weight, 0.0);
  EXPECT_DOUBLE_EQ(root->placement_weight, 3.0);
}

TEST_F(RigidPartsTest, LevelsStopOnAbortAndAtFixedNodes) {
  geometry_node* p0 = add(KSL_POINT);
  geometry_node* f = add(KSL_POINT);
  join(KSL_DISTANCE, p0, f, 1);
  sys.fix(f);
  p0->number_levels(1, nullptr, 0);
  EXPECT_EQ(f->level, -1);
  geometry_node* q = add(KSL_POINT);
  join(KSL_DISTANCE, q, add(KSL_POINT), 1);
  ksl_test::rec().abort_answer = 1;
  poll_abort(true);
  q->number_levels(1, nullptr, 0);
  EXPECT_EQ(q->level, 1);
  geometry_node* behind = q->dimension_links->first_link()->constraint->as_d_node()->second_end();
  EXPECT_EQ(behind->level, -1);
  ksl_test::rec().abort_answer = 0;
  poll_abort(true);
}

struct rank_row {
  // Far node types and concentricity of the three links, oldest first.
  g_type type[3];
  bool concentric[3];
  int rank;
};

TEST_F(RigidPartsTest, PlacementRankTable) {
  const rank_row rows[] = {
      {{KSL_POINT, KSL_POINT, KSL_LINE}, {true, false, false}, -5},       // 9
      {{KSL_POINT, KSL_LINE, KSL_POINT}, {true, false, false}, -5},       // 10
      {{KSL_LINE, KSL_POINT, KSL_POINT}, {false, false, true}, -5},       // 36
      {{KSL_POINT, KSL_POINT, KSL_LINE}, {false, true, false}, -5},       // 17
      {{KSL_LINE, KSL_POINT, KSL_POINT}, {false, true, false}, -5},       // 20
      {{KSL_POINT, KSL_LINE, KSL_POINT}, {false, false, true}, -5},       // 34
      {{KSL_ELLIPSE, KSL_LINE, KSL_LINE}, {false, false, false}, -3},     // 15
      {{KSL_LINE, KSL_POINT, KSL_ELLIPSE}, {false, true, false}, -3},     // 23
      {{KSL_ELLIPSE, KSL_POINT, KSL_POINT}, {false, false, false}, 0},    // 12
      {{KSL_POINT, KSL_POINT, KSL_POINT}, {false, false, false}, 1},      // 0
      {{KSL_LINE, KSL_LINE, KSL_LINE}, {false, false, false}, 1},         // 7
  };
  for (const rank_row& row : rows) {
    geometry_node* c = add(KSL_CIRCLE);
    for (int i = 0; i < 3; ++i)
      join(row.concentric[i] ? KSL_CONCENTRIC : KSL_DISTANCE, c, add(row.type[i], {1.0 + i, 2}), 1);
    EXPECT_EQ(c->placement_rank(), row.rank)
        << row.type[0] << row.type[1] << row.type[2] << row.concentric[0] << row.concentric[1]
        << row.concentric[2];
  }
  // Fewer than three links, a fixed circle and a circle with a radius rank 1.
  geometry_node* two = add(KSL_CIRCLE);
  join(KSL_CONCENTRIC, two, add(KSL_POINT), 0);
  join(KSL_DISTANCE, two, add(KSL_LINE), 1);
  EXPECT_EQ(two->placement_rank(), 1);
  geometry_node* given = add(KSL_CIRCLE);
  ksl_test::dimension radius = ksl_test::dimension_of(KSL_RADIUS, 2);
  sys.add_r(&radius, given);
  join(KSL_CONCENTRIC, given, add(KSL_POINT), 0);
  join(KSL_DISTANCE, given, add(KSL_POINT), 1);
  join(KSL_DISTANCE, given, add(KSL_LINE), 1);
  EXPECT_EQ(given->placement_rank(), 1);
}


TEST_F(RigidPartsTest, ALongCoincidenceChainIsMarkedWithoutDeepRecursion) {
  constexpr int kCount = 100000;
  std::vector<geometry_node*> chain{add(KSL_POINT)};
  for (int i = 1; i < kCount; ++i) {
    chain.push_back(add(KSL_POINT));
    join(KSL_COINCIDENT, chain[i - 1], chain[i]);
  }
  geometry_node* apart = add(KSL_POINT);
  mark_bit bit;
  uint32_t m = bit.take();
  chain[kCount / 2]->mark_rigid_group(m, nullptr);
  int marked = 0;
  for (geometry_node* n : chain) marked += (n->mark & m) != 0;
  EXPECT_EQ(marked, kCount);
  EXPECT_FALSE(apart->mark & m);
  for (geometry_node* n : chain) n->mark &= ~m;
}


TEST_F(RigidPartsTest, OneGroupWalkCollectsMarksAndFindsTheFixedAsTheThreeWalksDo) {
  // A branching group of coincident points, with distances leaving it from
  // both branches.
  std::vector<geometry_node*> g;
  for (int i = 0; i < 5; ++i) g.push_back(add(KSL_POINT, {0, 0}));
  join(KSL_COINCIDENT, g[0], g[1]);
  join(KSL_COINCIDENT, g[0], g[2]);
  join(KSL_COINCIDENT, g[1], g[3]);
  join(KSL_COINCIDENT, g[2], g[4]);
  geometry_node* apart = add(KSL_POINT, {9, 9});
  geometry_node* other = add(KSL_POINT, {5, 5});
  join(KSL_DISTANCE, g[3], apart, 2);
  join(KSL_DISTANCE, g[4], other, 3);
  join(KSL_DISTANCE, apart, other, 4);
  number_parts();
  ASSERT_EQ(g[4]->rigid_part, g[0]->rigid_part);
  ASSERT_NE(apart->rigid_part, g[0]->rigid_part);

  // Nothing fixed; then g3 and g4, one in each branch, so that which is met
  // first depends on the order of the walk.
  for (int fixed_round = 0; fixed_round < 2; ++fixed_round) {
    if (fixed_round == 1) {
      sys.fix(g[3]);
      sys.fix(g[4]);
    }
    for (geometry_node* start : {g[0], g[2], g[4], apart}) {
      SCOPED_TRACE(fixed_round);
      pointer_stack expected, got;
      start->collect_links(expected, nullptr);
      geometry_node* fixed = start->fixed_in_rigid_group(nullptr);
      mark_bit three, one;
      uint32_t by_three = three.take(), by_one = one.take();
      ASSERT_NE(by_three, 0u);
      ASSERT_NE(by_one, 0u);
      start->mark_rigid_group(by_three, nullptr);
      EXPECT_EQ(start->collect_group_links(got, by_one), fixed);
      ASSERT_EQ(got.count(), expected.count());
      for (int i = 0; i < got.count(); ++i) {
        void *a = nullptr, *b = nullptr;
        got.get(i, &a);
        expected.get(i, &b);
        EXPECT_EQ(a, b) << i;
      }
      for (geometry_node* n : {g[0], g[1], g[2], g[3], g[4], apart, other}) {
        EXPECT_EQ((n->mark & by_one) != 0, (n->mark & by_three) != 0);
        n->mark &= ~(by_one | by_three);
      }
    }
  }
}
}  // namespace
}  // namespace ksl
