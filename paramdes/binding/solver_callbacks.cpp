// The solver's 41 callbacks, as this application answers them.  Each is a
// thin entry: the ones with behaviour call their body in
// callback_answers.cpp; geometry that parametric design never hands over
// (ellipses, parametric curves, equations, variables, inequalities) and
// the results it does not take get constant answers.
#include <cstdint>

#include "paramdes/binding/callback_answers.h"
#include "paramdes/solver/ksl.h"

using ksl::vec;

namespace {

int32_t callback_pointer(void* p) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(p)); }

}  // namespace

extern "C" {

// Geometry, asked.
ksl::g_type KSL_g_identify(void* g) { return pdu::answer_identify(callback_pointer(g)); }
void KSL_point_point(vec* out, void* g) { *out = pdu::answer_point(callback_pointer(g)); }
void KSL_line_point(vec* out, void* g) { *out = pdu::answer_line_point(callback_pointer(g)); }
void KSL_line_direction(vec* out, void* g) { *out = pdu::answer_line_direction(callback_pointer(g)); }
void KSL_circle_center(vec* out, void* g) { *out = pdu::answer_circle_center(callback_pointer(g)); }
double KSL_circle_radius(void* g) { return pdu::answer_circle_radius(callback_pointer(g)); }
void KSL_ellipse_center(vec*, void*) {}
void KSL_ellipse_direction(vec*, void*) {}
double KSL_ellipse_major_radius(void*) { return 1.0; }
double KSL_ellipse_minor_radius(void*) { return 1.0; }
// No parametric curves: a null answer.
ksl::logical KSL_parametric_limits(double*, double*, void*) { return ksl::FALSE; }
void KSL_parametric_evaluator(vec*, vec*, vec*, void*, double) {}
void KSL_parametric_direction(vec*, void*) {}

// Dimensions, asked.
ksl::d_type KSL_dimension_type(void* d) { return pdu::answer_dimension_type(callback_pointer(d)); }
double KSL_dimension_value(void* d) { return pdu::answer_dimension_value(callback_pointer(d)); }
// No dimension is directed.
ksl::dir_type KSL_directed_distance(void*, vec*, void**) { return ksl::KSL_NOT_DIRECTED; }
ksl::update_result KSL_dimension_point(vec*, void*, void*) { return ksl::KSL_NOT_DONE; }
double KSL_dimension_parameter(void*, void*) { return 0.0; }

// Equations, inequalities and variables: none.
ksl::e_type KSL_equation_type(void*) { return ksl::KSL_LINEAR_EQUATION; }
double KSL_equation_constant_value(void*) { return 0.0; }
double KSL_equation_coefficient_value(void*, void*, void*) { return 0.0; }
ksl::update_result KSL_equation_derivative_value(void*, void*, void*, double*) { return ksl::KSL_NOT_DONE; }
double KSL_equation_residual(void*) { return 0.0; }
int KSL_inequality_minimum(double*, void*) { return 0; }
int KSL_inequality_maximum(double*, void*) { return 0; }
double KSL_variable_start_value(void*) { return 0.0; }

// Results, handed back.
ksl::update_result KSL_transform(const double matrix[3][3], void* g) {
  return pdu::answer_transform(matrix, callback_pointer(g));
}
ksl::update_result KSL_set_radius(double radius, void* g) {
  return pdu::answer_set_radius(radius, callback_pointer(g));
}
ksl::update_result KSL_set_major_radius(double, void*) { return ksl::KSL_NOT_DONE; }
ksl::update_result KSL_set_minor_radius(double, void*) { return ksl::KSL_NOT_DONE; }
void KSL_dimension_point_update(const vec*, void*, void*) {}
void KSL_dimension_parameter_update(double, void*, void*) {}
void KSL_variable_new_value(double, void*) {}
int KSL_g_status(ksl::g_status, ksl::g_status now, void* g) {
  pdu::answer_g_status(now, callback_pointer(g));
  return 0;
}
void KSL_new_underdefined_status(int, int, void*) {}
void KSL_d_status(ksl::d_status, ksl::d_status, void*) {}
void KSL_v_status(ksl::g_status, ksl::g_status, void*) {}
void KSL_e_status(ksl::d_status, ksl::d_status, void*) {}

// Control and automatic dimensioning: never abort, no candidates taken.
int KSL_abort(void) { return 0; }
double KSL_autodim_weight(ksl::d_type, double, void*, void*, const vec*, const vec*, double, double) { return 0.0; }
void KSL_automatic_dimension(ksl::d_type, double, void*, void*, void*, void*, const vec*, const vec*, double,
                             double) {}

}  // extern "C"
