// The binding's own walks over a drawing: linking, a solve after one value
// change, the undo, unlinking, and the snapshot of centre lines, on
// drawings of N constrained rectangles (four points, four lines tied by
// vertex sets, a width and a height dimension) in one view or spread over
// ten, and of L centre lines over C circles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/elem.h"
#include "paramdes/binding/dependent_elements.h"
#include "paramdes/binding/model_link.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/set_makers.h"
#include "paramdes/binding/solve_views.h"
#include "paramdes/binding/solver_tags.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

ElemPtr bb_store(int32_t type, std::vector<double> d) {
  int32_t tmpl[kElemAttrWords] = {type, 0, 1};
  ElemPtr e{};
  int32_t st = 0;
  C_mgcrt_stoelm(tmpl, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &st);
  return e;
}

ElemPtr bb_line(double x1, double y1, double x2, double y2) {
  double p[2] = {x1, y1}, q[2] = {x2, y2}, l[5];
  int32_t st = 0;
  C_geom_ptlpt(p, q, l, &st);
  return bb_store(ELEM_LINE, {l, l + 5});
}

ElemPtr bb_dimension(double value) {
  double pos[2] = {0, 0};
  int32_t params[kTextParamWords] = {};
  ElemPtr text{};
  int32_t st = 0;
  C_cptxt_maktxt(0, 3, pos, params, 2, "10", &text, &st);
  // The number must stay the first member: bb_change_width fetches member 1 and writes the new
  // value into it.
  ElemPtr members[2] = {bb_store(ELEM_SET_DATA, {value}), text};
  ElemPtr dim{};
  C_mecrt_makset(ELEM_DIM_3015, 1, 2, members, &dim, &st);
  return dim;
}

// Takes the handle by value and passes on the address of that copy, so callers must go on with the
// returned handle.
ElemPtr bb_tag(ElemPtr e) {
  C_pdu_apgsb(&e);
  return e;
}

// Handles into the model that bb_build_rectangles made last; a new build resets the model and so
// replaces them all. first_width is the width dimension of rectangle 0, the one the solve
// benchmark changes.
struct Drawing {
  std::vector<ElemPtr> views;
  ElemPtr first_width{};
};

Drawing g_drawing;

// A rectangle of 10 by 6 at (x, y), drawn a little off its dimensions.
ElemPtr bb_rectangle(double x, double y) {
  const double at[4][2] = {{x, y}, {x + 10.5, y}, {x + 10.5, y + 6.2}, {x, y + 6.2}};
  ElemPtr p[4], l[4], set{};
  for (int i = 0; i < 4; ++i) p[i] = bb_tag(bb_store(ELEM_POINT, {at[i][0], at[i][1]}));
  for (int i = 0; i < 4; ++i) {
    const double* a = at[i];
    const double* b = at[(i + 1) % 4];
    l[i] = bb_tag(bb_line(a[0], a[1], b[0], b[1]));
  }
  for (int i = 0; i < 4; ++i) {
    pdu_mkset_vertex(&p[i], &l[i], 0, &set);
    pdu_mkset_vertex(&p[(i + 1) % 4], &l[i], 1, &set);
  }
  ElemPtr w = bb_dimension(10), h = bb_dimension(6);
  pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &w, &p[0], &p[1], &set);
  pdu_mkset_dim1(ELEM_CONSTR_SET_3031, &h, &p[1], &p[2], &set);
  return w;
}

void bb_build_rectangles(int64_t n, int views) {
  coreutil_host::reset();
  coreutil_host::new_model();
  g_drawing = Drawing{};
  for (int v = 0; v < views; ++v) {
    char id[16];
    std::snprintf(id, sizeof id, "V%d", v + 1);
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    ElemPtr view = coreutil_host::make_view(id, axis);
    C_mgoper_activv(&view);
    C_pdu_putcptb(0, 1);
    g_drawing.views.push_back(view);
  }
  for (int64_t i = 0; i < n; ++i) {
    // Views are filled in turn: with ten views, rectangles 0, 10 and 20 go to the first. Rectangle
    // 0, and with it first_width, is in view 0 for any number of views, and that view is left
    // active at the end.
    ElemPtr view = g_drawing.views[static_cast<size_t>(i % views)];
    C_mgoper_activv(&view);
    // A grid of 100 columns at a pitch of 20, wide enough that rectangles of 10.5 by 6.2 do not
    // meet: number 250 stands at (1000, 40).
    ElemPtr w = bb_rectangle(static_cast<double>(i % 100) * 20.0, static_cast<double>(i / 100) * 20.0);
    if (i == 0) g_drawing.first_width = w;
    if (i % 1000 == 999) C_mgqry_update(1);
  }
  C_mgqry_update(1);
  C_mgoper_activv(&g_drawing.views[0]);
}

void bb_change_width(double w) {
  ElemPtr number{};
  C_meqry_getmem(&g_drawing.first_width, 1, 0, &number);
  C_mgrpl_replce(&number, 1, 0, &w);
}

void BM_Link(benchmark::State& state) {
  bb_build_rectangles(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    C_pdu_mlink();
    // Unlinking is untimed but needed, because the next pass must link an unlinked drawing again.
    state.PauseTiming();
    C_pdu_mbreak();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_Unlink(benchmark::State& state) {
  bb_build_rectangles(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    C_pdu_mlink();
    state.ResumeTiming();
    C_pdu_mbreak();
  }
}

void BM_SolveAfterOneChange(benchmark::State& state) {
  bb_build_rectangles(state.range(0), static_cast<int>(state.range(1)));
  C_pdu_mlink();
  C_pdu_varyutl_set(0);
  int32_t counts[kPduSolveFlags] = {};
  // This first solve stays out of the timing, so that its work on the drawn sizes is not charged
  // to the change of one value.
  C_pdu_newform(1, nullptr, counts);
  double w = 10.0;
  for (auto _ : state) {
    // Alternates 11, 10, 11, so no pass solves for the width already set. The exact comparison
    // holds because w takes only these two literals.
    w = w == 10.0 ? 11.0 : 10.0;
    bb_change_width(w);
    C_pdu_newform(0, &g_drawing.first_width, counts);
  }
  C_pdu_varyutl_set(1);
  C_pdu_mbreak();
}

void BM_Undo(benchmark::State& state) {
  bb_build_rectangles(state.range(0), static_cast<int>(state.range(1)));
  C_pdu_mlink();
  C_pdu_varyutl_set(0);
  int32_t counts[kPduSolveFlags] = {};
  for (auto _ : state) {
    state.PauseTiming();
    // Each undo needs a solve before it, repeated here untimed.
    C_pdu_newform(1, nullptr, counts);
    state.ResumeTiming();
    C_pdu_oldform();
  }
  C_pdu_varyutl_set(1);
  C_pdu_mbreak();
}

// L centre lines over C circles: every circle has one line across it
// (L = C), or ten circles per line stand elsewhere (C = 10 L).
void bb_build_centre_lines(int64_t lines, int64_t circles) {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr view = coreutil_host::make_view("V1", axis);
  C_mgoper_activv(&view);
  for (int64_t i = 0; i < circles; ++i) {
    double x = static_cast<double>(i % 100) * 20.0, y = static_cast<double>(i / 100) * 20.0;
    bb_store(ELEM_CIRCLE, {x, y, 4.0, 0.0, 6.283185307179586});
    // The first circles get the lines, each reaching 2 beyond the radius of 4 on both sides. At a
    // pitch of 20 a line stays clear of the neighbouring circles.
    if (i < lines) bb_line(x - 6.0, y, x + 6.0, y);
  }
  C_mgqry_update(1);
}

void BM_CentreLineSnapshot(benchmark::State& state) {
  const int64_t lines = state.range(0), circles = lines * state.range(1);
  bb_build_centre_lines(lines, circles);
  for (auto _ : state) {
    C_pdu_varyutl_set(0);
    // The count must equal the lines alone, however many circles there are, and must not grow from
    // one pass to the next.
    if (pdu::centre_line_count() != lines) state.SkipWithError("a centre line was missed");
  }
  C_pdu_varyutl_set(1);
}

void bb_sizes(benchmark::internal::Benchmark* b) {
  for (int64_t views : {1, 10})
    for (int64_t n : {10, 100, 1000, 10000}) b->Args({n, views});
  b->Unit(benchmark::kMillisecond)->ArgNames({"rectangles", "views"});
}

}  // namespace

// The count is fixed at three because the library's own choice goes by timed work and could repeat
// the untimed steps many times over.
BENCHMARK(BM_Link)->Apply(bb_sizes)->Iterations(3);
BENCHMARK(BM_SolveAfterOneChange)->Apply(bb_sizes)->Iterations(3);
BENCHMARK(BM_Undo)->Apply(bb_sizes)->Iterations(3);
BENCHMARK(BM_Unlink)->Apply(bb_sizes)->Iterations(3);
BENCHMARK(BM_CentreLineSnapshot)
    ->ArgsProduct({{10, 100, 1000, 10000}, {1, 10}})
    ->ArgNames({"lines", "circles_per_line"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
