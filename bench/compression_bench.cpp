// Throughput of the compression block: compress and expand of the same
// data as a plain memcpy, in one run, with a closing table in MB/s
// (10^6 bytes of uncompressed data per second).
#include "idmsys/dwgformat/compression_block.h"

#include <benchmark/benchmark.h>

#include "bench/throughput_reporter.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kSize = 1 << 20;

// Data as the packed tables hold it: 32-bit little-endian words, most of
// them zero or small, so that about four bytes in five are zero.
Bytes table_data() {
  std::mt19937 rng(914);
  Bytes out(kSize, 0);
  for (size_t i = 0; i + 4 <= out.size(); i += 4) {
    if (rng() % 100 < 40) {
      uint32_t v = rng() % 1000;
      std::memcpy(&out[i], &v, 4);
    }
  }
  return out;
}

Bytes random_data() {
  std::mt19937 rng(1914);
  Bytes out(kSize);
  for (auto& b : out) b = static_cast<uint8_t>(1 + rng() % 255);
  return out;
}

struct DataSet {
  std::string name;
  Bytes data;
  Bytes block;
};

std::vector<DataSet>& data_sets() {
  static std::vector<DataSet> sets = [] {
    std::vector<DataSet> s;
    s.push_back({"table", table_data(), {}});
    s.push_back({"zeros", Bytes(kSize, 0), {}});
    s.push_back({"dense", random_data(), {}});
    for (auto& d : s) {
      d.block.resize(cmp_bound(static_cast<uint32_t>(d.data.size())));
      d.block.resize(cmp_compress(d.data.data(), d.block.data(), static_cast<uint32_t>(d.data.size())));
    }
    return s;
  }();
  return sets;
}

void bm_memcpy(benchmark::State& state, const DataSet* d) {
  Bytes out(d->data.size());
  for (auto _ : state) {
    std::memcpy(out.data(), d->data.data(), d->data.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d->data.size()));
}

void bm_compress(benchmark::State& state, const DataSet* d) {
  Bytes block(cmp_bound(static_cast<uint32_t>(d->data.size())));
  for (auto _ : state) {
    uint32_t size = cmp_compress(d->data.data(), block.data(), static_cast<uint32_t>(d->data.size()));
    benchmark::DoNotOptimize(size);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d->data.size()));
}

void bm_expand(benchmark::State& state, const DataSet* d) {
  Bytes out(d->data.size());
  for (auto _ : state) {
    int32_t n = cmp_expand(d->block.data(), static_cast<uint32_t>(d->block.size()), out.data(),
                           static_cast<uint32_t>(out.size()), 0);
    if (n != int32_t(d->data.size())) {
      state.SkipWithError("expansion refused");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d->data.size()));
}

// The usual console output, then one line per data set with the three
// throughputs side by side.
class SummaryReporter : public ThroughputReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nthroughput in MB/s (10^6 uncompressed bytes per second)\n");
    std::fprintf(out, "%-8s %12s %12s %12s %12s\n", "data", "memcpy", "compress", "expand",
                 "block/data");
    for (const auto& d : data_sets()) {
      std::fprintf(out, "%-8s %12.1f %12.1f %12.1f %12.3f\n", d.name.c_str(), mbps(d.name, "memcpy"),
                   mbps(d.name, "compress"), mbps(d.name, "expand"), double(d.block.size()) / double(d.data.size()));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const auto& d : data_sets()) {
    benchmark::RegisterBenchmark(("memcpy/" + d.name).c_str(), bm_memcpy, &d);
    benchmark::RegisterBenchmark(("compress/" + d.name).c_str(), bm_compress, &d);
    benchmark::RegisterBenchmark(("expand/" + d.name).c_str(), bm_expand, &d);
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
