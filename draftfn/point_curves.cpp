// The smooth point curve through points (type 15 sub-type 0): header,
// Hermite spans whose derivatives are the tangents times the chord length.
#include <cmath>
#include <vector>

#include "draftfn/draftfn.h"

namespace {

constexpr int32_t kCurveMaxPoints = 200;

bool curve_unit(double x, double y, double out[2]) {
  double l = std::hypot(x, y);
  if (l <= 0.0) return false;
  out[0] = x / l;
  out[1] = y / l;
  return true;
}

}  // namespace

extern "C" {

int32_t C_fksp1_dspl3d(int32_t mode, int32_t count, int32_t continue_flag, const double* points,
                       const double* start_tangent, double* data, int32_t* ndoubles) {
  if (ndoubles) *ndoubles = 0;
  if (mode != 2 || count < 2 || count > kCurveMaxPoints || !points || !data) return 1;
  const int n = count;
  std::vector<double> chord(static_cast<size_t>(n - 1));
  for (int i = 0; i + 1 < n; ++i) {
    chord[i] = std::hypot(points[2 * i + 2] - points[2 * i], points[2 * i + 3] - points[2 * i + 1]);
    if (chord[i] <= 0.0) return 1;
  }
  // Unit tangents: the end chords at the ends (or the previous piece's end
  // tangent), and at an interior point the chord-length weighted mean of
  // the two chord directions around it.
  std::vector<double> tan(static_cast<size_t>(2 * n));
  for (int k = 0; k < n; ++k) {
    double t[2] = {1.0, 0.0};
    if (k == 0) {
      bool ok = continue_flag == 1 && start_tangent && curve_unit(start_tangent[0], start_tangent[1], t);
      if (!ok) curve_unit(points[2] - points[0], points[3] - points[1], t);
    } else if (k == n - 1) {
      curve_unit(points[2 * k] - points[2 * k - 2], points[2 * k + 1] - points[2 * k - 1], t);
    } else {
      double d0 = chord[k - 1], d1 = chord[k];
      double ax = (points[2 * k] - points[2 * k - 2]) / d0, ay = (points[2 * k + 1] - points[2 * k - 1]) / d0;
      double bx = (points[2 * k + 2] - points[2 * k]) / d1, by = (points[2 * k + 3] - points[2 * k + 1]) / d1;
      double w0 = d1 / (d0 + d1), w1 = d0 / (d0 + d1);
      if (!curve_unit(w0 * ax + w1 * bx, w0 * ay + w1 * by, t)) curve_unit(bx, by, t);
    }
    tan[2 * k] = t[0];
    tan[2 * k + 1] = t[1];
  }
  double* d = data;
  d[0] = 1.0;
  d[1] = 0.0;
  d[2] = n - 1;
  d[3] = 1.0;
  for (int i = 0; i + 1 < n; ++i) {
    double* s = d + 4 + 10 * i;
    s[0] = points[2 * i];
    s[1] = points[2 * i + 1];
    s[2] = tan[2 * i] * chord[i];
    s[3] = tan[2 * i + 1] * chord[i];
    s[4] = 1.0;
    s[5] = 0.0;
    s[6] = 1.0;
    s[7] = 0.0;
    s[8] = tan[2 * i + 2] * chord[i];
    s[9] = tan[2 * i + 3] * chord[i];
  }
  d[4 + 10 * (n - 1)] = points[2 * n - 2];
  d[5 + 10 * (n - 1)] = points[2 * n - 1];
  d[6 + 10 * (n - 1)] = 0.0;  // the state word and the spare word
  if (ndoubles) *ndoubles = 10 * (n - 1) + 7;
  return 0;
}

}  // extern "C"
