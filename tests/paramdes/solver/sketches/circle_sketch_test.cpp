// Circles whose centre and radius are both placed by three dimensions: a
// circle through three points and a circle touching two lines at a
// distance from a point, solved as drawn and after a change of value,
// where a hand computation puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

struct solved_circle : solved_sketch {
  solved_circle(const char* name, const run_options& options = {}) { load(example(name), options); }
  void expect_circle(double x, double y, double radius) const {
    int k = s.find_geometry("K");
    ASSERT_TRUE(ran && k >= 0 && k < static_cast<int>(r.after.size()));
    EXPECT_EQ(r.after[k].status, ksl::G_WELL_DEFINED);
    for (ksl::d_status d : r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
    const auto& v = r.after[k].values;
    EXPECT_NEAR(v[0], x, 1e-9);
    EXPECT_NEAR(v[1], y, 1e-9);
    EXPECT_NEAR(v[2], radius, 1e-9);
  }
};

TEST(CircleSketch, ThroughThreePoints) {
  // The circle through (0, 0), (8, 0) and (0, 6).
  solved_circle drawn("circle_three_points.sketch");
  drawn.expect_circle(4, 3, 5);

  // A drawn outside the circle and now 1 from its rim: the centre moves up
  // the bisector of B and C, (4, 3) + s (0.6, 0.8), with R^2 = 25 + s^2 and
  // |X - A| = R + 1, so 88.16 s^2 - 19.2 s - 99 = 0.
  run_options change;
  change.changes.push_back({"K_through_A", 1.0});
  solved_circle moved("circle_three_points.sketch", change);
  double s = (19.2 + std::sqrt(19.2 * 19.2 + 4 * 88.16 * 99)) / (2 * 88.16);
  moved.expect_circle(4 + 0.6 * s, 3 + 0.8 * s, std::sqrt(25 + s * s));
}

TEST(CircleSketch, TouchingTwoLinesAtADistanceFromAPoint) {
  // In the corner of the axes the centre is (R, R); the rim d from
  // (10, 10) gives sqrt(2) (10 - R) = R + d, the smaller of the two circles
  // as drawn.
  auto radius = [](double d) { return (10 * std::sqrt(2.0) - d) / (1 + std::sqrt(2.0)); };
  solved_circle drawn("circle_tangent_lines.sketch");
  drawn.expect_circle(radius(2), radius(2), radius(2));

  run_options change;
  change.changes.push_back({"K_from_P", 3.0});
  solved_circle moved("circle_tangent_lines.sketch", change);
  moved.expect_circle(radius(3), radius(3), radius(3));
}

// A circle through the point P, 90 along the fixed axis from O, touching
// the axis at P, and an upright line touching the circle; in the second
// drawing a second circle touches the upright and a top line 60 above the
// axis, as at the corners of a bracket.  A new radius of 15 lifts the
// first centre to (90, 15), moves the upright out to x = 105 and, with the
// second radius 15 too, puts that centre at (90, 45), whether the radii are
// drawn as 15 or changed to it from 10: the circle's structure is scaled
// before the block it sits in is carried back onto P and the axis, and a
// copy of the circle that a block places the upright from takes the new
// radius first.
TEST(CircleSketch, ANewRadiusLiftsACircleTouchingTheAxisAtADrivenPoint) {
  auto text = [](double radius, bool second) {
    std::ostringstream out;
    out << "point O 0 0\nline xaxis 0 0 1 0\npoint P 90 0\ncircle C 90 10 10\n"
           "line side 100 30 0 1\ncoincident P_on_x P xaxis\ncoincident P_on_C P C\n"
           "tangent C_base xaxis C\ntangent C_side side C\nperpendicular side_v side xaxis\n"
           "distance reach O P 90 dir 1 0\nfix O xaxis\nradius r C "
        << radius << "\n";
    if (second)
      out << "line top 50 60 -1 0\ncircle U 90 50 10\ntangent U_side side U\n"
             "tangent U_top top U\nparallel top_level top xaxis\n"
             "distance height xaxis top 60\nradius ru U "
          << radius << "\n";
    return out.str();
  };
  struct drawn {
    bool second;
    double radius_in_file;
  };
  const drawn cases[] = {{false, 15.0}, {false, 10.0}, {true, 15.0}, {true, 10.0}};
  for (const drawn& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.second ? "two circles" : "one circle") << ", radius "
                                    << c.radius_in_file << " in the file");
    run_options options;
    if (c.radius_in_file != 15.0) {
      options.changes.push_back({"r", 15.0});
      if (c.second) options.changes.push_back({"ru", 15.0});
    }
    solved_sketch x;
    std::istringstream in(text(c.radius_in_file, c.second));
    std::string error;
    ASSERT_TRUE(parse_sketch(in, "inline", &x.s, &error)) << error;
    ASSERT_TRUE(run_sketch(x.s, options, &x.r, &error)) << error;
    const auto& p = x.values("P");
    const auto& k = x.values("C");
    const auto& side = x.values("side");
    EXPECT_NEAR(p[0], 90.0, 1e-9);
    EXPECT_NEAR(p[1], 0.0, 1e-9);
    EXPECT_NEAR(k[0], 90.0, 1e-9);
    EXPECT_NEAR(k[1], 15.0, 1e-9);
    EXPECT_NEAR(k[2], 15.0, 1e-9);
    EXPECT_NEAR(side[0], 105.0, 1e-9);
    EXPECT_NEAR(side[2] / std::hypot(side[2], side[3]), 0.0, 1e-9);
    if (c.second) {
      const auto& u = x.values("U");
      EXPECT_NEAR(u[0], 90.0, 1e-9);
      EXPECT_NEAR(u[1], 45.0, 1e-9);
      EXPECT_NEAR(u[2], 15.0, 1e-9);
    }
    for (const char* g : {"P", "C", "side"}) EXPECT_NE(x.status(g), ksl::G_NOT_CONSISTENT) << g;
    for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
  }
}

}  // namespace
}  // namespace sketch
