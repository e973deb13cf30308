/*
 * Builds, combines and tests plane motions that also carry two radius scales. A rotation is made
 * as its own record and then composed onto the existing one, so compose fixes the order of
 * motions: its receiver acts second and its argument is overwritten. The identity tests treat
 * rotation and translation apart from the scales.
 */
#include "paramdes/solver/geometry/transform_record.h"

#include <cmath>

#include "paramdes/solver/kit/kit_state.h"

namespace ksl {

void transform_record::set_translation(const vec& v) {
  set_identity();
  tx = v.x;
  ty = v.y;
}

void transform_record::set_rotation_about(const vec& centre, double p, double q) {
  double n = std::sqrt(p * p + q * q);
  set_identity();
  // The identity is already in place here, so a pair too short to give a direction leaves no
  // motion.
  if (n < res_linear()) return;
  c = q / n;
  s = p / n;
  // The translation cancels the movement of the centre. For centre (1, 0) with p = 1 and q = 0, c
  // is 0, s is 1 and the translation is (1, 1), which sends (1, 0) back to itself.
  tx = (1.0 - c) * centre.x - s * centre.y;
  ty = s * centre.x + (1.0 - c) * centre.y;
}

void transform_record::set_inverse(const transform_record& o) {
  c = o.c;
  s = -o.s;
  tx = -(o.c * o.tx - o.s * o.ty);
  ty = -o.s * o.tx - o.c * o.ty;
  // A vanishing scale has no inverse; the scale is then left as it was.
  if (o.radius_scale > res_angular()) radius_scale = 1.0 / o.radius_scale;
  if (o.minor_radius_scale > res_angular()) minor_radius_scale = 1.0 / o.minor_radius_scale;
}

void transform_record::set_halfway(const transform_record& a, const transform_record& b) {
  // The other motion is taken whole here, scales included, whereas the averaging below resets both
  // scales to 1.
  if (a.is_rigid_identity()) {
    *this = b;
    return;
  }
  if (b.is_rigid_identity()) {
    *this = a;
    return;
  }
  double mc = 0.5 * (a.c + b.c);
  double ms = 0.5 * (a.s + b.s);
  double n = std::sqrt(mc * mc + ms * ms);
  if (n > res_angular()) {
    c = mc / n;
    s = ms / n;
  } else {
    // Opposite rotations: a's rotation turned a further quarter turn.
    c = a.s;
    s = -a.c;
  }
  tx = 0.5 * (a.tx + b.tx);
  ty = 0.5 * (a.ty + b.ty);
  radius_scale = 1.0;
  minor_radius_scale = 1.0;
}

void transform_record::rotate_about(const vec& centre, double p, double q) {
  transform_record r;
  r.set_rotation_about(centre, p, q);
  r.compose(*this);
}

void transform_record::rotate(double angle) {
  rotate_about({0.0, 0.0}, std::sin(angle), std::cos(angle));
}

void transform_record::apply_to_point(vec& p) const {
  double x = c * p.x + s * p.y + tx;
  double y = -s * p.x + c * p.y + ty;
  p = {x, y};
}

void transform_record::apply_to_direction(vec& v) const {
  double x = c * v.x + s * v.y;
  double y = -s * v.x + c * v.y;
  v = {x, y};
}

void transform_record::compose(transform_record& b) const {
  double bc = c * b.c - s * b.s;
  double bs = s * b.c + c * b.s;
  // The translation of b is the image of the origin under b, so it goes through this motion as a
  // point.
  vec t{b.tx, b.ty};
  apply_to_point(t);
  b.c = bc;
  b.s = bs;
  b.tx = t.x;
  b.ty = t.y;
  b.radius_scale *= radius_scale;
  b.minor_radius_scale *= minor_radius_scale;
}

void transform_record::to_matrix(double m[3][3], double* radius_scale_out,
                                 double* minor_scale_out) const {
  m[0][0] = c;
  m[0][1] = s;
  m[0][2] = tx;
  m[1][0] = -s;
  m[1][1] = c;
  m[1][2] = ty;
  m[2][0] = 0.0;
  m[2][1] = 0.0;
  m[2][2] = 1.0;
  if (radius_scale_out) *radius_scale_out = radius_scale;
  if (minor_scale_out) *minor_scale_out = minor_radius_scale;
}

bool transform_record::translation_if_pure(vec* out) const {
  *out = {tx, ty};
  return std::fabs(s) < 0.03 * res_angular();
}

double transform_record::angle() const {
  if (std::fabs(s) < res_angular() && std::fabs(c) < res_angular()) return 0.0;
  return std::atan2(s, c);
}

bool transform_record::is_rigid_identity() const {
  double rl = res_linear();
  // The test on c excludes the half turn that the sine test lets through; the translation must be
  // shorter than a tenth of res_linear.
  return std::fabs(s) < 0.03 * res_angular() && std::fabs(c - 1.0) < res_angular() &&
         tx * tx + ty * ty < 0.01 * rl * rl;
}

bool transform_record::is_identity() const {
  return g_radius_scale_is_one(*this) && g_minor_scale_is_one(*this) && is_rigid_identity();
}

bool g_rigid_identity_check(const transform_record& t) { return t.is_rigid_identity(); }

bool g_radius_scale_is_one(const transform_record& t) {
  return std::fabs(t.radius_scale - 1.0) < res_angular();
}

bool g_minor_scale_is_one(const transform_record& t) {
  return std::fabs(t.minor_radius_scale - 1.0) < res_angular();
}

}  // namespace ksl
