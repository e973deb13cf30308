// The motions that carry one geometry onto, or onto the mirror image of,
// another, composed into a transform the caller applies.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/pair_transforms.h"
#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/kit/vec_ops.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

using ksl_test::geometry;

class PairTransformsTest : public ::testing::Test {
 protected:
  void SetUp() override { ksl_test::reset_kit(); }
};

// match_transform by the type of the geometry placed, in the axis y = 1:
// the placed geometry lands on the mirror image of the source whatever
// motion it already has.
TEST_F(PairTransformsTest, MatchTransformPutsEachTypeOnTheMirrorImage) {
  geometry axis_g{KSL_LINE, {-4, 1}, {1, 0}};
  geometry_record axis(&axis_g);
  struct row {
    geometry g, source;
    int side;
    vec position, direction;  // expected; direction (0, 0) when none
    double radius;             // expected; 0 when none
  } rows[] = {
      {{KSL_POINT, {7, 7}}, {KSL_POINT, {2, 4}}, 1, {2, -2}, {0, 0}, 0},
      {{KSL_CIRCLE, {0, 0}, {1, 0}, 1}, {KSL_CIRCLE, {3, 0}, {1, 0}, 2.5}, 1, {3, 2}, {0, 0}, 2.5},
      {{KSL_LINE, {0, 0}, {1, 0}}, {KSL_LINE, {0, 3}, {0.6, 0.8}}, 1, {0, -1}, {0.6, -0.8}, 0},
      {{KSL_LINE, {0, 0}, {1, 0}}, {KSL_LINE, {0, 3}, {0.6, 0.8}}, 2, {0, -1}, {-0.6, 0.8}, 0},
      {{KSL_ELLIPSE, {5, 5}, {1, 0}, 2, 1}, {KSL_ELLIPSE, {1, 4}, {0, 1}, 6, 3}, 1, {1, -2}, {0, -1}, 6},
  };
  for (row& r : rows) {
    geometry_record g(&r.g), source(&r.source);
    current_config(g).rotate(0.3);
    current_config(g).translate({1, 2});
    transform_record t;
    match_transform(g, source, axis, r.side, t);
    g_apply_transform(t, g);
    if (r.g.type == KSL_LINE) {
      // The line passes through the mirrored line point.
      EXPECT_NEAR(vec_cross(vec_sub(r.position, g_line_point(g)), g_line_direction(g)), 0, 1e-12);
    } else {
      EXPECT_NEAR(g_position(g).x, r.position.x, 1e-12) << r.g.type;
      EXPECT_NEAR(g_position(g).y, r.position.y, 1e-12) << r.g.type;
    }
    if (r.direction.x != 0 || r.direction.y != 0) {
      EXPECT_NEAR(g_direction(g).x, r.direction.x, 1e-12) << r.g.type << " side " << r.side;
      EXPECT_NEAR(g_direction(g).y, r.direction.y, 1e-12) << r.g.type << " side " << r.side;
    }
    if (r.g.type == KSL_CIRCLE) {
      EXPECT_NEAR(g_circle_radius(g), r.radius, 1e-12);
    }
    if (r.g.type == KSL_ELLIPSE) {
      EXPECT_NEAR(g_ellipse_major_radius(g), r.radius, 1e-12);
      EXPECT_NEAR(g_ellipse_minor_radius(g), 3, 1e-12);
    }
  }
}

TEST_F(PairTransformsTest, RadiiAndCurvesThatDoNotMove) {
  geometry p_g{KSL_POINT, {0, 0}}, q_g{KSL_POINT, {1, 1}};
  geometry c_g{KSL_CIRCLE, {0, 0}, {1, 0}, 1.5}, c2_g{KSL_CIRCLE, {4, 0}, {1, 0}, 3};
  geometry k_g{KSL_PARAMETRIC};
  geometry_record p(&p_g), q(&q_g), c(&c_g), c2(&c2_g), k(&k_g);
  transform_record t;
  scale_radii(p, q, t);
  EXPECT_TRUE(t.is_identity());
  scale_radii(c, c2, t);
  EXPECT_DOUBLE_EQ(t.radius_scale, 2.0);
  transform_record none;
  transfer_transform(k, c, none);
  EXPECT_TRUE(none.is_identity());
}

}  // namespace
}  // namespace ksl
