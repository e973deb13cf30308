/*
 * Passes the solver's questions and results to the application's KSL callbacks, adding one to the
 * kit's call counter ahead of each call. Handles go through as opaque pointers that are neither
 * read nor tested here, and return codes go back to the caller uninterpreted. Point and direction
 * queries that return nothing else share ask_vec; the other wrappers forward their arguments
 * directly. The counter lives in the kit state, so that state must be usable before a wrapper is
 * called.
 */
#include "paramdes/solver/api/callback_gateway.h"

#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

namespace {
// Every callback call is counted before it is made.
inline void count_call() { ++kit().call_counter; }

// Turns a callback that writes through a pointer into one that returns a value. The vector starts
// at zero, so a callback that writes nothing yields (0, 0) rather than indeterminate numbers, and
// the caller cannot tell that from a real answer of (0, 0).
inline vec ask_vec(void (*callback)(vec*, void*), void* g) {
  count_call();
  vec v{0.0, 0.0};
  callback(&v, g);
  return v;
}
}  // namespace

g_type call_g_identify(void* g) { count_call(); return KSL_g_identify(g); }
vec call_point_point(void* g) { return ask_vec(KSL_point_point, g); }
vec call_line_point(void* g) { return ask_vec(KSL_line_point, g); }
vec call_line_direction(void* g) { return ask_vec(KSL_line_direction, g); }
vec call_circle_center(void* g) { return ask_vec(KSL_circle_center, g); }
double call_circle_radius(void* g) { count_call(); return KSL_circle_radius(g); }
vec call_ellipse_center(void* g) { return ask_vec(KSL_ellipse_center, g); }
vec call_ellipse_direction(void* g) { return ask_vec(KSL_ellipse_direction, g); }
double call_ellipse_major_radius(void* g) { count_call(); return KSL_ellipse_major_radius(g); }
double call_ellipse_minor_radius(void* g) { count_call(); return KSL_ellipse_minor_radius(g); }

// The upper limit comes before the lower one, and both are double pointers, so the compiler does
// not catch a swap.
logical call_parametric_limits(double* upper, double* lower, void* g) {
  count_call();
  return KSL_parametric_limits(upper, lower, g);
}

void call_parametric_evaluator(vec* point, vec* first, vec* second, void* g, double t) {
  count_call();
  KSL_parametric_evaluator(point, first, second, g, t);
}

vec call_parametric_direction(void* g) { return ask_vec(KSL_parametric_direction, g); }

d_type call_dimension_type(void* d) { count_call(); return KSL_dimension_type(d); }
double call_dimension_value(void* d) { count_call(); return KSL_dimension_value(d); }

// Nothing is preset here: direction and line keep the caller's contents unless the callback writes
// them.
dir_type call_directed_distance(void* d, vec* direction, void** line) {
  count_call();
  return KSL_directed_distance(d, direction, line);
}

// The callback reports a result code besides the point, which ask_vec has no way to return, so the
// caller supplies out and receives the code.
update_result call_dimension_point(vec* out, void* d, void* g) {
  count_call();
  return KSL_dimension_point(out, d, g);
}

double call_dimension_parameter(void* d, void* g) {
  count_call();
  return KSL_dimension_parameter(d, g);
}

e_type call_equation_type(void* e) { count_call(); return KSL_equation_type(e); }
double call_equation_constant_value(void* e) { count_call(); return KSL_equation_constant_value(e); }

double call_equation_coefficient_value(void* e, void* v, void* term) {
  count_call();
  return KSL_equation_coefficient_value(e, v, term);
}

update_result call_equation_derivative_value(void* e, void* v, void* term, double* out) {
  count_call();
  return KSL_equation_derivative_value(e, v, term, out);
}

double call_equation_residual(void* e) { count_call(); return KSL_equation_residual(e); }
int call_inequality_minimum(double* out, void* e) { count_call(); return KSL_inequality_minimum(out, e); }
int call_inequality_maximum(double* out, void* e) { count_call(); return KSL_inequality_maximum(out, e); }
double call_variable_start_value(void* v) { count_call(); return KSL_variable_start_value(v); }

// The array parameter is a pointer to rows, so the callback reads the caller's own nine values and
// not a copy.
update_result call_transform(const double matrix[3][3], void* g) {
  count_call();
  return KSL_transform(matrix, g);
}

update_result call_set_radius(double r, void* g) { count_call(); return KSL_set_radius(r, g); }
update_result call_set_major_radius(double r, void* g) { count_call(); return KSL_set_major_radius(r, g); }
update_result call_set_minor_radius(double r, void* g) { count_call(); return KSL_set_minor_radius(r, g); }

// The callback receives the address of the caller's vector. If that is a temporary, the pointer is
// good only until the call expression ends.
void call_dimension_point_update(const vec& p, void* d, void* g) {
  count_call();
  KSL_dimension_point_update(&p, d, g);
}

void call_dimension_parameter_update(double t, void* d, void* g) {
  count_call();
  KSL_dimension_parameter_update(t, d, g);
}

void call_variable_new_value(double value, void* v) { count_call(); KSL_variable_new_value(value, v); }

// Both states have the same type, so swapping previous and now would still compile.
int call_g_status(g_status previous, g_status now, void* g) {
  count_call();
  return KSL_g_status(previous, now, g);
}

void call_new_underdefined_status(int previous, int now, void* g) {
  count_call();
  KSL_new_underdefined_status(previous, now, g);
}

void call_d_status(d_status previous, d_status now, void* d) {
  count_call();
  KSL_d_status(previous, now, d);
}

// Variables report their state as g_status, like geometry, while equations below use d_status,
// like dimensions.
void call_v_status(g_status previous, g_status now, void* v) {
  count_call();
  KSL_v_status(previous, now, v);
}

void call_e_status(d_status previous, d_status now, void* e) {
  count_call();
  KSL_e_status(previous, now, e);
}

// Each poll for an abort raises the counter as well, so the count depends on how often the solver
// polls.
int call_abort() { count_call(); return KSL_abort(); }

double call_autodim_weight(d_type type, double value, void* g1, void* g2, const vec& h1,
                           const vec& h2, double t1, double t2) {
  count_call();
  return KSL_autodim_weight(type, value, g1, g2, &h1, &h2, t1, t2);
}

// The four handles are all void pointers, with c1 and c2 ahead of g1 and g2; only their order
// tells them apart.
void call_automatic_dimension(d_type type, double value, void* c1, void* c2, void* g1, void* g2,
                              const vec& h1, const vec& h2, double t1, double t2) {
  count_call();
  KSL_automatic_dimension(type, value, c1, c2, g1, g2, &h1, &h2, t1, t2);
}

}  // namespace ksl
