// The region test: points by an even-odd ray cast with the sides counted
// in, segments by their ends and the sides they would cross.
#include "draftfn/erase/region_test.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace draftfn_region {
namespace {

// Points this close to a side (relative to the drawing's scale) are on it.
constexpr double kOnSide = 1e-9;
// An arc is followed by this many chords (besides its axis extremes, which
// make the test exact for rectangles).
constexpr int32_t kArcChords = 128;

double region_scale(const Polygon& polygon) {
  double s = 1.0;
  for (int32_t i = 0; i < polygon.count; ++i) s = std::max({s, std::fabs(polygon.v[i][0]), std::fabs(polygon.v[i][1])});
  return s;
}

double region_cross(const double* a, const double* b, double x, double y) {
  return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

bool on_side(const double* a, const double* b, double x, double y, double tol) {
  double dx = b[0] - a[0], dy = b[1] - a[1];
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - a[0]) * dx + (y - a[1]) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (a[0] + t * dx), y - (a[1] + t * dy)) <= tol;
}

// -1, 0 or 1: the side of a-b on which p lies, 0 within the tolerance.
int region_turn(const double* a, const double* b, const double* p, double tol) {
  double len = std::hypot(b[0] - a[0], b[1] - a[1]);
  double c = region_cross(a, b, p[0], p[1]);
  if (std::fabs(c) <= tol * std::max(len, 1.0)) return 0;
  return c > 0 ? 1 : -1;
}

// The chain through n points (x, y pairs).
bool points_in(const Polygon& polygon, const double* xy, int32_t n) {
  for (int32_t i = 0; i + 1 < n; ++i)
    if (!holds_segment(polygon, xy + 2 * i, xy + 2 * i + 2)) return false;
  return n != 1 || contains(polygon, xy[0], xy[1]);
}

int32_t arc_in(const Polygon& polygon, const ElemPtr& element) {
  double d[5] = {};
  if (C_mgqry_retrve(&element, 5, 0, d) != 0) return 0;
  const double r = std::fabs(d[2]);
  const double two_pi = 2.0 * std::numbers::pi;
  double start = d[3], sweep = d[4] - d[3];
  if (std::fabs(sweep) >= two_pi - 1e-12 || sweep == 0.0) start = 0.0, sweep = two_pi;
  else if (sweep < 0) sweep += two_pi;
  auto at = [&](double a, double* p) { p[0] = d[0] + r * std::cos(a), p[1] = d[1] + r * std::sin(a); };
  double pts[kArcChords + 1][2];
  for (int32_t i = 0; i <= kArcChords; ++i) at(start + sweep * i / kArcChords, pts[i]);
  if (!points_in(polygon, &pts[0][0], kArcChords + 1)) return 0;
  for (int32_t q = 0; q < 8; ++q) {  // the quarter points the arc passes
    double a = q * std::numbers::pi / 2.0;
    double off = std::fmod(a - start, two_pi);
    if (off < 0) off += two_pi;
    if (off > sweep) continue;
    double p[2];
    at(a, p);
    if (!contains(polygon, p[0], p[1])) return 0;
  }
  return 1;
}

// The points element_out follows, as x, y pairs; `joined` when the pieces
// between them belong to the element.  False when it cannot be read.
bool element_chain(const ElemPtr& element, std::vector<double>* xy, bool* joined) {
  *joined = false;
  double d[5] = {};
  switch (C_mgqry_getgt(&element)) {
    case 0: return false;
    case 1:
      if (C_mgqry_retrve(&element, 2, 0, d) != 0) return false;
      *xy = {d[0], d[1]};
      return true;
    case 1000:
      if (C_cptxt_gettxt(&element, nullptr, nullptr, d, nullptr) != 0) return false;
      *xy = {d[0], d[1]};
      return true;
    case 3: {
      if (C_mgqry_retrve(&element, 5, 0, d) != 0) return false;
      const double r = std::fabs(d[2]), two_pi = 2.0 * std::numbers::pi;
      double start = d[3], sweep = d[4] - d[3];
      if (std::fabs(sweep) >= two_pi - 1e-12 || sweep == 0.0) start = 0.0, sweep = two_pi;
      else if (sweep < 0) sweep += two_pi;
      xy->clear();
      for (int32_t i = 0; i <= kArcChords; ++i) {
        const double a = start + sweep * i / kArcChords;
        xy->push_back(d[0] + r * std::cos(a));
        xy->push_back(d[1] + r * std::sin(a));
      }
      *joined = true;
      return true;
    }
    case 21: {
      double n = 0;
      if (C_mgqry_retrve(&element, 1, 0, &n) != 0 || !(n >= 1 && n <= 1e6)) return false;
      xy->assign(2 * static_cast<size_t>(n), 0.0);
      if (C_mgqry_retrve(&element, static_cast<int32_t>(xy->size()), 1, xy->data()) != 0) return false;
      *joined = true;
      return true;
    }
    default: {
      double ends[2][2] = {}, t1[2] = {}, t2[2] = {};
      int32_t status = 1;
      C_mgqry_endpts(&element, ends[0], ends[1], t1, t2, &status);
      if (status != 0) return false;
      *xy = {ends[0][0], ends[0][1], ends[1][0], ends[1][1]};
      *joined = C_mgqry_getgt(&element) == 2;
      return true;
    }
  }
}

// Whether the segment a-b meets a side of the polygon.
bool meets_side(const Polygon& polygon, const double* a, const double* b) {
  const double tol = kOnSide * region_scale(polygon);
  for (int32_t i = 0, j = polygon.count - 1; i < polygon.count; j = i++) {
    const double* p = polygon.v[j];
    const double* q = polygon.v[i];
    if (on_side(a, b, p[0], p[1], tol)) return true;  // a corner on the segment, or a side along it
    int s1 = region_turn(a, b, p, tol), s2 = region_turn(a, b, q, tol);
    int s3 = region_turn(p, q, a, tol), s4 = region_turn(p, q, b, tol);
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
  }
  return false;
}

// A compound (type 3012 and above) lies in or out by its drawn members:
// the test answers for every one (the data elements 3001 to 3011 that a
// compound may hold draw nothing), and a compound without drawn members is
// neither.  Nesting is followed a few levels deep.
constexpr int32_t kCompoundDepth = 8;

bool region_compound(const ElemPtr& element) { return C_mgqry_getgt(&element) >= 3012; }

int32_t compound_test(const Polygon& polygon, const ElemPtr& element, int32_t depth,
                      int32_t (*test)(const Polygon&, const ElemPtr&, int32_t)) {
  if (depth >= kCompoundDepth) return 0;
  int32_t found = 0;
  for (int32_t i = 0;; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&element, 1, i, &m) == 0 || m.elem == 0) break;
    const int32_t type = C_mgqry_getgt(&m);
    if (type >= 3001 && type <= 3011) continue;
    if (test(polygon, m, depth + 1) == 0) return 0;
    ++found;
  }
  return found > 0 ? 1 : 0;
}

int32_t out_at(const Polygon& polygon, const ElemPtr& element, int32_t depth);
int32_t in_at(const Polygon& polygon, const ElemPtr& element, int32_t depth);

}  // namespace

int32_t element_out(const Polygon& polygon, const ElemPtr& element) { return out_at(polygon, element, 0); }

int32_t element_in(const Polygon& polygon, const ElemPtr& element) { return in_at(polygon, element, 0); }

namespace {

int32_t out_at(const Polygon& polygon, const ElemPtr& element, int32_t depth) {
  if (region_compound(element)) return compound_test(polygon, element, depth, out_at);
  std::vector<double> xy;
  bool joined = false;
  if (!element_chain(element, &xy, &joined)) return 0;
  if (polygon.count <= 0) return 1;
  const size_t n = xy.size() / 2;
  for (size_t i = 0; i < n; ++i)
    if (contains(polygon, xy[2 * i], xy[2 * i + 1])) return 0;
  if (joined)
    for (size_t i = 0; i + 1 < n; ++i)
      if (meets_side(polygon, &xy[2 * i], &xy[2 * i + 2])) return 0;
  return 1;
}

}  // namespace

bool contains(const Polygon& polygon, double x, double y) {
  const int32_t n = polygon.count;
  if (n <= 0) return false;
  const double tol = kOnSide * region_scale(polygon);
  bool in = false;
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    const double* a = polygon.v[j];
    const double* b = polygon.v[i];
    if (on_side(a, b, x, y, tol)) return true;
    if ((a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) in = !in;
  }
  return in;
}

bool holds_segment(const Polygon& polygon, const double* a, const double* b) {
  if (!contains(polygon, a[0], a[1]) || !contains(polygon, b[0], b[1])) return false;
  if (!contains(polygon, 0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]))) return false;
  const double tol = kOnSide * region_scale(polygon);
  for (int32_t i = 0, j = polygon.count - 1; i < polygon.count; j = i++) {
    const double* p = polygon.v[j];
    const double* q = polygon.v[i];
    // A side crossed at an inner point of both takes the segment out.
    int s1 = region_turn(a, b, p, tol), s2 = region_turn(a, b, q, tol);
    int s3 = region_turn(p, q, a, tol), s4 = region_turn(p, q, b, tol);
    if (s1 * s2 < 0 && s3 * s4 < 0) return false;
  }
  return true;
}

namespace {

int32_t in_at(const Polygon& polygon, const ElemPtr& element, int32_t depth) {
  if (polygon.count <= 0) return 0;
  if (region_compound(element)) return compound_test(polygon, element, depth, in_at);
  double d[2] = {};
  switch (C_mgqry_getgt(&element)) {
    case 0: return 0;
    case 1:
      if (C_mgqry_retrve(&element, 2, 0, d) != 0) return 0;
      return contains(polygon, d[0], d[1]) ? 1 : 0;
    case 1000:
      if (C_cptxt_gettxt(&element, nullptr, nullptr, d, nullptr) != 0) return 0;
      return contains(polygon, d[0], d[1]) ? 1 : 0;
    case 3: return arc_in(polygon, element);
    case 21: {
      double n = 0;
      if (C_mgqry_retrve(&element, 1, 0, &n) != 0 || !(n >= 1 && n <= 1e6)) return 0;
      const int32_t count = static_cast<int32_t>(n);
      std::vector<double> pts(2 * static_cast<size_t>(count));
      if (C_mgqry_retrve(&element, 2 * count, 1, pts.data()) != 0) return 0;
      return points_in(polygon, pts.data(), count) ? 1 : 0;
    }
    default: {
      double ends[2][2] = {}, t1[2] = {}, t2[2] = {};
      int32_t status = 1;
      C_mgqry_endpts(&element, ends[0], ends[1], t1, t2, &status);
      if (status != 0) return 0;
      if (C_mgqry_getgt(&element) == 2) return holds_segment(polygon, ends[0], ends[1]) ? 1 : 0;
      return contains(polygon, ends[0][0], ends[0][1]) && contains(polygon, ends[1][0], ends[1][1]) ? 1 : 0;
    }
  }
}

}  // namespace

Polygon primed_region() {
  Polygon polygon;
  const double sides = FKCMCM.data[2];
  if (!(sides >= 1.0)) return polygon;
  int32_t n = std::min<int32_t>(static_cast<int32_t>(std::lround(sides)) + 1, kMaxVertices);
  for (int32_t i = 0; i < n; ++i) {
    polygon.v[i][0] = FKCMCM.data[4 + 2 * i];
    polygon.v[i][1] = FKCMCM.data[5 + 2 * i];
  }
  if (n > 1 && polygon.v[n - 1][0] == polygon.v[0][0] && polygon.v[n - 1][1] == polygon.v[0][1]) --n;
  polygon.count = n;
  return polygon;
}

}  // namespace draftfn_region

extern "C" {

void C_fkut_cmprst(void) {
  FKCMCM.test = 0;
  FKCMCM.defining = 0;
}

int32_t C_fkut_cmpin(const ElemPtr* element) {
  if (!element) return 0;
  return draftfn_region::element_in(draftfn_region::primed_region(), *element);
}

}  // extern "C"
