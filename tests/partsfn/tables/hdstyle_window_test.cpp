// The hidden-line style window picking its pictures under a scripted
// operator.
#include "partsfn/tables/hdstyle_window.h"

#include <gtest/gtest.h>

#include <string>

#include "partsfn/display/pop_codes.h"
#include "partsfn/tables/hidden_info.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/partsfn/model/parts_fixture.h"

namespace {

// Drives the style window's event routine against a scripted dialog host. SetUp puts up window 127
// with a visual menu of eight points, one per picture. run loads a script and makes one event
// call, giving back the return value, the result code and the window request for the test to
// compare. The host is reset on both sides of a test, so scripts and windows do not carry over.
class HdStyleWindowTest : public PartsTest {
 protected:
  void SetUp() override {
    PartsTest::SetUp();
    dlgmgr_host::reset();
    ASSERT_EQ(DLM_pop_MakeWindow(127) | DLM_pop_DisplayWindow(127), 0);
    ASSERT_EQ(DLM_pop_VisualMenuAllocate(127, 1, 8), 0);
    for (int32_t i = 1; i <= 8; ++i) {
      pictures_[i] = point(i, 0);
      ASSERT_TRUE(dlgmgr_host::set_picture(127, 1, i, pictures_[i]));
    }
  }
  void TearDown() override {
    dlgmgr_host::reset();
    PartsTest::TearDown();
  }
  int32_t run(const std::string& text, WinRequest* request, int32_t* result) {
    std::string error;
    EXPECT_TRUE(dlgmgr_host::load_script_text(text, "t", &error)) << error;
    return parts_hdstyle_event(result, 127, 0, 0, 0, 0, "", 0, {}, {}, nullptr, request);
  }
  // Indexed by item number, 1 to 8; slot 0 stays unused.
  ElemPtr pictures_[9]{};
};

TEST_F(HdStyleWindowTest, ItemsAndStyles) {
  const int32_t styles[] = {2, 0, 1, 3, 4, 5, 6, 9};
  for (int32_t item = 1; item <= 8; ++item) {
    EXPECT_EQ(parts_hdstyle_of_item(item), styles[item - 1]);
    EXPECT_EQ(parts_hdstyle_item(styles[item - 1]), item);
  }
  // Style 7 has no picture in the table above and falls back to the last item.
  EXPECT_EQ(parts_hdstyle_item(7), 8);
}

TEST_F(HdStyleWindowTest, PickingTheEighthPictureSetsStyle9) {
  // Starts from style 1, so the 9 read at the end can only come from the pick.
  ASSERT_EQ(C_parts_sethdsty(1), 0);
  WinRequest request{};
  int32_t result = -1;
  EXPECT_EQ(run("window 127 1 draw 8.5 3\nwindow 127 2 button\n", &request, &result), 1);
  EXPECT_EQ(result, POP_DONE);
  EXPECT_EQ(C_parts_gethdsty(MD.current_model), 9);
  EXPECT_EQ(request.element.elem, pictures_[8].elem);
  EXPECT_EQ(C_mgqry_getbrtb(&pictures_[8]), 0);  // set back to normal on the way out
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
}

TEST_F(HdStyleWindowTest, AModelWithoutAKnownStyleShowsTheEighthItem) {
  WinRequest request{};
  int32_t result = -1;
  EXPECT_EQ(run("window 127 3 button\n", &request, &result), 0);
  EXPECT_EQ(result, POP_UNHANDLED);
  EXPECT_EQ(request.element.elem, pictures_[8].elem);
  // Style 3 belongs to item 4 in the table, so the request now names the fourth picture.
  ASSERT_EQ(C_parts_sethdsty(3), 0);
  EXPECT_EQ(run("end\n", &request, &result), 0);
  EXPECT_EQ(result, POP_QUIT);
  EXPECT_EQ(request.element.elem, pictures_[4].elem);
}

}  // namespace
