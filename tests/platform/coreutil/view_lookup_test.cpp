// Views found by their two-character id, for the host program.
#include "model_fixture.h"

namespace {

class ViewLookupTest : public ModelTest {};

TEST_F(ViewLookupTest, FindsViewsByIdAndReadsTheirAxis) {
  const double axis[5] = {10.0, 20.0, 0.0, 1.0, 2.0};
  ElemPtr side = coreutil_host::make_view("S", axis);
  EXPECT_EQ(coreutil_host::find_view(model, "V1"), view);
  EXPECT_EQ(coreutil_host::find_view(model, "S"), side);  // blank-padded
  EXPECT_EQ(coreutil_host::find_view(model, "S "), side);
  EXPECT_EQ(coreutil_host::find_view(model, "V2"), (ElemPtr{0, 0}));
  // A longer id must not be cut to two characters, or V1X would find V1.
  EXPECT_EQ(coreutil_host::find_view(model, "V1X"), (ElemPtr{0, 0}));
  // The id exists, but under another instance number, so the lookup has to compare the model as
  // well.
  EXPECT_EQ(coreutil_host::find_view(model + 7, "V1"), (ElemPtr{0, 0}));
  // Two id characters and the closing NUL that EXPECT_STREQ needs.
  char id[3];
  double back[5];
  ASSERT_TRUE(coreutil_host::view_info(side, id, back));
  EXPECT_STREQ(id, "S ");
  EXPECT_EQ(back[0], 10.0);
  EXPECT_EQ(back[4], 2.0);
  // A point is a stored element but no view, so view_info has to answer false.
  ElemPtr pt = point(1, 1);
  EXPECT_FALSE(coreutil_host::view_info(pt, id, back));
}

}  // namespace
