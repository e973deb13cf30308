/*
 * Finds a root by Newton steps held inside the function object's bracket, in one or two variables.
 * A step is halved until the residual falls, so accepted points strictly improve. When the
 * iterations run out or no step helps, an acceptable start point is preferred to the improved one;
 * failing that, the last accepted point is tested.
 */
#include "paramdes/solver/geometry/root_finders.h"

#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

namespace {
constexpr int kIterations = 40;
constexpr int kTrials1d = 20;
constexpr int kTrials2d = 10;
}  // namespace

bool newton_1d(double* out, root_function_1d& fn, double x0) {
  const double lower = fn.lower;
  const double upper = fn.upper;
  double f = 0.0, df = 0.0;
  if (!fn.value(&f, &df, x0)) return false;
  *out = x0;
  const bool start_acceptable = fn.acceptable(f, df);
  bool lower_clamped = false, upper_clamped = false;
  double x = x0;
  for (int it = 0; it < kIterations; ++it) {
    if (fn.converged(f, df)) return true;
    // The Newton point x - f/df, times abs(df), so that no division is
    // needed to compare it with the bracket.
    const double a = std::fabs(df);
    // A zero derivative makes w equal to f and both scaled limits zero, so one of the clamps is
    // taken and the division below is not reached. With x = 1, f = 4, df = 2 and lower = 0, a is 2
    // and w is -2; 0 >= -2 holds, so the step is clamped to -1.
    const double w = df > 0.0 ? a * x - f : a * x + f;
    double step;
    if (lower * a >= w) {
      // Each end of the bracket may be aimed at once; a second Newton point at or beyond the same
      // end gives up with false.
      if (lower_clamped) return false;
      lower_clamped = true;
      step = lower - x;
    } else if (upper * a <= w) {
      if (upper_clamped) return false;
      upper_clamped = true;
      step = upper - x;
    } else {
      step = -f / df;
    }
    bool accepted = false;
    for (int t = 0; t < kTrials1d; ++t) {
      double ft = 0.0;
      fn.value(&ft, &df, x + step);
      if (std::fabs(ft) < std::fabs(f)) {
        x += step;
        f = ft;
        *out = x;
        accepted = true;
        break;
      }
      step *= 0.5;
    }
    if (!accepted) break;
  }
  if (start_acceptable) {
    *out = x0;
    return true;
  }
  return fn.acceptable(f, df);
}

bool newton_2d(double* out_x, double* out_y, root_function_2d& fn, double x0, double y0) {
  const double xl = fn.x_lower, xu = fn.x_upper, yl = fn.y_lower, yu = fn.y_upper;
  double f = 0.0, g = 0.0, fx = 0.0, fy = 0.0, gx = 0.0, gy = 0.0;
  if (!fn.value(&f, &g, &fx, &fy, &gx, &gy, x0, y0)) return false;
  const bool start_acceptable = fn.acceptable(f, g);
  const double singular = res_angular() * res_angular();
  double x = x0, y = y0;
  for (int it = 0; it < kIterations; ++it) {
    if (fn.converged(f, g)) {
      *out_x = x;
      *out_y = y;
      return true;
    }
    const double det = fx * gy - fy * gx;
    // A nearly singular Jacobian stops the search before det is used as a divisor; the acceptance
    // tests after the loop still apply.
    if (std::fabs(det) < singular) break;
    const double nx = fy * g - gy * f;
    const double ny = gx * f - fx * g;
    // Targets times abs(det): sign(det) * n + x * abs(det).
    const double a = std::fabs(det);
    const double s = det > 0.0 ? 1.0 : -1.0;
    const double tx = s * nx + x * a;
    const double ty = s * ny + y * a;
    double dx, dy;
    if (tx <= xl * a)
      dx = xl - x;
    else if (tx >= xu * a)
      dx = xu - x;
    else
      dx = nx / det;
    if (ty < yl * a)
      dy = yl - y;
    else if (ty > yu * a)
      dy = yu - y;
    else
      dy = ny / det;
    const double norm = f * f + g * g;
    bool accepted = false, too_small = false;
    for (int t = 0; t < kTrials2d; ++t) {
      double ft = 0.0, gt = 0.0;
      fn.value(&ft, &gt, &fx, &fy, &gx, &gy, x + dx, y + dy);
      if (ft * ft + gt * gt < norm) {
        x += dx;
        y += dy;
        f = ft;
        g = gt;
        accepted = true;
        break;
      }
      dx *= 0.5;
      dy *= 0.5;
      // Halving down to the minimum step does not end the search, while ten failed trials above
      // that size do.
      if (std::fabs(dx) < fn.min_step_x() || std::fabs(dy) < fn.min_step_y()) {
        too_small = true;
        break;
      }
    }
    if (!accepted && !too_small) break;
  }
  if (start_acceptable) {
    *out_x = x0;
    *out_y = y0;
    return true;
  }
  if (fn.acceptable(f, g)) {
    *out_x = x;
    *out_y = y;
    return true;
  }
  return false;
}

}  // namespace ksl
