// Placement of a circle whose centre and radius are both free by three
// dimensions to geometry already placed, every dimension acting on the rim
// (a tangency, or a distance from the rim).  The references are point-like
// (points, circles standing for their centres) or lines, point-like ones
// first.  Each placement finds the new centre X and radius R, composes the
// translation X - C and the radius scale R / rA into the caller's transform
// (the circle itself is not moved) and answers 3, or -1 when no admissible
// circle exists.  Where the equations have two solutions the sense code of
// the triangle recorders (triangle_sense.h) chooses.
//
// The equations, with t_i the effective value of problem i (the dimension
// value combined with a circular reference's radius by the orientation
// signs):  |X - P_i| = t_i + R for a point-like reference, and
// (X - L_i) x u_i = t_i + R for a line through L_i with unit direction u_i.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_CIRCLE_THREE_DIMENSIONS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_CIRCLE_THREE_DIMENSIONS_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

int place_circle_three_points(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                              int sense_code, transform_record& out);
int place_circle_two_points_line(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                 int sense_code, transform_record& out);
int place_circle_point_two_lines(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                 int sense_code, transform_record& out);
int place_circle_three_lines(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                             int sense_code, transform_record& out);
// Moves p's moving circle itself onto its reference circle (centre and
// radius); answers 3.
int place_circle_onto_circle(pair_problem& p);

// Helpers shared by the triangle placements and their recorders.
namespace circle_triangle {

// The effective value t of a rim problem.
double rim_value(const pair_problem& p);
// The present rim distance under the dimension's orientation signs: what
// rim_value would be if the drawing met the dimension as it stands.
double rim_measure(const pair_problem& p);
// The unit direction of a rim line as the placements use it: reversed when
// the recorded side is 2, then again when the rim measure is below -rA.
vec placed_rim_direction(const pair_problem& p);
// The unit direction of a centre line as the placements use it: reversed
// when the recorded side is 2.
vec placed_centre_direction(const pair_problem& p);
// The recorders' orientation of a line: the present centre on its positive
// side (recorded as side 1 or 2 in the dimension, so that the placement
// reads the same direction back), and for a rim line reversed again when
// the rim measure is below -rA.
vec recorded_direction(pair_problem& p, bool rim);
// The common end: -1 when R < res_linear (when asked) or the circle has no
// radius to scale; else translates out by X - C, scales its radius by
// R / rA and answers 3.
int finish(const pair_problem& p, const vec& x, double r, transform_record& out,
           bool lower_bound = true, int answer = 3);

// The equations of the patterns, shared by the placements (t the effective
// values) and the recorders (t the present rim measures).  Line
// directions are read through placed_rim_direction, so a recorder orients
// its lines (recorded_direction) before it asks.

// Three point-like references: the radius equation a R^2 + 2 b R + c = 0.
struct three_points_quadratic {
  double a, b, c, disc;
  double d12, d23, d31, big_d;  // side lengths and their product
  vec u12, u31;                 // unit (P1 - P2) and (P3 - P1)
  double cross;                 // u12 x u31
  bool collinear;
};
// False when two of the points coincide.
bool three_points_equation(const vec q[3], const double t[3], three_points_quadratic* e);

// Two point-like references and a line: the two heights of the centre
// across P1P2, h1 for sense code 1 and h2 for 2, with what turns a height
// into the centre: R = (h c + alpha) / g - mu and
// X = M + ((R + mu) delta / d2) V + h perp(V), V = P1 - P2.
struct two_points_line_solution {
  double h1, h2, c, alpha, g, mu, delta, d2;
  vec m, v;
};
bool two_points_line_heights(const pair_problem& p1, const pair_problem& p2,
                             const pair_problem& p3, const double t[3],
                             two_points_line_solution* out);

// A point-like reference and two lines: the centre and radius for k = 0
// or 1 (sense code - 1).  False when the lines run the same way or the
// line offsets have opposite signs.
bool point_two_lines_centre(const pair_problem& p1, const pair_problem& p2,
                            const pair_problem& p3, const double t[3], int k, vec* x, double* r);

}  // namespace circle_triangle

}  // namespace ksl

#endif
