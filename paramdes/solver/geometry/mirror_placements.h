// Placements tied to a symmetric dimension: a geometry put at the mirror
// image of another in an axis line, the side recorder that remembers which
// of the two mirrored senses the drawing shows, and the axis constructed
// from two mirrored pairs.  The geometric moves themselves
// (match_transform and its parts) are in geometry/pair_transforms.h.
//
// P is the pair problem of the symmetric dimension (or an internal half),
// Q the problem whose reference is the axis.  Placements compose into t and
// answer the freedoms fixed.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_MIRROR_PLACEMENTS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_MIRROR_PLACEMENTS_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

int place_mirror_point(pair_problem& p, pair_problem& q, transform_record& t);  // 2
int place_mirror_line(pair_problem& p, pair_problem& q, transform_record& t);   // 2
int place_mirror_curve(pair_problem& p, pair_problem& q, transform_record& t);  // 3
// Point-like moving geometry: nothing to record, 0.
int record_symmetric_none(pair_problem& p, pair_problem& q);
// Lines and curves: P's side becomes 2 when the moving direction runs
// against the mirrored direction of P's reference, else 1; answers 0.
int record_symmetric_side(pair_problem& p, pair_problem& q);

// The axis line (the moving geometry of both problems) through two mirrored
// pairs of points or of lines (the two references).  2.
int axis_from_points(pair_problem& p1, pair_problem& p2, transform_record& t);
int axis_from_lines(pair_problem& p1, pair_problem& p2, transform_record& t);

vec problem_direction_a(const pair_problem& p);
vec problem_direction_b(const pair_problem& p);

}  // namespace ksl

#endif
