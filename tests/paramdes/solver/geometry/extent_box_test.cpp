// The extent box: bounds, size, centre and validity of the points added.
#include <gtest/gtest.h>

#include <cmath>

#include "paramdes/solver/geometry/extent_box.h"

namespace ksl {
namespace {

TEST(ExtentBox, SizeCentreAndReuse) {
  extent_box box;
  extent_add(box, 3, -2);
  EXPECT_FALSE(extent_valid(box));
  EXPECT_DOUBLE_EQ(extent_size(box), 0);
  extent_clear(box);
  extent_add(box, 0, 0);
  extent_add(box, 4, 1);
  EXPECT_TRUE(extent_valid(box));
  EXPECT_DOUBLE_EQ(extent_size(box), 4);
  vec c = extent_centre(box);
  EXPECT_DOUBLE_EQ(c.x, 2);
  EXPECT_DOUBLE_EQ(c.y, 0.5);
  // The first point after a clear sets all four bounds again.
  extent_clear(box);
  EXPECT_EQ(box.count, 0);
  extent_add(box, 10, 10);
  extent_add(box, 10, 16);
  EXPECT_DOUBLE_EQ(box.min_x, 10);
  EXPECT_DOUBLE_EQ(extent_size(box), 6);
  // A bound that is not a number is replaced by the next point.
  box.max_x = std::nan("");
  extent_add(box, 12, 12);
  EXPECT_DOUBLE_EQ(box.max_x, 12);
}

}  // namespace
}  // namespace ksl
