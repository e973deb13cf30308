// The safeguarded Newton iterations on a table of small functions: roots
// found, brackets clamped once per end, halving of rejected steps, the
// singular Jacobian, and the acceptance tests that decide after running out
// of iterations.
#include "paramdes/solver/geometry/root_finders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ksl {
namespace {

// f and f' from lambdas; acceptable within a tolerance (negative: never).
struct fn1 : root_function_1d {
  std::function<double(double)> f, df;
  double accept_below = -1.0;
  int calls = 0;
  bool fail_at_start = false;
  bool value(double* v, double* d, double x) override {
    ++calls;
    if (fail_at_start) return false;
    *v = f(x);
    *d = df(x);
    return true;
  }
  bool acceptable(double v, double) override { return std::fabs(v) < accept_below; }
};

struct Case1d {
  const char* name;
  std::function<double(double)> f, df;
  double lower, upper, x0;
  double accept_below;
  bool expect_ok;
  double expect_x;  // NAN: not checked
};

TEST(RootFinders, Newton1dTable) {
  const Case1d cases[] = {
      {"square root of 2", [](double x) { return x * x - 2.0; }, [](double x) { return 2 * x; },
       -1e10, 1e10, 1.0, 1e-12, true, std::sqrt(2.0)},
      {"linear, exact in one step", [](double x) { return 3.0 * x - 6.0; },
       [](double) { return 3.0; }, -1e10, 1e10, 0.0, -1.0, true, 2.0},
      {"cosine fixed point", [](double x) { return std::cos(x) - x; },
       [](double x) { return -std::sin(x) - 1.0; }, -1e10, 1e10, 1.0, 1e-12, true,
       0.7390851332151607},
      // The root lies below the bracket: the first Newton point is clamped to
      // the lower end, the second one beyond it again fails.
      {"root below the bracket", [](double x) { return x + 100.0; }, [](double) { return 1.0; },
       0.0, 1e10, 5.0, -1.0, false, 0.0},
      {"root above the bracket", [](double x) { return x - 100.0; }, [](double) { return 1.0; },
       -1e10, 10.0, 5.0, -1.0, false, 10.0},
      // No root: nothing converges, the start is not acceptable.
      {"no root", [](double x) { return x * x + 1.0; }, [](double x) { return 2 * x; }, -1e10,
       1e10, 0.5, -1.0, false, NAN},
      // No root, but the start is acceptable: it wins over the end point.
      {"acceptable start", [](double x) { return x * x + 1.0; }, [](double x) { return 2 * x; },
       -1e10, 1e10, 0.5, 1.3, true, 0.5},
  };
  for (const Case1d& c : cases) {
    SCOPED_TRACE(c.name);
    fn1 fn;
    fn.f = c.f;
    fn.df = c.df;
    fn.lower = c.lower;
    fn.upper = c.upper;
    fn.accept_below = c.accept_below;
    double x = -777.0;
    EXPECT_EQ(newton_1d(&x, fn, c.x0), c.expect_ok);
    if (!std::isnan(c.expect_x)) {
      EXPECT_NEAR(x, c.expect_x, 1e-12);
    }
  }
}

TEST(RootFinders, Newton1dStartPoints) {
  fn1 fn;
  fn.f = [](double x) { return x - 1.0; };
  fn.df = [](double) { return 1.0; };
  double x = 0.0;
  // Converged at the start: one evaluation, x0 stays.
  EXPECT_TRUE(newton_1d(&x, fn, 1.0));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(fn.calls, 1);
  // An evaluation failure at the start writes nothing.
  fn.fail_at_start = true;
  x = -5.0;
  EXPECT_FALSE(newton_1d(&x, fn, 3.0));
  EXPECT_EQ(x, -5.0);
}

TEST(RootFinders, Newton1dClampsOncePerEnd) {
  // f = atan(x - 3): from 0 the Newton point overshoots far beyond 3; with
  // the bracket [-1, 4] it is clamped to the upper end first, and the
  // iteration continues inside and converges (once per end is allowed).
  fn1 fn;
  fn.f = [](double x) { return std::atan(x - 3.0); };
  fn.df = [](double x) { return 1.0 / (1.0 + (x - 3.0) * (x - 3.0)); };
  fn.lower = -1.0;
  fn.upper = 4.0;
  fn.accept_below = 1e-12;
  double x = 0.0;
  EXPECT_TRUE(newton_1d(&x, fn, 0.0));
  EXPECT_NEAR(x, 3.0, 1e-12);
}

TEST(RootFinders, Newton1dHalvesRejectedSteps) {
  // atan from 2 away from the root: the full Newton step overshoots to a
  // larger residual and is halved until it improves.
  fn1 fn;
  fn.f = [](double x) { return std::atan(x); };
  fn.df = [](double x) { return 1.0 / (1.0 + x * x); };
  fn.accept_below = 1e-12;
  double x = 0.0;
  EXPECT_TRUE(newton_1d(&x, fn, 2.0));
  EXPECT_NEAR(x, 0.0, 1e-12);
  EXPECT_GT(fn.calls, 6);  // some trials were rejected
}

struct fn2 : root_function_2d {
  std::function<void(double, double, double*)> f;  // f, g, fx, fy, gx, gy
  double accept_below = -1.0;
  int calls = 0;
  bool value(double* f_, double* g, double* fx, double* fy, double* gx, double* gy, double x,
             double y) override {
    ++calls;
    double v[6];
    f(x, y, v);
    *f_ = v[0];
    *g = v[1];
    *fx = v[2];
    *fy = v[3];
    *gx = v[4];
    *gy = v[5];
    return true;
  }
  bool acceptable(double a, double b) override {
    return std::fabs(a) < accept_below && std::fabs(b) < accept_below;
  }
};

TEST(RootFinders, Newton2dTable) {
  struct Case {
    const char* name;
    std::function<void(double, double, double*)> f;
    double x0, y0, accept;
    bool ok;
    double ex, ey;
  };
  const Case cases[] = {
      {"circle meets diagonal",
       [](double x, double y, double* v) {
         v[0] = x * x + y * y - 4.0;
         v[1] = x - y;
         v[2] = 2 * x;
         v[3] = 2 * y;
         v[4] = 1;
         v[5] = -1;
       },
       1.0, 2.0, 1e-12, true, std::sqrt(2.0), std::sqrt(2.0)},
      {"linear pair",
       [](double x, double y, double* v) {
         v[0] = x + 2 * y - 5;
         v[1] = 3 * x - y - 1;
         v[2] = 1;
         v[3] = 2;
         v[4] = 3;
         v[5] = -1;
       },
       0.0, 0.0, -1.0, true, 1.0, 2.0},
      // Singular Jacobian: the loop ends at once; nothing is acceptable.
      {"singular",
       [](double x, double y, double* v) {
         v[0] = x + y - 1;
         v[1] = 2 * x + 2 * y - 2;
         v[2] = 1;
         v[3] = 1;
         v[4] = 2;
         v[5] = 2;
       },
       3.0, 3.0, -1.0, false, 0, 0},
      // The y part already holds: every rejected step stops its halving at
      // once (dy = 0) and is retried with the trial's Jacobian; on the
      // Newton cycle of x^3 - 2x + 2 from 0 nothing converges.
      {"y step zero",
       [](double x, double y, double* v) {
         v[0] = x * x * x - 2 * x + 2;
         v[1] = y;
         v[2] = 3 * x * x - 2;
         v[3] = 0;
         v[4] = 0;
         v[5] = 1;
       },
       0.0, 0.0, 1e-12, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fn2 fn;
    fn.f = c.f;
    fn.accept_below = c.accept;
    double x = -99, y = -99;
    EXPECT_EQ(newton_2d(&x, &y, fn, c.x0, c.y0), c.ok);
    if (c.ok) {
      EXPECT_NEAR(x, c.ex, 1e-10);
      EXPECT_NEAR(y, c.ey, 1e-10);
    } else {
      EXPECT_EQ(x, -99);  // unwritten
      EXPECT_EQ(y, -99);
    }
  }
}

TEST(RootFinders, Newton2dSingularStartAcceptable) {
  fn2 fn;
  fn.f = [](double x, double y, double* v) {
    v[0] = 1e-3;
    v[1] = 1e-3;
    v[2] = v[3] = v[4] = v[5] = 0;
  };
  fn.accept_below = 1e-2;
  double x = 0, y = 0;
  EXPECT_TRUE(newton_2d(&x, &y, fn, 4.0, 5.0));
  EXPECT_EQ(x, 4.0);
  EXPECT_EQ(y, 5.0);
  EXPECT_EQ(fn.calls, 1);
}

TEST(RootFinders, Newton2dClampsToBracket) {
  // Root at (10, 1) but x may not pass 3: the iterate is held at the bound
  // and the end point is judged by the acceptance test.
  fn2 fn;
  fn.f = [](double x, double y, double* v) {
    v[0] = x - 10;
    v[1] = y - 1;
    v[2] = 1;
    v[3] = 0;
    v[4] = 0;
    v[5] = 1;
  };
  fn.x_upper = 3.0;
  fn.accept_below = 8.0;
  double x = 0, y = 0;
  EXPECT_TRUE(newton_2d(&x, &y, fn, 0.0, 0.0));
  EXPECT_EQ(x, 3.0);
  EXPECT_NEAR(y, 1.0, 1e-15);
}

}  // namespace
}  // namespace ksl
