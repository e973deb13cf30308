// The identify command's walk to the next and previous element: 1,000
// steps (500 forward from the middle of the model, then 500 back) through
// models of 10,000 and 100,000 elements, a line each with a dimension
// after every hundredth, by the walk from the model's start for every step
// and by the step from the current element.  Each run builds its drawing
// untimed.
#include <benchmark/benchmark.h>

#include "draftfn/analysis/identify_walk.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

ElemPtr drawing(int n) {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  ElemPtr middle{};
  for (int k = 0; k < n; ++k) {
    const double row[5] = {0, 1, static_cast<double>(k), 0, 10};
    const int32_t tmpl[kElemAttrWords] = {2, 0, 1};
    ElemPtr e{};
    int32_t st = 0;
    C_mgcrt_stoelm(tmpl, 5, row, nullptr, &e, &st);
    if (k == n / 2) middle = e;
    if (k % 100 == 99) {
      ElemPtr set{};
      C_mecrt_makset(3015, 1, 0, nullptr, &set, &st);
    }
  }
  C_mgqry_update(1);
  return middle;
}

void BM_IdentifySteps(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto* step = state.range(1) == 0 ? fkan_idnext : fkan_idstep;
  for (auto _ : state) {
    state.PauseTiming();
    const ElemPtr middle = drawing(n);
    state.ResumeTiming();
    int32_t record[3] = {middle.model, middle.elem, middle.elem};
    int32_t found = 0;
    for (int i = 0; i < 1000; ++i) found += step(i < 500 ? 2 : 1, record) == 0;
    benchmark::DoNotOptimize(found);
    state.counters["steps"] = found;
  }
  state.SetLabel(state.range(1) == 0 ? "walk from the start" : "step from the current element");
}

}  // namespace

BENCHMARK(BM_IdentifySteps)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
