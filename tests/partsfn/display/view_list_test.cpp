// The view list window's lines, the chosen view and its events.
#include "partsfn/display/view_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/model/global_values.h"
#include "platform/coreutil/coreutil_host.h"
#include "support/env_guard.h"

namespace {

class ViewListTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The bitwise or makes both calls run, and a nonzero code from either one fails the check.
    ASSERT_EQ(DLM_pop_MakeWindow(72) | DLM_pop_DisplayWindow(72), 0);
    const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    second_ = coreutil_host::make_view("B", axis);
    dlgmgr_host::clear_transcript();
  }
  ElemPtr second_{};
};

TEST_F(ViewListTest, OneLinePerViewAndTheDrawingName) {
  WinRequest request{};
  int32_t result = -1;
  ASSERT_EQ(parts_pop_viewlist(&result, 72, 5, &request), 1);
  EXPECT_EQ(result, POP_DONE);
  EXPECT_EQ(request.line, 2);
  EXPECT_STREQ(request.choice, "No name");
  EXPECT_TRUE(transcript_has("list add 72 5 1 V1")) << transcript();
  EXPECT_TRUE(transcript_has("list add 72 5 2 B")) << transcript();
}

TEST_F(ViewListTest, ExtendedModeShowsIdsAndPointersInColumns) {
  testsupport::EnvGuard extend("PARTS_POP_EXTEND", "PARTS_POP_EXTDEBUG");
  // The variable is read by this call, so it must already be set when the call is made.
  parts_pop_extread();
  WinRequest request{};
  int32_t result = -1;
  ASSERT_EQ(parts_pop_viewlist(&result, 72, 5, &request), 1);
  char expected[96];
  // The number is right-aligned in ten places, so view 2 appears as nine blanks and a 2.
  std::snprintf(expected, sizeof expected, "list add 72 5 2   B      [VIEW_ID/%10d] [VIEW_PTR/%12ld]", 2,
                static_cast<long>(second_.elem));
  EXPECT_TRUE(transcript_has(expected)) << transcript();
}

TEST_F(ViewListTest, ADrawingWithoutViewsHasNothingToList) {
  // Replaces the model that held both views, so second_ must not be used after this.
  coreutil_host::reset();
  coreutil_host::new_model();
  WinRequest request{};
  int32_t result = -1;
  EXPECT_EQ(parts_pop_viewlist(&result, 72, 5, &request), 0);
  EXPECT_EQ(result, POP_NOTHING_TO_LIST);
}

TEST_F(ViewListTest, TheEventsEndWithTheChosenViewOrTheButton) {
  WinRequest request{};
  int32_t result = -1;
  ASSERT_EQ(parts_pop_viewlist(&result, 72, 5, &request), 1);
  struct Case {
    const char* script;
    int32_t answer, result;
  } cases[] = {
      {"window 72 5 list 2\n", 1, POP_DONE},
      {"window 72 6 button\n", 0, POP_CANCELLED},
      {"window 72 7 button\n", 0, POP_UNHANDLED},
      {"end\n", 0, POP_QUIT},
  };
  for (const Case& c : cases) {
    script(c.script);
    // A fresh request for each case keeps the choice of an earlier case from passing for a new
    // one.
    WinRequest chosen{};
    EXPECT_EQ(parts_view_event(&result, 72, 0, 0, 0, 0, "", 0, {}, {}, nullptr, &chosen), c.answer) << c.script;
    EXPECT_EQ(result, c.result) << c.script;
    if (c.answer == 1) {
      EXPECT_EQ(chosen.element.elem, second_.elem);
      EXPECT_EQ(chosen.line, 2);
      // The blank after B shows that the name is padded, so only two characters are compared and
      // not a terminated string.
      EXPECT_EQ(std::string(chosen.choice, 2), "B ");
    }
  }
}

}  // namespace
