// The model list of one group and user holding 10,000 models, read through
// a drawing server of the benchmark's own in pages of 300 (the offset mode
// of IDM_idm_model_listg), as a list dialog that pages to the end does:
// list, every page, close.  Prints the models listed per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_lists.h"
#include "idmsys/idm/volume_table.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "idm_bench_server.h"
#include "support/temp_dir.h"

namespace {

constexpr int kModels = 10000;
constexpr int kPage = 300;

// The server, the workstation's system files, the logon and the models.
bool set_up() {
  static testsupport::TempDir dir;
  static testsupport::QvDaemon daemon(false);
  if (!idmbench::start_server(dir, daemon,
                              {{"group", "add", "SRV1", "GRP1", "USR001"},
                               {"account", "add", "SRV1", "BENCH1"},
                               {"grant", "SRV1", "BENCH1", "GRP1", "*", "1", "2"}}))
    return false;
  // One model through the server, the others copied beside it.
  const std::string data = drawingsamples::drawing({});
  std::string user_dir = std::filesystem::path(idmbench::store_model(daemon, "M00001", data)).parent_path();
  if (user_dir.empty()) return false;
  for (int i = 2; i <= kModels; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/M%05d.dwg", i);
    testsupport::write_file(user_dir + name, data);
  }
  return true;
}

void BM_ModelListInPagesOf300(benchmark::State& state) {
  IdmModelS place{};
  place.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind("K"));
  std::strcpy(place.group, "GRP1");
  std::strcpy(place.user, "USR001");
  IdmSearchCriteria criteria{};
  criteria.short_text = 1;
  IdmMem page;
  IDM_idm_idmmem_init(&page, IDM_REC_X);
  for (auto _ : state) {
    int32_t count = 0;
    if (!IDM_idm_model_listm(&place, &criteria, &count) || count != kModels) {
      state.SkipWithError(("the list was not made: error " + std::to_string(IDM_idm_idmerr_get_error(nullptr)) +
                           ", " + std::to_string(count) + " models").c_str());
      break;
    }
    IdmListPos pos{0, 0, kPage};
    int64_t listed = 0;
    while (pos.offset < count) {
      IDM_idm_idmmem_format(&page);
      if (!IDM_idm_model_listg(&place, &pos, &page)) break;
      listed += page.used;
    }
    IDM_idm_model_listc();
    if (listed != kModels) {
      state.SkipWithError("a page went missing");
      break;
    }
  }
  IDM_idm_idmmem_free(&page);
  state.SetItemsProcessed(state.iterations() * kModels);
  state.counters["models_per_second"] = benchmark::Counter(static_cast<double>(kModels), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ModelListInPagesOf300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!set_up()) {
    std::fprintf(stderr, "the drawing server or the data manager did not start (error %d)\n",
                 IDM_idm_idmerr_get_error(nullptr));
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
