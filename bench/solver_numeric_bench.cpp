// The numeric solver's dense kernels and a whole numeric solve on growing
// sizes: the LU factorisation with its solve, the rank test (a full
// singular value decomposition), the Newton iteration of points held by
// distances to fixed anchors, and that of coupled groups of 10, 50 and 200
// unknowns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/numeric/dense_matrix.h"
#include "paramdes/solver/numeric/numeric_system.h"

using ksl::vec;

// The kit links against the application's callbacks.  Every geometry here is
// an internal record, so only the abort poll is ever called; the others
// answer neutral values.
extern "C" {
ksl::g_type KSL_g_identify(void*) { return ksl::KSL_POINT; }
void KSL_point_point(vec* out, void*) { *out = {0, 0}; }
void KSL_line_point(vec* out, void*) { *out = {0, 0}; }
void KSL_line_direction(vec* out, void*) { *out = {1, 0}; }
void KSL_circle_center(vec* out, void*) { *out = {0, 0}; }
double KSL_circle_radius(void*) { return 1.0; }
void KSL_ellipse_center(vec* out, void*) { *out = {0, 0}; }
void KSL_ellipse_direction(vec* out, void*) { *out = {1, 0}; }
double KSL_ellipse_major_radius(void*) { return 1.0; }
double KSL_ellipse_minor_radius(void*) { return 1.0; }
ksl::logical KSL_parametric_limits(double*, double*, void*) { return ksl::FALSE; }
void KSL_parametric_evaluator(vec*, vec*, vec*, void*, double) {}
void KSL_parametric_direction(vec* out, void*) { *out = {1, 0}; }
ksl::d_type KSL_dimension_type(void*) { return ksl::KSL_DISTANCE; }
double KSL_dimension_value(void*) { return 0.0; }
ksl::dir_type KSL_directed_distance(void*, vec*, void**) { return ksl::KSL_NOT_DIRECTED; }
ksl::update_result KSL_dimension_point(vec*, void*, void*) { return ksl::KSL_NOT_DONE; }
double KSL_dimension_parameter(void*, void*) { return 0.0; }
ksl::e_type KSL_equation_type(void*) { return ksl::KSL_LINEAR_EQUATION; }
double KSL_equation_constant_value(void*) { return 0.0; }
double KSL_equation_coefficient_value(void*, void*, void*) { return 0.0; }
ksl::update_result KSL_equation_derivative_value(void*, void*, void*, double*) { return ksl::KSL_NOT_DONE; }
double KSL_equation_residual(void*) { return 0.0; }
int KSL_inequality_minimum(double*, void*) { return 0; }
int KSL_inequality_maximum(double*, void*) { return 0; }
double KSL_variable_start_value(void*) { return 0.0; }
ksl::update_result KSL_transform(const double[3][3], void*) { return ksl::KSL_DONE; }
ksl::update_result KSL_set_radius(double, void*) { return ksl::KSL_DONE; }
ksl::update_result KSL_set_major_radius(double, void*) { return ksl::KSL_DONE; }
ksl::update_result KSL_set_minor_radius(double, void*) { return ksl::KSL_DONE; }
void KSL_dimension_point_update(const vec*, void*, void*) {}
void KSL_dimension_parameter_update(double, void*, void*) {}
void KSL_variable_new_value(double, void*) {}
int KSL_g_status(ksl::g_status, ksl::g_status, void*) { return 0; }
void KSL_new_underdefined_status(int, int, void*) {}
void KSL_d_status(ksl::d_status, ksl::d_status, void*) {}
void KSL_v_status(ksl::g_status, ksl::g_status, void*) {}
void KSL_e_status(ksl::d_status, ksl::d_status, void*) {}
int KSL_abort(void) { return 0; }
double KSL_autodim_weight(ksl::d_type, double, void*, void*, const vec*, const vec*, double, double) {
  return 0.0;
}
void KSL_automatic_dimension(ksl::d_type, double, void*, void*, void*, void*, const vec*,
                             const vec*, double, double) {}
}  // extern "C"

namespace {

// A regular, well-conditioned matrix with deterministic entries.
std::vector<double> sample_matrix(int n) {
  std::vector<double> a(static_cast<size_t>(n) * n);
  unsigned state = 2024u + n;
  for (double& v : a) {
    state = state * 1103515245u + 12345u;
    v = static_cast<double>((state >> 8) % 2001) / 1000.0 - 1.0;
  }
  for (int i = 0; i < n; ++i) a[static_cast<size_t>(i) * n + i] += n;
  return a;
}

void BM_LuFactoriseAndSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> a = sample_matrix(n), b(n, 1.0), x(n);
  for (auto _ : state) {
    ksl::lu_solver lu(n, a.data(), b.data(), x.data());
    benchmark::DoNotOptimize(lu.solve());
    benchmark::DoNotOptimize(x.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_LuFactoriseAndSolve)->RangeMultiplier(2)->Range(2, 128)->Complexity();

void BM_RankSelect(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> a = sample_matrix(n), work(a.size());
  std::vector<int> flags(n);
  for (auto _ : state) {
    work = a;
    benchmark::DoNotOptimize(ksl::rank_select(work.data(), n, n, flags.data(), nullptr));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_RankSelect)->RangeMultiplier(2)->Range(2, 128)->Complexity();

// Points 1..k on an arc, each held by its distances to two fixed anchors,
// solved from a perturbed start: 2k rows, 2k unknowns.  The application
// callbacks are not needed: every geometry is an internal record.
void BM_NumericIterate(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  ksl::kit().configuration_index = 1;
  ksl::internal_point_record left(-20, 0), right(20, 0);
  std::vector<std::unique_ptr<ksl::internal_point_record>> points;
  std::vector<std::unique_ptr<ksl::dimension_record>> dims;
  std::vector<double> targets;
  for (int i = 0; i < k; ++i) {
    double a = 0.3 + 2.5 * i / k;
    vec p{10 * std::cos(a), 5 + 10 * std::sin(a)};
    points.push_back(std::make_unique<ksl::internal_point_record>(p.x, p.y));
    for (vec anchor : {vec{-20, 0}, vec{20, 0}}) {
      double d = std::hypot(p.x - anchor.x, p.y - anchor.y);
      dims.push_back(std::make_unique<ksl::dimension_record>(
          nullptr, new ksl::ad_candidate(ksl::KSL_DISTANCE, d)));
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    ksl::numeric_system ns(nullptr, 0);
    ksl::numeric_entry& el = ns.add_boundary(&left);
    ksl::numeric_entry& er = ns.add_boundary(&right);
    std::vector<ksl::numeric_entry*> free;
    for (auto& p : points) {
      p->config[0].set_identity();
      p->config[0].translate({0.3, -0.2});  // start away from the solution
      free.push_back(&ns.add_geometry(p.get()));
    }
    ns.term_builder = [&](ksl::numeric_system& s) {
      for (int i = 0; i < k; ++i) {
        new ksl::dimension_residual(&s, s.take_rows(1), 1, &el, free[i], dims[2 * i].get(), 0);
        new ksl::dimension_residual(&s, s.take_rows(1), 1, &er, free[i], dims[2 * i + 1].get(), 0);
      }
    };
    state.ResumeTiming();
    int result = ns.iterate(1, 0);
    if (result != 1) state.SkipWithError("numeric solve failed");
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(2 * k);
}
BENCHMARK(BM_NumericIterate)->RangeMultiplier(2)->Range(1, 32)->Complexity();

// A coupled group: points p1..pk on a circle of radius 40 about a fixed
// centre, each held by its distance to the centre and by its distance to
// the point before it (p1 to a fixed start point on the circle).  Every
// point depends on all before it, so the Jacobian does not split; 2k rows,
// 2k unknowns, solved from a start moved off the solution.  The counters
// give the unknowns and the Newton iterations the solve took.
void BM_NumericCoupled(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0)) / 2;
  ksl::kit().configuration_index = 1;
  const double radius = 40.0;
  const double step = 5.5 / k;  // the chain covers most of the circle
  auto on_circle = [&](int i) {
    double a = 0.2 + step * i;
    return vec{radius * std::cos(a), radius * std::sin(a)};
  };
  ksl::internal_point_record centre(0, 0);
  vec s0 = on_circle(0);
  ksl::internal_point_record start(s0.x, s0.y);
  std::vector<std::unique_ptr<ksl::internal_point_record>> points;
  std::vector<std::unique_ptr<ksl::dimension_record>> dims;
  const double chord = 2 * radius * std::sin(step / 2);
  for (int i = 1; i <= k; ++i) {
    vec p = on_circle(i);
    points.push_back(std::make_unique<ksl::internal_point_record>(p.x, p.y));
    dims.push_back(std::make_unique<ksl::dimension_record>(
        nullptr, new ksl::ad_candidate(ksl::KSL_DISTANCE, radius)));
    dims.push_back(std::make_unique<ksl::dimension_record>(
        nullptr, new ksl::ad_candidate(ksl::KSL_DISTANCE, chord)));
  }
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ksl::numeric_system ns(nullptr, 0);
    ksl::numeric_entry& ec = ns.add_boundary(&centre);
    ksl::numeric_entry& es = ns.add_boundary(&start);
    std::vector<ksl::numeric_entry*> free;
    for (int i = 0; i < k; ++i) {
      points[i]->config[0].set_identity();
      points[i]->config[0].translate({0.02 * ((i % 3) - 1), 0.015 * ((i % 2) ? 1 : -1)});
      free.push_back(&ns.add_geometry(points[i].get()));
    }
    ns.term_builder = [&](ksl::numeric_system& s) {
      for (int i = 0; i < k; ++i) {
        new ksl::dimension_residual(&s, s.take_rows(1), 1, &ec, free[i], dims[2 * i].get(), 0);
        ksl::numeric_entry* before = i == 0 ? &es : free[i - 1];
        new ksl::dimension_residual(&s, s.take_rows(1), 1, before, free[i], dims[2 * i + 1].get(),
                                    0);
      }
    };
    state.ResumeTiming();
    int result = ns.iterate(1, 0);
    if (result != 1) state.SkipWithError("numeric solve failed");
    iterations = ns.iterations;
    benchmark::DoNotOptimize(result);
  }
  state.counters["unknowns"] = 2 * k;
  state.counters["iterations"] = iterations;
  state.SetComplexityN(2 * k);
}
BENCHMARK(BM_NumericCoupled)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
