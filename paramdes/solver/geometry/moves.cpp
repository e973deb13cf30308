/*
 * Moves geometries by composing motions into transforms. Most g_ functions pass g's own current
 * configuration as the target, so g has moved as soon as a step returns and later reads see its
 * new place; a turn about g's position therefore comes first and the translation after it.
 * g_onto_transform changes neither geometry: it picks an onto_ routine by type, which composes the
 * motion into t and answers whether the match holds. The reflection formulas also serve the mirror
 * moves of pair_transforms.h, which in turn do the work of several functions here.
 */
#include "paramdes/solver/geometry/moves.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/distances.h"
#include "paramdes/solver/geometry/pair_transforms.h"
#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

inline vec moved(const transform_record& t, vec p) {
  t.apply_to_point(p);
  return p;
}
inline vec turned(const transform_record& t, vec v) {
  t.apply_to_direction(v);
  return v;
}

// The offset between two lines along the normal m of the second.
inline vec normal_offset(const vec& p1, const vec& p2, const vec& d2) {
  // The sign of m does not matter, as it enters twice. With d2 = (1, 0), p1 = (3, 4) and p2 = (0,
  // 0), m is (0, -1), the dot product 4 and the offset (0, -4), which puts p1 on the second line
  // without sliding it along.
  vec m = vec_perp(d2);
  return vec_scale(m, vec_dot(vec_sub(p2, p1), m));
}

logical onto_set(transform_record& t, const geometry_record& g1, const geometry_record& g2,
                 bool rotate) {
  transform_record c1 = current_or_identity(g1);
  transform_record c2 = current_or_identity(g2);
  double a = c2.angle(), b = c1.angle();
  // Refused before t is touched; a difference within res_angular passes and is still turned out
  // below.
  if (!rotate && std::fabs(a - b) > res_angular()) return FALSE;
  t.rotate(a - b);
  // copy becomes c1 followed by the turn, so the missing translation is measured from where the
  // turned set has landed.
  transform_record copy = c1;
  t.compose(copy);
  t.translate(vec_sub(c2.translation(), copy.translation()));
  return TRUE;
}

logical onto_curve(transform_record& t, const geometry_record& g1, const geometry_record& g2,
                   bool rotate) {
  logical answer = TRUE;
  if (rotate)
    align_directions_sense(g1, g2, 1, t);
  else
    answer = g_parallel(g1, g2, res_linear(), res_angular());
  translate_onto(g1, g2, t);
  // t already holds the motion when this answers FALSE, so the answer has to be looked at before t
  // is used.
  if (g1.type == KSL_ELLIPSE && !g_same_radius(g1, g2, res_linear())) return FALSE;
  return answer;
}

logical onto_point(transform_record& t, const geometry_record& g1, const geometry_record& g2,
                   const geometry_record* g3, const geometry_record* g4, bool rotate) {
  vec p1 = g_position(g1), p2 = g_position(g2);
  if (!g3 || !g4) {
    t.translate(vec_sub(p2, p1));
    return TRUE;
  }
  if (g_reduced_type(g3->type) == 0) {
    // With p1 = (0, 0), q3 = (1, 0), p2 = (5, 5) and q4 = (5, 6), (-1, 0) turns onto (0, -1) and
    // q3 lands on q4. With q4 = (5, 7) the turn is the same, but q3 ends 1 short and the answer is
    // FALSE for a res_linear below 1.
    vec q3 = g_position(*g3), q4 = g_position(*g4);
    // The direction from q3 to p1 turns onto the one from q4 to p2.
    if (rotate) turn_onto(t, p1, vec_sub(p1, q3), vec_sub(p2, q4));
    t.translate(vec_sub(p2, p1));
    return vec_distance(moved(t, q3), q4) < res_linear() ? TRUE : FALSE;
  }
  vec d3 = g_direction(*g3), d4 = g_direction(*g4);
  if (rotate) turn_onto(t, p1, d3, d4);
  t.translate(vec_sub(p2, p1));
  return point_distance(moved(t, g_line_point(*g3)), *g4) < res_linear() ? TRUE : FALSE;
}

logical onto_line(transform_record& t, const geometry_record& g1, const geometry_record& g2,
                  const geometry_record* g3, const geometry_record* g4, bool rotate) {
  double ra = res_angular(), rl = res_linear();
  vec p1 = g_line_point(g1), p2 = g_line_point(g2);
  vec d1 = g_line_direction(g1), d2 = g_line_direction(g2);
  bool guided = g3 && g4;
  if (guided && g3->type == KSL_LINE) {
    vec p3 = g_line_point(*g3), p4 = g_line_point(*g4);
    vec d3 = g_line_direction(*g3), d4 = g_line_direction(*g4);
    vec x1, x2, x;
    // The crossing points exist when neither pair is parallel; testing the sines first keeps
    // nearly parallel lines, whose crossing may be very far off, out of this branch.
    if (std::fabs(vec_cross(d1, d3)) > ra && std::fabs(vec_cross(d2, d4)) > ra &&
        line_intersection(g1, *g3, &x1) && line_intersection(g2, *g4, &x2)) {
      // x1 stays put in the turn about it, so x2 - x1 is the whole remaining translation.
      if (rotate) turn_onto(t, x1, d1, d2);
      t.translate(vec_sub(x2, x1));
    } else if (line_intersection(g1, g2, &x)) {
      // x lies on both lines, so a turn about it puts g1 onto g2 with no translation.
      if (rotate)
        turn_onto(t, x, d1, d2);
      else
        t.translate(normal_offset(p1, p2, d2));
    } else {
      t.translate(normal_offset(p1, p2, d2));
    }
    // The guide matches as a line: parallel in either sense, with p3 landing anywhere along g4.
    vec md3 = turned(t, d3);
    return std::fabs(vec_cross(md3, d4)) < ra &&
                   std::fabs(vec_cross(vec_sub(moved(t, p3), p4), md3)) < rl
               ? TRUE
               : FALSE;
  }
  if (guided && g_reduced_type(g3->type) == 0) {
    vec q3 = g_position(*g3), q4 = g_position(*g4);
    // The turn about q3 leaves q4 - q3 valid, while p1 moves and has to be read again through t.
    if (rotate) turn_onto(t, q3, d1, d2);
    vec p1m = moved(t, p1);
    // g1 onto g2, and q3 along g2 by the along-line part of q4 - q3.
    t.translate(vec_add(normal_offset(p1m, p2, d2), vec_scale(d2, vec_dot(vec_sub(q4, q3), d2))));
    return vec_distance(moved(t, q3), q4) < rl ? TRUE : FALSE;
  }
  // p1 is the centre of the turn, so the offset from p1 holds with or without it. Opposite
  // directions count as parallel and are not turned.
  if (rotate && std::fabs(vec_cross(d2, d1)) > ra) turn_onto(t, p1, d1, d2);
  t.translate(normal_offset(p1, p2, d2));
  return TRUE;
}

}  // namespace

// Steps twice the distance to the line along its normal: in the x axis, p = (2, 3) gives n = (0,
// -1), a signed distance of 3 and the image (2, -3).
void reflect_point(vec* out, const vec& p, const geometry_record& line) {
  vec n = vec_perp(g_line_direction(line));
  *out = vec_add(p, vec_scale(n, 2.0 * vec_dot(vec_sub(g_line_point(line), p), n)));
}

// Keeps the part along the line and reverses the part across it: in the x axis (0.6, 0.8) becomes
// (0.6, -0.8).
void reflect_direction(vec* out, const vec& v, const geometry_record& line) {
  vec d = g_line_direction(line);
  vec n = vec_perp(d);
  *out = vec_sub(vec_scale(d, vec_dot(v, d)), vec_scale(n, vec_dot(v, n)));
}

void g_align_direction(geometry_record& g, const geometry_record& other, int sense) {
  align_directions_sense(g, other, sense, current_config(g));
}

void g_make_parallel(geometry_record& g, const geometry_record& other) {
  align_directions(g, other, current_config(g));
}

void g_make_perpendicular(geometry_record& g, const geometry_record& other) {
  perpendicular_directions(g, other, current_config(g));
}

void g_make_identical(geometry_record& g, const geometry_record& other) {
  transfer_transform(g, other, current_config(g));
}

void g_make_coincident(geometry_record& g, const geometry_record& other) {
  translate_onto(g, other, current_config(g));
}

void g_match_radius(geometry_record& g, const geometry_record& other) {
  scale_radii(g, other, current_config(g));
}

// sense is handed on as the side, where 2 alone reverses the direction; g_align_direction goes by
// odd and even instead.
void g_mirror_of(geometry_record& g, const geometry_record& other, const geometry_record& axis,
                 int sense) {
  match_transform(g, other, axis, sense, current_config(g));
}

void g_move_onto(geometry_record& g, const geometry_record& other, int sense) {
  switch (g.type) {
    case KSL_POINT:
    case kCarriedRadiusCircle:
      current_config(g).translate(vec_sub(g_position(other), g_position(g)));
      return;
    case KSL_LINE: {
      g_align_direction(g, other, sense);
      // Read after the turn, which has already changed g's configuration.
      vec p = g_line_point(g), q;
      nearest_point(&q, p, other, nullptr);
      current_config(g).translate(vec_sub(q, p));
      return;
    }
    case KSL_CIRCLE:
      current_config(g).translate(vec_sub(g_position(other), g_position(g)));
      g_set_circle_radius(g_circle_radius(other), g);
      return;
    case KSL_ELLIPSE:
      g_align_direction(g, other, sense);
      current_config(g).translate(vec_sub(g_position(other), g_position(g)));
      g_set_major_radius(g_ellipse_major_radius(other), g);
      g_set_minor_radius(g_ellipse_minor_radius(other), g);
      return;
    case KSL_SET: {
      transform_record t;
      g_onto_transform(t, g, other, nullptr, nullptr, true);
      g_apply_transform(t, g);
      return;
    }
    default:
      return;
  }
}

void g_reflect(geometry_record& g, const geometry_record& axis) {
  // The source is g as it is now: t is built before g moves.
  geometry_record source = g;
  transform_record t;
  match_transform(g, source, axis, 1, t);
  g_apply_transform(t, g);
}

vec scale_point(const scaling_record& s, const vec& p) {
  return vec_add(s.centre, vec_scale(vec_sub(p, s.centre), s.factor));
}

bool is_unit_scale(const scaling_record& s) { return std::fabs(s.factor - 1.0) < res_angular(); }

void g_scale_about(const scaling_record& s, geometry_record& g) {
  switch (g.type) {
    case KSL_POINT:
    case KSL_LINE:
    case KSL_CIRCLE:
    case KSL_ELLIPSE: {
      vec p = g_position(g);
      transform_record& t = current_config(g);
      // Uniform scaling keeps directions, so a line needs its position moved and nothing else. An
      // ellipse needs both radius scales multiplied, or its shape would change.
      t.translate(vec_sub(scale_point(s, p), p));
      if (g.type == KSL_CIRCLE || g.type == KSL_ELLIPSE) t.radius_scale *= s.factor;
      if (g.type == KSL_ELLIPSE) t.minor_radius_scale *= s.factor;
      return;
    }
    default:
      return;
  }
}

void g_apply_construction(const point_mapping& map, geometry_record& g) {
  if (g.type == KSL_POINT) {
    vec p = g_point_position(g);
    current_config(g).translate(vec_sub(map(p), p));
  } else if (g.type == KSL_LINE) {
    vec p = g_line_point(g), d = g_line_direction(g);
    vec pm = map(p);
    // The direction comes from the images of two points, which the mapping must keep distinct.
    // Under the quarter turn (x, y) to (-y, x), p = (1, 0) and d = (1, 0) give pm = (0, 1), a
    // second image (0, 2) and dm = (0, 1).
    vec dm = vec_unit(vec_sub(map(vec_add(p, d)), pm));
    transform_record& t = current_config(g);
    turn_onto(t, p, d, dm);
    t.translate(vec_sub(pm, p));
  }
}

// The guides count for points, circles and lines, and one without the other is treated as none;
// sets and curves ignore them. A type without a case leaves t unchanged and answers TRUE.
logical g_onto_transform(transform_record& t, const geometry_record& g1,
                         const geometry_record& g2, const geometry_record* g3,
                         const geometry_record* g4, bool rotate) {
  switch (g1.type) {
    case KSL_SET:
      return onto_set(t, g1, g2, rotate);
    case KSL_ELLIPSE:
    case KSL_PARAMETRIC:
      return onto_curve(t, g1, g2, rotate);
    case KSL_POINT:
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return onto_point(t, g1, g2, g3, g4, rotate);
    case KSL_LINE:
      return onto_line(t, g1, g2, g3, g4, rotate);
    default:
      return TRUE;
  }
}

}  // namespace ksl
