/*
 * Computes the turns, translations and radius factors that match one geometry to another or to its
 * mirror image, and composes them into the caller's t. transfer_transform and match_transform
 * choose the steps by type and run them as turn, translation, radii. Since t may be g's live
 * configuration or a separate record, a step may see g before or after the earlier ones; turning
 * about g's position keeps that position the same in both cases, so the translation comes out
 * alike.
 */
#include "paramdes/solver/geometry/pair_transforms.h"

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/moves.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// The mirrored direction of source in the axis, reversed for side 2.
vec mirrored_direction(const geometry_record& source, const geometry_record& axis, int side) {
  vec m;
  reflect_direction(&m, g_direction(source), axis);
  return side == 2 ? vec_neg(m) : m;
}

}  // namespace

void align_directions(const geometry_record& g, const geometry_record& other, transform_record& t) {
  vec d = g_direction(g), e = g_direction(other);
  // Reversing e keeps the turn within a quarter: for d = (1, 0) and e = (-0.8, 0.6) the dot
  // product is -0.8, so d turns onto (0.8, -0.6), about 37 degrees instead of 143.
  if (vec_dot(e, d) < 0.0) e = vec_neg(e);
  turn_onto(t, g_position(g), d, e);
}

void align_directions_sense(const geometry_record& g, const geometry_record& other, int sense,
                            transform_record& t) {
  vec d = g_direction(g), e = g_direction(other);
  if ((sense & 1) == 0) e = vec_neg(e);
  turn_onto(t, g_position(g), d, e);
}

void perpendicular_directions(const geometry_record& g, const geometry_record& other,
                              transform_record& t) {
  vec d = g_direction(g), e = g_direction(other);
  // Onto perp(e) = (e.y, -e.x), a quarter turn clockwise from e, with e
  // reversed so that this is the perpendicular nearer d: the turn has
  // cosine cross(d, e) >= 0 and sine -dot(d, e) counter-clockwise.
  if (vec_cross(d, e) < 0.0) e = vec_neg(e);
  // rotate_about takes the clockwise sine, hence dot(d, e) without a minus. For d = (1, 0) and e =
  // (0.6, 0.8) the sine is 0.6 and the cosine 0.8, and d becomes (0.8, -0.6), which is perp(e).
  t.rotate_about(g_position(g), vec_dot(d, e), vec_cross(d, e));
}

void translate_onto(const geometry_record& g, const geometry_record& other, transform_record& t) {
  t.translate(vec_sub(g_position(other), g_position(g)));
}

void scale_radii(const geometry_record& g, const geometry_record& other, transform_record& t) {
  if (g.type == KSL_CIRCLE) {
    double r = g_circle_radius(g);
    if (r != 0.0) t.radius_scale *= g_circle_radius(other) / r;
  } else if (g.type == KSL_ELLIPSE) {
    // Both radii are read before either scale changes, as t may be the configuration they are read
    // through.
    double a = g_ellipse_major_radius(g), b = g_ellipse_minor_radius(g);
    if (a != 0.0) t.radius_scale *= g_ellipse_major_radius(other) / a;
    if (b != 0.0) t.minor_radius_scale *= g_ellipse_minor_radius(other) / b;
  }
}

void transfer_transform(const geometry_record& g, const geometry_record& other, transform_record& t) {
  switch (g.type) {
    case KSL_POINT:
    case kCarriedRadiusCircle:
      translate_onto(g, other, t);
      return;
    case KSL_LINE: {
      align_directions(g, other, t);
      vec p = g_line_point(g), q;
      // Going to the nearest point of other, not to its line point, avoids sliding g along itself.
      nearest_point(&q, p, other, nullptr);
      t.translate(vec_sub(q, p));
      return;
    }
    case KSL_CIRCLE:
      translate_onto(g, other, t);
      scale_radii(g, other, t);
      return;
    case KSL_ELLIPSE:
      align_directions(g, other, t);
      translate_onto(g, other, t);
      scale_radii(g, other, t);
      return;
    case KSL_SET:
      g_onto_transform(t, g, other, nullptr, nullptr, true);
      return;
    default:
      return;
  }
}

void match_transform(const geometry_record& g, const geometry_record& source,
                     const geometry_record& axis, int side, transform_record& t) {
  switch (g.type) {
    case KSL_POINT:
      mirror_point_move(g, source, axis, t);
      return;
    case KSL_CIRCLE:
      mirror_point_move(g, source, axis, t);
      scale_radii(g, source, t);
      return;
    case KSL_LINE:
      mirror_line_move(g, source, axis, side, t);
      return;
    case KSL_ELLIPSE:
      mirror_ellipse_move(g, source, axis, side, t);
      scale_radii(g, source, t);
      return;
    default:
      // Parametric curves, sets, carried-radius circles and no geometry.
      return;
  }
}

void mirror_point_move(const geometry_record& g, const geometry_record& source,
                       const geometry_record& axis, transform_record& t) {
  vec q;
  reflect_point(&q, g_position(source), axis);
  t.translate(vec_sub(q, g_position(g)));
}

void mirror_line_move(const geometry_record& g, const geometry_record& source,
                      const geometry_record& axis, int side, transform_record& t) {
  vec m = mirrored_direction(source, axis, side);
  vec a = g_direction(g), p = g_position(g);
  transform_record r;
  // The clockwise sine from a to m is cross(m, a). The turn is kept in r, apart from t, because t
  // may hold earlier motion that must not act on a again.
  r.set_rotation_about(p, vec_cross(m, a), vec_dot(m, a));
  // The turned line still passes through p; its direction is a turned by r.
  vec d = a;
  r.apply_to_direction(d);
  vec q;
  reflect_point(&q, g_position(source), axis);
  // n is the foot of q on the turned line, so the translation is purely across it. With p = (5,
  // 1), d = (1, 0) and q = (2, 3), n is (2, 1) and the line moves by (0, 2).
  vec n = vec_add(p, vec_scale(d, vec_dot(vec_sub(q, p), d)));
  r.compose(t);
  t.translate(vec_sub(q, n));
}

void mirror_ellipse_move(const geometry_record& g, const geometry_record& source,
                         const geometry_record& axis, int side, transform_record& t) {
  vec m = mirrored_direction(source, axis, side);
  vec a = g_direction(g);
  // The centre does not move in this turn, so mirror_point_move can work from g's position as if
  // no turn had happened.
  t.rotate_about(g_position(g), vec_cross(m, a), vec_dot(m, a));
  mirror_point_move(g, source, axis, t);
}

}  // namespace ksl
