// The concentric example: circles and a point tied concentric, each circle
// with its radius, and one centre distance to a fixed point.  The group is
// placed as one cluster, moved along the line from the fixed point through
// the drawn centre, and every radius is set.
#include <gtest/gtest.h>

#include <string>

#include "paramdes/solver/nodes/cluster_node.h"
#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

TEST(ClusterSketch, ConcentricGroupPlacedAsOneBody) {
  sketch s;
  std::string error;
  ASSERT_TRUE(read_sketch_file(example("concentric.sketch"), &s, &error)) << error;
  uint64_t clusters = ksl::cluster_node::taken_over;
  run_result r;
  ASSERT_TRUE(run_sketch(s, {}, &r, &error)) << error;
  EXPECT_GT(ksl::cluster_node::taken_over, clusters);

  auto values = [&](const char* name) { return r.after[s.find_geometry(name)].values; };
  auto status = [&](const char* name) { return r.after[s.find_geometry(name)].status; };
  EXPECT_EQ(status("O"), ksl::G_FIXED);
  // The drawn centre (12, 5) lies 13 from O: 26 along the same ray is
  // (24, 10).  The group may still turn about O.
  struct expected {
    const char* name;
    double radius;  // 0 for the point
  };
  for (expected e : {expected{"centre", 0}, {"inner", 2}, {"middle", 4}, {"outer", 6}}) {
    auto v = values(e.name);
    EXPECT_NEAR(v[0], 24.0, 1e-9) << e.name;
    EXPECT_NEAR(v[1], 10.0, 1e-9) << e.name;
    if (e.radius > 0) {
      EXPECT_NEAR(v[2], e.radius, 1e-12) << e.name;
    }
    EXPECT_EQ(status(e.name), ksl::G_UNDER_DEFINED) << e.name;
  }
  for (ksl::d_status d : r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
}

}  // namespace
}  // namespace sketch
