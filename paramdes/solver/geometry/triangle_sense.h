// The sense recorders of the triangle placements (circle_three_dimensions.h,
// circle_rim_centre.h): when a circle with free centre and radius is found
// placeable by three dimensions, the recorder of its reference pattern
// measures the present drawing, rebuilds the placement's equations from the
// present rim distances instead of the dimension values (so that the present
// circle is one of their solutions) and answers which one it is, as the
// sense code the placement reads back: 1 + bit 0 + 2 bit 1, 0 when there is
// nothing to choose, -1 when the present drawing is degenerate for the
// pattern.  Arguments come in the placement's order; in the *_centre_*
// recorders the third problem is the dimension acting on the centre.
//
// Lines are oriented with the present centre on their positive side, and
// that side is recorded in the line's dimension (side 1 or 2) so that the
// placement reads the same direction back.  Nothing else is changed.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_TRIANGLE_SENSE_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_TRIANGLE_SENSE_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

// The rows of the triangle table: the reference pattern of the three
// dimensions' far geometries (p a point, l a line; after the underscore,
// the one the dimension acting on the centre reaches).
enum class triangle_label {
  none,
  ppp, ppl, pll, lll,
  pp_ip, pl_ip, ll_ip,
  pp_il, pl_il, ll_il,
  fallback,  // two indirect dimensions
};

int record_circle_three_points(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_two_points_line(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_point_two_lines(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_three_lines(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_two_points_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_point_line_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_two_lines_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_two_points_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_point_line_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3);
int record_circle_two_lines_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3);

// The recorder of a triangle row, the problems in the row's order; -1 for
// a label without a recorder (none, fallback).
int record_triangle(triangle_label label, pair_problem& p1, pair_problem& p2, pair_problem& p3);
// The placement of a triangle row, the problems in the row's order; -1 for
// a label without a placement (none, fallback).
int place_triangle(triangle_label label, pair_problem& p1, pair_problem& p2, pair_problem& p3,
                   int sense_code, transform_record& out);

}  // namespace ksl

#endif
