#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "draftfn/curves/curve_routines.h"

namespace {

struct KernelRun {
  int32_t status = -1;
  std::vector<double> t, h;
};

KernelRun spltan(const std::vector<double>& pts, int32_t cond, std::vector<double> given = {}) {
  const int32_t n = static_cast<int32_t>(pts.size() / 2);
  KernelRun run;
  run.t.assign(2 * n, 0.0);
  run.h.assign(n, 0.0);
  if (!given.empty()) {
    if (cond == 1 || cond == 3) run.t[0] = given[0], run.t[1] = given[1];
    if (cond >= 2) run.t[2 * n - 2] = given[2], run.t[2 * n - 1] = given[3];
  }
  std::vector<double> d(n), e(n), r(n);
  fkcv_spltan(2, n, cond, pts.data(), d.data(), e.data(), r.data(), run.t.data(), run.h.data(), &run.status);
  return run;
}

TEST(SplineKernel, CasesTable) {
  const double s5 = 1 / std::sqrt(5.0), s2 = 1 / std::sqrt(2.0);
  struct Case {
    const char* what;
    std::vector<double> pts;
    int32_t cond;
    std::vector<double> given;
    int32_t status;
    std::vector<double> tangents;  // every tangent, when the status is 0
  };
  const Case cases[] = {
      {"two points free: along the chord", {0, 0, 3, 4}, 0, {}, 0, {0.6, 0.8, 0.6, 0.8}},
      {"start tangent square to the chord: reversed", {0, 0, 10, 0}, 1, {0, 1, 0, 0}, 0, {0, 1, 0, -1}},
      {"end tangent square to the chord: reversed", {0, 0, 10, 0}, 2, {0, 0, 0, 2}, 0, {0, -1, 0, 1}},
      {"start tangent at 45 degrees: the circular arc's end", {0, 0, 10, 0}, 1, {1, 1, 0, 0}, 0,
       {s2, s2, s2, -s2}},
      {"both given: kept, made unit", {0, 0, 10, 0}, 3, {0, 2, 3, 0}, 0, {0, 1, 1, 0}},
      {"three equally spaced on a line", {0, 0, 5, 5, 10, 10}, 0, {}, 0, {s2, s2, s2, s2, s2, s2}},
      {"parabola through three points", {0, 0, 10, 10, 20, 0}, 0, {}, 0,
       {s5, 2 * s5, 11.83772234 / std::sqrt(200.0), 0, s5, -2 * s5}},
      {"closed through three points: square to P0 P1", {0, 0, 10, 0, 0, 0}, -1, {}, 0, {0, -1, 0, 0.5, 0, -1}},
      {"closed square: the closing tangent", {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, -1, {}, 0, {}},
      {"two equal points", {1, 1, 1, 1}, 0, {}, 1, {}},
      {"equal points inside", {0, 0, 5, 0, 5, 0, 9, 9}, 0, {}, 1, {}},
      {"closed pair", {0, 0, 10, 0}, -1, {}, 1, {}},
  };
  for (const Case& c : cases) {
    KernelRun run = spltan(c.pts, c.cond, c.given);
    EXPECT_EQ(run.status, c.status) << c.what;
    for (size_t i = 0; i < c.tangents.size(); ++i) EXPECT_NEAR(run.t[i], c.tangents[i], 1e-8) << c.what << " " << i;
  }
  // The closed square's seam runs along the parabola through (0, 10),
  // (0, 0), (10, 0) at its middle point: down and right alike.
  KernelRun sq = spltan({0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, -1);
  EXPECT_NEAR(sq.t[0], s2, 1e-12);
  EXPECT_NEAR(sq.t[1], -s2, 1e-12);
  EXPECT_NEAR(sq.t[8], s2, 1e-12);
  EXPECT_NEAR(sq.t[9], -s2, 1e-12);
  // 200 points: solved, every chord returned.
  std::vector<double> pts;
  for (int k = 0; k < 200; ++k) pts.insert(pts.end(), {k * 2.0, std::sin(k * 0.1) * 10});
  KernelRun big = spltan(pts, 0);
  ASSERT_EQ(big.status, 0);
  EXPECT_NEAR(big.h[198], std::hypot(2.0, 10 * (std::sin(19.9) - std::sin(19.8))), 1e-12);
}

// The Hermite span from P0 to P1 with derivatives D0, D1 (with respect to
// the fraction): its second derivative at the start and at the end.
void second_derivatives(const double* p0, const double* d0, const double* p1, const double* d1, double* at0,
                        double* at1) {
  for (int c = 0; c < 2; ++c) {
    at0[c] = 6 * (p1[c] - p0[c]) - 4 * d0[c] - 2 * d1[c];
    at1[c] = -6 * (p1[c] - p0[c]) + 2 * d0[c] + 4 * d1[c];
  }
}

// The unit tangent at the middle node s1 of the parabola through three
// points at chord-length nodes 0, s1, s2, or at its first node.
void parabola_tangent(const double* a, const double* b, const double* c, bool middle, double* out) {
  const double s1 = std::hypot(b[0] - a[0], b[1] - a[1]), s2 = s1 + std::hypot(c[0] - b[0], c[1] - b[1]);
  const double s = middle ? s1 : 0.0;
  // Derivatives of the Lagrange basis polynomials at s.
  const double l0 = ((s - s1) + (s - s2)) / ((0 - s1) * (0 - s2));
  const double l1 = ((s - 0) + (s - s2)) / ((s1 - 0) * (s1 - s2));
  const double l2 = ((s - 0) + (s - s1)) / ((s2 - 0) * (s2 - s1));
  for (int k = 0; k < 2; ++k) out[k] = l0 * a[k] + l1 * b[k] + l2 * c[k];
  const double len = std::hypot(out[0], out[1]);
  out[0] /= len;
  out[1] /= len;
}

// Random open and closed sequences stored as Hermite spans: first and
// second derivatives with respect to arc length agree at every interior
// point, and the ends run along the parabola through their three points.
TEST(SplineKernel, IndependentContinuityCheck) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> step(-10.0, 10.0);
  for (int trial = 0; trial < 40; ++trial) {
    const bool closed = trial % 2 == 1;
    const int n = 4 + trial % 17;
    std::vector<double> pts;
    double x = 0, y = 0;
    for (int k = 0; k < n; ++k) {
      pts.insert(pts.end(), {x, y});
      x += 1.0 + std::fabs(step(rng));  // moving on keeps chords apart from 0
      y += step(rng);
    }
    if (closed) pts.insert(pts.end(), {pts[0], pts[1]});
    const int m = static_cast<int>(pts.size() / 2);
    KernelRun run = spltan(pts, closed ? -1 : 0);
    ASSERT_EQ(run.status, 0) << trial;
    auto P = [&](int i) { return &pts[2 * i]; };
    auto D = [&](int i, int span) {  // derivative at point i within a span
      static double out[2];
      out[0] = run.t[2 * i] * run.h[span];
      out[1] = run.t[2 * i + 1] * run.h[span];
      return out;
    };
    for (int i = 1; i + 1 < m; ++i) {
      // Span i-1 ends at P(i), span i starts there.
      double a0[2], b0[2], a1[2], b1[2], da0[2], da1[2], db0[2], db1[2];
      std::copy(D(i - 1, i - 1), D(i - 1, i - 1) + 2, da0);
      std::copy(D(i, i - 1), D(i, i - 1) + 2, da1);
      std::copy(D(i, i), D(i, i) + 2, db0);
      std::copy(D(i + 1, i), D(i + 1, i) + 2, db1);
      second_derivatives(P(i - 1), da0, P(i), da1, a0, a1);
      second_derivatives(P(i), db0, P(i + 1), db1, b0, b1);
      const double h0 = run.h[i - 1], h1 = run.h[i];
      for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(da1[c] / h0, db0[c] / h1, 1e-9) << trial << " C1 at " << i;
        EXPECT_NEAR(a1[c] / (h0 * h0), b0[c] / (h1 * h1), 1e-9) << trial << " C2 at " << i;
      }
    }
    double want[2];
    if (!closed) {
      parabola_tangent(P(0), P(1), P(2), false, want);
      EXPECT_NEAR(run.t[0], want[0], 1e-12) << trial;
      EXPECT_NEAR(run.t[1], want[1], 1e-12) << trial;
      parabola_tangent(P(m - 1), P(m - 2), P(m - 3), false, want);
      EXPECT_NEAR(run.t[2 * m - 2], -want[0], 1e-12) << trial;
      EXPECT_NEAR(run.t[2 * m - 1], -want[1], 1e-12) << trial;
    } else {
      parabola_tangent(P(m - 2), P(0), P(1), true, want);
      EXPECT_NEAR(run.t[0], want[0], 1e-12) << trial;
      EXPECT_NEAR(run.t[1], want[1], 1e-12) << trial;
      EXPECT_EQ(run.t[0], run.t[2 * m - 2]);
      EXPECT_EQ(run.t[1], run.t[2 * m - 1]);
    }
  }
}

}  // namespace
