// The ellipse example: a point kept at a distance from a fixed ellipse and
// from the origin, and a line touching the ellipse at an angle to the base
// line, are placed in closed form by the curve placements, well defined.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

constexpr double kPi = std::numbers::pi;

// The distance of (x, y) from the ellipse x^2/a^2 + y^2/b^2 = 1: the best
// of a fine sampling, refined by Newton on the foot condition
// (E(t) - P) . E'(t) = 0.
double ellipse_distance(double a, double b, double x, double y) {
  double best_t = 0, best = 1e300;
  for (int i = 0; i < 20000; ++i) {
    double t = 2 * kPi * i / 20000;
    double d = std::hypot(a * std::cos(t) - x, b * std::sin(t) - y);
    if (d < best) best = d, best_t = t;
  }
  double t = best_t;
  for (int i = 0; i < 20; ++i) {
    double ex = a * std::cos(t) - x, ey = b * std::sin(t) - y;
    double dx = -a * std::sin(t), dy = b * std::cos(t);
    double g = ex * dx + ey * dy;
    double dg = dx * dx + dy * dy + ex * (-a * std::cos(t)) + ey * (-b * std::sin(t));
    t -= g / dg;
  }
  return std::hypot(a * std::cos(t) - x, b * std::sin(t) - y);
}

TEST(EllipseSketch, PointAtADistanceAndATangentLine) {
  sketch s;
  std::string error;
  ASSERT_TRUE(read_sketch_file(example("ellipse.sketch"), &s, &error)) << error;
  // As drawn, then re-solved with the offset from the ellipse and the
  // line's angle changed.
  struct row {
    double offset, angle;
  } rows[] = {{3, 60}, {2, 45}};
  for (const row& want : rows) {
    run_options options;
    if (want.offset != 3) options.changes = {{"P_off_E", want.offset}, {"L_tilt", want.angle}};
    run_result r;
    ASSERT_TRUE(run_sketch(s, options, &r, &error)) << error;

    auto values = [&](const char* name) { return r.after[s.find_geometry(name)].values; };
    auto status = [&](const char* name) { return r.after[s.find_geometry(name)].status; };
    for (const char* fixed : {"O", "base", "E"}) EXPECT_EQ(status(fixed), ksl::G_FIXED) << fixed;
    for (const char* placed : {"P", "L"})
      EXPECT_EQ(status(placed), ksl::G_WELL_DEFINED) << placed;
    for (ksl::d_status d : r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);

    // P: 11 from the origin and the offset outside the ellipse
    // x^2/100 + y^2/36 = 1, in the quadrant where it was drawn.
    auto p = values("P");
    EXPECT_NEAR(std::hypot(p[0], p[1]), 11, 1e-9);
    EXPECT_NEAR(ellipse_distance(10, 6, p[0], p[1]), want.offset, 1e-8);
    EXPECT_GT(p[0], 0);
    EXPECT_GT(p[1], 0);

    // L: at the angle to the base and touching the ellipse: a line with
    // unit normal n touches it when its distance from the centre is
    // sqrt(a^2 n.x^2 + b^2 n.y^2).  It stays right of the ellipse, where
    // it was drawn.
    auto l = values("L");
    double len = std::hypot(l[2], l[3]);
    double dx = l[2] / len, dy = l[3] / len;
    EXPECT_NEAR(std::atan2(dy, dx), want.angle * kPi / 180, 1e-9);
    double nx = dy, ny = -dx;
    double support = std::sqrt(100 * nx * nx + 36 * ny * ny);
    EXPECT_NEAR(l[0] * nx + l[1] * ny, support, 1e-8);
  }
}

}  // namespace
}  // namespace sketch
