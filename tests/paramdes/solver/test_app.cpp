/*
 * Plays the application side of the solver: the extern "C" callbacks answer from plain in-memory
 * structs and log what the solver asked for or handed back. Handles are addresses of those
 * structs, cast back on entry. Each callback first bumps its counter in one process-wide recorder,
 * and those that carry results or statuses mostly append their arguments there too. Tests fill the
 * structs, run solver code and then read the recorder. Because recorder and kit state outlive a
 * single test, reset_kit has to run before the next one.
 */
#include "tests/paramdes/solver/test_app.h"

#include <cstdint>

#include "paramdes/solver/kit/kit_state.h"

namespace ksl_test {

// Built on first use, so callbacks and tests share one object whatever the order of static
// initialisation.
recorder& rec() {
  static recorder r;
  return r;
}

void reset_recorder() { rec() = recorder{}; }

void reset_kit() {
  // Read before the assignment below, which overwrites the whole kit state, counter included.
  uint64_t serials = ksl::kit().creation_counter;
  ksl::kit() = ksl::kit_state{};
  ksl::kit().creation_counter = serials;
  reset_recorder();
}

int recorder::total() const {
  int n = 0;
  for (const auto& c : calls) n += c.second;
  return n;
}

int recorder::count(const std::string& name) const {
  // Uses find because operator[] would insert an entry and cannot be called on a const map; a
  // callback that never ran counts 0.
  auto it = calls.find(name);
  return it == calls.end() ? 0 : it->second;
}

}  // namespace ksl_test

using ksl::vec;
using ksl_test::rec;

namespace {
// The cast is unchecked: a handle must be the address of a live ksl_test::geometry, or of a
// ksl_test::dimension for dim.
ksl_test::geometry& geo(void* h) { return *static_cast<ksl_test::geometry*>(h); }
ksl_test::dimension& dim(void* h) { return *static_cast<ksl_test::dimension*>(h); }
void note(const char* name) { ++rec().calls[name]; }
}  // namespace

extern "C" {

ksl::g_type KSL_g_identify(void* g) { note("g_identify"); return geo(g).type; }
void KSL_point_point(vec* out, void* g) { note("point_point"); *out = geo(g).p; }
void KSL_line_point(vec* out, void* g) { note("line_point"); *out = geo(g).p; }
void KSL_line_direction(vec* out, void* g) { note("line_direction"); *out = geo(g).d; }
void KSL_circle_center(vec* out, void* g) { note("circle_center"); *out = geo(g).p; }
double KSL_circle_radius(void* g) { note("circle_radius"); return geo(g).r; }
void KSL_ellipse_center(vec* out, void* g) { note("ellipse_center"); *out = geo(g).p; }
void KSL_ellipse_direction(vec* out, void* g) { note("ellipse_direction"); *out = geo(g).d; }
double KSL_ellipse_major_radius(void* g) { note("ellipse_major_radius"); return geo(g).r; }
double KSL_ellipse_minor_radius(void* g) { note("ellipse_minor_radius"); return geo(g).minor; }
ksl::logical KSL_parametric_limits(double* upper, double* lower, void* g) {
  note("parametric_limits");
  // Without limits, upper and lower stay unwritten, so the caller must look at the result first.
  if (!geo(g).has_limits) return ksl::FALSE;
  *upper = geo(g).upper;
  *lower = geo(g).lower;
  return ksl::TRUE;
}
void KSL_parametric_evaluator(vec* p, vec* d1, vec* d2, void* g, double t) {
  note("parametric_evaluator");
  // With no curve set, the outputs keep whatever the caller had in them.
  if (geo(g).curve) geo(g).curve(t, p, d1, d2);
}
void KSL_parametric_direction(vec* out, void* g) { note("parametric_direction"); *out = geo(g).d; }

ksl::d_type KSL_dimension_type(void* d) { note("dimension_type"); return dim(d).type; }
double KSL_dimension_value(void* d) { note("dimension_value"); return dim(d).value; }
ksl::dir_type KSL_directed_distance(void* d, vec* direction, void** line) {
  note("directed_distance");
  *direction = dim(d).direction;
  *line = dim(d).reference;
  return dim(d).direction_kind;
}

ksl::update_result KSL_dimension_point(vec* out, void* d, void* g) {
  note("dimension_point");
  // Help points are keyed by handle address, so two geometries with equal values still have
  // separate entries.
  auto it = dim(d).help.find(g);
  if (it == dim(d).help.end()) return ksl::KSL_NOT_DONE;
  *out = it->second;
  return ksl::KSL_DONE;
}
double KSL_dimension_parameter(void*, void*) { note("dimension_parameter"); return 0.0; }

// The equation, inequality and variable callbacks hold no data: they count the call and give a
// fixed answer.
ksl::e_type KSL_equation_type(void*) { note("equation_type"); return ksl::KSL_LINEAR_EQUATION; }
double KSL_equation_constant_value(void*) { note("equation_constant_value"); return 0.0; }
double KSL_equation_coefficient_value(void*, void*, void*) { note("equation_coefficient_value"); return 0.0; }
ksl::update_result KSL_equation_derivative_value(void*, void*, void*, double*) {
  note("equation_derivative_value");
  return ksl::KSL_NOT_DONE;
}
double KSL_equation_residual(void*) { note("equation_residual"); return 0.0; }
int KSL_inequality_minimum(double*, void*) { note("inequality_minimum"); return 0; }
int KSL_inequality_maximum(double*, void*) { note("inequality_maximum"); return 0; }
double KSL_variable_start_value(void*) { note("variable_start_value"); return 0.0; }

// Logs the matrix but leaves the geometry as it was, so later reads still give the old position.
// The call is logged whatever answer the geometry is set to give.
ksl::update_result KSL_transform(const double m[3][3], void* g) {
  note("transform");
  ksl_test::transform_call c{g, {}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c.m[i][j] = m[i][j];
  rec().transforms.push_back(c);
  return geo(g).answer;
}

ksl::update_result KSL_set_radius(double r, void* g) {
  note("set_radius");
  // All three radius setters append to this list; only the call counts tell them apart.
  rec().radii.emplace_back(g, r);
  return geo(g).answer;
}

ksl::update_result KSL_set_major_radius(double r, void* g) {
  note("set_major_radius");
  rec().radii.emplace_back(g, r);
  return geo(g).answer;
}

ksl::update_result KSL_set_minor_radius(double r, void* g) {
  note("set_minor_radius");
  rec().radii.emplace_back(g, r);
  return geo(g).answer;
}

void KSL_dimension_point_update(const vec* p, void* d, void* g) {
  note("dimension_point_update");
  rec().help_updates.push_back({d, g, *p});
  // Unlike transforms and radii, a help point is stored back, so the next KSL_dimension_point for
  // this pair returns it.
  dim(d).help[g] = *p;
}
void KSL_dimension_parameter_update(double, void*, void*) { note("dimension_parameter_update"); }
void KSL_variable_new_value(double, void*) { note("variable_new_value"); }

int KSL_g_status(ksl::g_status previous, ksl::g_status now, void* g) {
  note("g_status");
  rec().g_statuses.push_back({previous, now, g});
  return 0;
}

void KSL_new_underdefined_status(int previous, int now, void* g) {
  note("new_underdefined_status");
  rec().underdefined.push_back({previous, now, g});
}

void KSL_d_status(ksl::d_status previous, ksl::d_status now, void* d) {
  note("d_status");
  rec().d_statuses.push_back({previous, now, d});
}

void KSL_v_status(ksl::g_status, ksl::g_status, void*) { note("v_status"); }
void KSL_e_status(ksl::d_status, ksl::d_status, void*) { note("e_status"); }

int KSL_abort(void) {
  note("abort");
  rec().sequence.push_back("abort");
  // note has already counted this poll. With abort_from = 3, polls 1 and 2 answer 0 and the third
  // and later ones answer 1; abort_answer is then ignored.
  if (rec().abort_from > 0) return rec().count("abort") >= rec().abort_from ? 1 : 0;
  return rec().abort_answer;
}

double KSL_autodim_weight(ksl::d_type, double, void*, void*, const vec*, const vec*, double, double) {
  note("autodim_weight");
  return 0.0;
}

void KSL_automatic_dimension(ksl::d_type, double, void*, void*, void*, void*, const vec*, const vec*,
                             double, double) {
  note("automatic_dimension");
}

}  // extern "C"
