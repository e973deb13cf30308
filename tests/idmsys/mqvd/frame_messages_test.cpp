// The dialog framework and the messages: the resource file, the window
// registry and parent stack, placement, help, and the two steps from a data
// manager code to a text.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "platform/uikit/uikit_journal.h"

namespace {

using testsupport::DialogFixture;

class MqvdFrameTest : public DialogFixture {};

TEST_F(MqvdFrameTest, TheResourceFileNeedsPathAndLanguageAndLoadsOnce) {
  set_env("QVLANG", nullptr);  // only the path: no search path is set
  EXPECT_EQ(MQVD_mqvd_init(), 0);
  EXPECT_EQ(mqvd_resource_handle(), 0);
  char text[kMqvdTextMax] = "untouched";
  EXPECT_EQ(mqvd_msg_text(212, text), 0);
  EXPECT_STREQ(text, "untouched");
  int answer = 0;
  EXPECT_EQ(mqvd_msgdlg(nullptr, "Go on?", 2, 3, &answer), 0);
  EXPECT_EQ(answer, kMqvdAnswerNo);  // a question that cannot be asked is declined

  set_env("QVLANG", "en");
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  int handle = mqvd_resource_handle();
  EXPECT_GT(handle, 0);
  UiObject* w5 = UI_uiapi_FindWinById(handle, 5);
  int already = -1;
  mqvd_win_register(5, nullptr, w5, &already);
  EXPECT_EQ(already, 0);
  mqvd_win_register(5, nullptr, w5, &already);
  EXPECT_EQ(already, 1);
  // A second load keeps the file and forgets the registrations.
  ASSERT_EQ(MQVD_mqvd_resource_load(), 1);
  EXPECT_EQ(mqvd_resource_handle(), handle);
  EXPECT_EQ(journal_lines("load ").size(), 1u);
  mqvd_win_register(5, nullptr, w5, &already);
  EXPECT_EQ(already, 0);
  EXPECT_EQ(journal_lines("init 5").size(), 2u);
}

TEST_F(MqvdFrameTest, RegistryFollowsTheParentAndTheStackHoldsTen) {
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  int h = mqvd_resource_handle();
  UiObject* top = UI_uiapi_FindWinById(h, 3);
  UiObject* other = UI_uiapi_FindWinById(h, 4);
  UiObject* child = UI_uiapi_FindWinById(h, 6);
  UiObject* grandchild = UI_uiapi_FindWinById(h, 7);
  int already = -1;
  mqvd_win_register(3, nullptr, top, &already);
  mqvd_win_register(6, top, child, &already);
  mqvd_win_register(7, child, grandchild, &already);
  uikit::clear_journal();
  // Opened under another parent: the window and its registered child are
  // uninitialised, and it is initialised again under the new parent.
  mqvd_win_register(6, other, child, &already);
  EXPECT_EQ(already, 0);
  EXPECT_EQ(uikit::journal(), (std::vector<std::string>{"uninit 7", "uninit 6", "parent 6 4", "init 6"}));
  uikit::clear_journal();
  MQVD_mqvd_resource_unload();  // in table order up to the first free entry
  EXPECT_EQ(uikit::journal(), (std::vector<std::string>{"uninit 3", "uninit 6"}));

  UiObject* got = top;
  EXPECT_EQ(MQVD_mqvd_parwin_get(&got), 0);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(MQVD_mqvd_parwin_pop(), 0);
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(MQVD_mqvd_parwin_push(UI_uiapi_FindWinById(h, i)), 1) << i;
  EXPECT_EQ(MQVD_mqvd_parwin_push(other), 0);
  ASSERT_EQ(MQVD_mqvd_parwin_get(&got), 1);
  EXPECT_EQ(got, UI_uiapi_FindWinById(h, 10));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(MQVD_mqvd_parwin_pop(), 1);
  EXPECT_EQ(MQVD_mqvd_parwin_pop(), 0);
}

TEST_F(MqvdFrameTest, PlacementKeepsTheDialogOnTheScreen) {
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  int h = mqvd_resource_handle();
  UiObject* parent = UI_uiapi_FindWinById(h, 3);
  UiObject* dialog = UI_uiapi_FindWinById(h, 6);
  uikit::set_screen(1000, 700);
  struct Case {
    int px, py, pw, ph, x, y;
  } cases[] = {
      {100, 100, 300, 201, 50, 80},     // centred: 100 + 150 - 200, 100 + 100 - 120
      {-50, 10, 100, 100, 0, 0},        // past the left and top edges
      {900, 650, 100, 100, 600, 460},   // past the right and bottom edges
  };
  for (const Case& c : cases) {
    UI_uiapi_VaSetValues(parent, UI_ATTR_GEOMETRY, c.px, c.py, c.pw, c.ph, 0);
    UI_uiapi_VaSetValues(dialog, UI_ATTR_GEOMETRY, 7, 7, 400, 240, 0);
    mqvd_win_place(parent, dialog);
    int g[4];
    UI_uiapi_VaGetValues(dialog, UI_ATTR_GEOMETRY, g, 0);
    EXPECT_EQ(g[0], c.x) << c.px;
    EXPECT_EQ(g[1], c.y) << c.px;
  }
  UI_uiapi_VaSetValues(dialog, UI_ATTR_GEOMETRY, 7, 7, 400, 240, 0);
  mqvd_win_place(nullptr, dialog);  // no parent geometry: left where it is
  int g[4];
  UI_uiapi_VaGetValues(dialog, UI_ATTR_GEOMETRY, g, 0);
  EXPECT_EQ(g[0], 7);
  mqvd_win_place(MQVD_SCREEN, dialog);
  UI_uiapi_VaGetValues(dialog, UI_ATTR_GEOMETRY, g, 0);
  EXPECT_EQ(g[0], 300);
  EXPECT_EQ(g[1], 230);

  // A child scaled to 8/10 and 7/10 of its reference, never below its
  // minimum size.
  UI_uiapi_VaSetValues(parent, UI_ATTR_GEOMETRY, 0, 0, 1000, 500, 0);
  UI_uiapi_VaSetValues(dialog, UI_ATTR_MIN_SIZE, 700, 360, 0);
  mqvd_scale_child(parent, dialog, 10, 10, 8, 7);
  UI_uiapi_VaGetValues(dialog, UI_ATTR_GEOMETRY, g, 0);
  EXPECT_EQ(g[2], 800);
  EXPECT_EQ(g[3], 240);  // 350 is below the minimum height
}

TEST_F(MqvdFrameTest, HelpButtonAndHelpEventOpenTheHelpFile) {
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  UiObject* window = UI_uiapi_FindWinById(mqvd_resource_handle(), 6);
  UiObject* button = UI_uiapi_FindObjectByWin(window, 7);
  UI_uiapi_VaSetValues(button, UI_ATTR_HELP, 42, 0);
  UI_uiapi_VaSetValues(window, UI_ATTR_HELP, 41, 0);
  UiEvent press{};
  press.kind = UI_EV_ACTIVATE;
  MQVD_mqvd1_HelpCallback(button, &press, reinterpret_cast<void*>(intptr_t{1}));
  for (int item : {2, -1, 9}) {
    UiEvent help{};
    help.kind = UI_EV_HELP;
    help.help_item = item;
    MQVD_mqvd1_HelpCallback(window, &help, nullptr);
  }
  EXPECT_EQ(journal_lines("help "), (std::vector<std::string>{"help 42 qvmqvd.hlp 3", "help 41 qvmqvd.hlp 8"}));

  UiEvent request{};
  request.kind = 4;
  request.detail = 51;
  EXPECT_EQ(MQVD_mqvd1_HelpValidateCallback(window, &request, 3), 0);
  EXPECT_EQ(MQVD_mqvd1_HelpValidateCallback(window, &request, 2), -1);
  request.detail = 50;
  EXPECT_EQ(MQVD_mqvd1_HelpValidateCallback(window, &request, 3), -1);
}

TEST_F(MqvdFrameTest, DataManagerCodesReadAsTheirResourceStrings) {
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  int h = mqvd_resource_handle();
  struct Case {
    int code, message, string;
  } cases[] = {
      {212, 212, 153}, {108, 108, 115}, {143, 143, 123}, {0, 0, 69},     {1, 1, 69},    {187, 187, 476},
      {190, 190, 138}, {188, 188, 139}, {219, 219, 477}, {262, 262, 476}, {300, 300, 475},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mqvd_msg_from_idm(c.code), c.message) << c.code;
    char text[kMqvdTextMax] = "";
    ASSERT_EQ(mqvd_msg_text(mqvd_msg_from_idm(c.code), text), 1) << c.code;
    EXPECT_STREQ(text, UI_uiapi_FindStringById(h, c.string)) << c.code;
  }
  char text[kMqvdTextMax] = "untouched";
  EXPECT_EQ(mqvd_question_text(0, text), 0);
  EXPECT_EQ(mqvd_question_text(14, text), 0);
  EXPECT_STREQ(text, "untouched");
  ASSERT_EQ(mqvd_question_text(3, text), 1);
  EXPECT_STREQ(text, UI_uiapi_FindStringById(h, 200));
  ASSERT_EQ(mqvd_question_text(12, text), 1);
  EXPECT_STREQ(text, UI_uiapi_FindStringById(h, 376));
}

TEST_F(MqvdFrameTest, NoticesAndQuestionsGoThroughTheMessageDialog) {
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  UiObject* window = UI_uiapi_FindWinById(mqvd_resource_handle(), 6);
  uikit::queue_answer(1);
  EXPECT_EQ(mqvd_msg_show(212, window), 1);
  uikit::queue_answer(4);
  int answer = 0;
  EXPECT_EQ(mqvd_msgdlg(window, "Go on?", 2, 3, &answer), 1);
  EXPECT_EQ(answer, 4);
  EXPECT_EQ(journal_lines("message "), (std::vector<std::string>{"message 3 3 5 1 The model does not exist.",
                                                                  "message 3 3 5 4 Go on?"}));
  EXPECT_EQ(uikit::take_failure(), "");
}

}  // namespace
