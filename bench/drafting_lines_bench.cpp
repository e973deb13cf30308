// The rectangle's merge of its sides into the lines they continue, in
// drawings of 1,000, 10,000 and 100,000 lines: twenty rectangles merged by
// the walk of every line for each rectangle, and by the lookup of lines by
// carrier (its index built inside the timing).  Each run builds its drawing
// untimed; a test shows that both ways give the same drawing.
#include <benchmark/benchmark.h>

#include <vector>

#include "draftfn/lines/line_routines.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

constexpr int kRectangles = 20;

ElemPtr put_line(double x1, double y1, double x2, double y2) {
  double l[5];
  const double p[2] = {x1, y1}, q[2] = {x2, y2};
  int32_t status = 0;
  C_geom_ptlpt(p, q, l, &status);
  int32_t header[kElemAttrWords] = {2, 0, 1};
  ElemPtr e{};
  fklc_putelem(0, header, 5, l, &e);
  return e;
}

// n lines, half horizontal and half vertical, on n / 10 carriers, each
// carrier holding segments with gaps.
void drawing(int n) {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  UNITS.distance_tol = 0.001;
  UNITS.unit_length = 1.0;
  const int carriers = n / 20 > 0 ? n / 20 : 1;
  for (int k = 0; k < n; ++k) {
    const double at = 10.0 * (k % carriers), from = 30.0 * (k / carriers / 2);
    if (k % 2 == 0) put_line(from, at, from + 20.0, at);
    else put_line(at, from, at, from + 20.0);
  }
  C_mgqry_update(1);
}

void rectangle(int k, FklcCarriers* index) {
  const double a = 10.0 * (k % 7), b = a + 20.0;
  const double c[4][2] = {{a, a}, {b, a}, {b, b}, {a, b}};
  ElemPtr sides[4];
  for (int j = 0; j < 4; ++j) sides[j] = put_line(c[j][0], c[j][1], c[(j + 1) % 4][0], c[(j + 1) % 4][1]);
  if (index) fklc_mergecol_by(index, 4, sides);
  else fklc_mergecol(4, sides);
}

void BM_MergeByWalk(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    drawing(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    for (int k = 0; k < kRectangles; ++k) rectangle(k, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kRectangles);
}

void BM_MergeByCarrier(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    drawing(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    FklcCarriers* index = fklc_carriers_build();
    for (int k = 0; k < kRectangles; ++k) rectangle(k, index);
    fklc_carriers_free(index);
  }
  state.SetItemsProcessed(state.iterations() * kRectangles);
}

BENCHMARK(BM_MergeByWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeByCarrier)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
