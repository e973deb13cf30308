// Parametric curves: brackets from the curve's limits, feet, tangent
// points, touching pairs, contacts with every kind of geometry, and the foot
// condition with its derivatives.
#include "paramdes/solver/geometry/parametric_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/ellipse.h"
#include "paramdes/solver/geometry/measurements.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/geometry/shapes.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

// y = x^2.

// y = 5 - x^2.
void cap(double t, vec* p, vec* d1, vec* d2) {
  if (p) *p = {t, 5 - t * t};
  if (d1) *d1 = {1, -2 * t};
  if (d2) *d2 = {0, -2};
}

geometry curve_of(void (*f)(double, vec*, vec*, vec*)) {
  geometry g{KSL_PARAMETRIC};
  g.curve = f;
  return g;
}

using ksl_test::expect_vec;

class ParametricCurveTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
};

TEST_F(ParametricCurveTest, BracketsComeFromTheCurvesLimits) {
  geometry free_curve = curve_of(ksl_test::parabola), limited = curve_of(ksl_test::parabola);
  limited.has_limits = true;
  limited.upper = 2;  // the first value is always the upper end
  limited.lower = -1;
  geometry_record rf(&free_curve), rl(&limited);
  parametric_foot_function a({0, 0}, rf);
  EXPECT_EQ(a.limits_flag, 0);
  EXPECT_EQ(a.lower, -1e10);
  EXPECT_EQ(a.upper, 1e10);
  parametric_line_function b({0, 0}, {1, 0}, rl);
  EXPECT_EQ(b.limits_flag, 1);
  EXPECT_EQ(b.lower, -1);
  EXPECT_EQ(b.upper, 2);
  parametric_curve_function c(rl, rf);
  EXPECT_EQ(c.x_limits_flag, 1);
  EXPECT_EQ(c.x_lower, -1);
  EXPECT_EQ(c.y_limits_flag, 0);
  EXPECT_EQ(c.y_upper, 1e10);
  geometry el{KSL_ELLIPSE, {0, 0}, {1, 0}, 3, 1};
  geometry_record re(&el);
  parametric_ellipse_function d(rl, re);
  EXPECT_EQ(d.x_upper, 2);
  EXPECT_EQ(d.y_limits_flag, 1);
  EXPECT_EQ(d.y_lower, -1e10);
}

TEST_F(ParametricCurveTest, FeetAndTangentPoints) {
  geometry g = curve_of(ksl_test::parabola);
  geometry_record r(&g);
  vec p;
  double t = 0;
  // The foot of (0, 2): t^2 = 1.5.
  ASSERT_TRUE(parametric_foot({0, 2}, 1, r, &p, &t));
  EXPECT_NEAR(t, std::sqrt(1.5), 1e-8);
  expect_vec(p, t, t * t, 1e-12);
  // The tangent parallel to (1, 2) is at t = 1.
  ASSERT_TRUE(parametric_tangent_point({9, 9}, {1, 2}, 3, r, &p, nullptr));
  expect_vec(p, 1, 1, 1e-8);

  // Within the limits 2 to 3 neither exists: the Newton point lies below
  // the bracket twice.  The fallbacks are the given point and the start.
  g.has_limits = true;
  g.upper = 3;
  g.lower = 2;
  t = -7;
  EXPECT_FALSE(parametric_foot({0, 0}, 2.5, r, &p, &t));
  expect_vec(p, 0, 0, 0);
  EXPECT_EQ(t, 2.5);
  EXPECT_FALSE(parametric_tangent_point({4, 4}, {1, 0}, 2.5, r, &p, &t));
  expect_vec(p, 4, 4, 0);
  EXPECT_EQ(t, 2.5);
}

TEST_F(ParametricCurveTest, CurveDataFollowsTheConfiguration) {
  geometry g = curve_of(ksl_test::parabola);
  g.d = {0, 3};
  geometry_record r(&g);
  current_config(r).translate({1, 0});
  vec p, d1, d;
  g_curve_evaluate(&p, &d1, nullptr, r, 1.0);
  expect_vec(p, 2, 1, 0);
  expect_vec(d1, 1, 2, 0);
  g_parametric_direction(&d, r);
  expect_vec(d, 0, 1, 0);
  EXPECT_FALSE(g_parametric_limits(&p.x, &p.y, r));
}

TEST_F(ParametricCurveTest, ContactsWithEveryKindOfGeometry) {
  geometry g = curve_of(ksl_test::parabola);
  geometry pt{KSL_POINT, {0, 2}}, ln{KSL_LINE, {0, -1}, {1, 0}};
  geometry circle{KSL_CIRCLE, {0, 3}, {1, 0}, 1}, el{KSL_ELLIPSE, {0, -3}, {1, 0}, 2, 1};
  geometry other = curve_of(cap), set{KSL_SET};
  geometry_record r(&g), rp(&pt), rl(&ln), rc(&circle), re(&el), ro(&other), rs(&set);
  curve_help_point h(r);
  point_help_point q;

  h.t = 1;
  ASSERT_TRUE(contact_points(r, h, rp, q, h, q));
  EXPECT_NEAR(h.t, std::sqrt(1.5), 1e-8);
  expect_vec(q.point(), 0, 2, 0);

  h.t = 0.5;
  ASSERT_TRUE(contact_points(rl, q, r, h, q, h));  // roles exchanged
  EXPECT_NEAR(h.t, 0, 1e-9);
  expect_vec(q.point(), 0, -1, 1e-9);

  // A circle on the axis: the foot of its centre is the vertex; the contact
  // is the circle point nearer its help point.
  h.t = 0.1;
  q.p = {0, 0};
  ASSERT_TRUE(contact_points(r, h, rc, q, h, q));
  EXPECT_NEAR(h.t, 0, 1e-9);
  expect_vec(q.point(), 0, 2, 1e-9);

  // The ellipse below: the vertices face each other.
  curve_help_point he(re);
  h.t = 0.3;
  he.t = kPi / 2 - 0.3;
  ASSERT_TRUE(contact_points(r, h, re, he, h, he));
  EXPECT_NEAR(h.t, 0, 1e-8);
  expect_vec(he.point(), 0, -2, 1e-8);

  // Two curves: the vertices (0, 0) and (0, 5).
  curve_help_point ho(ro);
  h.t = 0.3;
  ho.t = -0.2;
  ASSERT_TRUE(contact_points(r, h, ro, ho, h, ho));
  EXPECT_NEAR(h.t, 0, 1e-8);
  EXPECT_NEAR(ho.t, 0, 1e-8);

  // A set has no contact, in either order.
  point_help_point hs;
  EXPECT_EQ(contact_points(r, h, rs, hs, h, hs), FALSE);
  EXPECT_EQ(contact_points(rs, hs, r, h, hs, h), FALSE);
}

TEST_F(ParametricCurveTest, ACircleCentredOnTheCurveTakesTheCurvesNormal) {
  geometry g = curve_of(ksl_test::parabola), circle{KSL_CIRCLE, {1, 1}, {1, 0}, 0.5};
  geometry_record r(&g), rc(&circle);
  curve_help_point h(r);
  point_help_point q;
  h.t = 1.2;
  q.p = {2, 0};  // on the side of perp(c') = (2, -1) / sqrt 5
  ASSERT_TRUE(contact_points(r, h, rc, q, h, q));
  EXPECT_NEAR(h.t, 1, 1e-8);
  vec u = vec_unit({2, -1});
  expect_vec(q.point(), 1 + 0.5 * u.x, 1 + 0.5 * u.y, 1e-8);
  q.p = {0, 2};
  ASSERT_TRUE(contact_points(r, h, rc, q, h, q));
  expect_vec(q.point(), 1 - 0.5 * u.x, 1 - 0.5 * u.y, 1e-8);
}

TEST_F(ParametricCurveTest, ExtremesAlongADirection) {
  geometry g = curve_of(cap);
  geometry_record r(&g);
  vec p1, p2;
  int count = 0;
  // The top of the cap is its extreme along +y: the tangent there is
  // perpendicular to y.
  ASSERT_TRUE(extreme_points(r, nullptr, {0, 1}, &p1, &p2, &count));
  EXPECT_EQ(count, 1);
  expect_vec(p1, 0, 5, 1e-9);
}

TEST_F(ParametricCurveTest, FootResidualAndItsDerivatives) {
  geometry g = curve_of(ksl_test::parabola);
  geometry pt{KSL_POINT, {0.5, 2}}, ln{KSL_LINE, {0, 0}, {0.6, 0.8}}, set{KSL_SET};
  geometry other = curve_of(cap);
  geometry_record r(&g), rp(&pt), rl(&ln), rs(&set), ro(&other);
  const double t = 0.7, u = 0.4, h = 1e-6;
  partials b1(&r), b2(&rp);

  // Point row: along the curve parameter and the point's own position.
  curve_foot_jacobian(b1, b2, t, 0, false);
  double d_t = (curve_foot_residual(r, rp, t + h, 0, false) -
                curve_foot_residual(r, rp, t - h, 0, false)) / (2 * h);
  EXPECT_NEAR(b1.curve_partial, d_t, 1e-6);
  double before = curve_foot_residual(r, rp, t, 0, false);
  pt.p.x += h;
  double moved = curve_foot_residual(r, rp, t, 0, false);
  pt.p.x -= h;
  EXPECT_NEAR(b2.partial[0], (moved - before) / h, 1e-6);
  EXPECT_DOUBLE_EQ(b1.partial[0], -b2.partial[0]);

  // Line row: angular, scaled by the angle scale.
  partials l1(&r), l2(&rl);
  curve_foot_jacobian(l1, l2, t, 0, false);
  d_t = (curve_foot_residual(r, rl, t + h, 0, false) - curve_foot_residual(r, rl, t - h, 0, false)) /
        (2 * h);
  EXPECT_NEAR(l1.curve_partial, d_t, 1e-5 * angle_scale());

  // Two curves, both rows.
  for (bool tangent : {false, true}) {
    partials c1(&r), c2(&ro);
    curve_foot_jacobian(c1, c2, t, u, tangent);
    double dt = (curve_foot_residual(r, ro, t + h, u, tangent) -
                 curve_foot_residual(r, ro, t - h, u, tangent)) / (2 * h);
    double du = (curve_foot_residual(r, ro, t, u + h, tangent) -
                 curve_foot_residual(r, ro, t, u - h, tangent)) / (2 * h);
    double scale = tangent ? angle_scale() : 1.0;
    EXPECT_NEAR(c1.curve_partial, dt, 1e-6 * scale) << tangent;
    EXPECT_NEAR(c2.curve_partial, du, 1e-6 * scale) << tangent;
  }

  // Against a set: 0 and no partials.
  partials s1(&r), s2(&rs);
  s1.partial[0] = 9;
  EXPECT_EQ(curve_foot_residual(r, rs, t, 0, false), 0.0);
  curve_foot_jacobian(s1, s2, t, 0, false);
  EXPECT_EQ(s1.partial[0], 0.0);
  EXPECT_EQ(s1.curve_partial, 0.0);
}

}  // namespace
}  // namespace ksl
