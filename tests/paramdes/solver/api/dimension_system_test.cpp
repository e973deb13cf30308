// The programming interface: adding, refusing, fixing, statuses, the abort
// latch, evaluation and release of a system.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/ksl.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

// Drives the public interface of a dimension system and checks both the node graph it leaves
// behind and the calls it makes to the application. The helpers create application objects that
// outlive the system, sys turns them into nodes, and a global recorder counts and stores the
// callbacks. Tests that compare callback counts after setup calls clear the recorder first, so
// that only the step under test is measured. The last two tests do without the fixture because
// they need control over when the system is created or destroyed.
class DimensionSystemTest : public ::testing::Test {
 protected:
  // The kit state is global, so a latch or mark bits left by one test would leak into the next.
  // Members are constructed before SetUp, so this reset runs when sys already exists.
  void SetUp() override { ksl_test::reset_kit(); }

  // The system gets the raw address of the application object. Holding each one by unique_ptr
  // keeps that address stable while the vector grows. Objects stand in apps in the order of the
  // add calls, which later checks on handles rely on.
  geometry_node* add(g_type type) {
    apps.push_back(std::make_unique<ksl_test::geometry>());
    apps.back()->type = type;
    return sys.add_g(apps.back().get());
  }
  // A dimension stays in dims even when the system refuses it, so its address is valid until the
  // end of the test either way.
  ksl_test::dimension* dim(d_type type, double value = 0) {
    dims.push_back(std::make_unique<ksl_test::dimension>(ksl_test::dimension_of(type, value)));
    return dims.back().get();
  }

  // Members are destroyed in reverse order of declaration, so sys has to stay below both vectors.
  std::vector<std::unique_ptr<ksl_test::geometry>> apps;
  std::vector<std::unique_ptr<ksl_test::dimension>> dims;
  dimension_system sys;  // destroyed before the application data
};

TEST_F(DimensionSystemTest, AddGAsksTheTypeTwiceAndNumbersNodes) {
  geometry_node* a = add(KSL_POINT);
  geometry_node* b = add(KSL_CIRCLE);
  // Two nodes at two questions each give four calls.
  EXPECT_EQ(ksl_test::rec().count("g_identify"), 4);
  EXPECT_EQ(a->serial, 1);
  EXPECT_EQ(b->serial, 2);
  EXPECT_EQ(b->freedoms, 3);
  EXPECT_EQ(b->state, kStateUnsolved);
  // The newest node is at the head of the geometry list.
  EXPECT_EQ(system_record(sys).geometry_list.first_node(), b);
}

// The accepted rows pile up in one system, so the same pair may carry several dimensions: c and c2
// take both a coincidence and an equal radius.
TEST_F(DimensionSystemTest, AddDRefusals) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  geometry_node* l = add(KSL_LINE);
  geometry_node* m = add(KSL_LINE);
  geometry_node* c = add(KSL_CIRCLE);
  geometry_node* c2 = add(KSL_CIRCLE);
  geometry_node* e = add(KSL_ELLIPSE);
  struct row {
    d_type type;
    geometry_node* g1;
    geometry_node* g2;
    bool made;
  } rows[] = {
      {KSL_DISTANCE, p, p, false},       {KSL_DISTANCE, p, q, true},
      {KSL_RADIUS, p, c, false},         {KSL_SYMMETRIC, p, q, false},
      {KSL_IDENTICAL, l, m, false},      {KSL_ANGLE, l, m, true},
      {KSL_ANGLE, p, l, false},          {KSL_PARALLEL, l, e, true},
      {KSL_CONCENTRIC, p, c, true},      {KSL_CONCENTRIC, l, c, false},
      {KSL_COINCIDENT, p, l, true},      {KSL_COINCIDENT, l, c, false},
      {KSL_COINCIDENT, c, c2, true},     {KSL_TANGENT, p, c, false},
      {KSL_TANGENT, l, c, true},         {KSL_TANGENT, l, m, false},
      {KSL_EQUAL_RADIUS, c, c2, true},   {KSL_EQUAL_RADIUS, c, e, false},
      {KSL_MAJOR_RADIUS, e, c, false},   {static_cast<d_type>(40), p, q, false},
  };
  for (const row& r : rows) {
    d_node* d = sys.add_d(dim(r.type), r.g1, r.g2);
    EXPECT_EQ(d != nullptr, r.made) << "type " << r.type;
  }
  EXPECT_EQ(sys.add_d(nullptr, p, q), nullptr);
  // Eight of the rows are marked as made; a refused one must leave nothing in the list.
  EXPECT_EQ(system_record(sys).dimension_list.count(), 8);
}

TEST_F(DimensionSystemTest, AddRFitsTheOneGeometry) {
  geometry_node* c = add(KSL_CIRCLE);
  geometry_node* e = add(KSL_ELLIPSE);
  geometry_node* p = add(KSL_POINT);
  EXPECT_NE(sys.add_r(dim(KSL_RADIUS, 2), c), nullptr);
  EXPECT_EQ(sys.add_r(dim(KSL_RADIUS, 2), e), nullptr);
  EXPECT_NE(sys.add_r(dim(KSL_MAJOR_RADIUS, 2), e), nullptr);
  EXPECT_NE(sys.add_r(dim(KSL_MINOR_RADIUS, 1), e), nullptr);
  EXPECT_EQ(sys.add_r(dim(KSL_MINOR_RADIUS, 1), c), nullptr);
  EXPECT_EQ(sys.add_r(dim(KSL_DISTANCE, 1), p), nullptr);
  EXPECT_EQ(sys.add_r(nullptr, c), nullptr);
  // One radius on the circle plus a major and a minor radius on the same ellipse.
  EXPECT_EQ(system_record(sys).radius_list.count(), 3);
}

TEST_F(DimensionSystemTest, StatusBeforeAnyEvaluationIsUnknown) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  geometry_node* c = add(KSL_CIRCLE);
  d_node* d = sys.add_d(dim(KSL_DISTANCE, 3), p, q);
  r_node* r = sys.add_r(dim(KSL_RADIUS, 3), c);
  EXPECT_EQ(sys.status_d(d), D_UNKNOWN);
  EXPECT_EQ(sys.status_r(r), D_UNKNOWN);
  // Asking for a status reads the node and does not report anything to the application.
  EXPECT_EQ(ksl_test::rec().count("d_status"), 0);
}

// fix is a toggle held in the sign of freedoms: 3 becomes -3 when fixed and 3 again on the second
// call. Code that needs the number of freedoms of a fixed node must take the absolute value.
TEST_F(DimensionSystemTest, FixReportsEachChangeAtOnce) {
  geometry_node* c = add(KSL_CIRCLE);
  ksl_test::reset_recorder();
  sys.fix(c);
  EXPECT_EQ(c->freedoms, -3);
  sys.fix(c);
  EXPECT_EQ(c->freedoms, 3);
  EXPECT_EQ(c->state, kStateUnsolved);
  const auto& calls = ksl_test::rec().g_statuses;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].previous, G_UNKNOWN);
  EXPECT_EQ(calls[0].now, G_FIXED);
  EXPECT_EQ(calls[1].previous, G_FIXED);
  EXPECT_EQ(calls[1].now, G_UNKNOWN);
  // Callbacks carry the application's own object, not the node.
  EXPECT_EQ(calls[0].handle, apps[0].get());
  EXPECT_TRUE(ksl_test::rec().underdefined.empty());  // the mask stayed 0
}

TEST_F(DimensionSystemTest, EvaluatingAnEmptySystemFailsSilently) {
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(system_record(sys).state, kNoAnalysis);
  EXPECT_EQ(ksl_test::rec().count("abort"), 1);
  // The poll for an abort is the only call made; no status or transform follows.
  EXPECT_EQ(ksl_test::rec().total(), 1);
}

TEST_F(DimensionSystemTest, AbortLatchFailsOneEvaluationOnly) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  d_node* d = sys.add_d(dim(KSL_DISTANCE, 3), p, q);
  ksl_test::reset_recorder();
  ksl_test::rec().abort_answer = 1;
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_EQ(ksl_test::rec().count("abort"), 1);
  EXPECT_TRUE(kit().abort_latch);
  EXPECT_TRUE(poll_abort(false));  // latched: the application is not asked
  EXPECT_EQ(ksl_test::rec().count("abort"), 1);
  EXPECT_EQ(system_record(sys).state, kNoAnalysis);
  // An aborted evaluation leaves the nodes unsolved and reports nothing, as the zero sum below
  // confirms.
  EXPECT_EQ(p->state, kStateUnsolved);
  EXPECT_EQ(d->state, kStateUnsolved);
  EXPECT_EQ(ksl_test::rec().count("g_status") + ksl_test::rec().count("d_status") +
                ksl_test::rec().count("transform"),
            0);

  // If the latch survived into the next evaluation, this run would fail too, although the
  // application now answers 0. The recorder is not cleared in between, so the count includes the
  // one poll of the first run.
  ksl_test::rec().abort_answer = 0;
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  EXPECT_GE(ksl_test::rec().count("abort"), 2);  // cleared latch, asked again
  EXPECT_EQ(system_record(sys).state, kReported);
}

TEST_F(DimensionSystemTest, EvaluationWithoutAnalysisReportsTheResetStatuses) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  d_node* d = sys.add_d(dim(KSL_DISTANCE, 3), p, q);
  sys.fix(p);
  // Drops the report that fix has just made, so the single geometry status expected below can only
  // come from the evaluation.
  ksl_test::reset_recorder();
  sys.evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  // The free point hangs on the fixed one by one distance: it is placed in
  // closed form (both lie at the origin, so it moves along x onto the
  // distance) and stays under defined; the dimension is solved.  The fixed
  // point's status did not change and is not reported.
  EXPECT_EQ(ksl_test::rec().count("transform"), 1);
  ASSERT_EQ(ksl_test::rec().g_statuses.size(), 1u);
  EXPECT_EQ(ksl_test::rec().g_statuses[0].handle, apps[1].get());
  EXPECT_EQ(ksl_test::rec().g_statuses[0].now, G_UNDER_DEFINED);
  EXPECT_EQ(sys.status_d(d), D_SOLVED);
  ASSERT_EQ(ksl_test::rec().d_statuses.size(), 1u);
  EXPECT_EQ(ksl_test::rec().d_statuses[0].now, D_SOLVED);
  // Each mark bit taken during the evaluation has been given back.
  EXPECT_EQ(kit().mark_mask, 0u);

  // The same mode again re-uses the analysis.
  EXPECT_EQ(sys.re_evaluate(0, nullptr, FALSE, KSL_STANDARD_SOLVE), TRUE);
  // An analysis made for one solve mode does not serve another, so the call returns FALSE.
  EXPECT_EQ(sys.re_evaluate(0, nullptr, FALSE, KSL_MINIMUM_MOVE_SOLVE), FALSE);
  // Undo twice comes back to the same statuses.
  sys.undo_evaluation();
  sys.undo_evaluation();
  EXPECT_EQ(sys.status_d(d), D_SOLVED);
}

TEST_F(DimensionSystemTest, EraseGeometryTakesItsConstraintsAlong) {
  geometry_node* p = add(KSL_POINT);
  geometry_node* q = add(KSL_POINT);
  geometry_node* c = add(KSL_CIRCLE);
  sys.add_d(dim(KSL_DISTANCE, 3), p, q);
  sys.add_d(dim(KSL_DISTANCE, 3), q, c);
  sys.add_r(dim(KSL_RADIUS, 3), c);
  // q is an end of both distances, so both go and the link counts of p and c fall to zero. The
  // radius hangs on c alone and stays until c is erased.
  sys.erase_g(q);
  EXPECT_EQ(system_record(sys).dimension_list.count(), 0);
  EXPECT_EQ(p->dimension_links->visible, 0);
  EXPECT_EQ(c->dimension_links->visible, 0);
  EXPECT_EQ(system_record(sys).radius_list.count(), 1);
  sys.erase_g(c);
  EXPECT_EQ(system_record(sys).radius_list.count(), 0);
  EXPECT_EQ(system_record(sys).geometry_list.count(), 1);
}

TEST_F(DimensionSystemTest, EraseDimensionUnlinksBothEnds) {
  geometry_node* l = add(KSL_LINE);
  geometry_node* m = add(KSL_LINE);
  d_node* d = sys.add_d(dim(KSL_PARALLEL), l, m);
  EXPECT_EQ(l->dimension_links->visible, 1);
  // The ends keep the order of the arguments to add_d.
  EXPECT_EQ(d->first_end(), l);
  EXPECT_EQ(d->second_end(), m);
  sys.erase_d(d);
  EXPECT_TRUE(l->dimension_links->empty());
  EXPECT_TRUE(m->dimension_links->empty());
}

TEST(DimensionSystemRelease, ReleasingASystemCallsNothing) {
  ksl_test::reset_recorder();
  ksl_test::geometry a{KSL_POINT}, b{KSL_CIRCLE};
  ksl_test::dimension d1 = ksl_test::dimension_of(KSL_DISTANCE, 2);
  ksl_test::dimension r1 = ksl_test::dimension_of(KSL_RADIUS, 1);
  // Held by pointer so that the system can be destroyed in mid-test, while the application objects
  // are still alive and the recorder can be read afterwards.
  auto sys = std::make_unique<dimension_system>();
  geometry_node* ga = sys->add_g(&a);
  geometry_node* gb = sys->add_g(&b);
  sys->add_d(&d1, ga, gb);
  sys->add_r(&r1, gb);
  sys->evaluate(0, nullptr, KSL_STANDARD_SOLVE);
  int before = ksl_test::rec().total();
  sys.reset();  // everything freed (checked by the leak sanitizer)
  EXPECT_EQ(ksl_test::rec().total(), before);
}

// Values that differ from the expected ones are planted first, so a constructor that skipped one
// of them would show. The fixture would not do here, since its system is built before the test
// body runs.
TEST(DimensionSystemRelease, CreationResetsKitWideValues) {
  kit().mark_mask = 0x5;
  kit().configuration_index = 0;
  kit().res_linear = 1.0;
  dimension_system sys;
  EXPECT_EQ(kit().mark_mask, 0u);
  EXPECT_EQ(kit().configuration_index, 1);
  EXPECT_EQ(kit().res_linear, kDefaultResLinear);
}

}  // namespace
}  // namespace ksl
