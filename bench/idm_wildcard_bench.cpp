// The data manager's full wildcard matcher on long texts.  The patterns are
// the hard ones for a matcher that tries every place of every segment: a
// run of stars between repeated characters against a text of the same
// character, whose work grows with the text length to the power of the
// number of stars.  The greedy matcher takes time linear in the text.
#include "idmsys/idm/wildcard.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void run(benchmark::State& state, const char* pattern_text, const char* tail, int expected) {
  std::string text(static_cast<size_t>(state.range(0)), 'A');
  text += tail;
  std::string pattern = pattern_text;
  for (auto _ : state) {
    // The matcher upper-cases both texts in place; they are upper case
    // already, so each round sees the same input.
    int result = IDM_idm1_wild_wildcard(text.data(), pattern.data());
    if (result != expected) state.SkipWithError("wrong answer");
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// No B anywhere: no match.
void BM_StarsWithoutMatch(benchmark::State& state) { run(state, "*A*A*A*A*B", "", 1); }
// The B at the end: a match.
void BM_StarsWithMatch(benchmark::State& state) { run(state, "*A*A*A*A*B", "B", 0); }
// Every segment is searched through the whole text before the match fails.
void BM_SegmentsScanTheText(benchmark::State& state) { run(state, "*A?A*AB*A*B", "B", 1); }

BENCHMARK(BM_StarsWithoutMatch)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_StarsWithMatch)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_SegmentsScanTheText)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
