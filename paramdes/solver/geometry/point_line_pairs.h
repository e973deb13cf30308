// Closed-form routines of one dimension between a point-like geometry (a
// point, or a circle standing for its centre) or a line and a second such
// geometry already placed: placements, which compose into the caller's
// transform the motion that makes the dimension hold; sense recorders,
// which write the recorded side into the dimension's first flag word; and
// measures, which give the present value signed by that side.
//
// Side convention: for a point P and a line through L0 with direction u,
// side 1 means cross(P - L0, u) >= 0 (P lies towards perp(u)), side 2 the
// other side.  The signed distance is s = value on side 1, -value otherwise
// (a side other than 1 and 2 counts as 1 in the measures and as 2 in the
// placements).
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_POINT_LINE_PAIRS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_POINT_LINE_PAIRS_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

// Placements; none moves a geometry, each composes into out.
int place_point_point(pair_problem& p, transform_record& out);
int place_point_offset(pair_problem& p, const vec& offset, transform_record& out);
int place_point_line(pair_problem& p, transform_record& out);
int place_line_point(pair_problem& p, transform_record& out);
// Turns A so that the counter-clockwise angle from A to B becomes the value
// (seen from the dimension's first end), about the given centre, else
// about the lines' crossing (A's line point for parallel lines and kinds).
int solve_line_line(pair_problem& p, transform_record& out, const vec* centre = nullptr);
int place_line_line_distance(pair_problem& p, transform_record& out);

// Sense recorders.
int record_point_line_side(pair_problem& p);
int record_line_point_side(pair_problem& p);
int record_line_line_side(pair_problem& p);
int record_nothing(pair_problem& p);

// Measures.
int measure_point_point(const pair_problem& p, double* out);
int measure_point_line(const pair_problem& p, double* out);
int measure_line_point(const pair_problem& p, double* out);
int measure_line_line(const pair_problem& p, double* out);
int line_line_angle(const pair_problem& p, double* out);
// By 8 x reduced type of B + reduced type of A; 0 (out unchanged) for a
// pair no measure knows.
int pair_measure(const pair_problem& p, double* out);

// Signed distance of a point-like or line A from the line B (for crossing
// lines: the position of the crossing along B).
double pair_signed_distance(const geometry_record& a, const geometry_record& b);
// Along the line, not across it: the side of P - Q along L's direction.
int line_side(const geometry_record& p, const geometry_record& q, const geometry_record& line,
              dimension_record& record);
double signed_offset(const geometry_record& p, const geometry_record& q,
                     const geometry_record& line, const dimension_record& record);
double angle_0_2pi(double y, double x);
void vec_sub_from(vec& p, double dx, double dy);

}  // namespace ksl

#endif
