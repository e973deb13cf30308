// What the geometry tests share: test geometries made from a few numbers,
// geometries moved by a transform, and vectors compared coordinate by
// coordinate.  (pi is the kit's own
// kPi, kit/vec_ops.h.)
#ifndef TARVEX_TESTS_PARAMDES_SOLVER_GEOMETRY_SHAPES_H
#define TARVEX_TESTS_PARAMDES_SOLVER_GEOMETRY_SHAPES_H

#include <gtest/gtest.h>

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/geometry/transform_record.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl_test {

inline geometry point_at(double x, double y) { return {ksl::KSL_POINT, {x, y}}; }
inline geometry line_through(ksl::vec p, ksl::vec d) { return {ksl::KSL_LINE, p, d}; }
inline geometry circle_at(double x, double y, double r) {
  return {ksl::KSL_CIRCLE, {x, y}, {1, 0}, r};
}

// A copy of the geometry moved by the transform, and its position.
inline ksl::geometry_record moved_copy(const ksl::geometry_record& g,
                                       const ksl::transform_record& t) {
  ksl::geometry_record copy = g;
  ksl::g_apply_transform(t, copy);
  return copy;
}
inline ksl::vec moved_position(const ksl::geometry_record& g, const ksl::transform_record& t) {
  return ksl::g_position(moved_copy(g, t));
}

// v is (x, y) within tol in each coordinate.
inline void expect_vec(const ksl::vec& v, double x, double y, double tol, const char* what = "") {
  EXPECT_NEAR(v.x, x, tol) << what;
  EXPECT_NEAR(v.y, y, tol) << what;
}

// v is (x, y) within 1e-12 in each coordinate.
inline void expect_vec_close(const ksl::vec& v, double x, double y, const char* what = "") {
  expect_vec(v, x, y, 1e-12, what);
}

}  // namespace ksl_test

#endif
