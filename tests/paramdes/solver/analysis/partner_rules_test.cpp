// Rules 11, 12 and 13: symmetric partners, perpendicular axes and centres
// on the lines tangencies imply.
#include "tests/paramdes/solver/analysis_rule_fixture.h"

namespace ksl {
namespace {

using ksl_test::AnalysisRuleTest;

class PartnerRulesTest : public AnalysisRuleTest {
 protected:
  // Circles C, C' touch the mirrored circles A, B; with more, they also
  // touch one line across the axis and hold mirrored points.
  void tied_circles(bool more) {
    geometry_node* x = line(0, 0, 90);
    geometry_node* a = circle(-5, 0, 1);
    geometry_node* b = circle(5, 0, 1);
    c = circle(-5, 3, 2);
    c2 = circle(5, 3, 2);
    symmetric(a, b, x);
    join(KSL_TANGENT, c, a);
    join(KSL_TANGENT, c2, b);
    if (more) {
      geometry_node* top = line(0, 5, 0);
      join(KSL_PERPENDICULAR, top, x);
      join(KSL_TANGENT, c, top);
      join(KSL_TANGENT, c2, top);
      // On C at 150 degrees, and its image.
      geometry_node* e = point(-5 - std::sqrt(3.0), 4);
      geometry_node* e2 = point(5 + std::sqrt(3.0), 4);
      symmetric(e, e2, x);
      join(KSL_COINCIDENT, e, c);
      join(KSL_COINCIDENT, e2, c2);
    }
    prepare();
  }
  void clear() {
    while (geometry_node* n = g()->first_node()) sys.erase_g(n);
    while (constraint_node* k = i()->first_node()) k->erase();
  }
  geometry_node* c = nullptr;
  geometry_node* c2 = nullptr;
};

// One tangency leaves a circle two freedoms, so the pair is accepted only
// with two more mirrored relations that agree with a reflection.
TEST_F(PartnerRulesTest, CirclesTiedToAMirroredPairBecomeMirrored) {
  for (bool more : {false, true}) {
    SCOPED_TRACE(more);
    tied_circles(more);
    EXPECT_EQ(rule_symmetric_partners(g(), d(), i()), more ? 1 : 0);
    EXPECT_EQ(count_between(i(), KSL_SYMMETRIC, c, c2), more ? 1 : 0);
    // Already mirrored: nothing more.
    EXPECT_EQ(rule_symmetric_partners(g(), d(), i()), 0);
    clear();
  }
}

TEST_F(PartnerRulesTest, AnAbortStopsTheWalk) {
  tied_circles(true);
  ksl_test::rec().abort_answer = 1;
  EXPECT_EQ(rule_symmetric_partners(g(), d(), i()), 0);
  EXPECT_EQ(count_type(i(), KSL_SYMMETRIC), 0);
  ksl_test::rec().abort_answer = 0;
  poll_abort(true);
}

// p0 -X- p1 -Y- p2 -X- p3 -Y- p0: four reflections alternating between two
// axes lead back only when the axes are perpendicular.
TEST_F(PartnerRulesTest, FourAlternatingImagesMakeTheAxesPerpendicular) {
  for (bool already : {false, true}) {
    SCOPED_TRACE(already);
    geometry_node* x = line(0, 0, 90);
    geometry_node* y = line(0, 0, 0);
    geometry_node* p0 = point(1, 2);
    geometry_node* p1 = point(-1, 2);
    geometry_node* p2 = point(-1, -2);
    geometry_node* p3 = point(1, -2);
    symmetric(p0, p1, x);
    symmetric(p1, p2, y);
    symmetric(p2, p3, x);
    symmetric(p3, p0, y);
    if (already) join(KSL_PERPENDICULAR, x, y);
    prepare();
    EXPECT_EQ(static_cast<bool>(rule_symmetric_perpendicular(d(), i(), g())), !already);
    EXPECT_EQ(count_between(i(), KSL_PERPENDICULAR, x, y), already ? 0 : 1);
    for (geometry_node* n = g()->first_node(); n; n = g()->next_node(n)) EXPECT_EQ(n->ordinal, 0);
    while (geometry_node* n = g()->first_node()) sys.erase_g(n);
    while (constraint_node* k = i()->first_node()) k->erase();
  }
}

TEST_F(PartnerRulesTest, RelationsAreCarriedToMirrorImages) {
  geometry_node* x = line(0, 0, 90);
  geometry_node* a = point(-3, 0);
  geometry_node* a2 = point(3, 0);
  geometry_node* k = circle(-3, 2, 2);
  geometry_node* k2 = circle(3, 2, 2);
  symmetric(a, a2, x);
  symmetric(k, k2, x);
  join(KSL_COINCIDENT, a, k);
  prepare();
  EXPECT_TRUE(rule_symmetric_perpendicular(d(), i(), g()));
  EXPECT_EQ(count_between(i(), KSL_COINCIDENT, a2, k2), 1);
}

TEST_F(PartnerRulesTest, LinesMirroredInTwoPerpendicularAxesAreParallel) {
  geometry_node* x = line(0, 0, 90);
  geometry_node* y = line(0, 0, 0);
  join(KSL_PERPENDICULAR, x, y);
  geometry_node* l0 = line(2, 1, 30);
  geometry_node* l1 = line(-2, 1, 150);
  geometry_node* l2 = line(-2, -1, 30);
  symmetric(l0, l1, x);
  symmetric(l1, l2, y);
  prepare();
  EXPECT_TRUE(rule_symmetric_perpendicular(d(), i(), g()));
  EXPECT_EQ(count_between(i(), KSL_PARALLEL, l2, l0), 1);
}

TEST_F(PartnerRulesTest, CircleBetweenParallelTangentsPutsTheOthersCentreOnTheMiddleLine) {
  geometry_node* q = line(0, 1, 0);
  geometry_node* r = line(0, -1, 0);
  geometry_node* middle = line(0, 0, 0);
  geometry_node* k = circle(0, 0, 1);
  geometry_node* centre = point(0, 0);
  geometry_node* other = circle(5, 0, 1);
  join(KSL_PARALLEL, q, r);
  join(KSL_PARALLEL, q, middle);
  join(KSL_CONCENTRIC, centre, k);
  join(KSL_COINCIDENT, centre, middle);
  join(KSL_TANGENT, k, q);
  join(KSL_TANGENT, k, r);
  join(KSL_TANGENT, other, q);
  join(KSL_TANGENT, other, r);
  prepare();
  EXPECT_TRUE(rule_circle_ellipse_coincidences(g(), i()));
  // The other circle's new centre point lies on the middle line.
  ASSERT_EQ(count_type(i(), KSL_COINCIDENT), 1);
  d_node* on = i()->first_node()->as_d_node();
  EXPECT_EQ(on->second_end(), middle);
  EXPECT_TRUE(on->first_end()->same_position(other) ||
              on->first_end()->find_constraint(KSL_CONCENTRIC, other));
}

// The pair of one class is found among many tangents of other directions
// made between its two lines, past an earlier pair that holds no other
// circle, with either of its lines on top.
TEST_F(PartnerRulesTest, ParallelTangentsAreFoundAmongManyTangentsOfOtherDirections) {
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    geometry_node* q = line(0, swapped ? -1 : 1, 0);
    geometry_node* r = line(0, swapped ? 1 : -1, 0);
    geometry_node* middle = line(0, 0, 0);
    geometry_node* k = circle(0, 0, 1);
    geometry_node* centre = point(0, 0);
    geometry_node* other = circle(5, 0, 1);
    join(KSL_PARALLEL, q, r);
    join(KSL_PARALLEL, q, middle);
    join(KSL_CONCENTRIC, centre, k);
    join(KSL_COINCIDENT, centre, middle);
    join(KSL_TANGENT, k, q);
    // Lines touching K at 40, 60, ... degrees; the first two parallel to
    // each other on both sides of K, with no other circle between them.
    geometry_node* first = nullptr;
    for (int n = 0; n < 6; ++n) {
      double degrees = n < 2 ? 40 : 40 + 20 * n, a = degrees * M_PI / 180, side = n == 1 ? -1 : 1;
      geometry_node* s = line(side * std::sin(a), -side * std::cos(a), degrees);
      join(KSL_TANGENT, k, s);
      if (n == 0) first = s;
      if (n == 1) join(KSL_PARALLEL, first, s);
    }
    join(KSL_TANGENT, k, r);
    join(KSL_TANGENT, other, q);
    join(KSL_TANGENT, other, r);
    prepare();
    EXPECT_TRUE(rule_circle_ellipse_coincidences(g(), i()));
    ASSERT_EQ(count_type(i(), KSL_COINCIDENT), 1);
    EXPECT_EQ(i()->first_node()->as_d_node()->second_end(), middle);
    while (geometry_node* n = g()->first_node()) sys.erase_g(n);
    while (constraint_node* c = i()->first_node()) c->erase();
  }
}

TEST_F(PartnerRulesTest, NormalAtTheTouchingPointPassesThroughTheCentre) {
  for (bool through : {false, true}) {
    SCOPED_TRACE(through);
    geometry_node* k = circle(0, 0, 1);
    geometry_node* q = line(0, -1, 0);
    geometry_node* s = point(0, -1);
    geometry_node* normal = line(0, 0, 90);
    join(KSL_TANGENT, k, q);
    join(KSL_COINCIDENT, s, k);
    join(KSL_COINCIDENT, s, q);
    join(KSL_COINCIDENT, s, normal);
    join(KSL_PERPENDICULAR, normal, q);
    if (through) {
      geometry_node* centre = point(0, 0);
      join(KSL_CONCENTRIC, centre, k);
      join(KSL_COINCIDENT, centre, normal);
    }
    prepare();
    EXPECT_EQ(static_cast<bool>(rule_circle_ellipse_coincidences(g(), i())), !through);
    EXPECT_EQ(count_type(i(), KSL_COINCIDENT), through ? 0 : 1);
    while (geometry_node* n = g()->first_node()) sys.erase_g(n);
    while (constraint_node* c = i()->first_node()) c->erase();
  }
}

}  // namespace
}  // namespace ksl
