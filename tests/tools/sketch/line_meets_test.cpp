// Where lines meet inside a box: the outermost places along each line, from
// the lines kept by direction and offset, are those found by testing the
// line against every other line.
#include "tools/sketch/line_meets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tools/sketch/sketch_measure.h"

namespace sketch {
namespace {

struct reach {
  double lo = 0, hi = 0;
};

// The least and the greatest place along line i, starting from 0.
reach along(const std::vector<app_geometry>& gs, size_t i, ksl::vec at, reach r) {
  ksl::vec d = unit_direction(gs[i]);
  double t = (at.x - gs[i].values[0]) * d.x + (at.y - gs[i].values[1]) * d.y;
  return {std::min(r.lo, t), std::max(r.hi, t)};
}

void expect_same_as_every_pair(const std::vector<geometry>& lines, const model_box& box) {
  std::vector<app_geometry> gs;
  for (const geometry& g : lines) gs.push_back({&g, g.type, geometry_values(g.values)});
  const line_meets meets(gs, box);
  for (size_t i = 0; i < gs.size(); ++i) {
    if (gs[i].type != ksl::KSL_LINE) continue;  // only lines are bounded by meets
    reach every, kept;
    for (size_t j = 0; j < gs.size(); ++j) {
      ksl::vec at;
      if (j != i && gs[j].type == ksl::KSL_LINE && lines_meet(gs[i], gs[j], &at) && box.holds(at))
        every = along(gs, i, at, every);
    }
    meets.outermost(i, [&](ksl::vec at) { kept = along(gs, i, at, kept); });
    EXPECT_EQ(every.lo, kept.lo) << lines[i].name;
    EXPECT_EQ(every.hi, kept.hi) << lines[i].name;
  }
}

geometry line(double x, double y, double dx, double dy) {
  static int n = 0;
  return {"L" + std::to_string(n++), ksl::KSL_LINE, {x, y, dx, dy}, 0};
}

// Few directions, many lines each (a grid of rectangles, drawn a little
// turned), lines through the box's corners and along its border, exactly
// parallel pairs, a point among them; then lines in any direction.
TEST(LineMeets, OutermostPlacesAreThoseOfEveryPair) {
  const model_box box{-50, -40, 250, 160};
  std::vector<geometry> grid;
  for (int k = 0; k < 40; ++k) {
    grid.push_back(line(0, 5.0 * k, 1, 0.02));
    grid.push_back(line(7.5 * k, 0, 0.03, 1));
    grid.push_back(line(7.5 * k + 3, 0, 0.03, 1));
  }
  grid.push_back(line(-50, -40, 1, 1));     // through two corners
  grid.push_back(line(-50, 160, 1, 0));     // along the top border
  grid.push_back(line(250, 0, 0, 1));       // along the right border
  grid.push_back(line(-50, -40, 1, 0.02));  // parallel to the rows, below them
  grid.push_back(line(1e6, 0, 1, 1e-10));   // nearly parallel to the rows, far off
  grid.push_back({"P", ksl::KSL_POINT, {1, 1}, 0});
  expect_same_as_every_pair(grid, box);

  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(-100, 300), turn(0, 2 * 3.141592653589793);
  std::vector<geometry> any;
  for (int k = 0; k < 150; ++k) {
    double a = k % 3 == 0 ? 0.25 * (k % 4) : turn(random);
    any.push_back(line(at(random), at(random), std::cos(a), std::sin(a)));
  }
  expect_same_as_every_pair(any, box);
}

}  // namespace
}  // namespace sketch
