/*
 * Finds where two geometries come nearest, where a dimension between them touches, and the extent
 * one takes up. Nearest points follow from the present geometry alone; contact points start from
 * similar projections, and on circles the start help points then pick the side through
 * antipode_rule. Both pair functions handle some type orders directly and reach others by calling
 * themselves with geometries and outputs exchanged. Their outputs are ordered differently:
 * nearest_points puts out1 on g2, while contact_points puts result1 on g1.
 */
#include "paramdes/solver/geometry/distances.h"

#include <cmath>
#include <numbers>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/ellipse.h"
#include "paramdes/solver/geometry/parametric_curve.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

namespace {

// Of q and its antipode through the centre, the one nearer the start point
// (q on a tie): keeps a contact point on the side the help point shows.
vec antipode_rule(const vec& q, const vec& c, const vec& start) {
  vec a = vec_sub(vec_scale(c, 2.0), q);
  return vec_distance(a, start) < vec_distance(q, start) ? a : q;
}

// The two comparisons subtract as 0 or 1, so the answer is 1, 0 or -1.
int sign_of(double v) { return (v > 0.0) - (v < 0.0); }

// Projects one centre on the other circle, then that point back on the first. With radius 5 about
// (0,0) and radius 2 about (10,0), c2 gives out2 = (5,0), and from there out1 = (8,0).
void circle_pair(vec* out1, vec* out2, const geometry_record& g1, const geometry_record& g2) {
  vec c1 = g_circle_center(g1), c2 = g_circle_center(g2);
  double r1 = g_circle_radius(g1), r2 = g_circle_radius(g2);
  double rl = res_linear();
  bool c1_on_g2 = std::fabs(vec_distance(c1, c2) - r2) < rl;
  bool c2_on_g1 = std::fabs(vec_distance(c2, c1) - r1) < rl;
  // With each centre on the other circle, either order of projection would land on a centre and
  // leave the second step no direction, so the centres themselves are the answer.
  if (c1_on_g2 && c2_on_g1) {
    *out1 = c1;
    *out2 = c2;
  } else if (c1_on_g2 || r1 > r2) {
    *out2 = circle_nearest_point(c2, c1, r1);
    *out1 = circle_nearest_point(*out2, c2, r2);
  } else {
    *out1 = circle_nearest_point(c1, c2, r2);
    *out2 = circle_nearest_point(*out1, c1, r1);
  }
}

}  // namespace

// Takes the normal part of p off, which needs a unit line direction. The normal enters twice, so
// its sign does not matter: (3,4) on the x axis loses 4 along y and gives (3,0).
vec line_foot(const vec& p, const geometry_record& line) {
  vec d = g_line_direction(line);
  vec n = vec_perp(d);
  return vec_sub(p, vec_scale(n, vec_dot(vec_sub(p, g_line_point(line)), n)));
}

vec circle_nearest_point(const vec& p, const vec& c, double r) {
  return vec_add(c, vec_scale(vec_unit(vec_sub(p, c)), r));
}

double point_distance(const vec& p, const geometry_record& g) {
  switch (g.type) {
    case KSL_POINT:
      return vec_distance(p, g_point_position(g));
    case KSL_LINE:
      // The cross product is a length only because the direction has length 1.
      return std::fabs(vec_cross(vec_sub(p, g_line_point(g)), g_line_direction(g)));
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      // Counts from inside as well: a point 3 from the centre of a circle of radius 5 is 2 away.
      return std::fabs(vec_distance(p, g_circle_center(g)) - g_circle_radius(g));
    case KSL_ELLIPSE:
      return ellipse_point_distance(p, g);
    default:
      // Parametric curves, sets and no geometry have no distance.
      return 0.0;
  }
}

void nearest_point(vec* out, const vec& p, const geometry_record& g, int* flag) {
  set_flag(flag, 0);
  switch (g.type) {
    case KSL_POINT:
      *out = g_point_position(g);
      return;
    case KSL_LINE:
      *out = line_foot(p, g);
      return;
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      *out = circle_nearest_point(p, g_circle_center(g), g_circle_radius(g));
      return;
    case KSL_ELLIPSE:
      ellipse_nearest_point(out, p, g, flag);
      return;
    default:
      *out = p;
      return;
  }
}

void nearest_points(vec* out1, vec* out2, const geometry_record& g1, const geometry_record& g2,
                    int* flag) {
  set_flag(flag, 0);
  switch (g2.type) {
    case KSL_POINT:
      *out1 = g_point_position(g2);
      nearest_point(out2, *out1, g1, flag);
      return;
    case KSL_LINE:
      switch (g1.type) {
        // Parallel lines have a nearest pair at every point, so g1's own position serves; no
        // crossing is sought.
        case KSL_POINT:
        case KSL_LINE:
          *out2 = g_position(g1);
          *out1 = line_foot(*out2, g2);
          return;
        default:
          // The exchange happens once at most: the second call has the former g1 as g2, and no
          // branch it can reach turns the pair round again.
          nearest_points(out2, out1, g2, g1, flag);
          return;
      }
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      switch (g1.type) {
        case KSL_POINT:
          *out2 = g_point_position(g1);
          *out1 = circle_nearest_point(*out2, g_circle_center(g2), g_circle_radius(g2));
          return;
        case KSL_LINE: {
          vec c2 = g_circle_center(g2);
          double r2 = g_circle_radius(g2);
          vec f = line_foot(c2, g1);
          *out2 = f;
          // On a line through the centre, f - c2 is too short to give a direction, so the line's
          // normal takes its place.
          if (vec_distance(f, c2) < res_linear())
            *out1 = vec_add(c2, vec_scale(vec_perp(g_line_direction(g1)), r2));
          else
            *out1 = circle_nearest_point(f, c2, r2);
          return;
        }
        case KSL_CIRCLE:
        case kCarriedRadiusCircle:
          circle_pair(out1, out2, g1, g2);
          return;
        default:
          nearest_points(out2, out1, g2, g1, flag);
          return;
      }
    case KSL_ELLIPSE:
      ellipse_nearest_points(out1, out2, g1, g2, flag);
      return;
    default:
      // Parametric curves, sets and no geometry have no nearest pair.
      *out1 = g_position(g2);
      *out2 = g_position(g1);
      // Overrides the zero set on entry. The points written above are mere positions, so a caller
      // that passes no flag cannot tell them from a nearest pair.
      set_flag(flag, 1);
      return;
  }
}

logical contact_points(const geometry_record& g1, const help_point& start1,
                       const geometry_record& g2, const help_point& start2, help_point& result1,
                       help_point& result2) {
  // The starts may be the results: read them before anything is written.
  switch (g1.type) {
    case KSL_POINT:
      if (g2.type != KSL_POINT) break;
      result2.set_point(g_point_position(g2));
      result1.set_point(g_point_position(g1));
      return TRUE;
    case KSL_LINE:
      if (g2.type != KSL_POINT && g2.type != KSL_LINE) break;
      {
        vec p = g_position(g2);
        result2.set_point(p);
        result1.set_point(line_foot(p, g1));
      }
      return TRUE;
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      vec c1 = g_circle_center(g1);
      double r1 = g_circle_radius(g1);
      vec s1 = start1.point();
      vec s2 = start2.point();
      switch (g2.type) {
        case KSL_POINT: {
          vec p = g_point_position(g2);
          result2.set_point(p);
          // The help point can call for the far side: for radius 5 about the origin and p =
          // (10,0), the nearest point is (5,0), but a start at (-4,0) turns it into (-5,0).
          result1.set_point(antipode_rule(circle_nearest_point(p, c1, r1), c1, s1));
          return TRUE;
        }
        case KSL_LINE: {
          vec q;
          // A centre on the line is its own foot and gives no direction to the circle; the other
          // branch then goes along the line's normal.
          if (point_distance(c1, g2) > res_linear()) {
            vec f = line_foot(c1, g2);
            result2.set_point(f);
            q = circle_nearest_point(f, c1, r1);
          } else {
            result2.set_point(c1);
            q = vec_add(c1, vec_scale(vec_perp(g_line_direction(g2)), r1));
          }
          result1.set_point(antipode_rule(q, c1, s1));
          return TRUE;
        }
        case KSL_CIRCLE:
        case kCarriedRadiusCircle: {
          vec c2 = g_circle_center(g2);
          double r2 = g_circle_radius(g2);
          vec q1, q2;
          if (vec_distance(c1, c2) >= res_linear()) {
            // The first output lies on g2, hence q2 before q1. Two circles leave the flag at zero,
            // so none is asked for.
            nearest_points(&q2, &q1, g1, g2, nullptr);
          } else {
            // Concentric: both points on the line through the centre and
            // the start point of the larger circle.
            bool second_owns = r2 >= r1;
            vec chosen = second_owns ? s2 : s1;
            vec u1 = vec_unit(vec_sub(chosen, c1));
            vec u2 = vec_unit(vec_sub(chosen, c2));
            // Zero when the chosen start sits on the centre, where it shows no direction.
            auto owner_sign = [&](const vec& c) {
              return vec_distance(chosen, c) < res_linear() ? 0 : 1;
            };
            // The larger circle keeps the side of its own start; the smaller takes the same or the
            // opposite side, as its start shows. With radii 2 and 5 about the origin, s1 = (-2,0)
            // and s2 = (5,0), k1 is -1 and k2 is 1, giving (-2,0) and (5,0).
            int k1 = second_owns ? sign_of(vec_dot(vec_sub(s1, c1), vec_sub(chosen, c1)))
                                 : owner_sign(c1);
            int k2 = second_owns ? owner_sign(c2)
                                 : sign_of(vec_dot(vec_sub(s2, c2), vec_sub(chosen, c2)));
            q1 = vec_add(c1, vec_scale(u1, k1 * r1));
            q2 = vec_add(c2, vec_scale(u2, k2 * r2));
          }
          // Each circle picks its side independently, so a dimension can run to a far side: radii
          // 2 and 3 about (0,0) and (10,0) give (2,0) and (7,0), but s2 = (13,0) moves the second
          // to (13,0).
          result1.set_point(antipode_rule(q1, c1, s1));
          result2.set_point(antipode_rule(q2, c2, s2));
          return TRUE;
        }
        default:
          break;
      }
      break;
    }
    case KSL_ELLIPSE:
      return ellipse_contact_points(g1, start1, g2, start2, result1, result2) ? TRUE : FALSE;
    case KSL_PARAMETRIC:
      return parametric_contact_points(g1, start1, g2, start2, result1, result2) ? TRUE : FALSE;
    default:
      // Sets and no geometry have no contact.
      return FALSE;
  }
  // Reached when g1's branch does not know g2's type, as for a line with a circle. Starts and
  // results must change places with their geometries. The second call finds a branch that takes
  // the pair, or answers FALSE for a set or no geometry.
  return contact_points(g2, start2, g1, start1, result2, result1);
}

void g_extend_box(const geometry_record& g, extent_box& box) {
  switch (g.type) {
    case KSL_POINT: {
      vec p = g_point_position(g);
      extent_add(box, p.x, p.y);
      return;
    }
    case KSL_CIRCLE:
    case kCarriedRadiusCircle: {
      vec c = g_circle_center(g);
      double r = g_circle_radius(g);
      extent_add(box, c.x + r, c.y + r);
      extent_add(box, c.x - r, c.y - r);
      return;
    }
    case KSL_ELLIPSE: {
      vec c;
      g_ellipse_center(&c, g);
      // The larger radius goes both ways, so the box holds the ellipse however it is turned: radii
      // 5 and 2 give a 10 by 10 square.
      double r = std::max(g_ellipse_major_radius(g), g_ellipse_minor_radius(g));
      extent_add(box, c.x + r, c.y + r);
      extent_add(box, c.x - r, c.y - r);
      return;
    }
    case KSL_PARAMETRIC: {
      double upper = 0.0, lower = 0.0;
      // Without limits of its own the curve is sampled over one full turn.
      if (!g_parametric_limits(&upper, &lower, g)) {
        lower = 0.0;
        upper = 2.0 * std::numbers::pi;
      }
      // Reversed limits add nothing to the box.
      if (upper < lower) return;
      // Five samples at quarter steps; equal limits give one point.
      double h = (upper - lower) * 0.25;
      // Four steps need five samples to reach the upper limit: 0 to 8 is read at 0, 2, 4, 6 and 8.
      // The box covers these points, not the curve's true extremes between them.
      int samples = h > 0.0 ? 5 : 1;
      for (int k = 0; k < samples; ++k) {
        vec p{0.0, 0.0};
        g_curve_evaluate(&p, nullptr, nullptr, g, lower + k * h);
        extent_add(box, p.x, p.y);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace ksl
