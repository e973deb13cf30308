// Dimension records: which geometries carry help points, reading, saving,
// swapping and handing back help points, values, statuses and directions.
#include "paramdes/solver/geometry/dimension_record.h"

#include <gtest/gtest.h>

#include <memory>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

// Builds the application geometries and their records for each test. The fixture owns both, so the
// references geo() returns stay usable until the test body ends, and dimension records held as
// locals there go away before the geometry records they refer to.
class DimensionRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
  // The type is set before the geometry_record is built from the object. Each record sits behind
  // its own unique_ptr, so a reference handed out earlier stays valid when a later call makes the
  // vectors grow.
  geometry_record& geo(g_type type) {
    apps.push_back(std::make_unique<ksl_test::geometry>());
    apps.back()->type = type;
    records.push_back(std::make_unique<geometry_record>(apps.back().get()));
    return *records.back();
  }

  // Declared before records, so it is destroyed after them: each record was built from a raw
  // pointer to an object held here.
  std::vector<std::unique_ptr<ksl_test::geometry>> apps;
  std::vector<std::unique_ptr<geometry_record>> records;
};

// The mask has bit 1 for a help point on the first geometry and bit 2 for one on the second. The
// same dimension on_circle therefore gives 2 for (p, c) and 1 for (c, p), while both on two
// circles gives 3.
TEST_F(DimensionRecordTest, HelpPointMaskByTypesAndAnswers) {
  geometry_record& p = geo(KSL_POINT);
  geometry_record& c = geo(KSL_CIRCLE);
  geometry_record& c2 = geo(KSL_CIRCLE);
  geometry_record& curve = geo(KSL_PARAMETRIC);
  geometry_record& l = geo(KSL_LINE);
  ksl_test::dimension none = ksl_test::dimension_of(KSL_DISTANCE, 3);
  ksl_test::dimension on_circle = ksl_test::dimension_of(KSL_DISTANCE, 3);
  on_circle.help[c.handle] = {1, 0};
  // Answers for both circles, so the 0 expected for the pair (c, c2) comes from the rule on
  // coincidences and not from a lacking answer; with a point first, the same dimension gives 2.
  ksl_test::dimension coincident = ksl_test::dimension_of(KSL_COINCIDENT, 0);
  coincident.help[c.handle] = {1, 0};
  coincident.help[c2.handle] = {1, 0};
  ksl_test::dimension both = ksl_test::dimension_of(KSL_TANGENT, 0);
  both.help[c.handle] = {1, 0};
  both.help[c2.handle] = {2, 0};
  // The circle has an answer here too, yet the mask must be 0: an angle takes no help point
  // whatever the application says.
  ksl_test::dimension angle = ksl_test::dimension_of(KSL_ANGLE, 1);
  angle.help[c.handle] = {1, 0};
  struct row {
    ksl_test::dimension* d;
    geometry_record* g1;
    geometry_record* g2;
    int mask;
  } rows[] = {
      {&none, &p, &c, 0},          // the application has no help point
      {&none, &p, &curve, 2},      // a parametric curve always carries one
      {&on_circle, &p, &c, 2},     {&on_circle, &c, &p, 1},
      {&coincident, &c, &c2, 0},   // a coincidence between two curves: none
      {&coincident, &p, &c, 2},    {&both, &c, &c2, 3},
      {&angle, &l, &c, 0},         {&on_circle, &p, &l, 0},
  };
  // The rows carry no name, so a failure prints the dimension type and both geometry types to
  // identify the row.
  for (const row& r : rows)
    EXPECT_EQ(d_help_point_mask(r.d, nullptr, *r.g1, *r.g2), r.mask)
        << r.d->type << " " << r.g1->type << " " << r.g2->type;
  // With neither a dimension nor a candidate there is nothing to ask, and a plain candidate holds
  // no help points, so both masks are 0.
  EXPECT_EQ(d_help_point_mask(nullptr, nullptr, p, c), 0);
  ad_candidate plain(KSL_DISTANCE, 0.0);
  EXPECT_EQ(d_help_point_mask(nullptr, &plain, p, c), 0);

  // The factory must agree with the mask: 3 gives a record with two help points, 0 one with none.
  std::unique_ptr<dimension_record> r(new_dimension_record(&both, nullptr, c, c2));
  EXPECT_EQ(r->help_point_count(), 2);
  r.reset(new_dimension_record(&none, nullptr, p, c));
  EXPECT_EQ(r->help_point_count(), 0);
  EXPECT_FALSE(r->has_help_point(c));
}

TEST_F(DimensionRecordTest, ReadingKeepsThePreviousPointWhenTheApplicationHasNone) {
  geometry_record& p = geo(KSL_POINT);
  geometry_record& c = geo(KSL_CIRCLE);
  ksl_test::dimension d = ksl_test::dimension_of(KSL_DISTANCE, 3);
  d.help[c.handle] = {1, 2};
  std::unique_ptr<dimension_record> r(new_dimension_record(&d, nullptr, p, c));
  ASSERT_EQ(r->help_point_count(), 1);
  r->prepare();
  vec h{0, 0};
  ASSERT_TRUE(r->get_help_point(c, &h));
  EXPECT_EQ(h.x, 1);
  EXPECT_EQ(h.y, 2);
  // Only the circle carries a help point, so asking for the point's answers false.
  EXPECT_FALSE(r->get_help_point(p, &h));

  d.help.clear();  // the application now answers KSL_NOT_DONE
  r->read_help_points();
  r->get_help_point(c, &h);
  EXPECT_EQ(h.x, 1);
  EXPECT_EQ(h.y, 2);
}

// Follows one help point through two states, the moved (0, 1) and the saved (1, 0).
// swap_help_points exchanges them instead of copying, so a second swap brings (0, 1) back.
TEST_F(DimensionRecordTest, SaveSwapAndHandBack) {
  geometry_record& p = geo(KSL_POINT);
  geometry_record& c = geo(KSL_CIRCLE);
  ksl_test::dimension d = ksl_test::dimension_of(KSL_DISTANCE, 3);
  d.help[c.handle] = {1, 0};
  std::unique_ptr<dimension_record> r(new_dimension_record(&d, nullptr, p, c));
  r->prepare();  // reads and saves (1, 0)
  point_help_point moved;
  moved.p = {0, 1};
  r->copy_help_point(c, moved);
  r->update_application();
  ASSERT_EQ(ksl_test::rec().help_updates.size(), 1u);
  EXPECT_EQ(ksl_test::rec().help_updates[0].point.y, 1);

  // The saved point comes back with the swap, and goes to the application.
  r->swap_help_points();
  vec h;
  r->get_help_point(c, &h);
  EXPECT_EQ(h.x, 1);
  r->update_application();
  // The recorder was not reset in between, so 2 means one further update.
  EXPECT_EQ(ksl_test::rec().help_updates.size(), 2u);
  r->swap_help_points();
  r->get_help_point(c, &h);
  EXPECT_EQ(h.y, 1);

  // A point moved by exactly res_linear is not handed back; by more it is.
  d.help[c.handle] = {0, 1};
  // Clears the two earlier updates so that the counts below start at 0. With the application's
  // point at (0, 1), the two moves are by res_linear and by twice that.
  ksl_test::reset_recorder();
  moved.p = {0, 1 + kDefaultResLinear};
  r->copy_help_point(c, moved);
  r->update_application();
  EXPECT_EQ(ksl_test::rec().count("dimension_point_update"), 0);
  moved.p = {0, 1 + 2 * kDefaultResLinear};
  r->copy_help_point(c, moved);
  r->update_application();
  EXPECT_EQ(ksl_test::rec().count("dimension_point_update"), 1);
}

TEST_F(DimensionRecordTest, ValuesStatusesAndDirections) {
  geometry_record& p = geo(KSL_POINT);
  geometry_record& q = geo(KSL_POINT);
  ksl_test::dimension tangent = ksl_test::dimension_of(KSL_TANGENT, 7);
  dimension_record t(&tangent, nullptr);
  // The application's 7 is ignored: a tangency has the value 0.
  EXPECT_EQ(t.value(), 0.0);
  ksl_test::dimension distance = ksl_test::dimension_of(KSL_DISTANCE, 7);
  dimension_record r(&distance, nullptr);
  EXPECT_EQ(r.value(), 7.0);
  dimension_record internal(nullptr, new ad_candidate(KSL_DISTANCE, 3.0));
  EXPECT_EQ(internal.value(), 3.0);
  internal.set_candidate_value(4.0);
  EXPECT_EQ(internal.value(), 4.0);

  // Of the three reports only the last counts: internal has no application dimension to tell, and
  // the first report on r has two equal statuses.
  ksl_test::reset_recorder();
  internal.report_status(D_UNKNOWN, D_SOLVED);
  r.report_status(D_SOLVED, D_SOLVED);
  EXPECT_EQ(ksl_test::rec().count("d_status"), 0);
  r.report_status(D_UNKNOWN, D_SOLVED);
  EXPECT_EQ(ksl_test::rec().count("d_status"), 1);

  vec u{0, 0};
  void* line = nullptr;
  EXPECT_EQ(r.directed_distance(&u, &line), KSL_NOT_DIRECTED);
  // The record holds a pointer to the application's dimension, so changes made here show in the
  // next call. The direction comes back at unit length: (3, 4) has length 5 and gives (0.6, 0.8).
  distance.direction_kind = KSL_FIXED_DIRECTION;
  distance.direction = {3, 4};
  EXPECT_EQ(r.directed_distance(&u, &line), KSL_FIXED_DIRECTION);
  EXPECT_DOUBLE_EQ(u.x, 0.6);
  EXPECT_DOUBLE_EQ(u.y, 0.8);
  distance.direction = {0, 0};  // nothing to measure along
  EXPECT_EQ(r.directed_distance(&u, &line), KSL_NOT_DIRECTED);
  distance.direction_kind = KSL_PARALLEL_TO_LINE;
  EXPECT_EQ(r.directed_distance(&u, &line), KSL_NOT_DIRECTED);  // no line named
  distance.reference = &p;
  EXPECT_EQ(r.directed_distance(&u, &line), KSL_PARALLEL_TO_LINE);
  EXPECT_EQ(line, &p);
  EXPECT_EQ(internal.directed_distance(&u, &line), KSL_NOT_DIRECTED);

  // Records of the same dimension compare equal; the values are compared
  // inclusively.
  ksl_test::dimension same = ksl_test::dimension_of(KSL_DISTANCE, 7 + kDefaultResLinear);
  same.direction_kind = KSL_PARALLEL_TO_LINE;
  same.reference = &p;
  dimension_record s(&same, nullptr);
  EXPECT_TRUE(r.same_as(s));
  // Type, value and direction kind stay as they were, and q is a point just like p, so the
  // different reference object alone makes the records unequal.
  same.reference = &q;
  EXPECT_FALSE(r.same_as(s));
}

// A candidate's help point takes the place of the application's answer: it decides which geometry
// carries one and is what prepare() reads, but it is never handed to the application.
TEST_F(DimensionRecordTest, CandidateHelpPointsStandForTheApplications) {
  geometry_record& p = geo(KSL_POINT);
  geometry_record& c = geo(KSL_CIRCLE);
  auto* cand = new ad_candidate_hp(KSL_DISTANCE);
  // Nothing has been set yet; one help point is enough to turn the answer to true below.
  EXPECT_FALSE(cand->distinct_help_points());
  auto* h = new point_help_point;
  h->p = {0, 5};
  cand->set_first_help_point(h, &c);
  EXPECT_TRUE(cand->distinct_help_points());
  std::unique_ptr<dimension_record> r(new_dimension_record(nullptr, cand, p, c));
  ASSERT_EQ(r->help_point_count(), 1);  // on the circle
  r->prepare();
  vec got;
  r->get_help_point(c, &got);
  EXPECT_EQ(got.y, 5);
  // Clears whatever was recorded while building and preparing, so the total of 0 speaks for
  // update_application alone.
  ksl_test::reset_recorder();
  r->update_application();
  EXPECT_EQ(ksl_test::rec().total(), 0);  // the solver's own point stays its own
}

}  // namespace
}  // namespace ksl
