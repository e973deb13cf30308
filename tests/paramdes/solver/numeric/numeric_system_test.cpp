// The numeric system on small groups of bare geometry records: the rank
// test at a generic position, the Newton iteration, grounding of floating
// groups, recovery from a singular start and failure with restored
// positions.
#include "paramdes/solver/numeric/numeric_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/numeric/partial_kernels.h"
#include "tests/paramdes/solver/record_group.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

using group = ksl_test::record_group;

// A dimension row between two entries, made at each set-up.
struct row_spec {
  numeric_entry* a;
  numeric_entry* b;
  dimension_record* record;
  int rows = 1;
};

void use_rows(numeric_system& ns, std::vector<row_spec> rows) {
  ns.term_builder = [rows](numeric_system& s) {
    for (const row_spec& r : rows)
      new dimension_residual(&s, s.take_rows(r.rows), r.rows, r.a, r.b, r.record, 0);
  };
}

double distance(const geometry_record& a, const geometry_record& b) {
  return vec_length(vec_sub(g_position(a), g_position(b)));
}

class NumericSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  void TearDown() override { ksl_test::rec().abort_answer = 0; }
  group g;
};

TEST_F(NumericSystemTest, WellDefinedTriangleIsRankTestedAndSolved) {
  geometry_record* a = g.add({KSL_POINT, {0, 0}});
  geometry_record* b = g.add({KSL_POINT, {10, 0}});
  geometry_record* c = g.add({KSL_POINT, {4, 3}});
  numeric_system ns(nullptr, 0);
  numeric_entry& ea = ns.add_boundary(a);
  numeric_entry& eb = ns.add_boundary(b);
  numeric_entry& ec = ns.add_geometry(c);
  use_rows(ns, {{&ea, &ec, g.dim(KSL_DISTANCE, 6)}, {&eb, &ec, g.dim(KSL_DISTANCE, 7)}});

  double condition = -1;
  EXPECT_EQ(ns.solve(&condition, 1), kNumericWellDefined);
  EXPECT_GT(condition, 0.0);
  EXPECT_LE(condition, 1.0);
  // The rank test leaves the geometry where it was and no terms behind.
  vec p = g_position(*c);
  EXPECT_DOUBLE_EQ(p.x, 4);
  EXPECT_DOUBLE_EQ(p.y, 3);
  EXPECT_TRUE(ns.terms.empty());
  // The length scale is the group's extent, the angle scale L / 2 pi.
  EXPECT_DOUBLE_EQ(ns.length_scale, 10);
  EXPECT_DOUBLE_EQ(angle_scale(), 10 / (2 * kPi));

  ASSERT_EQ(ns.iterate(1, 0), 1);
  EXPECT_NEAR(distance(*a, *c), 6, 1e-10);
  EXPECT_NEAR(distance(*b, *c), 7, 1e-10);
  EXPECT_GT(g_position(*c).y, 0);  // the branch it started on
  EXPECT_TRUE(ns.terms.empty());
}

TEST_F(NumericSystemTest, OverDefinedRowsAreFoundByTheRankTest) {
  geometry_record* a = g.add({KSL_POINT, {0, 0}});
  geometry_record* b = g.add({KSL_POINT, {10, 0}});
  geometry_record* d = g.add({KSL_POINT, {5, 10}});
  geometry_record* c = g.add({KSL_POINT, {4, 3}});
  geometry_record* e = g.add({KSL_POINT, {6, -3}});
  numeric_system ns(nullptr, 0);
  numeric_entry& ea = ns.add_boundary(a);
  numeric_entry& eb = ns.add_boundary(b);
  numeric_entry& ed = ns.add_boundary(d);
  numeric_entry& ec = ns.add_geometry(c);
  numeric_entry& ee = ns.add_geometry(e);
  // c has three distances in the plane (one too many); e two.
  use_rows(ns, {{&ea, &ec, g.dim(KSL_DISTANCE, 5)},
                {&eb, &ec, g.dim(KSL_DISTANCE, 6)},
                {&ed, &ec, g.dim(KSL_DISTANCE, 7)},
                {&ea, &ee, g.dim(KSL_DISTANCE, 6)},
                {&eb, &ee, g.dim(KSL_DISTANCE, 5)}});
  EXPECT_EQ(ns.solve(nullptr, 0), kNumericFailed);  // more rows than unknowns, no rank handling
  EXPECT_EQ(ns.solve(nullptr, 1), kNumericDeficiencyResolved);
  EXPECT_EQ(ns.row_flags[0] + ns.row_flags[1] + ns.row_flags[2], 0);
  EXPECT_EQ(ns.row_flags[3], 1);
  EXPECT_EQ(ns.row_flags[4], 1);
  EXPECT_EQ(ec.dependent, 1);
  EXPECT_EQ(ee.dependent, 0);

  // The first pass does no rank handling.
  numeric_system first(nullptr, 1);
  numeric_entry& fa = first.add_boundary(a);
  numeric_entry& fb = first.add_boundary(b);
  numeric_entry& fc = first.add_geometry(c);
  use_rows(first, {{&fa, &fc, g.dim(KSL_DISTANCE, 5)},
                   {&fb, &fc, g.dim(KSL_DISTANCE, 6)},
                   {&fa, &fc, g.dim(KSL_DISTANCE, 5)}});
  EXPECT_EQ(first.solve(nullptr, 1), kNumericFailed);

  // Every row dependent: nothing left to resolve.
  numeric_system all(nullptr, 0);
  numeric_entry& aa = all.add_boundary(a);
  numeric_entry& ab = all.add_boundary(b);
  numeric_entry& ac = all.add_geometry(c);
  use_rows(all, {{&aa, &ac, g.dim(KSL_DISTANCE, 5)},
                 {&ab, &ac, g.dim(KSL_DISTANCE, 6)},
                 {&aa, &ac, g.dim(KSL_DISTANCE, 5)}});
  EXPECT_EQ(all.solve(nullptr, 1), kNumericFailed);
}

TEST_F(NumericSystemTest, UnderDefinedGroupTakesTheShortestStep) {
  geometry_record* a = g.add({KSL_POINT, {0, 0}});
  geometry_record* c = g.add({KSL_POINT, {3, 4}});
  numeric_system ns(nullptr, 0);
  numeric_entry& ea = ns.add_boundary(a);
  numeric_entry& ec = ns.add_geometry(c);
  use_rows(ns, {{&ea, &ec, g.dim(KSL_DISTANCE, 10)}});
  EXPECT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);  // its one row is independent
  ASSERT_EQ(ns.iterate(1, 0), 1);
  vec p = g_position(*c);
  EXPECT_NEAR(p.x, 6, 1e-9);  // moved straight out along the radius
  EXPECT_NEAR(p.y, 8, 1e-9);
}

TEST_F(NumericSystemTest, FloatingGroupIsGrounded) {
  // A point and a line with nothing placed: the point keeps its place, the
  // line its direction; only the line's offset is solved.
  geometry_record* p = g.add({KSL_POINT, {1, 1}});
  geometry_record* l = g.add({KSL_LINE, {0, -2}, {1, 0}});
  numeric_system ns(nullptr, 0);
  numeric_entry& ep = ns.add_geometry(p);
  numeric_entry& el = ns.add_geometry(l);
  dimension_record* d = g.dim(KSL_DISTANCE, 5);
  use_rows(ns, {{&ep, &el, d}});
  ASSERT_EQ(ns.iterate(1, 0), 1);
  EXPECT_EQ(ns.unknown_count, 1);
  vec pp = g_position(*p);
  EXPECT_DOUBLE_EQ(pp.x, 1);
  EXPECT_DOUBLE_EQ(pp.y, 1);
  vec dir = g_line_direction(*l);
  EXPECT_NEAR(dir.y, 0, 1e-12);
  EXPECT_NEAR(std::fabs(dimension_row_value(*p, *l, *d, 0)), 5, 1e-9);
  // The rank test grounds nothing: three unknowns for one row.
  EXPECT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
  EXPECT_EQ(ns.unknown_count, 4);
}

TEST_F(NumericSystemTest, AngleAndRadiusRows) {
  const double deg = kPi / 180;
  geometry_record* base = g.add({KSL_LINE, {0, 0}, {1, 0}});
  geometry_record* l = g.add({KSL_LINE, {2, 2}, {1, 0.2}});
  geometry_record* k = g.add({KSL_CIRCLE, {5, 5}, {1, 0}, 3});
  numeric_system ns(nullptr, 0);
  numeric_entry& eb = ns.add_boundary(base);
  numeric_entry& el = ns.add_geometry(l);
  numeric_entry& ek = ns.add_geometry(k);
  dimension_record* angle = g.dim(KSL_ANGLE, 30 * deg);
  dimension_record* radius = g.dim(KSL_RADIUS, 1.25);
  ns.term_builder = [&](numeric_system& s) {
    new dimension_residual(&s, s.take_rows(1), 1, &eb, &el, angle, 0);
    new radius_residual(&s, s.take_rows(1), &ek, radius);
  };
  ASSERT_EQ(ns.iterate(1, 0), 1);
  vec d = g_line_direction(*l);
  EXPECT_NEAR(std::atan2(d.y, d.x), 30 * deg, 1e-11);
  EXPECT_NEAR(g_circle_radius(*k), 1.25, 1e-10);
}

TEST_F(NumericSystemTest, SingularStartIsPerturbed) {
  // c midway on the line of a and b: both distance rows point along x.
  geometry_record* a = g.add({KSL_POINT, {0, 0}});
  geometry_record* b = g.add({KSL_POINT, {10, 0}});
  geometry_record* c = g.add({KSL_POINT, {5, 0}});
  numeric_system ns(nullptr, 0);
  numeric_entry& ea = ns.add_boundary(a);
  numeric_entry& eb = ns.add_boundary(b);
  numeric_entry& ec = ns.add_geometry(c);
  use_rows(ns, {{&ea, &ec, g.dim(KSL_DISTANCE, 6)}, {&eb, &ec, g.dim(KSL_DISTANCE, 6)}});
  ASSERT_EQ(ns.iterate(1, 0), 1);
  EXPECT_NEAR(distance(*a, *c), 6, 1e-10);
  EXPECT_NEAR(distance(*b, *c), 6, 1e-10);
  EXPECT_NEAR(std::fabs(g_position(*c).y), std::sqrt(11.0), 1e-9);
}

TEST_F(NumericSystemTest, InconsistentGroupFailsAndRestoresPositions) {
  geometry_record* a = g.add({KSL_POINT, {0, 0}});
  geometry_record* b = g.add({KSL_POINT, {10, 0}});
  geometry_record* c = g.add({KSL_POINT, {4, 3}});
  numeric_system ns(nullptr, 0);
  numeric_entry& ea = ns.add_boundary(a);
  numeric_entry& eb = ns.add_boundary(b);
  numeric_entry& ec = ns.add_geometry(c);
  use_rows(ns, {{&ea, &ec, g.dim(KSL_DISTANCE, 1)}, {&eb, &ec, g.dim(KSL_DISTANCE, 1)}});
  EXPECT_EQ(ns.iterate(1, 0), 0);
  EXPECT_LE(ns.iterations, 40);
  vec p = g_position(*c);
  EXPECT_DOUBLE_EQ(p.x, 4);
  EXPECT_DOUBLE_EQ(p.y, 3);
}

TEST_F(NumericSystemTest, SystemsWithoutRowsOrUnknowns) {
  geometry_record* c = g.add({KSL_POINT, {1, 2}});
  numeric_system free_point(nullptr, 0);
  free_point.add_geometry(c);
  EXPECT_EQ(free_point.solve(nullptr, 1), kNumericWellDefined);  // unknowns, no rows
  EXPECT_EQ(free_point.iterate(1, 0), 1);
  EXPECT_EQ(free_point.iterations, 0);

  geometry_record none;  // no handle: no freedoms
  numeric_system frozen(nullptr, 0);
  frozen.add_geometry(&none);
  EXPECT_EQ(frozen.solve(nullptr, 1), kNumericFailed);

  numeric_system empty(nullptr, 0);
  EXPECT_EQ(empty.solve(nullptr, 1), kNumericFailed);
}

TEST_F(NumericSystemTest, AbortEndsTheRankTest) {
  geometry_record* c = g.add({KSL_POINT, {1, 2}});
  numeric_system ns(nullptr, 0);
  ns.add_geometry(c);
  ksl_test::rec().abort_answer = 1;
  poll_abort(true);
  EXPECT_EQ(ns.solve(nullptr, 1), kNumericFailed);
  ksl_test::rec().abort_answer = 0;
  poll_abort(true);
}

TEST_F(NumericSystemTest, SmallRadiiAreFrozen) {
  geometry_record* k = g.add({KSL_CIRCLE, {0, 0}, {1, 0}, 1});
  numeric_system ns(nullptr, 0);
  numeric_entry& ek = ns.add_geometry(k);
  ns.setup_entries();
  g_set_circle_radius(2.05 * res_linear(), *k);
  ns.freeze_small_radii();
  EXPECT_EQ(ek.frozen[2], 1);
  EXPECT_EQ(ek.frozen[0], 0);
}

TEST_F(NumericSystemTest, RowsOfGraphNodesAndTheirDependentStates) {
  // Terms built from d_nodes of the constraint graph: their targets come
  // from the d_node, and the rank test marks what a dependency reaches.
  geometry apps[4] = {{KSL_POINT, {0, 0}}, {KSL_POINT, {10, 0}}, {KSL_POINT, {4, 3}},
                      {KSL_POINT, {6, -3}}};
  node_list nodes(nullptr);
  constraint_list constraints(nullptr);
  auto* a = new geometry_node(&apps[0], &nodes, 0);
  auto* b = new geometry_node(&apps[1], &nodes, 0);
  auto* c = new geometry_node(&apps[2], &nodes, 0);
  auto* e = new geometry_node(&apps[3], &nodes, 0);
  auto* ac = new d_node(new ad_candidate(KSL_DISTANCE, 5), a, c, &constraints, nullptr);
  auto* bc = new d_node(new ad_candidate(KSL_DISTANCE, 6), b, c, &constraints, nullptr);
  // The repeat asks another value: a conflict, not a redundancy that the
  // solution meets anyway.
  auto* ac2 = new d_node(new ad_candidate(KSL_DISTANCE, 5.5), a, c, &constraints, nullptr);
  auto* ae = new d_node(new ad_candidate(KSL_DISTANCE, 6), a, e, &constraints, nullptr);
  auto* be = new d_node(new ad_candidate(KSL_DISTANCE, 5), b, e, &constraints, nullptr);
  {
    numeric_system ns(c, 0);
    ns.add_boundary(&a->geometry, a);
    ns.add_boundary(&b->geometry, b);
    ns.add_geometry(&c->geometry, c);
    ns.add_geometry(&e->geometry, e);
    EXPECT_EQ(c->numeric_entry, nullptr);  // pointed at only while set up
    for (d_node* d : {ac, bc, ac2, ae, be}) ns.add_constraint(d);
    ns.term_builder = [&](numeric_system& s) {
      for (auto& entry : s.constraints) {
        entry.term = dimension_residual_for(&s, entry.node->as_d_node());
        ASSERT_NE(entry.term, nullptr);
      }
    };
    const int32_t placed = a->state, free_point = e->state, free_row = ae->state;
    EXPECT_EQ(ns.solve(nullptr, 1), kNumericDeficiencyResolved);
    // The rows of the repeated distance to c are dependent; e's rows stay
    // independent.  The over-defined part keeps its marks, the rest of the
    // group and the placed geometry their own states.
    ASSERT_GE(ns.row_flags.size(), 5u);
    EXPECT_EQ(ns.row_flags[0] + ns.row_flags[2], 0);
    EXPECT_EQ(ns.row_flags[3], 1);
    EXPECT_EQ(ns.row_flags[4], 1);
    EXPECT_TRUE(ns.entries[0]->dependent);   // c
    EXPECT_FALSE(ns.entries[1]->dependent);  // e
    EXPECT_EQ(c->state, kStateNumericOver);
    EXPECT_EQ(ac2->state, kStateNumericOver);
    EXPECT_EQ(e->state, free_point);
    for (d_node* d : {ae, be}) EXPECT_EQ(d->state, free_row);
    EXPECT_EQ(a->state, placed);
  }
  EXPECT_EQ(c->numeric_entry, nullptr);  // released with the system
  for (d_node* d : {ac, bc, ac2, ae, be}) d->erase();
  for (geometry_node* n : {a, b, c, e}) n->erase();
}

TEST_F(NumericSystemTest, ARedundancyTheSolutionMeetsIsSolvedAndOnlyTheRepeatIsOverDefined) {
  // c is 5 from a and 6 from b, and 5 from a once more: the repeat is
  // redundant, not a conflict.  The group is solved without it and meets
  // it too; only the repeat reports over-defined.
  geometry apps[3] = {{KSL_POINT, {0, 0}}, {KSL_POINT, {10, 0}}, {KSL_POINT, {4, 3}}};
  node_list nodes(nullptr);
  constraint_list constraints(nullptr);
  auto* a = new geometry_node(&apps[0], &nodes, 0);
  auto* b = new geometry_node(&apps[1], &nodes, 0);
  auto* c = new geometry_node(&apps[2], &nodes, 0);
  auto* ac = new d_node(new ad_candidate(KSL_DISTANCE, 5), a, c, &constraints, nullptr);
  auto* bc = new d_node(new ad_candidate(KSL_DISTANCE, 6), b, c, &constraints, nullptr);
  auto* ac2 = new d_node(new ad_candidate(KSL_DISTANCE, 5), a, c, &constraints, nullptr);
  {
    numeric_system ns(c, 0);
    ns.add_boundary(&a->geometry, a);
    ns.add_boundary(&b->geometry, b);
    ns.add_geometry(&c->geometry, c);
    for (d_node* d : {ac, bc, ac2}) ns.add_constraint(d);
    ns.term_builder = [&](numeric_system& s) {
      for (auto& entry : s.constraints) entry.term = dimension_residual_for(&s, entry.node->as_d_node());
    };
    const int32_t before = c->state;
    ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
    EXPECT_EQ(c->state, before);  // the rank test moves and marks nothing
    EXPECT_EQ(ns.constraints[0].redundant_rows, 0u);
    EXPECT_EQ(ns.constraints[1].redundant_rows, 0u);
    EXPECT_EQ(ns.constraints[2].redundant_rows, 1u);
    ASSERT_EQ(ns.iterate(0, 0), kNumericWellDefined);
    // x = (25 - 36 + 100) / 20 from the two circles, on the drawn side.
    const double x = 89.0 / 20.0;
    vec p = g_point_position(c->geometry);
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, std::sqrt(25.0 - x * x), 1e-9);
    ns.mark_redundant(true);
    EXPECT_EQ(ac2->state, kStateNumericOver);
    EXPECT_NE(ac->state, kStateNumericOver);
    EXPECT_NE(bc->state, kStateNumericOver);
  }
  for (d_node* d : {ac, bc, ac2}) d->erase();
  for (geometry_node* n : {a, b, c}) n->erase();
}

TEST_F(NumericSystemTest, DependencySpreadsAlongConcentricPathsBetweenMarkedGeometry) {
  // Circles c1 and c3 each have a repeated distance (dependent rows); c2
  // hangs between them by two concentric constraints that build no rows
  // here.  The path c1 - c2 - c3 ties two over-defined positions together,
  // so c2 is over-defined too; the free point e is not reached.
  geometry apps[6] = {{KSL_POINT, {0, 0}},           {KSL_POINT, {10, 0}},
                      {KSL_CIRCLE, {4, 3}, {1, 0}, 1}, {KSL_CIRCLE, {4.5, 3}, {1, 0}, 2},
                      {KSL_CIRCLE, {5, 3}, {1, 0}, 3}, {KSL_POINT, {6, -3}}};
  node_list nodes(nullptr);
  constraint_list constraints(nullptr);
  std::vector<geometry_node*> n;
  for (auto& app : apps) n.push_back(new geometry_node(&app, &nodes, 0));
  geometry_node *a = n[0], *b = n[1], *c1 = n[2], *c2 = n[3], *c3 = n[4], *e = n[5];
  auto dim = [&](int32_t type, double v, geometry_node* x, geometry_node* y) {
    return new d_node(new ad_candidate(type, v), x, y, &constraints, nullptr);
  };
  // The repeats ask other values: conflicts, not redundancies.
  std::vector<d_node*> rows = {dim(KSL_DISTANCE, 5, a, c1), dim(KSL_DISTANCE, 6, b, c1),
                               dim(KSL_DISTANCE, 5.5, a, c1), dim(KSL_DISTANCE, 6, a, c3),
                               dim(KSL_DISTANCE, 5, b, c3), dim(KSL_DISTANCE, 6.5, a, c3),
                               dim(KSL_DISTANCE, 6, a, e),  dim(KSL_DISTANCE, 5, b, e)};
  d_node* c12 = dim(KSL_CONCENTRIC, 0, c1, c2);
  d_node* c23 = dim(KSL_CONCENTRIC, 0, c2, c3);
  for (int classes : {0, 1}) {
    for (geometry_node* g : {c1, c2, c3}) g->position_class = classes;
    numeric_system ns(c1, 0);
    ns.add_boundary(&a->geometry, a);
    ns.add_boundary(&b->geometry, b);
    for (geometry_node* g : {c1, c2, c3, e}) ns.add_geometry(&g->geometry, g);
    for (d_node* d : rows) ns.add_constraint(d);
    ns.add_constraint(c12);
    ns.add_constraint(c23);
    ns.term_builder = [&](numeric_system& s) {
      for (auto& entry : s.constraints)
        if (entry.node != c12 && entry.node != c23)
          entry.term = dimension_residual_for(&s, entry.node->as_d_node());
    };
    ASSERT_EQ(ns.solve(nullptr, 1), kNumericDeficiencyResolved) << classes;
    EXPECT_TRUE(ns.entries[0]->dependent);                  // c1
    EXPECT_EQ(ns.entries[1]->dependent, classes) << classes;  // c2: only through the path
    EXPECT_TRUE(ns.entries[2]->dependent);                  // c3
    EXPECT_FALSE(ns.entries[3]->dependent);                 // e
    for (int r : {6, 7}) EXPECT_EQ(ns.row_flags[r], 1) << classes;
  }
  for (d_node* d : rows) d->erase();
  c12->erase();
  c23->erase();
  for (geometry_node* g : n) g->erase();
}

TEST_F(NumericSystemTest, CollectTakesTheGroupItsBoundaryAndItsConstraintsOnce) {
  // a is placed already; b, c and the circle k are free; e is free but not
  // joined.  bc2 repeats bc, and the concentric link holds k's centre only.
  geometry apps[5] = {{KSL_POINT, {0, 0}}, {KSL_POINT, {10, 0}}, {KSL_POINT, {4, 3}},
                      {KSL_CIRCLE, {9, 1}, {1, 0}, 2.0}, {KSL_POINT, {20, 20}}};
  node_list nodes(nullptr);
  node_list back(nullptr);
  constraint_list constraints(nullptr);
  auto* a = new geometry_node(&apps[0], &nodes, 0);
  auto* b = new geometry_node(&apps[1], &nodes, 0);
  auto* c = new geometry_node(&apps[2], &nodes, 0);
  auto* k = new geometry_node(&apps[3], &nodes, 0);
  auto* e = new geometry_node(&apps[4], &nodes, 0);
  a->set_state(kStateSolved);
  std::vector<d_node*> ds = {
      new d_node(new ad_candidate(KSL_DISTANCE, 10), a, b, &constraints, nullptr),
      new d_node(new ad_candidate(KSL_DISTANCE, 6), b, c, &constraints, nullptr),
      new d_node(new ad_candidate(KSL_DISTANCE, 5), c, a, &constraints, nullptr),
      new d_node(new ad_candidate(KSL_CONCENTRIC, 0), b, k, &constraints, nullptr),
      new d_node(new ad_candidate(KSL_DISTANCE, 6), c, b, &constraints, nullptr)};
  for (int first_pass : {1, 0}) {
    SCOPED_TRACE(first_pass);
    numeric_system ns(b, first_pass);
    // The first pass keeps the repeated distance, whose row is dependent.
    EXPECT_EQ(ns.solve(nullptr, 1), first_pass ? kNumericFailed : kNumericWellDefined);
    ASSERT_EQ(ns.entries.size(), 3u);
    ASSERT_EQ(ns.boundary.size(), 1u);
    EXPECT_EQ(ns.constraints.size(), ds.size());
    for (geometry_node* n : {b, c, k}) EXPECT_TRUE(ns.has_geometry(n, false));
    EXPECT_FALSE(ns.has_geometry(a, false));
    EXPECT_TRUE(ns.has_geometry(a, true));
    EXPECT_FALSE(ns.has_geometry(e, true));
    for (d_node* d : ds) EXPECT_TRUE(ns.has_constraint(d));
    EXPECT_EQ(ns.representative(c), c);
    EXPECT_FALSE(ns.needs_node());
    // Outside the first pass bc2, made after bc, names it.
    int duplicates = 0;
    for (const constraint_entry& entry : ns.constraints) {
      if (!entry.duplicate) continue;
      ++duplicates;
      const constraint_node* other = ns.constraints[entry.duplicate - 1].node;
      EXPECT_EQ(entry.node, ds[4]);
      EXPECT_EQ(other, ds[1]);
    }
    EXPECT_EQ(duplicates, first_pass ? 0 : 1);
    // Only the centre of k is held: its radius is not an unknown.
    numeric_entry* ke = nullptr;
    for (auto& entry : ns.entries)
      if (entry->node == k) ke = entry.get();
    ASSERT_NE(ke, nullptr);
    EXPECT_EQ(ke->frozen[2], 1);
    EXPECT_EQ(ke->frozen[0], 0);
    EXPECT_EQ(ns.unknown_count, 6);
    for (geometry_node* n : {a, b, c, k}) EXPECT_EQ(n->mark, 0u);
    for (d_node* d : ds) EXPECT_EQ(d->mark, 0u);
    if (!first_pass) {
      ns.accept(&back, &nodes);
      for (geometry_node* n : {b, c, k}) {
        EXPECT_EQ(n->state, kStateNonAlgebraic);
        EXPECT_EQ(n->list(), &back);
      }
      for (d_node* d : ds) EXPECT_EQ(d->state, kStateNonAlgebraic);
      EXPECT_EQ(a->list(), &nodes);
      EXPECT_EQ(e->list(), &nodes);
    }
  }
  for (d_node* d : ds) d->erase();
  for (geometry_node* n : {a, b, c, k, e}) n->erase();
}

TEST_F(NumericSystemTest, ARepeatedDimensionIsADuplicateOnlyWhenItAsksTheSameValue) {
  // b and c are free points held by distances to the placed a and to each
  // other; a second distance between b and c repeats the first.  The same
  // value builds no row; another value keeps its row, the rank test finds
  // the conflict, and both distances and their free ends stay over-defined
  // through a later reset of the group's states.
  struct repeat_case {
    double value;
    int outcome;
  };
  for (const repeat_case& rc : {repeat_case{6.0, kNumericWellDefined},
                                repeat_case{6.0 + 1e-9, kNumericWellDefined},
                                repeat_case{7.0, kNumericDeficiencyResolved}}) {
    SCOPED_TRACE(rc.value);
    geometry apps[3] = {{KSL_POINT, {0, 0}}, {KSL_POINT, {10, 0}}, {KSL_POINT, {4, 3}}};
    node_list nodes(nullptr);
    constraint_list constraints(nullptr);
    auto* a = new geometry_node(&apps[0], &nodes, 0);
    auto* b = new geometry_node(&apps[1], &nodes, 0);
    auto* c = new geometry_node(&apps[2], &nodes, 0);
    a->set_state(kStateSolved);
    std::vector<d_node*> ds = {
        new d_node(new ad_candidate(KSL_DISTANCE, 10), a, b, &constraints, nullptr),
        new d_node(new ad_candidate(KSL_DISTANCE, 6), b, c, &constraints, nullptr),
        new d_node(new ad_candidate(KSL_DISTANCE, 5), c, a, &constraints, nullptr),
        new d_node(new ad_candidate(KSL_DISTANCE, rc.value), c, b, &constraints, nullptr)};
    {
      numeric_system ns(b, 0);
      EXPECT_EQ(ns.solve(nullptr, 1), rc.outcome);
      ASSERT_EQ(ns.constraints.size(), 4u);
      const bool conflict = rc.outcome == kNumericDeficiencyResolved;
      int duplicates = 0;
      for (const constraint_entry& entry : ns.constraints) duplicates += entry.duplicate != 0;
      EXPECT_EQ(duplicates, conflict ? 0 : 1);
      if (conflict) {
        ns.set_states(kStateNotChanged);
        ns.mark_over_defined();
        for (int i : {1, 3}) EXPECT_EQ(ds[i]->state, kStateNumericOver) << i;
        for (geometry_node* n : {b, c}) EXPECT_EQ(n->state, kStateNumericOver);
        EXPECT_EQ(a->state, kStateSolved);
      }
    }
    for (d_node* d : ds) d->erase();
    for (geometry_node* n : {a, b, c}) n->erase();
  }
}

TEST_F(NumericSystemTest, ALoneCurveIsGroundedToItsRows) {
  // The ellipse's centre is held on a placed point: two rows for five
  // freedoms, so its rotation and both radii are kept.
  geometry apps[2] = {{KSL_POINT, {1, 2}}, {KSL_ELLIPSE, {1.5, 2.5}, {0.6, 0.8}, 3.0, 1.0}};
  node_list nodes(nullptr);
  constraint_list constraints(nullptr);
  auto* a = new geometry_node(&apps[0], &nodes, 0);
  auto* el = new geometry_node(&apps[1], &nodes, 0);
  a->set_state(kStateSolved);
  auto* d = new d_node(new ad_candidate(KSL_CONCENTRIC, 0), a, el, &constraints, nullptr);
  {
    numeric_system ns(el, 0);
    ASSERT_TRUE(ns.collect());
    ASSERT_EQ(ns.entries.size(), 1u);
    EXPECT_EQ(ns.iterate(0, 0), kNumericWellDefined);
    const numeric_entry& e = *ns.entries[0];
    for (int k : {2, 3, 4}) EXPECT_EQ(e.frozen[k], 1) << k;
    vec c{0, 0};
    g_ellipse_center(&c, el->geometry);
    EXPECT_NEAR(c.x, 1.0, 1e-9);
    EXPECT_NEAR(c.y, 2.0, 1e-9);
    EXPECT_NEAR(g_ellipse_major_radius(el->geometry), 3.0, 1e-12);
    EXPECT_NEAR(g_ellipse_minor_radius(el->geometry), 1.0, 1e-12);
    EXPECT_EQ(el->numeric_entry, nullptr);
  }
  d->erase();
  for (geometry_node* n : {a, el}) n->erase();
}

TEST_F(NumericSystemTest, GroupsThatCannotBeSolvedNumericallyAreRefused) {
  geometry apps[2] = {{KSL_POINT, {0, 0}}, {KSL_POINT, {3, 4}}};
  node_list nodes(nullptr);
  auto* fixed = new geometry_node(&apps[0], &nodes, 0);
  auto* lone = new geometry_node(&apps[1], &nodes, 0);
  fixed->set_state(kStateSolved);
  {
    // A lone point: no constraint needs its position, so nothing is unknown.
    numeric_system ns(lone, 0);
    EXPECT_EQ(ns.solve(nullptr, 1), kNumericFailed);
    EXPECT_EQ(ns.entries.size(), 1u);
    EXPECT_EQ(ns.unknown_count, 0);
  }
  {
    numeric_system ns(nullptr, 0);
    EXPECT_TRUE(ns.refused());
    EXPECT_EQ(ns.solve(nullptr, 1), kNumericFailed);
  }
  for (geometry_node* n : {fixed, lone}) n->erase();
}

}  // namespace
}  // namespace ksl
