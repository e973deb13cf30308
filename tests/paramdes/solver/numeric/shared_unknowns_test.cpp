// Shared unknowns of the numeric system: geometry of one direction class,
// position class or rigid part takes the columns of the earlier entry, the
// dimensions the shared columns hold build no rows, and a boundary partner
// freezes what it shares.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

class SharedUnknownsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  void TearDown() override {
    for (d_node* d : dims) d->erase();
    for (geometry_node* n : nodes_made) n->erase();
  }
  geometry_node* node(geometry* app) {
    nodes_made.push_back(new geometry_node(app, &nodes, 0));
    return nodes_made.back();
  }
  d_node* dim(int32_t type, double value, geometry_node* a, geometry_node* b) {
    dims.push_back(new d_node(new ad_candidate(type, value), a, b, &constraints, nullptr));
    return dims.back();
  }
  static numeric_entry* entry(numeric_system& ns, geometry_node* n) {
    for (auto& e : ns.entries)
      if (e->node == n) return e.get();
    return nullptr;
  }

  node_list nodes{nullptr};
  constraint_list constraints{nullptr};
  std::vector<geometry_node*> nodes_made;
  std::vector<d_node*> dims;
};

TEST_F(SharedUnknownsTest, ParallelLinesTurnOnOneColumn) {
  // L1 runs through the placed points A and A2, L2 through B, parallel to
  // L1.  Sharing the rotation leaves three unknowns and three rows (the
  // parallel builds none); without the class the parallel is a row of its
  // own.
  for (int cls : {0, 7}) {
    SCOPED_TRACE(cls);
    geometry apps[5] = {{KSL_POINT, {0, 0}},
                        {KSL_POINT, {10, 0}},
                        {KSL_POINT, {0, 5}},
                        {KSL_LINE, {0, 0.5}, {1, 0.05}},
                        {KSL_LINE, {0, 5.5}, {1, 0.1}}};
    geometry_node *a = node(&apps[0]), *a2 = node(&apps[1]), *b = node(&apps[2]);
    geometry_node *l1 = node(&apps[3]), *l2 = node(&apps[4]);
    l1->direction_class = l2->direction_class = cls;
    std::vector<d_node*> ds = {dim(KSL_COINCIDENT, 0, a, l1), dim(KSL_COINCIDENT, 0, a2, l1),
                               dim(KSL_COINCIDENT, 0, b, l2), dim(KSL_PARALLEL, 0, l1, l2)};
    numeric_system ns(l1, 0);
    for (geometry_node* p : {a, a2, b}) ns.add_boundary(&p->geometry, p);
    for (geometry_node* l : {l1, l2}) ns.add_geometry(&l->geometry, l);
    for (d_node* d : ds) ns.add_constraint(d);
    ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
    EXPECT_EQ(ns.unknown_count, cls ? 3 : 4);
    EXPECT_EQ(ns.row_count, cls ? 3 : 4);
    const bool shared = entry(ns, l2)->column[1] == entry(ns, l1)->column[1];
    EXPECT_EQ(shared, cls != 0);
    ASSERT_EQ(ns.iterate(0, 0), 1);
    for (geometry_node* l : {l1, l2}) {
      vec d = g_direction(l->geometry);
      EXPECT_NEAR(d.y / d.x, 0.0, 1e-9);
    }
    EXPECT_NEAR(g_line_point(l2->geometry).y, 5.0, 1e-9);
  }
}

TEST_F(SharedUnknownsTest, APlacedPartnerFreezesWhatItShares) {
  // X is placed and of L's direction class: L keeps X's direction, has no
  // rotation column, and the parallel between them builds no row.
  geometry apps[3] = {{KSL_LINE, {0, 0}, {1, 0}}, {KSL_POINT, {0, 4}},
                      {KSL_LINE, {0, 3}, {1, 0.2}}};
  geometry_node *x = node(&apps[0]), *p = node(&apps[1]), *l = node(&apps[2]);
  x->direction_class = l->direction_class = 3;
  dim(KSL_PARALLEL, 0, x, l);
  dim(KSL_COINCIDENT, 0, p, l);
  numeric_system ns(l, 0);
  ns.add_boundary(&x->geometry, x);
  ns.add_boundary(&p->geometry, p);
  ns.add_geometry(&l->geometry, l);
  for (d_node* d : dims) ns.add_constraint(d);
  ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
  EXPECT_EQ(ns.unknown_count, 1);
  EXPECT_EQ(ns.row_count, 1);
  EXPECT_LT(entry(ns, l)->column[1], 0);
  ASSERT_EQ(ns.iterate(0, 0), 1);
  vec d = g_direction(l->geometry);
  EXPECT_NEAR(d.y / d.x, 0.0, 1e-12);
  EXPECT_NEAR(g_line_point(l->geometry).y, 4.0, 1e-9);
}

TEST_F(SharedUnknownsTest, CoincidentCentresShareThePositionOnlyInTheRankTest) {
  // P is held by two distances to placed points; Q is concentric with it.
  // The rank test lets Q stand on P's columns (the concentric row goes);
  // the iteration gives Q columns of its own and solves the row.
  geometry apps[4] = {{KSL_POINT, {0, 0}}, {KSL_POINT, {10, 0}}, {KSL_POINT, {4, 3}},
                      {KSL_POINT, {5, 2}}};
  geometry_node *a = node(&apps[0]), *b = node(&apps[1]);
  geometry_node *p = node(&apps[2]), *q = node(&apps[3]);
  p->position_class = q->position_class = 5;
  dim(KSL_DISTANCE, 5, a, p);
  dim(KSL_DISTANCE, 6, b, p);
  d_node* conc = dim(KSL_CONCENTRIC, 0, p, q);
  numeric_system ns(p, 0);
  ns.add_boundary(&a->geometry, a);
  ns.add_boundary(&b->geometry, b);
  ns.add_geometry(&p->geometry, p);
  ns.add_geometry(&q->geometry, q);
  for (d_node* d : dims) ns.add_constraint(d);
  ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
  EXPECT_EQ(ns.unknown_count, 2);
  EXPECT_EQ(ns.row_count, 2);
  ASSERT_EQ(ns.iterate(0, 0), 1);
  EXPECT_EQ(ns.unknown_count, 4);
  EXPECT_EQ(ns.row_count, 2 + conc->equation_count);
  vec pp = g_position(p->geometry), qq = g_position(q->geometry);
  EXPECT_NEAR(vec_length(vec_sub(pp, qq)), 0.0, 1e-9);
  EXPECT_NEAR(vec_length(pp), 5.0, 1e-9);
}

TEST_F(SharedUnknownsTest, OneRigidPartIsOneGeometryAndItsDimensionsRepeat) {
  // Circles C1 and C2 are one rigid part: C2 is moved onto C1, takes all
  // its columns and names it as representative, so that a distance to C2
  // repeats the one to C1 when it asks the same value.
  struct repeat_case {
    double value;
    int duplicates;
  };
  for (const repeat_case& rc : {repeat_case{5.0, 1}, repeat_case{5.5, 0}}) {
    SCOPED_TRACE(rc.value);
    geometry apps[4] = {{KSL_POINT, {0, 0}}, {KSL_POINT, {10, 0}},
                        {KSL_CIRCLE, {4, 3}, {1, 0}, 1.0}, {KSL_CIRCLE, {4.2, 3.1}, {1, 0}, 1.1}};
    geometry_node *a = node(&apps[0]), *b = node(&apps[1]);
    geometry_node *c1 = node(&apps[2]), *c2 = node(&apps[3]);
    c1->rigid_part = c2->rigid_part = 9;
    const size_t first = dims.size();
    dim(KSL_DISTANCE, 5, a, c1);
    dim(KSL_DISTANCE, 6, b, c1);
    dim(KSL_DISTANCE, rc.value, a, c2);
    numeric_system ns(c1, 0);
    ns.add_boundary(&a->geometry, a);
    ns.add_boundary(&b->geometry, b);
    ns.add_geometry(&c1->geometry, c1);
    ns.add_geometry(&c2->geometry, c2);
    for (size_t i = first; i < dims.size(); ++i) ns.add_constraint(dims[i]);
    ns.solve(nullptr, 1);
    numeric_entry* e1 = entry(ns, c1);
    numeric_entry* e2 = entry(ns, c2);
    EXPECT_EQ(ns.representative(c2), c1);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(e2->column[k], e1->column[k]) << k;
    int duplicates = 0;
    for (const constraint_entry& c : ns.constraints) duplicates += c.duplicate != 0;
    EXPECT_EQ(duplicates, rc.duplicates);
  }
}

}  // namespace
}  // namespace ksl
