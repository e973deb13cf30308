// Geometry placed by two distances: the corners of a triangle given by its
// sides, and a point given by its distances to two circles, each on the
// side the sketch shows, where a hand computation puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

void solve_file(const char* name, const std::vector<std::pair<std::string, double>>& changes,
                solved_sketch* out) {
  run_options options;
  options.changes = changes;
  ASSERT_TRUE(out->load(example(name), options));
}

void solve_text(const std::string& text, solved_sketch* out) {
  std::istringstream in(text);
  std::string error;
  ASSERT_TRUE(parse_sketch(in, "inline", &out->s, &error)) << error;
  ASSERT_TRUE(run_sketch(out->s, {}, &out->r, &error)) << error;
}

void expect_at(const solved_sketch& x, const char* name, double px, double py) {
  auto v = x.values(name);
  EXPECT_NEAR(v[0], px, 1e-9) << name;
  EXPECT_NEAR(v[1], py, 1e-9) << name;
}

// Sides 4, 5, 3 from A = (0, 0) along the fixed base: B = (4, 0), and C,
// 3 from A and 5 from B, is (0, 3) above the base as drawn.
TEST(TwoDimensionSketch, TriangleOnAFixedCornerAndDirection) {
  solved_sketch x;
  solve_file("right_triangle.sketch", {}, &x);
  EXPECT_EQ(x.status("B"), ksl::G_WELL_DEFINED);
  EXPECT_EQ(x.status("C"), ksl::G_WELL_DEFINED);
  for (ksl::d_status d : x.r.dimension_status) EXPECT_NE(d, ksl::D_NOT_CONSISTENT);
  expect_at(x, "B", 4, 0);
  expect_at(x, "C", 0, 3);

  // A longer base: C = (a, h) with a = (3^2 - 5^2 + 6^2) / 12.
  solved_sketch y;
  solve_file("right_triangle.sketch", {{"ab", 6.0}}, &y);
  double a = (9.0 - 25.0 + 36.0) / 12.0;
  expect_at(y, "B", 6, 0);
  expect_at(y, "C", a, std::sqrt(9.0 - a * a));
}

// Only A fixed: the triangle keeps the drawn direction of AB and the side
// of C, and may still turn about A.
TEST(TwoDimensionSketch, TriangleOnAFixedCornerKeepsTheDrawnSide) {
  for (double cy : {3.5, -3.5}) {
    solved_sketch x;
    solve_text("point A 0 0\npoint B 5 0.5\npoint C 1 " + std::to_string(cy) +
                   "\nfix A\ndistance ab A B 4\ndistance bc B C 5\ndistance ca C A 3\n",
               &x);
    EXPECT_EQ(x.status("A"), ksl::G_FIXED);
    // B along the drawn (5, 0.5); C a quarter turn from it, on the drawn side.
    double n = std::sqrt(25.25), ux = 5 / n, uy = 0.5 / n;
    expect_at(x, "B", 4 * ux, 4 * uy);
    double side = cy > 0 ? 1.0 : -1.0;
    expect_at(x, "C", -3 * uy * side, 3 * ux * side);
  }
}

// Distances to the rims: P is 6 from the centre (0, 0) and 5 from (6, 0),
// so x = (36 - 25 + 36) / 12 and y = +-sqrt(36 - x^2), on the drawn side.
TEST(TwoDimensionSketch, PointByDistancesToTwoCircles) {
  double px = 47.0 / 12.0, py = std::sqrt(36.0 - px * px);
  solved_sketch x;
  solve_file("two_circles_point.sketch", {}, &x);
  EXPECT_EQ(x.status("P"), ksl::G_WELL_DEFINED);
  for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
  expect_at(x, "P", px, py);

  solved_sketch below;
  solve_text("circle left 0 0 2\ncircle right 6 0 3\npoint P 3 -3\nfix left right\n"
             "distance to_left left P 4\ndistance to_right right P 2\n",
             &below);
  expect_at(below, "P", px, -py);

  // Closer to the right circle: 6 and 4 from the centres.
  solved_sketch y;
  solve_file("two_circles_point.sketch", {{"to_right", 1.0}}, &y);
  double qx = (36.0 - 16.0 + 36.0) / 12.0;
  expect_at(y, "P", qx, std::sqrt(36.0 - qx * qx));
}

// A circle whose radius is free, tied by two dimensions: the radius stays
// when it can, and otherwise the circle goes to the member of the family
// the two leave nearest its drawing (not the one at which the loci touch).
TEST(TwoDimensionSketch, CircleByTwoDimensionsChangesItsRadiusOnlyWhenItMust) {
  struct circle_case {
    const char* why;
    const char* text;
    double x, y, r;  // where the circle k ends (or the member where the loci touch)
    bool touching = false;
  };
  const circle_case cases[] = {
      {"rims 3 from two points 10 apart: radius 1 would need centre distances 4 and 4, too "
       "short; radius 2 makes them 5 and 5, touching at (5, 0)",
       "point A 0 0\npoint B 10 0\ncircle k 4 2 1\nfix A B\n"
       "distance da A k 3\ndistance db B k 3\n",
       5, 0, 2, true},
      {"rim 1 from (0, 4) and tangent to the x axis: the centre (0, r) is 1 + r from the "
       "point, so 4 - r = 1 + r and r = 1.5",
       "point A 0 4\nline x 0 0 1 0\ncircle k 1 2 1\nfix A x\n"
       "distance da A k 1\ntangent tx x k\n",
       0, 1.5, 1.5, true},
      {"tangent to both axes with its radius kept: the centre moves to (1, 1)",
       "line x 0 0 1 0\nline y 0 0 0 1\ncircle k 2 2 1\nfix x y\n"
       "tangent tx x k\ntangent ty y k\n",
       1, 1, 1},
      {"concentric with a fixed point and 3 from the rim to a point 10 away: the centre "
       "stays on the point and the radius becomes 7",
       "point A 0 0\npoint B 10 0\ncircle k 1 1 2\nfix A B\n"
       "concentric at A k\ndistance gap B k 3\n",
       0, 0, 7},
  };
  for (const circle_case& c : cases) {
    SCOPED_TRACE(c.why);
    solved_sketch x;
    solve_text(c.text, &x);
    auto k = x.values("k");
    for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
    if (c.touching) {
      // The radius the loci just touch at is one member of a family the
      // two leave; the circle goes to the member nearest its drawing.
      const auto& drawn = x.s.geometries.at(x.s.find_geometry("k")).values;
      EXPECT_LT(std::hypot(k[0] - drawn[0], k[1] - drawn[1], k[2] - drawn[2]),
                std::hypot(c.x - drawn[0], c.y - drawn[1], c.r - drawn[2]) - 0.05);
      EXPECT_EQ(x.status("k"), ksl::G_UNDER_DEFINED);
      continue;
    }
    EXPECT_NEAR(k[0], c.x, 1e-9);
    EXPECT_NEAR(k[1], c.y, 1e-9);
    EXPECT_NEAR(k[2], c.r, 1e-9);
  }
}

}  // namespace
}  // namespace sketch
