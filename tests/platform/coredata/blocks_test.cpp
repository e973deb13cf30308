// Layouts and defaults of the shared data blocks.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/coredata/coredata.h"

namespace {

// The offsets are written out as numbers, so inserting, resizing or reordering a member ahead of a
// checked one fails here. The sizeof checks also catch growth behind the last checked member.
TEST(Coredata, SharedLayoutsHoldTheirOffsets) {
  EXPECT_EQ(sizeof(PdtolerBlock), 112u);
  EXPECT_EQ(offsetof(PdtolerBlock, kinds), 60u);
  EXPECT_EQ(offsetof(PdtolerBlock, options), 64u);
  EXPECT_EQ(offsetof(PdtolerBlock, tol_dim_position), 80u);
  EXPECT_EQ(offsetof(MdBlock, current_instance), 12u);
  EXPECT_EQ(offsetof(UnitsBlock, distance_tol), 8u);
  EXPECT_EQ(sizeof(GplistPage), 4808u);
  EXPECT_EQ(sizeof(LibRecord), 784u);
  EXPECT_EQ(offsetof(QvfileBlock, catalogue_path), 1184u);
  EXPECT_EQ(offsetof(BoundBlock, error), 44300u);
}

// The blocks are globals read without a reset, so a value that an earlier test in the same process
// left changed would show up here.
TEST(Coredata, Defaults) {
  EXPECT_EQ(UNITS.unit_length, 1.0);
  EXPECT_GT(UNITS.distance_tol, 0.0);
  EXPECT_GT(UNITS.angle_tol, 0.0);
  EXPECT_EQ(PARTSC2.scale, 1.0);
  EXPECT_EQ(MD.current_instance, 0);
  EXPECT_EQ(MD4D, nullptr);
}

}  // namespace
