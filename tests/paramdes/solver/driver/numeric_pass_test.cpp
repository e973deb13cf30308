// Coupled groups solved by the numeric pass through the whole evaluation.
// Three free points, each held by one distance to a fixed point and by the
// three distances among them, form a group that no node can be placed from
// alone; the numeric pass must take it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "paramdes/solver/ksl.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/numeric/numeric_memory.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

// A solution of the linkage below: free points p, q, r on an equilateral
// triangle of side 5, each 3 away from its fixed point, with the three
// holding directions not meeting in one point (which would make the
// solution a double root).
constexpr vec kP{2, 1}, kQ{7, 1}, kR{4.5, 5.330127018922193};

class NumericPassTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }

  geometry_node* point(vec p) {
    apps.push_back(std::make_unique<ksl_test::geometry>());
    apps.back()->type = KSL_POINT;
    apps.back()->p = p;
    return sys.add_g(apps.back().get());
  }
  d_node* distance(geometry_node* a, geometry_node* b, double value) {
    dims.push_back(std::make_unique<ksl_test::dimension>());
    dims.back()->type = KSL_DISTANCE;
    dims.back()->value = value;
    d_node* d = sys.add_d(dims.back().get(), a, b);
    ds.push_back(d);
    return d;
  }
  // The fixed points A, B, C and the free p, q, r (apps 3 to 5), started
  // away from the solution; pq is the given distance between p and q.
  void linkage(double pq = 5.0) {
    geometry_node* a = point({0.2, -1.4});
    geometry_node* b = point({8.8, -1.4});
    geometry_node* c = point({6.9, 7.130127018922193});
    for (geometry_node* n : {a, b, c}) sys.fix(n);
    p = point({2.3, 1.4});
    q = point({6.6, 0.7});
    r = point({4.7, 5.0});
    distance(a, p, 3);
    distance(b, q, 3);
    distance(c, r, 3);
    distance(p, q, pq);
    distance(q, r, 5);
    distance(r, p, 5);
  }
  // Where the application's point ends: its position moved by the last
  // motion handed back for it.
  vec final_position(size_t i) {
    vec p0 = apps[i]->p;
    vec out = p0;
    for (const auto& t : ksl_test::rec().transforms) {
      if (t.geometry != apps[i].get()) continue;
      out = {t.m[0][0] * p0.x + t.m[0][1] * p0.y + t.m[0][2],
             t.m[1][0] * p0.x + t.m[1][1] * p0.y + t.m[1][2]};
    }
    return out;
  }
  int numeric_nodes() {
    int n = 0;
    node_list& solved = system_record(sys).solved_list;
    for (geometry_node* g = solved.first_node(); g; g = solved.next_node(g))
      n += g->geometry.type == kNoGeometry && g->placement_kind() == 3;
    return n;
  }

  std::vector<std::unique_ptr<ksl_test::geometry>> apps;
  std::vector<std::unique_ptr<ksl_test::dimension>> dims;
  std::vector<d_node*> ds;
  geometry_node* p = nullptr;
  geometry_node* q = nullptr;
  geometry_node* r = nullptr;
  dimension_system sys;  // destroyed before the application data
};

TEST_F(NumericPassTest, CoupledGroupIsSolvedNumericallyThroughEvaluate) {
  linkage();
  sys.set_non_algebraic(TRUE);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(numeric_nodes(), 1);
  const vec want[3] = {kP, kQ, kR};
  for (int i = 0; i < 3; ++i) {
    vec got = final_position(3 + i);
    EXPECT_NEAR(got.x, want[i].x, 1e-7) << i;
    EXPECT_NEAR(got.y, want[i].y, 1e-7) << i;
  }
  for (geometry_node* n : {p, q, r}) EXPECT_EQ(n->status, G_WELL_DEFINED);
  for (d_node* d : ds) EXPECT_EQ(sys.status_d(d), D_SOLVED);
  // Every geometry of the group names the numeric node as its owner.
  EXPECT_EQ(p->owner, q->owner);
  EXPECT_EQ(q->owner, r->owner);
  ASSERT_NE(p->owner, nullptr);
  EXPECT_EQ(p->owner->placement_kind(), 3);
  EXPECT_EQ(p->numeric_entry, nullptr);  // back pointers only while set up
}

TEST_F(NumericPassTest, WithoutNumericSolutionsTheGroupIsReportedNonAlgebraic) {
  linkage();
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(numeric_nodes(), 0);
  EXPECT_TRUE(ksl_test::rec().transforms.empty());
  for (geometry_node* n : {p, q, r}) EXPECT_EQ(n->status, G_NON_ALGEBRAIC);
  for (d_node* d : ds) EXPECT_EQ(sys.status_d(d), D_NON_ALGEBRAIC);
}

TEST_F(NumericPassTest, AGroupWithoutSolutionMovesNothing) {
  // p and q can be at most 3 + 10.2 + 3 apart.
  linkage(20.0);
  sys.set_non_algebraic(TRUE);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(numeric_nodes(), 1);
  EXPECT_TRUE(ksl_test::rec().transforms.empty());
  for (geometry_node* n : {p, q, r}) EXPECT_EQ(n->status, G_NOT_CONSISTENT);
  for (d_node* d : ds) EXPECT_NE(sys.status_d(d), D_SOLVED);
  // The failed iteration put the generic-position configuration back where
  // the perturbation had left it, not at the identity.
  EXPECT_FALSE(p->geometry.config[1].is_identity());
}

// Every allocation of the numeric system, in the rank test, the derived
// node and the iteration, fails in turn: each such evaluation must fail as
// a whole (nothing reported, every node unsolved), and the next one must
// solve the group as if nothing had happened.
TEST_F(NumericPassTest, AnAllocationFailureFailsTheEvaluationCleanly) {
  linkage();
  sys.set_non_algebraic(TRUE);
  int failures = 0;
  for (long n = 1; n < 10000; ++n) {
    ksl_test::reset_recorder();
    numeric_fail_allocation(n);
    sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
    const bool failed = numeric_failed_allocations() > 0;
    numeric_fail_allocation(0);
    if (!failed) break;
    ++failures;
    const auto& log = ksl_test::rec();
    EXPECT_TRUE(log.transforms.empty()) << n;
    EXPECT_TRUE(log.radii.empty()) << n;
    EXPECT_TRUE(log.g_statuses.empty()) << n;
    EXPECT_TRUE(log.d_statuses.empty()) << n;
    for (geometry_node* g : {p, q, r}) {
      EXPECT_EQ(g->state, kStateUnsolved) << n;
      EXPECT_EQ(g->numeric_entry, nullptr) << n;
    }
    for (d_node* d : ds) EXPECT_EQ(d->state, kStateUnsolved) << n;
  }
  // The group collects, rank-tests, gets its node and iterates: many
  // allocation points, each of which failed once.
  EXPECT_GT(failures, 10);

  ksl_test::reset_recorder();
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(numeric_nodes(), 1);
  const vec want[3] = {kP, kQ, kR};
  for (int i = 0; i < 3; ++i) {
    vec got = final_position(3 + i);
    EXPECT_NEAR(got.x, want[i].x, 1e-7) << i;
    EXPECT_NEAR(got.y, want[i].y, 1e-7) << i;
  }
  for (geometry_node* n : {p, q, r}) EXPECT_EQ(n->status, G_WELL_DEFINED);
}

}  // namespace
}  // namespace ksl
