/*
 * Reads ellipse and parametric data by passing the record's handle to the application's callbacks,
 * then applies the record's current transform when there is one. The radius setters go the other
 * way and store a scale in the current configuration. Curve evaluation hands ellipses to
 * ellipse_evaluate and other curves to the parametric callback.
 */
#include "paramdes/solver/geometry/curve_readers.h"

#include <cmath>

#include "paramdes/solver/geometry/ellipse.h"
#include "paramdes/solver/kit/callback_gateway.h"
#include "paramdes/solver/kit/vec_ops.h"

namespace ksl {

void g_ellipse_center(vec* c, const geometry_record& r) {
  *c = call_ellipse_center(r.handle);
  if (const transform_record* t = current_transform(r)) t->apply_to_point(*c);
}

void g_ellipse_direction(vec* e, const geometry_record& r) {
  vec d = call_ellipse_direction(r.handle);
  if (const transform_record* t = current_transform(r)) t->apply_to_direction(d);
  *e = vec_unit(d);
}

double g_ellipse_major_radius(const geometry_record& r) {
  double a = call_ellipse_major_radius(r.handle);
  if (const transform_record* t = current_transform(r)) a *= t->radius_scale;
  return a;
}

double g_ellipse_minor_radius(const geometry_record& r) {
  double b = call_ellipse_minor_radius(r.handle);
  if (const transform_record* t = current_transform(r)) b *= t->minor_radius_scale;
  return b;
}

void g_set_major_radius(double x, geometry_record& r) {
  double app = call_ellipse_major_radius(r.handle);
  // The ratio is stored, not the radius: an application radius of 4 and x = 6 store 1.5. Testing
  // app first also keeps the division from meeting zero.
  if (x > 0.0 && app > 0.0) current_config(r).radius_scale = x / app;
}

void g_set_minor_radius(double x, geometry_record& r) {
  double app = call_ellipse_minor_radius(r.handle);
  if (x > 0.0 && app > 0.0) current_config(r).minor_radius_scale = x / app;
}

bool g_parametric_limits(double* upper, double* lower, const geometry_record& r) {
  // Ellipses return before the callback, so both outputs stay unwritten.
  if (r.type == KSL_ELLIPSE) return false;
  return call_parametric_limits(upper, lower, r.handle) != FALSE;
}

void g_parametric_direction(vec* d, const geometry_record& r) {
  vec v = call_parametric_direction(r.handle);
  if (const transform_record* t = current_transform(r)) t->apply_to_direction(v);
  *d = vec_unit(v);
}

void g_curve_evaluate(vec* point, vec* first, vec* second, const geometry_record& r, double t) {
  if (r.type == KSL_ELLIPSE) {
    ellipse_evaluate(point, first, second, r, t);
    return;
  }
  call_parametric_evaluator(point, first, second, r.handle, t);
  const transform_record* tr = current_transform(r);
  if (!tr || tr->is_rigid_identity()) return;
  if (point) tr->apply_to_point(*point);
  // Derivatives keep their length here, unlike the result of g_parametric_direction, because it
  // carries the speed along the parameter that Newton derivatives need.
  if (first) tr->apply_to_direction(*first);
  if (second) tr->apply_to_direction(*second);
}

void take_parametric_limits(const geometry_record& curve, int32_t* flag, double* upper,
                            double* lower) {
  double u = 0.0, l = 0.0;
  bool has = g_parametric_limits(&u, &l, curve);
  *flag = has ? 1 : 0;
  if (has) {
    *upper = u;
    *lower = l;
  }
}

}  // namespace ksl
