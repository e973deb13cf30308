// Placements of a point-like geometry or a line X that two dimensions tie
// to two placed references of which at least one is a curve (an ellipse or
// a parametric curve).  No closed form serves: each placement states its
// two conditions as a curve root function, solves it by Newton from the
// present contact parameters and, where the iteration passed close to a
// double root, solves a second function that describes the tangent
// configuration directly and keeps that solution when it meets both
// dimensions.  X then moves by translation (a line also turns about its
// line point).
//
// The two problems carry working copies of X as their moving geometries
// (one rigid group); the reference of the simpler kind comes first.  The
// placements compose into out and answer 2, or -1 with out untouched
// (place_line_angle_curve keeps its turn on failure).
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_CURVE_PLACEMENTS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_CURVE_PLACEMENTS_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

// Point-like X: a distance from a point-like reference and an offset from
// a curve.
int place_point_point_curve(pair_problem& p1, pair_problem& p2, int sense_code,
                            transform_record& out);
// Point-like X: offsets from a line and from a curve.
int place_point_line_curve(pair_problem& p1, pair_problem& p2, int sense_code,
                           transform_record& out);
// Point-like X: offsets from two curves.
int place_point_two_curves(pair_problem& p1, pair_problem& p2, int sense_code,
                           transform_record& out);
// A line: a distance from a point-like reference and an offset from a
// curve; sense 1 runs with the curve's tangent at the contact, 2 against.
int place_line_point_curve(pair_problem& p1, pair_problem& p2, int sense_code,
                           transform_record& out);
// A line tangent (at offsets) to two curves.
int place_line_two_curves(pair_problem& p1, pair_problem& p2, int sense_code,
                          transform_record& out);
// A line at an angle, turned about the curve's contact point, then placed
// at its distance from the curve.
int place_line_angle_curve(pair_problem& pa, pair_problem& pd, transform_record& out);

// 0, or -1 when both dimensions go to one curve and meet it at one point
// (or no contact is found).
int record_point_two_curves(pair_problem& p1, pair_problem& p2);
// 1 when the line runs with the curve's tangent at the contact, 2 against.
int record_line_point_curve(pair_problem& p1, pair_problem& p2);

}  // namespace ksl

#endif
