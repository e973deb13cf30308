// The status lines of the parts command.
#include "partsfn/display/status_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_mode.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"

namespace {

// Calls the status line functions and compares the transcript of the host dialog manager with the
// exact lines expected. The first argument selects the action: in these tests 21 shows a text and
// 11 clears the field. What appears also depends on global state, namely part mode, batch mode and
// the workstation settings, so each test sets that state first and empties the transcript where
// earlier output would get in the way.
class StatusMessagesTest : public DisplayTest {
 protected:
  // Runs even when an assertion ends a test early, so the configuration value 1 set by some tests
  // does not reach the next one.
  void TearDown() override {
    coreutil_host::set_flut_cfgsys(0);
    DisplayTest::TearDown();
  }
};

TEST_F(StatusMessagesTest, ActivePartIdShowsOnlyInPartMode) {
  Part p = make_part(10);
  C_parts_msgactid(21, &p.element);
  C_parts_msgactid(11, &p.element);
  ASSERT_EQ(C_parts_stactive(1, &p.element), 0);
  dlgmgr_host::clear_transcript();
  C_parts_msgactid(21, &p.element);
  C_parts_msgid3(21, &p.element);
  C_parts_msgid(21, &p.element);
  // Code 31 adds no line: four calls are made but only three messages are expected.
  C_parts_msgid(31, &p.element);
  // A part without an id shows 16 blanks, the separator and 4 blanks.
  const std::string blank = std::string(16, ' ') + "|" + std::string(4, ' ');
  EXPECT_EQ(transcript(), "message 7 11 " + blank + "\nmessage 7 12 " + blank + "\nmessage 7 97 " + blank + "\n");
}

TEST_F(StatusMessagesTest, ClearingWorksInAnyModeAndBatchModeShowsNothing) {
  Part p = make_part(10);
  C_parts_msgactid(11, &p.element);
  EXPECT_EQ(transcript(), "clear field 7 11\n");
  ASSERT_EQ(C_parts_stactive(1, &p.element), 0);
  // The same two calls that write in part mode must now leave the transcript empty. Batch mode is
  // switched off again before the check, so a failed check cannot leave it on.
  C_parts_stmodbat(1);
  dlgmgr_host::clear_transcript();
  C_parts_msgactid(21, &p.element);
  C_parts_msgactid(11, &p.element);
  parts_msg_libloc(21);
  parts_msg_libdwg(21, "A");
  C_parts_stmodbat(0);
  EXPECT_EQ(transcript(), "");
}

TEST_F(StatusMessagesTest, LibraryLocationInVolumeAndWorkstationForm) {
  std::memcpy(PARTSC2.group, "GRP1", 4);
  std::memcpy(PARTSC2.user, "USER01", 6);
  parts_msg_libloc(21);
  // A find from the end limited to position 0 is a test for a prefix. The text between the prefix
  // and the group and user is left open.
  EXPECT_TRUE(transcript().rfind("message 25 425 ", 0) == 0) << transcript();
  EXPECT_NE(transcript().find("GRP1 USER01"), std::string::npos) << transcript();
  coreutil_host::set_flut_cfgsys(1);
  PARTSCOM.workstation_switch = 1;
  dlgmgr_host::clear_transcript();
  parts_msg_libloc(11);
  EXPECT_EQ(transcript(), "clear field 7 386\n");
}

// The host of every volume, for the workstation form's location.
std::string g_status_host;
// Gives the same host for whatever volume is asked, so a case only has to change g_status_host
// before its call. The longest case writes 40 characters into the caller's buffer.
int status_volume_kind(int32_t, char* data, char*) {
  std::memcpy(data, g_status_host.data(), g_status_host.size());
  return 2;
}

TEST_F(StatusMessagesTest, WorkstationLocationLeavesTheDirectoryOutForALongHostName) {
  // The manager is a local object handed over by address, so it is replaced by null before the
  // test returns.
  const coreutil_host::DrawingManager manager{nullptr, nullptr, nullptr, nullptr, nullptr, &status_volume_kind,
                                              nullptr};
  coreutil_host::set_drawing_manager(&manager);
  coreutil_host::set_flut_cfgsys(1);
  PARTSCOM.workstation_switch = 1;
  PARTSC2.ws_drive = 'C';
  std::memcpy(PARTSC2.ws_directory, "\\PARTS", 6);
  struct Case {
    std::string host, text;
  } cases[] = {
      {"SRV1", "SRV1:C:\\PARTS"},
      {std::string(31, 'H'), std::string(31, 'H') + ":"},
      {std::string(32, 'H'), std::string(32, 'H') + ":"},
      {std::string(40, 'H'), std::string(40, 'H') + ":"},
  };
  for (const Case& c : cases) {
    g_status_host = c.host;
    dlgmgr_host::clear_transcript();
    parts_msg_libloc(21);
    EXPECT_EQ(transcript(), "message 7 386 " + c.text + "\n");
  }
  coreutil_host::set_drawing_manager(nullptr);
}

TEST_F(StatusMessagesTest, LibraryDrawingNameByForm) {
  // All 24 characters are filled, but the message shows the first 20, ending in NAM. The stored
  // name is used only when the given text is empty.
  std::memcpy(PARTSC2.ws_file, "WORKSTATION-FILE-NAME-24", 24);
  coreutil_host::set_flut_cfgsys(1);
  PARTSCOM.workstation_switch = 1;
  parts_msg_libdwg(21, "");
  parts_msg_libdwg(21, "given");
  parts_msg_libdwg(11, nullptr);
  EXPECT_EQ(transcript(),
            "message 7 13 WORKSTATION-FILE-NAM\n"
            "message 7 13 given\n"
            "clear field 7 13\n");
}

TEST_F(StatusMessagesTest, ViewStatusShowsTheViewIdAndScale) {
  parts_msg_viewstatus();
  EXPECT_EQ(transcript(), "message 25 258 V1\nmessage 25 259 1\nmode message\n");
}

}  // namespace
