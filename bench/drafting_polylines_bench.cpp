// The chain collection of the polyline command: a chain of 10, 100 or 400
// lines among 1,000, 10,000 or 100,000 other lines, collected from the ends
// of its start segment by the scan of every line at each step, and by the
// lookup of lines by end point (the index built within each run).
#include <benchmark/benchmark.h>

#include <vector>

#include "draftfn/polylines/polyline_chains.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

void store_line(double x1, double y1, double x2, double y2) {
  double line[5];
  const double p[2] = {x1, y1}, q[2] = {x2, y2};
  int32_t status = 0;
  C_geom_ptlpt(p, q, line, &status);
  int32_t header[kElemAttrWords] = {ELEM_LINE, 0, 1};
  ElemPtr e{};
  C_mgcrt_stoelm(header, 5, line, nullptr, &e, &status);
}

// The drawing: the chain runs from (1, 0) in a zigzag to the right; the
// other lines lie in a square below it, none touching another.
void drawing(int chain, int others) {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
  UNITS.distance_tol = 0.001;
  for (int k = 1; k <= chain; ++k) store_line(k, (k - 1) % 2, k + 1, k % 2);
  for (int k = 0; k < others; ++k) {
    const double x = (k % 1000) * 3.0 + 0.25, y = -10.0 - (k / 1000) * 3.0;
    store_line(x, y, x + 1.5, y - 1.0);
  }
  C_mgqry_update(1);
}

void BM_Chain(benchmark::State& state, bool lookup) {
  const int chain = static_cast<int>(state.range(0)), others = static_cast<int>(state.range(1));
  drawing(chain, others);
  const double e1[2] = {0.0, 0.0}, e2[2] = {1.0, 0.0};
  std::vector<int32_t> table(2 * fklc_pl::kChainMax);
  int32_t c1 = 0, c2 = 0, flags[2] = {0, 0};
  for (auto _ : state) {
    if (lookup) {
      const fklc_pl::ChainIndex index(fklc_pl::kChainLines);
      fklc_chain(fklc_pl::kChainLines, e1, e2, table.data(), &c1, &c2, flags, &index);
    } else {
      fklc_chain(fklc_pl::kChainLines, e1, e2, table.data(), &c1, &c2, flags, nullptr);
    }
    benchmark::DoNotOptimize(c2);
  }
  if (c1 + c2 != chain) state.SkipWithError("the chain was not collected whole");
  state.counters["lines"] = c1 + c2;
}

void chain_args(benchmark::internal::Benchmark* b) {
  for (int others : {1000, 10000, 100000})
    for (int chain : {10, 100, 400}) b->Args({chain, others});
  b->Unit(benchmark::kMillisecond);
}

void BM_ChainScan(benchmark::State& state) { BM_Chain(state, false); }
void BM_ChainLookup(benchmark::State& state) { BM_Chain(state, true); }

BENCHMARK(BM_ChainScan)->Apply(chain_args);
BENCHMARK(BM_ChainLookup)->Apply(chain_args);

}  // namespace

BENCHMARK_MAIN();
