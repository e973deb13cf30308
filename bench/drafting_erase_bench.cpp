// The erase family's walks: the erase of a current set of 1,000, 10,000
// and 100,000 elements, the clean-up walk of dimension-like elements over
// 10,000 of them (starting again after every element, and going on from
// its cursor), the overlapping-line merge of 1,000 and 10,000 lines, ten
// on each carrier (by the walk of the whole set for every line, and by the
// lookup of lines by carrier), and the selection of every line by kind in
// a drawing of 100,000 elements.  Each run builds its drawing untimed.
#include <benchmark/benchmark.h>

#include <vector>

#include "draftfn/erase/erase_commands.h"
#include "draftfn/erase/line_merge.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

void fresh_drawing() {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  UNITS.distance_tol = 0.001;
  FKCMC2 = Fkcmc2Block{};
}

ElemPtr store(int32_t type, int32_t sub, int32_t third, std::vector<double> d, int32_t style = 0) {
  int32_t header[kElemAttrWords] = {type, sub, third, style};
  ElemPtr e{};
  int32_t status = 0;
  C_mgcrt_stoelm(header, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &status);
  return e;
}

ElemPtr line(double x1, double y1, double x2, double y2, int32_t style) {
  double l[5];
  const double p[2] = {x1, y1}, q[2] = {x2, y2};
  int32_t status = 0;
  C_geom_ptlpt(p, q, l, &status);
  return store(2, 0, 1, {l, l + 5}, style);
}

void BM_EraseSet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    fresh_drawing();
    for (int k = 0; k < n; ++k) {
      const ElemPtr e = store(1, 0, 1, {k * 1.0, 0.0});
      C_mgcur_take(0, &e, 1);
    }
    C_mgqry_update(1);
    state.ResumeTiming();
    int32_t result = 0;
    fkcm_delset(1, &result);
    benchmark::DoNotOptimize(result);
  }
}

void BM_DimensionCleanUp(benchmark::State& state, bool restart) {
  const int n = static_cast<int>(state.range(0));
  draftfn_erase::g_dimmode_restart = restart;
  for (auto _ : state) {
    state.PauseTiming();
    fresh_drawing();
    for (int k = 0; k < n; ++k) {
      const ElemPtr member = line(k, 0, k, 1, 0);
      ElemPtr dim{};
      int32_t status = 0;
      C_mecrt_makset(3015, 0, 1, &member, &dim, &status);
      int32_t attr[kElemAttrWords] = {};
      C_mgqry_retrvh(&dim, attr);
      attr[2] = 1;
      C_mgrpl_replch(&dim, attr);
    }
    C_mgqry_update(1);
    state.ResumeTiming();
    fkcm_dimmode(6);
  }
}

// Lines ten to a carrier, each overlapping its neighbours, of styles 0 to
// 2, taken with whole elements.
void BM_Merge(benchmark::State& state, bool by_carrier) {
  const int n = static_cast<int>(state.range(0));
  draftfn_erase::g_merge_by_carrier = by_carrier;
  for (auto _ : state) {
    state.PauseTiming();
    fresh_drawing();
    for (int k = 0; k < n; ++k) {
      const double y = (k / 10) * 5.0, x = (k % 10) * 3.0;
      const ElemPtr e = line(x, y, x + 4.0, y, k % 3);
      C_mgcur_take(0, &e, 2);
    }
    C_mgqry_update(1);
    state.ResumeTiming();
    fkcm_ovlmrg(1);
  }
  draftfn_erase::g_merge_by_carrier = true;
}

void BM_KindEveryLine(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    fresh_drawing();
    ElemPtr first{};
    for (int k = 0; k < n; ++k) {
      const ElemPtr e = k % 2 ? line(k, 0, k, 1, 0) : store(1, 0, 1, {k * 1.0, 5.0});
      if (k == 1) first = e;
    }
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
    state.ResumeTiming();
    int32_t result = 0;
    fkcm_kindwalk(2, 1, first, 2, 0, &result);
    benchmark::DoNotOptimize(result);
  }
}

}  // namespace

BENCHMARK(BM_EraseSet)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DimensionCleanUp, restart, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DimensionCleanUp, from_cursor, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Merge, walk, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Merge, by_carrier, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindEveryLine)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
