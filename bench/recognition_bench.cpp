// A whole recognition run (the point and curve passes with every detector)
// on drawings of about 1,000, 5,000 and 20,000 elements: a grid of
// rectangles whose lines meet at their corners, each with a round hole, a
// point at the hole's centre and an arc round it.  The counter `sets` is
// the number of constraint sets one run makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "common/elem.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/view_param_data.h"
#include "paramdes/commands/main_command.h"
#include "paramdes/commands/recognition.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

constexpr int kRbElementsPerCell = 7;

void rb_store(int32_t type, std::vector<double> d) {
  int32_t tmpl[kElemAttrWords] = {type, 0, 1};
  ElemPtr e{};
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
}

void rb_line(double x1, double y1, double x2, double y2) {
  double p[2] = {x1, y1}, q[2] = {x2, y2}, l[5];
  int32_t st = 0;
  C_geom_ptlpt(p, q, l, &st);
  rb_store(ELEM_LINE, {l, l + 5});
}

// One cell of the grid at (x, y): a rectangle of 10 by 6, its hole, the
// hole's centre point and a quarter arc round the hole.
void rb_cell(double x, double y) {
  rb_line(x, y, x + 10, y);
  rb_line(x + 10, y, x + 10, y + 6);
  rb_line(x + 10, y + 6, x, y + 6);
  rb_line(x, y + 6, x, y);
  rb_store(ELEM_CIRCLE, {x + 5, y + 3, 1.5, 0.0, 6.283185307179586});
  rb_store(ELEM_POINT, {x + 5, y + 3});
  rb_store(ELEM_CIRCLE, {x + 5, y + 3, 2.5, 0.0, 1.5707963267948966});
}

void rb_build(int64_t elements) {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  C_mgoper_activv(&view);
  const int64_t cells = elements / kRbElementsPerCell;
  for (int64_t i = 0; i < cells; ++i) {
    rb_cell(static_cast<double>(i % 60) * 20.0, static_cast<double>(i / 60) * 20.0);
    if (i % 500 == 499) C_mgqry_update(1);
  }
  C_mgqry_update(1);
  C_pdu_putcptb(0, 8);
  C_pdu_mlink();
  PDTOLER = PdtolerBlock{};
  fkpd_tol_init();
}

int64_t rb_sets() {
  C_mgoper_sttrvs(7, 0, 0, 0, 0, 0, 0, 0, 0);
  int64_t n = 0;
  ElemPtr cur{0, 0}, next{};
  while (C_mgqry_nexte3(&cur, &next) == 0 && next.elem != 0) {
    cur = next;
    if (C_mgqry_getgt(&cur) == ELEM_CONSTR_SET_3030) ++n;
  }
  return n;
}

void BM_RecognitionRun(benchmark::State& state) {
  rb_build(state.range(0));
  const int64_t before = rb_sets();
  pdu_snapshot(0);
  int64_t made = 0;
  for (auto _ : state) {
    PDAUTO = PdautoBlock{};
    fkpd_auto_clear();
    int32_t rc = fkpd_auto_points(0, PDTOLER.kinds);
    if (rc == 0) rc = fkpd_auto_curves(0, PDTOLER.kinds);
    fkpd_auto_free();
    state.PauseTiming();
    if (rc != 0) state.SkipWithError("the run failed");
    made = rb_sets() - before;
    pdu_snapshot(1);
    state.ResumeTiming();
  }
  pdu_snapshot(2);
  state.counters["sets"] = static_cast<double>(made);
  state.counters["elements"] = static_cast<double>(state.range(0) / kRbElementsPerCell * kRbElementsPerCell);
}

BENCHMARK(BM_RecognitionRun)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
