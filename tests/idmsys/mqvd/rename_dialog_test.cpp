// The rename dialog run by queued operator events against a drawing
// server: renames with a typed and an unedited name, Skip, a refused name,
// and Cancel before and after the first rename.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "idmsys/mqvd/rename_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdRenameTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    for (const char* name : {"A1", "A2", "A3"}) store("K", "GRP1", "USR001", name, drawing_);
  }
  static void press(int object) { uikit::queue_event(MQVD_RENAME_WINDOW, object, "press"); }
  static void type(const char* text) { uikit::queue_event(MQVD_RENAME_WINDOW, MQVD_RENAME_FIELD, "text", {text}); }
  bool exists(const char* name) { return fetch("K", "GRP1", "USR001", name) != "missing"; }
  static std::string header() { return std::string("VOVOV RENAME      V4R1    ") + kHeaderDate; }
};

TEST_F(MqvdRenameTest, RenameSkipAndTheLastModelCloseTheDialog) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  type("b1");
  press(MQVD_RENAME_ONE);   // A1 -> B1
  press(MQVD_RENAME_SKIP);  // A2
  type("");
  press(MQVD_RENAME_ONE);  // refused: message 218, A3 stays shown
  uikit::queue_answer(1);
  type("c3");
  press(MQVD_RENAME_ONE);  // A3 -> C3, the last model closes the dialog
  EXPECT_EQ(MQVD_mqvd_rename(&sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_FALSE(exists("A1"));
  EXPECT_TRUE(exists("B1"));
  EXPECT_TRUE(exists("A2"));
  EXPECT_TRUE(exists("C3"));
  EXPECT_EQ(journal_lines("message ").size(), 1u);
  EXPECT_EQ(read_file(report_),
            header() + ident("K", "GRP1", "USR001", "A1") + "\n" + ident("K", "GRP1", "USR001", "B1") +
                "\nCompleted normally.\n\n" + ident("K", "GRP1", "USR001", "A2") + "\nThe model was skipped.\n\n" +
                ident("K", "GRP1", "USR001", "A3") + "\n" + ident("K", "GRP1", "USR001", "C3") +
                "\nCompleted normally.\n\n\n");
  // Each model's name was offered in the field, formatted by the group's
  // part-number fields, before it was edited.
  auto prefills = journal_lines("set 10/4 1793");
  ASSERT_EQ(prefills.size(), 3u);
  EXPECT_EQ(prefills[0].rfind("set 10/4 1793 A1 ", 0), 0u) << prefills[0];
  EXPECT_EQ(prefills[2].rfind("set 10/4 1793 A3 ", 0), 0u) << prefills[2];
}

TEST_F(MqvdRenameTest, CancelKeepsTheResultOfWhatWasDone) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  press(MQVD_RENAME_CANCEL);
  EXPECT_EQ(MQVD_mqvd_rename(&sel.mem, report_.c_str()), 0);
  EXPECT_EQ(read_file(report_), "");

  type("d1");
  press(MQVD_RENAME_ONE);
  press(MQVD_RENAME_CANCEL);
  EXPECT_EQ(MQVD_mqvd_rename(&sel.mem, report_.c_str()), 1);
  EXPECT_TRUE(exists("D1"));
  EXPECT_TRUE(exists("A2"));
  EXPECT_EQ(uikit::take_failure(), "");
}

}  // namespace
