// The magnitudes a drawing holds, and arc angles brought into one turn.
//
// A coordinate, radius or size given to the system (a script's number, a
// key-in) lies within kMaxCoordinate either way.  What a drawing holds
// lies within kMaxStored either way: values worked out from given ones (a
// line's distances along its direction, a curve's coefficients, a
// dimension's lines) exceed the given ones by small factors, and sums and
// differences of a few stored values, as a picture, a pick or a measure
// works them out, stay finite.  Angles lie within kMaxAngle radians either
// way (at that size a double still resolves 1e-10 of a radian).  The
// drawing loader refuses a drawing that holds more, the script readers a
// number beyond the given range, and an element beyond the stored range
// has no drawn form.
#ifndef TARVEX_PLATFORM_COREUTIL_DRAWING_RANGE_H
#define TARVEX_PLATFORM_COREUTIL_DRAWING_RANGE_H

#include <cmath>

namespace coreutil_range {

constexpr double kMaxCoordinate = 1e150;
constexpr double kMaxStored = 1e300;
constexpr double kMaxAngle = 1e6;
constexpr double kTurn = 6.283185307179586;

// False for NaN and the infinities too.
inline bool coordinate_ok(double v) { return std::fabs(v) <= kMaxCoordinate; }
inline bool stored_ok(double v) { return std::fabs(v) <= kMaxStored; }
inline bool angle_ok(double a) { return std::fabs(a) <= kMaxAngle; }

// The counter-clockwise sweep of an arc from a0 to a1, in (0, 2 pi]: an end
// at or below the start goes round to it, and more than a turn is the
// whole circle.  A non-finite sweep is the whole circle.
inline double arc_sweep(double a0, double a1) {
  double s = a1 - a0;
  if (!std::isfinite(s)) return kTurn;
  if (s > 0) return s < kTurn ? s : kTurn;
  s = std::fmod(s, kTurn) + kTurn;
  return s > 0 ? s : kTurn;
}

// An angle brought into [0, 2 pi).
inline double turn_angle(double a) {
  if (!std::isfinite(a)) return 0.0;
  double t = std::fmod(a, kTurn);
  if (t < 0) t += kTurn;
  return t < kTurn ? t : 0.0;
}

// An arc keyed as start and end angles in degrees, counter-clockwise, as
// the drawing stores it: the start in [0, 2 pi), the end above it by the
// sweep, in (0, 2 pi] (300 to 60 degrees is 5.236 to 7.330).
inline void arc_of_degrees(double start_deg, double end_deg, double* start, double* end) {
  constexpr double kDegree = kTurn / 360.0;
  double s = turn_angle(start_deg * kDegree);
  double sweep = std::isfinite(end_deg - start_deg) ? std::fmod((end_deg - start_deg) * kDegree, kTurn) : kTurn;
  if (sweep <= 0) sweep += kTurn;
  *start = s;
  *end = s + sweep;
}

}  // namespace coreutil_range

#endif
