// The parts nesting list: the breadth-first nesting walk of a view holding
// a tree of N nested parts (ten parts in each part, down to the leaves),
// and its reordering into tree order.  The model is built once per size;
// the list is filled again in every iteration, as the parts commands fill
// it, so the times include no new blocks after the first.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "part_trees.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

void BM_NestingList(benchmark::State& state) {
  ElemPtr view = bench_parts::part_tree(state.range(0));
  for (auto _ : state) {
    if (C_parts_gtnestpa(2, 0, &view, 0) != 0) state.SkipWithError("the nesting walk failed");
    benchmark::DoNotOptimize(C_parts_gethead(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NestingListInTreeOrder(benchmark::State& state) {
  ElemPtr view = bench_parts::part_tree(state.range(0));
  for (auto _ : state) {
    if (C_parts_gtnestpa(2, 0, &view, 0) != 0) state.SkipWithError("the nesting walk failed");
    benchmark::DoNotOptimize(C_parts_chgorder(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_NestingList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestingListInTreeOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
