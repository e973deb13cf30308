// The parallelogram example: two pairs of parallel lines at given widths
// and the angle between the pairs, on one fixed corner or on none.  The
// lines are placed in closed form one by one: the left side keeps its drawn
// direction, the bottom turns to the angle, and top and right follow at
// their widths on the sides they were drawn on.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

struct line_values {
  double px, py, ux, uy;  // a point and the unit direction
};

line_values line_of(const geometry_values& v) {
  double n = std::hypot(v[2], v[3]);
  return {v[0], v[1], v[2] / n, v[3] / n};
}

// Signed distance of a point from a line, positive to the left of its
// direction.
double offset(double x, double y, const line_values& l) {
  return l.ux * (y - l.py) - l.uy * (x - l.px);
}

// Checks the parallelogram against the figure worked by hand: left through
// the corner along (0.4, 1); bottom through the corner at 70 degrees
// clockwise of it; top parallel to bottom at height h above it; right
// parallel to left at width w, on the side away from the corner.
void expect_parallelogram(const solved_sketch& x, double h, double w, double corner_x,
                          double corner_y) {
  const double left_angle = std::atan2(1.0, 0.4);
  const double bottom_angle = left_angle - 70.0 * std::numbers::pi / 180.0;
  line_values left = line_of(x.values("left"));
  line_values bottom = line_of(x.values("bottom"));
  line_values top = line_of(x.values("top"));
  line_values right = line_of(x.values("right"));
  EXPECT_NEAR(left.ux, std::cos(left_angle), 1e-9);
  EXPECT_NEAR(left.uy, std::sin(left_angle), 1e-9);
  EXPECT_NEAR(bottom.ux, std::cos(bottom_angle), 1e-9);
  EXPECT_NEAR(bottom.uy, std::sin(bottom_angle), 1e-9);
  // Both sides through the corner.
  EXPECT_NEAR(offset(corner_x, corner_y, left), 0.0, 1e-9);
  EXPECT_NEAR(offset(corner_x, corner_y, bottom), 0.0, 1e-9);
  // Parallel partners at their widths: top on bottom's left (above),
  // right on left's right.
  EXPECT_NEAR(top.ux * bottom.uy - top.uy * bottom.ux, 0.0, 1e-9);
  EXPECT_NEAR(right.ux * left.uy - right.uy * left.ux, 0.0, 1e-9);
  EXPECT_NEAR(offset(top.px, top.py, bottom), h, 1e-9);
  EXPECT_NEAR(offset(right.px, right.py, left), -w, 1e-9);
}

TEST(ConstructionSketch, ParallelogramOnAFixedCorner) {
  solved_sketch x;
  ASSERT_TRUE(x.load(example("parallelogram.sketch")));
  EXPECT_EQ(x.status("A"), ksl::G_FIXED);
  for (const char* line : {"bottom", "left", "top", "right"})
    EXPECT_EQ(x.status(line), ksl::G_UNDER_DEFINED) << line;  // it may turn about A
  for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
  expect_parallelogram(x, 3.0, 4.0, 0.0, 0.0);

  // New widths: the same angle and sides, the partners moved out.
  solved_sketch changed;
  run_options o;
  o.changes = {{"height", 4.5}, {"width", 2.5}};
  ASSERT_TRUE(changed.load(example("parallelogram.sketch"), o));
  for (ksl::d_status d : changed.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
  expect_parallelogram(changed, 4.5, 2.5, 0.0, 0.0);
}

TEST(ConstructionSketch, FreeParallelogramKeepsItsCorner) {
  // Without the fixed point the same pairs are placed; the corner point
  // still lies on both sides, where it was drawn.
  sketch s;
  std::string error;
  ASSERT_TRUE(read_sketch_file(example("parallelogram.sketch"), &s, &error)) << error;
  s.fixes.clear();
  solved_sketch x;
  x.s = s;
  ASSERT_TRUE(x.ran = run_sketch(x.s, {}, &x.r, &error)) << error;
  for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
  geometry_values a = x.values("A");
  EXPECT_EQ(x.status("A"), ksl::G_UNDER_DEFINED);
  expect_parallelogram(x, 3.0, 4.0, a[0], a[1]);
}

}  // namespace
}  // namespace sketch
