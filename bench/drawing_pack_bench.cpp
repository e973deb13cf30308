// Throughput of packing and unpacking whole drawings held in memory, of
// 1 MB, 10 MB, 100 MB and 1 GB (10^6 bytes; the last only on a machine
// with 8 GB of memory available), beside a plain memcpy of the same bytes
// in the same run.  Each engine call makes a new result block that the
// caller frees, as a program that opens or saves a drawing does.  Every
// size runs twice: with the block mapped fresh from the system at each
// call, so the figures include the kernel's first touch of its pages, and
// with the block's memory reused from the heap, as a program that has
// opened a drawing before gets it, so the figures are the engine's own.
// The closing tables give MB/s (10^6 bytes of the unpacked drawing per
// second) and the time per MB at each size, then how far the time per MB
// spreads between the sizes.
#include "idmsys/dwgformat/drawing_pack.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/throughput_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/idmsys/dwgformat/bench_table.h"
#include "tests/idmsys/dwgformat/drawing_builder.h"

namespace {

using dwgtest::Bytes;

constexpr size_t kSizesMb[] = {1, 10, 100, 1000};
// The largest drawing runs only with this much memory available: the
// drawing, its packed form, two results and the builder's copies.
constexpr uint64_t kBigSizeNeeds = uint64_t{8} << 30;
constexpr size_t kBigMb = 1000;

struct Drawing {
  std::string name;
  size_t mb;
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

// One engine call, memory to memory; the result is compared with
// `expected` when that is given.  False when the engine fails or differs.
bool run(bool pack, const Bytes& in, Bytes* out, const Bytes* expected = nullptr) {
  DwgPackSource src{nullptr, in.data(), static_cast<int32_t>(in.size())};
  DwgPackTarget tgt{};
  int code = pack ? dwg_pack(DWG_SRC_MEM, &src, 1, 0, DWG_TGT_MEM, &tgt)
                  : dwg_unpack(DWG_SRC_MEM, &src, 0, DWG_TGT_MEM, &tgt);
  if (code != 0) return false;
  auto* p = static_cast<uint8_t*>(tgt.address);
  bool same = expected == nullptr ||
              (expected->size() == size_t(tgt.length) && std::memcmp(p, expected->data(), expected->size()) == 0);
  if (out) out->assign(p, p + tgt.length);
  std::free(tgt.address);
  return same;
}

std::vector<Drawing>& drawings() {
  static std::vector<Drawing> all = [] {
    std::vector<Drawing> d;
    for (size_t mb : kSizesMb) {
      if (mb == kBigMb && dwgtest::available_memory() < kBigSizeNeeds) {
        std::fprintf(stderr, "%zu MB skipped: less than 8 GB of memory available\n", mb);
        continue;
      }
      Drawing x{std::to_string(mb) + "MB", mb, make_drawing(mb), {}};
      run(true, x.plain, &x.packed);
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

// malloc's default for how many blocks it may map from the system.
constexpr int kDefaultMmapMax = 65536;

// One engine call from memory to memory, the result freed each time.  With
// `reuse` the allocator may not map blocks of their own, so the heap keeps
// the freed result and the next call gets the same, already touched, pages.
void bm_engine(benchmark::State& state, const Drawing* d, bool pack, bool reuse) {
  const Bytes& in = pack ? d->plain : d->packed;
  DwgPackSource src{nullptr, in.data(), static_cast<int32_t>(in.size())};
  if (reuse) {
    // One call before the timing touches the pages the timed calls reuse.
    mallopt(M_MMAP_MAX, 0);
    DwgPackTarget warm{};
    if ((pack ? dwg_pack(DWG_SRC_MEM, &src, 1, 0, DWG_TGT_MEM, &warm)
              : dwg_unpack(DWG_SRC_MEM, &src, 0, DWG_TGT_MEM, &warm)) == 0)
      std::free(warm.address);
  }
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
  if (reuse) mallopt(M_MMAP_MAX, kDefaultMmapMax);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d->plain.size()));
}

void bm_pack(benchmark::State& state, const Drawing* d) { bm_engine(state, d, true, false); }
void bm_unpack(benchmark::State& state, const Drawing* d) { bm_engine(state, d, false, false); }
void bm_pack_reused(benchmark::State& state, const Drawing* d) { bm_engine(state, d, true, true); }
void bm_unpack_reused(benchmark::State& state, const Drawing* d) { bm_engine(state, d, false, true); }

class SummaryReporter : public ThroughputReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    static const char* const fresh[] = {"memcpy", "pack", "unpack"};
    static const char* const reused[] = {"memcpy", "pack_reused", "unpack_reused"};
    table(fresh, "drawing pack and unpack, result block mapped fresh at each call: MB/s, ms per MB");
    table(reused, "drawing pack and unpack, result block reused from the heap: MB/s, ms per MB");
  }

 private:
  void table(const char* const ops[3], const char* title) {
    std::vector<dwgtest::BenchRow> rows;
    for (const auto& d : drawings()) {
      rows.push_back({d.name, "drawing", {mbps(d.name, ops[0]), mbps(d.name, ops[1]), mbps(d.name, ops[2])},
                      double(d.packed.size()) / double(d.plain.size())});
    }
    dwgtest::print_bench_table(stdout, title, ops, "packed", rows);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A fixed threshold keeps malloc from raising it as blocks are freed, so
  // every result block of the fresh runs is mapped from the system whatever
  // its size, and a trim threshold above the largest drawing lets the heap
  // keep what the reused runs free.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, INT32_MAX);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const auto& d : drawings()) {
    if (d.packed.empty() || !run(false, d.packed, nullptr, &d.plain)) {
      std::fprintf(stderr, "%s: the packed drawing does not unpack to the original\n", d.name.c_str());
      return 1;
    }
    benchmark::RegisterBenchmark(("memcpy/" + d.name).c_str(), bm_memcpy, &d)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("pack/" + d.name).c_str(), bm_pack, &d)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("unpack/" + d.name).c_str(), bm_unpack, &d)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("pack_reused/" + d.name).c_str(), bm_pack_reused, &d)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("unpack_reused/" + d.name).c_str(), bm_unpack_reused, &d)
        ->Unit(benchmark::kMillisecond);
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
