// The geometry record: accessors through the callbacks in both
// configurations, the commit, the comparison and the generic position.
#include <gtest/gtest.h>

#include "paramdes/solver/geometry/curve_readers.h"
#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/kit_state.h"
#include "tests/paramdes/solver/test_app.h"

namespace ksl {
namespace {

class GeometryRecordTest : public ::testing::Test {
 protected:
  // The kit is global and tests below change kit().configuration_index, so the reset on both sides
  // keeps one test's index and recorded callbacks out of the next.
  void SetUp() override { ksl_test::reset_kit(); }
  void TearDown() override { ksl_test::reset_kit(); }
};

TEST_F(GeometryRecordTest, AccessorsApplyTheCurrentConfiguration) {
  ksl_test::geometry app{KSL_POINT, {1, 2}};
  geometry_record r(&app);
  EXPECT_EQ(r.type, KSL_POINT);
  // A quarter turn with a shift: x = c*1 + s*2 + tx = 0 + 2 + 10 = 12 and y = -s*1 + c*2 = -1. The
  // sine is positive in the x row, so the turn is clockwise.
  r.config[0].c = 0;
  r.config[0].s = 1;
  r.config[0].tx = 10;
  vec p = g_point_position(r);
  EXPECT_DOUBLE_EQ(p.x, 12);
  EXPECT_DOUBLE_EQ(p.y, -1);

  // The index counts from 1: index 1 reads config[0], index 2 reads config[1], and 0 applies no
  // configuration.
  kit().configuration_index = 2;  // configuration 2 is still the identity
  EXPECT_DOUBLE_EQ(g_point_position(r).x, 1);
  kit().configuration_index = 0;  // none: the application's values
  EXPECT_DOUBLE_EQ(g_point_position(r).x, 1);
  // Each use asks the application again.
  EXPECT_EQ(ksl_test::rec().count("point_point"), 3);
}

TEST_F(GeometryRecordTest, TypeWithoutHandleAndOfInternalRecords) {
  geometry_record none;
  g_identify_type(none);
  EXPECT_EQ(none.type, kNoGeometry);
  internal_line_record line({1, 1}, {0, 0});
  EXPECT_EQ(line.type, KSL_LINE);
  vec d = g_line_direction(line);  // a zero direction becomes (1, 0)
  EXPECT_EQ(d.x, 1);
  EXPECT_EQ(d.y, 0);
  // Internal records answer from their own coordinates, which is why the recorder shows no
  // application callback at the end.
  geometry_record copy = line;  // a copy reads the original's coordinates
  EXPECT_EQ(g_line_point(copy).x, 1);
  EXPECT_EQ(ksl_test::rec().total(), 0);
}

TEST_F(GeometryRecordTest, CircleRadiusScale) {
  ksl_test::geometry app{KSL_CIRCLE, {0, 0}, {1, 0}, 2};
  geometry_record r(&app);
  // The old scale of 7 must not enter the result. The new scale is the wanted radius over the
  // application's own radius, 5 / 2 = 2.5.
  r.config[0].radius_scale = 7;
  g_set_circle_radius(5, r);
  EXPECT_DOUBLE_EQ(r.config[0].radius_scale, 2.5);
  EXPECT_DOUBLE_EQ(g_circle_radius(r), 5);
  g_set_circle_radius(-1, r);  // ignored
  EXPECT_DOUBLE_EQ(g_circle_radius(r), 5);
}

TEST_F(GeometryRecordTest, CommitHandsBackOnlyWhatChanged) {
  ksl_test::geometry circle{KSL_CIRCLE, {0, 0}, {1, 0}, 2};
  geometry_record r(&circle);
  // The application receives the scaled radius, 2 * 1.5 = 3, and no transform, because the rigid
  // part is still the identity.
  r.config[0].radius_scale = 1.5;
  EXPECT_EQ(g_commit(r), TRUE);
  EXPECT_EQ(ksl_test::rec().count("transform"), 0);
  ASSERT_EQ(ksl_test::rec().radii.size(), 1u);
  EXPECT_DOUBLE_EQ(ksl_test::rec().radii[0].second, 3);

  ksl_test::reset_recorder();
  ksl_test::geometry point{KSL_POINT, {0, 0}};
  geometry_record p(&point);
  // This shift is small enough to count as no motion, whereas the 2e-8 in the comparison test
  // below is already a change.
  p.config[0].tx = 0.05e-8;  // a rigid identity
  EXPECT_EQ(g_commit(p), TRUE);
  EXPECT_EQ(ksl_test::rec().count("transform"), 0);
  // The sine comes first in this call: the 1 arrives as s in the matrix checked below.
  p.config[0].set_rotation_about({0, 0}, 1, 0);
  p.config[0].translate({4, 5});
  // The transform callback still runs and is recorded. Its refusal only turns the result of the
  // commit into FALSE.
  point.answer = KSL_NOT_DONE;
  EXPECT_EQ(g_commit(p), FALSE);
  ASSERT_EQ(ksl_test::rec().transforms.size(), 1u);
  const auto& m = ksl_test::rec().transforms[0].m;
  EXPECT_EQ(m[0][1], 1);   // s
  EXPECT_EQ(m[1][0], -1);  // -s
  EXPECT_EQ(m[0][2], 4);
  EXPECT_EQ(m[1][2], 5);
  EXPECT_EQ(m[2][2], 1);

  ksl_test::reset_recorder();
  ksl_test::geometry ellipse{KSL_ELLIPSE, {0, 0}, {1, 0}, 4, 2};
  geometry_record e(&ellipse);
  // Only the minor radius goes back, as 2 * 2 = 4. The major scale is still 1, so its setter is
  // not called.
  e.config[0].minor_radius_scale = 2;
  EXPECT_EQ(g_commit(e), TRUE);
  EXPECT_EQ(ksl_test::rec().count("set_major_radius"), 0);
  EXPECT_EQ(ksl_test::rec().count("set_minor_radius"), 1);
  EXPECT_DOUBLE_EQ(ksl_test::rec().radii[0].second, 4);

  geometry_record none;
  g_identify_type(none);
  // A record without geometry has nothing to hand back, and that counts as success.
  EXPECT_EQ(g_commit(none), TRUE);
}

TEST_F(GeometryRecordTest, ConfigurationComparison) {
  ksl_test::geometry point{KSL_POINT, {0, 0}};
  geometry_record p(&point);
  EXPECT_EQ(g_config_changes(p), 0u);
  p.config[1].tx = 2e-8;
  EXPECT_EQ(g_config_changes(p), kFreePosition);
  EXPECT_EQ(kit().configuration_index, 1);  // restored

  ksl_test::geometry line{KSL_LINE, {0, 0}, {1, 0}};
  geometry_record l(&line);
  l.config[1].rotate(1e-3);
  EXPECT_EQ(g_config_changes(l), kFreePosition | kFreeDirection);
  // Setting the translation also drops the rotation made above, otherwise the direction would
  // still be reported as changed.
  l.config[1].set_translation({5, 0});  // slides along itself: same line
  EXPECT_EQ(g_config_changes(l), 0u);
  // A shift across the line moves it, but its direction stays, so only the position bit is set.
  l.config[1].set_translation({0, 1});
  EXPECT_EQ(g_config_changes(l), kFreePosition);

  ksl_test::geometry circle{KSL_CIRCLE, {0, 0}, {1, 0}, 3};
  geometry_record c(&circle);
  c.config[1].radius_scale = 2;
  EXPECT_EQ(g_config_changes(c), kFreeRadius);
  // The circle still differs in radius here. This variant answers 0 regardless.
  EXPECT_EQ(no_config_changes(c), 0u);
}

TEST_F(GeometryRecordTest, GenericPosition) {
  transform_record t;
  double radius_offset = 0, minor_offset = 0;
  generic_transform(0.1, 1.0, &t, &radius_offset, &minor_offset);
  EXPECT_NEAR(t.angle(), 5.97531e-05, 1e-12);
  EXPECT_NEAR(t.tx, 0.00429, 1e-5);
  EXPECT_NEAR(t.ty, 0.00593, 1e-5);

  ksl_test::geometry circle{KSL_CIRCLE, {0, 0}, {1, 0}, 3};
  geometry_record c(&circle);
  // With index 2 the perturbation is written to config[1], so config[0] must remain the identity.
  // The radius moves from 3 by about 0.0067.
  kit().configuration_index = 2;
  g_generic_position(c, 0.1, 1.0, 0);
  EXPECT_NEAR(g_circle_radius(c), 3.00670786, 1e-8);
  EXPECT_TRUE(c.config[0].is_identity());  // configuration 1 untouched
}

}  // namespace
}  // namespace ksl
