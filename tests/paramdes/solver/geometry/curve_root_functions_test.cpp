// The curve root functions of the two-dimension curve placements: their
// derivatives, brackets, the Newton steps they drive, and the tangency
// watch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "paramdes/solver/geometry/curve_root_functions.h"
#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

// A cusp at t = 0: no tangent there.
void cusp(double t, vec* p, vec* d1, vec* d2) {
  if (p) *p = {t * t, t * t * t};
  if (d1) *d1 = {2 * t, 3 * t * t};
  if (d2) *d2 = {2, 6 * t};
}

class CurveRootFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ksl_test::reset_kit();
    curve.curve = ksl_test::parabola;
  }
  geometry curve{KSL_PARAMETRIC};
  geometry ellipse{KSL_ELLIPSE, {1, -2}, {0.6, 0.8}, 3, 1};
  geometry point{KSL_POINT, {0.5, 3}};
};

// df against central differences of f.
void check_1d(root_function_1d& fn, double t, const char* what) {
  const double h = 1e-6;
  double f = 0, df = 0, fp = 0, fm = 0, dummy = 0;
  ASSERT_TRUE(fn.value(&f, &df, t)) << what;
  fn.value(&fp, &dummy, t + h);
  fn.value(&fm, &dummy, t - h);
  EXPECT_NEAR(df, (fp - fm) / (2 * h), 1e-5 * (1 + std::fabs(df))) << what;
}

void check_2d(root_function_2d& fn, double x, double y, const char* what) {
  const double h = 1e-6;
  double f, g, fx, fy, gx, gy, d[4];
  ASSERT_TRUE(fn.value(&f, &g, &fx, &fy, &gx, &gy, x, y)) << what;
  double f1, g1, f2, g2;
  fn.value(&f1, &g1, &d[0], &d[1], &d[2], &d[3], x + h, y);
  fn.value(&f2, &g2, &d[0], &d[1], &d[2], &d[3], x - h, y);
  EXPECT_NEAR(fx, (f1 - f2) / (2 * h), 1e-5 * (1 + std::fabs(fx))) << what << " df/dx";
  EXPECT_NEAR(gx, (g1 - g2) / (2 * h), 1e-5 * (1 + std::fabs(gx))) << what << " dg/dx";
  fn.value(&f1, &g1, &d[0], &d[1], &d[2], &d[3], x, y + h);
  fn.value(&f2, &g2, &d[0], &d[1], &d[2], &d[3], x, y - h);
  EXPECT_NEAR(fy, (f1 - f2) / (2 * h), 1e-5 * (1 + std::fabs(fy))) << what << " df/dy";
  EXPECT_NEAR(gy, (g1 - g2) / (2 * h), 1e-5 * (1 + std::fabs(gy))) << what << " dg/dy";
}

TEST_F(CurveRootFunctionsTest, DerivativesMatchTheFunctions) {
  geometry_record rc(&curve), re(&ellipse), rp(&point);
  for (const geometry_record* c : {&rc, &re}) {
    shifted_foot_function a({2, 1}, {0.1, -0.2}, *c);
    offset_circle_function b(rp, {0.1, 0.3}, *c, 2, 0.4);
    tangent_parallel_function d({1, 2}, *c);
    offset_line_function e({0, 1}, {0.6, 0.8}, {0.2, 0}, *c, 0.5, -0.3);
    point_foot_function f({2, 1}, *c);
    tangent_line_function g({2, 1}, *c, 0.5, 0.2);
    for (double t : {-0.7, 0.4, 1.3}) {
      check_1d(a, t, "shifted foot");
      check_1d(b, t, "offset circle");
      check_1d(d, t, "tangent parallel");
      check_1d(e, t, "offset line");
      check_1d(f, t, "point foot");
      check_1d(g, t, "tangent line");
    }
  }
  common_normal_function n({0.3, 0.1}, rc, re);
  offset_curves_function o({0.3, 0.1}, rc, re, 0.2, -0.4);
  common_tangent_function k(rc, re, 0.2, -0.4);
  check_2d(n, 0.6, 2.1, "common normal");
  check_2d(o, 0.6, 2.1, "offset curves");
  check_2d(k, 0.6, 2.1, "common tangent");
}

TEST_F(CurveRootFunctionsTest, BracketsComeFromTheCurveOnly) {
  curve.has_limits = true;
  curve.upper = 1;
  curve.lower = 0;
  geometry_record rc(&curve), re(&ellipse);
  point_foot_function on_curve({0, 0}, rc);
  EXPECT_EQ(on_curve.limits_flag, 1);
  EXPECT_EQ(on_curve.lower, 0);
  EXPECT_EQ(on_curve.upper, 1);
  point_foot_function on_ellipse({0, 0}, re);
  EXPECT_EQ(on_ellipse.limits_flag, 0);
  EXPECT_EQ(on_ellipse.lower, -1e10);
  EXPECT_EQ(on_ellipse.upper, 1e10);
  common_normal_function pair({0, 0}, re, rc);
  EXPECT_EQ(pair.x_limits_flag, 0);
  EXPECT_EQ(pair.y_limits_flag, 1);
  EXPECT_EQ(pair.y_upper, 1);

  // The tangent parallel to (1, -1) is at t = -0.5, outside [0, 1]: the
  // first aim below 0 is clamped to 0, the second ends the run there.
  tangent_parallel_function below({1, -1}, rc);
  double t = 7;
  EXPECT_FALSE(newton_1d(&t, below, 0.4));
  EXPECT_EQ(t, 0.0);
  // Without limits the same search finds it.
  curve.has_limits = false;
  tangent_parallel_function free_search({1, -1}, rc);
  EXPECT_TRUE(newton_1d(&t, free_search, 0.4));
  EXPECT_NEAR(t, -0.5, 1e-9);
}

// Records every parameter the solver asks for.
struct recording_tangent : tangent_parallel_function {
  using tangent_parallel_function::tangent_parallel_function;
  bool value(double* f, double* df, double t) override {
    trials.push_back(t);
    return tangent_parallel_function::value(f, df, t);
  }
  std::vector<double> trials;
};

TEST_F(CurveRootFunctionsTest, OvershootingStepsAreHalved) {
  // f = -2t / sqrt(1 + 4t^2) flattens away from its root at 0: the Newton
  // step from 1 (to -4) makes |f| larger and is halved twice.
  geometry_record rc(&curve);
  recording_tangent fn(vec{1, 0}, rc);
  double t = 9;
  ASSERT_TRUE(newton_1d(&t, fn, 1.0));
  EXPECT_NEAR(t, 0, 1e-9);
  ASSERT_GE(fn.trials.size(), 4u);
  EXPECT_DOUBLE_EQ(fn.trials[0], 1.0);
  EXPECT_NEAR(fn.trials[1], -4.0, 1e-12);
  EXPECT_NEAR(fn.trials[2], -1.5, 1e-12);
  EXPECT_NEAR(fn.trials[3], -0.25, 1e-12);
}

TEST_F(CurveRootFunctionsTest, ACuspCannotBeEvaluated) {
  curve.curve = cusp;
  geometry_record rc(&curve);
  point_foot_function fn({1, 1}, rc);
  double f = 5, df = 5;
  EXPECT_FALSE(fn.value(&f, &df, 0.0));
  EXPECT_EQ(f, 5);
  double t = 3;
  EXPECT_FALSE(newton_1d(&t, fn, 0.0));
  EXPECT_EQ(t, 3);
}

TEST_F(CurveRootFunctionsTest, TangencyWatchKeepsTheFirstOrTheLastHit) {
  // Q below the vertex of the ksl_test::parabola: at t = 0 it lies on the normal.
  geometry below{KSL_POINT, {0, -1}};
  geometry_record rc(&curve), rb(&below);
  double f, df;
  offset_circle_function circle(rb, {0, 0}, rc, 1, 0);
  tangent_line_function line({0, -1}, rc, 1, 0);
  for (double t : {0.7, 0.0, 1e-12, 0.9}) {
    circle.value(&f, &df, t);
    line.value(&f, &df, t);
  }
  EXPECT_EQ(circle.watch, 1);
  EXPECT_EQ(circle.watch_t, 0.0);  // the first hit
  EXPECT_EQ(line.watch, 1);
  EXPECT_EQ(line.watch_t, 1e-12);  // the last hit

  // A zero connecting vector counts as (1, 0): across the normal at the
  // vertex, so no hit.
  geometry vertex{KSL_POINT, {0, 0}};
  geometry_record rv(&vertex);
  offset_circle_function at_vertex(rv, {0, 0}, rc, 1, 0);
  at_vertex.value(&f, &df, 0.0);
  EXPECT_EQ(at_vertex.watch, 0);
}

TEST_F(CurveRootFunctionsTest, PairsSolveToTheirRoots) {
  // The ksl_test::parabola and the ellipse below it: parallel normals at the
  // vertices (0, 0) and (1, -1).
  geometry low{KSL_ELLIPSE, {1, -2}, {1, 0}, 3, 1};
  geometry_record rc(&curve), re(&low);
  common_normal_function n({-1, 1}, rc, re);
  double x = 0, y = 0;
  ASSERT_TRUE(newton_2d(&x, &y, n, 0.2, 1.4));
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(std::remainder(y, 2 * 3.141592653589793) - 3.141592653589793 / 2, 0, 1e-9);
  // Offset points a given vector apart.
  offset_curves_function o({0, 3}, rc, re, 0, 0);
  ASSERT_TRUE(newton_2d(&x, &y, o, -1.2, 2.4));
  double f, g, d[4];
  o.value(&f, &g, &d[0], &d[1], &d[2], &d[3], x, y);
  EXPECT_LT(std::hypot(f, g), 1e-8);
  EXPECT_NEAR(x, -1.28, 0.01);
}

}  // namespace
}  // namespace ksl
