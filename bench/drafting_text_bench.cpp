// Flowed texts of 100, 1,000 and 5,000 lines poured into a frame of two
// lines and 20 cells, the table growing as the text needs: laid out again
// from the first line after every growth, and going on from the lines
// already settled.  Texts of 1,000 and 5,000 lines stop at the 1,000-line
// limit, as the command does.  Each run sets its buffer up untimed.
#include <benchmark/benchmark.h>

#include <vector>

#include "draftfn/text/flow_text.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"

namespace {

void setup(int lines) {
  UNITS.distance_tol = 0.001;
  FKCMDW.line_break = 1;
  fktx_lninit();
  const double xy[] = {0, 0, 80, 0, 80, 25, 0, 25, 0, 0};
  fktx_lnbuild(xy, 4, 8, 4, 0, 2);
  // Twenty cells a line: 19 letters and an ideographic comma.
  std::vector<uint16_t> codes;
  for (int i = 0; i < lines; ++i) {
    for (int k = 0; k < 19; ++k) codes.push_back(static_cast<uint16_t>((0x41 + k) << 8));
    codes.push_back(0x4181);
  }
  for (size_t at = 0; at < codes.size(); at += 200)
    fktx_cdappend(codes.data() + at, static_cast<int32_t>(std::min<size_t>(200, codes.size() - at)));
}

void BM_FlowedText(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  auto* flow = state.range(1) == 0 ? fktx_lnflow_again : fktx_lnflow;
  for (auto _ : state) {
    state.PauseTiming();
    setup(lines);
    state.ResumeTiming();
    benchmark::DoNotOptimize(flow());
    state.counters["lines"] = FKTXL1.lines;
  }
  state.SetLabel(state.range(1) == 0 ? "again from the first line" : "on from the settled lines");
}

}  // namespace

BENCHMARK(BM_FlowedText)->ArgsProduct({{100, 1000, 5000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
