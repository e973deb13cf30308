// Bills of materials of drawings with 1,000, 10,000 and 50,000 placed
// parts over 500 distinct ids: collecting every part into rows, and then
// brightening the parts of every row (one walk of the drawing per row).
// The drawing is built once per size; every iteration starts from empty
// rows and an empty collected set.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/tables/bom_collect_walk.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

constexpr int kDistinctIds = 500;

// Makes a header and an element that refer to each other by element number. That forces the order:
// the header must exist before the element can hold header.elem, and the header's last-part word
// can be written only once the element exists.
void add_part(int32_t model, const ElemPtr& view, int i) {
  int32_t status = 0;
  C_mecrt_ststoelm(nullptr);
  int32_t htmpl[kElemAttrWords] = {PARTS_TYPE_HEADER, PART_KIND_LIBRARY, 1};
  std::vector<int32_t> words(kPartHeaderWords, 0);
  ElemPtr header{}, element{};
  C_mgcrt_stodata(htmpl, kPartHeaderWords, words.data(), &header, &status);
  // The chain words hold the header's own element number, which is known only after the store, so
  // they are written over the zeros in a second step.
  std::vector<int32_t> chains(kPartHeaderChains, header.elem);
  C_mgrpl_replce_l(&header, kPartHeaderChains, 0, chains.data());
  std::vector<int32_t> data(kPartElementWords, 0);
  data[kPartElementHeaderWord] = header.elem;
  // The view is given for the element's store alone; the header was stored with none.
  C_mecrt_ststoelm(&view);
  int32_t etmpl[kElemAttrWords] = {PARTS_TYPE_ELEMENT, PART_KIND_LIBRARY, 1};
  C_mgcrt_stoelm_l(etmpl, kPartElementWords, data.data(), &element, &status);
  C_mecrt_ststoelm(nullptr);
  C_mgrpl_replce_l(&header, 1, kPartHeaderLastPart, &element.elem);
  char id[32];
  std::snprintf(id, sizeof id, "P%04d|", i % kDistinctIds);
  PartId pid{};
  C_parts_divideid(PARTS_ID_AND_SUFFIX, id, &pid);
  C_parts_stpartid(PARTS_ID_AND_SUFFIX, &element, pid);
  char library[8];
  // The library follows from the reduced number, so parts that share an id also share a library:
  // parts 1 and 501 both get LIB1, where 501 % 7 would give LIB4.
  std::snprintf(library, sizeof library, "LIB%d", (i % kDistinctIds) % 7);
  // Pads the name to eight characters with blanks, over the terminating zero, so the array is no C
  // string afterwards. Both strlen calls finish before memset writes.
  std::memset(library + std::strlen(library), ' ', sizeof library - std::strlen(library));
  C_parts_stlibnam(&element, library);
  (void)model;
}

void build_drawing(int64_t n) {
  coreutil_host::reset();
  int32_t model = coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  for (int64_t i = 0; i < n; ++i) {
    add_part(model, view, static_cast<int>(i));
    if (i % 1000 == 999) C_mgqry_update(1);
  }
  C_mgqry_update(1);
  TABLE = TableBlock{};
  bom_rows_alloc();
}

// Only the row count goes back to zero; the rows allocated by build_drawing are kept and written
// again.
void start_empty() {
  TABLE.row_count = 0;
  C_group_sbclrtmp();
}

void BM_CollectAllParts(benchmark::State& state) {
  build_drawing(state.range(0));
  for (auto _ : state) {
    start_empty();
    int32_t found = 0, added = 0;
    // The row count can be met only by drawings of at least 500 parts; the smallest here, 1,000,
    // gives two parts to a row.
    if (bom_collect_all(0, &found, &added) != 0 || TABLE.row_count != kDistinctIds)
      state.SkipWithError("the collection failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BrightenEveryRow(benchmark::State& state) {
  build_drawing(state.range(0));
  start_empty();
  int32_t found = 0, added = 0;
  if (bom_collect_all(0, &found, &added) != 0) state.SkipWithError("the collection failed");
  for (auto _ : state) {
    for (int32_t r = 0; r < TABLE.row_count; ++r)
      if (bom_row_brighten(2, bom_row_key(&bom_rows()[r])) != 0) state.SkipWithError("a row had no parts");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The walks alone, without the display.
void BM_FindEveryRowsParts(benchmark::State& state) {
  build_drawing(state.range(0));
  start_empty();
  int32_t found = 0, added = 0;
  if (bom_collect_all(0, &found, &added) != 0) state.SkipWithError("the collection failed");
  for (auto _ : state) {
    for (int32_t r = 0; r < TABLE.row_count; ++r) {
      // A fresh vector for each row, so its growth counts in the time.
      std::vector<ElemPtr> parts;
      bom_walk::row_parts(bom_row_key(&bom_rows()[r]), 0, &parts);
      benchmark::DoNotOptimize(parts.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_CollectAllParts)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEveryRowsParts)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
// One pass walks the drawing once per row, at the largest size 500 times 50,000 or 25 million
// parts, hence the single iteration.
BENCHMARK(BM_BrightenEveryRow)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
