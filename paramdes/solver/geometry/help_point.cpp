/*
 * Evaluates curve help points and chooses a geometry's help point class by reduced type.
 */
#include "paramdes/solver/geometry/help_point.h"

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/ellipse.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

vec curve_help_point::point() const {
  vec p{0.0, 0.0};
  g_curve_evaluate(&p, nullptr, nullptr, *record, t);
  return p;
}

void curve_help_point::set_point(const vec& p) {
  if (record->type != KSL_ELLIPSE) return;
  vec c;
  g_ellipse_center(&c, *record);
  // ellipse_parameter_of is given the offset from the centre, not the point itself.
  t = ellipse_parameter_of(*record, vec_sub(p, c));
}

std::unique_ptr<help_point> new_help_point(const geometry_record& g) {
  if (g_reduced_type(g.type) == 3) return std::make_unique<curve_help_point>(g);
  return std::make_unique<point_help_point>();
}

}  // namespace ksl
