// Throughput of the compression block: compress and expand of the same
// data as a plain memcpy, in one run, at 1 MB, 10 MB, 100 MB and 1 GB
// (2^20 bytes and up; the last only on a machine with 8 GB of memory
// available), with a closing table in MB/s (10^6 bytes of uncompressed
// data per second) and the time per MB at each size.  The data of one size
// is made when its first benchmark runs and dropped when the next size
// starts, so that the largest size holds one size's buffers only.
#include "idmsys/dwgformat/compression_block.h"

#include <benchmark/benchmark.h>

#include "bench/throughput_reporter.h"
#include "tests/idmsys/dwgformat/bench_table.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kSizesMb[] = {1, 10, 100, 1024};
constexpr uint64_t kBigSizeNeeds = uint64_t{8} << 30;
constexpr size_t kBigMb = 1024;
const char* const kKinds[] = {"table", "zeros", "dense"};

// Data as the packed tables hold it: 32-bit little-endian words, most of
// them zero or small, so that about four bytes in five are zero.
Bytes table_data(size_t size) {
  std::mt19937 rng(914);
  Bytes out(size, 0);
  for (size_t i = 0; i + 4 <= out.size(); i += 4) {
    if (rng() % 100 < 40) {
      uint32_t v = rng() % 1000;
      std::memcpy(&out[i], &v, 4);
    }
  }
  return out;
}

Bytes random_data(size_t size) {
  std::mt19937 rng(1914);
  Bytes out(size);
  for (auto& b : out) b = static_cast<uint8_t>(1 + rng() % 255);
  return out;
}

struct DataSet {
  Bytes data;
  Bytes block;
};

struct Case {
  std::string name;  // "table-1MB"
  std::string kind;
  size_t mb;
};

// The data set of one case, made on first use; the sets of other sizes
// are dropped then.
const DataSet& data_of(const Case& c) {
  static std::map<std::string, std::unique_ptr<DataSet>> sets;
  static size_t current_mb = 0;
  if (c.mb != current_mb) {
    sets.clear();
    current_mb = c.mb;
  }
  auto& slot = sets[c.kind];
  if (!slot) {
    size_t size = c.mb << 20;
    slot = std::make_unique<DataSet>();
    slot->data = c.kind == "table" ? table_data(size) : c.kind == "zeros" ? Bytes(size, 0) : random_data(size);
    slot->block.resize(cmp_bound(static_cast<uint32_t>(size)));
    slot->block.resize(cmp_compress(slot->data.data(), slot->block.data(), static_cast<uint32_t>(size)));
  }
  return *slot;
}

std::map<std::string, double>& block_ratios() {
  static std::map<std::string, double> ratios;
  return ratios;
}

void bm_memcpy(benchmark::State& state, const Case* c) {
  const DataSet& d = data_of(*c);
  Bytes out(d.data.size());
  for (auto _ : state) {
    std::memcpy(out.data(), d.data.data(), d.data.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.data.size()));
}

void bm_compress(benchmark::State& state, const Case* c) {
  const DataSet& d = data_of(*c);
  Bytes block(cmp_bound(static_cast<uint32_t>(d.data.size())));
  for (auto _ : state) {
    uint32_t size = cmp_compress(d.data.data(), block.data(), static_cast<uint32_t>(d.data.size()));
    benchmark::DoNotOptimize(size);
    benchmark::ClobberMemory();
  }
  block_ratios()[c->name] = double(d.block.size()) / double(d.data.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.data.size()));
}

void bm_expand(benchmark::State& state, const Case* c) {
  const DataSet& d = data_of(*c);
  Bytes out(d.data.size());
  for (auto _ : state) {
    int32_t n = cmp_expand(d.block.data(), static_cast<uint32_t>(d.block.size()), out.data(),
                           static_cast<uint32_t>(out.size()), 0);
    if (n != int32_t(d.data.size())) {
      state.SkipWithError("expansion refused");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  if (out != d.data) state.SkipWithError("expansion differs from the data");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.data.size()));
}

std::vector<Case>& cases() {
  static std::vector<Case> all;
  return all;
}

// The usual console output, then one line per data set with the three
// throughputs side by side and their times per MB.
class SummaryReporter : public ThroughputReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    static const char* const ops[] = {"memcpy", "compress", "expand"};
    std::vector<dwgtest::BenchRow> rows;
    for (const Case& c : cases()) {
      rows.push_back({c.name, c.kind, {mbps(c.name, ops[0]), mbps(c.name, ops[1]), mbps(c.name, ops[2])},
                      block_ratios()[c.name]});
    }
    dwgtest::print_bench_table(stdout, "compression block: MB/s (10^6 uncompressed bytes per second), ms per MB",
                               ops, "block", rows);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (size_t mb : kSizesMb) {
    if (mb == kBigMb && dwgtest::available_memory() < kBigSizeNeeds) {
      std::fprintf(stderr, "%zu MB skipped: less than 8 GB of memory available\n", mb);
      continue;
    }
    for (const char* kind : kKinds) {
      std::string size = mb >= 1024 ? std::to_string(mb >> 10) + "GB" : std::to_string(mb) + "MB";
      cases().push_back({std::string(kind) + "-" + size, kind, mb});
    }
  }
  for (const Case& c : cases()) {
    benchmark::RegisterBenchmark(("memcpy/" + c.name).c_str(), bm_memcpy, &c);
    benchmark::RegisterBenchmark(("compress/" + c.name).c_str(), bm_compress, &c);
    benchmark::RegisterBenchmark(("expand/" + c.name).c_str(), bm_expand, &c);
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
