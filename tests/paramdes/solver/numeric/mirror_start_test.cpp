// The mirror start of the numeric system: the later geometry of a symmetric
// pair is put at the mirror image of the earlier one before the terms are
// built, in the rank test and in the iteration; a partner that is held by a
// frozen or shared freedom stays, and a line takes the direction sense the
// symmetric record asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "paramdes/solver/numeric/partial_kernels.h"
#include "tests/paramdes/solver/rule_graph_fixture.h"

namespace ksl {
namespace {

// A numeric system that shows its geometry to the test at every set-up,
// just before the terms are built.
class probed_system : public numeric_system {
 public:
  using numeric_system::numeric_system;
  void build_terms() override {
    if (at_terms) at_terms(*this);
    numeric_system::build_terms();
  }
  std::function<void(numeric_system&)> at_terms;
};

class MirrorStartTest : public ksl_test::RuleGraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    RuleGraphTest::SetUp();
  }
  static bool mirrored(const geometry_node* a, const geometry_node* b, const geometry_node* axis) {
    return g_symmetric(a->geometry, b->geometry, axis->geometry, 1e-9, 1e-9) != 0;
  }
  // The building blocks of a set-up up to the shares, then the mirror start
  // alone; change runs between them.  Answers the moved flag.
  // The system of one symmetric pair about a placed axis.
  static void fill_pair(numeric_system& ns, geometry_node* axis, geometry_node* a,
                        geometry_node* b, d_node* sym) {
    ns.add_boundary(&axis->geometry, axis);
    ns.add_geometry(&a->geometry, a);
    ns.add_geometry(&b->geometry, b);
    ns.add_constraint(sym);
  }
  static int start_alone(numeric_system& ns, const std::function<void(numeric_system&)>& change) {
    ns.attach_entries();
    ns.compute_scales();
    ns.setup_entries();
    if (change) change(ns);
    ns.moved = 0;
    ns.place_mirror_partners();
    ns.detach_entries();
    return ns.moved;
  }
};

TEST_F(MirrorStartTest, PartnerStartsAtTheMirrorImageAndTheGroupSolves) {
  // Axis x = 0; P and Q symmetric in it, 6 apart, P sqrt(53) from F(-10, 0):
  // P = (-3, 2), Q = (3, 2) on the drawn side.  The group is entered with
  // the symmetric dimension itself or only one of its halves, and with P or
  // Q first: the later one of the pair is the one moved.
  struct start_case {
    const char* name;
    bool half_only;
    bool q_first;
  };
  for (const start_case& sc : {start_case{"dimension, P first", false, false},
                               start_case{"half only, P first", true, false},
                               start_case{"dimension, Q first", false, true}}) {
    SCOPED_TRACE(sc.name);
    geometry_node* axis = fixed(KSL_LINE, {0, 0}, 1, {0, 1});
    geometry_node* f = fixed(KSL_POINT, {-10, 0});
    geometry_node* p = add(KSL_POINT, {-2.2, 1.5});
    geometry_node* q = add(KSL_POINT, {2.9, 2.6});
    d_node* sym = symmetric(p, q, axis);
    d_node* pq = join(KSL_DISTANCE, p, q, 6);
    d_node* fp = join(KSL_DISTANCE, f, p, std::sqrt(53.0));
    ASSERT_NE(sym->symmetric_hook58(), nullptr);

    probed_system ns(p, 0);
    ns.add_boundary(&axis->geometry, axis);
    ns.add_boundary(&f->geometry, f);
    for (geometry_node* n : sc.q_first ? std::vector{q, p} : std::vector{p, q})
      ns.add_geometry(&n->geometry, n);
    ns.add_constraint(sc.half_only ? sym->symmetric_hook58() : sym);
    ns.add_constraint(pq);
    ns.add_constraint(fp);
    geometry_node* later = sc.q_first ? p : q;
    const vec drawn = g_position(later->geometry);
    int setups = 0;
    ns.at_terms = [&](numeric_system& s) {
      ++setups;
      SCOPED_TRACE(s.rank_test ? "rank test" : "iteration");
      EXPECT_TRUE(mirrored(p, q, axis));
      EXPECT_EQ(s.moved, 1);
      // Only the later one moved: the earlier one keeps its (generic) place.
      EXPECT_GT(vec_length(vec_sub(g_position(later->geometry), drawn)), 0.1);
    };
    ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
    EXPECT_EQ(setups, 1);
    // The rank test puts everything back.
    EXPECT_NEAR(vec_length(vec_sub(g_position(later->geometry), drawn)), 0.0, 1e-12);
    ASSERT_EQ(ns.iterate(0, 0), 1);
    EXPECT_EQ(setups, 2);
    vec pp = g_position(p->geometry), qq = g_position(q->geometry);
    EXPECT_NEAR(pp.x, -3.0, 1e-9);
    EXPECT_NEAR(pp.y, 2.0, 1e-9);
    EXPECT_NEAR(qq.x, 3.0, 1e-9);
    EXPECT_NEAR(qq.y, 2.0, 1e-9);
    for (geometry_node* n : {p, q, f, axis}) sys.erase_g(n);
  }
}

TEST_F(MirrorStartTest, CirclesAndEllipsesTakeTheMirrorImageWithItsRadii) {
  // The radii of the earlier one come along; an ellipse's major axis is
  // mirrored too.
  for (g_type type : {KSL_CIRCLE, KSL_ELLIPSE}) {
    SCOPED_TRACE(type);
    geometry_node* axis = fixed(KSL_LINE, {1, 0}, 1, {0.6, 0.8});
    geometry_node* a = add(type, {-2, 1}, 1.5, {0.8, 0.6});
    geometry_node* b = add(type, {4, 2}, 2.5, {0, 1});
    if (type == KSL_ELLIPSE) g_set_minor_radius(0.9, b->geometry);
    d_node* sym = symmetric(a, b, axis);
    numeric_system ns(a, 0);
    fill_pair(ns, axis, a, b, sym);
    EXPECT_EQ(start_alone(ns, nullptr), 1);
    EXPECT_TRUE(mirrored(a, b, axis));
    EXPECT_EQ(g_position(a->geometry).x, -2.0);  // the earlier one stays
    if (type == KSL_ELLIPSE) {
      EXPECT_NEAR(g_ellipse_minor_radius(b->geometry), g_ellipse_minor_radius(a->geometry), 1e-12);
      EXPECT_NEAR(symmetric_value(a->geometry, b->geometry, axis->geometry, *sym->record()), 0.0,
                  1e-12);
    }
    for (geometry_node* n : {a, b, axis}) sys.erase_g(n);
  }
}

TEST_F(MirrorStartTest, APartnerHeldByTheGroupStaysWhereItIs) {
  // P earlier, Q later; each case takes away one condition of the move.
  auto entry_of_node = [](numeric_system& ns, geometry_node* n) -> numeric_entry* {
    for (auto& e : ns.entries)
      if (e->node == n) return e.get();
    return nullptr;
  };
  struct hold_case {
    const char* name;
    int expect_moved;
    bool q_on_boundary = false;
    bool axis_outside = false;
    bool duplicate = false;
    int frozen_slot = -1;
    int shared_slot = -1;
  };
  const hold_case cases[] = {
      {"free partner", 1},
      {"frozen position", 0, false, false, false, 1},
      {"shared position", 0, false, false, false, -1, 0},
      {"partner on the boundary", 0, true},
      {"axis outside the group", 0, false, true},
      {"duplicate dimension", 0, false, false, true},
  };
  for (const hold_case& hc : cases) {
    SCOPED_TRACE(hc.name);
    geometry_node* axis = fixed(KSL_LINE, {0, 0}, 1, {0, 1});
    geometry_node* p = add(KSL_POINT, {-2, 1});
    geometry_node* q = add(KSL_POINT, {3, 2});
    geometry_node* r = add(KSL_POINT, {5, 5});
    d_node* sym = symmetric(p, q, axis);
    numeric_system ns(p, 0);
    if (!hc.axis_outside) ns.add_boundary(&axis->geometry, axis);
    ns.add_geometry(&r->geometry, r);
    ns.add_geometry(&p->geometry, p);
    if (hc.q_on_boundary)
      ns.add_boundary(&q->geometry, q);
    else
      ns.add_geometry(&q->geometry, q);
    ns.add_constraint(sym).duplicate = hc.duplicate ? 1 : 0;
    const int moved = start_alone(ns, [&](numeric_system& s) {
      numeric_entry* eq = entry_of_node(s, q);
      if (hc.frozen_slot >= 0) eq->frozen[hc.frozen_slot] = 1;
      if (hc.shared_slot >= 0) {
        eq->share[hc.shared_slot] = entry_of_node(s, r);
        eq->share_slot[hc.shared_slot] = hc.shared_slot;
      }
    });
    EXPECT_EQ(moved, hc.expect_moved);
    const vec qq = g_position(q->geometry);
    EXPECT_EQ(qq.x == 2.0 && qq.y == 1.0, hc.expect_moved == 1) << qq.x << ", " << qq.y;
    if (!hc.expect_moved) {
      EXPECT_EQ(qq.x, 3.0);
    }
    for (geometry_node* n : {p, q, r, axis}) sys.erase_g(n);
  }
}

TEST_F(MirrorStartTest, ALinePartnerTakesTheSenseTheRecordAsks) {
  // L1 through (-2, 0) at 30 degrees to the x axis, mirrored in x = 0.  L2
  // is drawn along the mirrored direction or against it; the record's first
  // flag word 2 asks for the opposite of the mirrored direction, anything
  // else for the mirrored direction itself.  Either way the symmetric row
  // starts at zero.
  const vec d1{std::cos(std::numbers::pi / 6), std::sin(std::numbers::pi / 6)};
  const vec mirrored_d{-d1.x, d1.y};
  for (int flags : {0, 2})
    for (double drawn : {1.0, -1.0}) {
      SCOPED_TRACE("flags " + std::to_string(flags) + " drawn " + std::to_string(drawn));
      geometry_node* axis = fixed(KSL_LINE, {0, 0}, 1, {0, 1});
      geometry_node* l1 = add(KSL_LINE, {-2, 0}, 1, d1);
      geometry_node* l2 = add(KSL_LINE, {3, 1}, 1, vec_scale({-0.8, 0.6}, drawn));
      d_node* sym = symmetric(l1, l2, axis);
      sym->record()->flags1 = flags;
      numeric_system ns(l1, 0);
      fill_pair(ns, axis, l1, l2, sym);
      EXPECT_EQ(start_alone(ns, nullptr), 1);
      EXPECT_TRUE(mirrored(l1, l2, axis));
      const double along = vec_dot(g_line_direction(l2->geometry), mirrored_d);
      EXPECT_NEAR(along, flags == 2 ? -1.0 : 1.0, 1e-12);
      EXPECT_NEAR(symmetric_value(l1->geometry, l2->geometry, axis->geometry, *sym->record()), 0.0,
                  1e-12);
      // L2 runs through (2, 0), the mirror image of L1's point.
      EXPECT_NEAR(
          vec_cross(vec_sub(g_line_point(l2->geometry), {2, 0}), g_line_direction(l2->geometry)),
          0.0, 1e-12);
      for (geometry_node* n : {l1, l2, axis}) sys.erase_g(n);
    }
}

TEST_F(MirrorStartTest, SymmetricLinesSolveFromTheMirrorStart) {
  // L1 through the placed points (-1, 0) and (-3, 2); L2 its mirror image
  // in the axis x = 0: through (1, 0) and (3, 2).
  geometry_node* axis = fixed(KSL_LINE, {0, 0}, 1, {0, 1});
  geometry_node* f1 = fixed(KSL_POINT, {-1, 0});
  geometry_node* f2 = fixed(KSL_POINT, {-3, 2});
  geometry_node* l1 = add(KSL_LINE, {-1.5, 0.2}, 1, {-0.6, 0.8});
  geometry_node* l2 = add(KSL_LINE, {4, 1}, 1, {0.8, 0.6});
  d_node* sym = symmetric(l1, l2, axis);
  d_node* c1 = join(KSL_COINCIDENT, f1, l1);
  d_node* c2 = join(KSL_COINCIDENT, f2, l1);
  probed_system ns(l1, 0);
  for (geometry_node* b : {axis, f1, f2}) ns.add_boundary(&b->geometry, b);
  ns.add_geometry(&l1->geometry, l1);
  ns.add_geometry(&l2->geometry, l2);
  for (d_node* d : {sym, c1, c2}) ns.add_constraint(d);
  int starts = 0;
  ns.at_terms = [&](numeric_system&) { starts += mirrored(l1, l2, axis) ? 1 : 0; };
  ASSERT_EQ(ns.solve(nullptr, 1), kNumericWellDefined);
  ASSERT_EQ(ns.iterate(0, 0), 1);
  EXPECT_EQ(starts, 2);
  const vec d2 = g_line_direction(l2->geometry), p2 = g_line_point(l2->geometry);
  for (vec on : {vec{1, 0}, vec{3, 2}}) EXPECT_NEAR(vec_cross(vec_sub(on, p2), d2), 0.0, 1e-9);
  EXPECT_TRUE(mirrored(l1, l2, axis));
}

}  // namespace
}  // namespace ksl
