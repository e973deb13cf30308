/*
 * Checks the file selection call, which shows the system's file dialog and splits the chosen path
 * into a directory and a name. Both buffers work in two directions: they carry the proposal in and
 * the choice out, and they keep the proposal when nothing usable was chosen. The answer is queued
 * before each call, and the request that the dialog received is read back from the journal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/file_selection.h"
#include "platform/uikit/uikit_journal.h"
#include "support/temp_dir.h"

namespace {

class FileSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uikit::reset();
    mqvd::reset_frame();
    std::strcpy(dir_, "C:\\START");
    std::strcpy(name_, "PROPOSED.DWG");
  }
  void TearDown() override {
    uikit::reset();
    mqvd::reset_frame();
  }
  // Returns the first request in the journal, so the journal has to be cleared before each call
  // whose request is to be examined.
  static std::string request_line() {
    for (const std::string& l : uikit::journal())
      if (l.rfind("filedialog ", 0) == 0) return l;
    return "";
  }
  char dir_[kMqvdFileDirSize] = {};
  char name_[kMqvdFileNameSize] = {};
};

TEST_F(FileSelectionTest, ThePathIsSplitAtItsLastBackslash) {
  // The directory loses its closing backslash except at a drive's root, where "C:\" needs it. A
  // path without a backslash changes the name alone, and dots play no part in the split.
  struct Case {
    const char* chosen;
    const char* dir;
    const char* name;
  };
  for (const Case& c : {Case{"C:\\PART.DWG", "C:\\", "PART.DWG"},
                        Case{"C:\\DWG\\OLD\\PART.DWG", "C:\\DWG\\OLD", "PART.DWG"},
                        Case{"D:\\A B\\x.y.z", "D:\\A B", "x.y.z"},
                        Case{"NAME.DWG", "C:\\START", "NAME.DWG"}}) {
    SCOPED_TRACE(c.chosen);
    std::strcpy(dir_, "C:\\START");
    uikit::queue_file(c.chosen);
    ASSERT_EQ(MQVD_mqvd_filesel(1, dir_, name_), 1);
    EXPECT_STREQ(dir_, c.dir);
    EXPECT_STREQ(name_, c.name);
  }
  EXPECT_EQ(uikit::take_failure(), "");
}

TEST_F(FileSelectionTest, TheRequestNamesKindOwnerTitleAndProposal) {
  testsupport::TempDir tmp;
  // A small resource file is written here to get a real window with the id 7, which then shows up
  // in the request as the owner.
  std::ofstream(tmp.file("owner.res")) << "window 7 100 100 modal\n";
  UI_uiapi_SetResourceSearchPath(tmp.path().c_str(), "");
  UiObject* owner = UI_uiapi_FindWinById(UI_uiapi_LoadResourceFile("owner"), 7);
  ASSERT_NE(owner, nullptr);
  // The call takes its owner from the top of the parent stack and not from an argument, so the
  // window is pushed first and popped at the end.
  ASSERT_EQ(MQVD_mqvd_parwin_push(owner), 1);
  for (int mode : {1, 2, 0}) {
    uikit::clear_journal();
    uikit::queue_file("");
    EXPECT_EQ(MQVD_mqvd_filesel(mode, dir_, name_), 0);
    // Mode 1 gives kind 0 in the request, and both 2 and 0 give kind 1.
    EXPECT_EQ(request_line(), std::string("filedialog ") + (mode == 1 ? "0" : "1") +
                                  " 7 File Selection|C:\\START|PROPOSED.DWG");
  }
  MQVD_mqvd_parwin_pop();
}

TEST_F(FileSelectionTest, NothingChangesWithoutAFittingChoice) {
  // Three characters of "C:\" and kMqvdFileDirSize more exceed the buffer. In just_fits, 3 +
  // (kMqvdFileDirSize - 4) is one less than the buffer size, which leaves room for the closing
  // zero.
  const std::string long_dir = "C:\\" + std::string(kMqvdFileDirSize, 'D') + "\\F.DWG";
  // The directory part would fit here, but the name lacks room for its closing zero. Neither
  // buffer may change then, so a caller does not end up with a new directory and an old name.
  const std::string long_name = "C:\\DWG\\" + std::string(kMqvdFileNameSize, 'N');
  const std::string just_fits = "C:\\" + std::string(kMqvdFileDirSize - 4, 'D') + "\\F.DWG";
  struct Case {
    const char* what;
    std::string answer;  // "" cancels; "-" leaves the dialog unanswered
    int result;
  };
  for (const Case& c : {Case{"cancel", "", 0}, Case{"failed dialog", "-", 0}, Case{"directory too long", long_dir, 0},
                        Case{"name too long", long_name, 0}, Case{"directory of 259 characters", just_fits, 1}}) {
    SCOPED_TRACE(c.what);
    std::strcpy(dir_, "C:\\START");
    std::strcpy(name_, "PROPOSED.DWG");
    if (c.answer != "-") uikit::queue_file(c.answer);
    EXPECT_EQ(MQVD_mqvd_filesel(1, dir_, name_), c.result);
    if (c.result == 0) {
      EXPECT_STREQ(dir_, "C:\\START");
      EXPECT_STREQ(name_, "PROPOSED.DWG");
    } else {
      EXPECT_EQ(std::strlen(dir_), static_cast<size_t>(kMqvdFileDirSize - 1));
    }
    // An unanswered dialog leaves a failure text behind; a cancelled or unsuitable choice returns
    // the same 0 but leaves none.
    EXPECT_EQ(uikit::take_failure().empty(), c.answer != "-");
  }
}

}  // namespace
