// The model to file conversion against a drawing server and a client
// volume on drive C: file names with inner blanks as underscores and
// changed by the operator, the keep and replace choices against an
// existing file, and a directory whose host is no client volume.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/mqvd/qvos_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DrawingFilesFixture;

class MqvdQvosTest : public DrawingFilesFixture {
 protected:
  void SetUp() override {
    DrawingFilesFixture::SetUp();
    for (const char* name : {"MY PART", "Q2", "Q3"}) store("K", "GRP1", "USR001", name, drawing_);
    directory("DWG/OUT");
    drawing(std::string("DWG/OUT/Q3") + IDMINI_idm_cfinfo_cfgext_os());
  }
  static void press(int object) { uikit::queue_event(MQVD_QVOS_WINDOW, object, "press"); }
  static void type(int object, const char* text) { uikit::queue_event(MQVD_QVOS_WINDOW, object, "text", {text}); }
  // A file of the target directory, with the configured extension.
  std::string out_file(const char* name) const {
    return drive_dir('C') + "/DWG/OUT/" + name + IDMINI_idm_cfinfo_cfgext_os();
  }
  static std::string golden(const std::string& name) {
    return read_file(std::string(TARVEX_MQVD_GOLDEN_DIR "/") + name);
  }
};

TEST_F(MqvdQvosTest, FileNamesAndTheReplacementChoice) {
  const std::string q3_before = read_file(out_file("Q3"));
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  MqvdQvosOptions options{0, 1, 1};
  IdmModelSC dir = at(local_, "C:\\DWG\\OUT");
  press(MQVD_QVOS_ONE);     // MY PART as MY_PART
  type(MQVD_QVOS_FILE, "OTHER");
  press(MQVD_QVOS_ONE);     // Q2 under the operator's name
  press(MQVD_QVOS_ONE);     // Q3 kept: the file exists
  EXPECT_EQ(MQVD_mqvd_qvos(&options, &dir, &sel.mem, report_.c_str()), 1);
  const std::vector<std::string> shown = journal_lines("set 21/6 1793");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].rfind("set 21/6 1793 MY_PART", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(out_file("MY_PART")));
  EXPECT_TRUE(std::filesystem::exists(out_file("OTHER")));
  EXPECT_FALSE(std::filesystem::exists(out_file("Q2")));
  EXPECT_EQ(read_file(out_file("Q3")), q3_before);

  // Replace: Q3 by All after the choice is switched.
  Selection again;
  add(again, "K", "GRP1", "USR001", "Q3");
  uikit::queue_event(MQVD_QVOS_WINDOW, MQVD_QVOS_REPLACE, "toggle");
  uikit::queue_event(MQVD_QVOS_WINDOW, MQVD_QVOS_KEEP, "toggle");
  press(MQVD_QVOS_ALL);
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_qvos(&options, &dir, &again.mem, report_.c_str()), 1);
  EXPECT_EQ(options.choice, 2);
  EXPECT_NE(read_file(out_file("Q3")), q3_before);
  EXPECT_EQ(dir.vol, local_);
  EXPECT_STREQ(dir.path, "C:\\DWG\\OUT");
  EXPECT_EQ(read_file(report_), golden("qvos_report.golden"));
}

TEST_F(MqvdQvosTest, AHostThatIsNoClientVolumeIsRefused) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "Q2");
  MqvdQvosOptions options{0, 1, 1};
  IdmModelSC dir = at(local_, "C:\\DWG\\OUT");
  type(MQVD_QVOS_DIRECTORY, "NOHOST:C:\\DWG\\OUT");
  press(MQVD_QVOS_ONE);
  uikit::queue_answer(1);
  press(MQVD_QVOS_CANCEL);
  EXPECT_EQ(MQVD_mqvd_qvos(&options, &dir, &sel.mem, report_.c_str()), 0);
  EXPECT_EQ(journal_lines("message "),
            std::vector<std::string>{"message 3 3 5 1 The volume does not exist."});
  EXPECT_FALSE(std::filesystem::exists(out_file("Q2")));
  EXPECT_EQ(read_file(report_), "");
}

}  // namespace
