// Gateways to the application's callbacks.  Every call into the application
// goes through one of these: each adds 1 to the kit-wide call counter before
// it calls, so that the journal (when it is switched on) can number and
// write every call in one place.
#ifndef TARVEX_PARAMDES_SOLVER_KIT_CALLBACK_GATEWAY_H
#define TARVEX_PARAMDES_SOLVER_KIT_CALLBACK_GATEWAY_H

#include "paramdes/solver/ksl.h"

namespace ksl {

// Geometry, asked.
g_type call_g_identify(void* g);
vec call_point_point(void* g);
vec call_line_point(void* g);
vec call_line_direction(void* g);
vec call_circle_center(void* g);
double call_circle_radius(void* g);
vec call_ellipse_center(void* g);
vec call_ellipse_direction(void* g);
double call_ellipse_major_radius(void* g);
double call_ellipse_minor_radius(void* g);
logical call_parametric_limits(double* upper, double* lower, void* g);
void call_parametric_evaluator(vec* point, vec* first, vec* second, void* g, double t);
vec call_parametric_direction(void* g);

// Dimensions, asked.
d_type call_dimension_type(void* d);
double call_dimension_value(void* d);
dir_type call_directed_distance(void* d, vec* direction, void** line);
update_result call_dimension_point(vec* out, void* d, void* g);
double call_dimension_parameter(void* d, void* g);

// Equations and variables.
e_type call_equation_type(void* e);
double call_equation_constant_value(void* e);
double call_equation_coefficient_value(void* e, void* v, void* term);
update_result call_equation_derivative_value(void* e, void* v, void* term, double* out);
double call_equation_residual(void* e);
int call_inequality_minimum(double* out, void* e);
int call_inequality_maximum(double* out, void* e);
double call_variable_start_value(void* v);

// Results, handed back.
update_result call_transform(const double matrix[3][3], void* g);
update_result call_set_radius(double r, void* g);
update_result call_set_major_radius(double r, void* g);
update_result call_set_minor_radius(double r, void* g);
void call_dimension_point_update(const vec& p, void* d, void* g);
void call_dimension_parameter_update(double t, void* d, void* g);
void call_variable_new_value(double value, void* v);
int call_g_status(g_status previous, g_status now, void* g);
void call_new_underdefined_status(int previous, int now, void* g);
void call_d_status(d_status previous, d_status now, void* d);
void call_v_status(g_status previous, g_status now, void* v);
void call_e_status(d_status previous, d_status now, void* e);

// Control and automatic dimensioning.
int call_abort();
double call_autodim_weight(d_type type, double value, void* g1, void* g2, const vec& h1,
                           const vec& h2, double t1, double t2);
void call_automatic_dimension(d_type type, double value, void* c1, void* c2, void* g1, void* g2,
                              const vec& h1, const vec& h2, double t1, double t2);

}  // namespace ksl

#endif
