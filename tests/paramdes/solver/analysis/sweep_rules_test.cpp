// Rules 1 to 3 at the head of every sweep, and the sweep counters of the
// driver's rule loop.
#include <vector>

#include "paramdes/solver/driver/evaluation_chain.h"
#include "tests/paramdes/solver/analysis_rule_fixture.h"

namespace ksl {
namespace {

using ksl_test::AnalysisRuleTest;

// A set of the test's own: a set geometry with a member list.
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

class SweepRulesTest : public AnalysisRuleTest {
 protected:
  void rule1() {
    number();
    rule_fixed_coincidences(g(), &scratch);
  }
  constraint_list scratch{&cs()};
};

TEST_F(SweepRulesTest, FixedCoincidentLinesGetCoincidentAndParallelOnly) {
  geometry_node* a = fixed(line(0, 0, 0));
  geometry_node* b = fixed(line(5, 0, 0));
  geometry_node* across = fixed(line(2, 2, 90));
  rule1();
  EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, a, b), 1);
  EXPECT_EQ(count_between(&scratch, KSL_PARALLEL, a, b), 1);
  // The matched line is out of the later passes: one perpendicular, to the
  // line that stayed.
  EXPECT_EQ(count_type(&scratch, KSL_PERPENDICULAR), 1);
  EXPECT_EQ(count_between(&scratch, KSL_PERPENDICULAR, b, across), 0);
  EXPECT_EQ(scratch.count(), 3);
  for (constraint_node* c = scratch.first_node(); c; c = scratch.next_node(c))
    EXPECT_TRUE(c->as_d_node()->is_analysis_only());

  // The next sweep starts afresh.
  rule1();
  EXPECT_EQ(scratch.count(), 3);
}

TEST_F(SweepRulesTest, RuleOneTellsWhetherItMadeAConcentric) {
  // Coincidences and parallels between fixed geometry make none; a circle
  // centred on a fixed point does.
  fixed(line(0, 0, 0));
  fixed(line(0, 3, 0));
  fixed(point(7, 7));
  fixed(point(0, 3));
  bool concentrics = true;
  number();
  rule_fixed_coincidences(g(), &scratch, &concentrics);
  EXPECT_FALSE(concentrics);
  EXPECT_GT(scratch.count(), 0);
  fixed(circle(7, 7, 2));
  number();
  rule_fixed_coincidences(g(), &scratch, &concentrics);
  EXPECT_TRUE(concentrics);
  EXPECT_EQ(count_type(&scratch, KSL_CONCENTRIC), 1);
}

TEST_F(SweepRulesTest, ParallelLinesPairOnlyWithTheFirst) {
  fixed(line(0, 0, 0));
  fixed(line(0, 3, 0));
  fixed(line(0, 7, 0));
  rule1();
  ASSERT_EQ(count_type(&scratch, KSL_PARALLEL), 2);
  d_node* p = scratch.first_node()->as_d_node();
  d_node* q = scratch.next_node(p)->as_d_node();
  EXPECT_EQ(p->first_end(), q->first_end());
}

// Fixed points are paired through a grid of their positions: pairs within
// the resolution across a cell edge, pairs too far out for a cell number,
// three points on one spot (paired with the first), and a circle whose
// centre is a point's spot (a shared position, not a coincidence).
TEST_F(SweepRulesTest, FixedPointsPairWhereverTheyLie) {
  geometry_node* edge_a = fixed(point(0.999999999995, 5));
  geometry_node* apart = fixed(point(1.5, 5));
  geometry_node* edge_b = fixed(point(1.000000000001, 5));
  geometry_node* zero_a = fixed(point(-1e-9, -1e-9));
  geometry_node* zero_b = fixed(point(2e-9, 2e-9));
  geometry_node* far_a = fixed(point(3e16, 1));
  geometry_node* far_b = fixed(point(3e16, 1));
  geometry_node* spot[3] = {fixed(point(7, 7)), fixed(point(7, 7)), fixed(point(7, 7))};
  geometry_node* wheel = fixed(circle(1.5, 5, 2));
  rule1();
  EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, edge_a, edge_b), 1);
  EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, zero_a, zero_b), 1);
  EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, far_a, far_b), 1);
  EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, spot[0], spot[1]), 1);
  EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, spot[0], spot[2]), 1);
  EXPECT_EQ(count_between(&scratch, KSL_CONCENTRIC, apart, wheel), 1);
  EXPECT_EQ(count_type(&scratch, KSL_COINCIDENT), 5);
  EXPECT_EQ(scratch.count(), 6);
  // The spot's later points are paired with the first, not with each other.
  for (constraint_node* c = scratch.first_node(); c; c = scratch.next_node(c))
    EXPECT_NE(c->as_d_node()->first_end(), spot[1]);
}

// Fixed lines are paired through cells of their direction and offset: in
// every direction, the axes and both ends of the half turn the directions
// are taken in included, near the origin and a million out, a line whose
// point lies far along another and within the resolution of it, turned by
// less than the angular resolution, coincides with it; one three
// resolutions aside does not.
TEST_F(SweepRulesTest, FixedLinesCoincideWhereverTheyLie) {
  const double lin = res_linear(), ang = res_angular();
  struct trio {
    geometry_node *first, *close, *aside;
  };
  std::vector<trio> lines;
  for (double degrees : {0.0, 90.0, 45.0, 180.0, -68.1427, 111.8573, 30.0}) {
    for (double out : {0.0, 1e6}) {
      const double a = degrees * M_PI / 180.0;
      const vec u{std::cos(a), std::sin(a)}, across{-u.y, u.x};
      // Each trio through a point of its own, so that no two trios meet.
      const double k = static_cast<double>(lines.size());
      const vec p{out * 0.6 + 3.0 + 37.0 * k, -out * 0.8 + 1.0 + 11.0 * k};
      const vec along{p.x + 1000.0 * u.x, p.y + 1000.0 * u.y};
      const double turned = degrees + 0.3 * ang * 180.0 / M_PI;
      trio t;
      t.first = fixed(line(p.x, p.y, degrees));
      t.close = fixed(line(along.x + 0.3 * lin * across.x, along.y + 0.3 * lin * across.y, turned));
      t.aside = fixed(line(p.x + 3.0 * lin * across.x, p.y + 3.0 * lin * across.y, degrees));
      lines.push_back(t);
    }
  }
  rule1();
  for (const trio& t : lines) {
    SCOPED_TRACE(&t - lines.data());
    EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, t.first, t.close), 1);
    EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, t.first, t.aside), 0);
    EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, t.close, t.aside), 0);
  }
}

TEST_F(SweepRulesTest, FreeGeometryIsNotPaired) {
  fixed(point(1, 1));
  geometry_node* linked = point(1, 1);
  geometry_node* other = point(9, 9);
  join(KSL_DISTANCE, linked, other, 3);
  rule1();
  EXPECT_EQ(scratch.count(), 0);
}

TEST_F(SweepRulesTest, FixedMembersOfAFreeSetPairOnlyInTheFixedPass) {
  apps.push_back(std::make_unique<ksl_test::geometry>());
  apps.back()->type = KSL_SET;
  auto* set = new member_set(apps.back().get(), g());
  auto member = [&](double x) {
    apps.push_back(std::make_unique<ksl_test::geometry>());
    apps.back()->type = KSL_POINT;
    apps.back()->p = {x, 0};
    auto* m = new geometry_node(apps.back().get(), &set->member_nodes, 0);
    return fixed(m);
  };
  geometry_node* m1 = member(2);
  geometry_node* m2 = member(2);
  geometry_node* free_point = point(0, 0);
  geometry_node* fixed_point = fixed(point(5, 5));
  geometry_node* free_line = line(1, 1, 30);
  ASSERT_GT(set->freedoms, 0);
  // The free geometry keeps its order.
  std::vector<geometry_node*> free_order;
  for (geometry_node* n = g()->first_node(); n; n = g()->next_node(n))
    if (n == free_point || n == free_line) free_order.push_back(n);
  rule1();
  // Paired once, by the pass over all fixed geometry.
  EXPECT_EQ(count_between(&scratch, KSL_COINCIDENT, m1, m2), 1);
  EXPECT_EQ(scratch.count(), 1);
  // The members are back in their set; G holds the free set, then the
  // fixed geometry, then the rest; every ordinal is cleared.
  EXPECT_EQ(m1->list(), &set->member_nodes);
  EXPECT_EQ(m2->list(), &set->member_nodes);
  EXPECT_EQ(g()->first_node(), set);
  EXPECT_EQ(g()->next_node(set), fixed_point);
  EXPECT_EQ(g()->next_node(fixed_point), free_order[0]);
  EXPECT_EQ(g()->next_node(free_order[0]), free_order[1]);
  for (geometry_node* n :
       {static_cast<geometry_node*>(set), m1, m2, free_point, fixed_point, free_line})
    EXPECT_EQ(n->ordinal, 0);
}

TEST_F(SweepRulesTest, DimensionsInsideOneRigidPart) {
  geometry_node* axis = line(0, 0, 90);
  geometry_node* p = point(-1, 0);
  geometry_node* q = point(-1, 0);
  geometry_node* k1 = circle(3, 3, 1);
  geometry_node* k2 = circle(3, 3, 1);
  join(KSL_COINCIDENT, p, q);
  join(KSL_COINCIDENT, k1, k2);
  d_node* tangent = join(KSL_TANGENT, k1, k2);
  d_node* sym = symmetric(p, q, axis);
  prepare();
  ASSERT_EQ(p->rigid_part, q->rigid_part);
  rule_same_group_dims(d(), i());
  EXPECT_EQ(tangent->state, kStateImplied);
  EXPECT_TRUE(tangent->link1()->hidden);
  EXPECT_EQ(sym->state, kStateImplied);
  EXPECT_EQ(count_between(i(), KSL_COINCIDENT, axis, p), 1);
  // Once tied to the axis, the point is its own image: nothing more.
  number();
  rule_same_group_dims(d(), i());
  EXPECT_EQ(count_between(i(), KSL_COINCIDENT, axis, p), 1);
}

TEST_F(SweepRulesTest, SymmetricCircleInOnePartTiesItsCentre) {
  geometry_node* axis = line(0, 0, 90);
  geometry_node* a = circle(-2, 0, 1);
  geometry_node* b = circle(-2, 0, 1);
  join(KSL_COINCIDENT, a, b);
  d_node* sym = symmetric(a, b, axis);
  prepare();
  rule_same_group_dims(d(), i());
  EXPECT_EQ(sym->state, kStateImplied);
  // A centre point was made, concentric with the circle and on the axis.
  EXPECT_EQ(count_type(i(), KSL_CONCENTRIC), 1);
  EXPECT_EQ(count_type(i(), KSL_COINCIDENT), 1);
}

TEST_F(SweepRulesTest, SecondDuplicateIsRetiredExceptTangentsToCurves) {
  struct row {
    g_type second;
    d_type type;
    int retired;
  };
  const row rows[] = {
      {KSL_CIRCLE, KSL_TANGENT, 1},
      {KSL_ELLIPSE, KSL_TANGENT, 0},
      {KSL_POINT, KSL_COINCIDENT, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.second);
    geometry_node* k = circle(0, 0, 1);
    geometry_node* other = add(r.second, {2, 0}, 1.0);
    d_node* first = join(r.type, k, other);
    d_node* second = join(r.type, other, k);
    prepare();
    rule_duplicate_dims(g());
    int retired = (first->state == kStateImplied) + (second->state == kStateImplied);
    EXPECT_EQ(retired, r.retired);
    g()->clear_marks(~0u);
    sys.erase_g(k);
    sys.erase_g(other);
  }
}

// The sweep restarts after rule 4 ties two points concentric with one
// circle, then ends at rule 13: two sweeps, rules 1 to 4 in the first,
// 1 to 13 in the second and the eight rules after the loop.
TEST_F(SweepRulesTest, CountersShowARestartedSweep) {
  geometry_node* c = circle(0, 0, 2);
  geometry_node* p = point(0, 0);
  geometry_node* q = point(0, 0);
  join(KSL_CONCENTRIC, p, c);
  join(KSL_CONCENTRIC, q, c);
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(cs().analysis_cost.sweeps, 2);
  EXPECT_EQ(cs().analysis_cost.rule_calls, 4 + 13 + 8);
}

TEST_F(SweepRulesTest, CountersOfAnEmptySystem) {
  ASSERT_TRUE(run_rule_loop(cs()));
  EXPECT_EQ(cs().analysis_cost.sweeps, 1);
  EXPECT_EQ(cs().analysis_cost.rule_calls, 13);
}

}  // namespace
}  // namespace ksl
