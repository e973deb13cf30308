// Console reporter that also collects each run's MB/s by operation and data
// set, from benchmark names of the form "operation/data[/...]", so that a
// benchmark can end with a table of its operations side by side.  Like the
// library's own reporter it prints colour only to a terminal: a reporter
// made by hand would otherwise write colour escapes into redirected output.
#ifndef TARVEX_BENCH_THROUGHPUT_REPORTER_H
#define TARVEX_BENCH_THROUGHPUT_REPORTER_H

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class ThroughputReporter : public benchmark::ConsoleReporter {
 public:
  ThroughputReporter() : ConsoleReporter(terminal_options()) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      size_t slash = name.find('/');
      if (slash == std::string::npos) continue;
      auto it = run.counters.find("bytes_per_second");
      if (it == run.counters.end()) continue;
      size_t end = name.find('/', slash + 1);
      std::string data = name.substr(slash + 1, end == std::string::npos ? end : end - slash - 1);
      mbps_[data][name.substr(0, slash)] = it->second / 1e6;
    }
  }

 protected:
  // MB/s of an operation on a data set (0 when it did not run).
  double mbps(const std::string& data, const std::string& operation) {
    return mbps_[data][operation];
  }

 private:
  static OutputOptions terminal_options() {
    const char* term = std::getenv("TERM");
    bool colour = isatty(fileno(stdout)) && term && *term && std::strcmp(term, "dumb") != 0;
    return colour ? OO_Defaults : OO_Tabular;
  }

  std::map<std::string, std::map<std::string, double>> mbps_;
};

#endif
