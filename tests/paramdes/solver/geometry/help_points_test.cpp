// Help points on curves, and the curve parameters of contacts that the
// equation terms ask for.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

class HelpPointsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
};

TEST_F(HelpPointsTest, FactoryAndCopies) {
  geometry el{KSL_ELLIPSE, {1, 1}, {1, 0}, 3, 1}, curve{KSL_PARAMETRIC}, pt{KSL_POINT};
  geometry c{KSL_CIRCLE}, carried{KSL_CIRCLE};
  curve.curve = ksl_test::parabola;
  geometry_record re(&el), rk(&curve), rp(&pt), rc(&c), rcc(&carried);
  rcc.type = kCarriedRadiusCircle;
  EXPECT_FALSE(new_help_point(re)->is_point());
  EXPECT_FALSE(new_help_point(rk)->is_point());
  EXPECT_TRUE(new_help_point(rp)->is_point());
  EXPECT_TRUE(new_help_point(rc)->is_point());
  EXPECT_TRUE(new_help_point(rcc)->is_point());

  point_help_point p;
  p.set_point({2, 3});
  p.set_parameter(5);  // a point help point has no parameter
  EXPECT_EQ(p.parameter(), 0.0);
  curve_help_point h(rk);
  h.set_parameter(2);
  p.copy(h);  // takes only the point
  EXPECT_EQ(p.point().x, 2);
  EXPECT_EQ(p.point().y, 4);
  h.copy(p);  // the point form answers 0.0 as its parameter
  EXPECT_EQ(h.parameter(), 0.0);
}

TEST_F(HelpPointsTest, SettingAPointOnACurve) {
  geometry el{KSL_ELLIPSE, {1, 1}, {0, 1}, 3, 1}, curve{KSL_PARAMETRIC};
  curve.curve = ksl_test::parabola;
  geometry_record re(&el), rk(&curve);
  // On an ellipse: the parameter of the point's direction from the centre
  // (the major axis points along +y here).
  curve_help_point he(re);
  he.set_point({1, 5});
  EXPECT_NEAR(he.parameter(), 0.0, 1e-12);
  he.set_point({0, 1});
  EXPECT_NEAR(he.parameter(), kPi / 2, 1e-12);
  EXPECT_NEAR(he.point().x, 0, 1e-12);
  // A parametric curve keeps its parameter.
  curve_help_point hk(rk);
  hk.set_parameter(0.5);
  hk.set_point({3, 9});
  EXPECT_EQ(hk.parameter(), 0.5);
}

TEST_F(HelpPointsTest, ContactParametersWithoutHelpPointsUseTheEllipsesNearestPair) {
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1}, ln{KSL_LINE, {0, 4}, {1, 0}};
  geometry other{KSL_ELLIPSE, {0, 4}, {1, 0}, 2, 1}, set{KSL_SET};
  geometry_record re(&el), rl(&ln), ro(&other), rs(&set);
  dimension_record none(nullptr, new ad_candidate(KSL_DISTANCE, 1));
  double t = -1, t2 = -1;
  ASSERT_TRUE(d_contact_parameter(&t, re, none, rl));
  EXPECT_NEAR(t, kPi / 2, 1e-12);
  ASSERT_TRUE(d_contact_parameters(&t, &t2, re, ro, none));
  EXPECT_NEAR(std::remainder(t - kPi / 2, 2 * kPi), 0, 1e-8);
  EXPECT_NEAR(std::remainder(t2 - 3 * kPi / 2, 2 * kPi), 0, 1e-8);
  // No pair with a set; a first geometry that is not an ellipse has no
  // nearest-pair routine.
  t = -1;
  EXPECT_FALSE(d_contact_parameter(&t, re, none, rs));
  EXPECT_FALSE(d_contact_parameter(&t, rl, none, re));
  EXPECT_EQ(t, -1);
}

}  // namespace
}  // namespace ksl
