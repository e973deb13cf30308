// A circle whose centre and radius are both free, placed by two dimensions
// to geometry already placed.  The circle keeps its radius when the two
// dimensions can be met with it; otherwise the radius becomes the one at
// which their two loci just touch.  The centre then goes through the
// two-distance placement (two lines: computed here).  Also the radius fit
// of a circle whose centre is already where it must be, and the move of an
// ellipse onto another.
//
// Placements compose into t (the caller passes the identity): a translation
// of the centre and the ratio of the new to the old radius in the radius
// scale.  They may rewrite the values of the pair problems they receive.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_CIRCLE_TWO_DIMENSIONS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_CIRCLE_TWO_DIMENSIONS_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

// Both references point-like.  The result of place_two_distances, or -1.
int place_circle_two_points(pair_problem& p1, pair_problem& p2, int sense_code, transform_record& t);
// p1's reference point-like, p2's a line.
int place_circle_point_line(pair_problem& p1, pair_problem& p2, int sense_code, transform_record& t);
// Both references lines (the values are the dimensions' own values plus
// their offsets); the sense code is not used.  2, or -1.
int place_circle_two_lines(pair_problem& p1, pair_problem& p2, int sense_code, transform_record& t);

// x is the circle with its centre in place; p's dimension decides the
// radius.  3, or -1 (contacts not found, or a radius below res_linear).
int fit_circle_radius(const geometry_record& x, pair_problem& p, transform_record& t);
// fit_circle_radius from the identity, applied to p's moving geometry (which
// must be the circle's own record), then the dimension checked: -1 when it
// does not hold.
int place_by_radius(const geometry_record& x, pair_problem& p);
vec problem_circle_centre(const pair_problem& p);

// Sense recorders of the same type pairs.
int record_two_points(pair_problem& p1, pair_problem& p2);
int record_point_line(pair_problem& p1, pair_problem& p2);
int record_two_lines(pair_problem& p1, pair_problem& p2);  // 0, records nothing

// Moves the ellipse p.moving itself (its current configuration) onto the
// ellipse p.reference, radii included.  5.
int place_ellipse_onto_ellipse(pair_problem& p);

}  // namespace ksl

#endif
