#include "tools/sketch/sketch_measure.h"

#include <cmath>
#include <numbers>

#include "tools/sketch/plane_vec.h"

namespace sketch {

namespace measure_detail {

using namespace plane;

constexpr int kEllipseSamples = 720;

bool is_curve(const app_geometry& g) {
  return g.source->type == ksl::KSL_CIRCLE || g.source->type == ksl::KSL_ELLIPSE;
}

vec anchor_of(const app_geometry& g) { return {g.values[0], g.values[1]}; }

// A point of an ellipse by its parameter.
vec ellipse_at(const app_geometry& g, double t) {
  vec e1 = unit_direction(g);
  vec e2 = perp(e1);
  return add(anchor_of(g),
             add(mul(e1, g.values[4] * std::cos(t)), mul(e2, g.values[5] * std::sin(t))));
}

// The nearest points of two geometries: the ends a linear dimension between
// them is drawn to.  An ellipse is sampled.
void nearest_pair(const app_geometry& g1, const app_geometry& g2, vec* a, vec* b) {
  ksl::g_type t1 = g1.source->type, t2 = g2.source->type;
  if (t1 == ksl::KSL_ELLIPSE || t2 == ksl::KSL_ELLIPSE) {
    const app_geometry& e = t1 == ksl::KSL_ELLIPSE ? g1 : g2;
    const app_geometry& o = t1 == ksl::KSL_ELLIPSE ? g2 : g1;
    double best = INFINITY;
    vec on_e{}, on_o{};
    for (int i = 0; i < kEllipseSamples; ++i) {
      vec p = ellipse_at(e, 2.0 * std::numbers::pi * i / kEllipseSamples);
      vec q = nearest_on(o, p);
      if (len(sub(p, q)) < best) best = len(sub(p, q)), on_e = p, on_o = q;
    }
    *a = &e == &g1 ? on_e : on_o;
    *b = &e == &g1 ? on_o : on_e;
    return;
  }
  if (t1 == ksl::KSL_LINE && t2 == ksl::KSL_LINE) {
    // A distance holds lines parallel: measured from the second line's
    // point, also while the drawing has them not quite parallel.
    *b = anchor_of(g2);
    *a = nearest_on(g1, *b);
    return;
  }
  if (t1 == ksl::KSL_CIRCLE && t2 == ksl::KSL_CIRCLE) {
    // Along the line of the centres, rim to rim: apart, or one inside the
    // other, whichever is nearer.
    vec c1 = anchor_of(g1), c2 = anchor_of(g2);
    vec dir = unit(sub(c2, c1));
    double d = len(sub(c2, c1)), r1 = g1.values[2], r2 = g2.values[2];
    bool inside = std::fabs(d - std::fabs(r1 - r2)) < std::fabs(d - r1 - r2);
    *a = add(c1, mul(dir, r1));
    *b = add(c2, mul(dir, inside ? r2 : -r2));
    return;
  }
  // A point, a line and a circle: from the point, or the circle's centre,
  // to the other, then onto the circle's rim.
  if (t1 == ksl::KSL_POINT || (t1 == ksl::KSL_CIRCLE && t2 == ksl::KSL_LINE)) {
    *b = nearest_on(g2, anchor_of(g1));
    *a = nearest_on(g1, *b);
  } else {
    *a = nearest_on(g1, anchor_of(g2));
    *b = nearest_on(g2, *a);
  }
}

// The direction a directed distance is measured along.
vec directed_unit(const dimension& d, const std::vector<app_geometry>& gs) {
  switch (d.direction_kind) {
    case ksl::KSL_FIXED_DIRECTION:
      return unit(d.direction);
    case ksl::KSL_PERPENDICULAR_TO_LINE:
      return perp(unit_direction(gs[d.direction_line]));
    case ksl::KSL_PARALLEL_TO_LINE:
      return unit_direction(gs[d.direction_line]);
    default:
      return {1.0, 0.0};
  }
}

}  // namespace measure_detail

ksl::vec unit_direction(const app_geometry& g) {
  using namespace plane;
  if (g.source->type != ksl::KSL_LINE && g.source->type != ksl::KSL_ELLIPSE) return {1.0, 0.0};
  return unit({g.values[2], g.values[3]});
}

bool lines_meet(const app_geometry& l1, const app_geometry& l2, ksl::vec* at) {
  return lines_meet(measure_detail::anchor_of(l1), unit_direction(l1), measure_detail::anchor_of(l2),
                    unit_direction(l2), at);
}

bool lines_meet(ksl::vec p1, ksl::vec d1, ksl::vec p2, ksl::vec d2, ksl::vec* at) {
  using namespace plane;
  double c = cross(d1, d2);
  if (std::fabs(c) < 1e-9) return false;
  double t = cross(sub(p2, p1), d2) / c;
  *at = add(p1, mul(d1, t));
  return true;
}

ksl::vec nearest_on(const app_geometry& g, ksl::vec p) {
  using namespace plane;
  vec c = measure_detail::anchor_of(g);
  switch (g.source->type) {
    case ksl::KSL_LINE: {
      vec d = unit_direction(g);
      return add(c, mul(d, dot(sub(p, c), d)));
    }
    case ksl::KSL_CIRCLE:
      return add(c, mul(unit(sub(p, c)), g.values[2]));
    case ksl::KSL_ELLIPSE: {
      // Sampled, then refined around the best sample.
      double best = INFINITY, best_t = 0.0;
      double step = 2.0 * std::numbers::pi / measure_detail::kEllipseSamples;
      for (int i = 0; i < measure_detail::kEllipseSamples; ++i) {
        double t = i * step, dist = len(sub(measure_detail::ellipse_at(g, t), p));
        if (dist < best) best = dist, best_t = t;
      }
      for (int round = 0; round < 30; ++round) {
        step /= 2.0;
        for (double t : {best_t - step, best_t + step}) {
          double dist = len(sub(measure_detail::ellipse_at(g, t), p));
          if (dist < best) best = dist, best_t = t;
        }
      }
      return measure_detail::ellipse_at(g, best_t);
    }
    default:
      return c;
  }
}

dimension_place place_dimension(const dimension& d, const std::vector<app_geometry>& gs) {
  using namespace plane;
  using measure_detail::anchor_of;
  dimension_place out;
  const app_geometry& g1 = gs[d.g1];
  switch (d.type) {
    case ksl::KSL_RADIUS:
    case ksl::KSL_MAJOR_RADIUS:
    case ksl::KSL_MINOR_RADIUS: {
      if (!measure_detail::is_curve(g1)) return out;
      bool circle = g1.source->type == ksl::KSL_CIRCLE;
      bool minor = d.type == ksl::KSL_MINOR_RADIUS;
      out.form = dimension_form::radial;
      out.a = anchor_of(g1);
      out.u = circle ? vec{1.0, 0.0} : (minor ? perp(unit_direction(g1)) : unit_direction(g1));
      out.value = circle ? g1.values[2] : g1.values[minor ? 5 : 4];
      out.b = add(out.a, mul(out.u, out.value));
      return out;
    }
    case ksl::KSL_ANGLE: {
      const app_geometry& g2 = gs[d.g2];
      out.form = dimension_form::angular;
      out.u = unit_direction(g1);
      out.w = unit_direction(g2);
      out.has_vertex = lines_meet(g1, g2, &out.a);
      if (!out.has_vertex) out.a = anchor_of(g1);
      // Counter-clockwise from the first to the second, the lines taken
      // without sense: 0 to 180 degrees.
      double degrees =
          std::atan2(cross(out.u, out.w), dot(out.u, out.w)) * 180.0 / std::numbers::pi;
      out.value = std::fmod(degrees + 360.0, 180.0);
      if (out.value > 180.0 - 1e-9) out.value = 0.0;
      return out;
    }
    case ksl::KSL_DISTANCE: {
      const app_geometry& g2 = gs[d.g2];
      out.form = dimension_form::linear;
      measure_detail::nearest_pair(g1, g2, &out.a, &out.b);
      if (d.direction_kind != ksl::KSL_NOT_DIRECTED) {
        // Measured along the direction, between the geometries' own places.
        out.u = measure_detail::directed_unit(d, gs);
        if (g1.source->type != ksl::KSL_LINE) out.a = anchor_of(g1);
        if (g2.source->type != ksl::KSL_LINE) out.b = anchor_of(g2);
        if (g1.source->type == ksl::KSL_LINE) out.a = nearest_on(g1, out.b);
        if (g2.source->type == ksl::KSL_LINE) out.b = nearest_on(g2, out.a);
        out.value = std::fabs(dot(sub(out.b, out.a), out.u));
        return out;
      }
      out.slides = g1.source->type == ksl::KSL_LINE && g2.source->type == ksl::KSL_LINE;
      vec along = sub(out.b, out.a);
      out.value = len(along);
      // Along the nearest pair: across the line when an end is a line.
      if (g1.source->type == ksl::KSL_LINE)
        out.u = perp(unit_direction(g1));
      else if (g2.source->type == ksl::KSL_LINE)
        out.u = perp(unit_direction(g2));
      else
        out.u = unit(along);
      if (dot(along, out.u) < 0.0) out.u = mul(out.u, -1.0);
      return out;
    }
    default:
      return out;
  }
}

}  // namespace sketch
