// The delete dialog run modally by the operator's queued events against a
// drawing server: Delete, Skip, Delete All (declined and accepted), Cancel,
// a locked model, and the dialog's own failures.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "idmsys/mqvd/delete_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdDeleteTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    for (const char* name : {"A1", "A2", "A3"}) store("K", "GRP1", "USR001", name, drawing_);
    store("K", "GRP1", "USR002", "B1", drawing_);
  }

  static void press(int object) { uikit::queue_event(MQVD_DELETE_WINDOW, object, "press"); }

  bool gone(const char* user, const char* name) { return fetch("K", "GRP1", user, name) == "missing"; }

  std::string header() const { return std::string("VOVOV DELETE      V4R1    ") + kHeaderDate; }
  static std::string entry(const char* user, const char* name, const char* text) {
    return ident("K", "GRP1", user, name) + "\n" + text + "\n\n";
  }
};

TEST_F(MqvdDeleteTest, DeleteSkipAndDeleteAllWriteOneSection) {
  testsupport::write_file(report_, "before\n");
  Selection sel;
  add(sel, "K", "GRP1", "USR002", "B1");
  add(sel, "K", "GRP1", "USR001", "");
  press(MQVD_DELETE_ONE);   // B1
  press(MQVD_DELETE_SKIP);  // A1
  press(MQVD_DELETE_ALL);   // A2 and A3 after the question
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_delete(&sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_TRUE(gone("USR002", "B1"));
  EXPECT_FALSE(gone("USR001", "A1"));
  EXPECT_TRUE(gone("USR001", "A2"));
  EXPECT_TRUE(gone("USR001", "A3"));
  EXPECT_EQ(read_file(report_), "before\n" + header() + entry("USR002", "B1", "Completed normally.") +
                                    entry("USR001", "A1", "The model was skipped.") +
                                    entry("USR001", "A2", "Completed normally.") +
                                    entry("USR001", "A3", "Completed normally.") + "\n");
  // The buttons were off during Delete All and on again after it.
  EXPECT_EQ(journal_lines("set 6/3 516"), (std::vector<std::string>{"set 6/3 516 0", "set 6/3 516 1"}));
  EXPECT_EQ(journal_lines("set 6/6 516").size(), 0u);
  EXPECT_FALSE(uikit::is_mapped(UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_DELETE_WINDOW)));
  UiObject* parent = nullptr;
  EXPECT_EQ(MQVD_mqvd_parwin_get(&parent), 0);
}

TEST_F(MqvdDeleteTest, DeclinedDeleteAllAndCancelLeaveEverything) {
  testsupport::write_file(report_, "before\n");
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  press(MQVD_DELETE_ALL);
  uikit::queue_answer(4);
  press(MQVD_DELETE_CANCEL);
  EXPECT_EQ(MQVD_mqvd_delete(&sel.mem, report_.c_str()), 0);
  EXPECT_EQ(uikit::take_failure(), "");
  for (const char* name : {"A1", "A2", "A3"}) EXPECT_FALSE(gone("USR001", name)) << name;
  EXPECT_EQ(read_file(report_), "before\n");
  EXPECT_EQ(journal_lines("set 6/3 516").size(), 0u);
}

TEST_F(MqvdDeleteTest, CancelDuringDeleteAllStopsAfterTheModelInHand) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  press(MQVD_DELETE_ALL);
  uikit::queue_answer(1);
  press(MQVD_DELETE_CANCEL);  // due at the first pause between models
  EXPECT_EQ(MQVD_mqvd_delete(&sel.mem, report_.c_str()), 1);
  EXPECT_TRUE(gone("USR001", "A1"));
  EXPECT_FALSE(gone("USR001", "A2"));
  EXPECT_EQ(read_file(report_), header() + entry("USR001", "A1", "Completed normally.") + "\n");
}

TEST_F(MqvdDeleteTest, ALockedModelIsReportedAndTheNextDeleted) {
  lock_as_user02("K", "GRP1", "USR002", "B1");
  Selection sel;
  add(sel, "K", "GRP1", "USR002", "B1");
  add(sel, "K", "GRP1", "USR001", "A1");
  press(MQVD_DELETE_ALL);
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_delete(&sel.mem, report_.c_str()), 1);
  EXPECT_FALSE(gone("USR002", "B1"));
  EXPECT_TRUE(gone("USR001", "A1"));
  EXPECT_EQ(read_file(report_), header() + entry("USR002", "B1", "The file is in use.") +
                                    entry("USR001", "A1", "Completed normally.") + "\n");
}

TEST_F(MqvdDeleteTest, TheDialogsOwnFailures) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "A1");
  // No memory for the iterator: message 140, and the dialog never opens.
  mqvd::fail_next_sel_open();
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_delete(&sel.mem, report_.c_str()), 0);
  EXPECT_EQ(journal_lines("message "), (std::vector<std::string>{"message 3 3 5 1 Not enough memory."}));
  EXPECT_EQ(journal_lines("map ").size(), 0u);
  UiObject* parent = nullptr;
  EXPECT_EQ(MQVD_mqvd_parwin_get(&parent), 0);

  // A report that cannot be opened is told once; the models are deleted.
  uikit::clear_journal();
  std::string bad = tmp_.file("no/such/report.txt");
  uikit::queue_answer(1);
  press(MQVD_DELETE_ONE);
  EXPECT_EQ(MQVD_mqvd_delete(&sel.mem, bad.c_str()), 1);
  EXPECT_EQ(journal_lines("message "), (std::vector<std::string>{"message 3 3 5 1 The file cannot be opened."}));
  EXPECT_TRUE(gone("USR001", "A1"));

  // A dialog left waiting with no input fails the run and closes.
  add(sel, "K", "GRP1", "USR001", "A2");
  EXPECT_EQ(MQVD_mqvd_delete(&sel.mem, report_.c_str()), 0);
  EXPECT_EQ(uikit::take_failure(), "window 6 waits for the operator");
}

}  // namespace
