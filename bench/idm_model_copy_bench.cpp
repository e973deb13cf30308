// A drawing of 100 MB copied from one group to another through a drawing
// server of the benchmark's own by the data manager (the source read into
// a local work file, then written to the target), beside a plain file copy
// of the same bytes from one directory to another in the same run.  Prints
// both rates in MB/s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_copy.h"
#include "idmsys/idm/volume_table.h"
#include "platform/qvtcpt41/server/drawing_samples.h"
#include "idm_bench_server.h"
#include "support/temp_dir.h"
#include "throughput_reporter.h"

namespace {

constexpr size_t kDrawingBytes = 100u << 20;

std::string g_source_file, g_plain_dir;

// The server, the workstation, the logon and the 100 MB drawing MODEL of
// GRP1 USR001 (a version-3 header and filler behind it).
bool copy_set_up() {
  static testsupport::TempDir dir;
  static testsupport::QvDaemon daemon(false);
  if (!idmbench::start_server(dir, daemon,
                              {{"group", "add", "SRV1", "GRP1", "USR001"},
                               {"group", "add", "SRV1", "GRP2", "USR002"},
                               {"account", "add", "SRV1", "BENCH1"},
                               {"grant", "SRV1", "BENCH1", "GRP1", "*", "1", "2", "3", "6", "7"},
                               {"grant", "SRV1", "BENCH1", "GRP2", "*", "1", "2", "3", "6", "7"}}))
    return false;
  std::string data = drawingsamples::drawing({});
  g_source_file = idmbench::store_model(daemon, "MODEL", data);
  if (g_source_file.empty()) return false;
  data.resize(kDrawingBytes, 'd');
  testsupport::write_file(g_source_file, data);
  g_plain_dir = dir.file("plain");
  std::filesystem::create_directories(g_plain_dir);
  return true;
}

int32_t copy_report(void*, int32_t, void*, int32_t, int32_t*) { return 1; }

void BM_CopyThroughTheDaemon(benchmark::State& state) {
  IdmMem sources, targets;
  IDM_idm_idmmem_init(&sources, IDM_REC_S);
  IDM_idm_idmmem_init(&targets, IDM_REC_S);
  IDM_idm_idmmem_allocate(&sources, 1);
  IDM_idm_idmmem_allocate(&targets, 1);
  auto* s = static_cast<IdmModelS*>(sources.storage);
  auto* t = static_cast<IdmModelS*>(targets.storage);
  s->vol = t->vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind("K"));
  std::strcpy(s->group, "GRP1");
  std::strcpy(s->user, "USR001");
  std::strcpy(s->name, "MODEL");
  std::strcpy(t->group, "GRP2");
  std::strcpy(t->user, "USR002");
  std::strcpy(t->name, "MODEL");
  sources.used = targets.used = 1;
  for (auto _ : state) {
    if (!IDM_idm_model_copy(&sources, &targets, 4, copy_report)) {
      state.SkipWithError(("the copy failed: error " + std::to_string(IDM_idm_idmerr_get_error(nullptr))).c_str());
      break;
    }
  }
  IDM_idm_idmmem_free(&sources);
  IDM_idm_idmmem_free(&targets);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kDrawingBytes));
}

// The same bytes read and written in blocks of the same size.
void BM_PlainFileCopy(benchmark::State& state) {
  std::vector<char> block(262144);
  std::string target = g_plain_dir + "/MODEL.dwg";
  for (auto _ : state) {
    int in = open(g_source_file.c_str(), O_RDONLY);
    int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ssize_t n = 0;
    bool ok = in >= 0 && out >= 0;
    while (ok && (n = read(in, block.data(), block.size())) > 0) ok = write(out, block.data(), static_cast<size_t>(n)) == n;
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    if (!ok || n < 0) {
      state.SkipWithError("the plain copy failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kDrawingBytes));
}

class CopyReporter : public ThroughputReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("copy of a 100 MB drawing: %.1f MB/s through the drawing server, %.1f MB/s plain file copy\n",
                mbps("100MB", "daemon_copy"), mbps("100MB", "plain_copy"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!copy_set_up()) {
    std::fprintf(stderr, "the drawing server or the data manager did not start (error %d)\n",
                 IDM_idm_idmerr_get_error(nullptr));
    return 1;
  }
  benchmark::RegisterBenchmark("daemon_copy/100MB", BM_CopyThroughTheDaemon)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("plain_copy/100MB", BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
  CopyReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
