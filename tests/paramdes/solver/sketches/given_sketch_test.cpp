// Given geometry: the rest of its group is placed around it, and a free
// group that the solution moves is carried back so that its given geometry
// lies where the application has it, by one anchor (a translation, or a
// turn and a slide for a line) or by two when one of them is point-like (a
// turn about the first).  A group that holds fixed geometry keeps its fixed
// anchor, and its given geometry stays wherever the group's freedoms allow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// A group that holds fixed geometry and still has the freedoms to leave its
// given geometry where it was drawn: the given geometry stays and the rest
// is placed around it, turned and moved alike, and again after a change.
// Where the freedoms do not suffice, the given geometry goes to the nearest
// place the dimensions leave it, the second of two given before the first,
// and the statuses tell what is determined; no dimension gives way.
TEST(GivenSketch, GivenGeometryStaysInAGroupWithFixedGeometry) {
  const double c30 = std::cos(30 * kDeg), s30 = std::sin(30 * kDeg);
  const double r27 = std::sqrt(27.0), r20 = std::sqrt(20.0), h = 5.0 / std::sqrt(2.0);
  // P slides on the fixed base, 5 from Q.
  const std::string slide =
      "line base 0 0 1 0\nfix base\npoint P 1 0\npoint Q 4 3\n"
      "coincident P_on_base P base\ndistance d P Q 5\n";
  // The same turned by 30 degrees about the origin and moved by (10, -5).
  auto turned = [&](double x, double y) -> std::vector<double> {
    return {10 + x * c30 - y * s30, -5 + x * s30 + y * c30};
  };
  auto text_of = [](const std::vector<double>& p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g %.17g", p[0], p[1]);
    return std::string(buffer);
  };
  const std::string slide_turned =
      "line base 10 -5 " + text_of({c30, s30}) +
      "\nfix base\npoint P " + text_of(turned(1, 0)) + "\npoint Q " + text_of(turned(4, 3)) +
      "\ncoincident P_on_base P base\ndistance d P Q 5\ngiven Q\n";
  // Two given points 5 from P: R drawn off that circle, or on it.
  const std::string two = slide + "point R -2 4\ndistance e P R 5\n";
  const std::string two_on = slide + "point R -3 4\ndistance e P R 5\n";
  // Q drawn 6 above the base cannot stay 5 from a point of it; drawn
  // upright or turned, it moves.  Beside it, the same drawn within reach
  // keeps its given point.
  const std::string far = "point P 0.4 0.2\npoint Q 4 6\ncoincident P_on_base P base\n"
                          "distance d P Q 5\ngiven Q\n";
  const std::string far_turned =
      "line base 10 -5 " + text_of({c30, s30}) + "\nfix base\npoint P " +
      text_of(turned(0.4, 0.2)) + "\npoint Q " + text_of(turned(4, 6)) +
      "\ncoincident P_on_base P base\ndistance d P Q 5\ngiven Q\n";
  const std::string beside = "point P2 21 0\npoint Q2 24 3\ncoincident P2_on_base P2 base\n"
                             "distance d2 P2 Q2 5\ngiven Q2\n";
  const auto under = ksl::G_UNDER_DEFINED;
  const struct {
    std::string text;
    double d;  // a new value of d, or 0 for none
    std::vector<expected_place> places;
    std::vector<std::pair<const char*, ksl::g_status>> statuses;
  } cases[] = {
      {slide + "given Q\n", 0, {{"P", {0, 0}}, {"Q", {4, 3}}}, {{"P", under}, {"Q", under}}},
      {slide_turned, 0, {{"P", turned(0, 0)}, {"Q", turned(4, 3)}}, {}},
      {slide + "given Q\n", 6, {{"P", {4 - r27, 0}}, {"Q", {4, 3}}}, {}},
      {slide_turned, 6, {{"P", turned(4 - r27, 0)}, {"Q", turned(4, 3)}}, {}},
      // A given line through which P lies 5 from the fixed F.
      {"point F 0 0\nfix F\nline L 0 4 1 0\npoint P 2 4\ncoincident P_on_L P L\n"
       "distance d F P 5\ngiven L\n",
       0, {{"L", {0, 4, 1, 0}}, {"P", {3, 4}}}, {{"L", under}}},
      {"point F 0 0\nfix F\nline L 0 4 1 0\npoint P 2 4\ncoincident P_on_L P L\n"
       "distance d F P 5\ngiven L\n",
       6, {{"L", {0, 4, 1, 0}}, {"P", {r20, 4}}}, {}},
      // A given circle on the fixed base: the upright tangent comes to it.
      {"line base 0 0 1 0\nfix base\ncircle C 2 3 3\nline M 6 0 0 1\ntangent t1 C base\n"
       "tangent t2 C M\nperpendicular p M base\ngiven C\n",
       0, {{"C", {2, 3, 3}}, {"M", {5, 0, 0, 1}}}, {{"C", under}}},
      // A given circle and a line through the fixed F: the line turns to
      // the nearer of the two tangents from F.
      {"point F 0 0\nfix F\nline M 0 0 1 0.2\ncircle C 5 3 3\ncoincident F_on_M F M\n"
       "tangent t C M\ngiven C\n",
       0, {{"C", {5, 3, 3}}, {"M", {0, 0, 1, 0}}}, {}},
      // Two given: Q keeps P at the origin, and R, second, goes to the
      // nearest place 5 from P; given the other way round R stays and Q
      // goes.  Drawn where both can stay, both stay.
      {two + "given Q R\n", 0,
       {{"P", {0, 0}}, {"Q", {4, 3}}, {"R", {-5 / r20 * 2, 5 / r20 * 4}}}, {}},
      {two + "given R Q\n", 0, {{"P", {1, 0}}, {"Q", {1 + h, h}}, {"R", {-2, 4}}}, {}},
      {two_on + "given Q R\n", 0, {{"P", {0, 0}}, {"Q", {4, 3}}, {"R", {-3, 4}}}, {}},
      // Q cannot stay 4 from the base: it goes up to it, and P follows.
      {slide + "distance e Q base 4\ngiven Q\n", 0, {{"P", {1, 0}}, {"Q", {4, 4}}},
       {{"Q", under}}},
      // The given geometry cannot stay where drawn: it moves to a solution
      // rather than leave its group unsolved, alone in its group.
      {"line base 0 0 1 0\nfix base\n" + far, 0, {}, {{"P", under}, {"Q", under}}},
      {far_turned, 0, {}, {{"P", under}, {"Q", under}}},
      {slide + "given Q\n", 2, {}, {{"P", under}, {"Q", under}}},
      {"point O 0 0\nfix O\nline L 0 10 1 0.5\npoint P 5 12\ncoincident P_on_L P L\n"
       "distance d O P 6\ngiven L\n",
       0, {}, {{"L", under}, {"P", under}}},
      {"line base 0 0 1 0\nfix base\n" + far + beside, 0, {{"P2", {20, 0}}, {"Q2", {24, 3}}},
       {{"Q", under}, {"Q2", under}}},
      // The fixed geometry determines Q: it goes to the nearer place.
      {"point F 0 0\nline base 0 0 1 0\nfix F base\npoint Q 4 3.5\ndistance a F Q 6\n"
       "distance e Q base 3\ngiven Q\n",
       0, {{"Q", {r27, 3}}}, {{"Q", ksl::G_WELL_DEFINED}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.d != 0 ? "with d " + std::to_string(c.d) : std::string()));
    std::istringstream in(c.text);
    solved_sketch x;
    std::string error;
    ASSERT_TRUE(parse_sketch(in, "inline", &x.s, &error)) << error;
    run_options options;
    if (c.d != 0) options.changes = {{"d", c.d}};
    ASSERT_TRUE(run_sketch(x.s, options, &x.r, &error)) << error;
    for (const dimension& d : x.s.dimensions)
      EXPECT_EQ(x.dimension(d.name.c_str()), ksl::D_SOLVED) << d.name;
    for (const expected_place& e : c.places) {
      const auto& v = x.values(e.geometry);
      if (e.values.size() == 4) {
        const double n = std::hypot(v[2], v[3]), m = std::hypot(e.values[2], e.values[3]);
        EXPECT_NEAR(v[2] / n * e.values[3] / m - v[3] / n * e.values[2] / m, 0.0, 1e-9)
            << e.geometry;
        EXPECT_NEAR(((v[0] - e.values[0]) * e.values[3] - (v[1] - e.values[1]) * e.values[2]) / m,
                    0.0, 1e-9)
            << e.geometry;
        continue;
      }
      for (size_t i = 0; i < e.values.size(); ++i)
        EXPECT_NEAR(v[i], e.values[i], 1e-9) << e.geometry << " " << i;
    }
    for (const auto& [name, status] : c.statuses) EXPECT_EQ(x.status(name), status) << name;
  }
}

}  // namespace
}  // namespace sketch
