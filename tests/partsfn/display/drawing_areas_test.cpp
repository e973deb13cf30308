// The preview bracket, fitting a drawing area and the area pick.
#include "partsfn/display/drawing_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

// Checks the view bracket and the fitting by calling them directly, and the area pick by scripted
// indications in window 127. SetUp opens that window on top of the display fixture's fresh state,
// so scripts can name it. What parts_pop_pickelems picks is left in the temporary group, which
// group() reads afterwards, while its return value tells how the pick ended.
class DrawingAreasTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(DLM_pop_MakeWindow(127) | DLM_pop_DisplayWindow(127), 0);
    UNITS.unit_length = 1.0;
  }
  // Starts from the zero pointer and feeds the element found back in as the next start, until the
  // call fails or gives element 0.
  std::vector<ElemPtr> group() {
    std::vector<ElemPtr> out;
    ElemPtr at{0, 0}, next{};
    while (C_group_sbnxttmp(&at, &next) == 0 && next.elem != 0) out.push_back(at = next);
    return out;
  }
};

TEST_F(DrawingAreasTest, ASecondSaveKeepsTheFirstView) {
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr second = coreutil_host::make_view("V2", axis);
  int32_t before[4] = {};
  C_meqry_getvdp(before);
  parts_pop_viewsave(model);
  parts_pop_viewactivate(&second);
  parts_pop_viewsave(model);  // changes nothing: the preview is open
  int32_t during[4] = {};
  C_meqry_getvdp(during);
  EXPECT_EQ(during[2], second.elem);
  parts_pop_viewrestore();
  int32_t after[4] = {};
  C_meqry_getvdp(after);
  EXPECT_EQ(std::vector<int32_t>(after, after + 4), std::vector<int32_t>(before, before + 4));
  parts_pop_viewactivate(&second);  // no preview: nothing
  C_meqry_getvdp(after);
  EXPECT_EQ(after[2], before[2]);
}

TEST_F(DrawingAreasTest, TheAreaIsFittedToEightTenthsOfItsSize) {
  line(0, 0, 100, 0);
  point(0, 50);
  // Eight tenths of 500 by 400 is 400 by 320; the smaller of the two scales is used, so that the
  // whole 100 by 50 box fits.
  ASSERT_EQ(DLM_pop_SetObjectSize(127, 1, 10, 10, 500, 400), 0);
  double parms[kDrawParms];
  ASSERT_EQ(parts_pop_fitdraw(127, 1, parms), POP_DONE);
  EXPECT_DOUBLE_EQ(parms[0], 50.0);
  EXPECT_DOUBLE_EQ(parms[1], 25.0);
  EXPECT_DOUBLE_EQ(parms[3], 4.0);  // 400 / 100 (320 / 50 is larger)
  EXPECT_EQ(parts_pop_fitdraw(999, 1, parms), POP_DLGMGR_FAILED);
}

TEST_F(DrawingAreasTest, AnAreaPicksWhatLiesInItAndTheAttentionEndsThePick) {
  ElemPtr inside = line(1, 1, 9, 9);
  ElemPtr across = line(1, 1, 20, 9);
  point(50, 50);
  C_mgqry_update(1);
  // The two indications are opposite corners of a square from 0,0 to 10,10; the line to 20,9
  // reaches outside it and stays unpicked.
  script("window 127 1 draw 0 0 2\nwindow 127 1 draw 10 10 2\nend\n");
  WinRequest request{};
  EXPECT_EQ(parts_pop_pickelems(127, 1, &request), DLM_ATTN_END);
  std::vector<ElemPtr> picked = group();
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].elem, inside.elem);
  EXPECT_EQ(C_mgqry_getbrtb(&inside), 0);  // set back to normal when the pick ends
  (void)across;
}

TEST_F(DrawingAreasTest, APickInTheAreaTogglesTheNearestElement) {
  ElemPtr first = line(1, 1, 9, 9);
  ElemPtr second = line(20, 20, 30, 30);
  C_mgqry_update(1);
  // 5,5 lies on the first line and 25,25 on the second, so the steps are first in, second in,
  // first out.
  script("window 127 1 draw 5 5\nwindow 127 1 draw 25 25 1\nwindow 127 1 draw 5 5\nend\n");
  WinRequest request{};
  EXPECT_EQ(parts_pop_pickelems(127, 1, &request), DLM_ATTN_END);
  std::vector<ElemPtr> picked = group();
  ASSERT_EQ(picked.size(), 1u);  // the first picked in, then out again
  EXPECT_EQ(picked[0].elem, second.elem);
  (void)first;
}

TEST_F(DrawingAreasTest, AnAreaBrokenOffByAnotherEventEndsThePick) {
  line(1, 1, 9, 9);
  // One corner is given before the button event of object 2 arrives, so the area is never complete
  // and nothing is picked.
  script("window 127 1 draw 0 0 2\nwindow 127 2 button\n");
  WinRequest request{};
  EXPECT_EQ(parts_pop_pickelems(127, 1, &request), DLM_ATTN_WINDOW);
  EXPECT_TRUE(group().empty());
}

}  // namespace
