// The spline tangent kernel: end tangents from the given directions, the
// circular-arc mirror, the end parabolas or the closing rule, and the
// interior tangents of the C2 cubic spline parametrised by chord length,
// solved as one tridiagonal system per coordinate.
#include <cmath>

#include "draftfn/curves/curve_routines.h"

namespace {

// The constants of ordinary chord-length cubic spline interpolation.
constexpr double kSplZero = 0.0;    // a chord of squared length 0 is refused
constexpr double kSplMirror = 0.5;  // F = d - G |d|^2 / (2 d.G): G mirrored about the chord's bisector
constexpr double kSplUnit = 1.0;    // the unit of the parabola and spline rows
constexpr double kSplTwo = 2.0;     // the parabola's derivative factor, the diagonal's 2
constexpr double kSplThree = 3.0;   // the right-hand side's 3 of the C2 condition
constexpr double kSplSmall = 0.00005;  // below it a dot or cross product counts as 0

// The tangent at the start of the parabola through a, b, c parametrised
// by chord length, with r = |ab| / (|ab| + |bc|).
double spl_parabola(double a, double b, double c, double r) {
  const double q = r * r;
  return ((kSplUnit - q) * a + q * c - b) / (q - r);
}

void spl_unit(double* t, int32_t dim) {
  double l = 0;
  for (int32_t c = 0; c < dim; ++c) l += t[c] * t[c];
  l = std::sqrt(l);
  if (l > 0)
    for (int32_t c = 0; c < dim; ++c) t[c] /= l;
}

}  // namespace

extern "C" void fkcv_spltan(int32_t dim, int32_t n, int32_t cond, const double* p, double* d, double* e, double* r,
                            double* t, double* h, int32_t* status) {
  *status = 1;
  if (n < 2 || dim < 1) return;
  auto P = [&](int32_t i, int32_t c) { return p[dim * i + c]; };
  for (int32_t i = 1; i < n; ++i) {
    double s = 0;
    for (int32_t c = 0; c < dim; ++c) s += (P(i, c) - P(i - 1, c)) * (P(i, c) - P(i - 1, c));
    if (s == kSplZero) return;
    h[i - 1] = std::sqrt(s);
  }
  double* t0 = t;
  double* tn = t + dim * (n - 1);
  if (n == 2) {
    if (cond < 0) return;
    double dd = 0, dg = 0;
    const double* g = cond == 2 ? tn : t0;
    double* f = cond == 2 ? t0 : tn;
    for (int32_t c = 0; c < dim; ++c) {
      const double dc = P(1, c) - P(0, c);
      dd += dc * dc;
      dg += dc * g[c];
    }
    for (int32_t c = 0; c < dim; ++c) {
      const double dc = P(1, c) - P(0, c);
      if (cond == 0) t0[c] = tn[c] = dc;
      else if (cond == 1 || cond == 2) f[c] = std::fabs(dg) >= kSplSmall ? dc - g[c] * (dd * kSplMirror / dg) : -g[c];
    }
  } else if (cond >= 0) {
    const double rs = h[0] / (h[0] + h[1]), re = h[n - 2] / (h[n - 3] + h[n - 2]);
    for (int32_t c = 0; c < dim; ++c) {
      if (cond == 0 || cond == 2) t0[c] = spl_parabola(P(0, c), P(1, c), P(2, c), rs);
      if (cond == 0 || cond == 1) tn[c] = -spl_parabola(P(n - 1, c), P(n - 2, c), P(n - 3, c), re);
    }
  } else if (n == 3) {
    // Closed through one other point: square to the chord P0 P1.
    t0[0] = tn[0] = P(1, 1) - P(0, 1);
    t0[1] = tn[1] = -(P(1, 0) - P(0, 0));
  } else {
    const double ax = P(0, 0) - P(n - 2, 0), ay = P(0, 1) - P(n - 2, 1);
    const double bx = P(1, 0) - P(0, 0), by = P(1, 1) - P(0, 1);
    const double s = (ay * bx - by * ax) / (h[n - 2] * h[0]);
    if (std::fabs(s) < kSplSmall) {
      t0[0] = tn[0] = -ay;
      t0[1] = tn[1] = ax;
    } else {
      const double rc = h[n - 2] / (h[n - 2] + h[0]);
      for (int32_t c = 0; c < dim; ++c) {
        const double a = spl_parabola(P(n - 2, c), P(0, c), P(1, c), rc);
        t0[c] = tn[c] = a + (P(1, c) - P(n - 2, c) - a) * rc * kSplTwo;
      }
    }
  }
  spl_unit(t0, dim);
  spl_unit(tn, dim);
  *status = 0;
  if (n == 2) return;
  // Interior tangents, y(i) = h(i) m(i): rows
  //   y(i-1) + 2 R(i) (R(i) + 1) y(i) + R(i)^2 R(i+1) y(i+1) = 3 (D(i-1) + R(i)^2 D(i)),
  // R(i) = h(i-1) / h(i), the known end values moved to the right.
  for (int32_t c = 0; c < dim; ++c) {
    for (int32_t j = 0; j + 1 < n; ++j) {
      d[j] = P(j + 1, c) - P(j, c);
      e[j] = kSplThree * d[j];
    }
    e[n - 2] -= tn[c] * h[n - 2];
    r[0] = 0;
    double* b = t + c;  // b(i) at t[dim i + c]: solved in place
    auto B = [&](int32_t i) -> double& { return b[dim * i]; };
    for (int32_t i = 1; i <= n - 2; ++i) {
      r[i] = h[i - 1] / h[i];
      B(i) = r[i] * r[i] * e[i] + kSplTwo * e[i - 1] - kSplThree * d[i - 1];
    }
    B(1) -= t0[c] * h[0];
    for (int32_t i = 1; i <= n - 3; ++i) {
      const double piv = (r[i] + kSplUnit) * r[i] * kSplTwo - r[i - 1];
      B(i) /= piv;
      B(i + 1) -= B(i);
      r[i] = r[i + 1] * r[i] * r[i] / piv;
    }
    const double last = (r[n - 2] * kSplTwo + kSplTwo) * r[n - 2] - r[n - 3];
    B(n - 2) /= last;
    for (int32_t i = n - 2; i >= 2; --i) B(i - 1) -= B(i) * r[i - 1];
  }
  for (int32_t i = 1; i <= n - 2; ++i)
    for (int32_t c = 0; c < dim; ++c) t[dim * i + c] /= h[i];
}
