// Throughput of packing and unpacking whole drawings held in memory, of
// 10 MB and 100 MB, beside a plain memcpy of the same bytes, with a closing
// table in MB/s (10^6 bytes of the unpacked drawing per second).  The
// memory target grows as the result is written, so these numbers include
// its growth.
#include "idmsys/dwgformat/drawing_pack.h"

#include <benchmark/benchmark.h>

#include "bench/throughput_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/idmsys/dwgformat/drawing_builder.h"

namespace {

using dwgtest::Bytes;

struct Drawing {
  std::string name;
  Bytes plain;
  Bytes packed;
};

// A drawing of about `mb` MB: two lists and the four packable tables,
// mostly zero as drawing data is, plus a table that is carried along.
Bytes make_drawing(size_t mb) {
  size_t part = mb * 1000000 / 8;
  dwgtest::DrawingLayout s;
  s.big_endian = false;
  s.data_bytes = 4096;
  s.list1 = dwgtest::sparse_words(part / 4, 1);
  s.list2 = dwgtest::sparse_words(part / 4, 2);
  s.tables = {{7, dwgtest::sparse_bytes(part, 3)},      {100, dwgtest::sparse_bytes(part, 4)},
              {10000, dwgtest::sparse_bytes(part, 5)},  {20000, dwgtest::sparse_bytes(part * 2, 6)},
              {42, dwgtest::sparse_bytes(part, 7)}};
  return dwgtest::build_drawing(s);
}

Bytes run(bool pack, const Bytes& in) {
  DwgPackSource src{nullptr, in.data(), static_cast<int32_t>(in.size())};
  DwgPackTarget tgt{};
  int code = pack ? dwg_pack(DWG_SRC_MEM, &src, 1, 0, DWG_TGT_MEM, &tgt)
                  : dwg_unpack(DWG_SRC_MEM, &src, 0, DWG_TGT_MEM, &tgt);
  if (code != 0) return {};
  auto* p = static_cast<uint8_t*>(tgt.address);
  Bytes out(p, p + tgt.length);
  std::free(tgt.address);
  return out;
}

std::vector<Drawing>& drawings() {
  static std::vector<Drawing> all = [] {
    std::vector<Drawing> d;
    for (size_t mb : {10, 100}) {
      Drawing x{std::to_string(mb) + "MB", make_drawing(mb), {}};
      x.packed = run(true, x.plain);
      d.push_back(std::move(x));
    }
    return d;
  }();
  return all;
}

void bm_memcpy(benchmark::State& state, const Drawing* d) {
  Bytes out(d->plain.size());
  for (auto _ : state) {
    std::memcpy(out.data(), d->plain.data(), d->plain.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d->plain.size()));
}

// One engine call from memory to memory, the result freed each time.
void bm_engine(benchmark::State& state, const Drawing* d, bool pack) {
  const Bytes& in = pack ? d->plain : d->packed;
  DwgPackSource src{nullptr, in.data(), static_cast<int32_t>(in.size())};
  for (auto _ : state) {
    DwgPackTarget tgt{};
    int code = pack ? dwg_pack(DWG_SRC_MEM, &src, 1, 0, DWG_TGT_MEM, &tgt)
                    : dwg_unpack(DWG_SRC_MEM, &src, 0, DWG_TGT_MEM, &tgt);
    if (code != 0) {
      state.SkipWithError("engine failed");
      break;
    }
    benchmark::DoNotOptimize(tgt.address);
    std::free(tgt.address);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d->plain.size()));
}

void bm_pack(benchmark::State& state, const Drawing* d) { bm_engine(state, d, true); }
void bm_unpack(benchmark::State& state, const Drawing* d) { bm_engine(state, d, false); }

class SummaryReporter : public ThroughputReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\ndrawing pack and unpack in MB/s (10^6 unpacked bytes per second)\n");
    std::fprintf(out, "%-8s %12s %12s %12s %12s\n", "drawing", "memcpy", "pack", "unpack",
                 "packed/plain");
    for (const auto& d : drawings()) {
      std::fprintf(out, "%-8s %12.1f %12.1f %12.1f %12.3f\n", d.name.c_str(), mbps(d.name, "memcpy"),
                   mbps(d.name, "pack"), mbps(d.name, "unpack"), double(d.packed.size()) / double(d.plain.size()));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const auto& d : drawings()) {
    if (d.packed.empty() || run(false, d.packed) != d.plain) {
      std::fprintf(stderr, "%s: the packed drawing does not unpack to the original\n", d.name.c_str());
      return 1;
    }
    benchmark::RegisterBenchmark(("memcpy/" + d.name).c_str(), bm_memcpy, &d)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("pack/" + d.name).c_str(), bm_pack, &d)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("unpack/" + d.name).c_str(), bm_unpack, &d)->Unit(benchmark::kMillisecond);
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
