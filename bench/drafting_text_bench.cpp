// Flowed texts of 100, 1,000 and 5,000 lines poured into a frame of two
// lines and 20 cells, the table growing as the text needs: laid out again
// from the first line after every growth, and going on from the lines
// already settled.  Texts of 1,000 and 5,000 lines stop at the 1,000-line
// limit, as the command does.  Each run sets its buffer up untimed.
//
// Tables of 10 x 10 and 50 x 50 cells drawn with lines, filled up to the
// text list's 2,000 elements (lines included) with texts, arranged with
// every cell scanning every text and with every text finding its cell
// once; each run is undone untimed.
#include <benchmark/benchmark.h>

#include <vector>

#include "draftfn/text/flow_text.h"
#include "draftfn/text/text_list.h"
#include "draftfn/text/text_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr_host.h"

namespace {

void setup(int lines) {
  UNITS.distance_tol = 0.001;
  FKCMDW.line_break = 1;
  fktx_lninit();
  const double xy[] = {0, 0, 80, 0, 80, 25, 0, 25, 0, 0};
  fktx_lnbuild(xy, 4, 8, 4, 0, 2);
  // Twenty cells a line: 19 letters and an ideographic comma.
  std::vector<uint16_t> codes;
  for (int i = 0; i < lines; ++i) {
    for (int k = 0; k < 19; ++k) codes.push_back(static_cast<uint16_t>((0x41 + k) << 8));
    codes.push_back(0x4181);
  }
  for (size_t at = 0; at < codes.size(); at += 200)
    fktx_cdappend(codes.data() + at, static_cast<int32_t>(std::min<size_t>(200, codes.size() - at)));
}

void BM_FlowedText(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  auto* flow = state.range(1) == 0 ? fktx_lnflow_again : fktx_lnflow;
  for (auto _ : state) {
    state.PauseTiming();
    setup(lines);
    state.ResumeTiming();
    benchmark::DoNotOptimize(flow());
    state.counters["lines"] = FKTXL1.lines;
  }
  state.SetLabel(state.range(1) == 0 ? "again from the first line" : "on from the settled lines");
}

// A table of n x n cells of 10 units, and texts in it up to 2,000 listed
// elements, spread over the cells in a fixed pattern.
void table(int n) {
  dlgmgr_host::reset();
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0, 0, 1, 0, 1};
  coreutil_host::make_view("V1", axis);
  UNITS.distance_tol = 0.001;
  const double side = 10.0 * n;
  for (int i = 0; i <= n; ++i)
    for (int vertical = 0; vertical < 2; ++vertical) {
      const double p0[2] = {vertical ? 10.0 * i : 0.0, vertical ? 0.0 : 10.0 * i};
      const double p1[2] = {vertical ? 10.0 * i : side, vertical ? side : 10.0 * i};
      double l[5];
      int32_t status = 1, tmpl[kElemAttrWords] = {ELEM_LINE, 0, 1};
      C_geom_ptlpt(p0, p1, l, &status);
      ElemPtr e{};
      C_mgcrt_stoelm(tmpl, 5, l, nullptr, &e, &status);
    }
  int32_t params[kTextParamWords] = {};
  C_cptxt_txtprm(1, params);
  const int texts = kFktxlsMaxListed - 2 * (n + 1);
  for (int i = 0; i < texts; ++i) {
    const double at[6] = {0.5 + (i * 37 % (10 * n * 10)) * 0.1, 0.5 + (i * 53 % (10 * n * 10)) * 0.1, 0, 0, 0, 0};
    ElemPtr e{};
    int32_t status = 0;
    C_cptxt_maktxt(0, 0, at, params, 2, "AB", &e, &status);
  }
  C_mgqry_update(1);
  fktx_lsinit(kListTable);
  const double region[10] = {-1, -1, -1, side + 1, side + 1, side + 1, side + 1, -1, -1, -1};
  fktx_lscollect(kListTable, 5, region);
}

void BM_Table(benchmark::State& state) {
  table(static_cast<int>(state.range(0)));
  fktx::table_scan_every_cell(state.range(1) == 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(fktx_tbldo(0));
    state.PauseTiming();
    fktx_tbldo(2);
    state.ResumeTiming();
  }
  fktx_tbldo(3);
  fktx::table_scan_every_cell(false);
  state.counters["listed"] = FKTXLS.listed;
  state.SetLabel(state.range(1) == 0 ? "every cell scans every text" : "every text finds its cell once");
}

}  // namespace

BENCHMARK(BM_Table)->ArgsProduct({{10, 50}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FlowedText)->ArgsProduct({{100, 1000, 5000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
