// The motion the kit gives a geometry: a rotation, a translation and two
// radius scales.  A point (x, y) goes to (c x + s y + tx, -s x + c y + ty); a
// direction is only turned; a radius is multiplied by the radius scale and a
// minor radius by the minor radius scale.  With c = cos a and s = sin a the
// record turns points by -a in the counter-clockwise sense.  New motions are
// always applied after the existing one.
#ifndef TARVEX_PARAMDES_SOLVER_GEOMETRY_TRANSFORM_RECORD_H
#define TARVEX_PARAMDES_SOLVER_GEOMETRY_TRANSFORM_RECORD_H

#include "paramdes/solver/kit/vec_ops.h"
#include "paramdes/solver/ksl.h"

namespace ksl {

struct transform_record {
  double c = 1.0;
  double s = 0.0;
  double tx = 0.0;
  double ty = 0.0;
  double radius_scale = 1.0;
  double minor_radius_scale = 1.0;

  void set_identity() { *this = transform_record{}; }
  void set_translation(const vec& v);
  // A rotation that leaves the centre in place, from the unnormalised pair
  // (p, q) = (sine part, cosine part); a pair shorter than res_linear gives
  // the identity.
  void set_rotation_about(const vec& centre, double p, double q);
  void set_inverse(const transform_record& other);
  void set_halfway(const transform_record& a, const transform_record& b);
  void translate(const vec& v) { tx += v.x; ty += v.y; }
  void rotate_about(const vec& centre, double p, double q);
  void rotate(double angle);

  void apply_to_point(vec& p) const;
  void apply_to_direction(vec& v) const;
  // b := this applied after b; this is unchanged.
  void compose(transform_record& b) const;
  // Row major (c, s, tx), (-s, c, ty), (0, 0, 1); the scales go out
  // separately when asked.
  void to_matrix(double m[3][3], double* radius_scale_out = nullptr,
                 double* minor_scale_out = nullptr) const;
  vec translation() const { return {tx, ty}; }
  // Writes the translation; TRUE when the rotation's sine is negligible (a
  // half turn counts as pure).
  bool translation_if_pure(vec* out) const;
  // atan2(s, c) in (-pi, pi]; 0 when both parts are below res_angular.
  double angle() const;
  bool is_rigid_identity() const;
  bool is_identity() const;
};
static_assert(sizeof(transform_record) == 6 * sizeof(double), "six doubles");

// Composes into t the rotation about c that turns the unit direction d onto
// e.
inline void turn_onto(transform_record& t, const vec& c, const vec& d, const vec& e) {
  t.rotate_about(c, vec_cross(e, d), vec_dot(e, d));
}

// Tests on a configuration used when committing it.
bool g_rigid_identity_check(const transform_record& t);
bool g_radius_scale_is_one(const transform_record& t);
bool g_minor_scale_is_one(const transform_record& t);

}  // namespace ksl

#endif
