// Transforms and vectors.
#include "paramdes/solver/geometry/transform_record.h"

#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

// Checks the motion arithmetic of transform_record by moving sample points and comparing where
// they land, and checks the small vector helpers by value. The convention that the cases share is
// x' = c x + s y + tx, y' = -s x + c y + ty, so a positive angle turns (1, 0) towards (0, -1). The
// fixture resets the kit before each test, and the records are locals, so no case depends on
// another.
class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
};

// Takes p by value because apply_to_point changes its argument in place; the caller's point stays
// as it was.
vec moved(const transform_record& t, vec p) {
  t.apply_to_point(p);
  return p;
}

TEST_F(TransformTest, RotationFromAPair) {
  transform_record t;
  // The pair is given sine first: (1, 0) means s = 1, c = 0, a quarter turn.
  t.set_rotation_about({0, 0}, 1, 0);
  EXPECT_EQ(t.c, 0);
  EXPECT_EQ(t.s, 1);
  vec p = moved(t, {1, 0});
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, -1, 1e-15);
  EXPECT_NEAR(t.angle(), kPi / 2, 1e-15);

  transform_record r;
  r.rotate(kPi / 2);
  EXPECT_NEAR(r.c, 0, 1e-15);
  EXPECT_NEAR(r.s, 1, 1e-15);

  // A rotation about a centre leaves it in place.
  transform_record about;
  // The pair (0.3, 0.7) is not of unit length.
  about.set_rotation_about({3, 4}, 0.3, 0.7);
  vec c = moved(about, {3, 4});
  EXPECT_NEAR(c.x, 3, 1e-14);
  EXPECT_NEAR(c.y, 4, 1e-14);

  // A pair as short as 1e-9 gives no usable direction, so the expected result is the identity and
  // not a turn by noise.
  transform_record tiny;
  tiny.set_rotation_about({5, 5}, 1e-9, 0);
  EXPECT_TRUE(tiny.is_identity());
}

TEST_F(TransformTest, AngleOfDegenerateAndNegativeRecords) {
  transform_record t;
  t.c = 0;
  t.s = -1;
  EXPECT_NEAR(t.angle(), -kPi / 2, 1e-15);
  // With c and s both 0 there is no direction to measure, and the angle must be exactly 0.
  t.s = 0;
  EXPECT_EQ(t.angle(), 0);
}

TEST_F(TransformTest, CompositionAppliesTheNewMotionAfterTheOld) {
  transform_record rotation;
  rotation.set_rotation_about({0, 0}, 1, 0);  // (1, 0) -> (0, -1)
  transform_record translation;
  translation.set_translation({1, 0});
  transform_record t = rotation;
  // The argument is the record that changes; the receiver is the motion applied last. (1, 0) turns
  // to (0, -1) and then shifts to (1, -1); the opposite order would give (0, -2).
  translation.compose(t);  // translation after rotation
  vec p = moved(t, {1, 0});
  EXPECT_NEAR(p.x, 1, 1e-15);
  EXPECT_NEAR(p.y, -1, 1e-15);

  // rotate_about composes after as well: translate first, then turn.
  transform_record u;
  u.translate({1, 0});
  u.rotate_about({0, 0}, 1, 0);
  vec q = moved(u, {0, 0});  // (0,0) -> (1,0) -> (0,-1)
  EXPECT_NEAR(q.x, 0, 1e-15);
  EXPECT_NEAR(q.y, -1, 1e-15);
}

TEST_F(TransformTest, InverseUndoesTheMotionAndScales) {
  transform_record t;
  t.rotate(0.7);
  t.translate({3, -2});
  t.radius_scale = 2;
  transform_record inv;
  inv.set_inverse(t);
  EXPECT_DOUBLE_EQ(inv.radius_scale, 0.5);
  vec p = moved(inv, moved(t, {1.5, 2.5}));
  EXPECT_NEAR(p.x, 1.5, 1e-14);
  EXPECT_NEAR(p.y, 2.5, 1e-14);

  // A scale of 0 has no reciprocal; the inverse must end with scale 1, not infinity.
  transform_record zero;
  zero.radius_scale = 0;
  transform_record target;
  target.radius_scale = 1;
  target.set_inverse(zero);
  EXPECT_EQ(target.radius_scale, 1);
}

TEST_F(TransformTest, IdentityTestsUseStrictResolutions) {
  // The first two rows bracket the translation limit between 0.9e-9 and 1.1e-9. Rotation is held
  // much tighter: a sine of 1e-12 already fails. The radius scale counts for is_identity only, so
  // the 1.5 row is still a rigid identity.
  struct row {
    double c, s, tx, ty, scale;
    bool rigid, identity;
  } rows[] = {
      {1, 0, 0.09e-8, 0, 1, true, true},
      {1, 0, 0.11e-8, 0, 1, false, false},
      {1, 1e-12, 0, 0, 1, false, false},
      {1, 0, 0, 0, 1.5, true, false},
      {1 - 2e-11, 0, 0, 0, 1, false, false},
  };
  for (const row& r : rows) {
    transform_record t;
    t.c = r.c;
    t.s = r.s;
    t.tx = r.tx;
    t.ty = r.ty;
    t.radius_scale = r.scale;
    EXPECT_EQ(t.is_rigid_identity(), r.rigid) << r.tx << " " << r.s;
    EXPECT_EQ(t.is_identity(), r.identity) << r.tx << " " << r.s;
  }
  // A record with c = -1 also answers true, so a true result does not imply c = 1.
  transform_record half;
  half.c = -1;
  vec v;
  EXPECT_TRUE(half.translation_if_pure(&v));
}

TEST_F(TransformTest, MatrixIsRowMajorWithoutScales) {
  transform_record t;
  t.c = 0.6;
  t.s = 0.8;
  t.tx = 5;
  t.ty = -7;
  t.radius_scale = 3;
  double m[3][3];
  double scale = 0;
  t.to_matrix(m, &scale);
  // The sine is positive in the top row and negative in the second. The radius scale of 3 comes
  // out through its own argument and leaves the corner entry at 1.
  const double want[3][3] = {{0.6, 0.8, 5}, {-0.8, 0.6, -7}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], want[i][j]);
  EXPECT_EQ(scale, 3);
}

TEST_F(TransformTest, HalfwayOfOppositeQuarterTurns) {
  transform_record a, b;
  a.c = 0;
  a.s = 1;
  b.c = 0;
  b.s = -1;
  transform_record h;
  // The two (c, s) pairs cancel to (0, 0), so their sum has no direction; the expected rotation is
  // none at all, c = 1 and s = 0.
  h.set_halfway(a, b);
  EXPECT_EQ(h.c, 1);
  EXPECT_EQ(h.s, 0);

  transform_record id, t;
  t.set_translation({2, 0});
  h.set_halfway(id, t);
  // The expected tx is the whole 2, not the mean 1.
  EXPECT_EQ(h.tx, 2);
}

TEST_F(TransformTest, VectorOperations) {
  // The zero vector has no direction; the x axis stands in for it, so no division by zero length
  // reaches the caller.
  EXPECT_EQ(vec_unit({0, 0}).x, 1);
  vec u = vec_unit({3, 4});
  EXPECT_DOUBLE_EQ(u.x, 0.6);
  EXPECT_DOUBLE_EQ(u.y, 0.8);
  EXPECT_EQ(vec_cross({1, 0}, {0, 1}), 1);
  // vec_perp maps (x, y) to (y, -x), the same sense of turn as a record with s = 1, c = 0.
  EXPECT_EQ(vec_perp({1, 2}).x, 2);
  EXPECT_EQ(vec_perp({1, 2}).y, -1);
  EXPECT_EQ(vec_neg({1, -2}).y, 2);
  EXPECT_EQ(vec_div({4, 2}, 2).x, 2);
}

}  // namespace
}  // namespace ksl
