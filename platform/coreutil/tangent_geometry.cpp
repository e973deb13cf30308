// Tangent geometry for the line constructions: the angles of
// A cos t + B sin t = C, the measure of a direction against a line, a
// quarter of an ellipse as a piece on [0, 1], the crossings of such a
// piece with an ellipse, the nearest points of an ellipse, and the tangent
// lines of points, circles and curves chosen by pick positions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kTgPi = 3.14159265358979323846;
// Samples a root search lays over a quarter, a whole ellipse or a curve
// before it bisects each sign change.
constexpr int32_t kTgSamples = 256;
constexpr int32_t kTgBisect = 80;

// An ellipse element in its own frame: centre, unit first axis u, the
// semi-axes a (along u) and b (square to it, turned counter-clockwise).
struct TgEllipse {
  double c[2], u[2], a, b;
};

bool tg_ellipse(const ElemPtr* e, TgEllipse* out) {
  EllipseRecord r;
  int32_t status = 1;
  if (!e || C_mgqry_rdell(e, &r, &status) != 0 || status != 0) return false;
  out->a = std::hypot(r.major[0], r.major[1]);
  out->b = std::hypot(r.minor[0], r.minor[1]);
  if (out->a <= 0.0 || out->b <= 0.0) return false;
  out->c[0] = r.centre[0], out->c[1] = r.centre[1];
  out->u[0] = r.major[0] / out->a, out->u[1] = r.major[1] / out->a;
  return true;
}

void tg_at(const TgEllipse& e, double t, double* p, double* d) {
  const double x = e.a * std::cos(t), y = e.b * std::sin(t);
  const double dx = -e.a * std::sin(t), dy = e.b * std::cos(t);
  if (p) p[0] = e.c[0] + x * e.u[0] - y * e.u[1], p[1] = e.c[1] + x * e.u[1] + y * e.u[0];
  if (d) d[0] = dx * e.u[0] - dy * e.u[1], d[1] = dx * e.u[1] + dy * e.u[0];
}

// The implicit value of a point against an ellipse: 0 on it, below inside.
double tg_implicit(const TgEllipse& e, const double* p) {
  const double dx = p[0] - e.c[0], dy = p[1] - e.c[1];
  const double x = dx * e.u[0] + dy * e.u[1], y = -dx * e.u[1] + dy * e.u[0];
  return (x / e.a) * (x / e.a) + (y / e.b) * (y / e.b) - 1.0;
}

// The roots of f on [lo, hi]: sign changes of the samples, bisected.
template <class F>
std::vector<double> tg_roots(F f, double lo, double hi, bool closed) {
  std::vector<double> out;
  double x0 = lo, f0 = f(lo);
  if (f0 == 0.0) out.push_back(lo);
  for (int32_t i = 1; i <= kTgSamples; ++i) {
    const double x1 = lo + (hi - lo) * i / kTgSamples, f1 = f(x1);
    if (f1 == 0.0) {
      if (i < kTgSamples || !closed) out.push_back(x1);
    } else if (f0 != 0.0 && (f0 < 0.0) != (f1 < 0.0)) {
      double a = x0, b = x1, fa = f0;
      for (int32_t k = 0; k < kTgBisect; ++k) {
        const double m = 0.5 * (a + b), fm = f(m);
        if ((fm < 0.0) == (fa < 0.0)) a = m, fa = fm;
        else b = m;
      }
      out.push_back(0.5 * (a + b));
    }
    x0 = x1, f0 = f1;
  }
  return out;
}

// The line record from p to q with its span; false when they coincide.
bool tg_line(const double* p, const double* q, double* line) {
  int32_t status = 0;
  return C_geom_ptlpt(p, q, line, &status) == 0;
}

}  // namespace

extern "C" {

int32_t C_func1_trgsol(double a, double b, double c, double* t, int32_t* count) {
  *count = 0;
  const double r = std::hypot(a, b);
  if (r == 0.0) return 1;
  double k = c / r;
  // A touching case rounded just past 1 is still the double root.
  if (std::fabs(k) > 1.0 + 1e-12) return 1;
  k = std::clamp(k, -1.0, 1.0);
  const double phi = std::atan2(b, a), w = std::acos(k);
  t[0] = phi + w;
  *count = 1;
  if (k > -1.0 && k < 1.0) t[(*count)++] = phi - w;
  return 0;
}

double C_geom_lnmeas(const double* d, const double* line) { return d[0] * line[0] + d[1] * line[1]; }

int32_t C_splin_ellqtr(const ElemPtr* ellipse, int32_t quarter, double* piece) {
  TgEllipse e;
  if (quarter < 1 || quarter > 4 || !tg_ellipse(ellipse, &e)) return 1;
  piece[0] = e.c[0], piece[1] = e.c[1], piece[2] = e.u[0], piece[3] = e.u[1];
  piece[4] = e.a, piece[5] = e.b;
  piece[6] = (quarter - 1) * 0.5 * kTgPi, piece[7] = quarter * 0.5 * kTgPi;
  return 0;
}

int32_t C_splin_pceval(const double* piece, double s, double* point, double* tangent) {
  const TgEllipse e = {{piece[0], piece[1]}, {piece[2], piece[3]}, piece[4], piece[5]};
  double d[2];
  tg_at(e, piece[6] + s * (piece[7] - piece[6]), point, d);
  const double len = std::hypot(d[0], d[1]);
  if (len == 0.0) return 1;
  if (tangent) tangent[0] = d[0] / len, tangent[1] = d[1] / len;
  return 0;
}

int32_t C_intsc_pcxell(const double* piece, const ElemPtr* ellipse, double* s, int32_t* count) {
  *count = 0;
  TgEllipse e;
  if (!tg_ellipse(ellipse, &e)) return 1;
  auto f = [&](double x) {
    double p[2];
    C_splin_pceval(piece, x, p, nullptr);
    return tg_implicit(e, p);
  };
  for (double x : tg_roots(f, 0.0, 1.0, false))
    if (*count < 2) s[(*count)++] = x;
  return 0;
}

int32_t C_splin_ellnear(const ElemPtr* ellipse, const double* p, double* points, int32_t* count) {
  *count = 0;
  TgEllipse e;
  if (!tg_ellipse(ellipse, &e)) return 1;
  // The feet: where the tangent is square to the way to p.
  auto f = [&](double t) {
    double q[2], d[2];
    tg_at(e, t, q, d);
    return (q[0] - p[0]) * d[0] + (q[1] - p[1]) * d[1];
  };
  std::vector<double> feet = tg_roots(f, 0.0, 2.0 * kTgPi, true);
  std::vector<std::pair<double, double>> byd;
  for (double t : feet) {
    double q[2];
    tg_at(e, t, q, nullptr);
    byd.push_back({std::hypot(q[0] - p[0], q[1] - p[1]), t});
  }
  std::sort(byd.begin(), byd.end());
  for (size_t i = 0; i < byd.size() && i < 2; ++i) tg_at(e, byd[i].second, points + 2 * (*count)++, nullptr);
  return *count > 0 ? 0 : 1;
}

int32_t C_geom_tancir(const double* c1, const double* c2, const double* pick1, const double* pick2, double* line,
                      int32_t* status) {
  *status = 1;
  const double dx = c2[0] - c1[0], dy = c2[1] - c1[1], d = std::hypot(dx, dy);
  if (d == 0.0) return 1;
  const double ux = dx / d, uy = dy / d;
  double best = 0.0;
  // Every line n.x = c with n.C1 - c = s1 r1 and n.C2 - c = s2 r2 touches
  // both; the one whose touching points lie nearest the picks is taken.
  for (int32_t s1 = -1; s1 <= 1; s1 += 2) {
    for (int32_t s2 = -1; s2 <= 1; s2 += 2) {
      const double k = (s2 * c2[2] - s1 * c1[2]) / d;
      if (std::fabs(k) > 1.0) continue;
      const double h = std::sqrt(1.0 - k * k);
      for (int32_t side = -1; side <= 1; side += 2) {
        const double n[2] = {ux * k - side * uy * h, uy * k + side * ux * h};
        const double t1[2] = {c1[0] - s1 * c1[2] * n[0], c1[1] - s1 * c1[2] * n[1]};
        const double t2[2] = {c2[0] - s2 * c2[2] * n[0], c2[1] - s2 * c2[2] * n[1]};
        const double score = std::hypot(t1[0] - pick1[0], t1[1] - pick1[1]) +
                             std::hypot(t2[0] - pick2[0], t2[1] - pick2[1]);
        double l[5];
        if ((*status == 0 && score >= best) || !tg_line(t1, t2, l)) continue;
        std::copy(l, l + 5, line);
        best = score;
        *status = 0;
      }
    }
  }
  return *status;
}

int32_t C_splin_tancrv(const double* c, const ElemPtr* curve, const double* pick1, const double* pick2, double* line,
                       int32_t* status) {
  *status = 1;
  int32_t spans = 0;
  double u0 = 0.0, u1 = 0.0;
  if (!curve || C_splin_range(curve, &spans, &u0, &u1) != 0 || !(u1 > u0)) return 1;
  double best = 0.0;
  // The tangent at the curve's point q runs along d; it touches the circle
  // (a point for radius 0) on side s when the centre lies s r off it.
  for (int32_t s = -1; s <= (c[2] > 0.0 ? 1 : -1); s += 2) {
    auto f = [&](double u) {
      double q[2], d[2], d2[2];
      if (C_splin_evlpar(curve, u, q, d, d2) != 0) return 0.0;
      const double len = std::hypot(d[0], d[1]);
      if (len == 0.0) return 0.0;
      return ((c[0] - q[0]) * d[1] - (c[1] - q[1]) * d[0]) / len - s * c[2];
    };
    for (double u : tg_roots(f, u0, u1, false)) {
      double q[2], d[2], d2[2];
      if (C_splin_evlpar(curve, u, q, d, d2) != 0) continue;
      const double len = std::hypot(d[0], d[1]);
      if (len == 0.0) continue;
      // The normal (d turned clockwise) and the circle's touching point.
      const double n[2] = {d[1] / len, -d[0] / len};
      const double t1[2] = {c[0] - s * c[2] * n[0], c[1] - s * c[2] * n[1]};
      const double score =
          std::hypot(t1[0] - pick1[0], t1[1] - pick1[1]) + std::hypot(q[0] - pick2[0], q[1] - pick2[1]);
      double l[5];
      if ((*status == 0 && score >= best) || !tg_line(t1, q, l)) continue;
      std::copy(l, l + 5, line);
      best = score;
      *status = 0;
    }
  }
  return *status;
}

}  // extern "C"
