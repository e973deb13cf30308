// The conditions that the two-dimension curve placements solve for one
// curve parameter, or one parameter on each of two curves, stated as
// function objects for the Newton finders.  The curve is read in the
// current configuration; a curve whose tangent is shorter than res_angular
// cannot be evaluated.  The bracket of a parameter comes from its curve's
// limits (ellipses have none).
//
// Notation: P, D1, D2 the curve point and derivatives at t; U = D1/|D1|;
// N = perp(U); K = dU/dt; dN = dN/dt; the offset point at s is P + s N.
//
// Five of the classes keep a tangency watch: a flag and the parameter(s)
// where the iteration (trial points included) passed close to a double
// root, where the placement may retry with a better conditioned function.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_CURVE_ROOT_FUNCTIONS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_CURVE_ROOT_FUNCTIONS_H

#include <cstdint>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/root_finders.h"

namespace ksl {

// The curve point shifted by V is the foot of the perpendicular from Q.
class shifted_foot_function : public root_function_1d {
 public:
  shifted_foot_function(const vec& q, const vec& v, const geometry_record& curve);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec q, v;
  const geometry_record* curve;
};

// The offset point at s, shifted by V, lies at distance r from the
// position of the point-like reference.
class offset_circle_function : public root_function_1d {
 public:
  offset_circle_function(const geometry_record& reference, const vec& v,
                         const geometry_record& curve, double r, double s);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec q, v;
  const geometry_record* curve;
  double r, s;
  int32_t watch = 0;  // the first near-tangent trial
  double watch_t = 0.0;
};

// The curve's tangent is parallel to d.
class tangent_parallel_function : public root_function_1d {
 public:
  tangent_parallel_function(const vec& d, const geometry_record& curve);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec d;
  const geometry_record* curve;
};

// The offset point at s, shifted by V, lies at signed offset c from the
// line through L0 along d.
class offset_line_function : public root_function_1d {
 public:
  offset_line_function(const vec& l0, const vec& d, const vec& v, const geometry_record& curve,
                       double c, double s);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec l0, d, v;
  const geometry_record* curve;
  double c, s;
  int32_t watch = 0;  // the first near-double root
  double watch_t = 0.0;
};

// Q lies on the curve's normal at P.
class point_foot_function : public root_function_1d {
 public:
  point_foot_function(const vec& q, const geometry_record& curve);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec q;
  const geometry_record* curve;
};

// (P - Q).N = r + s.
class tangent_line_function : public root_function_1d {
 public:
  tangent_line_function(const vec& q, const geometry_record& curve, double r, double s);
  bool value(double* f, double* df, double t) override;
  bool converged(double f, double df) override;

  vec q;
  const geometry_record* curve;
  double r, s;
  int32_t watch = 0;  // the last near-tangent trial
  double watch_t = 0.0;
};

// The two normals are parallel and P1 - P2 - E lies along them.
class common_normal_function : public root_function_2d {
 public:
  common_normal_function(const vec& e, const geometry_record& c1, const geometry_record& c2);
  bool value(double* f, double* g, double* fx, double* fy, double* gx, double* gy, double x,
             double y) override;
  bool converged(double f, double g) override;

  vec e;
  const geometry_record* c1;
  const geometry_record* c2;
};

// The offset points differ by F.
class offset_curves_function : public root_function_2d {
 public:
  offset_curves_function(const vec& f, const geometry_record& c1, const geometry_record& c2,
                         double s1, double s2);
  bool value(double* f, double* g, double* fx, double* fy, double* gx, double* gy, double x,
             double y) override;
  bool converged(double f, double g) override;

  vec shift;
  const geometry_record* c1;
  const geometry_record* c2;
  double s1, s2;
  int32_t watch = 0;  // the first near-parallel pair
  double watch_x = 0.0, watch_y = 0.0;
};

// The tangents are parallel and the second offset point lies on the
// tangent line through the first.
class common_tangent_function : public root_function_2d {
 public:
  common_tangent_function(const geometry_record& c1, const geometry_record& c2, double a1,
                          double a2);
  bool value(double* f, double* g, double* fx, double* fy, double* gx, double* gy, double x,
             double y) override;
  bool converged(double f, double g) override;

  const geometry_record* c1;
  const geometry_record* c2;
  double a1, a2;
  int32_t watch = 0;  // the last near-tangent pair
  double watch_x = 0.0, watch_y = 0.0;
};

}  // namespace ksl

#endif
