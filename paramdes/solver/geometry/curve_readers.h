// Reading ellipses and parametric curves through their callbacks, in the
// current configuration.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_CURVE_READERS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_CURVE_READERS_H

#include "paramdes/solver/geometry/geometry_record.h"

namespace ksl {

void g_ellipse_center(vec* c, const geometry_record& r);
void g_ellipse_direction(vec* e, const geometry_record& r);  // unit
double g_ellipse_major_radius(const geometry_record& r);
double g_ellipse_minor_radius(const geometry_record& r);
// Set the radius scale so that the radius becomes x; nothing unless x and
// the application's radius are positive.
void g_set_major_radius(double x, geometry_record& r);
void g_set_minor_radius(double x, geometry_record& r);

// FALSE for an ellipse; else whether the curve has limits (upper, lower).
bool g_parametric_limits(double* upper, double* lower, const geometry_record& r);
// The curve's limits with a flag (1 when it has them); upper and lower are
// left as they are when it has none.
void take_parametric_limits(const geometry_record& curve, int32_t* flag, double* upper,
                            double* lower);
void g_parametric_direction(vec* d, const geometry_record& r);
// Point and derivatives at a parameter; any output may be null.
void g_curve_evaluate(vec* point, vec* first, vec* second, const geometry_record& r, double t);

}  // namespace ksl

#endif
