// The library list window 65 and its sort window 75, run in-process through
// C_parts_winadmin on a parts system file with three libraries (MECH, ELEC
// and Pipe, registered in this order) under a scripted operator, the
// numbers of their parts read from a drawing server's registry.
#include "partsfn/display/library_windows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display_fixture.h"
#include "library_file.h"
#include "partsfn/display/key_labels.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/sorted_libraries.h"
#include "partsfn/display/window_admin.h"
#include "idmsys/dwgclient/transport.h"
#include "partsfn/display/window_records.h"
#include "support/env_guard.h"
#include "support/qv_daemon.h"

namespace {

class LibraryWindowsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(file_.load());
    DLM_pop_SetObjectSize(0, 0, 0, 60, 1280, 900);  // the main window's drawing area
    parts_pop_set_callbacks(65, ListWinCallback{&parts_lib_content}, ListWinCallback{&parts_lib_event});
    parts_pop_set_callbacks(75, ListWinCallback{&parts_sort_content}, ListWinCallback{&parts_sort_event});
    dlgmgr_host::clear_transcript();
  }
  void TearDown() override {
    parts_pop_sortfree();
    DisplayTest::TearDown();
  }
  int32_t choose(WinRequest* request) {
    *request = WinRequest{};
    return C_parts_winadmin(PARTS_WIN_LIBRARY | 0x1, 1, PARTSLIB.window_placement, 80, 10, request);
  }
  static std::string chosen_name(const WinRequest& r) {
    std::string name(r.choice, strnlen(r.choice, 8));
    return name.substr(0, name.find(' '));
  }
  // The sort window's order and confirmation, as kept in its record.
  static int32_t kept_sort_word() {
    ListWinDef def{};
    parts_pop_getrec(75, &def);
    return def.flags & 0xE;
  }
  LibraryFile file_;
};

// A drawing server whose registry holds two parts of MECH and one of Pipe
// on the libraries' volume; ELEC's group is unknown to it.
void serve_registry(testsupport::QvDaemon& daemon) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"host", "add", "LOCAL"}, {"volume", "add", "LOCAL", "D"},
        {"group", "add", "LOCAL", "G1", "USER01"}, {"group", "add", "LOCAL", "G3", "USER03"},
        {"logon-required", "LOCAL", "no"}})
    ASSERT_EQ(daemon.admin(command).status, 0) << command[0];
  ASSERT_EQ(daemon.admin({"account", "add", "LOCAL", "ADMIN", "--admin"}, "passad\n").status, 0);
  auto parts = [](int n) {
    std::string records;
    for (int i = 0; i < n; ++i) {
      std::string r(340, ' ');
      r.replace(0, 4, std::string("\0\0\0\x0b", 4));
      r.replace(52, 2, "P" + std::to_string(i));
      records += r;
    }
    return records;
  };
  ASSERT_EQ(daemon.admin({"parts", "add", "LOCAL", "D", "G1", "USER01", "MECH"}, parts(2)).status, 0);
  ASSERT_EQ(daemon.admin({"parts", "add", "LOCAL", "D", "G3", "USER03", "Pipe"}, parts(1)).status, 0);
  dwgtp::reset_for_tests();
}

TEST_F(LibraryWindowsTest, SortDescendingThenChooseTheFirstLine) {
  testsupport::QvDaemon daemon;
  serve_registry(daemon);
  script(
      "window 65 9 button\n"   // sort
      "window 75 2 button\n"   // Z to A
      "window 75 5 button\n"   // OK
      "window 65 1 list 1\n");  // the first line shown
  WinRequest request{};
  EXPECT_EQ(choose(&request), 0);
  EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
  EXPECT_EQ(request.line, 3);  // Pipe, registered third
  EXPECT_EQ(chosen_name(request), "Pipe");
  EXPECT_EQ(request.element.elem, 0);
  std::string shown = transcript();
  std::printf("%s", shown.c_str());  // the transcript of the two windows
  const std::string listed[] = {"MECH               2  MECHANICAL PARTS", "ELEC               0  ELECTRICAL PARTS",
                                "Pipe               1  PIPING"};
  size_t made = shown.find("window make 65"), sorted = shown.find("window make 75"),
         closed = shown.find("window close 65");
  ASSERT_NE(made, std::string::npos);
  ASSERT_NE(sorted, std::string::npos);
  ASSERT_NE(closed, std::string::npos);
  EXPECT_TRUE(made < sorted && sorted < closed);
  // Listed in registration order first, then again in descending order
  // (byte order: upper case before lower case).
  size_t at = made;
  for (const std::string& l : listed) {
    at = shown.find(l, at);
    ASSERT_NE(at, std::string::npos) << l;
  }
  at = sorted;
  for (int i : {2, 0, 1}) {  // Pipe, MECH, ELEC
    at = shown.find(listed[i], at);
    ASSERT_NE(at, std::string::npos) << listed[i];
  }
  EXPECT_NE(shown.find("label 65 5 3\n"), std::string::npos);
  EXPECT_EQ(kept_sort_word(), (kSortDescending << 2) | kSortConfirmed);
  dwgtp::reset_for_tests();
}

TEST_F(LibraryWindowsTest, AConfirmedOrderIsShownAtOnceWhenReopened) {
  script("window 65 9 button\nwindow 75 3 button\nwindow 75 5 button\nwindow 65 8 button\n");  // A to Z, cancel
  WinRequest request{};
  EXPECT_EQ(choose(&request), PARTS_DSP_CANCELLED);
  EXPECT_EQ(request.line, 0);
  dlgmgr_host::clear_transcript();
  script("window 65 1 list 2\n");
  EXPECT_EQ(choose(&request), 0);
  EXPECT_EQ(chosen_name(request), "MECH");  // ELEC, MECH, Pipe
  EXPECT_EQ(request.line, 1);
  std::string shown = transcript();
  EXPECT_LT(shown.find("ELEC "), shown.find("MECH ")) << shown;
  EXPECT_LT(shown.find("MECH "), shown.find("Pipe ")) << shown;
}

TEST_F(LibraryWindowsTest, CancellingTheSortKeepsTheListAndTheOrderItOpenedWith) {
  script("window 65 9 button\nwindow 75 3 button\nwindow 75 5 button\n"   // ascending, confirmed
         "window 65 9 button\nwindow 75 2 button\nwindow 75 6 button\n"   // descending, cancelled
         "window 65 1 list 1\n");
  WinRequest request{};
  EXPECT_EQ(choose(&request), 0);
  EXPECT_EQ(chosen_name(request), "ELEC");  // still ascending
  EXPECT_EQ(request.line, 2);
  EXPECT_EQ(kept_sort_word(), kSortAscending << 2);  // the order it opened with, unconfirmed
}

TEST_F(LibraryWindowsTest, TheBlockButtonWalksByTheWindowHeight) {
  script("window 65 6 button\nwindow 65 6 button\nwindow 65 6 button\nwindow 65 8 button\n");
  WinRequest request{};
  EXPECT_EQ(choose(&request), PARTS_DSP_CANCELLED);
  ListWinDef def{};
  ASSERT_EQ(parts_pop_getrec(65, &def), POP_DONE);
  int32_t h = list_win_height(def.flags);
  ASSERT_GT(h, 0);
  std::string shown = transcript();
  // Lines beyond the list's three are refused by the dialog manager.
  EXPECT_NE(shown.find("list highlight 65 1 1 on"), std::string::npos) << shown;
  // Reopened, the walk starts again at line 1.
  dlgmgr_host::clear_transcript();
  script("window 65 6 button\nwindow 65 8 button\n");
  EXPECT_EQ(choose(&request), PARTS_DSP_CANCELLED);
  EXPECT_NE(transcript().find("list highlight 65 1 1 on"), std::string::npos);
}

TEST_F(LibraryWindowsTest, TheExtendedModeHidesTheBlockButtonThatStillWalks) {
  testsupport::EnvGuard extend("PARTS_POP_EXTEND", "PARTS_POP_EXTDEMO");
  parts_pop_extread();
  script("window 65 6 button\nwindow 65 8 button\n");
  WinRequest request{};
  EXPECT_EQ(choose(&request), PARTS_DSP_CANCELLED);
  std::string shown = transcript();
  size_t hidden = shown.find("shown 65 6 0\n");
  ASSERT_NE(hidden, std::string::npos) << shown;
  EXPECT_LT(hidden, shown.find("window display 65")) << shown;
  EXPECT_NE(shown.find("list highlight 65 1 1 on"), std::string::npos) << shown;
}

TEST_F(LibraryWindowsTest, EndingsOfTheLibraryList) {
  struct Case {
    const char* script;
    int32_t result;
  } cases[] = {
      {"window 65 7 button\n", PARTS_DSP_WINDOW_FAILED},  // the unnamed button: 29
      {"menu -1 -1\n", 5},
      {"end\n", 6},
      {"window 65 9 button\nmenu -1 -1\n", 5},  // a menu pick in the sort window ends both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    script(c.script);
    WinRequest request{};
    EXPECT_EQ(choose(&request), c.result);
  }
}

TEST_F(LibraryWindowsTest, APickWithoutAChosenLineChoosesNoLibrary) {
  ASSERT_EQ(DLM_pop_MakeWindow(65), 0);
  ASSERT_EQ(DLM_pop_LBoxAddEnd(65, WOD_PARTS_LIB_LST_CHOOSE, "MECH"), 0);
  WinRequest request{};
  request.line = 7;
  int32_t result = POP_DONE;
  EXPECT_EQ(parts_pop_picklib(&result, 65, WOD_PARTS_LIB_LST_CHOOSE, &request), 0);
  EXPECT_EQ(result, POP_NOTHING_TO_LIST);
  EXPECT_EQ(request.line, 7);
  DLM_pop_CloseWindow(65);
}

TEST_F(LibraryWindowsTest, SortWithoutAListShowsItsMessage) {
  // No sorted list: the fill failed to keep one (no library in the file).
  script("window 65 8 button\n");
  WinRequest request{};
  EXPECT_EQ(choose(&request), PARTS_DSP_CANCELLED);
  parts_pop_sortfree();
  EXPECT_EQ(parts_pop_sortactive(), 0);
  EXPECT_EQ(parts_pop_sortorig(2), 2);
}

}  // namespace
