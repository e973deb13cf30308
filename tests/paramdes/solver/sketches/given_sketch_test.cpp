// Given geometry: a free group that the solution moves is carried back so
// that its given geometry lies where the application has it, by one
// anchor (a translation, or a turn and a slide for a line) or by two when
// one of them is point-like (a turn about the first).  A group that holds
// fixed geometry keeps its fixed anchor.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

struct expected_place {
  const char* geometry;
  std::vector<double> values;
};

TEST(GivenSketch, GivenGeometryKeepsItsPlaceAndCarriesItsGroup) {
  // 15 degrees, the direction of L under M at 45 degrees.
  const double c15 = std::cos(15 * kDeg), s15 = std::sin(15 * kDeg);
  // P 5 from Q and from R, which stay 3 apart on the upright x = 4: on the
  // drawn side, 1.5 up and sqrt(25 - 1.5^2) to the left.
  const double px = 4.0 - std::sqrt(25.0 - 2.25);
  const struct {
    const char* text;
    std::vector<expected_place> places;
  } cases[] = {
      // Q given: P takes the whole change of length.
      {"point P 0 0\npoint Q 4 0\ndistance d P Q 5\ngiven Q\n", {{"P", {-1, 0}}, {"Q", {4, 0}}}},
      {"point P 10 10\npoint Q 10 14\ndistance d P Q 5\ngiven Q\n",
       {{"P", {10, 9}}, {"Q", {10, 14}}}},
      // The first of two given points is the first anchor.
      {"point P 0 0\npoint Q 4 0\ndistance d P Q 5\ngiven P Q\n", {{"P", {0, 0}}, {"Q", {5, 0}}}},
      // Two given points that cannot both stay: the first stays, the second
      // keeps its direction from the first.
      {"point P 0 0\npoint Q 4 0\npoint R 4 3\ndistance d P Q 5\ndistance e Q R 3\n"
       "distance f P R 5\ngiven R Q\n",
       {{"P", {px, 1.5}}, {"Q", {4, 0}}, {"R", {4, 3}}}},
      {"point P 0 0\npoint Q 4 0\npoint R 4 3\ndistance d P Q 5\ndistance e Q R 3\n"
       "distance f P R 5\ngiven Q R\n",
       {{"P", {px, 1.5}}, {"Q", {4, 0}}, {"R", {4, 3}}}},
      // A given line is turned back and slid across onto itself; the line
      // 30 degrees from it turns with it.
      {"line L 0 0 1 0\nline M 0 5 1 1\nangle a L M 30\ngiven M\n", {{"M", {0, 5, 1, 1}}}},
      // A given circle: the one it touches comes to it.
      {"circle C 0 0 5\ncircle D 20 0 3\ntangent t C D\ngiven D\n",
       {{"C", {12, 0, 5}}, {"D", {20, 0, 3}}}},
      // A group held by fixed geometry is not carried: G given cannot stay
      // 10 from F, and goes 5 from F towards where it was drawn.
      {"point F 0 0\nfix F\npoint G 6 8\ndistance d F G 5\ngiven G\n",
       {{"F", {0, 0}}, {"G", {3, 4}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    solved_sketch x;
    std::string error;
    ASSERT_TRUE(parse_sketch(in, "inline", &x.s, &error)) << error;
    ASSERT_TRUE(run_sketch(x.s, {}, &x.r, &error)) << error;
    for (const dimension& d : x.s.dimensions) EXPECT_EQ(x.dimension(d.name.c_str()), ksl::D_SOLVED);
    for (const expected_place& e : c.places) {
      const auto& v = x.values(e.geometry);
      if (e.values.size() == 4) {
        // A line: its direction, and its point anywhere along it.
        const double n = std::hypot(v[2], v[3]), m = std::hypot(e.values[2], e.values[3]);
        EXPECT_NEAR(v[2] / n * e.values[3] / m - v[3] / n * e.values[2] / m, 0.0, 1e-9);
        EXPECT_NEAR((v[0] - e.values[0]) * e.values[3] - (v[1] - e.values[1]) * e.values[2], 0.0,
                    1e-9);
        continue;
      }
      for (size_t i = 0; i < e.values.size(); ++i)
        EXPECT_NEAR(v[i], e.values[i], 1e-9) << e.geometry << " " << i;
    }
    if (x.s.find_geometry("L") >= 0) {
      const auto& l = x.values("L");
      const double n = std::hypot(l[2], l[3]);
      EXPECT_NEAR(l[2] / n, c15, 1e-9);
      EXPECT_NEAR(l[3] / n, s15, 1e-9);
    }
  }
}

// A change of value moves the group again, and the given geometry stays.
TEST(GivenSketch, AChangedValueKeepsTheGivenGeometry) {
  std::istringstream in("point P 0 0\npoint Q 4 0\ndistance d P Q 5\ngiven Q\n");
  solved_sketch x;
  std::string error;
  ASSERT_TRUE(parse_sketch(in, "inline", &x.s, &error)) << error;
  run_options options;
  options.changes = {{"d", 6.0}};
  ASSERT_TRUE(run_sketch(x.s, options, &x.r, &error)) << error;
  EXPECT_NEAR(x.values("P")[0], -2.0, 1e-9);
  EXPECT_NEAR(x.values("Q")[0], 4.0, 1e-9);
  EXPECT_EQ(x.dimension("d"), ksl::D_SOLVED);
}

}  // namespace
}  // namespace sketch
