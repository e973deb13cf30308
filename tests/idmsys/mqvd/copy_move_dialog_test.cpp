// The copy and move dialog run by queued operator events against a drawing
// server: the three replacement choices against existing, protected,
// read-only and locked destinations, the move's texts and section, the
// checks before a model, All with Cancel between models, the group and
// user selection, and the destination and options written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/mqvd/copy_move_dialog.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdCopyMoveTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    admin({"account", "add", "SRV1", "ADM01", "--admin"}, "padm01\n");
    admin({"grant", "SRV1", "ADM01", "GRP1", "*", "1", "2", "3", "4", "5", "6", "7", "8", "9", "11", "12", "13", "14",
           "15", "16"});
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    for (const char* name : {"A1", "A2"}) store("K", "GRP1", "USR001", name, drawing_);
  }
  static void ui(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_COPYMOVE_WINDOW, object, action, std::move(values));
  }
  // This model on the shown model, to user USR002 under the name.
  static void to_usr002(const char* name) {
    ui(MQVD_COPYMOVE_USER, "text", {"USR002"});
    ui(MQVD_COPYMOVE_NAME, "text", {name});
  }
  static std::string header(const char* kind) { return std::string("VOVOV ") + kind + kHeaderDate; }
  // The source's and the target's lines of a copy or move.
  static std::string lines(const char* from, const char* to, const char* to_name) {
    return ident("K", "GRP1", from, "A1") + "\n" + ident("K", "GRP1", to, to_name) + "\n";
  }
  // The name field of a stored drawing (the copy writes its own name).
  static std::string stored_name(const std::string& data) {
    return data.size() < 60 ? data : data.substr(40, data.find(' ', 40) - 40);
  }
  const std::string other_ = named(drawing_, "OTHER");
};

TEST_F(MqvdCopyMoveTest, EachReplacementChoiceAgainstEachDestinationStatus) {
  struct Case {
    const char* target;  // a model of USR002 stored as "OTHER"
    int choice;
    int status_op;  // 0 a free model, 31 password, 21 read-only, 41 locked
    bool replaced;
    std::string message;
  };
  const Case cases[] = {
      {"T1", 1, 0, false, "The model already exists."},
      {"T2", 2, 0, true, "Completed normally."},
      {"T3", 2, 31, false, "The model is password-protected."},
      {"T4", 2, 21, false, "The model is read-only."},
      {"T5", 2, 41, false, "The model is locked."},
      {"T6", 3, 0, true, "Completed normally."},
  };
  ASSERT_EQ(logon("ADM01", "padm01"), 1) << last_error();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    store("K", "GRP1", "USR002", c.target, other_);
    if (c.status_op != 0) {
      ASSERT_EQ(set_status("K", "GRP1", "USR002", c.target, c.status_op), 0);
    }
    testsupport::write_file(report_, "");
    Selection sel;
    add(sel, "K", "GRP1", "USR001", "A1");
    MqvdCopyMoveOptions options{1, 1, 1, 1, c.choice, 0};
    IdmModelS destination{};
    to_usr002(c.target);
    ui(MQVD_COPYMOVE_ONE, "press");
    EXPECT_EQ(MQVD_mqvd_copymove(&options, &destination, &sel.mem, report_.c_str()), 1);
    EXPECT_EQ(uikit::take_failure(), "");
    EXPECT_EQ(stored_name(fetch("K", "GRP1", "USR002", c.target)), c.replaced ? c.target : "OTHER");
    EXPECT_EQ(read_file(report_), header("COPY        V4R1    ") + lines("USR001", "USR002", c.target) + c.message +
                                      "\n\n\n");
    EXPECT_EQ(options.choice, c.choice);
  }
}

TEST_F(MqvdCopyMoveTest, AMoveOfAllModelsUsesTheMoveTextsAndSection) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  MqvdCopyMoveOptions options{2, 1, 1, 1, 1, 0};
  IdmModelS destination = place("K", "GRP1", "USR002");
  ui(MQVD_COPYMOVE_ALL, "press");
  uikit::queue_answer(1);
  EXPECT_EQ(MQVD_mqvd_copymove(&options, &destination, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(fetch("K", "GRP1", "USR001", "A1"), "missing");
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "A2"), named(drawing_, "A2"));
  const std::string report = read_file(report_);
  EXPECT_EQ(report.substr(0, report.find('\n') + 1), header("MOVE        V4R1    "));
  EXPECT_EQ(journal_lines("set 12/0 520"), (std::vector<std::string>{"set 12/0 520 Move models"}));
  EXPECT_EQ(journal_lines("set 12/2 520"), (std::vector<std::string>{"set 12/2 520 Name after the move:"}));
  EXPECT_EQ(journal_lines("set 12/15 520"), (std::vector<std::string>{"set 12/15 520 Move all"}));
  EXPECT_EQ(journal_lines("message 3 3 5 4"), (std::vector<std::string>{"message 3 3 5 4 Move all remaining models?"}));
  // Everything but Cancel was off during All, and on again after it.
  EXPECT_EQ(journal_lines("set 12/14 516"), (std::vector<std::string>{"set 12/14 516 0", "set 12/14 516 1"}));
  EXPECT_EQ(journal_lines("set 12/17 516").size(), 0u);
}

TEST_F(MqvdCopyMoveTest, ChoiceThreeNeedsThePrivilegeModeAndLockedModelsAreRefusedOnRequest) {
  // USER01 has no privilege mode: the dialog opens with choice 1.
  store("K", "GRP1", "USR002", "A1", other_);
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "A1");
  MqvdCopyMoveOptions options{1, 1, 1, 1, 3, 0};
  IdmModelS destination = place("K", "GRP1", "USR002");
  ui(MQVD_COPYMOVE_ONE, "press");
  EXPECT_EQ(MQVD_mqvd_copymove(&options, &destination, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(journal_lines("set 12/13 516"), (std::vector<std::string>{"set 12/13 516 0"}));
  EXPECT_EQ(options.choice, 1);
  EXPECT_EQ(stored_name(fetch("K", "GRP1", "USR002", "A1")), "OTHER");

  // With it, choice 3 and the locked-model refusal (mode 12) still refuse
  // a locked destination.
  ASSERT_EQ(logon("ADM01", "padm01"), 1) << last_error();
  ASSERT_EQ(set_status("K", "GRP1", "USR002", "A1", 41), 0);
  testsupport::write_file(report_, "");
  options = {1, 1, 1, 1, 3, 2};
  uikit::clear_journal();
  ui(MQVD_COPYMOVE_ONE, "press");
  EXPECT_EQ(MQVD_mqvd_copymove(&options, &destination, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(journal_lines("set 12/13 516"), (std::vector<std::string>{"set 12/13 516 1"}));
  EXPECT_EQ(stored_name(fetch("K", "GRP1", "USR002", "A1")), "OTHER");
  EXPECT_EQ(read_file(report_), header("COPY        V4R1    ") + lines("USR001", "USR002", "A1") +
                                    "The model is locked.\n\n\n");
}

TEST_F(MqvdCopyMoveTest, ChecksBeforeAModelRefuseWithoutCopying) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "A1");
  MqvdCopyMoveOptions options{1, 1, 1, 1, 1, 0};
  IdmModelS destination{};
  // No destination and no name: the shown model's place and name offered.
  ui(MQVD_COPYMOVE_NAME, "text");
  ui(MQVD_COPYMOVE_ONE, "press");
  uikit::queue_answer(1);
  // A volume that does not exist.
  ui(MQVD_COPYMOVE_VOLUME, "text", {"QQ"});
  ui(MQVD_COPYMOVE_ONE, "press");
  uikit::queue_answer(1);
  ui(MQVD_COPYMOVE_CANCEL, "press");
  EXPECT_EQ(MQVD_mqvd_copymove(&options, &destination, &sel.mem, report_.c_str()), 0);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(journal_lines("message "), (std::vector<std::string>{"message 3 3 5 1 The name is missing or does not fit the part-number fields.",
                                                                  "message 3 3 5 1 The volume does not exist."}));
  EXPECT_EQ(journal_lines("set 12/7 1793"),
            (std::vector<std::string>{"set 12/7 1793 ", "set 12/7 1793 GRP1"}));
  EXPECT_EQ(read_file(report_), "");
  EXPECT_EQ(destination.vol, 0);
}

TEST_F(MqvdCopyMoveTest, AnEmptyNameKeepsTheModelsNameInTheChosenGroupAndTheDestinationIsWrittenBack) {
  admin({"grant", "SRV1", "USER01", "GRP2", "*", "2"});
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "A1");
  MqvdCopyMoveOptions options{1, 1, 1, 1, 1, 0};
  IdmModelS destination{};
  // The group and user selection from the shown model's place: GRP2 and
  // its first user.
  ui(MQVD_COPYMOVE_SELECT, "press");
  uikit::queue_event(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_GROUPS, "select", {"1:2"});
  uikit::queue_event(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_OK, "press");
  ui(MQVD_COPYMOVE_NAME, "text");
  ui(MQVD_COPYMOVE_ONE, "press");
  EXPECT_EQ(MQVD_mqvd_copymove(&options, &destination, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(fetch("K", "GRP2", "USR003", "A1"), named(drawing_, "A1"));
  EXPECT_EQ(destination.vol, vol("K"));
  EXPECT_STREQ(destination.group, "GRP2");
  EXPECT_STREQ(destination.user, "USR003");
}

TEST_F(MqvdCopyMoveTest, CancelDuringAllFinishesTheModelInHand) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  MqvdCopyMoveOptions options{1, 1, 1, 1, 1, 0};
  IdmModelS destination = place("K", "GRP1", "USR002");
  ui(MQVD_COPYMOVE_ALL, "press");
  uikit::queue_answer(1);
  ui(MQVD_COPYMOVE_CANCEL, "press");
  EXPECT_EQ(MQVD_mqvd_copymove(&options, &destination, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "A1"), named(drawing_, "A1"));
  EXPECT_EQ(fetch("K", "GRP1", "USR002", "A2"), "missing");
  EXPECT_EQ(fetch("K", "GRP1", "USR001", "A2"), drawing_);
}

}  // namespace
