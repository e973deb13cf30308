// Rigid structures that no construction builds one point at a time: the
// prism of two triangles joined by three bars, solved as a whole and
// carried onto its fixed corner and base.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

struct corner {
  const char* name;
  double x, y;
};
// Where the nine distances put the corners, A fixed and B on the base.
constexpr corner kPrism[] = {{"A", 0, 0},  {"B", 10, 0},  {"C", 4, 7},
                             {"D", 1, 15}, {"E", 11, 14}, {"F", 6, 22}};

void expect_prism_solved(const solved_sketch& x) {
  for (const corner& c : kPrism) {
    const auto& v = x.values(c.name);
    EXPECT_NEAR(v[0], c.x, 1e-7) << c.name;
    EXPECT_NEAR(v[1], c.y, 1e-7) << c.name;
    if (c.name[0] != 'A') {
      EXPECT_EQ(x.status(c.name), ksl::G_WELL_DEFINED) << c.name;
    }
  }
  for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
}

TEST(RigidStructureSketch, ThePrismIsSolvedFromItsDrawing) {
  solved_sketch x;
  ASSERT_TRUE(x.load(example("prism.sketch")));
  expect_prism_solved(x);
}

// Other starts within a tenth of the prism's size: each corner but A off
// by the given step, alternately to either side.
TEST(RigidStructureSketch, ThePrismIsSolvedFromStartsNearIt) {
  for (double step : {-0.4, 0.15, 0.8}) {
    SCOPED_TRACE(step);
    std::ostringstream text;
    int i = 0;
    for (const corner& c : kPrism) {
      double dx = c.name[0] == 'A' ? 0.0 : (i % 2 ? step : -step);
      double dy = c.name[0] == 'A' || c.name[0] == 'B' ? 0.0 : (i % 3 ? -step : step) * 0.7;
      text << "point " << c.name << " " << c.x + dx << " " << c.y + dy << "\n";
      ++i;
    }
    text << "line base 0 0 1 0\nfix A base\ncoincident B_on_base B base\n";
    const char* bars[] = {"AB", "BC", "CA", "DE", "EF", "FD", "AD", "BE", "CF"};
    for (const char* bar : bars) {
      const corner* p = nullptr;
      const corner* q = nullptr;
      for (const corner& c : kPrism) {
        if (c.name[0] == bar[0]) p = &c;
        if (c.name[0] == bar[1]) q = &c;
      }
      char line[128];
      std::snprintf(line, sizeof line, "distance %s %c %c %.17g\n", bar, bar[0], bar[1],
                    std::hypot(p->x - q->x, p->y - q->y));
      text << line;
    }
    std::istringstream in(text.str());
    solved_sketch x;
    std::string error;
    ASSERT_TRUE(parse_sketch(in, "inline", &x.s, &error)) << error;
    ASSERT_TRUE(run_sketch(x.s, {}, &x.r, &error)) << error;
    expect_prism_solved(x);
  }
}

}  // namespace
}  // namespace sketch
