// Dense solvers, the singular value decomposition and the rank test.
#include "paramdes/solver/numeric/dense_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using Matrix = std::vector<double>;

// A x for an m x n matrix.
std::vector<double> times(const Matrix& a, int m, int n, const std::vector<double>& x) {
  std::vector<double> y(m, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) y[i] += a[i * n + j] * x[j];
  return y;
}

// Deterministic, well-spread entries.
Matrix sample_matrix(int m, int n, int seed) {
  Matrix a(static_cast<size_t>(m) * n);
  unsigned state = 12345u + seed;
  for (double& v : a) {
    state = state * 1103515245u + 12345u;
    v = static_cast<double>((state >> 8) % 2001) / 1000.0 - 1.0;
  }
  return a;
}

class DenseMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
};

TEST_F(DenseMatrixTest, HypotSafe) {
  struct Case {
    double a, b, want;
  } cases[] = {{3e200, 4e200, 5e200}, {-3, 4, 5}, {0, 0, 0}, {3e-200, -4e-200, 5e-200}, {0, -2, 2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(hypot_safe(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST_F(DenseMatrixTest, OrderOneAndTwoSolvers) {
  double x[2] = {7, 7};
  double zero = 0, b1 = 4;
  EXPECT_EQ(square_solver_1(&zero, &b1, x).solve(), 0);
  double two = 2;
  ASSERT_EQ(square_solver_1(&two, &b1, x).solve(), 1);
  EXPECT_DOUBLE_EQ(x[0], -2);

  // |det| = 1e-12 <= 1e-11 x 1: singular.
  double near[4] = {1, 1, 1, 1 + 1e-12};
  double b[2] = {1, 2};
  square_solver_2 s2(near, b, x);
  EXPECT_EQ(s2.solve(), 0);
  EXPECT_EQ(s2.determinant, 0.0);

  double a[4] = {2, 1, 1, 3};
  square_solver_2 ok(a, b, x);
  ASSERT_EQ(ok.solve(), 1);
  EXPECT_DOUBLE_EQ(ok.determinant, 5);
  EXPECT_NEAR(2 * x[0] + x[1], -1, 1e-15);
  EXPECT_NEAR(x[0] + 3 * x[1], -2, 1e-15);
}

TEST_F(DenseMatrixTest, LuSolvesInlineAndAllocatedOrders) {
  for (int n : {3, 5, 10, 11, 17}) {
    Matrix a = sample_matrix(n, n, n);
    for (int i = 0; i < n; ++i) a[i * n + i] += 0.5;  // keep it comfortably regular
    std::vector<double> b = times(sample_matrix(n, 1, 100 + n), n, 1, {1.0});
    std::vector<double> x(n);
    lu_solver lu(n, a.data(), b.data(), x.data());
    ASSERT_EQ(lu.solve(), 1) << n;
    EXPECT_EQ(lu.singular, 0);
    std::vector<double> ax = times(a, n, n, x);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(ax[i], -b[i], 1e-12) << n << " row " << i;
  }
}

TEST_F(DenseMatrixTest, LuPivotsAndDetectsSingularMatrices) {
  // A zero leading entry needs a row interchange.
  Matrix pivot = {0, 2, 1, 1, 1, 0, 3, 0, 1};
  std::vector<double> b = {1, 2, 3}, x(3);
  ASSERT_EQ(lu_solver(3, pivot.data(), b.data(), x.data()).solve(), 1);
  std::vector<double> ax = times(pivot, 3, 3, x);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(ax[i], -b[i], 1e-14);

  struct Case {
    const char* name;
    Matrix a;
  } singular[] = {
      {"zero row fails the scale test", {1, 2, 3, 0, 0, 0, 4, 5, 6}},
      {"row negligible against the largest", {1e12, 0, 0, 0, 1, 0, 0, 0, 1e-1}},
      {"third row the sum of the first two", {1, 2, 3, 0, 1, 4, 1, 3, 7}},
      {"dependent only in the last pivot", {2, 0, 0, 0, 3, 0, 0, 0, 1e-13}},
  };
  for (const Case& c : singular) {
    lu_solver lu(3, c.a.data(), b.data(), x.data());
    EXPECT_EQ(lu.solve(), 0) << c.name;
    EXPECT_EQ(lu.singular, 1) << c.name;
  }
}

TEST_F(DenseMatrixTest, DenseSolveSquareAndMinimumNorm) {
  // One equation, two unknowns: G = 25, y = 0.2, x = (0.6, 0.8).
  double j1[2] = {3, 4}, r1 = -5, x2[2];
  ASSERT_EQ(dense_solve(1, 2, j1, &r1, x2), 1);
  EXPECT_DOUBLE_EQ(x2[0], 0.6);
  EXPECT_DOUBLE_EQ(x2[1], 0.8);

  // Two equations, four unknowns: the solution satisfies J x = -r and lies in
  // the row space (orthogonal to both null vectors).
  Matrix j = {1, 0, 1, 0, 0, 1, 0, 1};
  std::vector<double> r = {-2, -4}, x(4);
  ASSERT_EQ(dense_solve(2, 4, j.data(), r.data(), x.data()), 1);
  EXPECT_NEAR(x[0] + x[2], 2, 1e-15);
  EXPECT_NEAR(x[1] + x[3], 4, 1e-15);
  EXPECT_NEAR(x[0] - x[2], 0, 1e-15);
  EXPECT_NEAR(x[1] - x[3], 0, 1e-15);

  // Twelve equations, fifteen unknowns: the normal matrix is allocated.
  Matrix big = sample_matrix(12, 15, 3);
  std::vector<double> rb(12, 1.0), xb(15);
  ASSERT_EQ(dense_solve(12, 15, big.data(), rb.data(), xb.data()), 1);
  std::vector<double> jx = times(big, 12, 15, xb);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(jx[i], -1.0, 1e-10);

  // Square 3 x 3 through the LU solver, and two equal rows: singular.
  Matrix sq = {4, 1, 0, 1, 4, 1, 0, 1, 4};
  std::vector<double> rs = {1, 2, 3}, xs(3);
  ASSERT_EQ(dense_solve(3, 3, sq.data(), rs.data(), xs.data()), 1);
  std::vector<double> sx = times(sq, 3, 3, xs);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(sx[i], -rs[i], 1e-14);
  Matrix twice = {1, 2, 3, 1, 2, 3};
  EXPECT_EQ(dense_solve(2, 3, twice.data(), rs.data(), xs.data()), 0);
}

// More equations than unknowns: a row that says again what the others say
// (consistent) is met with them, as the iteration of a group with a
// redundant dimension needs; inconsistent rows get the least-squares step.
TEST_F(DenseMatrixTest, DenseSolveTallTakesTheLeastSquaresStep) {
  // x = 1, y = 2, and x + y = 3 once more.
  Matrix j = {1, 0, 0, 1, 1, 1};
  std::vector<double> r = {-1, -2, -3}, x(2);
  ASSERT_EQ(dense_solve(3, 2, j.data(), r.data(), x.data()), 1);
  EXPECT_NEAR(x[0], 1.0, 1e-14);
  EXPECT_NEAR(x[1], 2.0, 1e-14);
  // x = 0 and x = 2: the mean.
  Matrix k = {1, 1};
  std::vector<double> q = {0, -2}, y(1);
  ASSERT_EQ(dense_solve(2, 1, k.data(), q.data(), y.data()), 1);
  EXPECT_NEAR(y[0], 1.0, 1e-14);
  // Fifteen rows, twelve unknowns, built from a solution: the normal
  // matrix is allocated and the solution found again.
  Matrix tall = sample_matrix(15, 12, 5);
  std::vector<double> want(12), xt(12);
  for (int c = 0; c < 12; ++c) want[c] = 0.5 * c - 2.0;
  std::vector<double> rt = times(tall, 15, 12, want);
  for (double& v : rt) v = -v;
  ASSERT_EQ(dense_solve(15, 12, tall.data(), rt.data(), xt.data()), 1);
  for (int c = 0; c < 12; ++c) EXPECT_NEAR(xt[c], want[c], 1e-9);
  // Rows said again and a column no row holds: the least-squares step of
  // least norm, which leaves the free unknown where it is.
  Matrix none = {1, 0, 1, 0, 1, 0};
  std::vector<double> r3 = {1, 1, 1}, x3(2);
  ASSERT_EQ(dense_solve(3, 2, none.data(), r3.data(), x3.data()), 1);
  EXPECT_NEAR(x3[0], -1.0, 1e-14);
  EXPECT_NEAR(x3[1], 0.0, 1e-14);
  // x + y = 1 twice, 2x + 2y = 2 once, z = 3 and z = 5: x and y share
  // the step equally, z takes the mean.
  Matrix both = {1, 1, 0, 1, 1, 0, 2, 2, 0, 0, 0, 1, 0, 0, 1};
  std::vector<double> r4 = {-1, -1, -2, -3, -5}, x4(3);
  ASSERT_EQ(dense_solve(5, 3, both.data(), r4.data(), x4.data()), 1);
  EXPECT_NEAR(x4[0], 0.5, 1e-12);
  EXPECT_NEAR(x4[1], 0.5, 1e-12);
  EXPECT_NEAR(x4[2], 4.0, 1e-12);
  // Nothing held at all: singular.
  Matrix zero = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(dense_solve(3, 2, zero.data(), r3.data(), x3.data()), 0);
}

TEST_F(DenseMatrixTest, SvdReconstructsTheMatrix) {
  struct Shape {
    int m, n;
  } shapes[] = {{1, 1}, {3, 3}, {5, 3}, {8, 8}, {12, 7}};
  for (const Shape& sh : shapes) {
    Matrix a = sample_matrix(sh.m, sh.n, sh.m * 31 + sh.n);
    Matrix u = a, v(static_cast<size_t>(sh.n) * sh.n);
    std::vector<double> w(sh.n);
    ASSERT_EQ(svd(u.data(), sh.m, sh.n, w.data(), v.data()), 1);
    for (int k = 0; k < sh.n; ++k) EXPECT_GE(w[k], 0.0);
    for (int i = 0; i < sh.m; ++i) {
      for (int j = 0; j < sh.n; ++j) {
        double s = 0;
        for (int k = 0; k < sh.n; ++k) s += u[i * sh.n + k] * w[k] * v[j * sh.n + k];
        EXPECT_NEAR(s, a[i * sh.n + j], 1e-13) << sh.m << "x" << sh.n;
      }
    }
    for (int p = 0; p < sh.n; ++p) {  // V orthogonal
      for (int q = 0; q < sh.n; ++q) {
        double s = 0;
        for (int k = 0; k < sh.n; ++k) s += v[k * sh.n + p] * v[k * sh.n + q];
        EXPECT_NEAR(s, p == q ? 1.0 : 0.0, 1e-13);
      }
    }
  }
  double wide[6] = {1, 2, 3, 4, 5, 6}, w[3], v[9];
  EXPECT_EQ(svd(wide, 2, 3, w, v), 0);  // fewer rows than columns
}

struct RankCase {
  const char* name;
  int m, n;
  Matrix a;  // m x n
  int rank;
  std::vector<int> flags;  // first m flags; empty: not checked
};

TEST_F(DenseMatrixTest, RankSelectOnMatricesOfKnownRank) {
  const RankCase cases[] = {
      {"regular", 3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4}, 3, {1, 1, 1}},
      {"second value below res_linear", 2, 2, {1, 0, 0, 1e-9}, 1, {1, 0}},
      {"gap with three equations", 3, 3, {1, 0, 0, 0, 0.5, 0, 0, 0, 1e-6}, 2, {1, 1, 0}},
      {"same values, the gap too small for three", 3, 3, {1, 0, 0, 0, 0.25, 0, 0, 0, 1e-5}, 3,
       {1, 1, 1}},
      {"four equations use the narrower threshold", 4, 4,
       {1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 1e-5}, 3, {1, 1, 1, 0}},
      {"two equal rows", 3, 3, {1, 2, 3, 1, 2, 3, 0, 1, 0}, 2, {0, 0, 1}},
      {"near-parallel rows below the resolution", 2, 2, {1, 1, 1, 1 + 1e-7}, 1, {0, 0}},
      {"near-parallel rows still independent", 2, 2, {1, 1, 1, 1 + 1e-3}, 2, {1, 1}},
      {"fewer equations than unknowns", 2, 4, {1, 0, 2, 0, 0, 1, 0, 3}, 2, {1, 1}},
      {"dependent row among fewer equations", 2, 3, {1, 2, 0, 2, 4, 0}, 1, {0, 0}},
      {"more equations than unknowns", 3, 2, {1, 0, 0, 1, 1, 1}, 2, {}},
      {"all zero", 2, 3, {0, 0, 0, 0, 0, 0}, 0, {0, 0}},
  };
  for (const RankCase& c : cases) {
    const int big = std::max(c.m, c.n);
    Matrix store(static_cast<size_t>(big) * big, 99.0);  // padding must be cleared
    for (int i = 0; i < c.m; ++i)
      for (int j = 0; j < c.n; ++j) store[i * big + j] = c.a[i * c.n + j];
    std::vector<int> flags(big, 7);
    double cond = -1;
    EXPECT_EQ(rank_select(store.data(), c.m, c.n, flags.data(), &cond), c.rank) << c.name;
    for (size_t i = 0; i < c.flags.size(); ++i) EXPECT_EQ(flags[i], c.flags[i]) << c.name << " row " << i;
    if (c.rank == 0) {
      EXPECT_EQ(cond, -1) << c.name;
    }
  }
}

TEST_F(DenseMatrixTest, RankSelectConditionEstimate) {
  Matrix a = {4, 0, 0, 1};
  int flags[2];
  double cond = 0;
  ASSERT_EQ(rank_select(a.data(), 2, 2, flags, &cond), 2);
  EXPECT_DOUBLE_EQ(cond, 0.5);  // sqrt(1 / 4)
  Matrix b = {4, 0, 0, 1};
  EXPECT_EQ(rank_select(b.data(), 2, 2, flags, nullptr), 2);  // no estimate asked
}

TEST_F(DenseMatrixTest, RankSelectFollowsTheResolutions) {
  // A coarser linear resolution makes a small value negligible.
  Matrix a = {1, 0, 0, 1e-3};
  int flags[2];
  EXPECT_EQ(rank_select(a.data(), 2, 2, flags, nullptr), 2);
  kit().res_linear = 1e-2;
  Matrix b = {1, 0, 0, 1e-3};
  EXPECT_EQ(rank_select(b.data(), 2, 2, flags, nullptr), 1);
}

}  // namespace
}  // namespace ksl
