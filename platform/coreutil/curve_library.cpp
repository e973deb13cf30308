// The curve library: type-15 spans in Bezier form.
#include "platform/coreutil/curve_library.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns span records into Bezier control points and does everything else on those: points,
// lengths, nearest fractions, and approximation by lines and arcs. C_splin_blnbay comes first,
// since the other span calls take the twelve doubles it fills, and they reach the curve through
// cl_point, which divides by the weight and reports where it vanishes. C_getcr uses cl_fit to find
// one piece at a time, so a caller covers a range by starting again from the fraction reached.
// C_bnd_getdirs works on finished arcs alone. No state is kept between calls.
constexpr double kClTurn = 6.283185307179586;
constexpr int kClFitSamples = 16;
constexpr int kClLengthSteps = 512;
constexpr int kClProjectSamples = 64;
// Shared by the halvings of C_getcr and the golden-section steps of C_splin_prjrp2, where sixty
// steps shrink the bracket to about 3e-13 of its width.
constexpr int kClSearchSteps = 60;
// Arcs above this radius are not offered: the hiding geometry counts a
// crossing of such an arc wherever it lies on the circle, so nearly
// straight runs are split into lines instead.
constexpr double kClMaxRadius = 1000.0;

// Homogeneous point of the Bezier form at f (de Casteljau).
void cl_eval(const double* b, double f, double* h) {
  double p[12];
  std::copy(b, b + 12, p);
  for (int level = 3; level > 0; --level)
    for (int i = 0; i < level; ++i)
      for (int c = 0; c < 3; ++c) p[3 * i + c] = (1 - f) * p[3 * i + c] + f * p[3 * (i + 1) + c];
  std::copy(p, p + 3, h);
}

bool cl_point(const double* b, int32_t rational, double f, double* out) {
  double h[3];
  cl_eval(b, f, h);
  if (!rational) {
    out[0] = h[0];
    out[1] = h[1];
    return true;
  }
  if (!(std::fabs(h[2]) > 1e-300)) return false;
  out[0] = h[0] / h[2];
  out[1] = h[1] / h[2];
  return true;
}

double cl_dist(const double* p, const double* q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }

// The circle through three points; false when they lie on one line.
bool cl_circle(const double* a, const double* m, const double* e, double* c, double* r) {
  const double bx = m[0] - a[0], by = m[1] - a[1], cx = e[0] - a[0], cy = e[1] - a[1];
  const double d = 2 * (bx * cy - by * cx);
  const double scale = std::max({std::fabs(bx), std::fabs(by), std::fabs(cx), std::fabs(cy)});
  // The bound grows with the square of the size, as d does, so the test is independent of scale;
  // three coinciding points give 0 > 0 and are refused too.
  if (!(std::fabs(d) > 1e-12 * scale * scale)) return false;
  const double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
  const double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
  c[0] = a[0] + ux;
  c[1] = a[1] + uy;
  *r = std::hypot(ux, uy);
  return std::isfinite(*r);
}

// 1 a line fits between the fractions, 0 an arc, -1 neither.
int cl_fit(const double* b, int32_t rational, double tol, double from, double to, double* piece) {
  double a[2], e[2], m[2], s[kClFitSamples + 1][2];
  if (!cl_point(b, rational, from, a) || !cl_point(b, rational, to, e) ||
      !cl_point(b, rational, 0.5 * (from + to), m))
    return -1;
  for (int k = 1; k < kClFitSamples; ++k)
    if (!cl_point(b, rational, from + (to - from) * k / kClFitSamples, s[k])) return -1;
  const double chord = cl_dist(a, e);
  // A closed run has no chord direction; cl_circle refuses it as well, so C_getcr has to try a
  // shorter one.
  if (chord > 0) {
    const double dx = (e[0] - a[0]) / chord, dy = (e[1] - a[1]) / chord;
    double worst = 0;
    for (int k = 1; k < kClFitSamples; ++k) {
      const double along = (s[k][0] - a[0]) * dx + (s[k][1] - a[1]) * dy;
      const double off = std::fabs((s[k][0] - a[0]) * dy - (s[k][1] - a[1]) * dx);
      // Running past either end counts as error too: a curve that doubles back on its own line
      // stays close sideways but is not the segment between a and e.
      worst = std::max({worst, off, -along, along - chord});
    }
    if (worst < tol) {
      // From (0, 0) to (3, 4) the direction is (0.6, 0.8), giving normal (-0.8, 0.6), c = 0, t1 =
      // 0 and t2 = 5.
      piece[0] = -dy;
      piece[1] = dx;
      piece[2] = -dy * a[0] + dx * a[1];
      piece[3] = dx * a[0] + dy * a[1];
      piece[4] = dx * e[0] + dy * e[1];
      return 1;
    }
  }
  double c[2], r;
  if (!cl_circle(a, m, e, c, &r)) return -1;
  double worst = 0;
  for (int k = 1; k < kClFitSamples; ++k) worst = std::max(worst, std::fabs(cl_dist(s[k], c) - r));
  if (!(worst < tol) || r > kClMaxRadius) return -1;
  const bool ccw = (m[0] - a[0]) * (e[1] - a[1]) - (m[1] - a[1]) * (e[0] - a[0]) > 0;
  double t1 = std::atan2(a[1] - c[1], a[0] - c[0]), t2 = std::atan2(e[1] - c[1], e[0] - c[0]);
  // The stored arc is counter-clockwise, so a clockwise run swaps its ends and loses its
  // direction, which C_bnd_getdirs can recover from the points. The loop below lifts the end above
  // the start: 170 to -170 degrees becomes 170 to 190.
  if (!ccw) std::swap(t1, t2);
  while (t2 <= t1) t2 += kClTurn;
  piece[0] = c[0];
  piece[1] = c[1];
  piece[2] = r;
  piece[3] = t1;
  piece[4] = t2;
  return 0;
}

}  // namespace

extern "C" {

int32_t C_splin_blnbay(const double* s, int32_t rational, double* b) {
  const double w0 = rational ? s[4] : 1.0, dw0 = rational ? s[5] : 0.0;
  const double w1 = rational ? s[6] : 1.0, dw1 = rational ? s[7] : 0.0;
  if (!(w0 > 0.0) || !(w1 > 0.0)) return 1;
  const double h0[3] = {w0 * s[0], w0 * s[1], w0}, h3[3] = {w1 * s[10], w1 * s[11], w1};
  const double d0[3] = {s[2], s[3], dw0}, d1[3] = {s[8], s[9], dw1};
  // A cubic's end derivative is three times the step to the neighbouring control point, hence the
  // thirds: start 0 with derivative 3 puts the second control point at 1. Positions are multiplied
  // by their weights first, whereas the record's derivatives are already weighted.
  for (int c = 0; c < 3; ++c) {
    b[c] = h0[c];
    b[3 + c] = h0[c] + d0[c] / 3.0;
    b[6 + c] = h3[c] - d1[c] / 3.0;
    b[9 + c] = h3[c];
  }
  return 0;
}

int32_t C_splin_baypt(const double* b, int32_t rational, double f, double* point) {
  return cl_point(b, rational, f, point) ? 0 : 1;
}

double C_splin_baylnx(const double* b, int32_t rational, double f0, double f1) {
  double prev[2], cur[2], length = 0;
  if (!cl_point(b, rational, f0, prev)) return 0;
  for (int k = 1; k <= kClLengthSteps; ++k) {
    // Summing chords never overstates the length; if the weight vanishes on the way, the sum so
    // far is returned.
    if (!cl_point(b, rational, f0 + (f1 - f0) * k / kClLengthSteps, cur)) return length;
    length += cl_dist(prev, cur);
    prev[0] = cur[0];
    prev[1] = cur[1];
  }
  return length;
}

int32_t C_splin_prjrp2(const double* b, int32_t rational, const double* point, double f0, double f1,
                       double* fraction, int32_t* status) {
  if (status) *status = 1;
  if (!(f1 >= f0)) return 1;
  double best = f0, best_d = INFINITY, q[2];
  for (int k = 0; k <= kClProjectSamples; ++k) {
    const double f = f0 + (f1 - f0) * k / kClProjectSamples;
    if (cl_point(b, rational, f, q) && cl_dist(q, point) < best_d) {
      best_d = cl_dist(q, point);
      best = f;
    }
  }
  // Golden-section search around the nearest sample.
  const double step = (f1 - f0) / kClProjectSamples;
  double lo = std::max(f0, best - step), hi = std::min(f1, best + step);
  const double g = 0.6180339887498949;
  // A fraction without a point counts as infinitely far, which steers the search away from it.
  auto d_at = [&](double f) { return cl_point(b, rational, f, q) ? cl_dist(q, point) : INFINITY; };
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), d1 = d_at(x1), d2 = d_at(x2);
  for (int k = 0; k < kClSearchSteps; ++k) {
    // Each step reuses one inner distance. On [0, 1] the probes are 0.382 and 0.618; if the first
    // is nearer, the range becomes [0, 0.618], 0.382 serves as the upper probe and only 0.236 is
    // new.
    if (d1 < d2) {
      hi = x2;
      x2 = x1;
      d2 = d1;
      x1 = hi - g * (hi - lo);
      d1 = d_at(x1);
    } else {
      lo = x1;
      x1 = x2;
      d1 = d2;
      x2 = lo + g * (hi - lo);
      d2 = d_at(x2);
    }
  }
  double f = 0.5 * (lo + hi);
  // The search can settle on a poorer local minimum, so the best sample and both range ends
  // replace its result when they are strictly nearer.
  if (d_at(best) < d_at(f)) f = best;
  if (d_at(f0) <= d_at(f)) f = d_at(f0) < d_at(f) ? f0 : f;
  if (d_at(f1) < d_at(f)) f = f1;
  *fraction = f;
  const double span = std::max(f1 - f0, 1e-300);
  bool foot = (f - f0) > 1e-9 * span && (f1 - f) > 1e-9 * span;
  if (!foot) {
    // At an end of the range: a foot when the tangent is square to the
    // line to the point.
    double p[2], a[2], c[2];
    const double h = 1e-6 * span;
    if (cl_point(b, rational, f, p) && cl_point(b, rational, std::max(f0, f - h), a) &&
        cl_point(b, rational, std::min(f1, f + h), c)) {
      const double tx = c[0] - a[0], ty = c[1] - a[1], vx = point[0] - p[0], vy = point[1] - p[1];
      const double tl = std::hypot(tx, ty), vl = std::hypot(vx, vy);
      foot = vl < 1e-12 || (tl > 0 && std::fabs(tx * vx + ty * vy) <= 1e-6 * tl * vl);
    }
  }
  if (status) *status = foot ? 0 : 1;
  return 0;
}

int32_t C_getcr(const double* b, int32_t rational, double tol, double from, double to, int32_t* kind,
                double* piece, double* reached) {
  *kind = 2;
  *reached = from;
  if (!(to > from) || !(tol > 0)) return 1;
  double lo = from, hi = to, best[5];
  int fit = cl_fit(b, rational, tol, from, to, best);
  if (fit >= 0) {
    lo = to;
  } else {
    // The whole range was tried first, so that a full fit reports exactly `to`. This bisection
    // keeps lo at the end of the last piece that fitted, with best and fit belonging to it; it
    // relies on shorter runs fitting where longer ones do. If runs up to 0.3 of [0, 1] fit, the
    // trials go 0.5 no, 0.25 yes, 0.375 no.
    for (int k = 0; k < kClSearchSteps; ++k) {
      const double mid = 0.5 * (lo + hi);
      double trial[5];
      const int t = cl_fit(b, rational, tol, from, mid, trial);
      if (t >= 0) {
        lo = mid;
        fit = t;
        std::copy(trial, trial + 5, best);
      } else {
        hi = mid;
      }
    }
  }
  if (fit < 0 || !(lo - from > 1e-9)) return 1;
  std::copy(best, best + 5, piece);
  *kind = fit;
  *reached = lo;
  return 0;
}

int32_t C_bnd_getdirs(const double* arcs, int32_t n, const double* points, double tol, int32_t* flags) {
  for (int32_t k = 0; k < n; ++k) {
    const double* a = arcs + 5 * k;
    const double s[2] = {a[0] + a[2] * std::cos(a[3]), a[1] + a[2] * std::sin(a[3])};
    const double e[2] = {a[0] + a[2] * std::cos(a[4]), a[1] + a[2] * std::sin(a[4])};
    const double* p = points + 2 * k;
    const double* q = points + 2 * k + 2;
    const double forward = std::max(cl_dist(p, s), cl_dist(q, e));
    const double backward = std::max(cl_dist(p, e), cl_dist(q, s));
    if (!(std::min(forward, backward) <= tol)) return 1;
    // A tie, as for a full circle whose ends coincide, counts as counter-clockwise.
    flags[k] = forward <= backward ? 0 : 1;
  }
  return 0;
}

}  // extern "C"
