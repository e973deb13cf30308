// The drawing style words reset to the standard and brought back.
#include <gtest/gtest.h>

#include "platform/coredata/coredata.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

TEST(StylesTest, AResetKeepsTheStyleWordsUntilTheyAreBroughtBack) {
  COLR.colour = 5;
  MODAL.text_mode = 3;
  // Nothing has been kept yet, so there is nothing to bring back.
  EXPECT_EQ(C_fkty1_rststyl(1), 1);
  ASSERT_EQ(C_fkty1_rststyl(2), 0);
  EXPECT_EQ(COLR.colour, 0);
  EXPECT_EQ(MODAL.text_mode, 0);
  // The kept words stack up: after 5 and then 9 are kept, 9 comes back first and 5 second.
  COLR.colour = 9;
  ASSERT_EQ(C_fkty1_rststyl(2), 0);
  ASSERT_EQ(C_fkty1_rststyl(1), 0);
  EXPECT_EQ(COLR.colour, 9);
  ASSERT_EQ(C_fkty1_rststyl(1), 0);
  EXPECT_EQ(COLR.colour, 5);
  EXPECT_EQ(MODAL.text_mode, 3);
  EXPECT_EQ(C_fkty1_rststyl(7), 1);
  COLR.colour = 0;
  MODAL.text_mode = 0;
}

}  // namespace
