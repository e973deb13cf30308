// Values and partial derivatives of the numeric solver's residual rows.
//
// A value function measures one row from the geometries in their current
// configuration; its kernel writes, into the `partials` blocks of the row's
// geometries, the derivative of that value with respect to every freedom
// (in the increments g_apply_step applies) and, where the row has a curve
// parameter, with respect to that parameter.  Every kernel first resets the
// blocks it writes.  Rows measured as angles are multiplied by the angle
// scale S by their term; their kernels multiply every partial by S and let
// each rotation freedom turn a full circle per step.
//
// Contact and help parameters on curves are held fixed while geometry
// freedoms are differentiated.  A pair that a value function does not cover
// measures 0 and gets no partials.
#ifndef TARVEX_PARAMDES_SOLVER_NUMERIC_PARTIAL_KERNELS_H
#define TARVEX_PARAMDES_SOLVER_NUMERIC_PARTIAL_KERNELS_H

#include "paramdes/solver/geometry/dimension_record.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/partials.h"

namespace ksl {

// General dimension rows (distance, angle, concentric and coincident
// components, radius difference).
double dimension_row_value(const geometry_record& g1, const geometry_record& g2,
                           const dimension_record& record, int row);
void dimension_partials(partials& b1, partials& b2, const dimension_record& record, int code,
                        int row, int rank_test);
// The signed gap between a curve and a line, point or circle at the
// curve's contact point, the value whose gradient dimension_partials gives
// for such a pair: false when the pair is none of those or the contact
// point is not found.
bool curve_contact_value(const geometry_record& g1, const geometry_record& g2, const dimension_record& record,
                         int code, double* value);

// Converts a set member's partials into those of its set (radius partials
// are not carried over).
void member_partials_to_set(const partials& member, partials& set);

// Symmetric constraint: the first row, then the further rows by index.
double symmetric_value(const geometry_record& g1, const geometry_record& g2,
                       const geometry_record& axis, const dimension_record& record);
void symmetric_partials(partials& b1, partials& b2, partials& axis, const dimension_record& record);
double symmetric_axis_value(const geometry_record& g1, const geometry_record& g2,
                            const geometry_record& axis, const dimension_record& record,
                            int index);
void symmetric_axis_partials(partials& b1, partials& b2, partials& axis,
                             const dimension_record& record, int index);

// Touching point P of a line or circle L tangent to the circle C.
double tangent_chain_value(const geometry_record& p, const geometry_record& c,
                           const geometry_record& l);
void tangent_chain_partials(partials& p, partials& c, partials& l, const dimension_record& record);
// The same on a curve C at its parameter t.
double tangent_chain_point_value(const geometry_record& p, const geometry_record& c,
                                 const geometry_record& l, double t);
void tangent_chain_point_partials(partials& p, partials& c, partials& l, double t);
// P at the midpoint of the curve points of C (t1) and C2 (t2), row 0 x and
// row 1 y.  The curve partials go to the blocks of P (for t1) and C (for t2).
double point_on_curve_value(const geometry_record& p, const geometry_record& c,
                            const geometry_record& c2, double t1, double t2, int row);
void point_on_curve_partials(partials& p, partials& c, partials& c2, double t1, double t2,
                             const dimension_record& record, int row, int rank_test);

// Distance of two points measured along a line.
double point_pair_value(const geometry_record& p1, const geometry_record& p2,
                        const geometry_record& line, const dimension_record& record);
void point_pair_partials(partials& p1, partials& p2, partials& line,
                         const dimension_record& record);

// A dimension measured at curve points whose parameters are unknowns.
double curve_dimension_value(const geometry_record& g1, const geometry_record& g2, double t1,
                             double t2, const dimension_record& record);
void curve_dimension_partials(partials& b1, partials& b2, double t1, double t2,
                              const dimension_record& record, int code);
void initial_curve_parameters(const geometry_record& g1, const geometry_record& g2,
                              const dimension_record& record, double* t1, double* t2);

// Set members on curves.
double set_tangent_value(const geometry_record& curve, double t, const geometry_record& member);
void set_tangent_partials(partials& curve, double t, const geometry_record& member);
void set_tangent_angle_partials(partials& b1, partials& b2, const dimension_record& record);
bool member_foot_parameter(const geometry_record& curve, const geometry_record& member, double t,
                           double* out);
bool set_tangent_angle_fits(const geometry_record& c1, const geometry_record& c2,
                            const geometry_record& m1, const geometry_record& m2,
                            const dimension_record& record);

}  // namespace ksl

#endif
