// Parametric curves (read through the application's evaluator in the
// current configuration): feet, tangent points and touching pairs found
// with the Newton finders, the contact routine for a parametric curve
// against any other geometry, and the foot condition of a curve parameter
// with its derivatives for the curve-dimension equation terms.
//
// The function objects take their parameter bracket from the curve's
// limits; a curve without limits keeps the finders' default bracket.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_PARAMETRIC_CURVE_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_PARAMETRIC_CURVE_H

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/help_point.h"
#include "paramdes/solver/geometry/partials.h"
#include "paramdes/solver/geometry/root_finders.h"

namespace ksl {

// f = dot(Q - c, T): zero where Q lies on the curve's normal.
class parametric_foot_function : public root_function_1d {
 public:
  parametric_foot_function(const vec& q, const geometry_record& curve);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec q;
  const geometry_record* record;
};

// f = cross(B, T): zero where the tangent is parallel to B.
class parametric_line_function : public root_function_1d {
 public:
  parametric_line_function(const vec& a, const vec& b, const geometry_record& curve);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec a;  // fallback point, kept for the caller
  vec b;
  const geometry_record* record;
};

// x the curve's parameter, y the ellipse's: a common normal with parallel
// tangents.  The ellipse's centre is read at every evaluation.
class parametric_ellipse_function : public root_function_2d {
 public:
  parametric_ellipse_function(const geometry_record& curve, const geometry_record& ellipse);
  bool value(double* f, double* g, double* fx, double* fy, double* gx, double* gy, double x,
             double y) override;
  bool converged(double f, double g) override;

  const geometry_record* curve;
  const geometry_record* ellipse;
  vec A, B;
  double k;  // A.A - B.B
};

// x the first curve's parameter, y the second's.
class parametric_curve_function : public root_function_2d {
 public:
  parametric_curve_function(const geometry_record& first, const geometry_record& second);
  bool value(double* f, double* g, double* fx, double* fy, double* gx, double* gy, double x,
             double y) override;
  bool converged(double f, double g) override;
  bool acceptable(double f, double g) override;

  const geometry_record* first;
  const geometry_record* second;
};

// The unit tangent and its derivative by the parameter from c' and c'';
// with |c'| below res_angular both are passed through unchanged.
void unit_tangent_terms(vec* t, vec* dt, const vec& first, const vec& second);

// Foot of Q on the curve from t0: the curve point and the parameter (may be
// null); when not found Q and t0, and false.
bool parametric_foot(const vec& q, double t0, const geometry_record& curve, vec* point,
                     double* parameter);
// The curve point whose tangent is parallel to B, from t0; when not found A
// and t0, and false.
bool parametric_tangent_point(const vec& a, const vec& b, double t0, const geometry_record& curve,
                              vec* point, double* parameter);
// Touching pair of a curve and an ellipse, or of two curves; when not found
// the outputs take the starts, and false.
bool parametric_ellipse_pair(const geometry_record& curve, const geometry_record& ellipse,
                             double t0, double s0, double* t, double* s);
bool parametric_pair(const geometry_record& curve, const geometry_record& other, double t0,
                     double s0, double* t, double* s);

// contact_points with a parametric curve first.  The help points may be the
// same objects as starts and results.
bool parametric_contact_points(const geometry_record& curve, const help_point& h1,
                               const geometry_record& other, const help_point& h2,
                               help_point& r1, help_point& r2);

// The foot condition of the curve parameter t of g1 against g2 (u the
// parameter on g2 when it is a curve); with the tangent flag the second row
// of a curve pair: the tangents parallel.
double curve_foot_residual(const geometry_record& g1, const geometry_record& g2, double t,
                           double u, bool tangent);
// Its exact partial derivatives into the two blocks (both reset first).
void curve_foot_jacobian(partials& b1, partials& b2, double t, double u, bool tangent);

}  // namespace ksl

#endif
