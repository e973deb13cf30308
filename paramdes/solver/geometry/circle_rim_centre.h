// Placement of a circle with free centre and radius by two rim dimensions
// and one dimension that acts on its centre only (the third problem, whose
// value v is the centre's distance from its reference).  The rim
// equations are those of circle_three_dimensions.h; the centre reference
// adds |X - P3| = v (point-like) or (X - L3) x u3 = v (line).  Placements
// compose into the caller's transform and answer 3 (2 when the circle keeps
// a freedom), or -1.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_CIRCLE_RIM_CENTRE_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_CIRCLE_RIM_CENTRE_H

#include "paramdes/solver/geometry/pair_problem.h"

namespace ksl {

// Through P1 and P2 (zero rim values), centre at v from P3.  Answers 2 when
// P1 and P2 coincide.
int place_circle_two_points_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                         int sense_code, transform_record& out);
// Through P1 and touching line 2 (zero rim values), centre at v from P3,
// which must lie on the line's normal through P1 when P1 is off the line.
// Sense code bits: on the line, bit 0 is the centre's side of P3 across
// the line direction; off it, bit 0 picks the smaller (0) or larger (1) of
// the two radii and bit 1 the centre's side of P1 along the line.
int place_circle_point_line_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                         int sense_code, transform_record& out);
int place_circle_two_lines_centre_point(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                        int sense_code, transform_record& out);
int place_circle_two_points_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                        int sense_code, transform_record& out);
int place_circle_point_line_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                        int sense_code, transform_record& out);
// The solution is unique; the sense code is not used.
int place_circle_two_lines_centre_line(pair_problem& p1, pair_problem& p2, pair_problem& p3,
                                       int sense_code, transform_record& out);

// The equations of the patterns, shared by the placements (t the
// effective rim values, v the centre value) and the recorders (the present
// measures), as in circle_three_dimensions.h.
namespace circle_triangle {

// Two rim lines and a centre point at v >= 0: the candidate for k = 0 or 1,
// k = 0 the one farther from P3 along u1 - u2 (the same order whether the
// lines cross or are parallel).
bool two_lines_centre_point_centre(const pair_problem& p1, const pair_problem& p2,
                                   const pair_problem& p3, double t1, double t2, double v, int k,
                                   vec* x, double* r);
// A rim point, a rim line and a centre line: the candidate for k = 0 or 1,
// k = 0 the one farther along the centre line's direction.
bool point_line_centre_line_centre(const pair_problem& p1, const pair_problem& p2,
                                   const pair_problem& p3, double t1, double t2, double v, int k,
                                   vec* x, double* r);

// A rim point P1 off the rim line and a centre point P3 on the line's
// normal through P1: the two circles through P1 touching the line with
// their centre at v from P3, by increasing radius (b1 picks the side along
// the line).  False when there is none.
struct off_line_circles {
  vec centre[2];
  double radius[2];
  bool valid[2];  // a real circle of radius above res_linear
};
bool point_line_centre_point_off_line(const pair_problem& p1, const pair_problem& p2,
                                      const pair_problem& p3, double v, int b1,
                                      off_line_circles* out);

// Two rim points and a centre line.  The centre is
// X = M + rho delta / d2 V + h p (V = P1 - P2, p = perp(V / |V|),
// rho = R + mu); unless the line is perpendicular to P1P2 (sigma_small)
// the two candidates are (h1, rho1) and (h2, rho2), h1 >= h2.
struct two_points_centre_line_frame {
  vec v, p, m, u;
  double d2, mu, delta, sigma;
  bool sigma_small = false;
  bool tau_small = false;
  double h1 = 0.0, h2 = 0.0, rho1 = 0.0, rho2 = 0.0;
};
bool two_points_centre_line_candidates(const pair_problem& p1, const pair_problem& p2,
                                       const pair_problem& p3, double t1, double t2, double v,
                                       two_points_centre_line_frame* f);

}  // namespace circle_triangle

}  // namespace ksl

#endif
