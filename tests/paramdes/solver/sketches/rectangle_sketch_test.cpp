// The rectangle examples: one dimension short leaves the top line free and
// reported under-defined; one conflicting dimension too many, made last, is
// given up alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/paramdes/solver/sketches/solved_sketch.h"
#include "tools/sketch/sketch_app.h"

namespace sketch {
namespace {

void run(const char* file, solved_sketch* out) { ASSERT_TRUE(out->load(example(file))); }

TEST(RectangleSketch, MissingHeightLeavesTheTopUnderDefined) {
  solved_sketch x;
  ASSERT_NO_FATAL_FAILURE(run("rectangle_under.sketch", &x));
  EXPECT_EQ(x.status("A"), ksl::G_FIXED);
  EXPECT_EQ(x.status("bottom"), ksl::G_FIXED);
  EXPECT_EQ(x.status("top"), ksl::G_UNDER_DEFINED);
  for (const char* placed : {"left", "right"}) EXPECT_EQ(x.status(placed), ksl::G_WELL_DEFINED);
  for (ksl::d_status d : x.r.dimension_status) EXPECT_EQ(d, ksl::D_SOLVED);
  // left through A, upright; right upright, 10 along; top horizontal.
  auto left = x.values("left");
  EXPECT_NEAR(left[0], 0.0, 1e-9);
  EXPECT_NEAR(left[2], 0.0, 1e-9);
  auto right = x.values("right");
  EXPECT_NEAR(right[0], 10.0, 1e-9);
  EXPECT_NEAR(right[2] / std::hypot(right[2], right[3]), 0.0, 1e-9);
  auto top = x.values("top");
  EXPECT_NEAR(top[3], 0.0, 1e-9);
}

TEST(RectangleSketch, ConflictingFifthDimensionIsReported) {
  solved_sketch x;
  ASSERT_NO_FATAL_FAILURE(run("rectangle_slant_over.sketch", &x));
  // The angle, made after the perpendicular it contradicts, is given up
  // alone; the rectangle solves as without it.
  EXPECT_EQ(x.dimension("slant"), ksl::D_NOT_CONSISTENT);
  for (const char* fine : {"A_left", "corner", "tb", "br", "height", "width"})
    EXPECT_EQ(x.dimension(fine), ksl::D_SOLVED) << fine;
  for (const char* placed : {"left", "right", "top"}) EXPECT_EQ(x.status(placed), ksl::G_WELL_DEFINED) << placed;
  auto right = x.values("right");
  EXPECT_NEAR(right[0], 10.0, 1e-9);
  EXPECT_NEAR(right[2] / std::hypot(right[2], right[3]), 0.0, 1e-9);
  EXPECT_NEAR(x.values("top")[1], 5.0, 1e-9);
}

}  // namespace
}  // namespace sketch
