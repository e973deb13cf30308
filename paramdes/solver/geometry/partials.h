// The numeric solver's work record of one geometry: where its rotation
// freedom turns it, how a rotation unknown converts to an angle, and, for the
// residual row being built, the derivatives of that row with respect to the
// geometry's freedoms and the largest step each freedom may take.
//
// Freedoms by g_type, in index order (the increments g_apply_step applies):
//   point, carried-radius circle  x, y
//   line                          shift along (-dy, dx), rotation by -s1/scale
//   circle                        x, y, radius
//   ellipse                       x, y, rotation by +s2/scale, major, minor
//   parametric curve, set         x, y, rotation by +s2/scale
// "Rotation by a" is the kit's rotation built from (cos a, sin a) about the
// rotation centre, which turns points clockwise by a.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_PARTIALS_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_PARTIALS_H

#include <cstdint>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/ksl.h"

namespace ksl {

inline constexpr int kMaxFreedoms = 5;
// pi / 8: the default largest turn of a rotation unknown per iteration.
inline constexpr double kEighthTurn = 0.39269908169872414;

struct partials {
  explicit partials(geometry_record* g);

  geometry_record* geometry;
  vec centre{0.0, 0.0};  // rotation centre
  double scale = 1.0;    // angle = rotation unknown / scale
  int normal_sign = 0;   // line standing opposite to the entry that stands for it
  double partial[kMaxFreedoms];
  double step_limit[kMaxFreedoms];
  double curve_partial;
  double curve_step_limit;
};

// Partials 0, step limits res_size, the rotation's limit scale x pi/8, curve
// partial 0 and curve step limit 100.
void init_partials(partials& b);

// Index of the rotation freedom: 1 for a line, 2 for an ellipse, parametric
// curve or set, -1 for the others.
int rotation_parameter_index(int32_t type);

vec reference_position(const partials& b);
// atan2(y, x) in [0, 2 pi).
double positive_angle(double y, double x);

// Applies one step of the numeric solver to the block's geometry: count
// increments in its freedom order, composed into the current configuration.
// An ellipse, parametric curve or set carries its rotation centre along.
void g_apply_step(partials& b, const double* step, int count);

}  // namespace ksl

#endif
