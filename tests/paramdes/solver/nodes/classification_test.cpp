// Local classification of geometry nodes, their readiness and placement
// weights, on small hand-built graphs.  Classes and rigid parts, which an
// evaluation numbers, are set by hand: every geometry its own.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/nodes/node_reduction.h"
#include "paramdes/solver/nodes/split_nodes.h"
#include "paramdes/solver/numeric/numeric_node.h"
#include "tests/paramdes/solver/graph_fixture.h"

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
    dims.push_back(
        std::make_unique<ksl_test::dimension>(ksl_test::dimension_of(KSL_RADIUS, value)));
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
  EXPECT_EQ(code(a), kPlacedByLinks);  // fixed without equations
  geometry_node* b = node(KSL_POINT, {3, 0});
  join(KSL_DISTANCE, a, b, 3);
  EXPECT_EQ(code(a), kNotReducible);  // fixed with an equation
  b->set_state(kStateConflict);
  EXPECT_EQ(code(b), kNotReducible);
}

TEST_F(ClassificationTest, CodesFromTheLinkCensus) {
  // A free point with one distance: placeable.
  geometry_node* fixed = node(KSL_POINT);
  sys.fix(fixed);
  geometry_node* p = node(KSL_POINT, {3, 0});
  join(KSL_DISTANCE, fixed, p, 3);
  EXPECT_EQ(code(p), kPlacedByLinks);

  // A line with an angle and a coincident point (P + A = 2, A = R = 1): 3.
  geometry_node* base = node(KSL_LINE);
  sys.fix(base);
  geometry_node* line = node(KSL_LINE, {0, 1}, 1, {1, 1});
  join(KSL_ANGLE, base, line, 0.5);
  geometry_node* q = node(KSL_POINT, {0, 1});
  sys.fix(q);
  join(KSL_COINCIDENT, q, line);
  EXPECT_EQ(code(line), kPlacedByLinks);
  // A second angular dimension exceeds the rotation freedom while the
  // coincidence fills the translation: direction split.
  geometry_node* other = node(KSL_LINE, {0, 2}, 1, {0, 1});
  sys.fix(other);
  join(KSL_PERPENDICULAR, other, line);
  EXPECT_EQ(code(line), kDirectionSplit);
}

TEST_F(ClassificationTest, CirclesByRadiusAndCentreTies) {
  // Radius plus one concentric tie (P = 2, C = 1 <= S = 1, Q = 2 <= T = 2).
  geometry_node* c = node(KSL_CIRCLE, {0, 0}, 2);
  radius(c, 2);
  geometry_node* a = node(KSL_POINT);
  sys.fix(a);
  join(KSL_CONCENTRIC, a, c);
  EXPECT_EQ(code(c), kPlacedByLinks);
  // A second centre tie over-fills the centre: P + C - S = 4 = Q, centre split.
  geometry_node* b = node(KSL_POINT, {1, 0});
  sys.fix(b);
  join(KSL_CONCENTRIC, b, c);
  EXPECT_EQ(code(c), kCentreSplit);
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
  EXPECT_EQ(code(p), kNotReducible);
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
  EXPECT_EQ(p->classify(&partner, nullptr), kCluster);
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
  EXPECT_EQ(p->class_code, kPlacedByLinks);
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
  EXPECT_EQ(code(s), kPlacedByLinks);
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
  one->class_code = kPlacedByLinks;
  EXPECT_DOUBLE_EQ(placement_priority(one), 2.0);
  EXPECT_DOUBLE_EQ(one->placement_weight, 2.0);

  // Two distances from points on one line through the point: the loci touch.
  geometry_node* between = node(KSL_POINT, {4, 0});
  join(KSL_DISTANCE, a, between, 4);
  join(KSL_DISTANCE, b, between, 6);
  between->class_code = kPlacedByLinks;
  EXPECT_NEAR(placement_priority(between), 0.0, 1e-12);
  // Perpendicular loci cross best.
  geometry_node* corner = node(KSL_POINT, {0, 0.5});
  corner->geometry.config[0].set_translation({3, 3});
  join(KSL_DISTANCE, a, corner, 3);
  join(KSL_DISTANCE, b, corner, 7);
  corner->geometry.config[0].set_identity();
  corner->class_code = kPlacedByLinks;
  double w = placement_priority(corner);
  EXPECT_GT(w, 0.0);
  EXPECT_LE(w, 1.0);

  // A line through two points along its direction.
  geometry_node* line = node(KSL_LINE, {0, 0}, 1, {1, 0});
  join(KSL_COINCIDENT, a, line);
  join(KSL_COINCIDENT, b, line);
  line->class_code = kPlacedByLinks;
  EXPECT_DOUBLE_EQ(placement_priority(line), 1.0);

  // Any three links: 0.  A circle with a free radius and two links: 1.
  geometry_node* three = node(KSL_POINT, {5, 5});
  for (geometry_node* n : {a, b, c}) join(KSL_DISTANCE, n, three, 5);
  three->class_code = kPlacedByLinks;
  EXPECT_DOUBLE_EQ(placement_priority(three), 0.0);
  geometry_node* circle = node(KSL_CIRCLE, {5, 5}, 2);
  join(KSL_DISTANCE, a, circle, 3);
  join(KSL_DISTANCE, b, circle, 3);
  circle->class_code = kPlacedByLinks;
  EXPECT_DOUBLE_EQ(placement_priority(circle), 1.0);
}

TEST_F(ClassificationTest, TwoDimensionsToCurvesOfOnePartNeedDistinctContacts) {
  // A point 3 from two ellipses of one rigid part: different curves give
  // distinct contacts, so the two links may place it; they wait (0) since
  // neither ellipse can be placed any more.
  geometry_node* e1 = node(KSL_ELLIPSE, {6, 0}, 2, {1, 0});
  geometry_node* e2 = node(KSL_ELLIPSE, {-6, 0}, 2, {1, 0});
  geometry_node* lone = node(KSL_POINT, {0, 9});
  for (geometry_node* n : {e1, e2, lone}) sys.fix(n);
  e2->rigid_part = e1->rigid_part;
  geometry_node* p = node(KSL_POINT, {1, 0.5});
  join(KSL_DISTANCE, e1, p, 3);
  join(KSL_DISTANCE, e2, p, 3);
  EXPECT_EQ(code(p), kPlacedByLinks);
  EXPECT_EQ(ready(p), 0);
  // Two points of one rigid part are not curves: no distinct contacts.
  geometry_node* a = node(KSL_POINT, {0, 0});
  geometry_node* b = node(KSL_POINT, {0, 4});
  for (geometry_node* n : {a, b}) sys.fix(n);
  b->rigid_part = a->rigid_part;
  geometry_node* q = node(KSL_POINT, {3, 2});
  join(KSL_DISTANCE, a, q, 3);
  join(KSL_DISTANCE, b, q, 3);
  EXPECT_EQ(ready(q), -1);
}

// Reduction of the split and numeric codes, and the placements by one link
// that move the node itself.
class ReductionTest : public ClassificationTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    ClassificationTest::SetUp();
  }
  int reduce(geometry_node* n) {
    return n->reduce(&cs().solved_list, &cs().geometry_list, &cs().internal_dimension_list);
  }
  // The first node of the list that is of type T.
  template <typename T>
  static T* first_of(node_list& list) {
    for (geometry_node* n = list.first_node(); n; n = list.next_node(n))
      if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
  }
  static int visible_links(const geometry_node* n) { return n->dimension_links->visible; }
};

TEST_F(ReductionTest, DirectionSplitTakesTheAngularLinks) {
  geometry_node* base = node(KSL_LINE);
  geometry_node* other = node(KSL_LINE, {0, 2}, 1, {0, 1});
  geometry_node* q = node(KSL_POINT, {0, 1});
  for (geometry_node* n : {base, other, q}) sys.fix(n);
  geometry_node* line = node(KSL_LINE, {0, 1}, 1, {1, 1});
  join(KSL_ANGLE, base, line, 0.5);
  join(KSL_PERPENDICULAR, other, line);
  join(KSL_COINCIDENT, q, line);
  ASSERT_EQ(code(line), kDirectionSplit);
  EXPECT_EQ(ready(line), 0);  // split at once

  ASSERT_EQ(reduce(line), 1);
  auto* direction = first_of<direction_node>(cs().geometry_list);
  ASSERT_NE(direction, nullptr);
  EXPECT_EQ(direction->wrapped, line);
  EXPECT_EQ(direction->geometry.type, KSL_LINE);
  // The two angular links went over; the line kept its coincidence, was
  // tied to the direction by an internal parallel and placed by the two.
  ASSERT_NE(direction->parallel, nullptr);
  EXPECT_EQ(direction->parallel->d_type(), KSL_PARALLEL);
  ASSERT_NE(direction->lead_link, nullptr);
  EXPECT_EQ(direction->lead_link->constraint->d_type(), KSL_COINCIDENT);
  EXPECT_EQ(line->state, kStateSolved);
  EXPECT_EQ(line->list(), &cs().solved_list);
  EXPECT_EQ(direction->parallel->state, kStateSolved);
  EXPECT_EQ(visible_links(direction), 2);  // its parallel link is retired
  int angular = 0;
  for (node_link* l = direction->dimension_links->first_link(); l;
       l = direction->dimension_links->next_link(l))
    if (l->constraint->as_d_node()->is_angular()) ++angular;
  EXPECT_EQ(angular, 3);
}

TEST_F(ReductionTest, CentreSplitTakesTheCentreTies) {
  geometry_node* a = node(KSL_POINT);
  geometry_node* b = node(KSL_POINT, {1, 0});
  sys.fix(a);
  sys.fix(b);
  geometry_node* c = node(KSL_CIRCLE, {0, 0}, 2);
  radius(c, 2);
  join(KSL_CONCENTRIC, a, c);
  join(KSL_CONCENTRIC, b, c);
  ASSERT_EQ(code(c), kCentreSplit);
  geometry_node* scratch = nullptr;
  EXPECT_FALSE(not_placeable(c));  // a centre split is never "not placeable"
  EXPECT_EQ(c->resolve_step(&scratch, 0), 0);

  ASSERT_EQ(reduce(c), 1);
  auto* centre = first_of<centre_node>(cs().geometry_list);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->wrapped, c);
  EXPECT_EQ(centre->position_class, c->position_class);
  EXPECT_EQ(visible_links(centre), 2);  // both concentric ties
  // The circle kept its radius and the internal concentric, by which it
  // was placed.
  EXPECT_EQ(c->state, kStateSolved);
  int concentric = 0;
  for (node_link* l = c->dimension_links->first_link(); l; l = c->dimension_links->next_link(l))
    if (l->constraint->d_type() == KSL_CONCENTRIC) ++concentric;
  EXPECT_EQ(concentric, 1);
}

TEST_F(ReductionTest, LocalNumericGroupForAnEllipse) {
  // An ellipse with one distance to a fixed point balances its freedoms in
  // a local system: code 13, ready after a trial solve that moves nothing.
  geometry_node* a = node(KSL_POINT, {0, 0});
  sys.fix(a);
  geometry_node* e = node(KSL_ELLIPSE, {5, 1}, 2, {1, 0});
  join(KSL_DISTANCE, a, e, 3);
  ASSERT_EQ(code(e), kLocalNumeric);
  transform_record before = current_config(e->geometry);
  e->placement_weight = -1.0;
  EXPECT_EQ(ready(e), 1);
  EXPECT_TRUE(vec_length(vec_sub(g_position(e->geometry), vec{5, 1})) < 1e-12);
  EXPECT_TRUE(current_config(e->geometry).is_identity() == before.is_identity());

  ASSERT_EQ(reduce(e), 1);
  auto* numeric = first_of<numeric_node>(cs().solved_list);
  ASSERT_NE(numeric, nullptr);
  EXPECT_EQ(e->owner, numeric);
  EXPECT_EQ(e->list(), &cs().solved_list);
}

TEST_F(ReductionTest, OneLinkMovesCirclesAndEllipsesOntoTheirTarget) {
  struct one_link_case {
    const char* name;
    g_type type;
  };
  for (one_link_case t : {one_link_case{"circle", KSL_CIRCLE}, {"ellipse", KSL_ELLIPSE}}) {
    geometry_node* target = node(t.type, {4, 3}, 2.5, {0.6, 0.8});
    sys.fix(target);
    geometry_node* n = node(t.type, {1, -1}, 1.0, {1, 0});
    d_node* d = join(KSL_COINCIDENT, target, n);
    EXPECT_EQ(d->equation_count, t.type == KSL_CIRCLE ? 3 : 5) << t.name;
    ASSERT_EQ(code(n), kPlacedByLinks) << t.name;
    ASSERT_EQ(reduce(n), 1) << t.name;
    ASSERT_TRUE(n->place(1, 0, 1)) << t.name;
    vec p = g_position(n->geometry);
    EXPECT_NEAR(p.x, 4, 1e-12) << t.name;
    EXPECT_NEAR(p.y, 3, 1e-12) << t.name;
    if (t.type == KSL_CIRCLE) {
      EXPECT_NEAR(g_circle_radius(n->geometry), 2.5, 1e-12);
    } else {
      EXPECT_NEAR(g_ellipse_major_radius(n->geometry), g_ellipse_major_radius(target->geometry),
                  1e-12);
      EXPECT_NEAR(g_ellipse_minor_radius(n->geometry), g_ellipse_minor_radius(target->geometry),
                  1e-12);
      vec u = g_direction(n->geometry);
      EXPECT_NEAR(std::fabs(u.x * 0.8 - u.y * 0.6), 0.0, 1e-12);  // along the target
    }
    EXPECT_EQ(n->moved, 1) << t.name;
  }
}

}  // namespace
}  // namespace ksl
