// The view family's walks: deleting a view that holds 1,000 and 5,000
// dimensions with their lines (its compound pass starting its walk again
// after every erase, and going on from where it stood), and projecting
// every element of a view of 1,000 and 10,000 lines, circles and points
// into an axonometric view (item 6 over a whole view, under a script).
// Each run builds its drawing untimed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/views/view_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/dlgmgr/dlgmgr_host.h"

namespace {

// Three rows of unit length, then three zeros. The third row is the cross product of the first
// two, here and in kIso, so a changed row needs the third worked out again.
constexpr double kSide[12] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0};
constexpr double kIso[12] = {0.7071067812, 0.7071067812, 0,           -0.4082482905, 0.4082482905, 0.8164965809,
                             0.5773502692, -0.5773502692, 0.5773502692, 0,             0,            0};

// Each run starts from this same state: one view and fixed tolerances. The handle returned is the
// base that view() takes.
ElemPtr fresh_drawing() {
  dlgmgr_host::reset();
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  UNITS.distance_tol = 1e-6;
  UNITS.angle_tol = 1e-6;
  UNITS.unit_length = 1.0;
  return coreutil_host::make_view("V1", axis);
}

ElemPtr view(ElemPtr* base, const char* name, const double* definition, const double* axis) {
  ElemPtr made{};
  int32_t error = 0;
  C_fkce_cmpwk0(base, name, definition, axis, &made, &error);
  return made;
}

// The length of d sets the count passed on, so the list must fit the type: five values for a line
// or circle, two for a point.
ElemPtr store(int32_t type, std::vector<double> d) {
  int32_t header[kElemAttrWords] = {type, 0, 1};
  ElemPtr e{};
  int32_t status = 0;
  C_mgcrt_stoelm(header, static_cast<int32_t>(d.size()), d.data(), nullptr, &e, &status);
  return e;
}

void BM_DeleteDimensions(benchmark::State& state, bool restart) {
  const int n = static_cast<int>(state.range(0));
  // The flag is global and outlives this function, so it is set before the loop and put back to
  // false after it.
  fkce::g_delall_restart = restart;
  for (auto _ : state) {
    state.PauseTiming();
    ElemPtr v1 = fresh_drawing();
    const double axis[5] = {300.0, 0.0, 1.0, 0.0, 1.0};
    // store() takes no view, so SD is made before the lines that are to be deleted with it.
    const ElemPtr sd = view(&v1, "SD", kSide, axis);
    for (int k = 0; k < n; ++k) {
      // Columns of 100: k = 250 gives y = 500 and x = 100, so its two lines lie at x = 100 and
      // 120.
      const double y = 10.0 * (k % 100), x = 50.0 * (k / 100);
      ElemPtr lines[2] = {store(ELEM_LINE, {1, 0, x, y, y + 5}), store(ELEM_LINE, {1, 0, x + 20, y, y + 5})};
      ElemPtr dim{};
      int32_t status = 0;
      C_mecrt_makset(ELEM_DIM_3015, 0, 2, lines, &dim, &status);
    }
    C_mgqry_update(1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(fkce::delall(sd));
  }
  fkce::g_delall_restart = false;
}

void BM_ProjectView(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ElemPtr v1 = fresh_drawing();
    ElemPtr first{};
    for (int k = 0; k < n; ++k) {
      const double x = 30.0 * (k % 100), y = 30.0 * (k / 100);
      ElemPtr e;
      if (k % 3 == 0) e = store(ELEM_LINE, {0, 1, y, x, x + 20});
      else if (k % 3 == 1) e = store(ELEM_CIRCLE, {x, y, 10, 0, 6.283185307179586});
      else e = store(ELEM_POINT, {x, y});
      // k = 0 takes the first branch, so the element picked by the script is a line.
      if (k == 0) first = e;
    }
    const double axis[5] = {5000.0, 0.0, 1.0, 0.0, 1.224745};
    view(&v1, "IS", kIso, axis);
    C_mgqry_update(1);
    std::string error;
    // Loaded anew for each run, after the dialog host's reset and once the number of the picked
    // element is known.
    dlgmgr_host::load_script_text("menu 1 6\nmenu 1 3\nback\npick @" + std::to_string(first.elem) + "\nend\n", "bench",
                                  &error);
    state.ResumeTiming();
    benchmark::DoNotOptimize(C_fkce_maince());
  }
}

}  // namespace

// The second argument only names the run; the third is passed as restart. One iteration means each
// figure times a single deletion.
BENCHMARK_CAPTURE(BM_DeleteDimensions, restart, true)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeleteDimensions, from_where_it_stood, false)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectView)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
