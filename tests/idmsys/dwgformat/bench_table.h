// The closing table of the drawing format's benchmarks: per data set of a
// given size, the MB/s of memcpy and of two operations on the same bytes,
// their times per MB and how many times memcpy's each takes; then, per
// kind of data, how far the time per MB spreads between the sizes.  And
// the memory a size needs before it is run.
#ifndef TARVEX_TESTS_IDMSYS_DWGCLIENT_BENCH_TABLE_H
#define TARVEX_TESTS_IDMSYS_DWGCLIENT_BENCH_TABLE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace dwgtest {

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
inline uint64_t available_memory() {
  std::ifstream in("/proc/meminfo");
  std::string key, unit;
  uint64_t kb = 0;
  while (in >> key >> kb >> unit)
    if (key == "MemAvailable:") return kb * 1024;
  return 0;
}

struct BenchRow {
  std::string name;  // data set and size, "table-1MB"
  std::string kind;  // rows of one kind are compared across sizes
  double mbps[3];    // memcpy, then the two operations; 0 when not run
  double ratio;      // result size over data size
};

inline void print_bench_table(std::FILE* out, const char* title, const char* const ops[3],
                              const char* ratio_name, const std::vector<BenchRow>& rows) {
  std::fprintf(out, "\n%s\n", title);
  std::fprintf(out, "%-12s %10s %10s %10s  %9s %9s %9s  %8s %8s %7s\n", "data", ops[0], ops[1], ops[2], ops[0],
               ops[1], ops[2], ops[1], ops[2], ratio_name);
  std::fprintf(out, "%-12s %10s %10s %10s  %9s %9s %9s  %8s %8s %7s\n", "", "MB/s", "MB/s", "MB/s", "ms/MB",
               "ms/MB", "ms/MB", "x memcpy", "x memcpy", "");
  std::map<std::string, std::vector<double>> lo, hi;
  for (const BenchRow& r : rows) {
    if (r.mbps[0] == 0) continue;  // left out by a filter
    double ms[3];
    auto& l = lo.try_emplace(r.kind, 3, 1e300).first->second;
    auto& h = hi.try_emplace(r.kind, 3, 0.0).first->second;
    for (int i = 0; i < 3; ++i) {
      ms[i] = r.mbps[i] > 0 ? 1000.0 / r.mbps[i] : 0;
      if (ms[i] > 0) l[i] = std::min(l[i], ms[i]), h[i] = std::max(h[i], ms[i]);
    }
    std::fprintf(out, "%-12s %10.1f %10.1f %10.1f  %9.4f %9.4f %9.4f  %8.2f %8.2f %7.3f\n", r.name.c_str(),
                 r.mbps[0], r.mbps[1], r.mbps[2], ms[0], ms[1], ms[2], ms[1] / ms[0], ms[2] / ms[0], r.ratio);
  }
  std::fprintf(out, "time per MB, largest over smallest between the sizes:\n");
  for (const auto& [kind, h] : hi) {
    const auto& l = lo[kind];
    std::fprintf(out, "  %-10s", kind.c_str());
    for (int i = 0; i < 3; ++i) std::fprintf(out, " %s %.2f", ops[i], h[i] > 0 ? h[i] / l[i] : 0);
    std::fprintf(out, "\n");
  }
}

}  // namespace dwgtest

#endif
