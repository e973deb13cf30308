// The read status dialog run by queued operator events against a drawing
// server: the toggles set from the options, All after the question, the
// lock refused or undone by read/write, and the options written back.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "idmsys/mqvd/flags_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

// Runs the read status dialog on three stored models, A1 and A2 of USR001 and B1 of USR002. Events
// and answers are queued before the call, because the dialog does not return until it is finished.
class MqvdFlagsTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    for (const char* name : {"A1", "A2"}) store("K", "GRP1", "USR001", name, drawing_);
    store("K", "GRP1", "USR002", "B1", drawing_);
  }
  static void press(int object) { uikit::queue_event(MQVD_FLAGS_WINDOW, object, "press"); }
  static void toggle(int object) { uikit::queue_event(MQVD_FLAGS_WINDOW, object, "toggle"); }
  static std::string header() { return std::string("VOVOV FLAGS       V4R1    ") + kHeaderDate; }
  // Builds one report line from the padded model identification and the status text, which brings
  // its own leading blanks.
  static std::string line(const char* user, const char* name, const char* status) {
    std::string id = ident("K", "GRP1", user, name);
    return id + status + "\n";
  }
};

TEST_F(MqvdFlagsTest, AllSetsEveryRemainingModelReadOnlyAndWritesTheChoiceBack) {
  Selection sel;
  // This one entry covers both models of USR001, which is why the dialog and the report go through
  // A1 and A2.
  add(sel, "K", "GRP1", "USR001", "");
  MqvdFlagsOptions options{1, 0};
  // The later toggle replaces the earlier one, so read-only, choice 2, is what All applies and
  // what is written back.
  toggle(MQVD_FLAGS_READ_WRITE);
  toggle(MQVD_FLAGS_READ_ONLY);
  press(MQVD_FLAGS_ALL);
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_flags(&options, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(options.choice, 2);
  EXPECT_EQ(status("K", "GRP1", "USR001", "A1"), 3);
  EXPECT_EQ(status("K", "GRP1", "USR001", "A2"), 3);
  // Each model is reported twice, with its status before the change and after it, followed by the
  // result.
  EXPECT_EQ(read_file(report_), header() + line("USR001", "A1", "  RW") + line("USR001", "A1", "  RO") +
                                    "Completed normally.\n\n" + line("USR001", "A2", "  RW") +
                                    line("USR001", "A2", "  RO") + "Completed normally.\n\n\n");
  // Everything but Cancel was off during All, and on again after it.
  EXPECT_EQ(journal_lines("set 7/1 516"), (std::vector<std::string>{"set 7/1 516 0", "set 7/1 516 1"}));
  EXPECT_EQ(journal_lines("set 7/4 516").size(), 0u);
}

TEST_F(MqvdFlagsTest, ReadWriteOnAModelWeLockedUnlocksItOnlyWithoutTheRestriction) {
  struct Case {
    MqvdFlagsOptions options;
    int status_after;
    std::string entry;
  };
  const Case cases[] = {
      // The restriction sends status 7, which refuses the locked model.
      {{1, 2}, 4, line("USR002", "B1", "  LK") + "The model is locked.\n\n"},
      // Without it status 1 unlocks it.
      {{1, 0}, 1, line("USR002", "B1", "  LK") + line("USR002", "B1", "  RW") + "Completed normally.\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.restriction);
    // The lock is requested with 41 and reads back as status 4, the value expected when the dialog
    // is refused. It is set for each case because a case may unlock the model.
    ASSERT_EQ(set_status("K", "GRP1", "USR002", "B1", 41), 0);
    // Emptied so that the comparison below sees the entries of this case alone.
    testsupport::write_file(report_, "");
    Selection sel;
    add(sel, "K", "GRP1", "USR002", "B1");
    // The dialog writes its choice back, so it works on a copy and the table stays constant.
    MqvdFlagsOptions options = c.options;
    press(MQVD_FLAGS_ONE);
    EXPECT_EQ(MQVD_mqvd_flags(&options, &sel.mem, report_.c_str()), 1);
    EXPECT_EQ(uikit::take_failure(), "");
    EXPECT_EQ(status("K", "GRP1", "USR002", "B1"), c.status_after);
    EXPECT_EQ(read_file(report_), header() + c.entry + "\n");
  }
}

TEST_F(MqvdFlagsTest, TheRestrictionOffersNoLock) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "A1");
  // Choice 4, the lock, is not available under restriction 2. Its button 7/8 is turned off, 7/6 is
  // set in its place, and the choice comes back as 1 even though the model is only skipped.
  MqvdFlagsOptions options{4, 2};
  press(MQVD_FLAGS_SKIP);
  EXPECT_EQ(MQVD_mqvd_flags(&options, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(journal_lines("set 7/8 516"), (std::vector<std::string>{"set 7/8 516 0"}));
  EXPECT_EQ(journal_lines("set 7/6 517"), (std::vector<std::string>{"set 7/6 517 1"}));
  EXPECT_EQ(options.choice, 1);
  EXPECT_EQ(options.restriction, 2);
  EXPECT_EQ(read_file(report_), header() + ident("K", "GRP1", "USR001", "A1") + "\nThe model was skipped.\n\n\n");
  // A declined All and Cancel change nothing and leave the options.
  options = {2, 0};
  press(MQVD_FLAGS_ALL);
  // Declining the question returns to the open dialog, so a Cancel must follow to end the run.
  uikit::queue_answer(4);
  press(MQVD_FLAGS_CANCEL);
  EXPECT_EQ(MQVD_mqvd_flags(&options, &sel.mem, report_.c_str()), 0);
  EXPECT_EQ(options.choice, 2);
  EXPECT_EQ(status("K", "GRP1", "USR001", "A1"), 1);
}

}  // namespace
