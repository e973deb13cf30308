// The chain example: a fixed corner and points and lines each tied by two
// dimensions to what came before are placed in closed form, well defined,
// where a hand computation puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

TEST(ChainSketch, EveryGeometryWellDefinedWhereTheHandPutsIt) {
  sketch s;
  std::string error;
  ASSERT_TRUE(read_sketch_file(example("chain.sketch"), &s, &error)) << error;
  run_result r;
  ASSERT_TRUE(run_sketch(s, {}, &r, &error)) << error;

  auto values = [&](const char* name) { return r.after[s.find_geometry(name)].values; };
  auto status = [&](const char* name) { return r.after[s.find_geometry(name)].status; };
  auto direction = [&](const char* name) {
    auto v = values(name);
    return std::atan2(v[3], v[2]);
  };
  for (const char* fixed : {"O", "base"}) EXPECT_EQ(status(fixed), ksl::G_FIXED);
  for (const char* placed : {"L1", "P1", "L2", "P2", "P3", "L3"})
    EXPECT_EQ(status(placed), ksl::G_WELL_DEFINED) << placed;
  for (ksl::d_status d : r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);

  // L1 through O at 30 degrees; P1 on it 40 from O.
  EXPECT_NEAR(direction("L1"), 30 * kDeg, 1e-9);
  double p1x = 40 * std::cos(30 * kDeg), p1y = 40 * std::sin(30 * kDeg);
  EXPECT_NEAR(values("P1")[0], p1x, 1e-9);
  EXPECT_NEAR(values("P1")[1], p1y, 1e-9);
  // L2 through P1, turned 75 degrees from L1.
  EXPECT_NEAR(direction("L2"), 105 * kDeg, 1e-9);
  EXPECT_NEAR(values("L2")[0], p1x, 1e-9);
  // P2: 25 from P1 and 10 from L1, on the drawn side (left of L1, ahead of
  // P1 along it).
  double along = std::sqrt(25.0 * 25.0 - 10.0 * 10.0);
  double p2x = p1x + along * std::cos(30 * kDeg) - 10 * std::sin(30 * kDeg);
  double p2y = p1y + along * std::sin(30 * kDeg) + 10 * std::cos(30 * kDeg);
  EXPECT_NEAR(values("P2")[0], p2x, 1e-9);
  EXPECT_NEAR(values("P2")[1], p2y, 1e-9);
  // P3: 20 from P1 and 30 from P2, left of P1 -> P2 as drawn.
  double ex = (p2x - p1x) / 25, ey = (p2y - p1y) / 25;
  double a = (20.0 * 20.0 - 30.0 * 30.0 + 25.0 * 25.0) / (2 * 25);
  double h = std::sqrt(20.0 * 20.0 - a * a);
  double p3x = p1x + a * ex - h * ey, p3y = p1y + a * ey + h * ex;
  EXPECT_NEAR(values("P3")[0], p3x, 1e-9);
  EXPECT_NEAR(values("P3")[1], p3y, 1e-9);
  // L3 through P3, 90 degrees on from L2.
  EXPECT_NEAR(direction("L3"), -165 * kDeg, 1e-9);
  EXPECT_NEAR(values("L3")[0], p3x, 1e-9);
  EXPECT_NEAR(values("L3")[1], p3y, 1e-9);
}

}  // namespace
}  // namespace sketch
