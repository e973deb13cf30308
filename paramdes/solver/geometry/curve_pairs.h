// Closed-form routines of one dimension between two geometries of which at
// least one is a curve (an ellipse or a parametric curve): placements,
// which compose into the caller's transform the motion of the moving
// geometry; sense recorders, which write the recorded side into the
// dimension's first flag word; and measures, which give the present value
// signed by that side.
//
// Distances are taken at a contact point on the curve: along the curve's
// normal N = perp(unit tangent) for a point-like geometry, along the line's
// normal for a line.  Side 1 means the signed offset is not negative:
//   point-like X from curve point P:          (X - P) . N
//   line through L0 along d from curve point: (L0 - P) . perp(d)
//   curve C1 from curve C2 (first end C1):    (P1 - P2) . perp(unit D1)
// A placement aims at value on side 1, -value otherwise; a measure negates
// the offset on side 2.
//
// A curve is moved only by rotation for an angle-like dimension; for a
// distance-like one the curve side only records and measures.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_CURVE_PAIRS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_CURVE_PAIRS_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

// Placements (A moving, B the reference); 1 placed, -1 not.
int place_point_curve(pair_problem& p, transform_record& out);
int place_line_curve(pair_problem& p, transform_record& out);
int place_line_curve_shift(pair_problem& p, transform_record& out);
// Angle-like: A turns as two lines would, a curve standing for the line
// through its position along its direction.
int place_line_curve_angle(pair_problem& p, transform_record& out);
int place_curve_line_angle(pair_problem& p, transform_record& out);
int place_curve_curve_angle(pair_problem& p, transform_record& out);

// Sense recorders.  Those whose moving geometry is a curve record the side
// and still answer -1: such a curve is not placed by a distance.  Every
// recorder answers -1 without writing when the dimension gives no contact
// parameter on its curve.
int record_point_curve_side(pair_problem& p);
int record_curve_point_side(pair_problem& p);
int record_line_curve_side(pair_problem& p);
int record_curve_line_side(pair_problem& p);
int record_curve_curve_side(pair_problem& p);

// Measures: 1 when a contact was found, else 0 (out is still written when
// the dimension's help parameter stood in for the contact).
int measure_point_curve(const pair_problem& p, double* out);
int measure_curve_point(const pair_problem& p, double* out);
int measure_line_curve(const pair_problem& p, double* out);
int measure_curve_line(const pair_problem& p, double* out);
int measure_curve_curve(const pair_problem& p, double* out);

// The contact parameter of a dimension on a curve against another
// geometry: 1 a contact was found, 0 none was found but the dimension's
// help parameter on the curve stands in, -1 no parameter at all.
int curve_contact_parameter(double* t, const geometry_record& curve, dimension_record* record,
                            const geometry_record& other);
// Point and first derivative of a curve; false when the tangent is
// shorter than res_linear.
bool curve_frame(const geometry_record& curve, double t, vec* point, vec* tangent);

}  // namespace ksl

#endif
