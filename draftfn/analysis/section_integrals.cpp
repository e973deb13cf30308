// The loop integrator of the section properties: each boundary point of a
// loop (relative to the origin, in view coordinates) adds the exact area
// moments of the triangle it makes with the previous point and the origin
// (or, for a thin wall, of the strip along the segment); the closed loop is
// reduced to centroidal values and added to the totals of the composite
// region by the parallel-axis rule.
#include <cmath>
#include <cstring>

#include "draftfn/analysis/boundary_collection.h"
#include "draftfn/analysis/mass_properties.h"
#include "draftfn/analysis/section_properties.h"
#include "platform/coredata/coredata.h"

namespace draftfn_analysis {

namespace {

// The work area of FKANCM 416: previous point, strip thickness, the ten
// open sums, the ten closed sums and the packed flags (10 strip + open).
constexpr int kPrev = 0, kThick = 2, kOpen = 3, kClosed = 13, kFlags = 23;
constexpr int kSums = 10;
// Products of area within A times this count as zero (single loop), and
// the combiner's tolerances for equal moments.
constexpr double kPrincipalFactor = 1e-9;
constexpr double kEqualAbs = 1e-9, kEqualRel = 1e-9;
constexpr double kAreaFactor = 1e-3;
constexpr double kSecDegrees = 180.0 / M_PI;

// What the integrator keeps between the calls of a walk (the chain length
// and direction word of fkan_trace's caller).
double g_chain = 0.0;
int32_t* g_direction = nullptr;

int32_t flags() {
  int32_t f = 0;
  std::memcpy(&f, &FKANCM.work[kFlags], sizeof f);
  return f;
}
void set_flags(int32_t f) {
  FKANCM.work[kFlags] = 0.0;
  std::memcpy(&FKANCM.work[kFlags], &f, sizeof f);
}

double raised(double m) { return m < UNITS.distance_tol ? UNITS.distance_tol : m; }

// Adds the segment P0 P1 to the open sums in this integrator's order (A,
// x, y, x2, xy, y2, y3, x3, xy2, x2y); the triangle and strip kernels are
// those of the mass properties.
void add_segment(const double* p0, const double* p1, bool strip, double thickness) {
  RegionMoments m;
  if (strip)
    fkan_stripmom(p0[0], p0[1], p1[0], p1[1], thickness, &m);
  else
    fkan_trimom(p0[0], p0[1], p1[0], p1[1], &m);
  const double v[kSums] = {m.v[0], m.v[1], m.v[2], m.v[4], m.v[5], m.v[3], m.v[6], m.v[7], m.v[8], m.v[9]};
  for (int k = 0; k < kSums; ++k) FKANCM.work[kOpen + k] += v[k];
}

void clear_sums() {
  for (int k = 0; k < kSums; ++k) FKANCM.work[kOpen + k] = FKANCM.work[kClosed + k] = 0.0;
}

// The closed loop into its centroidal values, published at 304.
void close_loop() {
  double* s = &FKANCM.work[kClosed];
  // The sense of picking does not matter: a loop walked clockwise is the
  // same region.
  if (s[0] < 0.0)
    for (int k = 0; k < kSums; ++k) s[k] = -s[k];
  const double a = s[0];
  // A loop of no area (a chain walked there and back) is left to the
  // operator; the rounding of the triangle sums is not an area.
  const double per = FKANCM.chain_perimeter;
  if (!(a > 1e-12 * (per * per + 1e-300))) {
    FKANCM.state = kLoopNoArea;
    clear_sums();
    return;
  }
  const double xb = s[1] / a, yb = s[2] / a;
  const double iy = raised(s[3] - xb * s[1]);
  double ixy = s[4] - yb * s[1];
  const double ix = raised(s[5] - yb * s[2]);
  const double e = a * kPrincipalFactor;
  double d = (iy - ix) / 2.0, theta = 0.0;
  if (std::fabs(d) <= e) d = 0.0;
  if (std::fabs(ixy) <= e) {
    ixy = 0.0;
  } else if (d != 0.0) {
    theta = std::atan(ixy / d) / 2.0;
  } else {
    theta = std::copysign(M_PI / 4.0, ixy);
  }
  const double dd = 2.0 * std::sin(theta) * (d * std::sin(theta) - std::cos(theta) * ixy);
  const double iv = raised(iy - dd), iu = raised(ix + dd);
  const double out[14] = {a,  xb, yb, iy, ixy, ix, std::sqrt(iy / a), std::sqrt(ix / a), theta * kSecDegrees,
                          iv, iu, std::sqrt(iv / a), std::sqrt(iu / a), per};
  for (int k = 0; k < 14; ++k) FKANCM.exchange[k] = out[k];
  clear_sums();
}

// The totals as published values, the chain length last.
void publish_totals(double chain_length) {
  const double out[14] = {FKANCM.area,  FKANCM.centroid[0], FKANCM.centroid[1],  FKANCM.iy,
                          FKANCM.ixy,   FKANCM.ix,          FKANCM.radii[1],     FKANCM.radii[0],
                          FKANCM.theta, FKANCM.iv,          FKANCM.iu,           FKANCM.principal_radii[0],
                          FKANCM.principal_radii[1], chain_length};
  for (int k = 0; k < 14; ++k) FKANCM.exchange[k] = out[k];
}

// The walk's points, relative to the origin, one integrator step each.
void section_sink(const double* p) {
  const double q[2] = {p[0] - FKANCM.origin[0], p[1] - FKANCM.origin[1]};
  FKANCM.exchange[0] = q[0];
  FKANCM.exchange[1] = q[1];
  FKANCM.state = kLoopPoint;
  fkan_lopadd(g_chain, g_direction);
}

}  // namespace

void fkan_lopint() {
  const int32_t f = flags();
  bool open = f % 10 != 0, strip = f / 10 != 0;
  const double p[2] = {FKANCM.exchange[0], FKANCM.exchange[1]};
  double* w = FKANCM.work;
  if (!open) {
    if (FKANCM.state == kLoopPoint || FKANCM.state == kLoopDone) {
      w[kPrev] = p[0];
      w[kPrev + 1] = p[1];
      FKANCM.chain_perimeter = 0.0;
      w[kThick] = FKANCM.exchange[2];
      strip = w[kThick] > kStripThreshold;
      set_flags(10 * strip + 1);
      return;
    }
    if (FKANCM.state == kLoopClose) close_loop();
    set_flags(0);
    return;
  }
  add_segment(&w[kPrev], p, strip, w[kThick]);
  FKANCM.chain_perimeter += std::hypot(p[0] - w[kPrev], p[1] - w[kPrev + 1]);
  w[kPrev] = p[0];
  w[kPrev + 1] = p[1];
  if (FKANCM.state != kLoopClose) return;
  const double weight = FKANCM.exchange[2];
  for (int k = 0; k < kSums; ++k) {
    if (weight != 0.0) w[kOpen + k] *= weight;
    w[kClosed + k] += w[kOpen + k];
    w[kOpen + k] = 0.0;
  }
  set_flags(0);
  close_loop();
}

void fkan_lopadd(double chain_length, int32_t* direction) {
  if (*direction != kDirAccept) {
    fkan_lopint();
    if (FKANCM.state < kLoopClose) return;
  }
  double* x = FKANCM.exchange;
  if (FKANCM.weight < 0.0) {
    x[0] = -x[0];
    x[3] = -x[3];
    x[4] = -x[4];
    x[5] = -x[5];
  }
  if (FKANCM.totals_started == 0) {
    FKANCM.area = FKANCM.centroid[0] = FKANCM.centroid[1] = 0.0;
    FKANCM.ixy = FKANCM.ix = FKANCM.iy = FKANCM.theta = FKANCM.iu = FKANCM.iv = 0.0;
    FKANCM.radii[0] = FKANCM.radii[1] = FKANCM.principal_radii[0] = FKANCM.principal_radii[1] = 0.0;
    FKANCM.perimeter = 0.0;
    FKANCM.totals_started = 1;
  }
  const double a = x[0], xb = x[1], yb = x[2], iy = x[3], ixy = x[4], ix = x[5];
  FKANCM.previous_perimeter = x[13];
  if (*direction == kDirAccept) {
    publish_totals(chain_length);
    FKANCM.outcome = 4;
    FKANCM.state = kLoopDone;
    return;
  }
  FKANCM.state = 0;
  for (double& v : FKANCM.exchange) v = 0.0;
  for (double& v : FKANCM.work) v = 0.0;
  FKANCM.outcome = 5;
  const double at = FKANCM.area, xt = FKANCM.centroid[0], yt = FKANCM.centroid[1];
  const double a2 = at + a;
  FKANCM.perimeter_sum = FKANCM.previous_perimeter + FKANCM.perimeter;
  if (a2 > UNITS.distance_tol * kAreaFactor) {
    const double xn = (at * xt + a * xb) / a2, yn = (at * yt + a * yb) / a2;
    const double ixyn = FKANCM.ixy + ixy + at * xt * yt + a * xb * yb - a2 * xn * yn;
    const double ixn = FKANCM.ix + ix + at * yt * yt + a * yb * yb - a2 * yn * yn;
    const double iyn = FKANCM.iy + iy + at * xt * xt + a * xb * xb - a2 * xn * xn;
    FKANCM.area = a2;
    FKANCM.centroid[0] = xn;
    FKANCM.centroid[1] = yn;
    FKANCM.ixy = ixyn;
    FKANCM.ix = ixn;
    FKANCM.iy = iyn;
    FKANCM.perimeter = FKANCM.perimeter_sum;
    double theta;
    if (std::fabs(ixn - iyn) <= kEqualAbs || std::fabs(std::fabs(ixn) - std::fabs(iyn)) <= std::fabs(ixn) * kEqualRel)
      theta = M_PI / 4.0;
    else
      theta = 0.5 * std::atan(2.0 * ixyn / (iyn - ixn));
    const double c = std::cos(theta), s = std::sin(theta), s2 = std::sin(2.0 * theta);
    FKANCM.iu = c * c * ixn + s * s * iyn - s2 * ixyn;
    FKANCM.iv = s * s * ixn + c * c * iyn + s2 * ixyn;
    FKANCM.iuv = s2 * (ixn - iyn) / 2.0 + std::cos(2.0 * theta) * ixyn;
    FKANCM.theta = theta * kSecDegrees;
    if (a2 >= kEqualAbs) {
      FKANCM.ix = raised(FKANCM.ix);
      FKANCM.iy = raised(FKANCM.iy);
      FKANCM.iv = raised(FKANCM.iv);
      FKANCM.iu = raised(FKANCM.iu);
      FKANCM.radii[0] = std::sqrt(FKANCM.ix / a2);
      FKANCM.radii[1] = std::sqrt(FKANCM.iy / a2);
      FKANCM.principal_radii[0] = std::sqrt(FKANCM.iv / a2);
      FKANCM.principal_radii[1] = std::sqrt(FKANCM.iu / a2);
    } else {
      FKANCM.radii[0] = FKANCM.radii[1] = FKANCM.principal_radii[0] = FKANCM.principal_radii[1] = 0.0;
    }
  }
  publish_totals(chain_length);
  if (!(a2 > kEqualAbs)) {
    FKANCM.outcome = 0;
    FKANCM.state = kLoopNoArea;
    *direction = 0;
  }
}

int32_t fkan_trace(const double* axis, int32_t count, const ElemPtr* picks, const int32_t* sides, double chain_length,
                   int32_t* direction) {
  g_chain = chain_length;
  g_direction = direction;
  // The walk keeps its current point in the exchange point, as the
  // stepping of arcs and curves expects; each step makes it relative.
  double* x = FKANCM.exchange;
  const int32_t r = fkan_bndwalk(axis, count, picks, sides, x, section_sink);
  g_direction = nullptr;
  if (r != 0) return r;
  // The far end waits in the exchange point for the closing call.
  x[0] -= FKANCM.origin[0];
  x[1] -= FKANCM.origin[1];
  return 0;
}

}  // namespace draftfn_analysis
