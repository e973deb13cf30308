/*
 * Resets the work record for a new residual row and turns one solver step into motion of the
 * block's geometry. A reset gives each freedom a zero derivative and a step limit, and
 * g_apply_step reads its increments in that same index order. Rotation unknowns carry the factor
 * scale, so their limit is multiplied by it and their step divided by it.
 */
#include "paramdes/solver/geometry/partials.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

// scale still has its default 1 here, so after a change of scale init_partials has to run again
// for the rotation limit to follow.
partials::partials(geometry_record* g) : geometry(g) { init_partials(*this); }

void init_partials(partials& b) {
  const double big = res_size();
  for (int i = 0; i < kMaxFreedoms; ++i) {
    b.partial[i] = 0.0;
    b.step_limit[i] = big;
  }
  int rot = b.geometry ? rotation_parameter_index(b.geometry->type) : -1;
  if (rot >= 0) b.step_limit[rot] = b.scale * kEighthTurn;
  b.curve_partial = 0.0;
  b.curve_step_limit = 100.0;
}

int rotation_parameter_index(int32_t type) {
  switch (type) {
    case KSL_LINE:
      return 1;
    case KSL_ELLIPSE:
    case KSL_PARAMETRIC:
    case KSL_SET:
      return 2;
    default:
      return -1;
  }
}

vec reference_position(const partials& b) { return g_position(*b.geometry); }

double positive_angle(double y, double x) {
  double a = std::atan2(y, x);
  return a < 0.0 ? a + kTwoPi : a;
}

namespace {

void rotate_about(geometry_record& g, const vec& centre, double angle) {
  current_config(g).rotate_about(centre, std::sin(angle), std::cos(angle));
}

}  // namespace

void g_apply_step(partials& b, const double* s, int count) {
  geometry_record& g = *b.geometry;
  transform_record& t = current_config(g);
  switch (g.type) {
    case KSL_POINT:
    case kCarriedRadiusCircle:
      t.translate({s[0], s[1]});
      break;
    case KSL_LINE: {
      vec d = g_line_direction(g);
      t.translate({-s[0] * d.y, s[0] * d.x});
      if (count > 1) rotate_about(g, b.centre, -s[1] / b.scale);
      break;
    }
    case KSL_CIRCLE: {
      double radius = g_circle_radius(g);
      t.translate({s[0], s[1]});
      if (count > 2) g_set_circle_radius(radius + s[2], g);
      break;
    }
    case KSL_ELLIPSE: {
      // The radii are read before the moves, so their increments add to the values from before the
      // step.
      double major = g_ellipse_major_radius(g);
      double minor = g_ellipse_minor_radius(g);
      t.translate({s[0], s[1]});
      b.centre = vec_add(b.centre, {s[0], s[1]});
      if (count >= 3) rotate_about(g, b.centre, s[2] / b.scale);
      if (count >= 4) {
        g_set_major_radius(major + s[3], g);
        if (count >= 5) g_set_minor_radius(minor + s[4], g);
      }
      break;
    }
    case KSL_PARAMETRIC:
    case KSL_SET:
      // Turning about the old centre and then shifting gives the same placement as the ellipse's
      // shift followed by a turn about the shifted centre.
      if (count >= 3) rotate_about(g, b.centre, s[2] / b.scale);
      t.translate({s[0], s[1]});
      b.centre = vec_add(b.centre, {s[0], s[1]});
      break;
    default:
      break;
  }
}

}  // namespace ksl
