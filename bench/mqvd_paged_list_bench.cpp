// The paged model list of the selection dialogs on 10,000 and 100,000
// models.  Without a data manager behind it: the placeholder rows written
// into the toolkit stand-in's list, then every page of 120 rows filled from
// a page buffer, a page at a time and by random jumps (a page already
// filled is skipped through the page table).  Against a drawing server of
// the benchmark's own: a location listed (one list made, one count) and
// scrolled a screen of 20 rows at a time to its end, or by 300 random
// jumps, each shown row's page read when it is first shown; counts the data
// manager's list makes and page reads as the transport saw them.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

#include "idm_bench_server.h"
#include "idmsys/dwgclient/transport.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/list_rows.h"
#include "idmsys/mqvd/paged_list.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "platform/uikit/uikit.h"
#include "support/temp_dir.h"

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

// The server with 10,000 models in GRP1 USR001 and 100,000 in USR002.
bool bench_server() {
  static const bool ready = [] {
    static testsupport::TempDir dir;
    static testsupport::QvDaemon daemon(false);
    if (!idmbench::start_server(dir, daemon,
                                {{"group", "add", "SRV1", "GRP1", "USR001", "USR002"},
                                 {"account", "add", "SRV1", "BENCH1"},
                                 {"grant", "SRV1", "BENCH1", "GRP1", "*", "1", "2"}}))
      return false;
    const std::string data = drawingsamples::drawing({});
    const std::string first = idmbench::store_model(daemon, "P000001", data);
    if (first.empty()) return false;
    const std::filesystem::path users = std::filesystem::path(first).parent_path().parent_path();
    for (const auto& [user, count] : {std::pair{"USR001", 10000}, std::pair{"USR002", 100000}}) {
      std::filesystem::create_directories(users / user);
      for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "P%06d.dwg", i);
        testsupport::write_file((users / user / name).string(), data);
      }
    }
    return true;
  }();
  return ready;
}

// How often the transport library served a procedure.
int bench_calls(const char* procedure) {
  static void* library =
      dlopen((dwgtp::default_library_dir() + "libqvtcpt41.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return -1;
  auto* count = reinterpret_cast<int32_t (*)(const char*)>(dlsym(library, "qvtcpt41_call_count"));
  return count ? count(procedure) : -1;
}

// Lists a location and shows its rows a screen at a time (range 1 = 0) or
// at 300 random screens (1); range 0 the model count.
void BM_ScrollLocation(benchmark::State& state) {
  const int models = static_cast<int>(state.range(0));
  const bool jumps = state.range(1) != 0;
  if (!bench_server()) {
    state.SkipWithError("the drawing server could not be set up");
    return;
  }
  constexpr int kScreen = 20;
  UiObject* list = bench_list();
  IdmModelS where{};
  where.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind("K"));
  std::strcpy(where.group, "GRP1");
  std::strcpy(where.user, models == 10000 ? "USR001" : "USR002");
  IdmSearchCriteria criteria{};
  std::mt19937 random(11);
  int64_t makes = 0, reads = 0, shown = 0;
  double open_ms = 0;
  for (auto _ : state) {
    const int made = bench_calls("_C_DWG43A"), read = bench_calls("_C_DWG43B");
    const auto start = std::chrono::steady_clock::now();
    int count = 0;
    if (!mqvd_pagelist_open(nullptr, IDM_REC_X, &where, &criteria, &count) || count != models) {
      state.SkipWithError(("the location lists " + std::to_string(count) + " models").c_str());
      break;
    }
    mqvd_pagelist_placeholders(list, count);
    open_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::uniform_int_distribution<int> top_of(1, count - kScreen + 1);
    const int screens = jumps ? 300 : (count + kScreen - 1) / kScreen;
    for (int s = 0; s < screens; ++s) {
      const int top = jumps ? top_of(random) : s * kScreen + 1;
      for (int row = top; row < top + kScreen && row <= count; ++row) {
        ++shown;
        if (mqvd_pagelist_loaded(row) == 0 && !mqvd_pagelist_load(list, 1, IDM_REC_X, &where, row))
          state.SkipWithError("a page could not be read");
      }
    }
    makes += bench_calls("_C_DWG43A") - made;
    reads += bench_calls("_C_DWG43B") - read;
    state.PauseTiming();
    mqvd_pagelist_close(IDM_REC_X);
    mqvd_pagelist_reset(list);
    state.ResumeTiming();
  }
  using benchmark::Counter;
  state.counters["list makes"] = Counter(static_cast<double>(makes), Counter::kAvgIterations);
  state.counters["page reads"] = Counter(static_cast<double>(reads), Counter::kAvgIterations);
  state.counters["rows shown"] = Counter(static_cast<double>(shown), Counter::kAvgIterations);
  state.counters["open+placeholders ms"] = Counter(open_ms, Counter::kAvgIterations);
}

BENCHMARK(BM_Placeholders)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPages)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollLocation)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
