// Rules 4, 5 and 6: concentric points, coincident circles and shared axes.
#include "tests/paramdes/solver/analysis_rule_fixture.h"

namespace ksl {
namespace {

using ksl_test::AnalysisRuleTest;

// Builds small figures, runs one rule on them directly and checks its result, the relations it put
// into the list i() and the states of the relations it made superfluous. Geometry and relations
// come first, then prepare(), then the rule. Where the rule may drop either of two equivalent
// relations, the tests count the dropped ones and accept both choices. Several tests run the rule
// again and expect false, since a rule that kept reporting a change could keep a restarting sweep
// from ending.
class RestartRulesTest : public AnalysisRuleTest {};

TEST_F(RestartRulesTest, PointsConcentricWithOneCircleBecomeOne) {
  geometry_node* c = circle(0, 0, 2);
  geometry_node* k = circle(0, 0, 3);
  geometry_node* p = point(0, 0);
  geometry_node* q = point(0, 0);
  join(KSL_CONCENTRIC, p, c);
  join(KSL_CONCENTRIC, c, k);
  join(KSL_CONCENTRIC, k, q);
  prepare();
  // Reached through the chain of circles.
  EXPECT_TRUE(rule_concentric_points(g(), i()));
  EXPECT_EQ(count_between(i(), KSL_COINCIDENT, p, q), 1);
  // Nothing is prepared anew after the call, so the rule itself must have brought both points into
  // one rigid part.
  EXPECT_EQ(p->rigid_part, q->rigid_part);
  // Nothing more to tie, and no point is tied to itself.
  EXPECT_FALSE(rule_concentric_points(g(), i()));
  EXPECT_EQ(i()->count(), 1);
}

// A shared centre (0, 0) and a shared point (2, 0) give both circles the radius 2.
TEST_F(RestartRulesTest, PointOnTwoConcentricCirclesMakesThemOne) {
  geometry_node* k1 = circle(0, 0, 2);
  geometry_node* k2 = circle(0, 0, 2);
  geometry_node* s = point(2, 0);
  join(KSL_CONCENTRIC, k1, k2);
  d_node* on1 = join(KSL_COINCIDENT, s, k1);
  d_node* on2 = join(KSL_COINCIDENT, s, k2);
  prepare();
  EXPECT_TRUE(rule_coincident_circles(g(), i()));
  EXPECT_EQ(count_between(i(), KSL_COINCIDENT, k1, k2), 1);
  // One of the two incidences is implied by the other.
  EXPECT_EQ((on1->state == kStateRetired) + (on2->state == kStateRetired), 1);
}

TEST_F(RestartRulesTest, ConcentricCirclesThatTouchAreOne) {
  geometry_node* k1 = circle(0, 0, 2);
  geometry_node* k2 = circle(0, 0, 2);
  join(KSL_CONCENTRIC, k1, k2);
  // Concentric circles can touch only if their radii agree, so the tangency gives way to a
  // coincidence.
  d_node* touch = join(KSL_TANGENT, k1, k2);
  prepare();
  EXPECT_TRUE(rule_coincident_circles(g(), i()));
  EXPECT_EQ(touch->state, kStateRetired);
  EXPECT_EQ(count_between(i(), KSL_COINCIDENT, k1, k2), 1);
  number();
  EXPECT_FALSE(rule_coincident_circles(g(), i()));
}

TEST_F(RestartRulesTest, TwoImagesInOneAxisAreOne) {
  geometry_node* axis = line(0, 0, 90);
  geometry_node* v = point(-1, 1);
  geometry_node* r = point(1, 1);
  geometry_node* p3 = point(1, 1);
  d_node* first = symmetric(v, r, axis);
  d_node* second = symmetric(v, p3, axis);
  prepare();
  EXPECT_TRUE(rule_symmetric_axes(g(), i()));
  EXPECT_EQ(count_between(i(), KSL_COINCIDENT, r, p3), 1);
  // Mirroring (-1, 1) in the line x = 0 gives (1, 1) for both images. Once these are tied, either
  // symmetry follows from the other.
  EXPECT_EQ((first->state == kStateImplied) + (second->state == kStateImplied), 1);
  number();
  EXPECT_FALSE(rule_symmetric_axes(g(), i()));
}

TEST_F(RestartRulesTest, MirrorCirclesThatTouch) {
  struct row {
    double x1, r1, x2, r2;  // centres on the x axis, the axis vertical at 0
    bool inside;
  };
  // Touching from outside; then (whatever the symmetry asks) from inside.
  const row rows[] = {{-1, 1, 1, 1, false}, {-1, 3, 1, 1, true}};
  // The centres are 2 apart in both rows: 1 + 1 touches from outside, 3 - 1 from inside. Mirror
  // images have equal radii, so touching from inside makes them one circle, while touching from
  // outside puts the contact on the axis.
  for (const row& r : rows) {
    SCOPED_TRACE(r.inside);
    geometry_node* axis = line(0, 0, 90);
    geometry_node* v = circle(r.x1, 0, r.r1);
    geometry_node* s = circle(r.x2, 0, r.r2);
    d_node* touch = join(KSL_TANGENT, v, s);
    symmetric(v, s, axis);
    prepare();
    EXPECT_TRUE(rule_symmetric_axes(g(), i()));
    EXPECT_EQ(touch->state, kStateRetired);
    EXPECT_EQ(count_between(i(), KSL_COINCIDENT, v, s), r.inside ? 1 : 0);
    // Whichever circle the rule met first touches the axis.
    EXPECT_EQ(count_between(i(), KSL_TANGENT, v, axis) + count_between(i(), KSL_TANGENT, s, axis),
              r.inside ? 0 : 1);
    for (geometry_node* n : {axis, v, s}) sys.erase_g(n);
    while (constraint_node* c = i()->first_node()) c->erase();
  }
}

TEST_F(RestartRulesTest, MirrorCirclesTouchingTheAxisAddNothing) {
  geometry_node* axis = line(0, 0, 90);
  geometry_node* v = circle(-1, 0, 1);
  geometry_node* s = circle(1, 0, 1);
  d_node* touch = join(KSL_TANGENT, v, s);
  join(KSL_TANGENT, v, axis);
  symmetric(v, s, axis);
  prepare();
  // The result is false although the tangency is retired: the tie to the axis was already there,
  // so no relation is added.
  EXPECT_FALSE(rule_symmetric_axes(g(), i()));
  EXPECT_EQ(touch->state, kStateRetired);
}

TEST_F(RestartRulesTest, OneImageInTwoAxes) {
  struct row {
    bool line_image;
    double degrees;  // between the two axes
    int coincident, perpendicular;
  };
  // Two distinct points have one mirror axis, so the axes coincide. Two lines that cross have two,
  // at right angles, so for line images the angle between the axes decides: 60 degrees gives a
  // perpendicular, 30 gives nothing.
  const row rows[] = {
      {true, 30, 0, 0},
      {true, 60, 0, 1},
      {false, 60, 1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.degrees);
    geometry_node* x = line(0, 0, 0);
    geometry_node* y = line(0, 0, r.degrees);
    geometry_node* v = r.line_image ? line(3, 3, 45) : point(3, 3);
    geometry_node* w = r.line_image ? line(-3, 3, 45) : point(-3, 3);
    symmetric(v, w, x);
    symmetric(v, w, y);
    prepare();
    // True is expected exactly when a relation is added, so the 30 degree row wants false.
    EXPECT_EQ(static_cast<bool>(rule_symmetric_axes(g(), i())),
              r.coincident + r.perpendicular > 0);
    EXPECT_EQ(count_between(i(), KSL_COINCIDENT, x, y), r.coincident);
    EXPECT_EQ(count_between(i(), KSL_PERPENDICULAR, x, y), r.perpendicular);
    for (geometry_node* n : {x, y, v, w}) sys.erase_g(n);
    while (constraint_node* c = i()->first_node()) c->erase();
  }
}

}  // namespace
}  // namespace ksl
