// The logon dialog against a drawing server's privilege registry: when it
// opens at all, the option toggles grown from the caller's array and their
// states written back, the window laid out by their number, and the
// refused logons (a wrong password, a user id too long to send) with the
// fields emptied and focused as the registry's answer says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_files_fixture.h"
#include "idmsys/mqvd/logon_dialog.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DrawingFilesFixture;

class MqvdLogonTest : public DrawingFilesFixture {
 protected:
  void SetUp() override {
    DrawingFilesFixture::SetUp();
    set_env("MQVD_LOGON_GOOD", "pass01");
    set_env("MQVD_LOGON_BAD", "wrong77");
  }
  static void queue(int object, const std::string& action, std::vector<std::string> values = {}) {
    uikit::queue_event(MQVD_LOGON_WINDOW, object, action, std::move(values));
  }
  struct Options {
    MqvdLogonOption o[4] = {};
    Options(std::initializer_list<std::pair<int, const char*>> list) {
      int i = 0;
      for (const auto& [state, label] : list) {
        o[i].state = state;
        std::snprintf(o[i].label, sizeof o[i].label, "%s", label);
        ++i;
      }
    }
  };
  static bool shown() { return !journal_lines("map 1").empty(); }
};

TEST_F(MqvdLogonTest, NothingToAskOrChooseShowsNothing) {
  Options none({}), unavailable({{2, "Overlays"}, {2, "Plot"}});
  struct Case {
    int32_t flags;
    MqvdLogonOption* options;
  };
  const Case cases[] = {{MQVD_LOGON_OPTIONS, none.o}, {MQVD_LOGON_OPTIONS, unavailable.o}};
  for (const Case& c : cases) {
    uikit::clear_journal();
    EXPECT_EQ(MQVD_mqvd_logon(nullptr, c.flags, c.options), 1);
    EXPECT_FALSE(shown());
  }
}

TEST_F(MqvdLogonTest, OptionsAloneAreShownAndWrittenBackWithoutALogon) {
  Options options({{1, "Overlays"}, {2, "Plot"}, {0, "Raster"}});
  queue(11, "toggle");  // Raster, the second duplicate of the first toggle
  queue(MQVD_LOGON_OK, "press");
  EXPECT_EQ(MQVD_mqvd_logon("Options", MQVD_LOGON_OPTIONS, options.o), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(options.o[0].state, 1);
  EXPECT_EQ(options.o[1].state, 2);
  EXPECT_EQ(options.o[2].state, 1);
  EXPECT_EQ(journal_lines("set 1/1 516"), std::vector<std::string>{"set 1/1 516 0"});
  // Three toggles: two duplicates a toggle height apart; window and frame
  // two toggle heights taller; the duplicates deleted at the end.
  EXPECT_EQ(journal_lines("dup 1/9"), (std::vector<std::string>{"dup 1/9 10", "dup 1/9 11"}));
  EXPECT_EQ(journal_lines("set 1/11 519"), std::vector<std::string>{"set 1/11 519 30 146 400 24"});
  EXPECT_EQ(journal_lines("set 1/0 519"), std::vector<std::string>{"set 1/0 519 0 0 480 288"});
  EXPECT_EQ(journal_lines("set 1/8 519"), std::vector<std::string>{"set 1/8 519 20 90 440 88"});
  EXPECT_EQ(journal_lines("delete 1/"), (std::vector<std::string>{"delete 1/10", "delete 1/11"}));
}

TEST_F(MqvdLogonTest, RefusedLogonsEmptyAndFocusTheFieldTheRegistryNames) {
  Options none({});
  // Each entry of the user id moves the focus to the password field, and
  // the end of the password entry acts as OK.
  queue(MQVD_LOGON_USER, "text", {"USER01"});
  queue(MQVD_LOGON_PASSWORD, "password", {"MQVD_LOGON_BAD"});
  uikit::queue_answer(1);
  queue(MQVD_LOGON_USER, "text", {"USER01XYZ"});  // nine characters: sent empty
  queue(MQVD_LOGON_PASSWORD, "password", {"MQVD_LOGON_GOOD"});
  uikit::queue_answer(1);
  queue(MQVD_LOGON_USER, "text", {"USER01"});
  queue(MQVD_LOGON_PASSWORD, "password", {"MQVD_LOGON_GOOD"});
  EXPECT_EQ(MQVD_mqvd_logon(nullptr, MQVD_LOGON_ASK | MQVD_LOGON_OPTIONS, none.o), 1);
  EXPECT_EQ(uikit::take_failure(), "");
  EXPECT_EQ(messages(), (std::vector<std::string>{"The password is not valid.", "The user id is not valid."}));
  // An empty option array: the frame hidden, the window shorter by it.
  EXPECT_EQ(journal_lines("set 1/8 518"), std::vector<std::string>{"set 1/8 518 1"});
  EXPECT_EQ(journal_lines("set 1/0 519"), std::vector<std::string>{"set 1/0 519 0 0 480 200"});
  EXPECT_EQ(journal_lines("focus "), (std::vector<std::string>{"focus 1/1", "focus 1/2", "focus 1/2", "focus 1/2",
                                                                "focus 1/1", "focus 1/2"}));
  // The user id field emptied at opening and after the refused user id;
  // the password field at opening, after each refusal and at the end.
  EXPECT_EQ(journal_lines("set 1/1 1793"), (std::vector<std::string>{"set 1/1 1793 ", "set 1/1 1793 "}));
  EXPECT_EQ(journal_lines("set 1/2 1793").size(), 5u);
  for (const std::string& l : uikit::journal()) EXPECT_EQ(l.find("pass01"), std::string::npos) << l;
}

}  // namespace
