// The session script's choose word: the drawing manager's next file choice
// answers what the script says, in order, and a choice nobody scripted is
// cancelled.
#include <gtest/gtest.h>

#include <string>

#include "support/run_in_dir.h"
#include "support/temp_dir.h"

namespace {

TEST(DrawingManagerChoice, ChoicesAnswerTheFileWindowInTheirOrder) {
  testsupport::TempDir dir;
  testsupport::write_file(dir.path() + "/choices.qvs",
                          "new\n"
                          "choose 0 PARTS SYSTEM.DAT\n"
                          "choose 1\n"
                          "run C_parts_dspfile OLD.DAT\n"
                          "run C_parts_dspfile OLD.DAT\n"
                          "choose 2\n"
                          "run C_parts_dspfile OLD.DAT\n"
                          "run C_parts_dspfile OLD.DAT\n");
  std::string out, err;
  ASSERT_EQ(testsupport::run_in_dir(dir.path(), "qvw", {"choices.qvs"}, &out, &err), 0) << err << out;
  // Chosen (the name comes back), cancelled, refused (2017), and nothing
  // left to answer: cancelled, the name kept.
  const char* expected =
      "host: run C_parts_dspfile OLD.DAT\nhost: returned 0\nhost: text PARTS SYSTEM.DAT\n"
      "host: run C_parts_dspfile OLD.DAT\nhost: returned 3001\nhost: text OLD.DAT\n"
      "host: choose 2\n"
      "host: run C_parts_dspfile OLD.DAT\nhost: returned 2017\nhost: text OLD.DAT\n"
      "host: run C_parts_dspfile OLD.DAT\nhost: returned 3001\nhost: text OLD.DAT\n";
  EXPECT_NE(out.find(expected), std::string::npos) << out;
}

TEST(DrawingManagerChoice, AChoiceNeedsANumberedAnswer) {
  testsupport::TempDir dir;
  testsupport::write_file(dir.path() + "/bad.qvs", "new\nchoose PARTS.DAT\n");
  std::string out, err;
  EXPECT_NE(testsupport::run_in_dir(dir.path(), "qvw", {"bad.qvs"}, &out, &err), 0);
  EXPECT_NE((err + out).find("choose takes ANSWER [TEXT]"), std::string::npos) << err << out;
}

}  // namespace
