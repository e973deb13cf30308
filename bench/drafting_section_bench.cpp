// The outline of a section of 10, 100 and 500 loops (a plate with square
// holes, every third on the plate's bottom edge or its left edge, with the
// loops' numbered copies): the pieces holes share with the plate erased by
// comparing every hole copy with every copy, and through a lookup of the
// copies by carrier; the outline points of every loop kept once by
// comparing each with all kept before, and by a grid of the tolerance.
// Each run builds its drawing untimed; tests show both ways give the same
// pieces and points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "draftfn/analysis/section_outline.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

using namespace draftfn_analysis;

ElemPtr line(double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  const double nx = -dy / len, ny = dx / len;
  const double d[5] = {nx, ny, nx * x0 + ny * y0, x0 * ny - y0 * nx, x1 * ny - y1 * nx};
  int32_t tmpl[kElemAttrWords] = {2, 0, 1}, st = 1;
  ElemPtr e{};
  C_mgcrt_stoelm(tmpl, 5, d, nullptr, &e, &st);
  return e;
}

void loop(const std::vector<double>& xy, int32_t number) {
  const size_t n = xy.size() / 2;
  for (size_t k = 0; k < n; ++k) {
    const size_t j = (k + 1) % n;
    const ElemPtr e = line(xy[2 * k], xy[2 * k + 1], xy[2 * j], xy[2 * j + 1]);
    ElemPtr c{};
    int32_t st = 1;
    C_mgcrt_cpyelt(&e, &c, &st);
    C_mgrpl_chghlw(&c, 1);
    C_mgrpl_chgwork(&c, number);
    section_copies_add(c);
  }
}

void drawing(int loops) {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  UNITS.distance_tol = 0.001;
  UNITS.unit_length = 1.0;
  UNITS.angle_tol = 0.0001;
  section_copies_clear();
  const double w = 4.0 * loops + 10;
  loop({0, 0, w, 0, w, 100, 0, 100}, 0);
  for (int k = 1; k < loops; ++k) {
    const double x = 4.0 * k, y = k % 3 == 0 ? 0.0 : 10.0 + (k % 50);
    if (k % 3 == 1)
      loop({0, 4.0 * (k % 20), 2, 4.0 * (k % 20), 2, 4.0 * (k % 20) + 2, 0, 4.0 * (k % 20) + 2}, -k);
    else
      loop({x, y, x + 2, y, x + 2, y + 2, x, y + 2}, -k);
  }
  C_mgqry_update(1);
}

// The copies' end points, a list per loop, as the outline collects them.
std::vector<std::vector<Point2>> slots() {
  std::vector<std::vector<Point2>> out;
  for (const ElemPtr& e : section_copies()) {
    const int32_t n = std::abs(C_mgqry_getwork(&e));
    if (static_cast<int32_t>(out.size()) <= n) out.resize(static_cast<size_t>(n) + 1);
    double s[2], t[2];
    int32_t st = 1;
    if (C_mgqry_endpts(&e, s, t, nullptr, nullptr, &st) != 0 || st != 0) continue;
    out[static_cast<size_t>(n)].push_back(Point2{{s[0], s[1]}});
    out[static_cast<size_t>(n)].push_back(Point2{{t[0], t[1]}});
  }
  return out;
}

void BM_SharedPiecesByPairs(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    drawing(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    fkan_shredg_pairs();
  }
}

void BM_SharedPiecesByCarrier(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    drawing(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    fkan_shredg();
  }
}

void BM_PointsKeptByPairs(benchmark::State& state) {
  drawing(static_cast<int>(state.range(0)));
  const std::vector<std::vector<Point2>> all = slots();
  for (auto _ : state) {
    std::vector<std::vector<Point2>> s = all;
    for (auto& p : s) outline_dedupe_pairs(&p, UNITS.distance_tol);
    benchmark::DoNotOptimize(s.data());
  }
}

void BM_PointsKeptByGrid(benchmark::State& state) {
  drawing(static_cast<int>(state.range(0)));
  const std::vector<std::vector<Point2>> all = slots();
  for (auto _ : state) {
    std::vector<std::vector<Point2>> s = all;
    for (auto& p : s) outline_dedupe(&p, UNITS.distance_tol);
    benchmark::DoNotOptimize(s.data());
  }
}

BENCHMARK(BM_SharedPiecesByPairs)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedPiecesByCarrier)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointsKeptByPairs)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointsKeptByGrid)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
