// The curve library on type-15 elements: the smooth point curve (sub-type
// 0), the ellipse (1), the chain of segments (3) and the conic arc (4),
// stored, grown, evaluated, measured, projected on and walked by arc
// length, always over the shown range that doubles 0 to 3 give.
//
// A curve parameter u is the span number (from 1) plus the fraction on it:
// u = 2.25 is a quarter into the second span.  Every span is a cubic in
// Hermite form, a rational one when its weights are not 1, 0, 1, 0; the
// conic arc keeps the derivatives of the point itself (the weighted ones
// are w P' + w' P), the other sub-types those of the weighted coordinates.
//
// An offset curve (sub-type 2) holds no spans: its shown range (doubles 0
// to 3) runs over the spans of its base (word 10), and each of its points
// lies the distance in double 4 along the base's left normal from the
// base's point at the same parameter.  Its lengths are its own.
#include "platform/coreutil/curve_elements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/curve_library.h"
#include "platform/coreutil/model_db.h"

namespace {

constexpr int32_t kCeCurve = 15;
constexpr int32_t kCeOffset = 2;
constexpr int32_t kCeChain = 3;
constexpr int32_t kCeConic = 4;
constexpr int32_t kCeOffsetWords = 11;
constexpr int32_t kCeBaseWord = 10;
constexpr int kCeGauss = 8;         // Gauss-Legendre nodes per length interval
constexpr int kCeLengthSplits = 8;  // intervals per span
constexpr int kCeSamples = 32;      // samples per span for searches
constexpr int kCeNewton = 40;
constexpr double kCeTiny = 1e-12;

const double kCeNodes[kCeGauss] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                   -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                   0.7966664774136267,  0.9602898564975363};
const double kCeWeights[kCeGauss] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                     0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                     0.2223810344533745, 0.1012285362903763};

struct CeCurve {
  int32_t sub = 0;  // of the curve whose spans d holds (an offset curve's base)
  std::vector<double> d;
  int32_t spans = 0;
  double range[4] = {};  // the shown range: span, fraction, span, fraction
  double offset = 0.0;
};

bool ce_read_spans(const ElemPtr& e, CeCurve* c) {
  int32_t type = 0, sub = 0, third = 0, length = 0;
  if (C_mgqry_gethdr(&e, &type, &sub, &third, &length) != 0 || type != kCeCurve) return false;
  c->sub = sub & 0xFFFF;
  if (c->sub == kCeOffset) return false;
  c->d.assign(static_cast<size_t>(length / 2), 0.0);
  if (c->d.size() < 8 || C_mgqry_retrve(&e, static_cast<int32_t>(c->d.size()), 0, c->d.data()) != 0) return false;
  const int64_t n = static_cast<int64_t>(c->d.size());
  c->spans = static_cast<int32_t>(c->sub == kCeChain ? (n - 4) / 2 - 1 : (n - 6) / 10);
  std::copy(c->d.begin(), c->d.begin() + 4, c->range);
  return c->spans >= 1;
}

// A curve with its spans; an offset curve with its base's spans, its own
// range and its distance (a base that is itself an offset curve refused).
bool ce_read(const ElemPtr& e, CeCurve* c) {
  int32_t type = 0, sub = 0, third = 0, length = 0;
  if (C_mgqry_gethdr(&e, &type, &sub, &third, &length) != 0 || type != kCeCurve) return false;
  if ((sub & 0xFFFF) != kCeOffset) return ce_read_spans(e, c);
  double own[5];
  int32_t base = 0;
  if (length < kCeOffsetWords || C_mgqry_retrve(&e, 5, 0, own) != 0 ||
      C_mgqry_retrve_l(&e, 1, kCeBaseWord, &base) != 0 || base == 0 || !std::isfinite(own[4]) ||
      !ce_read_spans(ElemPtr{e.model, base}, c))
    return false;
  std::copy(own, own + 4, c->range);
  c->offset = own[4];
  return true;
}

// Span k's record (start point, derivative, weights, end derivative, end
// point) in the weighted convention of the Bezier calls.
void ce_record(const CeCurve& c, int32_t k, double* rec) {
  if (c.sub == kCeChain) {
    const double* p = &c.d[4 + 2 * (k - 1)];
    const double dx = p[2] - p[0], dy = p[3] - p[1];
    const double r[12] = {p[0], p[1], dx, dy, 1, 0, 1, 0, dx, dy, p[2], p[3]};
    std::copy(r, r + 12, rec);
    return;
  }
  std::copy(&c.d[4 + 10 * (k - 1)], &c.d[4 + 10 * (k - 1)] + 12, rec);
  if (c.sub == kCeConic)
    for (int i = 0; i < 2; ++i) {
      rec[2 + i] = rec[4] * rec[2 + i] + rec[5] * rec[i];
      rec[8 + i] = rec[6] * rec[8 + i] + rec[7] * rec[10 + i];
    }
}

cu_curve::Piece ce_piece(const CeCurve& c, int32_t k, double f0, double f1) {
  cu_curve::Piece p;
  p.span = k;
  p.f0 = f0;
  p.f1 = f1;
  double rec[12];
  ce_record(c, k, rec);
  p.rational = (rec[4] != 1.0 || rec[5] != 0.0 || rec[6] != 1.0 || rec[7] != 0.0) ? 1 : 0;
  C_splin_blnbay(rec, p.rational, p.bez);
  p.offset = c.offset;
  return p;
}

// The shown range as (span, fraction) pairs; false when the header names
// spans the curve has not.
bool ce_range(const CeCurve& c, int32_t* s0, double* f0, int32_t* s1, double* f1) {
  *s0 = static_cast<int32_t>(c.range[0]);
  *f0 = c.range[1];
  *s1 = static_cast<int32_t>(c.range[2]);
  *f1 = c.range[3];
  const bool bad = *s0 < 1 || *s0 > c.spans || *s1 < 1 || *s1 > c.spans || !(*f0 >= 0 && *f0 <= 1) ||
                   !(*f1 >= 0 && *f1 <= 1);
  return !bad;
}

std::vector<cu_curve::Piece> ce_pieces(const CeCurve& c) {
  int32_t s0, s1;
  double f0, f1;
  std::vector<cu_curve::Piece> out;
  if (!ce_range(c, &s0, &f0, &s1, &f1)) return out;
  auto run = [&](int32_t a, double fa, int32_t b, double fb) {
    for (int32_t k = a; k <= b; ++k) {
      const double lo = k == a ? fa : 0.0, hi = k == b ? fb : 1.0;
      if (hi > lo || (a == b && hi == lo)) out.push_back(ce_piece(c, k, lo, hi));
    }
  };
  if (s0 + f0 <= s1 + f1) {
    run(s0, f0, s1, f1);
  } else {  // across the seam of a closed curve
    run(s0, f0, c.spans, 1.0);
    run(1, 0.0, s1, f1);
  }
  return out;
}

double ce_speed(const cu_curve::Piece& p, double f) {
  double q[2], d1[2], d2[2];
  if (!cu_curve::eval(p, f, q, d1, d2)) return 0;
  return std::hypot(d1[0], d1[1]);
}

// Length of a piece's span between two fractions (a <= b).
double ce_length(const cu_curve::Piece& p, double a, double b) {
  double sum = 0;
  const double step = (b - a) / kCeLengthSplits;
  for (int s = 0; s < kCeLengthSplits; ++s) {
    const double mid = a + step * (s + 0.5);
    for (int g = 0; g < kCeGauss; ++g) sum += kCeWeights[g] * ce_speed(p, mid + 0.5 * step * kCeNodes[g]);
  }
  return sum * 0.5 * step;
}

// The fraction at which a piece has run `want` from fraction a.
double ce_advance(const cu_curve::Piece& p, double a, double want) {
  double lo = a, hi = p.f1, f = a + (hi - a) * std::min(1.0, want / std::max(ce_length(p, a, hi), kCeTiny));
  for (int i = 0; i < kCeNewton; ++i) {
    const double err = ce_length(p, a, f) - want;
    if (std::fabs(err) < 1e-11 * std::max(1.0, want)) break;
    if (err > 0) hi = f;
    else lo = f;
    const double v = ce_speed(p, f);
    double next = v > kCeTiny ? f - err / v : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    f = next;
  }
  return f;
}

// The fraction of a piece nearest q (Newton from the best sample).
double ce_nearest(const cu_curve::Piece& p, const double* q, double* dist) {
  double best = p.f0, best_d = INFINITY, pt[2], d1[2], d2[2];
  for (int k = 0; k <= kCeSamples; ++k) {
    const double f = p.f0 + (p.f1 - p.f0) * k / kCeSamples;
    if (cu_curve::eval(p, f, pt, d1, d2) && std::hypot(pt[0] - q[0], pt[1] - q[1]) < best_d)
      best_d = std::hypot(pt[0] - q[0], pt[1] - q[1]), best = f;
  }
  double f = best;
  for (int i = 0; i < kCeNewton; ++i) {
    if (!cu_curve::eval(p, f, pt, d1, d2)) break;
    const double rx = pt[0] - q[0], ry = pt[1] - q[1];
    const double g = rx * d1[0] + ry * d1[1];
    const double h = d1[0] * d1[0] + d1[1] * d1[1] + rx * d2[0] + ry * d2[1];
    if (!(std::fabs(h) > kCeTiny)) break;
    const double next = std::clamp(f - g / h, p.f0, p.f1);
    if (std::fabs(next - f) < 1e-15) break;
    f = next;
  }
  cu_curve::eval(p, f, pt, d1, d2);
  const double d = std::hypot(pt[0] - q[0], pt[1] - q[1]);
  if (d > best_d) f = best;
  *dist = std::min(d, best_d);
  return f;
}

// A distance from q that no point of the piece's span comes nearer than:
// to the box of its control points (the span lies in their hull).
double ce_lower_bound(const cu_curve::Piece& p, const double* q) {
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (int i = 0; i < 4; ++i) {
    const double w = p.rational ? p.bez[3 * i + 2] : 1.0;
    if (!(w > 0)) return 0.0;
    for (int c = 0; c < 2; ++c) {
      lo[c] = std::min(lo[c], p.bez[3 * i + c] / w);
      hi[c] = std::max(hi[c], p.bez[3 * i + c] / w);
    }
  }
  const double dx = std::max({lo[0] - q[0], 0.0, q[0] - hi[0]}), dy = std::max({lo[1] - q[1], 0.0, q[1] - hi[1]});
  return std::max(std::hypot(dx, dy) - std::fabs(p.offset), 0.0);
}

// Over the shown curve: the piece and fraction nearest q.
bool ce_nearest_on(const std::vector<cu_curve::Piece>& pieces, const double* q, size_t* which, double* f) {
  double best = INFINITY;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (ce_lower_bound(pieces[i], q) > best) continue;
    double d = 0, g = ce_nearest(pieces[i], q, &d);
    if (d < best) best = d, *which = i, *f = g;
  }
  return best < INFINITY;
}

bool ce_unit(double* v) {
  const double l = std::hypot(v[0], v[1]);
  if (!(l > kCeTiny)) return false;
  v[0] /= l;
  v[1] /= l;
  return true;
}

void ce_store_flags(int32_t* status, int32_t v) {
  if (status) *status = v;
}

}  // namespace

namespace {

// Point, first and second derivative of the span itself.
bool ce_eval_span(const cu_curve::Piece& p, double f, double* point, double* d1, double* d2) {
  const double* b = p.bez;
  const double g = 1 - f;
  double h[3], hd[3], hdd[3];
  for (int c = 0; c < 3; ++c) {
    const double b0 = b[c], b1 = b[3 + c], b2 = b[6 + c], b3 = b[9 + c];
    h[c] = g * g * g * b0 + 3 * g * g * f * b1 + 3 * g * f * f * b2 + f * f * f * b3;
    hd[c] = 3 * (g * g * (b1 - b0) + 2 * g * f * (b2 - b1) + f * f * (b3 - b2));
    hdd[c] = 6 * (g * (b2 - 2 * b1 + b0) + f * (b3 - 2 * b2 + b1));
  }
  if (!p.rational) h[2] = 1, hd[2] = 0, hdd[2] = 0;
  if (!(std::fabs(h[2]) > 1e-300)) return false;
  for (int c = 0; c < 2; ++c) {
    point[c] = h[c] / h[2];
    d1[c] = (hd[c] - hd[2] * point[c]) / h[2];
    d2[c] = (hdd[c] - 2 * hd[2] * d1[c] - hdd[2] * point[c]) / h[2];
  }
  return true;
}

// The offset point O = P + d N of the span's point P, N = (-ty, tx) its
// unit left normal, and O' = P' (1 - d k) with k the span's signed
// curvature.  False where the span stands still (no normal).
bool ce_eval_offset(const cu_curve::Piece& p, double f, double* point, double* d1) {
  double q[2], a[2], b[2];
  if (!ce_eval_span(p, f, q, a, b)) return false;
  const double speed = std::hypot(a[0], a[1]);
  if (!(speed > kCeTiny)) return false;
  const double k = (a[0] * b[1] - a[1] * b[0]) / (speed * speed * speed), grow = 1 - p.offset * k;
  point[0] = q[0] - p.offset * a[1] / speed;
  point[1] = q[1] + p.offset * a[0] / speed;
  d1[0] = a[0] * grow;
  d1[1] = a[1] * grow;
  return true;
}

}  // namespace

namespace cu_curve {

bool eval(const Piece& p, double f, double* point, double* d1, double* d2) {
  if (p.offset == 0.0) return ce_eval_span(p, f, point, d1, d2);
  // The second derivative by the central difference of the first: it only
  // steers the searches' Newton steps and the curvature of a measure.
  constexpr double h = 1e-5;
  double lo[2], hi[2], x[2];
  if (!ce_eval_offset(p, f, point, d1) || !ce_eval_offset(p, f - h, x, lo) || !ce_eval_offset(p, f + h, x, hi))
    return false;
  d2[0] = (hi[0] - lo[0]) / (2 * h);
  d2[1] = (hi[1] - lo[1]) / (2 * h);
  return true;
}

bool shown_pieces(const ElemPtr& e, std::vector<Piece>* out) {
  CeCurve c;
  if (!ce_read(e, &c)) return false;
  *out = ce_pieces(c);
  return !out->empty();
}

bool end_points(const ElemPtr& e, double* start, double* end, double* t1, double* t2) {
  std::vector<Piece> ps;
  double d2[2];
  if (!shown_pieces(e, &ps) || !eval(ps.front(), ps.front().f0, start, t1, d2) ||
      !eval(ps.back(), ps.back().f1, end, t2, d2))
    return false;
  return ce_unit(t1) && ce_unit(t2);
}

bool outline(const ElemPtr& e, int32_t per_span, std::vector<double>* xy) {
  CeCurve c;
  if (!ce_read(e, &c)) return false;
  const std::vector<Piece> ps = ce_pieces(c);
  if (ps.empty()) return false;
  const int32_t steps = c.sub == kCeChain ? 1 : std::max(1, per_span);
  xy->clear();
  double q[2], d1[2], d2[2];
  for (size_t i = 0; i < ps.size(); ++i)
    for (int32_t k = i == 0 ? 0 : 1; k <= steps; ++k)
      if (eval(ps[i], ps[i].f0 + (ps[i].f1 - ps[i].f0) * k / steps, q, d1, d2)) xy->insert(xy->end(), {q[0], q[1]});
  return xy->size() >= 4;
}

// The points where the pieces meet a line's carrier (type 2, its row) or a
// circle or arc (type 3), each handed to keep.
template <class Keep>
void geometry_roots(const std::vector<Piece>& a, int32_t type, const double* g, Keep keep) {
  double q[2], d1[2], d2[2];
  auto side = [&](const Piece& p, double f) {
    eval(p, f, q, d1, d2);
    return type == 2 ? g[0] * q[0] + g[1] * q[1] - g[2] : std::hypot(q[0] - g[0], q[1] - g[1]) - g[2];
  };
  for (const Piece& p : a) {
    double fa = p.f0, sa = side(p, fa);
    for (int k = 1; k <= kCeSamples; ++k) {
      const double fb = p.f0 + (p.f1 - p.f0) * k / kCeSamples, sb = side(p, fb);
      if (sa == 0 || sa * sb < 0) {
        double lo = fa, hi = fb, slo = sa;
        for (int it = 0; it < 100 && sa != 0; ++it) {
          const double mid = 0.5 * (lo + hi), sm = side(p, mid);
          if (slo * sm <= 0) hi = mid;
          else lo = mid, slo = sm;
        }
        eval(p, sa == 0 ? fa : 0.5 * (lo + hi), q, d1, d2);
        if (type == 2 || C_geom_crangchk(g, std::atan2(q[1] - g[1], q[0] - g[0])) == 1) keep(q);
      }
      fa = fb, sa = sb;
    }
    if (sa == 0) {  // the piece ends on the other element
      eval(p, p.f1, q, d1, d2);
      if (type == 2 || C_geom_crangchk(g, std::atan2(q[1] - g[1], q[0] - g[0])) == 1) keep(q);
    }
  }
}

bool crossing(const ElemPtr& e1, const ElemPtr& e2, const double* pos1, const double* pos2, double* point) {
  std::vector<Piece> a, b;
  const bool c1 = shown_pieces(e1, &a), c2 = shown_pieces(e2, &b);
  if (!c1 && !c2) return false;
  const ElemPtr& other = c1 ? e2 : e1;
  if (!c1) a.swap(b);
  double best = INFINITY;
  auto keep = [&](const double* x) {
    const double d = std::hypot(x[0] - pos1[0], x[1] - pos1[1]) + std::hypot(x[0] - pos2[0], x[1] - pos2[1]);
    if (d < best) best = d, point[0] = x[0], point[1] = x[1];
  };
  double d1[2], d2[2];
  if (c1 && c2) {
    // Curve against curve: crossing chords of the two samplings, refined
    // by Newton's method on P(f) = Q(g).
    for (const Piece& p : a)
      for (const Piece& r : b)
        for (int i = 0; i < kCeSamples; ++i)
          for (int j = 0; j < kCeSamples; ++j) {
            double f = p.f0 + (p.f1 - p.f0) * (i + 0.5) / kCeSamples, g = r.f0 + (r.f1 - r.f0) * (j + 0.5) / kCeSamples;
            double pa[2], pb[2], ra[2], rb[2];
            eval(p, p.f0 + (p.f1 - p.f0) * i / kCeSamples, pa, d1, d2);
            eval(p, p.f0 + (p.f1 - p.f0) * (i + 1) / kCeSamples, pb, d1, d2);
            eval(r, r.f0 + (r.f1 - r.f0) * j / kCeSamples, ra, d1, d2);
            eval(r, r.f0 + (r.f1 - r.f0) * (j + 1) / kCeSamples, rb, d1, d2);
            const double ux = pb[0] - pa[0], uy = pb[1] - pa[1], vx = rb[0] - ra[0], vy = rb[1] - ra[1];
            const double den = ux * vy - uy * vx;
            if (std::fabs(den) < kCeTiny) continue;
            const double s = ((ra[0] - pa[0]) * vy - (ra[1] - pa[1]) * vx) / den;
            const double t = ((ra[0] - pa[0]) * uy - (ra[1] - pa[1]) * ux) / den;
            if (s < -1e-9 || s > 1 + 1e-9 || t < -1e-9 || t > 1 + 1e-9) continue;
            f = p.f0 + (p.f1 - p.f0) * (i + s) / kCeSamples;
            g = r.f0 + (r.f1 - r.f0) * (j + t) / kCeSamples;
            double pq[2], rq[2], pd[2], rd[2];
            for (int it = 0; it < kCeNewton; ++it) {
              eval(p, f, pq, pd, d2);
              eval(r, g, rq, rd, d2);
              const double fx = pq[0] - rq[0], fy = pq[1] - rq[1], det = -pd[0] * rd[1] + pd[1] * rd[0];
              if (std::fabs(det) < kCeTiny || std::hypot(fx, fy) < 1e-13) break;
              f = std::clamp(f - (-rd[1] * fx + rd[0] * fy) / det, p.f0, p.f1);
              g = std::clamp(g - (-pd[1] * fx + pd[0] * fy) / det, r.f0, r.f1);
            }
            eval(p, f, pq, pd, d2);
            eval(r, g, rq, rd, d2);
            if (std::hypot(pq[0] - rq[0], pq[1] - rq[1]) < 1e-7) keep(pq);
          }
    return best < INFINITY;
  }
  // Curve against a line (its carrier) or a circle or arc: the roots of
  // the signed distance along the curve.
  int32_t type = C_mgqry_getgt(&other);
  double g[5];
  if ((type != 2 && type != 3) || C_mgqry_retrve(&other, 5, 0, g) != 0) return false;
  geometry_roots(a, type, g, keep);
  return best < INFINITY;
}

}  // namespace cu_curve

extern "C" {

int32_t C_splin_reset(void) { return 0; }

int32_t C_mgcrt_crvdat(int32_t n, const double* points, const double* tangents, const double* chords, double* d) {
  if (n < 2 || !points || !tangents || !chords || !d) return 0;
  d[0] = 1.0;
  d[1] = 0.0;
  d[2] = n - 1;
  d[3] = 1.0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    double* s = d + 4 + 10 * i;
    const double h = chords[i];
    const double r[10] = {points[2 * i],         points[2 * i + 1],         tangents[2 * i] * h,
                          tangents[2 * i + 1] * h, 1.0, 0.0, 1.0, 0.0, tangents[2 * i + 2] * h,
                          tangents[2 * i + 3] * h};
    std::copy(r, r + 10, s);
  }
  double* tail = d + 4 + 10 * (n - 1);
  tail[0] = points[2 * n - 2];
  tail[1] = points[2 * n - 1];
  tail[2] = 0.0;  // the state word and the spare word
  return 10 * (n - 1) + 7;
}

int32_t C_mgcrt_stocrv(const int32_t* header, int32_t n, const double* points, const double* tangents,
                       const double* chords, ElemPtr* out, int32_t* status) {
  if (out) *out = ElemPtr{0, 0};
  if (n < 2 || n > 200 || !header) {
    ce_store_flags(status, 1);
    return 1;
  }
  std::vector<double> d(static_cast<size_t>(10 * n));
  const int32_t count = C_mgcrt_crvdat(n, points, tangents, chords, d.data());
  if (count == 0) {
    ce_store_flags(status, 1);
    return 1;
  }
  int32_t tmpl[kElemAttrWords] = {};
  std::copy(header, header + 8, tmpl);
  tmpl[0] = kCeCurve;
  tmpl[1] = 0;
  return C_mgcrt_stoelm(tmpl, count, d.data(), nullptr, out, status);
}

int32_t C_mgcrt_inswrd(const ElemPtr* e, int32_t count, int32_t at, const int32_t* words, int32_t* status) {
  ce_store_flags(status, 1);
  if (!e || !cu::hdr(*e) || count < 0 || at < 0 || (count > 0 && !words)) return 1;
  const int32_t n = cu::data_len(*e);
  if (at > n || count > (1 << 24)) return 1;
  cu::touch(*e);
  std::vector<int32_t> w(cu::data_words(*e), cu::data_words(*e) + n);
  w.insert(w.begin() + at, words, words + count);
  const int rc = cu::set_data(*e, w.data(), static_cast<int32_t>(w.size()));
  ce_store_flags(status, rc == 0 ? 0 : kCoreStoreRefused);
  return rc == 0 ? 0 : kCoreStoreRefused;
}

int32_t C_splin_range(const ElemPtr* e, int32_t* spans, double* u0, double* u1) {
  CeCurve c;
  if (!e || !ce_read(*e, &c)) return 1;
  int32_t s0, s1;
  double f0, f1;
  if (!ce_range(c, &s0, &f0, &s1, &f1)) return 1;
  if (spans) *spans = c.spans;
  if (u0) *u0 = s0 + f0;
  if (u1) *u1 = s1 + f1;
  return 0;
}

int32_t C_splin_getspn(const ElemPtr* e, int32_t span, double* record, int32_t* rational) {
  CeCurve c;
  // An offset curve has no span records of its own.
  if (!e || !ce_read_spans(*e, &c) || span < 1 || span > c.spans) return 1;
  ce_record(c, span, record);
  if (rational) *rational = ce_piece(c, span, 0, 1).rational;
  return 0;
}

int32_t C_splin_evlpar(const ElemPtr* e, double u, double* point, double* d1, double* d2) {
  CeCurve c;
  if (!e || !ce_read(*e, &c) || !(u >= 1.0 && u <= c.spans + 1.0)) return 1;
  const int32_t k = std::min(static_cast<int32_t>(u), c.spans);
  double p[2], a[2], b[2];
  if (!cu_curve::eval(ce_piece(c, k, 0, 1), u - k, p, a, b)) return 1;
  if (point) point[0] = p[0], point[1] = p[1];
  if (d1) d1[0] = a[0], d1[1] = a[1];
  if (d2) d2[0] = b[0], d2[1] = b[1];
  return 0;
}

int32_t C_splin_crvlen(const ElemPtr* e, double* length) {
  std::vector<cu_curve::Piece> ps;
  if (!e || !cu_curve::shown_pieces(*e, &ps)) return 1;
  double sum = 0;
  for (const auto& p : ps) sum += ce_length(p, p.f0, p.f1);
  *length = sum;
  return 0;
}

int32_t C_splin_parlen(const ElemPtr* e, double u0, double u1, double* length) {
  CeCurve c;
  if (!e || !ce_read(*e, &c) || !(u0 >= 1.0 && u1 <= c.spans + 1.0 && u0 <= u1)) return 1;
  double sum = 0;
  for (int32_t k = static_cast<int32_t>(u0); k <= c.spans && k < u1; ++k) {
    const double a = std::max(u0 - k, 0.0), b = std::min(u1 - k, 1.0);
    if (b > a) sum += ce_length(ce_piece(c, k, 0, 1), a, b);
  }
  *length = sum;
  return 0;
}

int32_t C_splin_nearpt(const ElemPtr* e, const double* position, double* u, double* point) {
  std::vector<cu_curve::Piece> ps;
  size_t i = 0;
  double f = 0, d1[2], d2[2];
  if (!e || !cu_curve::shown_pieces(*e, &ps) || !ce_nearest_on(ps, position, &i, &f)) return 1;
  double q[2];
  cu_curve::eval(ps[i], f, q, d1, d2);
  if (u) *u = ps[i].span + f;
  if (point) point[0] = q[0], point[1] = q[1];
  return 0;
}

int32_t C_splin_advnce(const ElemPtr* e, double u, double distance, double* u_out, double* point,
                       double* tangent, int32_t* status) {
  ce_store_flags(status, 1);
  std::vector<cu_curve::Piece> ps;
  if (!e || !cu_curve::shown_pieces(*e, &ps)) return 1;
  // The piece that holds u; walking backwards runs over the pieces reversed.
  size_t i = 0;
  while (i < ps.size() && !(ps[i].span == static_cast<int32_t>(std::min(u, ps[i].span + 1.0)) &&
                            u - ps[i].span >= ps[i].f0 - 1e-12 && u - ps[i].span <= ps[i].f1 + 1e-12))
    ++i;
  if (i == ps.size()) return 1;
  double f = std::clamp(u - ps[i].span, ps[i].f0, ps[i].f1), left = std::fabs(distance);
  const bool forward = distance >= 0;
  int32_t reached = 0;
  for (;;) {
    const cu_curve::Piece& p = ps[i];
    const double room = forward ? ce_length(p, f, p.f1) : ce_length(p, p.f0, f);
    if (left <= room) {
      if (forward) {
        f = ce_advance(p, f, left);
      } else {
        const double back = ce_length(p, p.f0, f) - left;
        f = ce_advance(p, p.f0, back);
      }
      break;
    }
    left -= room;
    if (forward ? i + 1 == ps.size() : i == 0) {
      f = forward ? p.f1 : p.f0;
      reached = 1;
      break;
    }
    i = forward ? i + 1 : i - 1;
    f = forward ? ps[i].f0 : ps[i].f1;
  }
  double q[2], d1[2], d2[2];
  if (!cu_curve::eval(ps[i], f, q, d1, d2)) return 1;
  ce_unit(d1);
  if (u_out) *u_out = ps[i].span + f;
  if (point) point[0] = q[0], point[1] = q[1];
  if (tangent) tangent[0] = d1[0], tangent[1] = d1[1];
  ce_store_flags(status, reached);
  return 0;
}

int32_t C_splin_tanpck(const ElemPtr* e, const double* position, double* line, int32_t* span) {
  std::vector<cu_curve::Piece> ps;
  size_t i = 0;
  double f = 0, q[2], d1[2], d2[2];
  if (!e || !cu_curve::shown_pieces(*e, &ps) || !ce_nearest_on(ps, position, &i, &f) ||
      !cu_curve::eval(ps[i], f, q, d1, d2) || !ce_unit(d1))
    return 1;
  const double tip[2] = {q[0] + d1[0], q[1] + d1[1]};
  int32_t status = 1;
  C_geom_ptlpt(q, tip, line, &status);
  if (span) *span = ps[i].span;
  return status == 0 ? 0 : 1;
}

int32_t C_splin_tandir(const ElemPtr* e, const double* direction, const double* position, double* point,
                       double* u, int32_t* status) {
  ce_store_flags(status, 1);
  std::vector<cu_curve::Piece> ps;
  if (!e || !cu_curve::shown_pieces(*e, &ps)) return 1;
  double dir[2] = {direction[0], direction[1]};
  if (!ce_unit(dir)) return 1;
  auto cross = [&](const cu_curve::Piece& p, double f) {
    double q[2], d1[2], d2[2];
    if (!cu_curve::eval(p, f, q, d1, d2) || !ce_unit(d1)) return 0.0;
    return d1[0] * dir[1] - d1[1] * dir[0];
  };
  double best = INFINITY;
  for (const auto& p : ps) {
    double fa = p.f0, ca = cross(p, fa);
    for (int k = 1; k <= kCeSamples; ++k) {
      const double fb = p.f0 + (p.f1 - p.f0) * k / kCeSamples, cb = cross(p, fb);
      if (ca == 0 || ca * cb < 0) {
        double lo = fa, hi = fb, clo = ca;
        for (int it = 0; it < 60 && ca != 0; ++it) {
          const double mid = 0.5 * (lo + hi), cm = cross(p, mid);
          if (clo * cm <= 0) hi = mid;
          else lo = mid, clo = cm;
        }
        const double f = ca == 0 ? fa : 0.5 * (lo + hi);
        double q[2], d1[2], d2[2];
        cu_curve::eval(p, f, q, d1, d2);
        const double d = std::hypot(q[0] - position[0], q[1] - position[1]);
        if (d < best) {
          best = d;
          if (point) point[0] = q[0], point[1] = q[1];
          if (u) *u = p.span + f;
        }
      }
      fa = fb, ca = cb;
    }
  }
  if (!(best < INFINITY)) return 1;
  ce_store_flags(status, 0);
  return 0;
}

void C_geom_v2scl(double factor, const double* v, double* out) {
  out[0] = factor * v[0];
  out[1] = factor * v[1];
}

int32_t C_geom_inv3(double* m, int32_t n, int32_t* status) {
  ce_store_flags(status, 1);
  if (!m || n != 3) return 1;
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
  const double co[9] = {e * i - f * h, c * h - b * i, b * f - c * e, f * g - d * i, a * i - c * g,
                        c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
  const double det = a * co[0] + b * co[3] + c * co[6];
  double scale = 0;
  for (int k = 0; k < 9; ++k) scale = std::max(scale, std::fabs(m[k]));
  if (!(std::fabs(det) > 1e-14 * scale * scale * scale)) return 1;
  for (int k = 0; k < 9; ++k) m[k] = co[k] / det;
  ce_store_flags(status, 0);
  return 0;
}

int32_t C_func1_angcnv(int32_t mode, double* radians, double* degrees, int32_t* dms) {
  const double per = 180.0 / 3.14159265358979323846;
  if (mode == 1) {
    *degrees = *radians * per;
  } else if (mode == 2) {
    *radians = *degrees / per;
  } else if (mode == 3) {
    if (!dms) return 1;
    const double sign = (dms[0] < 0 || dms[1] < 0 || dms[2] < 0) ? -1.0 : 1.0;
    *degrees = sign * (std::abs(dms[0]) + std::abs(dms[1]) / 60.0 + std::abs(dms[2]) / 3600.0);
    *radians = *degrees / per;
    return 0;
  } else {
    return 1;
  }
  if (dms) {
    // Whole degrees, minutes and seconds, the seconds rounded.
    const double sign = *degrees < 0 ? -1.0 : 1.0;
    int64_t s = std::llround(std::fabs(*degrees) * 3600.0);
    dms[0] = static_cast<int32_t>(sign * static_cast<double>(s / 3600));
    dms[1] = static_cast<int32_t>((s / 60) % 60);
    dms[2] = static_cast<int32_t>(s % 60);
  }
  return 0;
}

int32_t C_mgers_releas(int32_t mode, const ElemPtr* e) {
  (void)mode;
  return e && cu::hdr(*e) ? 0 : 1;
}

int32_t C_mgqry_dspaid(const ElemPtr* e) {
  int32_t a[kElemAttrWords];
  if (!e || C_mgqry_retrvh(e, a) != 0) return 0;
  return a[0] == 1 && a[2] == 0 ? 1 : 0;
}

}  // extern "C"

extern "C" int32_t C_intsc_cvxln(const ElemPtr* curve, const double* line, const double* seed, double* point,
                                 int32_t* status) {
  *status = 1;
  std::vector<cu_curve::Piece> a;
  if (!curve || !cu_curve::shown_pieces(*curve, &a)) return 1;
  double best = INFINITY;
  cu_curve::geometry_roots(a, 2, line, [&](const double* x) {
    const double d = std::hypot(x[0] - seed[0], x[1] - seed[1]);
    if (d < best) best = d, point[0] = x[0], point[1] = x[1];
  });
  *status = best < INFINITY ? 0 : 1;
  return *status;
}
