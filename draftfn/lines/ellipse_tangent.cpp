// The line touching two ellipses near two picks: in closed form for
// similar ellipses with parallel axes (through a centre of similitude, or
// along the centre line for equal ones), else by alternating tangents from
// a point, else by a bracketed root search along quarters of the first
// ellipse.
#include <cmath>

#include "draftfn/lines/line_routines.h"

namespace {

// Axis snapping of a unit vector.
constexpr double kEtSnapZero = 1e-12;  // a component below this is 0
constexpr double kEtSnapSign = 0.0;    // the other becomes +1 above this, else -1
// Parallel axes, the length threshold, equal ratios (against 1).
constexpr double kEtParallel = 1e-9;
constexpr double kEtSmall = 1e-12;
constexpr double kEtRatio = 1e-9;
constexpr double kEtUnitRatio = 1.0;
// False position: the accepted parameters, the weight of a retained end,
// the number of steps and of alternation rounds.
constexpr double kEtLow = 0.0, kEtHigh = 1.0;
constexpr double kEtWeight = 0.5;
constexpr int32_t kEtSteps = 20;
constexpr int32_t kEtRounds = 10;

double et_dist(const double* p, const double* q) { return std::hypot(p[0] - q[0], p[1] - q[1]); }

// The frame of an ellipse record (centre, unit first axis, scale 1).
void et_frame(const double* e, double* frame) {
  frame[0] = e[0], frame[1] = e[1], frame[2] = e[2], frame[3] = e[3], frame[4] = e[4];
}

// The nearer of the solutions t of the ellipse to pick; false for none.
bool et_nearer(const double* e, double a, double b, double c, const double* pick, double* touch) {
  double t[2];
  int32_t n = 0;
  if (C_func1_trgsol(a, b, c, t, &n) != 0 || n == 0) return false;
  double frame[5];
  et_frame(e, frame);
  double best[2] = {0.0, 0.0};
  for (int32_t i = 0; i < n; ++i) {
    const double local[2] = {e[6] * std::cos(t[i]), e[7] * std::sin(t[i])};
    double x[2];
    C_geom_t2dpt(1, frame, local, x);
    if (i == 0 || et_dist(x, pick) < et_dist(best, pick)) best[0] = x[0], best[1] = x[1];
  }
  touch[0] = best[0], touch[1] = best[1];
  return true;
}

bool et_line(const double* p, const double* q, double* line) {
  int32_t status = 0;
  return C_geom_ptlpt(p, q, line, &status) == 0;
}

// f of the quarter search at s: the measure of the quarter's tangent
// against the tangent from its point to the second ellipse; false when no
// tangent can be drawn from there.
bool et_measure(const double* piece, double s, const double* e2, const double* pick2, double* f, double* line,
                double* touch) {
  double n[2], tau[2];
  if (C_splin_pceval(piece, s, n, tau) != 0) return false;
  fklc_snapaxis(tau);
  double l[5], t[2];
  int32_t status = 1;
  fklc_ellptan(n, e2, pick2, l, t, &status);
  if (status != 0) return false;
  fklc_snapaxis(l);
  *f = C_geom_lnmeas(tau, l);
  if (line) {
    fklc_ellptan(n, e2, pick2, line, t, &status);
    touch[0] = n[0], touch[1] = n[1];
  }
  return true;
}

// The unit tangent of an ellipse record at a point on it.
void et_tangent_at(const double* e, const double* x, double* tau) {
  double frame[5], local[2];
  et_frame(e, frame);
  C_geom_t2dpt(2, frame, x, local);
  const double t = std::atan2(local[1] / e[7], local[0] / e[6]);
  const double d[2] = {-e[6] * std::sin(t), e[7] * std::cos(t)};
  C_geom_t2dvc(1, frame, d, tau);
  const double len = std::hypot(tau[0], tau[1]);
  tau[0] /= len, tau[1] /= len;
}

}  // namespace

void fklc_snapaxis(double* v) {
  for (int32_t i = 0; i < 2; ++i) {
    if (std::fabs(v[i]) < kEtSnapZero) {
      v[i] = 0.0;
      v[1 - i] = v[1 - i] > kEtSnapSign ? 1.0 : -1.0;
      return;
    }
  }
}

int32_t fklc_ellrec(const ElemPtr* elem, double* e) {
  EllipseRecord r;
  int32_t status = 1;
  if (C_mgqry_rdell(elem, &r, &status) != 0 || status != 0) return 1;
  const double a = std::hypot(r.major[0], r.major[1]), b = std::hypot(r.minor[0], r.minor[1]);
  if (a <= 0.0 || b <= 0.0) return 1;
  e[0] = r.centre[0], e[1] = r.centre[1];
  e[2] = r.major[0] / a, e[3] = r.major[1] / a;
  e[4] = 1.0, e[5] = 0.0;
  e[6] = a, e[7] = b;
  return 0;
}

void fklc_ellptan(const double* p, const double* e, const double* pick, double* line, double* touch,
                  int32_t* status) {
  double frame[5], q[2];
  et_frame(e, frame);
  C_geom_t2dpt(2, frame, p, q);
  *status = 1;
  if (!et_nearer(e, e[7] * q[0], e[6] * q[1], e[6] * e[7], pick, touch)) return;
  *status = et_line(p, touch, line) ? 0 : 1;
}

void fklc_elldirpt(const double* d, const double* e, const double* pick, double* touch, int32_t* status) {
  double frame[5], dl[2];
  et_frame(e, frame);
  C_geom_t2dvc(2, frame, d, dl);
  *status = et_nearer(e, e[7] * dl[0], e[6] * dl[1], 0.0, pick, touch) ? 0 : 1;
}

void fklc_elldirtan(const double* d, const double* e1, const double* e2, const double* pick1, const double* pick2,
                    double* line, int32_t* status) {
  double t1[2], t2[2];
  fklc_elldirpt(d, e1, pick1, t1, status);
  if (*status == 0) fklc_elldirpt(d, e2, pick2, t2, status);
  if (*status == 0) *status = et_line(t1, t2, line) ? 0 : 1;
}

void fklc_elltanpt(const double* h, const double* e1, const double* e2, const double* pick1, const double* pick2,
                   double* line, int32_t* status) {
  double l[5], t1[2], t2[2];
  fklc_ellptan(h, e1, pick1, l, t1, status);
  if (*status == 0) fklc_ellptan(h, e2, pick2, l, t2, status);
  if (*status == 0) *status = et_line(t1, t2, line) ? 0 : 1;
}

void fklc_elltan2(const ElemPtr* elem1, const ElemPtr* elem2, const double* pick1, const double* pick2,
                  double* line, double* e1, double* e2, int32_t* status) {
  if (fklc_ellrec(elem1, e1) != 0 || fklc_ellrec(elem2, e2) != 0) {
    *status = 2;
    return;
  }
  const double a1 = e1[6], b1 = e1[7], b2 = e2[7];
  double a2 = e2[6];
  if (std::fabs(C_geom_v2cros(e1 + 2, e2 + 2)) > kEtParallel || b1 <= kEtSmall || b2 <= kEtSmall ||
      std::fabs((b1 / a1) / (b2 / a2) - kEtUnitRatio) > kEtRatio) {
    *status = 2;
    return;
  }
  double g[5];
  if (!et_line(e1, e2, g)) {
    *status = 1;
    return;
  }
  const double r1 = C_geom_reldis(g, pick1), r2 = C_geom_reldis(g, pick2);
  if (r1 * r2 > kEtSmall) {
    a2 = -a2;
    if (std::fabs(a2 + a1) <= kEtSmall * a1) {
      const double d[2] = {-g[1], g[0]};
      fklc_elldirtan(d, e1, e2, pick1, pick2, line, status);
      return;
    }
  }
  const double h[2] = {(a1 * e2[0] + a2 * e1[0]) / (a1 + a2), (a1 * e2[1] + a2 * e1[1]) / (a1 + a2)};
  fklc_elltanpt(h, e1, e2, pick1, pick2, line, status);
}

int32_t fklc_comtan(const ElemPtr* elem1, const double* pick1, int32_t quadrant1, const ElemPtr* elem2,
                    const double* pick2, int32_t, double* line) {
  if (C_mgqry_getgt(elem1) != ELEM_CURVE_15 || C_mgqry_getsgt(elem1) != 1 || C_mgqry_getgt(elem2) != ELEM_CURVE_15 ||
      C_mgqry_getsgt(elem2) != 1 || *elem1 == *elem2)
    return 1;
  double e1[8], e2[8];
  int32_t status = 1;
  fklc_elltan2(elem1, elem2, pick1, pick2, line, e1, e2, &status);
  if (status == 0) return 0;
  if (status == 1) return 1;

  bool found = false;
  // Alternating tangents from a point of one ellipse to the other.
  double q[2] = {pick2[0], pick2[1]};
  for (int32_t round = 0; round < kEtRounds && !found; ++round) {
    double l1[5], l2[5], j[2];
    fklc_ellptan(q, e1, pick1, l1, j, &status);
    if (status != 0) break;
    fklc_ellptan(j, e2, pick2, l2, q, &status);
    if (status != 0) break;
    const double d1[2] = {l1[1], -l1[0]};
    if (std::fabs(C_geom_lnmeas(d1, l2)) < UNITS.angle_tol) {
      for (int32_t k = 0; k < 5; ++k) line[k] = l2[k];
      found = true;
    }
  }

  // The root search along the picked quarter of the first ellipse, then
  // its neighbours.
  const int32_t quarters[3] = {quadrant1, quadrant1 - 1 < 1 ? 4 : quadrant1 - 1,
                               quadrant1 + 1 > 4 ? 1 : quadrant1 + 1};
  double best_touch[2] = {0.0, 0.0};
  const bool alternated = found;
  for (int32_t qi = 0; qi < 3 && !alternated; ++qi) {
    double piece[8];
    if (C_splin_ellqtr(elem1, quarters[qi], piece) != 0) continue;
    double s[2] = {kEtLow, kEtHigh}, f[2] = {0.0, 0.0};
    double last = -1.0;
    bool skip = false, solved = false;
    double sol = 0.0;
    for (int32_t end = 0; end < 2 && !skip && !solved; ++end) {
      if (et_measure(piece, s[end], e2, pick2, &f[end], nullptr, nullptr)) {
        last = s[end];
        if (std::fabs(f[end]) < UNITS.angle_tol) solved = true, sol = s[end];
        continue;
      }
      // The end lies inside the second ellipse: the bracket moves to where
      // the quarter crosses it.
      double x[2];
      int32_t n = 0;
      C_intsc_pcxell(piece, elem2, x, &n);
      if (n == 0) {
        skip = true;
        break;
      }
      s[end] = n > 1 && x[0] == last ? x[1] : x[0];
      last = s[end];
      double p[2], tau1[2], tau2[2];
      C_splin_pceval(piece, s[end], p, tau1);
      et_tangent_at(e2, p, tau2);
      const double l2[5] = {-tau2[1], tau2[0], 0.0, 0.0, 0.0};
      f[end] = C_geom_lnmeas(tau1, l2);
    }
    double prev = 0.0;
    for (int32_t step = 0; step < kEtSteps && !skip && !solved; ++step) {
      if (f[0] == f[1]) break;
      const double t = (f[0] * s[1] - f[1] * s[0]) / (f[0] - f[1]);
      if (t < kEtLow || t > kEtHigh) break;
      double ft = 0.0;
      if (!et_measure(piece, t, e2, pick2, &ft, nullptr, nullptr)) break;
      if (std::fabs(ft) < UNITS.angle_tol) {
        solved = true, sol = t;
        break;
      }
      const bool neg = ft < 0.0;
      if (neg == (f[0] < 0.0) && neg == (f[1] < 0.0)) break;
      const int32_t replaced = neg == (f[0] < 0.0) ? 0 : 1;
      s[replaced] = t, f[replaced] = ft;
      // Illinois: the retained end weighs less while the new values keep
      // their sign.
      if (step > 0 && neg == (prev < 0.0)) f[1 - replaced] *= kEtWeight;
      prev = ft;
    }
    if (!solved) continue;
    double l[5], touch[2], fs = 0.0;
    if (!et_measure(piece, sol, e2, pick2, &fs, l, touch)) continue;
    if (l[4] - l[3] <= UNITS.distance_tol) return 1;
    if (!found || C_geom_nearpt(touch, best_touch, pick1) == 1) {
      for (int32_t k = 0; k < 5; ++k) line[k] = l[k];
      best_touch[0] = touch[0], best_touch[1] = touch[1];
    }
    found = true;
  }
  if (!found) return 1;

  // An axis-parallel tangent is set again through the nearest points of
  // the ellipses to its ends.
  if (line[0] == 0.0 || line[1] == 0.0) {
    double p[2], q2[2], near[4];
    fklc_pointat(line, line[3], p);
    fklc_pointat(line, line[4], q2);
    const ElemPtr* elems[2] = {elem1, elem2};
    double* ends[2] = {p, q2};
    for (int32_t i = 0; i < 2; ++i) {
      int32_t n = 0;
      if (C_splin_ellnear(elems[i], ends[i], near, &n) != 0) return 1;
      const double* pick = n > 1 && C_geom_nearpt(near, near + 2, ends[i]) == 2 ? near + 2 : near;
      ends[i][0] = pick[0], ends[i][1] = pick[1];
    }
    if (!et_line(p, q2, line)) return 1;
  }
  return 0;
}
