// The parts nesting list: the breadth-first nesting walk of a view holding
// a tree of N nested parts (ten parts in each part, down to the leaves),
// and its reordering into tree order.  The model is built once per size;
// the list is filled again in every iteration, as the parts commands fill
// it, so the times include no new blocks after the first.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "partsfn/model/part_model.h"
#include "partsfn/model/work_lists.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

constexpr int kBranching = 10;

// A part header and its part element under the parent.
int32_t add_part(const ElemPtr& parent) {
  int32_t status = 0;
  C_mecrt_ststoelm(nullptr);
  int32_t htmpl[kElemAttrWords] = {PARTS_TYPE_HEADER, PART_KIND_OWN, 1};
  std::vector<int32_t> words(kPartHeaderWords, 0);
  ElemPtr header{}, element{};
  C_mgcrt_stodata(htmpl, kPartHeaderWords, words.data(), &header, &status);
  std::vector<int32_t> data(kPartElementWords, 0);
  data[kPartElementHeaderWord] = header.elem;
  C_mecrt_ststoelm(&parent);
  int32_t etmpl[kElemAttrWords] = {PARTS_TYPE_ELEMENT, PART_KIND_OWN, 1};
  C_mgcrt_stoelm_l(etmpl, kPartElementWords, data.data(), &element, &status);
  C_mgrpl_replce_l(&header, 1, kPartHeaderLastPart, &element.elem);
  return header.elem;
}

// A view holding n parts, breadth first, ten in each part.
ElemPtr build_model(int64_t n) {
  coreutil_host::reset();
  int32_t model = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  std::vector<ElemPtr> parents{view};
  size_t next_parent = 0;
  for (int64_t i = 0; i < n; ++i) {
    const ElemPtr parent = parents[next_parent];
    parents.push_back(ElemPtr{model, add_part(parent)});
    if (static_cast<int64_t>(parents.size() - 1) % kBranching == 0) ++next_parent;
    if (i % 1000 == 999) C_mgqry_update(1);
  }
  C_mecrt_ststoelm(nullptr);
  C_mgqry_update(1);
  return view;
}

void BM_NestingList(benchmark::State& state) {
  ElemPtr view = build_model(state.range(0));
  for (auto _ : state) {
    if (C_parts_gtnestpa(2, 0, &view, 0) != 0) state.SkipWithError("the nesting walk failed");
    benchmark::DoNotOptimize(C_parts_gethead(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NestingListInTreeOrder(benchmark::State& state) {
  ElemPtr view = build_model(state.range(0));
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
