// The curve library on a smooth curve of 200 points (a wave, its tangents
// from central differences): the length of the shown curve, the point
// nearest a position and the walk by arc length.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

ElemPtr wave_curve() {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  constexpr int n = 200;
  std::vector<double> pts, tans, chords;
  for (int k = 0; k < n; ++k) pts.insert(pts.end(), {k * 1.0, 5 * std::sin(k * 0.2)});
  for (int k = 0; k < n; ++k) {
    // The ends clamp to one-sided differences: point 0 uses points 0 and 1, point 199 uses 198 and
    // 199. Dividing by l gives unit tangents, so the shorter span does not matter, and l is at
    // least 1 because x grows by 1 a point.
    const int a = std::max(k - 1, 0), b = std::min(k + 1, n - 1);
    double dx = pts[2 * b] - pts[2 * a], dy = pts[2 * b + 1] - pts[2 * a + 1], l = std::hypot(dx, dy);
    tans.insert(tans.end(), {dx / l, dy / l});
  }
  for (int k = 0; k + 1 < n; ++k) chords.push_back(std::hypot(pts[2 * k + 2] - pts[2 * k], pts[2 * k + 3] - pts[2 * k + 1]));
  int32_t header[10] = {15, 0, 1}, status = 1;
  ElemPtr e{};
  C_mgcrt_stocrv(header, n, pts.data(), tans.data(), chords.data(), &e, &status);
  return e;
}

void BM_CurveLength(benchmark::State& state) {
  // Built outside the loop, but once per call: the library may call this function several times to
  // settle the iteration count, and each call starts from a reset model.
  const ElemPtr e = wave_curve();
  for (auto _ : state) {
    double length = 0;
    C_splin_crvlen(&e, &length);
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_CurveLength);

void BM_CurveNearest(benchmark::State& state) {
  const ElemPtr e = wave_curve();
  double at[2] = {0, 7};
  for (auto _ : state) {
    double u = 0, q[2];
    C_splin_nearpt(&e, at, &u, q);
    // Moves the position by 7.3 a pass so that the search varies, and back to 0 once past 190. The
    // last position is 197.1, short of the curve's end at x = 199.
    at[0] = at[0] > 190 ? 0 : at[0] + 7.3;
    benchmark::DoNotOptimize(u);
  }
}
BENCHMARK(BM_CurveNearest);

void BM_CurveAdvance(benchmark::State& state) {
  const ElemPtr e = wave_curve();
  for (auto _ : state) {
    double u = 0, q[2], t[2];
    int32_t status = 0;
    C_splin_advnce(&e, 1.0, 150.0, &u, q, t, &status);
    benchmark::DoNotOptimize(u);
  }
}
BENCHMARK(BM_CurveAdvance);

}  // namespace

BENCHMARK_MAIN();
