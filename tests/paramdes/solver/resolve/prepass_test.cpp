// The resolving pre-pass on small graphs: step nodes for a single open
// constraint, and the construction patterns of up to three dimensions.
#include <cmath>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/prepass_probes.h"
#include "paramdes/solver/resolve/derived_nodes.h"
#include "paramdes/solver/resolve/prepass.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class PrepassTest : public ksl_test::GraphTest {
 protected:
  geometry_node* point(vec p, int32_t part) {
    geometry_node* n = add(KSL_POINT, p);
    n->rigid_part = part;
    n->reset();
    return n;
  }
  geometry_node* line(vec p, vec d, int32_t direction, int32_t part) {
    geometry_node* n = add(KSL_LINE, p, 1.0, d);
    n->rigid_part = part;
    n->direction_class = direction;
    n->reset();
    return n;
  }
  bool run() {
    return resolve_prepass(&cs().geometry_list, &cs().queue_list, &cs().solved_list);
  }
  template <typename T>
  std::vector<T*> made() {
    std::vector<T*> out;
    node_list& l = cs().solved_list;
    for (geometry_node* n = l.first_node(); n; n = l.next_node(n))
      if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    return out;
  }
};

TEST_F(PrepassTest, OneOpenDimensionBecomesAStepNodeThatOwnsItsStructure) {
  geometry_node* p = point({0, 0}, 1);
  geometry_node* q = point({3, 0}, 2);
  geometry_node* l = line({0, 1}, {1, 0}, 1, 2);
  d_node* pq = join(KSL_DISTANCE, p, q, 5);
  join(KSL_COINCIDENT, q, l);  // value-free: part of the structure
  ASSERT_TRUE(run());
  auto steps = made<dimension_step_node>();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0]->dimension, pq);
  EXPECT_EQ(steps[0]->constraint(), pq);
  EXPECT_EQ(steps[0]->lead_geometry(), p);
  EXPECT_TRUE(steps[0]->is_step());
  EXPECT_EQ(steps[0]->placement_kind(), 1);
  EXPECT_EQ(steps[0]->state, kStateSolved);
  for (geometry_node* n : {p, q, l}) EXPECT_EQ(n->owner, steps[0]);
  // The dimension is consumed; its ends wait in the unresolved list again.
  EXPECT_EQ(pq->state, kStateSolved);
  EXPECT_TRUE(pq->link1()->hidden);
  EXPECT_TRUE(pq->link2()->hidden);
  for (geometry_node* n : {p, q})
    EXPECT_TRUE(n->list() == &cs().geometry_list || n->list() == &cs().queue_list);
  // Nothing is left open, and no mark is left behind.
  EXPECT_FALSE(run());
  for (geometry_node* n : {p, q, l}) EXPECT_EQ(n->mark, 0u);
}

TEST_F(PrepassTest, TheScanStartsAgainAfterEachStepNode) {
  for (int i = 0; i < 3; ++i)
    join(KSL_DISTANCE, point({0, double(i)}, 2 * i + 1), point({1, double(i)}, 2 * i + 2), 1);
  ASSERT_TRUE(run());
  EXPECT_EQ(made<dimension_step_node>().size(), 3u);
}

TEST_F(PrepassTest, OneRadiusBecomesARadiusStepNode) {
  geometry_node* c = add(KSL_CIRCLE, {0, 0}, 2.0);
  c->reset();
  dims.push_back(std::make_unique<ksl_test::dimension>());
  dims.back()->type = KSL_RADIUS;
  dims.back()->value = 3;
  r_node* r = sys.add_r(dims.back().get(), c);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(run());
  auto steps = made<radius_step_node>();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0]->radius, r);
  EXPECT_EQ(steps[0]->lead_geometry(), c);
  EXPECT_EQ(r->state, kStateSolved);
  EXPECT_TRUE(r->first_link->hidden);
  EXPECT_EQ(c->owner, steps[0]);
}

TEST_F(PrepassTest, NoStepNodeWhereTheProbeFindsMoreOrTheDimensionCannotStep) {
  // Two open dimensions around the same points.
  {
    geometry_node* p = point({0, 0}, 1);
    geometry_node* q = point({1, 0}, 2);
    geometry_node* r = point({1, 1}, 3);
    join(KSL_DISTANCE, p, q, 1);
    join(KSL_DISTANCE, q, r, 1);
    join(KSL_DISTANCE, r, p, 1.4);
  }
  // A dimension inside one rigid part joins nothing.
  join(KSL_DISTANCE, point({5, 0}, 7), point({6, 0}, 7), 1);
  // A fixed end spoils the probe.
  geometry_node* f = point({9, 9}, 8);
  sys.fix(f);
  join(KSL_DISTANCE, f, point({9, 8}, 9), 1);
  EXPECT_FALSE(run());
  EXPECT_TRUE(made<geometry_node>().empty());
}

TEST_F(PrepassTest, ARivalStopsBothTheStepAndTheConstruction) {
  geometry_node* p = point({0, 0}, 1);
  geometry_node* q = point({1, 0}, 2);
  join(KSL_DISTANCE, p, q, 1);
  join(KSL_COINCIDENT, p, q);
  EXPECT_FALSE(run());
  EXPECT_TRUE(made<geometry_node>().empty());
  geometry_node* list[2] = {p, nullptr};
  EXPECT_FALSE(prepass_possible(list, 2));
}

// A point held by distances to two lines.
class TwoLinesTest : public PrepassTest {
 protected:
  void build(int32_t second_class) {
    p = point({0, 0}, 1);
    a = line({0, -1}, {1, 0}, 1, 2);
    b = line({-1, 0}, {0, 1}, second_class, 3);
    pa = join(KSL_DISTANCE, p, a, 1);
    pb = join(KSL_DISTANCE, p, b, 1);
  }
  geometry_node *p, *a, *b;
  d_node *pa, *pb;
};

TEST_F(TwoLinesTest, TwoPointLineDistancesMakeAConstruction) {
  build(2);
  ASSERT_TRUE(run());
  auto c = made<construction_node>();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0]->key, 5);
  EXPECT_EQ(c[0]->special, 0);
  EXPECT_EQ(c[0]->slots[0], nullptr);
  // In the order the probe met them.
  EXPECT_TRUE((c[0]->slots[1] == pa && c[0]->slots[2] == pb) ||
              (c[0]->slots[1] == pb && c[0]->slots[2] == pa));
  EXPECT_EQ(c[0]->placement_kind(), 2);
  EXPECT_EQ(c[0]->state, kStateSolved);
  for (geometry_node* n : {p, a, b}) EXPECT_EQ(n->owner, c[0]);
  EXPECT_EQ(pa->state, kStateSolved);
  EXPECT_EQ(pb->state, kStateSolved);
  EXPECT_TRUE(pa->link1()->hidden);
  // Both dimensions hold already: placing moves nothing.
  for (geometry_node* n : {p, a, b}) n->set_state(kStateUnderDefined);
  EXPECT_TRUE(c[0]->place(1, 1, 1));
  EXPECT_EQ(c[0]->moved, 0);
  EXPECT_FALSE(pa->link1()->hidden);  // placing shows the links again
}

TEST_F(TwoLinesTest, TheConstructionStretchesTheGroupOntoItsValues) {
  kit().configuration_index = 1;
  p = point({0, 0}, 1);
  a = line({0, -1}, {1, 0}, 1, 2);
  b = line({-1, 0}, {0, 1}, 2, 3);
  pa = join(KSL_DISTANCE, p, a, 2);
  pb = join(KSL_DISTANCE, p, b, 3);
  ASSERT_TRUE(run());
  auto c = made<construction_node>();
  ASSERT_EQ(c.size(), 1u);
  for (geometry_node* n : {p, a, b}) n->set_state(kStateUnderDefined);
  ASSERT_TRUE(c[0]->place(1, 1, 1));
  EXPECT_EQ(c[0]->moved, 1);
  EXPECT_EQ(c[0]->state, kStateUnderDefined);
  // The frame is linear about the origin, where the point sits: the lines
  // move out to their distances and keep their sides.
  vec at = g_position(p->geometry);
  EXPECT_NEAR(at.x, 0, 1e-9);
  EXPECT_NEAR(at.y, 0, 1e-9);
  EXPECT_NEAR(g_line_point(a->geometry).y, -2, 1e-9);
  EXPECT_NEAR(std::fabs(g_line_direction(a->geometry).x), 1, 1e-12);
  EXPECT_NEAR(g_line_point(b->geometry).x, -3, 1e-9);
  EXPECT_NEAR(std::fabs(g_line_direction(b->geometry).y), 1, 1e-12);
}

TEST_F(TwoLinesTest, ParallelLinesMakeNone) {
  build(1);
  EXPECT_FALSE(run());
  EXPECT_TRUE(made<geometry_node>().empty());
  EXPECT_FALSE(pa->link1()->hidden);
}

TEST_F(PrepassTest, PossibleAnswersWithoutBuilding) {
  geometry_node* p = point({0, 0}, 1);
  geometry_node* q = point({1, 0}, 2);
  geometry_node* list[3] = {nullptr, p, q};
  EXPECT_FALSE(prepass_possible(list, 3));
  d_node* d = join(KSL_DISTANCE, p, q, 2);
  int32_t before = d->state;
  EXPECT_TRUE(prepass_possible(list, 3));
  EXPECT_EQ(d->state, before);
  EXPECT_FALSE(d->link1()->hidden);
  EXPECT_EQ(p->owner, nullptr);
  EXPECT_TRUE(made<geometry_node>().empty());
  EXPECT_EQ(p->mark | q->mark, 0u);
}

// The construction key by pattern, built from what a probe would collect.
class ConstructionKeyTest : public PrepassTest {
 protected:
  int32_t key_of(std::vector<d_node*> plain, std::vector<d_node*> angular,
                 int32_t* special = nullptr) {
    construction_probe p;
    p.plain_count = int(plain.size());
    for (size_t i = 0; i < plain.size() && i < 3; ++i) p.plain[i] = plain[i];
    p.angular_count = int(angular.size());
    for (size_t i = 0; i < angular.size(); ++i) p.angular[i] = angular[i];
    int32_t s = 0;
    int32_t k = construction_key(p, &s);
    if (special) *special = s;
    return k;
  }
};

TEST_F(ConstructionKeyTest, PatternsAndTheirRefusals) {
  // Classes 1 and -1 are perpendicular; 2 and 3 stand alone.
  geometry_node* p = point({0, 0}, 1);
  geometry_node* q = point({2, 0}, 2);
  geometry_node* r = point({0, 2}, 3);
  geometry_node* la = line({0, -1}, {1, 0}, 1, 4);
  geometry_node* lb = line({0, 3}, {1, 0}, 1, 5);
  geometry_node* lc = line({3, 0}, {0, 1}, -1, 6);
  geometry_node* le = line({5, 0}, {1, 1}, 3, 7);
  geometry_node* lf = line({0, 7}, {1, 0}, 1, 8);
  geometry_node* lg = line({7, 0}, {0, 1}, -1, 9);
  geometry_node* lk = line({0, 9}, {1, 2}, 2, 10);
  d_node* pq = join(KSL_DISTANCE, p, q, 2);
  d_node* pr = join(KSL_DISTANCE, p, r, 2);
  d_node* qr = join(KSL_DISTANCE, q, r, 3);
  d_node* pa = join(KSL_DISTANCE, p, la, 1);
  d_node* qb = join(KSL_DISTANCE, q, lb, 1);
  d_node* rc = join(KSL_DISTANCE, r, lc, 1);
  d_node* ab = join(KSL_DISTANCE, la, lb, 4);
  d_node* cg = join(KSL_DISTANCE, lc, lg, 4);
  d_node* fk = join(KSL_DISTANCE, lf, lk, 2);
  d_node* fe = join(KSL_ANGLE, lf, le, 0.5);
  d_node* fb = join(KSL_ANGLE, lf, lb, 0.5);
  d_node* fg = join(KSL_PERPENDICULAR, lf, lg);
  d_node* ge = join(KSL_ANGLE, lg, le, 0.5);

  struct row {
    std::vector<d_node*> plain, angular;
    int32_t key;
  };
  const row rows[] = {
      {{pq, pr}, {}, 0},
      {{pq, qr}, {}, 0},
      {{pa, pq}, {}, 1},
      {{pq, pa}, {}, 4},
      {{pa, rc}, {}, 5},
      {{pa, qb}, {}, -1},  // both lines parallel
      {{ab, rc}, {}, 6},
      {{ab, qb}, {}, -1},  // both lines parallel
      {{ab, cg}, {}, 10},
      {{ab, fk}, {}, -1},  // first ends parallel
      {{pq}, {}, -1},      // a single non-angular dimension
      {{}, {fe}, 48},
      {{}, {fb}, -1},  // an angle between parallel lines
      {{}, {fg, ge}, 64},
      {{}, {fe, ge}, -1},  // neither angle perpendicular
      {{pa, rc}, {fg}, 21},
      {{pa, qb}, {fg}, -1},  // both lines along one end of the angle
      {{ab, cg}, {fg}, 26},
      {{ab, fk}, {fg}, -1},
      {{pa, cg}, {fg}, 25},
      {{pa, cg}, {fe}, -1},
  };
  int i = 0;
  for (const row& w : rows) EXPECT_EQ(key_of(w.plain, w.angular), w.key) << "row " << i++;
}

TEST_F(ConstructionKeyTest, TwoPointDistancesBetweenTheSamePartsAreRefused) {
  geometry_node* p = point({0, 0}, 1);
  geometry_node* q = point({1, 0}, 2);
  geometry_node* p2 = point({0, 1}, 1);
  geometry_node* q2 = point({1, 1}, 2);
  EXPECT_EQ(key_of({join(KSL_DISTANCE, p, q, 1), join(KSL_DISTANCE, q2, p2, 1)}, {}), -1);
}

TEST_F(ConstructionKeyTest, AngleWithAPointLineHeldByThePointsSetsTheSpecialFlag) {
  // The point-point dimension's points lie on a line h of the same rigid
  // part as the point-line dimension's line, which runs along neither end
  // of the angle.
  geometry_node* a = point({0, 0}, 1);
  geometry_node* b = point({4, 0}, 2);
  geometry_node* h = line({0, 0}, {1, 0}, 1, 5);
  geometry_node* l = line({0, 1}, {1, 0}, 1, 5);
  geometry_node* c = point({2, 3}, 3);
  geometry_node* e1 = line({0, 5}, {1, 1}, 2, 6);
  geometry_node* e2 = line({0, 6}, {1, -1}, 3, 7);
  join(KSL_COINCIDENT, a, h);
  join(KSL_COINCIDENT, h, b);
  d_node* ab = join(KSL_DISTANCE, a, b, 4);
  d_node* cl = join(KSL_DISTANCE, c, l, 2);
  d_node* g = join(KSL_ANGLE, e1, e2, 0.5);
  int32_t special = 0;
  EXPECT_EQ(key_of({cl, ab}, {g}, &special), 17);
  EXPECT_EQ(special, 1);
  EXPECT_EQ(key_of({ab, cl}, {g}, &special), 20);
  EXPECT_EQ(special, 1);
  // Without the line through the points it is refused.
  h->rigid_part = 9;
  EXPECT_EQ(key_of({cl, ab}, {g}, &special), -1);
  EXPECT_EQ(special, 0);
}

// The probes walk with geometry_node::traverse, which recurses once per node
// it passes: a long chain overflows the stack until that walk keeps its own
// stack.  Run with --gtest_also_run_disabled_tests.
TEST_F(PrepassTest, ALongChainIsProbedWithoutDeepRecursion) {
  constexpr int kCount = 100000;
  geometry_node* prev = point({0, 0}, 1);
  for (int i = 1; i < kCount; ++i) {
    geometry_node* n = point({double(i), 0}, i + 1);
    join(KSL_DISTANCE, prev, n, 1);
    prev = n;
  }
  EXPECT_FALSE(run());
}

}  // namespace
}  // namespace ksl
