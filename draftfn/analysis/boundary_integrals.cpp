// The integrator of a region's boundary: each segment between two boundary
// points adds the exact moments of the triangle it makes with the loop's
// first point (or, for a thin wall, of a strip along it); a closed loop
// becomes a body that is added to the totals or, for a hole, taken from
// them.  The sums are kept about the loop's own first point: about a far
// origin the second and third moments of a small region are differences of
// large numbers and lose their digits.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "draftfn/analysis/mass_properties.h"
#include "platform/coredata/coredata.h"

namespace draftfn_analysis {

namespace {

// Integrator state kept between the points of a walk.
struct Integrator {
  double previous[2] = {};
  double reference[2] = {};  // the loop's first point, the sums' origin
  double saved_reference[2] = {};
  RegionMoments sums{};
  RegionMoments saved{};
  RegionMoments saved_about_origin{};
  MpResult body{};
  bool first_point = true;
  std::vector<double> points;  // of the loop, for the body's reach
};
Integrator g_int;

constexpr int32_t kStatePoint = 0, kStateClose = 3, kStateEmptied = -1;

void add(RegionMoments* to, const RegionMoments& s) {
  for (int k = 0; k < kMomentCount; ++k) to->v[k] += s.v[k];
}

// The monomials of a segment's end points (x1, y1) and (x2, y2) weighed by
// the area a, each over its divisor: the triangle and the strip share them
// with divisors of their own.
void segment_moments(double x1, double y1, double x2, double y2, double a, const double (&divisor)[9],
                     RegionMoments* out) {
  const double sx = x1 + x2, sy = y1 + y2, q = x2 * y2 + x1 * y1;
  const double xx = x1 * x1 + x2 * x2, yy = y1 * y1 + y2 * y2;
  double* v = out->v;
  v[0] = a;
  v[1] = a * sx / divisor[0];
  v[2] = a * sy / divisor[1];
  v[3] = a * (y2 * y2 + y2 * y1 + y1 * y1) / divisor[2];
  v[4] = a * (x2 * x2 + x2 * x1 + x1 * x1) / divisor[3];
  v[5] = a * (sx * sy + q) / divisor[4];
  v[6] = a * yy * sy / divisor[5];
  v[7] = a * xx * sx / divisor[6];
  v[8] = a * (2.0 * q * sy + yy * sx) / divisor[7];
  v[9] = a * (2.0 * q * sx + xx * sy) / divisor[8];
}

}  // namespace

MpSession& mp_session() {
  static MpSession s;
  return s;
}
const RegionMoments& saved_moments() {
  fkan_momshift(g_int.saved, &g_int.saved_about_origin, -g_int.saved_reference[0], -g_int.saved_reference[1]);
  return g_int.saved_about_origin;
}
const RegionMoments& saved_local_moments() { return g_int.saved; }
const double* saved_reference() { return g_int.saved_reference; }
const std::vector<double>& loop_points() { return g_int.points; }
const MpResult& body_result() { return g_int.body; }

// The signed triangle (origin, P1, P2): the vertex formulas of each
// integral; summed over a closed polygon they give its moments.
void fkan_trimom(double x1, double y1, double x2, double y2, RegionMoments* out) {
  static constexpr double kTriangle[9] = {3.0, 3.0, 6.0, 6.0, 12.0, 10.0, 10.0, 30.0, 30.0};
  segment_moments(x1, y1, x2, y2, (x1 * y2 - x2 * y1) / 2.0, kTriangle, out);
  out->v[10] = std::hypot(x1 - x2, y1 - y2);
}

// A strip of width w centred on the segment: the area times the mean of
// each monomial along the segment.
void fkan_stripmom(double x1, double y1, double x2, double y2, double w, RegionMoments* out) {
  static constexpr double kStrip[9] = {2.0, 2.0, 3.0, 3.0, 6.0, 4.0, 4.0, 12.0, 12.0};
  const double len = std::hypot(x1 - x2, y1 - y2);
  segment_moments(x1, y1, x2, y2, len * w, kStrip, out);
  out->v[10] = len;
}

void fkan_mpinit() {
  g_int.sums = RegionMoments{};
  g_int.saved = RegionMoments{};
  g_int.saved_reference[0] = g_int.saved_reference[1] = 0.0;
  mp_session().totals = MpResult{};
  mp_session().reach = 0.0;
  g_int.points.clear();
  g_int.first_point = true;
}

void fkan_bndacc() {
  MpSession& ms = mp_session();
  const double c[2] = {FKANCM.exchange[0], FKANCM.exchange[1]};
  if (g_int.first_point) {
    // A close with no point fed (an empty boundary) closes nothing: the
    // flag stays up so that the next region starts its own loop.
    if (FKANCM.state == kStateClose) return;
    g_int.sums = RegionMoments{};
    g_int.points.assign(c, c + 2);
    g_int.first_point = false;
    g_int.reference[0] = c[0];
    g_int.reference[1] = c[1];
    g_int.previous[0] = c[0];
    g_int.previous[1] = c[1];
    return;
  }
  if (FKANCM.state == kStatePoint || FKANCM.state == kStateClose) {
    g_int.points.insert(g_int.points.end(), c, c + 2);
    RegionMoments seg;
    const double* o = g_int.reference;
    const double x1 = g_int.previous[0] - o[0], y1 = g_int.previous[1] - o[1];
    const double x2 = c[0] - o[0], y2 = c[1] - o[1];
    if (ms.wall > kStripThreshold)
      fkan_stripmom(x1, y1, x2, y2, ms.wall, &seg);
    else
      fkan_trimom(x1, y1, x2, y2, &seg);
    add(&g_int.sums, seg);
  }
  if (FKANCM.state == kStateClose) {
    g_int.first_point = true;
    // A loop walked clockwise is the same region: its area sums change
    // sign, the boundary length (index 10) stays a length.
    if (g_int.sums.v[0] < kSignThreshold)
      for (int k = 0; k < 10; ++k) g_int.sums.v[k] = -g_int.sums.v[k];
    g_int.saved = g_int.sums;
    g_int.saved_reference[0] = g_int.reference[0];
    g_int.saved_reference[1] = g_int.reference[1];
    const double alpha = ms.mode == kModeRevolved ? ms.sweep : 0.0;
    const double beta = ms.mode == kModeRevolved ? ms.centre : 0.0;
    if (fkan_bodyprp(ms.mode, alpha, beta, ms.slopes[0], ms.slopes[1], ms.intercepts[0], ms.intercepts[1]) == 0) {
      MpResult& t = ms.totals;
      ms.reach = std::max(ms.reach, last_body_reach());
      // The totals are kept about their first body's centroid; each body
      // joins them moved from its own centroid to that point.
      if (t.v[1] == 0.0 && t.v[12] == 0.0)
        for (int k = 0; k < 3; ++k) t.at[k] = g_int.body.at[k];
      MpResult body = g_int.body;
      fkan_moveto(&body, t.at);
      if (FKANCM.weight < kSignThreshold) {
        for (int k = 0; k < kMpSlots; ++k) t.v[k] -= body.v[k];
        if (t.v[1] < kMassThreshold || t.v[12] < kMassThreshold) {
          FKANCM.state = kStateEmptied;
          return;
        }
      } else {
        for (int k = 0; k < kMpSlots; ++k) t.v[k] += body.v[k];
      }
    }
  }
  g_int.previous[0] = c[0];
  g_int.previous[1] = c[1];
}

// The body result is filled by the body computation; it lives here with
// the rest of the integrator's state.
MpResult& body_slot() { return g_int.body; }

}  // namespace draftfn_analysis
