// Running list windows for their openers.
#include "partsfn/display/window_admin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"

namespace {

// What the test windows do and saw.
struct AdminScript {
  int32_t event_code = POP_DONE;   // the event callback's code (POP_DONE: it succeeds)
  int32_t nested_code = 0;         // a window code the event callback opens first (0 none)
  int32_t nested_result = -1;
  int32_t current_seen = 0;        // PARTSC3's current window while the event ran
  int32_t current_after_nested = 0;
  char current_library[8] = {};    // the current library record's name while the event ran
};
// The callbacks are plain functions without an object of their own, so tests steer them and read
// their findings through this variable. SetUp resets it for each test.
AdminScript g_admin;

// Reports success without listing anything, which lets the run go on to the event callback.
int32_t admin_content(int32_t* result, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                      ListWinCallback, ListWinCallback, void*, WinRequest*) {
  *result = POP_DONE;
  return 1;
}

// Notes the global state first, because a nested window changes the current window while it runs.
// The outcome is then the code the test asked for, with 1 returned only for POP_DONE.
int32_t admin_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                    ListWinCallback, ListWinCallback, void*, WinRequest* request) {
  g_admin.current_seen = PARTSC3.current_window;
  std::memcpy(g_admin.current_library, PARTSLIB.current.name, 8);
  // Window 75 uses this same callback, so without the second condition the nested window would
  // open itself again without end.
  if (g_admin.nested_code != 0 && window != 75) {
    WinRequest inner{};
    g_admin.nested_result = C_parts_winadmin(g_admin.nested_code, 1, 0, 0, 0, &inner);
    g_admin.current_after_nested = PARTSC3.current_window;
  }
  *result = g_admin.event_code;
  (void)request;
  return g_admin.event_code == POP_DONE ? 1 : 0;
}

class WindowAdminTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    g_admin = AdminScript{};
    for (int32_t w : {65, 66, 75})
      parts_pop_set_callbacks(w, ListWinCallback{&admin_content}, ListWinCallback{&admin_event});
    // A value that is none of the test windows, so finding 7 afterwards proves that the earlier
    // window was restored.
    PARTSC3.current_window = 7;
  }
};

TEST_F(WindowAdminTest, UnsupportedCodeFailsWithoutTouchingTheDialogManager) {
  WinRequest request{};
  EXPECT_EQ(C_parts_winadmin(0x20001, 1, 0, 0, 0, &request), PARTS_DSP_WINDOW_FAILED);
  EXPECT_EQ(transcript(), "");
  EXPECT_EQ(PARTSC3.current_window, 7);
}

TEST_F(WindowAdminTest, EventCodesBecomeResults) {
  // Codes that end a window map to small results or to the 3001 to 3003 range. For example,
  // POP_CANCELLED makes the callback return 0 and the opener receives 3001.
  struct Case {
    int32_t code, result;
  } cases[] = {{POP_DONE, 0},        {POP_MENU_PICK, 5},  {POP_QUIT, 6},      {POP_LEFT_PART_MODE, 4},
               {POP_CANCELLED, 3001}, {POP_ACTIVATE, 3002}, {POP_UNHANDLED, 3003}};
  for (const Case& c : cases) {
    g_admin.event_code = c.code;
    WinRequest request{};
    EXPECT_EQ(C_parts_winadmin(0x100001, 1, 0, 0, 0, &request), c.result) << c.code;
    EXPECT_EQ(g_admin.current_seen, 65);
    EXPECT_EQ(PARTSC3.current_window, 7);
  }
}

TEST_F(WindowAdminTest, NestedWindowGivesTheOuterWindowBack) {
  g_admin.nested_code = 0x1000000;  // the sort window from the library list
  WinRequest request{};
  EXPECT_EQ(C_parts_winadmin(0x100001, 1, 0, 0, 0, &request), 0);
  EXPECT_EQ(g_admin.nested_result, 0);
  // Two levels are given back in turn: 75 returns to 65 while the outer event is still running,
  // and 65 returns to 7 at the end.
  EXPECT_EQ(g_admin.current_after_nested, 65);
  EXPECT_EQ(PARTSC3.current_window, 7);
}

TEST_F(WindowAdminTest, BusyIndicatorAroundOpeningAndClosing) {
  PARTSCOM.busy_switches[0] = 1;
  WinRequest request{};
  request.window_mode = 2;
  ASSERT_EQ(C_parts_winadmin(0x100001, 1, 0, 0, 0, &request), 0);
  std::string t = transcript();
  // The second search starts one past the first hit, so it finds a separate entry. The close must
  // follow that second entry, which ties it to closing and the first to opening.
  size_t first = t.find("busy on\n"), second = t.find("busy on\n", first + 1);
  ASSERT_NE(second, std::string::npos) << t;
  EXPECT_NE(t.find("window close 65", second), std::string::npos) << t;
  EXPECT_EQ(t.find("window mode"), std::string::npos) << t;  // mode 2 keeps the window's mode
  g_admin.event_code = POP_MENU_PICK;
  dlgmgr_host::clear_transcript();
  ASSERT_EQ(C_parts_winadmin(0x100001, 1, 0, 0, 0, &request), 5);
  t = transcript();
  // After a menu pick at most one busy entry may appear, since a search past the first hit must
  // find nothing.
  EXPECT_EQ(t.find("busy on\n", t.find("busy on\n") + 1), std::string::npos) << t;
}

TEST_F(WindowAdminTest, DescriptionWindowOfAnOwnPartShowsTheImportRecordWhileItRuns) {
  std::memcpy(PARTSLIB.current.name, "CURRENT ", 8);
  std::memcpy(PARTSLIB.import.name, "IMPORT  ", 8);
  // Window 66 refuses a line count outside 1 to 20, so both records need a valid count for the
  // event callback to be reached.
  PARTSLIB.current.line_count = PARTSLIB.import.line_count = 1;
  Part p = make_part(10);
  WinRequest request{};
  request.element = p.element;
  C_parts_winadmin(0x80001, 1, 0, 0, 0, &request);
  // The callback copied the name during the event, so this check sees the record in use then, and
  // the next one sees that the current record is back.
  EXPECT_EQ(std::string(g_admin.current_library, 8), "IMPORT  ");
  EXPECT_EQ(std::string(PARTSLIB.current.name, 8), "CURRENT ");
}

}  // namespace
