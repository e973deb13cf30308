// Local classification of geometry nodes, their readiness and placement
// weights, on small hand-built graphs.  Classes and rigid parts, which an
// evaluation numbers, are set by hand: every geometry its own.
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "paramdes/solver/analysis/node_reduction.h"
#include "paramdes/solver/kit/kit_state.h"

namespace ksl {
namespace {

class ClassificationTest : public ksl_test::GraphTest {
 protected:
  geometry_node* node(g_type type, vec p = {0, 0}, double r = 1.0, vec d = {1, 0}) {
    geometry_node* n = add(type, p, r, d);
    n->position_class = ++counter;
    n->direction_class = counter;
    n->rigid_part = counter;
    return n;
  }
  r_node* radius(geometry_node* n, double value) {
    dims.push_back(std::make_unique<ksl_test::dimension>(ksl_test::dimension{KSL_RADIUS, value}));
    return sys.add_r(dims.back().get(), n);
  }
  int code(geometry_node* n) { return n->classify(nullptr, nullptr); }
  int ready(geometry_node* n) {
    geometry_node* partner = nullptr;
    return n->resolve_step(&partner, 1);
  }
  int counter = 0;
};

TEST_F(ClassificationTest, FixedAndConflictingNodes) {
  geometry_node* a = node(KSL_POINT);
  sys.fix(a);
  EXPECT_EQ(code(a), 3);  // fixed without equations
  geometry_node* b = node(KSL_POINT, {3, 0});
  join(KSL_DISTANCE, a, b, 3);
  EXPECT_EQ(code(a), 0);  // fixed with an equation
  b->set_state(kStateConflict);
  EXPECT_EQ(code(b), 0);
}

TEST_F(ClassificationTest, CodesFromTheLinkCensus) {
  // A free point with one distance: placeable.
  geometry_node* fixed = node(KSL_POINT);
  sys.fix(fixed);
  geometry_node* p = node(KSL_POINT, {3, 0});
  join(KSL_DISTANCE, fixed, p, 3);
  EXPECT_EQ(code(p), 3);

  // A line with an angle and a coincident point (P + A = 2, A = R = 1): 3.
  geometry_node* base = node(KSL_LINE);
  sys.fix(base);
  geometry_node* line = node(KSL_LINE, {0, 1}, 1, {1, 1});
  join(KSL_ANGLE, base, line, 0.5);
  geometry_node* q = node(KSL_POINT, {0, 1});
  sys.fix(q);
  join(KSL_COINCIDENT, q, line);
  EXPECT_EQ(code(line), 3);
  // A second angular dimension exceeds the rotation freedom while the
  // coincidence fills the translation: direction split.
  geometry_node* other = node(KSL_LINE, {0, 2}, 1, {0, 1});
  sys.fix(other);
  join(KSL_PERPENDICULAR, other, line);
  EXPECT_EQ(code(line), 1);
}

TEST_F(ClassificationTest, CirclesByRadiusAndCentreTies) {
  // Radius plus one concentric tie (P = 2, C = 1 <= S = 1, Q = 2 <= T = 2).
  geometry_node* c = node(KSL_CIRCLE, {0, 0}, 2);
  radius(c, 2);
  geometry_node* a = node(KSL_POINT);
  sys.fix(a);
  join(KSL_CONCENTRIC, a, c);
  EXPECT_EQ(code(c), 3);
  // A second centre tie over-fills the centre: P + C - S = 4 = Q, centre split.
  geometry_node* b = node(KSL_POINT, {1, 0});
  sys.fix(b);
  join(KSL_CONCENTRIC, b, c);
  EXPECT_EQ(code(c), 2);
}

TEST_F(ClassificationTest, TwoDistancesToOnePositionClassPlaceNothing) {
  geometry_node* a = node(KSL_POINT);
  geometry_node* b = node(KSL_POINT, {0, 1});
  b->position_class = a->position_class;
  sys.fix(a);
  sys.fix(b);
  geometry_node* p = node(KSL_POINT, {4, 0});
  join(KSL_DISTANCE, a, p, 4);
  join(KSL_DISTANCE, b, p, 4);
  EXPECT_EQ(code(p), 0);
  EXPECT_EQ(ready(p), -1);
}

TEST_F(ClassificationTest, RigidPairOfPointsIsACluster) {
  geometry_node* a = node(KSL_POINT);
  geometry_node* b = node(KSL_POINT, {10, 0});
  sys.fix(a);
  sys.fix(b);
  geometry_node* p = node(KSL_POINT, {3, 3});
  geometry_node* q = node(KSL_POINT, {3, 3});
  q->position_class = p->position_class;  // as the analysis numbers them
  join(KSL_COINCIDENT, p, q);             // rigid: both points
  join(KSL_DISTANCE, a, p, 4);
  join(KSL_DISTANCE, b, q, 8);
  geometry_node* partner = nullptr;
  EXPECT_EQ(p->classify(&partner, nullptr), 4);
  EXPECT_EQ(partner, p);
  EXPECT_EQ(p->partner_kind, 0);
}

TEST_F(ClassificationTest, ReadinessByLinks) {
  geometry_node* a = node(KSL_POINT);
  sys.fix(a);
  geometry_node* p = node(KSL_POINT, {3, 0});
  join(KSL_DISTANCE, a, p, 3);
  // One link to a fixed geometry: reduce at once; the stored code is 3.
  EXPECT_EQ(ready(p), 0);
  EXPECT_EQ(p->class_code, 3);
  // One link to a free geometry that could still be placed: wait in the
  // placement queue.
  geometry_node* q = node(KSL_POINT, {5, 0});
  geometry_node* r = node(KSL_POINT, {5, 2});
  join(KSL_DISTANCE, q, r, 2);
  EXPECT_EQ(ready(r), 3);
  // Two lines tied by a distance alone: not by one link.
  geometry_node* l = node(KSL_LINE);
  geometry_node* m = node(KSL_LINE, {0, 5});
  join(KSL_DISTANCE, l, m, 5);
  EXPECT_EQ(ready(m), -1);
  // Two links to two geometries of one rigid part.
  geometry_node* b = node(KSL_POINT, {6, 0});
  sys.fix(b);
  b->rigid_part = a->rigid_part;
  geometry_node* s = node(KSL_POINT, {3, 4});
  join(KSL_DISTANCE, a, s, 5);
  join(KSL_DISTANCE, b, s, 5);
  EXPECT_EQ(code(s), 3);
  EXPECT_EQ(ready(s), -1);
  b->rigid_part = ++counter;
  // Both far ends fixed and neither placeable any more: reduce at once.
  EXPECT_EQ(ready(s), 0);
}

TEST_F(ClassificationTest, PlacementWeights) {
  geometry_node* a = node(KSL_POINT);
  geometry_node* b = node(KSL_POINT, {10, 0});
  geometry_node* c = node(KSL_POINT, {0, 10});
  for (geometry_node* n : {a, b, c}) sys.fix(n);

  geometry_node* one = node(KSL_POINT, {3, 0});
  join(KSL_DISTANCE, a, one, 3);
  one->class_code = 3;
  EXPECT_DOUBLE_EQ(placement_priority(one), 2.0);
  EXPECT_DOUBLE_EQ(one->placement_weight, 2.0);

  // Two distances from points on one line through the point: the loci touch.
  geometry_node* between = node(KSL_POINT, {4, 0});
  join(KSL_DISTANCE, a, between, 4);
  join(KSL_DISTANCE, b, between, 6);
  between->class_code = 3;
  EXPECT_NEAR(placement_priority(between), 0.0, 1e-12);
  // Perpendicular loci cross best.
  geometry_node* corner = node(KSL_POINT, {0, 0.5});
  corner->geometry.config[0].set_translation({3, 3});
  join(KSL_DISTANCE, a, corner, 3);
  join(KSL_DISTANCE, b, corner, 7);
  corner->geometry.config[0].set_identity();
  corner->class_code = 3;
  double w = placement_priority(corner);
  EXPECT_GT(w, 0.0);
  EXPECT_LE(w, 1.0);

  // A line through two points along its direction.
  geometry_node* line = node(KSL_LINE, {0, 0}, 1, {1, 0});
  join(KSL_COINCIDENT, a, line);
  join(KSL_COINCIDENT, b, line);
  line->class_code = 3;
  EXPECT_DOUBLE_EQ(placement_priority(line), 1.0);

  // Any three links: 0.  A circle with a free radius and two links: 1.
  geometry_node* three = node(KSL_POINT, {5, 5});
  for (geometry_node* n : {a, b, c}) join(KSL_DISTANCE, n, three, 5);
  three->class_code = 3;
  EXPECT_DOUBLE_EQ(placement_priority(three), 0.0);
  geometry_node* circle = node(KSL_CIRCLE, {5, 5}, 2);
  join(KSL_DISTANCE, a, circle, 3);
  join(KSL_DISTANCE, b, circle, 3);
  circle->class_code = 3;
  EXPECT_DOUBLE_EQ(placement_priority(circle), 1.0);
}

}  // namespace
}  // namespace ksl
