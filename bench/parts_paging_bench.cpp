// Paging through the part tree window's list: pages of 25 parts (and the
// look-ahead item) from a view holding a tree of N nested parts, ten parts
// in each part.  Forward paging continues where the last page stopped, so
// a page costs the same wherever it lies; a page asked for out of order
// walks the tree from its start.  The model and the nesting list are built
// once per size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "part_trees.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

constexpr int32_t kPage = 25;

// A view holding n parts, breadth first, ten in each part, and the nesting
// in work list 0 in tree order, as the tree window's opener leaves it.
int32_t build_tree(int64_t n) {
  ElemPtr view = bench_parts::part_tree(n);
  PARTSCOM.tree_indent = 2;
  C_parts_gtnestpa(4, 0, &view, 0);
  C_parts_chgorder(0);
  parts_items_tree_reset();
  return view.model;
}

// Every page from the first to the last, one page per iteration, over and
// over.
void BM_ForwardPages(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  int32_t model = build_tree(n);
  int32_t first = 1;
  for (auto _ : state) {
    int32_t count = 0;
    C_parts_getmdtre(model, first, first + kPage - 1, &count);
    if (count <= 0) state.SkipWithError("no page");
    first = first + kPage > n ? 1 : first + kPage;
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}

// The page that follows a page near the start, the middle or the end of
// the tree (range 1: the position in per cent): the same cost everywhere.
void BM_NextPageAt(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  int32_t model = build_tree(n);
  const int32_t at = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(n) * state.range(1) / 100) / kPage * kPage + 1);
  for (auto _ : state) {
    state.PauseTiming();
    int32_t count = 0;
    C_parts_getmdtre(model, at - kPage > 0 ? at - kPage : 1, at - kPage > 0 ? at - 1 : kPage, &count);
    state.ResumeTiming();
    C_parts_getmdtre(model, at, at + kPage - 1, &count);
    benchmark::DoNotOptimize(count);
  }
}

// Pages asked for in random order: each walks the tree from its start.
void BM_RandomPages(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  int32_t model = build_tree(n);
  std::mt19937 random(42);
  std::uniform_int_distribution<int32_t> page(0, (n - 1) / kPage);
  for (auto _ : state) {
    int32_t first = page(random) * kPage + 1;
    parts_items_tree_reset();
    int32_t count = 0;
    C_parts_getmdtre(model, first, first + kPage - 1, &count);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}

BENCHMARK(BM_ForwardPages)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextPageAt)
    ->Args({10000, 0})
    ->Args({10000, 50})
    ->Args({10000, 99})
    ->Args({100000, 0})
    ->Args({100000, 50})
    ->Args({100000, 99})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomPages)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
