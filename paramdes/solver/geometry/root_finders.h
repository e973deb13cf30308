// Safeguarded Newton iterations for the small non-linear problems of the
// closed-form geometry (feet on curves, curve intersections).  A problem is
// a function object that gives its values with derivatives, its own
// convergence and acceptance tests, and the bracket its variables must stay
// in.  The finders keep no state between calls.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_ROOT_FINDERS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_ROOT_FINDERS_H

#include <cmath>
#include <cstdint>

namespace ksl {

class root_function_1d {
 public:
  virtual ~root_function_1d() = default;
  // f and df at x; false when the function cannot be evaluated there.
  virtual bool value(double* f, double* df, double x) { return false; }
  virtual bool converged(double f, double df) { return std::fabs(f) < 1e-15; }
  // Whether a point that did not converge may still be used.
  virtual bool acceptable(double f, double df) { return false; }

  int32_t limits_flag = 1;  // whether the application gave parameter limits
  double upper = 1e10;
  double lower = -1e10;
};

class root_function_2d {
 public:
  virtual ~root_function_2d() = default;
  virtual bool value(double* f, double* g, double* fx, double* fy, double* gx, double* gy,
                     double x, double y) {
    return false;
  }
  virtual bool converged(double f, double g) {
    return std::fabs(f) < 1e-15 && std::fabs(g) < 1e-15;
  }
  virtual bool acceptable(double f, double g) { return false; }
  // Below these the halving of a step stops.
  virtual double min_step_x() { return 1e-14; }
  virtual double min_step_y() { return 1e-14; }

  int32_t x_limits_flag = 1;
  int32_t y_limits_flag = 1;
  double x_upper = 1e10;
  double x_lower = -1e10;
  double y_upper = 1e10;
  double y_lower = -1e10;
};

// True when *x holds a root or an acceptable point; false for no usable
// point (then *x is untouched when the start could not be evaluated, else
// it holds the last accepted point).
bool newton_1d(double* x, root_function_1d& function, double x0);
// As newton_1d; on false the outputs are left unwritten.
bool newton_2d(double* x, double* y, root_function_2d& function, double x0, double y0);

}  // namespace ksl

#endif
