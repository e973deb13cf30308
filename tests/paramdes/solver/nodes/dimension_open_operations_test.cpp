// The dimension node's ends outside a numeric system and its value taken
// from a value variable; the candidate's automatic-dimension calls; the
// present value of point and line pairs measured by the pair measures.
#include <gtest/gtest.h>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/node_link.h"
#include "paramdes/solver/nodes/variable_node.h"
#include "paramdes/solver/numeric/numeric_system.h"
#include "tests/paramdes/solver/graph_fixture.h"

namespace ksl {
namespace {

class DimensionOpenOperationsTest : public ksl_test::GraphTest {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    GraphTest::SetUp();
  }
};

TEST_F(DimensionOpenOperationsTest, EndOutsideTheNumericSystemIsHiddenOrQueued) {
  // Which end the dimension lets go of: the first end outside the system,
  // else the second, else none.
  struct row {
    const char* what;
    bool first_inside, second_inside;
    int hidden;  // 0 none, 1 the first link, 2 the second
  } rows[] = {
      {"both outside", false, false, 1},
      {"first inside", true, false, 2},
      {"second inside", false, true, 1},
      {"both inside", true, true, 0},
  };
  for (const row& r : rows) {
    geometry_node* a = add(KSL_POINT, {0, 0});
    geometry_node* b = add(KSL_POINT, {3, 4});
    d_node* d = join(KSL_DISTANCE, a, b, 5);
    numeric_system ns(nullptr, 0);
    if (r.first_inside) ns.add_geometry(&a->geometry, a);
    if (r.second_inside) ns.add_geometry(&b->geometry, b);
    d->queue_unsolved(&ns, &cs().queue_list);
    EXPECT_EQ(a->list() == &cs().queue_list, r.hidden == 1) << r.what;
    EXPECT_EQ(b->list() == &cs().queue_list, r.hidden == 2) << r.what;
    d->hide_unsolved_links(&ns);
    EXPECT_EQ(d->link1()->hidden != 0, r.hidden == 1) << r.what;
    EXPECT_EQ(d->link2()->hidden != 0, r.hidden == 2) << r.what;
  }
}

TEST_F(DimensionOpenOperationsTest, PresentValueComesFromTheValueVariable) {
  geometry_node* a = add(KSL_POINT, {0, 0});
  geometry_node* b = add(KSL_POINT, {3, 4});
  d_node* d = join(KSL_DISTANCE, a, b, 5);
  EXPECT_DOUBLE_EQ(d->present_value(), 5.0);
  auto* v = new variable_node(nullptr, &cs().geometry_list, d, 1);
  v->set_value(7.5);
  EXPECT_DOUBLE_EQ(d->present_value(), 7.5);
  // Satisfaction is judged against the variable's value.
  EXPECT_FALSE(d->satisfied(0, 0));
  v->set_value(5.0);
  EXPECT_TRUE(d->satisfied(0, 0));
}

TEST_F(DimensionOpenOperationsTest, CandidateWeightAndCreationReachTheApplication) {
  geometry_node* p = add(KSL_POINT, {1, 2});
  geometry_node* c = add(KSL_CIRCLE, {5, 5}, 2.0);
  ad_candidate plain(KSL_DISTANCE, 3.5);
  EXPECT_EQ(plain.weight(p->geometry, c->geometry), 0.0);  // the application's answer
  plain.create(this, nullptr, p->geometry, c->geometry);
  ad_candidate_hp with_help(KSL_TANGENT);
  auto* h = new point_help_point;
  h->set_point({4, 6});
  with_help.set_first_help_point(h, &c->geometry);
  with_help.weight(c->geometry, p->geometry);
  with_help.create(this, nullptr, c->geometry, p->geometry);
  EXPECT_EQ(ksl_test::rec().count("autodim_weight"), 2);
  EXPECT_EQ(ksl_test::rec().count("automatic_dimension"), 2);
}

TEST_F(DimensionOpenOperationsTest, PointAndLinePairsMeasureTheirPresentValue) {
  // Without help points (orientation 0) and between two lines the value is
  // the signed pair measure, the first geometry at the first end.
  geometry_node* p = add(KSL_POINT, {2, 3});
  geometry_node* q = add(KSL_POINT, {5, 7});
  geometry_node* l = add(KSL_LINE, {0, 0}, 1.0, {1, 0});
  geometry_node* m = add(KSL_LINE, {0, -2}, 1.0, {-1, 0});
  ksl_test::dimension dd = ksl_test::dimension_of(KSL_DISTANCE, 1.0);
  struct row {
    const char* what;
    geometry_node* g1;
    geometry_node* g2;
    int side;
    double expected;
  } rows[] = {
      {"point-point", p, q, 0, 5.0},
      {"point-line", p, l, 1, -3.0},  // below the line's perp side: negative
      {"point-line, side 2", p, l, 2, 3.0},
      {"line-point", l, p, 1, -3.0},
      {"parallel lines", l, m, 1, 2.0},
  };
  for (const row& r : rows) {
    dimension_record rec(&dd, nullptr);
    rec.flags1 = r.side;
    double v = 0;
    ASSERT_TRUE(d_current_value(&v, r.g1->geometry, r.g2->geometry, rec, 0, false, 0.0))
        << r.what;
    EXPECT_NEAR(v, r.expected, 1e-12) << r.what;
  }
  // Crossing lines have no measure.
  geometry_node* n = add(KSL_LINE, {0, 0}, 1.0, {0, 1});
  dimension_record rec(&dd, nullptr);
  double v = 0;
  EXPECT_FALSE(d_current_value(&v, l->geometry, n->geometry, rec, 0, false, 0.0));
}

}  // namespace
}  // namespace ksl
