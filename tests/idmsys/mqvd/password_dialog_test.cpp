// The password dialog against a drawing server, the passwords typed from
// environment variables as the operator's input: set on every model with
// All and removed from one, a refused removal, set over a current
// password, a confirmation that differs and then agrees, and the refusals
// before any model is touched.  No password text may appear in the report,
// the toolkit's journal or the files the run leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "idmsys/mqvd/password_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdPasswordTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    ASSERT_EQ(MQVD_mqvd_init(), 1);
    for (const char* name : {"P1", "P2", "P3"}) store("K", "GRP1", "USR001", name, drawing_);
    set_env("MQVD_PW_A", "Kx7wQz");
    set_env("MQVD_PW_B", "Rj4vNm2");
    set_env("MQVD_PW_C", "Tq9pLs");
    set_env("MQVD_PW_LONG", "Wz5kHb8cY");
  }

  static void press(int object) { uikit::queue_event(MQVD_PASSWORD_WINDOW, object, "press"); }
  static void type(int object, const char* variable) {
    uikit::queue_event(MQVD_PASSWORD_WINDOW, object, "password", {variable});
  }
  // The confirmation window: the password typed again, then OK.
  static void confirm(const char* variable) {
    uikit::queue_event(MQVD_CONFIRM_WINDOW, MQVD_CONFIRM_FIELD, "password", {variable});
    uikit::queue_event(MQVD_CONFIRM_WINDOW, MQVD_CONFIRM_OK, "press");
  }
  int protected_(const char* name) { return status("K", "GRP1", "USR001", name) == 2 ? 1 : 0; }
  static std::string golden(const std::string& name) {
    return read_file(std::string(TARVEX_MQVD_GOLDEN_DIR "/") + name);
  }

  // Nothing of the passwords in the report, the journal or any file the
  // run left in the test's directory (the server's included).
  void expect_no_password_text() {
    std::vector<std::string> texts = {read_file(report_)};
    for (const std::string& l : uikit::journal()) texts.push_back(l);
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp_.path(), ec))
      if (e.is_regular_file()) texts.push_back(read_file(e.path().string()));
    for (const char* pw : {"Kx7wQz", "KX7WQZ", "Rj4vNm2", "RJ4VNM2", "Tq9pLs", "TQ9PLS", "Wz5kHb8c", "WZ5KHB8C"})
      for (const std::string& t : texts) EXPECT_EQ(t.find(pw), std::string::npos) << pw;
  }
};

TEST_F(MqvdPasswordTest, SetOnAllThenRemoveFromOneAndARefusedRemoval) {
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "");
  int32_t mode = 1;
  type(MQVD_PASSWORD_NEW, "MQVD_PW_A");
  press(MQVD_PASSWORD_ALL);
  uikit::queue_answer(1);
  confirm("MQVD_PW_A");
  EXPECT_EQ(MQVD_mqvd_password(&mode, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(mode, 1);
  for (const char* name : {"P1", "P2", "P3"}) EXPECT_EQ(protected_(name), 1) << name;
  // Only the new password was confirmed (no current one was typed); All
  // turned the fields off and on again and left them as typed.
  EXPECT_EQ(journal_lines("set 9/1 520"), std::vector<std::string>{"set 9/1 520 Type the new password again:"});
  EXPECT_EQ(journal_lines("set 8/6 516"), (std::vector<std::string>{"set 8/6 516 0", "set 8/6 516 1"}));

  // Remove: P1 with the right password, P2 with a wrong one, then Cancel.
  Selection again;
  add(again, "K", "GRP1", "USR001", "");
  mode = 2;
  uikit::clear_journal();
  type(MQVD_PASSWORD_CURRENT, "MQVD_PW_A");
  press(MQVD_PASSWORD_ONE);
  confirm("MQVD_PW_A");
  type(MQVD_PASSWORD_CURRENT, "MQVD_PW_B");
  press(MQVD_PASSWORD_ONE);
  confirm("MQVD_PW_B");
  press(MQVD_PASSWORD_CANCEL);
  EXPECT_EQ(MQVD_mqvd_password(&mode, &again.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(protected_("P1"), 0);
  EXPECT_EQ(protected_("P2"), 1);
  EXPECT_EQ(protected_("P3"), 1);
  // Remove mode keeps the new-password field off; This model empties both
  // fields after each model.
  EXPECT_EQ(journal_lines("set 8/5 516"), std::vector<std::string>{"set 8/5 516 0"});
  EXPECT_EQ(journal_lines("set 9/1 520").size(), 2u);
  EXPECT_EQ(journal_lines("set 8/6 1793"), std::vector<std::string>(4, "set 8/6 1793 "));
  EXPECT_EQ(read_file(report_), golden("password_report.golden"));
  expect_no_password_text();
}

TEST_F(MqvdPasswordTest, SetOverACurrentPasswordAfterADifferingConfirmation) {
  Selection first;
  add(first, "K", "GRP1", "USR001", "P1");
  int32_t mode = 1;
  type(MQVD_PASSWORD_NEW, "MQVD_PW_A");
  press(MQVD_PASSWORD_ONE);
  confirm("MQVD_PW_A");
  ASSERT_EQ(MQVD_mqvd_password(&mode, &first.mem, report_.c_str()), 1);
  ASSERT_EQ(protected_("P1"), 1);

  // New password C over the current A; the first try of C differs.
  uikit::clear_journal();
  Selection sel;
  add(sel, "K", "GRP1", "USR001", "P1");
  type(MQVD_PASSWORD_NEW, "MQVD_PW_C");
  type(MQVD_PASSWORD_CURRENT, "MQVD_PW_A");
  press(MQVD_PASSWORD_ONE);
  confirm("MQVD_PW_B");
  uikit::queue_answer(1);
  confirm("MQVD_PW_C");
  confirm("MQVD_PW_A");
  EXPECT_EQ(MQVD_mqvd_password(&mode, &sel.mem, report_.c_str()), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(journal_lines("message "),
            std::vector<std::string>{"message 3 3 5 1 The passwords typed differ. Type it again."});
  EXPECT_EQ(journal_lines("set 9/1 520"), (std::vector<std::string>{"set 9/1 520 Type the new password again:",
                                                                    "set 9/1 520 Type the current password again:"}));
  EXPECT_EQ(protected_("P1"), 1);

  // The old password no longer removes it; the new one does.
  Selection remove;
  add(remove, "K", "GRP1", "USR001", "P1");
  add(remove, "K", "GRP1", "USR001", "P1");
  mode = 2;
  type(MQVD_PASSWORD_CURRENT, "MQVD_PW_A");
  press(MQVD_PASSWORD_ONE);
  confirm("MQVD_PW_A");
  EXPECT_EQ(protected_("P1"), 1);
  type(MQVD_PASSWORD_CURRENT, "MQVD_PW_C");
  press(MQVD_PASSWORD_ONE);
  confirm("MQVD_PW_C");
  EXPECT_EQ(MQVD_mqvd_password(&mode, &remove.mem, report_.c_str()), 1);
  EXPECT_EQ(protected_("P1"), 0);
  expect_no_password_text();
}

TEST_F(MqvdPasswordTest, RefusalsBeforeAnyModelIsTouched) {
  struct Case {
    const char* what;
    int32_t mode;
    const char* new_pw;   // variable typed into the new-password field, or null
    const char* current;  // into the current-password field, or null
    bool cancel_confirm;  // Cancel in the confirmation window
    const char* message;  // the notice shown, or "" for none
  };
  const Case cases[] = {
      {"empty new password", 1, nullptr, nullptr, false, "message 3 3 5 1 Type the new password."},
      {"empty current password to remove", 2, nullptr, nullptr, false, "message 3 3 5 1 Type the current password."},
      {"new password too long", 1, "MQVD_PW_LONG", nullptr, false, "message 3 3 5 1 The data exceed the limit."},
      {"current password too long", 2, nullptr, "MQVD_PW_LONG", false, "message 3 3 5 1 The data exceed the limit."},
      {"confirmation cancelled", 1, "MQVD_PW_A", nullptr, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uikit::clear_journal();
    Selection sel;
    add(sel, "K", "GRP1", "USR001", "P1");
    int32_t mode = c.mode;
    if (c.new_pw) type(MQVD_PASSWORD_NEW, c.new_pw);
    if (c.current) type(MQVD_PASSWORD_CURRENT, c.current);
    press(MQVD_PASSWORD_ONE);
    if (c.cancel_confirm) uikit::queue_event(MQVD_CONFIRM_WINDOW, MQVD_CONFIRM_CANCEL, "press");
    if (c.message[0] != '\0') uikit::queue_answer(1);
    press(MQVD_PASSWORD_CANCEL);
    EXPECT_EQ(MQVD_mqvd_password(&mode, &sel.mem, report_.c_str()), 0);
    EXPECT_EQ(uikit::take_failure(), "");
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(protected_("P1"), 0);
    std::vector<std::string> messages = journal_lines("message ");
    EXPECT_EQ(messages, c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // Both fields emptied at the opening, after the refusal and at the end.
    EXPECT_EQ(journal_lines("set 8/5 1793"), std::vector<std::string>(3, "set 8/5 1793 "));
    EXPECT_EQ(journal_lines("set 8/6 1793"), std::vector<std::string>(3, "set 8/6 1793 "));
  }
  EXPECT_EQ(read_file(report_), "");
  expect_no_password_text();
}

}  // namespace
