// The target location dialog against a drawing server: the third choice
// of the plain kind only in privilege mode and of kind 3 always, the
// refusals of OK that keep the dialog open, the group and user selection,
// and the caller's records written back on OK only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/target_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

// Queues events for the target window and reads the journal afterwards. The dialog runs to its end
// inside MQVD_mqvd_target, so everything the user does must be queued before that call.
class MqvdTargetTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
  }
  static void ui(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_TARGET_WINDOW, object, action, std::move(values));
  }
  static std::vector<std::string> messages() {
    std::vector<std::string> out;
    // Keeps only the message text: the search for a blank starts at index 15, past the fixed start
    // of the line, and the text begins right after the blank found.
    for (std::string l : journal_lines("message ")) out.push_back(l.substr(l.find(' ', 15) + 1));
    return out;
  }
};

TEST_F(MqvdTargetTest, TheThirdChoiceByKindAndPrivilegeMode) {
  struct Case {
    int kind;
    bool privileged;
    int choice_shown;  // the choice switched on at opening (3 asked for)
    const char* label;
  };
  // The privileged case comes last because the logon made for it in the loop is not undone; a
  // plain case after it would run in privilege mode.
  const Case cases[] = {
      {0, false, 1, "Replace all (privileged)"},
      {3, false, 3, "Replace all"},
      {0, true, 3, "Replace all (privileged)"},
  };
  admin({"account", "add", "SRV1", "ADM01", "--admin"}, "padm01\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.privileged);
    if (c.privileged) {
      ASSERT_EQ(logon("ADM01", "padm01"), 1) << last_error();
    }
    uikit::clear_journal();
    // The fifth value asks for choice 3 each time. Where that choice is not offered the dialog
    // falls back to 1, and OK then returns this 1 to the caller.
    MqvdTargetOptions options{1, 1, 1, 2, 3, c.kind};
    IdmModelS destination = place("K", "GRP1", "USR002");
    ui(MQVD_TARGET_OK, "press");
    EXPECT_EQ(MQVD_mqvd_target(&options, &destination), 1);
    EXPECT_EQ(uikit::take_failure(), "");
    // The third choice is selected at opening only where it can be used, so the expected switch
    // value follows from it: 0 for the first case, 1 for the other two. The label depends on the
    // kind alone.
    const int offered = c.choice_shown == 3 ? 1 : 0;
    EXPECT_EQ(journal_lines("set 5/14 516"), std::vector<std::string>{"set 5/14 516 " + std::to_string(offered)});
    EXPECT_EQ(journal_lines("set 5/14 520"), std::vector<std::string>{std::string("set 5/14 520 ") + c.label});
    EXPECT_EQ(options.choice, c.choice_shown);
    EXPECT_EQ(destination.vol, vol("K"));
    EXPECT_STREQ(destination.user, "USR002");
  }
}

TEST_F(MqvdTargetTest, RefusedOkKeepsTheDialogOpenAndCancelLeavesTheRecords) {
  struct Case {
    const char* volume;
    const char* group;
    const char* user;
    int kind;
    const char* message;
  };
  const Case cases[] = {
      {"", "GRP1", "USR001", 0, "The volume does not exist."},
      {"QQ", "GRP1", "USR001", 0, "The volume does not exist."},
      {"K", "", "USR001", 3, "The group does not exist."},
      {"K", "GRP1", "", 3, "The user does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.volume) + ":" + c.group + "," + c.user);
    uikit::clear_journal();
    MqvdTargetOptions options{1, 1, 1, 2, 2, c.kind};
    // The record starts with USR002 and none of the cases types that name, so finding it again
    // after Cancel shows that the typed fields were not written back.
    IdmModelS destination = place("K", "GRP1", "USR002");
    ui(MQVD_TARGET_VOLUME, "text", {c.volume});
    ui(MQVD_TARGET_GROUP, "text", {c.group});
    ui(MQVD_TARGET_USER, "text", {c.user});
    ui(MQVD_TARGET_OK, "press");
    // Answers the message box raised by the refused OK. Cancel is still needed afterwards since
    // the dialog stays open, and the result 0 comes from it.
    uikit::queue_answer(1);
    ui(MQVD_TARGET_CANCEL, "press");
    EXPECT_EQ(MQVD_mqvd_target(&options, &destination), 0);
    EXPECT_EQ(uikit::take_failure(), "");
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    EXPECT_STREQ(destination.user, "USR002");
    EXPECT_EQ(options.choice, 2);
  }
  // The plain kind takes a volume alone.
  MqvdTargetOptions options{1, 1, 1, 2, 2, 0};
  IdmModelS destination = place("K", "GRP1", "USR002");
  ui(MQVD_TARGET_GROUP, "text", {""});
  ui(MQVD_TARGET_USER, "text", {""});
  // Two toggles one after the other: the later one counts, so the choice goes from 2 to 1.
  ui(MQVD_TARGET_REPLACE, "toggle");
  ui(MQVD_TARGET_KEEP, "toggle");
  ui(MQVD_TARGET_OK, "press");
  EXPECT_EQ(MQVD_mqvd_target(&options, &destination), 1);
  EXPECT_EQ(destination.vol, vol("K"));
  EXPECT_STREQ(destination.group, "");
  EXPECT_STREQ(destination.user, "");
  EXPECT_EQ(options.choice, 1);
}

TEST_F(MqvdTargetTest, TheGroupAndUserSelectionFillsTheFields) {
  MqvdTargetOptions options{1, 1, 1, 2, 1, 3};
  IdmModelS destination = place("K", "GRP1", "");
  ui(MQVD_TARGET_SELECT, "press");
  // The events for the second window stand between Select and OK of the first, in the order in
  // which the two windows are worked.
  uikit::queue_event(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_USERS, "select", {"1:2"});
  uikit::queue_event(MQVD_GRPSEL_WINDOW, MQVD_GRPSEL_OK, "press");
  ui(MQVD_TARGET_OK, "press");
  EXPECT_EQ(MQVD_mqvd_target(&options, &destination), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  // The user field is set twice: empty at the opening, from the caller's record, and then from the
  // selection. Kind 3 refuses an empty user, so the OK succeeds only because the selection filled
  // the field.
  EXPECT_EQ(journal_lines("set 5/7 1793"), (std::vector<std::string>{"set 5/7 1793 ", "set 5/7 1793 USR002"}));
  EXPECT_STREQ(destination.group, "GRP1");
  EXPECT_STREQ(destination.user, "USR002");
}

}  // namespace
