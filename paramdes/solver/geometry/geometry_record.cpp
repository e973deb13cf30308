/*
 * Reads, moves and compares geometries whose coordinates stay with the application. An accessor
 * fetches the raw value by callback, or from the internal record itself, and then applies the
 * motion that kit().configuration_index selects. That index is shared state: 1 and 2 pick one of
 * the record's two motions, 0 means the raw geometry, so it must be right before an accessor or
 * setter is called. Placements change the current motion, g_generic_position perturbs it,
 * g_config_changes compares the outcome of both configurations, and g_commit hands the current
 * motion and radii back to the application.
 */
#include "paramdes/solver/geometry/geometry_record.h"

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/kit/callback_gateway.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

geometry_record::geometry_record(void* app) : handle(app) { g_identify_type(*this); }

internal_point_record::internal_point_record(double x, double y) : position{x, y} {
  // These fields must be set before g_identify_type, which reads the type back through handle. The
  // call then leaves the type as it is and merely resets the current motion.
  internal = 1;
  handle = this;
  type = KSL_POINT;
  g_identify_type(*this);
}

internal_line_record::internal_line_record(const vec& p, const vec& d) : point(p), direction(d) {
  internal = 1;
  handle = this;
  type = KSL_LINE;
  g_identify_type(*this);
}

// Reduced type, circle, direction, freedoms, rigid freedoms, size freedoms,
// by type 0 to 7.
namespace {
struct type_row {
  int32_t reduced;
  bool circle;
  bool direction;
  int32_t freedoms;
  int32_t rigid;
  int32_t size;
};
// In each row freedoms equals rigid plus size, for example 3 + 2 = 5 for an ellipse; keep this
// when changing a row. A carried-radius circle has 2 and not 3, because its radius counts at
// another node.
constexpr type_row kTypes[8] = {
    {0, false, false, 2, 2, 0},  // point
    {1, false, true, 2, 2, 0},   // line
    {0, true, false, 3, 2, 1},   // circle
    {3, false, true, 5, 3, 2},   // ellipse
    {3, false, true, 3, 3, 0},   // parametric curve
    {5, false, false, 3, 3, 0},  // set
    {0, true, false, 2, 2, 0},   // carried-radius circle
    {7, false, false, 0, 0, 0},  // no geometry
};
// The application's answer is used unchecked; a value outside the table
// reads as no geometry.
inline const type_row& row(int32_t type) { return kTypes[(type >= 0 && type < 8) ? type : 7]; }

// Goes through handle and not through r, so that a plain geometry_record copied from an internal
// point still finds the coordinates. The original must therefore outlive such copies, and r must
// be an internal point.
inline const internal_point_record& as_point(const geometry_record& r) {
  return *static_cast<const internal_point_record*>(static_cast<geometry_record*>(r.handle));
}
inline const internal_line_record& as_line(const geometry_record& r) {
  return *static_cast<const internal_line_record*>(static_cast<geometry_record*>(r.handle));
}

inline vec moved_point(vec p, const geometry_record& r) {
  if (const transform_record* t = current_transform(r)) t->apply_to_point(p);
  return p;
}
inline vec turned_direction(vec d, const geometry_record& r) {
  if (const transform_record* t = current_transform(r)) t->apply_to_direction(d);
  return d;
}
}  // namespace

int32_t g_reduced_type(int32_t type) { return row(type).reduced; }
bool g_is_circle(int32_t type) { return row(type).circle; }
bool g_has_direction(int32_t type) { return row(type).direction; }
int32_t g_freedoms(int32_t type) { return row(type).freedoms; }
int32_t g_rigid_freedoms(int32_t type) { return row(type).rigid; }
int32_t g_size_freedoms(int32_t type) { return row(type).size; }

void g_identify_type(geometry_record& r) {
  if (!r.handle)
    r.type = kNoGeometry;
  else if (r.internal)
    r.type = static_cast<const geometry_record*>(r.handle)->type;
  else
    r.type = call_g_identify(r.handle);
  // Drops the motion of the current configuration, so identifying a placed geometry again loses
  // its placement there; the other configuration keeps its motion.
  g_reset_configuration(r);
}

// Index 0 falls to configuration 1 here, whereas current_transform gives null for it. A write made
// at index 0 would thus land in the real configuration.
transform_record& current_config(geometry_record& r) {
  int32_t index = kit().configuration_index;
  return r.config[index == 2 ? 1 : 0];
}

const transform_record* current_transform(const geometry_record& r) {
  int32_t index = kit().configuration_index;
  if (index == 1) return &r.config[0];
  if (index == 2) return &r.config[1];
  return nullptr;
}

void g_apply_transform(const transform_record& t, geometry_record& r) {
  t.compose(current_config(r));
}

void g_reset_configuration(geometry_record& r) {
  // Without this test index 0 would wipe the motion of configuration 1, which current_config
  // returns for it.
  if (kit().configuration_index == 0) return;
  current_config(r).set_identity();
}

vec g_point_position(const geometry_record& r) {
  vec p = r.internal ? as_point(r).position : call_point_point(r.handle);
  return moved_point(p, r);
}

vec g_line_point(const geometry_record& r) {
  vec p = r.internal ? as_line(r).point : call_line_point(r.handle);
  return moved_point(p, r);
}

vec g_line_direction(const geometry_record& r) {
  vec d = r.internal ? as_line(r).direction : call_line_direction(r.handle);
  // The source direction may have any length, while callers use cross products with this result as
  // distances and sines, so it is normalised after the turn.
  return vec_unit(turned_direction(d, r));
}

vec g_circle_center(const geometry_record& r) {
  return moved_point(call_circle_center(r.handle), r);
}

double g_circle_radius(const geometry_record& r) {
  double radius = call_circle_radius(r.handle);
  // The radius is held as a factor on the application's value: an application radius of 4 with a
  // scale of 1.5 reads as 6. At index 0 the value comes back unscaled.
  if (const transform_record* t = current_transform(r)) radius *= t->radius_scale;
  return radius;
}

void g_set_circle_radius(double radius, geometry_record& r) {
  double app = call_circle_radius(r.handle);
  // Stores the ratio that makes g_circle_radius return the wanted radius: 6 over an application
  // radius of 4 gives 1.5. A radius that is zero or negative on either side leaves the old scale
  // in place, which also avoids a division by zero.
  if (radius > 0.0 && app > 0.0) current_config(r).radius_scale = radius / app;
}

vec g_position(const geometry_record& r) {
  switch (r.type) {
    case KSL_POINT:
      return g_point_position(r);
    case KSL_LINE:
      return g_line_point(r);
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      return g_circle_center(r);
    case KSL_ELLIPSE: {
      vec c;
      g_ellipse_center(&c, r);
      return c;
    }
    case KSL_PARAMETRIC: {
      double upper = 0.0, lower = 0.0;
      // A parametric curve is represented by its point at the lower limit, or at parameter 0 when
      // it reports no limits.
      double t = g_parametric_limits(&upper, &lower, r) ? lower : 0.0;
      vec p{0.0, 0.0};
      g_curve_evaluate(&p, nullptr, nullptr, r, t);
      return p;
    }
    default:
      return {0.0, 0.0};
  }
}

// Types without a direction give the zero vector, so test g_has_direction first where the result
// feeds an angle.
vec g_direction(const geometry_record& r) {
  vec d{0.0, 0.0};
  switch (r.type) {
    case KSL_LINE:
      return g_line_direction(r);
    case KSL_ELLIPSE:
      g_ellipse_direction(&d, r);
      return d;
    case KSL_PARAMETRIC:
      g_parametric_direction(&d, r);
      return d;
    default:
      return d;
  }
}

// Expects an application record and a nonzero configuration index: at index 0 the radius accessors
// would ignore the scale and hand back the old radius. A record without a handle counts as done.
// The motion stays in the record afterwards.
logical g_commit(geometry_record& r) {
  if (!r.handle) return TRUE;
  const transform_record& t = current_config(r);
  bool refused = false;
  if (!g_rigid_identity_check(t)) {
    double m[3][3];
    t.to_matrix(m);
    // A motion that is not finite is never handed back.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j)
        if (!std::isfinite(m[i][j])) return FALSE;
    // A refusal is remembered and not returned at once, so the radii below are still offered;
    // FALSE can therefore mean that a part of the change was accepted.
    refused |= call_transform(m, r.handle) == KSL_NOT_DONE;
  }
  if (!g_radius_scale_is_one(t)) {
    if (r.type == KSL_CIRCLE || r.type == kCarriedRadiusCircle) {
      // Sends the absolute radius, not the scale.
      refused |= call_set_radius(g_circle_radius(r), r.handle) == KSL_NOT_DONE;
    } else if (r.type == KSL_ELLIPSE) {
      refused |= call_set_major_radius(g_ellipse_major_radius(r), r.handle) == KSL_NOT_DONE;
    }
  }
  if (r.type == KSL_ELLIPSE && !g_minor_scale_is_one(t))
    refused |= call_set_minor_radius(g_ellipse_minor_radius(r), r.handle) == KSL_NOT_DONE;
  return refused ? FALSE : TRUE;
}

void g_report_status(g_status previous, g_status now, const geometry_record& r) {
  if (previous != now && r.handle) call_g_status(previous, now, r.handle);
}

void g_report_underdefined(int previous, int now, const geometry_record& r) {
  if (previous != now && r.handle) call_new_underdefined_status(previous, now, r.handle);
}

namespace {
// What a geometry looks like in the current configuration, for comparison.
struct snapshot {
  vec position{0.0, 0.0};
  vec direction{0.0, 0.0};
  double radius = 0.0;
  double minor = 0.0;
  double angle = 0.0;
  vec translation{0.0, 0.0};
};

// Needs index 1 or 2, since current_transform is dereferenced for curves and sets. Those two are
// described by their motion and leave position at the origin.
snapshot take_snapshot(const geometry_record& r) {
  snapshot s;
  switch (r.type) {
    case KSL_POINT:
      s.position = g_point_position(r);
      break;
    case KSL_LINE:
      s.position = g_line_point(r);
      s.direction = g_line_direction(r);
      break;
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      s.position = g_circle_center(r);
      s.radius = g_circle_radius(r);
      break;
    case KSL_ELLIPSE:
      g_ellipse_center(&s.position, r);
      g_ellipse_direction(&s.direction, r);
      s.radius = g_ellipse_major_radius(r);
      s.minor = g_ellipse_minor_radius(r);
      break;
    case KSL_PARAMETRIC:
    case KSL_SET:
      s.angle = current_transform(r)->angle();
      s.translation = current_transform(r)->translation();
      break;
    default:
      break;
  }
  return s;
}

}  // namespace

uint32_t g_config_changes(geometry_record& r) {
  // The accessors read the shared index, so it is switched for each snapshot and must be restored
  // before returning.
  int32_t saved = kit().configuration_index;
  kit().configuration_index = 2;
  snapshot s2 = take_snapshot(r);
  kit().configuration_index = 1;
  snapshot s1 = take_snapshot(r);
  kit().configuration_index = saved;

  // Positions far from the origin are placed with the rounding of their
  // magnitude, and those of a large drawing with the rounding of its size,
  // which a chain of placements adds up: beyond 1,000 units the linear
  // resolution of the comparison grows with the distance and with the
  // drawing's extent (definition_scale), so that a drawing far out or large
  // is judged as one near the origin.  A free geometry still moves by the
  // generic perturbation, far more than this.
  constexpr double kNearOrigin = 1000.0;
  // At 5,000 units from the origin the factor is 5, unless definition_scale is larger. Curves and
  // sets have no position in the snapshot, so for them definition_scale alone counts.
  double rl = res_linear() *
              std::fmax(kit().definition_scale, vec_length(s1.position) / kNearOrigin);
  double ra = res_angular();
  uint32_t mask = 0;
  switch (r.type) {
    case KSL_POINT:
      if (vec_distance(s2.position, s1.position) > rl) mask |= kFreePosition;
      break;
    case KSL_LINE:
      // The cross product of unit directions is the sine of the angle between them. Once the
      // directions differ, the offsets from the origin are not comparable, so both bits are
      // returned at once.
      if (std::fabs(vec_cross(s2.direction, s1.direction)) > ra) return kFreePosition | kFreeDirection;
      // The cross product of position and direction is the line's signed distance from the origin.
      // It ignores sliding along the line: (3,2) and (7,2) with direction (1,0) both give -2.
      if (std::fabs(vec_cross(s2.position, s2.direction) - vec_cross(s1.position, s1.direction)) > rl)
        mask |= kFreePosition;
      break;
    case KSL_CIRCLE:
    case kCarriedRadiusCircle:
      if (vec_distance(s2.position, s1.position) > rl) mask |= kFreePosition;
      if (std::fabs(s2.radius - s1.radius) > rl) mask |= kFreeRadius;
      break;
    case KSL_ELLIPSE:
      if (vec_distance(s2.position, s1.position) > rl) mask |= kFreePosition;
      // The absolute value lets an axis turned by half a turn count as unchanged, as the ellipse
      // is then the same curve.
      if (std::fabs(vec_cross(s2.direction, s1.direction)) > ra) mask |= kFreeDirection;
      if (std::fabs(s2.radius - s1.radius) > rl) mask |= kFreeMajorRadius;
      if (std::fabs(s2.minor - s1.minor) > rl) mask |= kFreeMinorRadius;
      break;
    case KSL_PARAMETRIC:
    case KSL_SET:
      if (std::fabs(s2.angle - s1.angle) > ra) return kFreePosition | kFreeDirection;
      if (vec_distance(s2.translation, s1.translation) > rl) mask |= kFreePosition;
      break;
    default:
      break;
  }
  return mask;
}

// Has the signature of g_config_changes, so it can stand in where no freedom is to be reported.
uint32_t no_config_changes(geometry_record&) { return 0; }

void generic_transform(double index, double size, transform_record* t, double* radius_offset,
                       double* minor_offset) {
  // Index 0 gives c = 1, so the first geometry is moved too. For whole indices 2.1 - c is never
  // zero (1.1, 0.1, -0.9), which keeps the second shift from vanishing.
  double c = index + 1.0;
  double b = res_linear() / std::sqrt(res_angular());
  t->set_identity();
  t->rotate(c * 5.4321e-05 * size);
  t->translate({size * b * c * 1.23456789, size * b * (2.1 - c) * 1.87654321});
  if (radius_offset) *radius_offset = b * size * c * 1.92837465;
  if (minor_offset) *minor_offset = b * size * c * 1.564378219;
}

void g_generic_position(geometry_record& r, double index, double size, int flag) {
  // The kit only ever passes flag 0.
  (void)flag;
  transform_record t;
  double radius_offset = 0.0, minor_offset = 0.0;
  generic_transform(index, size, &t, &radius_offset, &minor_offset);
  g_apply_transform(t, r);
  // A carried-radius circle gets the motion alone, because its radius belongs to another node.
  if (r.type == KSL_CIRCLE) {
    // The offset is added to the radius as read now, and the setter turns the sum into a scale of
    // the current configuration.
    g_set_circle_radius(g_circle_radius(r) + radius_offset, r);
  } else if (r.type == KSL_ELLIPSE) {
    g_set_major_radius(g_ellipse_major_radius(r) + radius_offset, r);
    g_set_minor_radius(g_ellipse_minor_radius(r) + minor_offset, r);
  }
}

}  // namespace ksl
