// The projections of a point on a curve: every place along the shown range
// where the curve comes nearer the point than on either side, so that a
// point the curve passes more than once yields each passage.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/curve_elements.h"

namespace {

// Samples a span: enough to part two passages through one point on any
// span the drawing holds, while a chain's straight segments need few.
constexpr int32_t kProjSamples = 48;
constexpr int32_t kProjRefineSteps = 60;

double proj_distance2(const cu_curve::Piece& p, double f, const double* q) {
  double at[2], d1[2], d2[2];
  if (!cu_curve::eval(p, f, at, d1, d2)) return INFINITY;
  return (at[0] - q[0]) * (at[0] - q[0]) + (at[1] - q[1]) * (at[1] - q[1]);
}

// The fraction of least distance within [a, b], by golden section.
double proj_refine(const cu_curve::Piece& p, double a, double b, const double* q) {
  const double r = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = b - r * (b - a), d = a + r * (b - a);
  double fc = proj_distance2(p, c, q), fd = proj_distance2(p, d, q);
  for (int32_t k = 0; k < kProjRefineSteps && b - a > 1e-14; ++k) {
    if (fc <= fd) {
      b = d, d = c, fd = fc;
      c = b - r * (b - a), fc = proj_distance2(p, c, q);
    } else {
      a = c, c = d, fc = fd;
      d = a + r * (b - a), fd = proj_distance2(p, d, q);
    }
  }
  return (a + b) / 2.0;
}

}  // namespace

extern "C" int32_t C_splin_prjrp(const ElemPtr* element, const double* position, int32_t maximum, int32_t* count,
                                 int32_t* spans, double* fractions) {
  std::vector<cu_curve::Piece> ps;
  if (!element || !position || !count || !cu_curve::shown_pieces(*element, &ps)) return 1;
  *count = 0;
  for (const cu_curve::Piece& p : ps) {
    double f[kProjSamples + 1], d[kProjSamples + 1];
    for (int32_t i = 0; i <= kProjSamples; ++i) {
      f[i] = p.f0 + (p.f1 - p.f0) * i / kProjSamples;
      d[i] = proj_distance2(p, f[i], position);
    }
    for (int32_t i = 0; i <= kProjSamples && *count < maximum; ++i) {
      const bool below_left = i == 0 || d[i] < d[i - 1];
      const bool below_right = i == kProjSamples || d[i] <= d[i + 1];
      if (!below_left || !below_right) continue;
      const double best = proj_refine(p, f[std::max(i - 1, 0)], f[std::min(i + 1, kProjSamples)], position);
      spans[*count] = p.span;
      fractions[*count] = best;
      ++*count;
    }
  }
  return 0;
}
