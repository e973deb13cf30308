// The conic arc's constructions: the apex of the two end tangents, the
// shoulder point from a fullness value, a through point or a touching
// line, and the rational span through the shoulder point in Hermite form,
// normalised so that its shoulder lies at the middle parameter.
//
// The arc is the rational quadratic Bezier arc with control points P0, T
// (the apex) and P1 and weights b0, b1, b2; written as rows (x, y, z, w)
// of values and derivatives at its two ends.
#include <cmath>

#include "draftfn/curves/curve_routines.h"
#include "platform/coreutil/coreutil.h"

namespace {

constexpr double kCnParallel = 0.00005;  // |sin| of the tangents' angle below it: parallel
constexpr double kCnMidDivisor = 2.0;    // M = (P0 + P1) / 2
constexpr double kCnEndFactor = 1.0;     // the end rows of the weight matrix
constexpr double kCnApexFactor = 2.0;    // the apex row: S is then the arc's point at the middle parameter
constexpr double kCnDerivFactor = 2.0;   // derivative of a quadratic Bezier: 2 (b1 T - b0 P0)
constexpr double kCnZero = 0.0;          // a squared distance must lie above it
constexpr double kCnBound = 1.0;         // D / E below it: S lies before the crossing
constexpr double kCnSegment = 1.0 + 1e-9;  // A on its tangent segment, with rounding room
constexpr double kCnWeightGuard = 0.0;   // a zero end weight gives a zero derivative
constexpr double kCnHalf = 0.5;
constexpr double kCnSplitMin = 0.0001;   // cross product and leading coefficient, relative
constexpr double kCnRootZero = 0.0;      // discriminant and parameter guard
constexpr double kCnParamBound = 1.0;    // a root must lie below it
constexpr double kCnSymmetric = 1e-9;    // |H - 1/2| below it: already symmetric

double cn_sq(const double* a, const double* b) { return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]); }

// The apex T where the two tangent lines meet (normals at angles v, u);
// false when they are parallel.
bool cn_apex(const double* p0, const double* p1, double v, double u, double* t) {
  const double sv = std::sin(v), cv = std::cos(v), su = std::sin(u), cu = std::cos(u);
  const double e = su * cv - cu * sv;
  if (std::fabs(e) < kCnParallel) return false;
  const double h0 = cv * p0[0] + sv * p0[1], h1 = cu * p1[0] + su * p1[1];
  t[0] = (su * h0 - sv * h1) / e;
  t[1] = (cv * h1 - cu * h0) / e;
  return true;
}

// The crossing of the line through a and b with the line through c and d.
bool cn_cross(const double* a, const double* b, const double* c, const double* d, double* q) {
  double l1[5], l2[5];
  int32_t s1 = 1, s2 = 1, err = 1;
  C_geom_ptlpt(a, b, l1, &s1);
  C_geom_ptlpt(c, d, l2, &s2);
  return s1 == 0 && s2 == 0 && C_intsc_lnxln(l1, l2, q, &err) == 0 && err == 0;
}

bool cn_rows(const double* p0, const double* p1, const double* t, const double* s, double z, double* val,
             double* der) {
  double m[9] = {kCnEndFactor * p0[0], kCnEndFactor * p0[1], kCnEndFactor, kCnApexFactor * t[0],
                 kCnApexFactor * t[1], kCnApexFactor, kCnEndFactor * p1[0], kCnEndFactor * p1[1], kCnEndFactor};
  int32_t status = 1;
  if (C_geom_inv3(m, 3, &status) != 0 || status != 0) return false;
  // (S, 1) times the inverse: the weights of P0, T and P1.
  double b[3];
  for (int j = 0; j < 3; ++j) b[j] = s[0] * m[j] + s[1] * m[3 + j] + m[6 + j];
  for (int c = 0; c < 2; ++c) {
    val[c] = p0[c];
    val[4 + c] = p1[c];
    der[c] = b[0] != kCnWeightGuard ? (t[c] - p0[c]) * b[1] * kCnDerivFactor / b[0] : 0.0;
    der[4 + c] = b[2] != kCnWeightGuard ? (p1[c] - t[c]) * b[1] * kCnDerivFactor / b[2] : 0.0;
  }
  val[2] = val[6] = z;
  val[3] = b[0];
  val[7] = b[2];
  der[2] = der[6] = 0.0;
  der[3] = (b[1] - b[0]) * kCnDerivFactor;
  der[7] = (b[2] - b[1]) * kCnDerivFactor;
  return true;
}

}  // namespace

extern "C" {

void fkcv_cnrho(const double* p0, const double* p1, double v, double u, double rho, double* s, int32_t* status) {
  double t[2];
  *status = 1;
  if (!cn_apex(p0, p1, v, u, t)) return;
  for (int c = 0; c < 2; ++c) {
    const double m = (p0[c] + p1[c]) / kCnMidDivisor;
    s[c] = m + (t[c] - m) * rho;
  }
  *status = 0;
}

void fkcv_cnpoint(const double* p0, const double* p1, const double* s, double v, double u, int32_t* status) {
  double t[2];
  *status = 1;
  if (!cn_apex(p0, p1, v, u, t)) return;
  // Each ray from a corner through S must meet the opposite side beyond S.
  const double* rays[3][3] = {{p1, p0, t}, {p0, p1, t}, {t, p0, p1}};
  for (const auto& r : rays) {
    double q[2];
    if (!cn_cross(r[0], s, r[1], r[2], q)) return;
    const double d = cn_sq(s, r[0]), e = cn_sq(q, r[0]);
    if (!(e > kCnZero) || !(d / e < kCnBound)) {
      *status = 2;
      return;
    }
  }
  *status = 0;
}

void fkcv_cntanel(const double* p0, const double* p1, double v, double u, const ElemPtr* line, double* s,
                  int32_t* status) {
  s[0] = s[1] = 0.0;
  *status = 1;
  double l[5], t[2];
  if (C_mgqry_retrve(line, 5, 0, l) != 0 || !cn_apex(p0, p1, v, u, t)) return;
  // Two points of the picked line.
  const double la[2] = {l[2] * l[0] + l[3] * l[1], l[2] * l[1] - l[3] * l[0]};
  const double lb[2] = {la[0] + l[1], la[1] - l[0]};
  double a[2], b[2];
  if (!cn_cross(la, lb, p0, t, a) || !cn_cross(la, lb, p1, t, b)) return;
  if (std::sqrt(cn_sq(a, t)) + std::sqrt(cn_sq(a, p0)) > std::sqrt(cn_sq(t, p0)) * kCnSegment) return;
  if (std::sqrt(cn_sq(b, t)) + std::sqrt(cn_sq(b, p1)) > std::sqrt(cn_sq(t, p1)) * kCnSegment) return;
  // The lines B P0 and A P1 meet on the line from T through the touching point.
  double x[2], g[2];
  if (!cn_cross(b, p0, a, p1, x) || !cn_cross(x, t, la, lb, s) || !cn_cross(x, t, p0, p1, g)) return;
  const double tg = cn_sq(t, g);
  *status = cn_sq(s, g) < tg && cn_sq(s, t) < tg ? 0 : 2;
}

void fkcv_cnbuild(const double* p0, const double* p1, const double* s, double v, double u, double z, int32_t mode,
                  double* values, double* derivs, int32_t* status) {
  double t[2];
  *status = 1;
  if (!cn_apex(p0, p1, v, u, t) || !cn_rows(p0, p1, t, s, z, values, derivs)) return;
  *status = 0;
  if (mode == 1) return;
  double shoulder[2];
  int32_t found = 1;
  fkcv_cnsplit(values, derivs, shoulder, &found);
  if (found == 0 && !cn_rows(p0, p1, t, shoulder, z, values, derivs)) *status = 1;
}

void fkcv_cnsplit(const double* val, const double* der, double* point, int32_t* status) {
  *status = 1;
  const double* a = val;
  const double* b = val + 4;
  const double* da = der;
  const double* db = der + 4;
  const double m[2] = {(a[0] + b[0]) * kCnHalf, (a[1] + b[1]) * kCnHalf};
  // The apex from the end tangents, and the diameter direction M -> apex.
  const double cr = da[0] * db[1] - da[1] * db[0];
  if (!(std::fabs(cr) >= kCnSplitMin * std::hypot(da[0], da[1]))) return;
  const double k = ((b[0] - a[0]) * db[1] - (b[1] - a[1]) * db[0]) / cr;
  const double apex[2] = {a[0] + k * da[0], a[1] + k * da[1]};
  double dir[2] = {apex[0] - m[0], apex[1] - m[1]};
  const double len = std::hypot(dir[0], dir[1]);
  if (!(len >= kCnSplitMin)) return;
  dir[0] /= len;
  dir[1] /= len;
  // The homogeneous quadratic Bezier of the span: H0 = w0 (P0, 1), H2 = w2
  // (P1, 1), H1 = H0 + H'(0) / 2 with H'(0) = (w0 P0' + w0' P0, w0').
  double h[3][3];
  for (int c = 0; c < 2; ++c) {
    h[0][c] = a[3] * a[c];
    h[2][c] = b[3] * b[c];
    h[1][c] = h[0][c] + (a[3] * da[c] + da[3] * a[c]) * kCnHalf;
  }
  h[0][2] = a[3];
  h[2][2] = b[3];
  h[1][2] = a[3] + da[3] * kCnHalf;
  // Where X(s) - W(s) M crosses the diameter: a quadratic in s.
  double q[3];
  for (int i = 0; i < 3; ++i) q[i] = (h[i][0] - h[i][2] * m[0]) * dir[1] - (h[i][1] - h[i][2] * m[1]) * dir[0];
  const double qa = q[0] - 2 * q[1] + q[2], qb = 2 * (q[1] - q[0]), qc = q[0];
  const double disc = qb * qb - 4 * qa * qc;
  if (disc < kCnRootZero || !(std::fabs(qa) >= kCnSplitMin) || qa == kCnRootZero) return;
  double hpar = (-qb + std::sqrt(disc)) / (2 * qa);
  if (!(hpar > kCnRootZero && hpar < kCnParamBound)) {
    hpar = (-qb - std::sqrt(disc)) / (2 * qa);
    if (!(hpar > kCnRootZero && hpar < kCnParamBound)) return;
  }
  const double g = 1 - hpar;
  double x[3];
  for (int c = 0; c < 3; ++c) x[c] = g * g * h[0][c] + 2 * g * hpar * h[1][c] + hpar * hpar * h[2][c];
  if (x[2] == kCnRootZero || std::fabs(hpar - kCnHalf) < kCnSymmetric) return;
  point[0] = x[0] / x[2];
  point[1] = x[1] / x[2];
  *status = 0;
}

}  // extern "C"
