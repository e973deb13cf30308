// The hidden-line run on drawings of N overlapping parts (N = 10, 100,
// 1,000, 10,000): parts on a grid 7 apart, each 10 across, so that every
// part overlaps its neighbours; contours alternately a square of four lines
// and a full circle, z values 1 to 7, three members each (two lines and an
// arc) and two free lines per part.  Reported: the time of one run per
// element (members and free elements).  The drawing is built anew, outside
// the timing, before every run, so that no run finds stretches hidden by
// the one before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "partsfn/tables/hidden_run.h"
#include "tools/hidden/hidden_drawing.h"

namespace {

std::string drawing_text(int64_t n) {
  std::string t;
  char line[256];
  const int64_t row = 100;
  for (int64_t i = 0; i < n; ++i) {
    const double x = 7.0 * static_cast<double>(i % row), y = 7.0 * static_cast<double>(i / row);
    std::snprintf(line, sizeof line, "part P%lld %d\n", static_cast<long long>(i), static_cast<int>(1 + i % 7));
    t += line;
    if (i % 2 == 0)
      std::snprintf(line, sizeof line, "loop %g %g %g %g %g %g %g %g\n", x, y, x + 10, y, x + 10, y + 10, x, y + 10);
    else
      std::snprintf(line, sizeof line, "circle %g %g 5\n", x + 5, y + 5);
    t += line;
    std::snprintf(line, sizeof line, "line %g %g %g %g\nline %g %g %g %g\narc %g %g 3 0 270\n", x + 1, y + 2, x + 9,
                  y + 8, x + 2, y + 8, x + 8, y + 1, x + 5, y + 5);
    t += line;
  }
  t += "free\n";
  for (int64_t i = 0; i < n; ++i) {
    const double x = 7.0 * static_cast<double>(i % row), y = 7.0 * static_cast<double>(i / row);
    std::snprintf(line, sizeof line, "line %g %g %g %g\nline %g %g %g %g\n", x - 2, y + 3, x + 12, y + 4, x + 4,
                  y - 2, x + 5, y + 12);
    t += line;
  }
  return t;
}

// Indexed: the candidate contours of an element from the index of contour
// boxes; plain: every stored contour tried in turn, as the run's own
// description has it (10,000 parts take minutes that way: left out).
void run(benchmark::State& state, int32_t indexed) {
  parts_hide_indexed(indexed);
  std::vector<parts_hidden::Item> items;
  std::string error;
  if (!parts_hidden::read_drawing(drawing_text(state.range(0)), &items, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  size_t elements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    parts_hidden::Built built;
    if (!parts_hidden::build_drawing(items, &built, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    elements = built.elements.size();
    state.ResumeTiming();
    benchmark::DoNotOptimize(C_parts_exechide(1, 0));
  }
  parts_hide_indexed(1);
  state.counters["elements"] = static_cast<double>(elements);
  state.counters["per_element"] = benchmark::Counter(static_cast<double>(elements) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HiddenRunIndexed(benchmark::State& state) { run(state, 1); }
void BM_HiddenRunPlain(benchmark::State& state) { run(state, 0); }

}  // namespace

BENCHMARK(BM_HiddenRunIndexed)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HiddenRunPlain)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
