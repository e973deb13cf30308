// The dimension node: satisfaction by type, sense capture, the implied
// parallel and the state of a retired dimension.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/ksl.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

// Each test builds a small graph through add() and add_d() and asks the returned nodes directly.
// The fixture owns the application records, while the system is handed only raw pointers to them.
class DimensionNodeTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  geometry_node* add(g_type type, vec p = {0, 0}, vec d = {1, 0}, double r = 1.0) {
    // Holding each record by unique_ptr keeps its address fixed when the vector grows, so the
    // pointer given to sys stays good through later add() calls.
    apps.push_back(std::make_unique<ksl_test::geometry>());
    *apps.back() = ksl_test::geometry{type, p, d, r};
    return sys.add_g(apps.back().get());
  }
  d_node* add_d(d_type type, geometry_node* a, geometry_node* b, double value = 0) {
    dims.push_back(std::make_unique<ksl_test::dimension>());
    // Type and value are filled in before sys.add_d receives the record.
    dims.back()->type = type;
    dims.back()->value = value;
    return sys.add_d(dims.back().get(), a, b);
  }

  std::vector<std::unique_ptr<ksl_test::geometry>> apps;
  std::vector<std::unique_ptr<ksl_test::dimension>> dims;
  // Declared last so that it is destroyed first, while the records in apps and dims still exist.
  dimension_system sys;
};

TEST_F(DimensionNodeTest, SatisfactionIsStrictPerType) {
  constexpr double kPi = std::numbers::pi;
  struct row {
    d_type type;
    // The first line's direction is (1, 0), so for a unit d2 the y component is the sine of the
    // angle between the lines and x the cosine. The row {1e-6, 1} therefore misses perpendicular
    // by about 1e-6.
    vec d2;          // direction of the second line (the first runs along x)
    double value;
    bool satisfied;
  } rows[] = {
      {KSL_PARALLEL, {1, 0}, 0, true},
      {KSL_PARALLEL, {std::cos(1e-11), std::sin(1e-11)}, 0, false},  // sine equals res_angular
      {KSL_PARALLEL, {std::cos(5e-12), std::sin(5e-12)}, 0, true},
      {KSL_PERPENDICULAR, {0, 1}, 0, true},
      {KSL_PERPENDICULAR, {1e-6, 1}, 0, false},
      {KSL_ANGLE, {std::cos(2 * kPi - 1e-12), std::sin(2 * kPi - 1e-12)}, 0, true},
      {KSL_ANGLE, {0, 1}, kPi / 2, true},
      {KSL_ANGLE, {0, 1}, kPi / 2 + 1e-6, false},
  };
  for (const row& r : rows) {
    geometry_node* a = add(KSL_LINE, {0, 0}, {1, 0});
    // Starting at (0, 3) keeps the second line off the first, so only the directions decide. The
    // angle row just short of a full turn must pass against 0, which needs the difference taken
    // across the wrap.
    geometry_node* b = add(KSL_LINE, {0, 3}, r.d2);
    d_node* d = add_d(r.type, a, b, r.value);
    ASSERT_NE(d, nullptr);
    d->reset();
    EXPECT_EQ(d->satisfied(0, 0), r.satisfied) << r.type << " " << r.d2.y;
  }
}

// A tangent is met only where the two touch: a line or circle that crosses
// the circle, or stands off it, is measured and fails, whatever sense the
// dimension recorded from the drawing.
TEST_F(DimensionNodeTest, TangentIsMetOnlyWhereTheGeometriesTouch) {
  // The fixed circle has radius 2 about the origin, so a line along x touches it at y = 2 or y =
  // -2. A circle of radius 1 touches at centre distance 2 + 1 = 3 from outside or 2 - 1 = 1 from
  // inside; 2.5 lies between and crosses, 5 is apart, 0.5 is inside.
  struct row {
    const char* what;
    g_type type;
    vec p;
    double r;
    bool satisfied;
  } rows[] = {
      {"line touching above", KSL_LINE, {0, 2}, 0, true},
      {"line touching below", KSL_LINE, {0, -2}, 0, true},
      {"line standing off", KSL_LINE, {0, 2.5}, 0, false},
      {"line crossing", KSL_LINE, {0, 1}, 0, false},
      {"line through the centre", KSL_LINE, {0, 0}, 0, false},
      {"circle touching outside", KSL_CIRCLE, {3, 0}, 1, true},
      {"circle touching inside", KSL_CIRCLE, {1, 0}, 1, true},
      {"circle crossing", KSL_CIRCLE, {2.5, 0}, 1, false},
      {"circle apart", KSL_CIRCLE, {5, 0}, 1, false},
      {"circle inside, not touching", KSL_CIRCLE, {0.5, 0}, 1, false},
  };
  for (const row& r : rows) {
    geometry_node* c = add(KSL_CIRCLE, {0, 0}, {1, 0}, 2);
    // Line rows carry r = 0 only as a filler; the line is created with the helper's default of 1.0
    // instead.
    geometry_node* g = add(r.type, r.p, {1, 0}, r.type == KSL_CIRCLE ? r.r : 1.0);
    d_node* d = add_d(KSL_TANGENT, c, g);
    ASSERT_NE(d, nullptr) << r.what;
    d->reset();
    EXPECT_EQ(d->satisfied(0, 0), r.satisfied) << r.what;
  }
}

TEST_F(DimensionNodeTest, RigidCoincidenceMeasuresZeroOrTwiceTheResolution) {
  geometry_node* c1 = add(KSL_CIRCLE, {0, 0}, {1, 0}, 2);
  geometry_node* c2 = add(KSL_CIRCLE, {0, 0}, {1, 0}, 2);
  geometry_node* c3 = add(KSL_CIRCLE, {0, 1e-3}, {1, 0}, 2);
  d_node* same = add_d(KSL_COINCIDENT, c1, c2);
  d_node* apart = add_d(KSL_COINCIDENT, c1, c3);
  // Starting from -1 shows that the 0.0 expected below was really written by check_measure.
  double m = -1;
  for (d_node* d : {same, apart}) d->reset();
  EXPECT_EQ(same->rigid, 1);
  ASSERT_TRUE(same->check_measure(&m, true));
  EXPECT_EQ(m, 0.0);
  ASSERT_TRUE(apart->check_measure(&m, true));
  // The circles are 1e-3 apart, yet the measure is not that gap: a failed rigid coincidence
  // reports a fixed value, twice the resolution, which is enough to fail the strict test.
  EXPECT_EQ(m, 2 * kDefaultResLinear);
  EXPECT_TRUE(same->satisfied(0, 0));
  EXPECT_FALSE(apart->satisfied(0, 0));
}

TEST_F(DimensionNodeTest, ConcentricPointsAreHeldAsACoincidence) {
  geometry_node* p = add(KSL_POINT);
  // The points lie one unit apart, so the change to a coincidence follows from the end types and
  // not from their positions.
  geometry_node* q = add(KSL_POINT, {1, 0});
  d_node* d = add_d(KSL_CONCENTRIC, p, q);
  ASSERT_NE(d, nullptr);
  d->reset();
  EXPECT_EQ(d->type_field, KSL_COINCIDENT);
  EXPECT_EQ(d->rigid, 1);
  EXPECT_EQ(d->d_type(), KSL_CONCENTRIC);  // the record keeps the application's type
}

TEST_F(DimensionNodeTest, ImpliedParallelOnlyOnceAndOnlyBetweenLines) {
  geometry_node* l = add(KSL_LINE, {0, 0}, {1, 0});
  geometry_node* m = add(KSL_LINE, {0, 2}, {1, 0});
  geometry_node* p = add(KSL_POINT, {0, 5});
  d_node* between_lines = add_d(KSL_DISTANCE, l, m, 2);
  d_node* to_point = add_d(KSL_DISTANCE, l, p, 5);
  constraint_list& internal = system_record(sys).internal_dimension_list;
  // Asked first, so the count of 1 below also shows that the refused call left nothing in the
  // list.
  EXPECT_FALSE(to_point->add_implied_parallel(&internal, true));
  EXPECT_TRUE(between_lines->add_implied_parallel(&internal, true));
  ASSERT_EQ(internal.count(), 1);
  EXPECT_EQ(internal.first_node()->d_type(), KSL_PARALLEL);
  EXPECT_NE(between_lines->find_parallel(), nullptr);
  // The parallel added above already joins the two lines, so a second request returns false and
  // the list does not grow.
  EXPECT_FALSE(between_lines->add_implied_parallel(&internal, true));
  EXPECT_EQ(internal.count(), 1);
}

TEST_F(DimensionNodeTest, RetiredStateFollowsItsEnds) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT, {3, 0});
  d_node* d = add_d(KSL_DISTANCE, p, q, 3);
  d->retire(kStateRetired);
  // The ends get their states after the dimension is retired; settle_retired_state() reads them
  // when called, so they must be set before it.
  p->set_state(kStateWellDefined);
  q->set_state(kStateUnderDefined);
  d->settle_retired_state();
  EXPECT_EQ(d->state, kStateSolved);
  // Moves the dimension off the solved state, so the next result has to come from the ends again.
  // One inconsistent end is enough, as p is still well defined.
  d->set_state(kStateImplied);
  q->set_state(kStateNotConsistent);
  d->settle_retired_state();
  EXPECT_EQ(d->state, kStateNotConsistent);
}

TEST_F(DimensionNodeTest, DirectedDistanceNeedsALineNodeOfTheSystem) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT, {3, 4});
  geometry_node* l = add(KSL_LINE, {0, 0}, {0, 1});
  geometry_node* c = add(KSL_CIRCLE, {9, 9});
  d_node* d = add_d(KSL_DISTANCE, p, q, 4);
  // The test edits the application's record after the dimension exists, and the node picks up each
  // change at the next call.
  ksl_test::dimension& app = *dims.back();
  double v = 0;
  vec u;
  app.direction_kind = KSL_PARALLEL_TO_LINE;
  // The reference is the line's node handle, not the application's geometry record.
  app.reference = l;
  EXPECT_EQ(d->directed_direction(&u), KSL_PARALLEL_TO_LINE);
  ASSERT_TRUE(d->measure(&v));
  EXPECT_NEAR(v, 4.0, 1e-12);  // along the line's direction (0, 1)
  app.direction_kind = KSL_PERPENDICULAR_TO_LINE;
  EXPECT_EQ(d->directed_direction(&u), KSL_PERPENDICULAR_TO_LINE);
  ASSERT_TRUE(d->measure(&v));
  // From p to q is (3, 4): the part along (0, 1) is 4 and the part across it is 3.
  EXPECT_NEAR(v, 3.0, 1e-12);
  // A circle, or a handle that is no node of this system, is not a line.
  app.reference = c;
  EXPECT_EQ(d->directed_direction(&u), KSL_NOT_DIRECTED);
  // The third record added is the line's own application geometry, so even the right line is
  // refused when named by anything but its node.
  app.reference = apps[2].get();
  EXPECT_EQ(d->directed_direction(&u), KSL_NOT_DIRECTED);
}

}  // namespace
}  // namespace ksl
