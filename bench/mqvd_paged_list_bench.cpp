// The paged model list of the selection dialogs on 10,000 and 100,000
// models, without a data manager behind it: the placeholder rows written
// into the toolkit stand-in's list, then every page of 120 rows filled from
// a page buffer, a page at a time and by random jumps (a page already
// filled is skipped through the page table).  Prints rows per second and
// the pages filled.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/mqvd/list_rows.h"
#include "idmsys/mqvd/paged_list.h"
#include "platform/uikit/uikit.h"

namespace {

UiObject* bench_list() {
  static UiObject* list = [] {
    const std::string dir = std::filesystem::temp_directory_path().string();
    std::ofstream(dir + "/mqvdbench.res") << "window 1 400 300\nobject 1 1 list\n";
    UI_uiapi_SetResourceSearchPath(dir.c_str(), "en");
    return UI_uiapi_FindObjectByWin(UI_uiapi_FindWinById(UI_uiapi_LoadResourceFile("mqvdbench"), 1), 1);
  }();
  return list;
}

// A page of 120 extended client records, as a page read hands it over.
IdmMem& bench_page() {
  static IdmMem page = [] {
    IdmMem m{};
    IDM_idm_idmmem_init(&m, IDM_REC_XC);
    IDM_idm_idmmem_allocate(&m, kMqvdPageRows);
    IdmMemArray* cursor = IDM_idm_memarray_open(&m);
    for (int i = 0; i < kMqvdPageRows; ++i) {
      IdmModelXC r{};
      std::snprintf(r.sc.name, sizeof r.sc.name, "D%06d.DWG", i);
      IDM_idm_idmmodel_putModeltext(IDM_REC_XC, &r, "A MODEL");
      IDM_idm_idmmodel_putDwgtype(IDM_REC_XC, &r, 16);
      const IdmDate d{2023045, 1230};
      IDM_idm_idmmodel_putUpdate(IDM_REC_XC, &r, &d);
      IDM_idm_memarray_writexc(cursor, &r, 1);
    }
    IDM_idm_memarray_close(cursor);
    return m;
  }();
  return page;
}

void BM_Placeholders(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  UiObject* list = bench_list();
  for (auto _ : state) {
    mqvd_pagelist_table_new(count);
    if (!mqvd_pagelist_placeholders(list, count)) state.SkipWithError("a placeholder was refused");
    state.PauseTiming();
    mqvd_pagelist_reset(list);
    state.ResumeTiming();
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

// Fills every page once, walking in order (range 1 = 0) or jumping at
// random (range 1 = 1) until each page was shown; counts the page fills.
void BM_FillPages(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool jumps = state.range(1) != 0;
  UiObject* list = bench_list();
  IdmMem& page = bench_page();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> row_of(1, count);
  int64_t fills = 0, looks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mqvd_pagelist_reset(list);
    mqvd_pagelist_table_new(count);
    mqvd_pagelist_placeholders(list, count);
    state.ResumeTiming();
    const int pages = mqvd_pagelist_pages();
    for (int done = 0, step = 0; done < pages; ++step) {
      const int row = jumps ? row_of(random) : step * kMqvdPageRows + 1;
      ++looks;
      if (mqvd_pagelist_loaded(row) != 0) continue;
      const int first = (row - 1) / kMqvdPageRows * kMqvdPageRows + 1;
      mqvd_modellbx_fill(list, 1, &page, first);
      mqvd_pagelist_mark(first);
      ++fills;
      ++done;
    }
  }
  state.counters["page fills"] = benchmark::Counter(static_cast<double>(fills), benchmark::Counter::kAvgIterations);
  state.counters["row looks"] = benchmark::Counter(static_cast<double>(looks), benchmark::Counter::kAvgIterations);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Placeholders)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPages)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
