// The example drawings under examples/sketches, solved as drawn and after
// the change each one names, against positions computed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

constexpr double kTol = 1e-6;

std::string drawing(const std::string& name) {
  std::string path = TARVEX_SOURCE_DIR;
  path += "/examples/sketches/";
  path += name;
  return path + ".sketch";
}

// The change an example's "# change: NAME=VALUE" line names.
std::pair<std::string, double> named_change(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("# change: ", 0) == 0) {
      std::string c = line.substr(10);
      size_t eq = c.find('=');
      return {c.substr(0, eq), std::stod(c.substr(eq + 1))};
    }
  return {"", 0.0};
}

// One example, solved as drawn (changed = false) or after its change.
struct solved : solved_sketch {
  solved(const std::string& name, bool changed) {
    std::string path = drawing(name);
    run_options options;
    if (changed) {
      auto c = named_change(path);
      EXPECT_FALSE(c.first.empty()) << name << " names no change";
      options.changes.push_back(c);
    }
    load(path, options);
  }
  ksl::d_status dim(const char* name) const { return dimension(name); }

  // Every geometry fixed or well defined, every dimension solved.
  void expect_well_defined() const {
    for (size_t i = 0; i < r.after.size(); ++i)
      EXPECT_TRUE(r.after[i].status == ksl::G_FIXED || r.after[i].status == ksl::G_WELL_DEFINED)
          << s.geometries[i].name << " " << r.after[i].status;
    for (size_t i = 0; i < r.dimension_status.size(); ++i)
      EXPECT_EQ(r.dimension_status[i], ksl::D_SOLVED) << s.dimensions[i].name;
  }
  void expect_point(const char* name, double x, double y) const {
    EXPECT_NEAR(values(name)[0], x, kTol) << name;
    EXPECT_NEAR(values(name)[1], y, kTol) << name;
  }
  void expect_circle(const char* name, double x, double y, double radius) const {
    expect_point(name, x, y);
    EXPECT_NEAR(values(name)[2], radius, kTol) << name;
  }
  // A line through (x, y) in the direction of the angle (degrees, modulo 180).
  void expect_line(const char* name, double x, double y, double degrees) const {
    const auto& v = values(name);
    double len = std::hypot(v[2], v[3]);
    double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    EXPECT_NEAR(std::fabs(v[2] * s - v[3] * c) / len, 0.0, kTol) << name << " direction";
    EXPECT_NEAR((x - v[0]) * v[3] - (y - v[1]) * v[2], 0.0, kTol * len) << name << " position";
  }
};

double distance(const geometry_values& a, const geometry_values& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

TEST(ExampleDrawings, PlateWithAPatternOfHoles) {
  for (bool changed : {false, true}) {
    solved p("plate", changed);
    p.expect_well_defined();
    double width = changed ? 120 : 100;
    p.expect_line("left", 0, 0, 90);
    p.expect_line("right", width, 0, 90);
    p.expect_line("top", 0, 60, 0);
    const char* holes[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
    for (int i = 0; i < 6; ++i)
      p.expect_circle(holes[i], 20 + 30 * (i % 3), i < 3 ? 15 : 45, 5);
  }
}

TEST(ExampleDrawings, SlotOfTwoArcsTangentToTwoLines) {
  for (bool changed : {false, true}) {
    solved p("slot", changed);
    p.expect_well_defined();
    p.expect_line("top", 0, 20, 0);
    p.expect_circle("C1", 15, 10, 10);
    p.expect_circle("C2", changed ? 85 : 65, 10, 10);
  }
}

TEST(ExampleDrawings, TriangleByThreeSides) {
  for (bool changed : {false, true}) {
    solved p("triangle", changed);
    p.expect_well_defined();
    double bc = changed ? 35 : 30;
    double x = (40.0 * 40 - bc * bc + 50.0 * 50) / (2 * 50);
    p.expect_point("B", 50, 0);
    p.expect_point("C", x, std::sqrt(40.0 * 40 - x * x));  // above the base, as drawn
  }
}

TEST(ExampleDrawings, BoltCircleOfEqualHoles) {
  for (bool changed : {false, true}) {
    solved p("bolt_circle", changed);
    p.expect_well_defined();
    double pitch = changed ? 50 : 40;
    p.expect_circle("pitch", 0, 0, pitch);
    const char* holes[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
    for (int i = 0; i < 6; ++i) {
      double a = (30 + 60 * i) * kDeg;
      p.expect_circle(holes[i], pitch * std::cos(a), pitch * std::sin(a), 4);
    }
  }
}

TEST(ExampleDrawings, SymmetricBracket) {
  for (bool changed : {false, true}) {
    solved p("bracket", changed);
    p.expect_well_defined();
    p.expect_line("left", -40, 0, 90);
    p.expect_line("right", 40, 0, 90);
    p.expect_line("top", 0, changed ? 60 : 50, 0);
    p.expect_circle("H1", -25, 30, 6);
    p.expect_circle("H2", 25, 30, 6);
  }
}

TEST(ExampleDrawings, FourBarLinkageLeftUnderDefined) {
  for (bool changed : {false, true}) {
    solved p("linkage", changed);
    EXPECT_EQ(p.status("B"), ksl::G_UNDER_DEFINED);
    EXPECT_EQ(p.status("C"), ksl::G_UNDER_DEFINED);
    for (const char* d : {"crank", "coupler", "rocker"}) EXPECT_EQ(p.dim(d), ksl::D_SOLVED) << d;
    EXPECT_NEAR(distance(p.values("A"), p.values("B")), changed ? 25 : 20, kTol);
    EXPECT_NEAR(distance(p.values("B"), p.values("C")), 50, kTol);
    EXPECT_NEAR(distance(p.values("D"), p.values("C")), 40, kTol);
  }
}

TEST(ExampleDrawings, RectangleOverDefinedByOneDimension) {
  for (bool changed : {false, true}) {
    solved p("rectangle_over", changed);
    // The dimension given last is the conflict, given up alone; the rest
    // is solved by the first width.
    EXPECT_EQ(p.dim("width_again"), ksl::D_NOT_CONSISTENT);
    for (const char* d : {"left_at_O", "left_square", "top_level", "height", "right_square", "width"})
      EXPECT_EQ(p.dim(d), ksl::D_SOLVED) << d;
    for (const char* g : {"left", "top", "right"}) EXPECT_EQ(p.status(g), ksl::G_WELL_DEFINED) << g;
    p.expect_line("top", 0, changed ? 30 : 25, 0);
    p.expect_line("right", 40, 0, 90);
  }
}

}  // namespace
}  // namespace sketch
