// Ellipse geometry in the current configuration: the parametric form
//   E(t) = c + cos t A + sin t B,  A = a e,  B = b (-e.y, e.x),
// its points, tangents and derivatives, the foot point of a point (solved
// with the one-dimensional Newton finder), and the nearest or touching
// points between an ellipse and a point, a line, a circle or another
// ellipse.  The parameter turns counter-clockwise about the centre and is
// never reduced into a range, except by ellipse_parameter_of.
//
// Nothing is cached: each routine asks the application for the ellipse
// through its callbacks, and the function objects fix the axis vectors when
// they are built.  A Newton solve that fails is not an error: the routines
// fall back to their start values and say so through a flag or a false
// answer.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_ELLIPSE_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_ELLIPSE_H

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/geometry/root_finders.h"

namespace ksl {

// The signed distance of E(t) from the foot of the normal through P, along
// the unit tangent; zero at a foot point of P.
class ellipse_foot_function : public root_function_1d {
 public:
  ellipse_foot_function(const vec& p, const geometry_record& g);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec q;  // c - P
  const geometry_record* record;
  vec A, B;
  double k;  // A.A - B.B
};

// Parallel tangents with the connecting segment along the common normal:
// f = cross(T1, T2), g = dot(E1(t1) - E2(t2), T2).  The centres are read at
// every evaluation.
class ellipse_pair_function : public root_function_2d {
 public:
  ellipse_pair_function(const geometry_record& g1, const geometry_record& g2);
  bool value(double* f, double* g, double* fx, double* fy, double* gx, double* gy, double t1,
             double t2) override;
  bool converged(double f, double g) override;

  const geometry_record* record1;
  const geometry_record* record2;
  vec A1, B1, A2, B2;
  double k1, k2;  // A.A - B.B of each
};

// Frame and evaluation.
void ellipse_major_axis(vec* A, const geometry_record& g);
void ellipse_minor_axis(vec* B, const geometry_record& g);
void ellipse_point(vec* p, const geometry_record& g, double t);
void ellipse_tangent(vec* v, const geometry_record& g, double t);
// E(t), E'(t), E''(t); each output only when given.
void ellipse_evaluate(vec* p, vec* d1, vec* d2, const geometry_record& g, double t);
// The parameter of the direction v from the centre, in [0, 2 pi); 0 for a
// vector shorter than res_linear.
double ellipse_parameter_of(const geometry_record& g, const vec& v);
// Derivatives of E(t) by the major and minor radius (Ca, Sb), and of the
// unit tangent by them at fixed t (dTa, dTb: both or neither).
void ellipse_point_terms(const geometry_record& g, double t, vec* Ca, vec* dTa, vec* Sb,
                         vec* dTb);

// Foot points and distances.  The failed flags may be null; they receive 1
// when the Newton solve failed (the start is then the answer), else 0.
double ellipse_foot_parameter(const vec& p, double t0, const geometry_record& g, int* failed);
// The foot of P started from the parameter of X's direction from the centre.
double ellipse_foot_from(const vec& p, const vec& x, const geometry_record& g, int* failed);
void ellipse_nearest_point(vec* out, const vec& p, const geometry_record& g, int* failed);
double ellipse_point_distance(const vec& p, const geometry_record& g);
// Positive outside, negative inside.
double ellipse_signed_distance(const vec& p, const geometry_record& g);
// The foot of P with a start that also suits points inside the ellipse.
double ellipse_nearest_parameter(const vec& p, const geometry_record& g, int* failed);
// Where the line through X along Y crosses the ellipse, the crossing nearer
// Z; false (t untouched) when they do not meet.
bool ellipse_line_crossing(const geometry_record& g, const vec& x, const vec& y, const vec& z,
                           double* t);
// The parameter whose tangent is parallel to the line through Q along D,
// on the side nearer the line.
double ellipse_line_tangent_parameter(const geometry_record& g, const vec& q, const vec& d);

// Start parameters for the pair solve of two ellipses from a grid of 64
// pairs: the nearest pair whose tangents are within 0.7 (|cross|) of
// parallel and nearer than res_linear / res_angular; when no pair
// qualifies, the nearest pair of the grid.  Always writes both outputs;
// answers whether a qualifying pair was found.
bool ellipse_pair_start(const geometry_record& g1, const geometry_record& g2, double* t1,
                        double* t2);
// Newton on the pair function; on failure the outputs take the starts.
bool ellipse_pair_solve(const geometry_record& g1, const geometry_record& g2, double t1_start,
                        double t2_start, double* t1, double* t2);
// Nearest pair between the ellipse gE and a point, line, circle or ellipse
// g2: hE receives a parameter, h2 a point or a parameter.  False (help
// points untouched) when a solve fails or for any other type.
bool ellipse_nearest_pair(const geometry_record& gE, const geometry_record& g2, help_point& hE,
                          help_point& h2);
// nearest_points with an ellipse second: on_ellipse on gE, on_other on
// other; failed (may be null) receives 1 when no pair was found.
void ellipse_nearest_points(vec* on_ellipse, vec* on_other, const geometry_record& other,
                            const geometry_record& gE, int* failed);
// contact_points with an ellipse first: the touching points found from the
// present help points.  The starts may be the same objects as the results.
bool ellipse_contact_points(const geometry_record& gE, const help_point& hE,
                            const geometry_record& g2, const help_point& h2, help_point& oE,
                            help_point& o2);

}  // namespace ksl

#endif
