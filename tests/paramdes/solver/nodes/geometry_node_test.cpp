// Geometry nodes: statuses of solve states and their merging, fixing,
// freedoms, the copies array and the counts and type tests.
#include "paramdes/solver/nodes/geometry_node.h"

#include <algorithm>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

using GeometryNodeTest = ksl_test::GraphTest;

TEST_F(GeometryNodeTest, StatusOfEverySolveState) {
  const g_status expected[] = {G_NON_ALGEBRAIC, G_OVER_DEFINED,   G_OVER_DEFINED, G_OVER_DEFINED,
                               G_NOT_CHANGED,   G_NOT_CONSISTENT, G_NOT_CHANGED,  G_WELL_DEFINED,
                               G_WELL_DEFINED,  G_UNDER_DEFINED,  G_UNKNOWN,      G_UNKNOWN,
                               G_UNKNOWN,       G_UNKNOWN};
  geometry_node* free_node = add(KSL_POINT);
  geometry_node* fixed_node = add(KSL_POINT);
  sys.fix(fixed_node);
  for (int state = 0; state < 14; ++state) {
    free_node->state = fixed_node->state = state;
    EXPECT_EQ(free_node->status_of_state(), expected[state]) << "state " << state;
    EXPECT_EQ(fixed_node->status_of_state(), G_FIXED) << "state " << state;
  }
  // A node without geometry has count 0: not fixed, yet it reports fixed.
  geometry_node none(nullptr, &cs().geometry_list, 0);
  EXPECT_FALSE(none.is_fixed());
  EXPECT_EQ(none.status_of_state(), G_FIXED);
  none.unlink();
}

TEST_F(GeometryNodeTest, MergePrecedence) {
  struct row {
    g_status present, merged, result;
  };
  const row rows[] = {
      {G_WELL_DEFINED, G_UNDER_DEFINED, G_WELL_DEFINED},
      {G_UNDER_DEFINED, G_WELL_DEFINED, G_UNDER_DEFINED},
      {G_OVER_DEFINED, G_FIXED, G_FIXED},
      {G_FIXED, G_OVER_DEFINED, G_FIXED},
      {G_UNKNOWN, G_UNDER_DEFINED, G_UNDER_DEFINED},
      {G_NOT_CHANGED, G_UNKNOWN, G_NOT_CHANGED},
      {G_NOT_CHANGED, G_NOT_CONSISTENT, G_NOT_CONSISTENT},
      {G_NON_ALGEBRAIC, G_NOT_CONSISTENT, G_NON_ALGEBRAIC},
      {G_NOT_CONSISTENT, G_OVER_DEFINED, G_OVER_DEFINED},
  };
  geometry_node* n = add(KSL_LINE);
  for (const row& r : rows) {
    n->status = r.present;
    n->merge_g_status(r.merged);
    EXPECT_EQ(n->status, r.result) << r.present << " <- " << r.merged;
  }
  // A fixed node merges G_FIXED whatever it is given.
  sys.fix(n);
  n->status = G_UNKNOWN;
  n->merge_status(G_WELL_DEFINED);
  EXPECT_EQ(n->status, G_FIXED);
}

TEST_F(GeometryNodeTest, FixingASolvedNodeAndFreeingItAgain) {
  geometry_node* c = add(KSL_CIRCLE);
  c->state = kStateWellDefined;
  c->status = G_WELL_DEFINED;
  c->underdefined_mask = kFreeRadius;
  ksl_test::reset_recorder();
  c->toggle_fixed();
  EXPECT_EQ(c->freedoms, -3);
  EXPECT_EQ(c->status, G_FIXED);
  EXPECT_EQ(c->previous_status, G_FIXED);
  c->toggle_fixed();
  EXPECT_EQ(c->freedoms, 3);
  EXPECT_EQ(c->state, kStateUnsolved);
  EXPECT_EQ(c->status, G_UNKNOWN);
  const auto& calls = ksl_test::rec().g_statuses;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].previous, G_WELL_DEFINED);
  EXPECT_EQ(calls[0].now, G_FIXED);
  EXPECT_EQ(calls[1].previous, G_FIXED);
  EXPECT_EQ(calls[1].now, G_UNKNOWN);
  // The under-defined mask went to 0 once, at the first change.
  ASSERT_EQ(ksl_test::rec().underdefined.size(), 1u);
  EXPECT_EQ(ksl_test::rec().underdefined[0].previous, static_cast<int>(kFreeRadius));
  EXPECT_EQ(ksl_test::rec().underdefined[0].now, 0);
}

TEST_F(GeometryNodeTest, FixingAnInternalNodeOnlyFlipsTheCount) {
  geometry_node* c = add(KSL_CIRCLE);
  geometry_node* point = c->point_for(&cs().internal_dimension_list);
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->is_internal());
  ksl_test::reset_recorder();
  point->toggle_fixed();
  EXPECT_EQ(point->freedoms, -2);
  point->toggle_fixed();
  EXPECT_EQ(point->freedoms, 2);
  EXPECT_EQ(ksl_test::rec().g_statuses.size(), 0u);
  // The internal point sits where the circle's centre is and is tied to it.
  EXPECT_NE(point->find_constraint(KSL_CONCENTRIC, c), nullptr);
  // Asked again, the circle finds the same point through the tie.
  EXPECT_EQ(c->point_for(&cs().internal_dimension_list), point);
}

TEST_F(GeometryNodeTest, FlipRootAndSettleDefinition) {
  geometry_node* p = add(KSL_POINT);
  p->root_choice = 1;
  EXPECT_EQ(p->flip_root(), 2);
  EXPECT_EQ(p->flip_root(), 1);
  p->set_solved();
  EXPECT_EQ(p->state, kStateSolved);
  EXPECT_EQ(p->root_choice, -1);
  for (int mode : {0, 1, 3}) {
    p->state = kStateSolved;
    p->settle_definition(mode);
    EXPECT_EQ(p->state, kStateWellDefined) << mode;
  }
}

TEST_F(GeometryNodeTest, CopiesArrayNewestFirst) {
  geometry_node* n = add(KSL_POINT);
  geometry_node* a = add(KSL_POINT);
  geometry_node* b = add(KSL_POINT);
  EXPECT_EQ(n->member_at(0), nullptr);
  n->attach_derived(a);
  n->attach_derived(b);
  EXPECT_EQ(n->member_at(0), b);
  EXPECT_EQ(n->member_at(1), a);
  EXPECT_EQ(n->member_at(2), nullptr);
  n->detach_derived(b);
  EXPECT_EQ(n->member_at(0), a);
  n->detach_derived(a);
  EXPECT_EQ(n->copies_array(), nullptr);
  EXPECT_EQ(n->member_at(0), nullptr);
}

// A graph split adds a copy to its base for every block it takes off, so the
// array grows in blocks with room in front: through several regrowths and
// removals at the front, the middle and the back it must read as the list of
// attached copies, newest first, null-terminated.
TEST_F(GeometryNodeTest, CopiesArrayThroughGrowthAndRemovals) {
  geometry_node* n = add(KSL_POINT);
  std::vector<geometry_node*> pool, expected;  // expected: newest first
  for (int i = 0; i < 40; ++i) pool.push_back(add(KSL_POINT));
  auto check = [&](const char* step) {
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(n->member_at(static_cast<int>(i)), expected[i]) << step << " at " << i;
    EXPECT_EQ(n->member_at(static_cast<int>(expected.size())), nullptr) << step;
    EXPECT_EQ(n->member_at(-1), nullptr) << step;
    if (expected.empty()) return;
    ASSERT_NE(n->copies_array(), nullptr) << step;
    EXPECT_EQ(n->copies_array()[expected.size()], nullptr) << step;
  };
  auto attach = [&](geometry_node* c) {
    n->attach_derived(c);
    expected.insert(expected.begin(), c);
  };
  auto detach = [&](geometry_node* c) {
    n->detach_derived(c);
    expected.erase(std::find(expected.begin(), expected.end(), c));
  };
  for (int i = 0; i < 19; ++i) attach(pool[i]);
  check("grown");
  detach(pool[18]);  // newest
  detach(pool[0]);   // oldest
  detach(pool[9]);   // between
  check("removed");
  n->detach_derived(pool[30]);  // never attached: nothing changes
  check("unknown removed");
  for (int i = 19; i < 40; ++i) attach(pool[i]);
  check("grown again");
  while (!expected.empty()) detach(expected[expected.size() / 2]);
  EXPECT_EQ(n->copies_array(), nullptr);
  check("emptied");
  attach(pool[5]);
  check("reused");
}

TEST_F(GeometryNodeTest, CountsAndTypeTests) {
  geometry_node* c = add(KSL_CIRCLE);
  geometry_node* p = add(KSL_POINT);
  geometry_node* l = add(KSL_LINE);
  EXPECT_TRUE(c->has_free_radius());
  EXPECT_FALSE(c->acts_as_point());
  ksl_test::dimension radius = ksl_test::dimension_of(KSL_RADIUS, 2);
  sys.add_r(&radius, c);
  EXPECT_EQ(c->radius_equation_count(), 1);
  EXPECT_EQ(c->free_after_radius(), 2);
  EXPECT_FALSE(c->has_free_radius());
  EXPECT_TRUE(c->acts_as_point());
  join(KSL_DISTANCE, c, p, 4);
  join(KSL_COINCIDENT, p, l);
  EXPECT_EQ(c->equation_count(), 2);
  EXPECT_EQ(p->equation_count(), 2);
  EXPECT_EQ(c->free_count(0), 2);
  EXPECT_TRUE(p->is_point_kind(true));
  EXPECT_FALSE(l->is_point_kind(true));
  EXPECT_TRUE(l->is_point_kind(false));
  EXPECT_TRUE(l->pair_allowed(p, true));
  EXPECT_FALSE(l->pair_allowed(l, true));
  EXPECT_TRUE(l->is_free_point_or_line());
  sys.fix(l);
  EXPECT_FALSE(l->is_free_simple());
  EXPECT_EQ(l->rotation_freedoms(), 1);
  int32_t free_count = -1;
  EXPECT_EQ(l->fixed_freedoms(&free_count), 2);
  EXPECT_EQ(free_count, 0);
  EXPECT_EQ(c->fixed_freedoms(&free_count), 0);
  EXPECT_EQ(free_count, 3);
}

TEST_F(GeometryNodeTest, CompareByGeometryThenCreation) {
  // Created first but further right: the position decides, not the
  // creation order.
  geometry_node* right = add(KSL_POINT, {2, 0});
  geometry_node* left = add(KSL_POINT, {1, 0});
  EXPECT_EQ(right->compare_position(left), 1);
  EXPECT_EQ(left->compare_position(right), -1);
  // A point sorts after a line whatever was created first.
  geometry_node* line = add(KSL_LINE, {0, 0});
  EXPECT_EQ(line->compare_position(left), -1);
  EXPECT_EQ(left->compare_position(line), 1);
  // Equal geometries: the older node answers 1, the newer -1.
  geometry_node* again = add(KSL_POINT, {1, 0});
  EXPECT_EQ(left->compare_position(again), 1);
  EXPECT_EQ(again->compare_position(left), -1);
  // Two equal internal points order by creation too, never both -1.
  constraint_list& internal = cs().internal_dimension_list;
  geometry_node* p1 = add(KSL_CIRCLE, {5, 5})->point_for(&internal);
  geometry_node* p2 = add(KSL_CIRCLE, {5, 5})->point_for(&internal);
  ASSERT_NE(p1, p2);
  EXPECT_EQ(p1->compare_position(p2), -p2->compare_position(p1));
}

TEST_F(GeometryNodeTest, SignatureMixesDefiningValues) {
  constexpr double pi = 3.14159265358979323846;
  EXPECT_DOUBLE_EQ(add(KSL_POINT, {1, 2})->signature(), 1 + pi * 2);
  EXPECT_DOUBLE_EQ(add(KSL_CIRCLE, {1, 2}, 3.0)->signature(), 1 + pi * 2 + pi * pi * 3);
}

TEST_F(GeometryNodeTest, ReportAllReachesHiddenLinksOfAFixedNode) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  d_node* d = join(KSL_DISTANCE, p, q, 1);
  sys.fix(p);
  d->hide_links();
  p->geometry.config[0].tx = 5;
  ksl_test::reset_recorder();
  p->report_all(kChangedUntilEvaluate);
  EXPECT_TRUE(ksl_test::rec().g_statuses.empty());
  EXPECT_EQ(p->geometry.config[0].tx, 0.0);
  EXPECT_EQ(p->longevity, kChangedUntilEvaluate);
}

}  // namespace
}  // namespace ksl
