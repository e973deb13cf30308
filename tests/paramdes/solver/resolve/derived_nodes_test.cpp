// Derived nodes of the pre-pass: placing step nodes by scaling, their
// refusals, and where a construction starts.
#include <cmath>
#include <vector>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/resolve/derived_nodes.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class DerivedNodeTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
  geometry_node* point(vec p) {
    geometry_node* n = add(KSL_POINT, p);
    n->reset();
    return n;
  }
  // A step node on a distance between p and q; both ends left in state.
  dimension_step_node* step(geometry_node* p, geometry_node* q, double value, int32_t state) {
    d = join(KSL_DISTANCE, p, q, value);
    auto* s = new dimension_step_node(&cs().solved_list, d, p);
    d->retire_and_queue(&cs().queue_list);
    p->set_state(state);
    q->set_state(state);
    return s;
  }
  static double gap(geometry_node* a, geometry_node* b) {
    return vec_length(vec_sub(g_position(a->geometry), g_position(b->geometry)));
  }
  d_node* d = nullptr;
};

TEST_F(DerivedNodeTest, AStepAtItsTargetMovesNothing) {
  geometry_node* p = point({1, 1});
  geometry_node* q = point({4, 5});
  dimension_step_node* s = step(p, q, 5, kStateUnderDefined);
  EXPECT_EQ(p->owner, s);
  EXPECT_EQ(q->owner, s);
  EXPECT_TRUE(s->place(0, 1, 1));
  EXPECT_EQ(s->moved, 0);
  EXPECT_EQ(s->state, kStateUnderDefined);
  vec at = g_position(q->geometry);
  EXPECT_EQ(at.x, 4);
  EXPECT_EQ(at.y, 5);
  // Placed already: nothing more to do.
  EXPECT_TRUE(s->place(0, 1, 1));
}

// The solved list is searched for steps only while some step holds
// carriers: a step counts once, however many it holds, until the ordering
// clears them or the step goes.  The ordering still puts a step before the
// first carrier it noted.
TEST_F(DerivedNodeTest, StepsHoldingCarriersAreCountedUntilOrderedOrGone) {
  const int64_t before = steps_with_carriers();
  geometry_node* p = point({0, 0});
  geometry_node* q = point({3, 4});
  dimension_step_node* s = step(p, q, 5, kStateUnderDefined);
  node_list* solved = &cs().solved_list;
  geometry_node* r1 = point({9, 9});
  geometry_node* r2 = point({7, 7});
  p->move_to_list(solved, s);
  r1->move_to_list(solved, s);
  r2->move_to_list(solved, s);
  s->add_carrier(r2);
  s->add_carrier(r1);
  EXPECT_EQ(steps_with_carriers(), before + 1);
  order_steps_before_carries(solved);
  EXPECT_EQ(steps_with_carriers(), before);
  std::vector<geometry_node*> order;
  for (geometry_node* n = solved->first_node(); n; n = solved->next_node(n)) order.push_back(n);
  EXPECT_EQ(order, (std::vector<geometry_node*>{p, s, r1, r2}));

  geometry_node* a = point({0, 10});
  dimension_step_node* t = step(a, point({0, 13}), 3, kStateUnderDefined);
  t->add_carrier(r1);
  EXPECT_EQ(steps_with_carriers(), before + 1);
  t->erase();
  EXPECT_EQ(steps_with_carriers(), before);
}

TEST_F(DerivedNodeTest, TheScaleFactorMustLieWithinTheResolutions) {
  const double present = 0.0078125;  // 2^-7: the factors below are exact
  struct row {
    double target;
    bool placed;
  };
  for (row r : {row{present * res_size(), true}, row{present * res_size() * 1.001, false},
                row{present * 2, true}, row{present * res_angular() * 0.5, false}}) {
    geometry_node* p = point({0, 0});
    geometry_node* q = point({present, 0});
    dimension_step_node* s = step(p, q, r.target, kStateUnderDefined);
    EXPECT_EQ(s->place(0, 1, 1), r.placed) << r.target;
    if (r.placed) {
      EXPECT_NEAR(gap(p, q), r.target, 1e-9 * r.target);
      EXPECT_EQ(s->moved, 1);
    } else {
      EXPECT_EQ(gap(p, q), present);
    }
  }
}

TEST_F(DerivedNodeTest, SettledEndsDecideWithoutScaling) {
  geometry_node* p = point({0, 0});
  geometry_node* q = point({1, 0});
  // Both ends still solved: the step cannot be placed.
  dimension_step_node* s = step(p, q, 3, kStateSolved);
  EXPECT_FALSE(s->place(0, 1, 0));
  // An end not changed: on the real pass the dimension follows.
  geometry_node* a = point({0, 2});
  geometry_node* b = point({1, 2});
  dimension_step_node* t = step(a, b, 3, kStateUnderDefined);
  a->set_state(kStateNotConsistent);
  EXPECT_TRUE(t->place(1, 1, 0));
  EXPECT_EQ(d->state, kStateNotChanged);
  EXPECT_EQ(a->state, kStateNotChanged);
  EXPECT_EQ(b->state, kStateNotChanged);
  EXPECT_EQ(gap(a, b), 1);
  // Ends not algebraic: the dimension is reset on the real pass.
  geometry_node* e = point({0, 4});
  geometry_node* f = point({1, 4});
  dimension_step_node* u = step(e, f, 3, kStateNonAlgebraic);
  EXPECT_TRUE(u->place(1, 1, 0));
  EXPECT_EQ(d->state, kStateNonAlgebraic);
}

TEST_F(DerivedNodeTest, ARadiusStepScalesTheCircleAndFailsOnAVanishingRadius) {
  for (double radius : {2.0, 1e-9}) {
    geometry_node* c = add(KSL_CIRCLE, {1, 1}, radius);
    c->reset();
    dims.push_back(std::make_unique<ksl_test::dimension>());
    dims.back()->type = KSL_RADIUS;
    dims.back()->value = 3;
    r_node* r = sys.add_r(dims.back().get(), c);
    auto* s = new radius_step_node(&cs().solved_list, r, c);
    r->retire_solved_link();
    c->set_state(kStateUnderDefined);
    bool ok = s->place(0, 1, 0);
    if (radius > 1) {
      EXPECT_TRUE(ok);
      EXPECT_NEAR(g_circle_radius(c->geometry), 3, 1e-12);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(g_circle_radius(c->geometry), radius);
    }
  }
}

TEST_F(DerivedNodeTest, AConstructionWithADirectionClassLeavesItsFirstSlotEmpty) {
  geometry_node* p = point({0, 0});
  geometry_node* a = add(KSL_LINE, {0, 1}, 1.0, {1, 0});
  geometry_node* b = add(KSL_LINE, {1, 0}, 1.0, {0, 1});
  d_node* pa = join(KSL_DISTANCE, p, a, 1);
  d_node* pb = join(KSL_DISTANCE, p, b, 1);
  d_node* g = join(KSL_PERPENDICULAR, a, b);
  auto* c = new construction_node(&cs().solved_list, pa, pb, g, nullptr, 5, 0, 3);
  EXPECT_EQ(c->slots[0], nullptr);
  EXPECT_EQ(c->first_angular, g);
  EXPECT_EQ(c->slots[1], pa);
  EXPECT_EQ(c->slots[2], pb);
  c->hide_chain_links();
  EXPECT_TRUE(pa->link1()->hidden);
  EXPECT_TRUE(pb->link2()->hidden);
  EXPECT_FALSE(g->link1()->hidden);
  c->unhide_chain_links();
  EXPECT_FALSE(pa->link1()->hidden);
  // Without a direction class the angle takes the first slot.
  auto* c2 = new construction_node(&cs().solved_list, pa, pb, g, nullptr, 21, 0, 0);
  EXPECT_EQ(c2->slots[0], g);
  // Two angles: the second takes the second slot.
  auto* c3 = new construction_node(&cs().solved_list, nullptr, nullptr, g, pa, 64, 0, 0);
  EXPECT_EQ(c3->slots[0], nullptr);
  EXPECT_EQ(c3->slots[1], pa);
  EXPECT_EQ(c3->start_geometry(), pa->first_end());
}

}  // namespace
}  // namespace ksl
