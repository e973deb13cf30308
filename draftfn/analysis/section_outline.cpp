// The outline of a composite section: points of every loop's numbered
// copies (line ends, the points of arcs and curves that lie furthest along
// the view and principal directions), the pieces a hole shares with an
// adding loop left out, near points kept once; then the extreme distances
// from the centroid and the section moduli.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "draftfn/analysis/section_outline.h"
#include "draftfn/analysis/section_properties.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace draftfn_analysis {

namespace {

// The tolerance of fkan_sameel is the angle tolerance in unit lengths.
constexpr double kSameFactor1 = 1.0, kSameFactor2 = 1.0;
// The line record's two tolerances, in unit lengths.
constexpr double kLineTol1 = 1e-6, kLineTol2 = 1e-6;
// The first and last spans of a curve are searched in four equal steps.
constexpr double kSpanStepFactor = 0.25;
constexpr int kSearchSamples = 8;
constexpr size_t kGridFrom = 64;

struct Outline {
  std::vector<Point2> slot[kMaxLoops];
  int32_t current = 0;
};

void add_point(Outline& o, const double* axis, const double* model) {
  Point2 q;
  C_geom_t2dpt(2, axis, model, q.v);
  o.slot[o.current].push_back(q);
}

// The points of an arc on the line through ref with the normal dir.
void fkan_arcext(Outline& o, const double* axis, const double* arc, const double* dir, const double* ref) {
  const double line[5] = {dir[0], dir[1], dir[0] * ref[0] + dir[1] * ref[1], UNITS.unit_length * kLineTol1,
                          UNITS.unit_length * kLineTol2};
  double x1[2], x2[2];
  int32_t status = 0;
  if (C_intsc_lnxcr3(line, arc, x1, x2, &status) != 0) return;
  if (status & 1) add_point(o, axis, x1);
  if (status & 2) add_point(o, axis, x2);
}

// The point of span seg where the curve runs across dir (its tangent
// square to it) within [ta, tb]; false when it does not.
bool span_search(const ElemPtr& e, int32_t seg, const double* dir, double ta, double tb, double* point) {
  auto slope = [&](double t, double* p) {
    double d1[2] = {0, 0};
    if (C_splin_evlpar(&e, seg + t, p, d1, nullptr) != 0) return std::nan("");
    return d1[0] * dir[0] + d1[1] * dir[1];
  };
  double p[2];
  double t0 = ta, f0 = slope(t0, p);
  for (int k = 1; k <= kSearchSamples; ++k) {
    const double t1 = ta + (tb - ta) * k / kSearchSamples;
    const double f1 = slope(t1, p);
    if (std::isnan(f0) || std::isnan(f1)) return false;
    if ((f0 <= 0.0 && f1 >= 0.0) || (f0 >= 0.0 && f1 <= 0.0)) {
      double lo = t0, hi = t1, flo = f0;
      for (int it = 0; it < 60; ++it) {
        const double mid = 0.5 * (lo + hi), fm = slope(mid, p);
        if ((flo <= 0.0) == (fm <= 0.0)) {
          lo = mid;
          flo = fm;
        } else {
          hi = mid;
        }
      }
      slope(0.5 * (lo + hi), point);
      return true;
    }
    t0 = t1;
    f0 = f1;
  }
  return false;
}

// Extra points of an arc or a curve: where it reaches furthest along the
// view's axes and the principal axes.
void fkan_crvext(Outline& o, const ElemPtr& e, const double* axis, int32_t type) {
  const double theta = FKANCM.theta * M_PI / 180.0;
  const double c = axis[2], d = axis[3];
  const double u[2] = {std::cos(theta) * c - std::sin(theta) * d, std::sin(theta) * c + std::cos(theta) * d};
  if (type == 3) {
    double arc[5];
    if (C_mgqry_retrve(&e, 5, 0, arc) != 0) return;
    const double dirs[4][2] = {{c, d}, {-d, c}, {u[0], u[1]}, {-u[1], u[0]}};
    const double centroid[2] = {FKANCM.centroid[0], FKANCM.centroid[1]};
    double centroid_model[2];
    C_geom_t2dpt(1, axis, centroid, centroid_model);
    for (const auto& dir : dirs) {
      fkan_arcext(o, axis, arc, dir, arc);
      fkan_arcext(o, axis, arc, dir, centroid_model);
    }
    return;
  }
  int32_t spans = 0, s0 = 0, s1 = 0;
  double t0 = 0, t1 = 0, closure[2];
  if (C_splin_spinfo(&e, &spans, &s0, &t0, &s1, &t1, closure) != 0) return;
  if (C_mgqry_getsgt(&e) == 3) {
    // A point sequence: its defining points are its span ends.
    for (int32_t j = s0 + 1; j <= s1; ++j) {
      double p[2];
      if (C_splin_evlpar(&e, j, p, nullptr, nullptr) == 0) add_point(o, axis, p);
    }
    return;
  }
  // A wrapped range runs to the end of the last span, then from the start
  // of the first.
  const bool wrap = s1 < s0 || (s1 == s0 && t1 < t0);
  struct Pass {
    int32_t from_span;
    double from_t;
    int32_t to_span;
    double to_t;
  };
  std::vector<Pass> passes;
  if (wrap) {
    passes.push_back({s0, t0, spans, 1.0});
    passes.push_back({1, 0.0, s1, t1});
  } else {
    passes.push_back({s0, t0, s1, t1});
  }
  const double dirs[4][2] = {{-d, c}, {c, d}, {u[0], u[1]}, {-u[1], u[0]}};
  for (const auto& dir : dirs) {
    for (const Pass& pass : passes) {
      for (int32_t seg = pass.from_span; seg <= pass.to_span; ++seg) {
        const double lo = seg == pass.from_span ? pass.from_t : 0.0;
        const double hi = seg == pass.to_span ? pass.to_t : 1.0;
        const double step = (hi - lo) * kSpanStepFactor;
        if (!(step > 0.0)) continue;
        for (int k = 0; k < 4; ++k) {
          double p[2];
          if (span_search(e, seg, dir, lo + k * step, lo + (k + 1) * step, p)) add_point(o, axis, p);
        }
      }
    }
  }
}

std::vector<ElemPtr>& copies() {
  static std::vector<ElemPtr> list;
  return list;
}

bool valid(const ElemPtr& e) {
  int32_t status = 1;
  return e.elem != 0 && C_mgqry_ptrchk(&e, &status) == 0 && status == 0;
}

}  // namespace

void section_copies_clear() { copies().clear(); }
void section_copies_add(const ElemPtr& e) { copies().push_back(e); }
const std::vector<ElemPtr>& section_copies() { return copies(); }

int32_t fkan_sameel(const ElemPtr& a, const ElemPtr& b) {
  int32_t ha[4] = {}, hb[4] = {};
  C_mgqry_gethdr(&a, &ha[0], &ha[1], &ha[2], &ha[3]);
  C_mgqry_gethdr(&b, &hb[0], &hb[1], &hb[2], &hb[3]);
  for (int k = 0; k < 4; ++k)
    if (ha[k] != hb[k]) return 1;
  const double tol = (UNITS.angle_tol / kSameFactor1) * UNITS.unit_length / kSameFactor2;
  int32_t first = 0, last = 0;
  if (ha[0] == 2 || ha[0] == 3) {
    last = 2;
  } else if (ha[0] == 15) {
    first = 3;
    last = ha[3] / 2 - 1;
  } else {
    return 1;
  }
  for (int32_t i = first; i <= last; ++i) {
    double va = 0, vb = 0;
    if (C_mgqry_retrve(&a, 1, i, &va) != 0 || C_mgqry_retrve(&b, 1, i, &vb) != 0) return 1;
    if (std::fabs(va - vb) > tol) return 1;
  }
  return 0;
}

namespace {

// A hole's copy i goes with copy j when j is an adding loop's copy
// numbered no later than the hole, both still there, of the same kind and
// geometry.
bool shares(const std::vector<ElemPtr>& list, const std::vector<bool>& gone, size_t i, size_t j, int32_t m) {
  if (gone[j] || j == i || !valid(list[j])) return false;
  const int32_t k = C_mgqry_getwork(&list[j]);
  return k >= 0 && k <= m && fkan_sameel(list[i], list[j]) == 0;
}

void erase_pair(std::vector<ElemPtr>& list, std::vector<bool>& gone, size_t i, size_t j) {
  int32_t status = 0;
  C_mgers_erasee(&list[i], &status);
  C_mgers_erasee(&list[j], &status);
  gone[i] = gone[j] = true;
}

// The carrier of a copy as fkan_sameel compares it: its first data value
// in cells of the tolerance (the others are compared on the candidates).
int64_t carrier_cell(const ElemPtr& e, double tol) {
  double v = 0.0;
  const int32_t first = C_mgqry_getgt(&e) == 15 ? 3 : 0;
  C_mgqry_retrve(&e, 1, first, &v);
  return static_cast<int64_t>(std::floor(v / tol));
}

}  // namespace

// Each piece a hole shares with an adding loop numbered no later than it
// goes, on both sides: it bounds neither the region nor its fibres.  The
// walk of every copy for every hole copy, as written first.
void fkan_shredg_pairs() {
  std::vector<ElemPtr>& list = copies();
  std::vector<bool> gone(list.size(), false);
  for (size_t i = 0; i < list.size(); ++i) {
    const int32_t n = C_mgqry_getwork(&list[i]);
    if (n >= 0 || gone[i] || !valid(list[i])) continue;
    for (size_t j = 0; j < list.size(); ++j)
      if (shares(list, gone, i, j, -n)) {
        erase_pair(list, gone, i, j);
        break;
      }
  }
}

// The same pieces found through a lookup of the adding copies by carrier:
// the first match in list order among the copies of the neighbouring
// cells is the one the walk finds.
void fkan_shredg() {
  std::vector<ElemPtr>& list = copies();
  std::vector<bool> gone(list.size(), false);
  const double tol = (UNITS.angle_tol / kSameFactor1) * UNITS.unit_length / kSameFactor2;
  const double cell = tol > 0.0 ? 2.0 * tol : 1e-300;
  std::map<std::pair<int32_t, int64_t>, std::vector<size_t>> index;
  for (size_t j = 0; j < list.size(); ++j)
    if (valid(list[j]) && C_mgqry_getwork(&list[j]) >= 0)
      index[{C_mgqry_getgt(&list[j]), carrier_cell(list[j], cell)}].push_back(j);
  for (size_t i = 0; i < list.size(); ++i) {
    const int32_t n = C_mgqry_getwork(&list[i]);
    if (n >= 0 || gone[i] || !valid(list[i])) continue;
    const int32_t type = C_mgqry_getgt(&list[i]);
    const int64_t c = carrier_cell(list[i], cell);
    size_t best = list.size();
    for (int64_t d = -1; d <= 1; ++d) {
      auto it = index.find({type, c + d});
      if (it == index.end()) continue;
      for (size_t j : it->second)
        if (j < best && shares(list, gone, i, j, -n)) {
          best = j;
          break;  // the cell's copies are in list order
        }
    }
    if (best < list.size()) erase_pair(list, gone, i, best);
  }
}

void outline_dedupe_pairs(std::vector<Point2>* points, double tol) {
  std::vector<Point2> kept;
  for (const Point2& p : *points) {
    bool near = false;
    for (const Point2& q : kept)
      if (std::hypot(p.v[0] - q.v[0], p.v[1] - q.v[1]) < tol) {
        near = true;
        break;
      }
    if (!near) kept.push_back(p);
  }
  *points = std::move(kept);
}

void outline_dedupe(std::vector<Point2>* points, double tol) {
  // Points are kept in order, each unless it lies within tol of one kept
  // before it; a grid of cells of the tolerance finds those at once.
  std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> grid;
  std::vector<Point2> kept;
  const double cell = tol > 0.0 ? tol : 1e-300;
  for (const Point2& p : *points) {
    const int64_t cx = static_cast<int64_t>(std::floor(p.v[0] / cell));
    const int64_t cy = static_cast<int64_t>(std::floor(p.v[1] / cell));
    bool near = false;
    for (int64_t dx = -1; dx <= 1 && !near; ++dx)
      for (int64_t dy = -1; dy <= 1 && !near; ++dy) {
        auto it = grid.find({cx + dx, cy + dy});
        if (it == grid.end()) continue;
        for (size_t k : it->second)
          if (std::hypot(kept[k].v[0] - p.v[0], kept[k].v[1] - p.v[1]) < tol) {
            near = true;
            break;
          }
      }
    if (near) continue;
    grid[{cx, cy}].push_back(kept.size());
    kept.push_back(p);
  }
  *points = std::move(kept);
}

int32_t fkan_outlin(const double* axis, std::vector<Point2>* out) {
  out->clear();
  if (FKANCM.loop_number >= kMaxLoops) return 1;
  fkan_shredg();
  Outline o;
  int32_t last = 0;
  for (const ElemPtr& e : copies()) {
    if (!valid(e) || C_mgqry_gethlw(&e) == 0) continue;
    const int32_t n = C_mgqry_getwork(&e);
    o.current = std::min(n < 0 ? -n : n, kMaxLoops - 1);
    last = std::max(last, o.current);
    const int32_t type = C_mgqry_getgt(&e);
    if (type != 2 && type != 3 && type != 15) continue;
    double s[2], t[2];
    int32_t status = 1;
    if (C_mgqry_endpts(&e, s, t, nullptr, nullptr, &status) == 0 && status == 0) {
      add_point(o, axis, s);
      add_point(o, axis, t);
    }
    if (type != 2) fkan_crvext(o, e, axis, type);
  }
  for (int32_t k = 0; k <= last; ++k) {
    // Both keep the same points; comparing with every kept point is the
    // quicker below a few dozen points, as most loops have.
    if (o.slot[k].size() > kGridFrom)
      outline_dedupe(&o.slot[k], UNITS.distance_tol);
    else
      outline_dedupe_pairs(&o.slot[k], UNITS.distance_tol);
    out->insert(out->end(), o.slot[k].begin(), o.slot[k].end());
  }
  return 0;
}

void fkan_extdst(const std::vector<Point2>& points, double* max_xy, double* min_xy, double* max_uv, double* min_uv,
                 double theta, const double* centroid) {
  const double c = std::cos(theta), s = std::sin(theta);
  const double cu = c * centroid[0] + s * centroid[1], cv = c * centroid[1] - s * centroid[0];
  double hi[4] = {-1e20, -1e20, -1e20, -1e20}, lo[4] = {1e20, 1e20, 1e20, 1e20};
  for (const Point2& p : points) {
    const double q[4] = {p.v[0], p.v[1], c * p.v[0] + s * p.v[1], c * p.v[1] - s * p.v[0]};
    for (int k = 0; k < 4; ++k) {
      hi[k] = std::max(hi[k], q[k]);
      lo[k] = std::min(lo[k], q[k]);
    }
  }
  if (points.empty()) {
    for (int k = 0; k < 2; ++k) max_xy[k] = min_xy[k] = max_uv[k] = min_uv[k] = 0.0;
    return;
  }
  const double ref[4] = {centroid[0], centroid[1], cu, cv};
  for (int k = 0; k < 4; ++k) {
    const double a = std::fabs(hi[k] - ref[k]), b = std::fabs(ref[k] - lo[k]);
    double* mx = k < 2 ? max_xy : max_uv;
    double* mn = k < 2 ? min_xy : min_uv;
    mx[k % 2] = std::max(a, b);
    mn[k % 2] = std::min(a, b);
  }
}

void fkan_moduli(const double* max_xy, const double* min_xy, const double* max_uv, const double* min_uv) {
  const double m[8][2] = {{FKANCM.ix, max_xy[1]}, {FKANCM.ix, min_xy[1]}, {FKANCM.iy, max_xy[0]},
                          {FKANCM.iy, min_xy[0]}, {FKANCM.iu, max_uv[1]}, {FKANCM.iu, min_uv[1]},
                          {FKANCM.iv, max_uv[0]}, {FKANCM.iv, min_uv[0]}};
  for (int k = 0; k < 8; ++k)
    if (m[k][1] != 0.0) FKANCM.moduli[k] = m[k][0] / m[k][1];
}

}  // namespace draftfn_analysis
