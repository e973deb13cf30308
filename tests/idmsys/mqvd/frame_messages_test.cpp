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

// Covers the calls made before the resource file is loaded as well as after. Without it they
// return 0 and leave a text buffer alone, so callers can fill in a default beforehand.
TEST_F(MqvdFrameTest, TheResourceFileNeedsPathAndLanguageAndLoadsOnce) {
  set_env("QVLANG", nullptr);  // only the path: no search path is set
  EXPECT_EQ(MQVD_mqvd_init(), 0);
  EXPECT_EQ(mqvd_resource_handle(), 0);
  char text[kMqvdTextMax] = "untouched";
  EXPECT_EQ(mqvd_msg_text(212, text), 0);
  EXPECT_STREQ(text, "untouched");
  int answer = 0;
  EXPECT_EQ(mqvd_msgdlg(nullptr, "Go on?", 2, 3, &answer), 0);
  // The answer was set to 0 before the call, so the refusal found here was stored by the call
  // itself.
  EXPECT_EQ(answer, kMqvdAnswerNo);  // a question that cannot be asked is declined

  set_env("QVLANG", "en");
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  int handle = mqvd_resource_handle();
  EXPECT_GT(handle, 0);
  UiObject* w5 = UI_uiapi_FindWinById(handle, 5);
  int already = -1;
  // The flag tells the caller whether the window was registered before; the window is initialised
  // on the first registration and not on a repeated one.
  mqvd_win_register(5, nullptr, w5, &already);
  EXPECT_EQ(already, 0);
  mqvd_win_register(5, nullptr, w5, &already);
  EXPECT_EQ(already, 1);
  // A second load keeps the file and forgets the registrations.
  ASSERT_EQ(MQVD_mqvd_resource_load(), 1);
  EXPECT_EQ(mqvd_resource_handle(), handle);
  // One load line for the whole test: the failed start did not get as far as loading, and the
  // second load found the file already open.
  EXPECT_EQ(journal_lines("load ").size(), 1u);
  mqvd_win_register(5, nullptr, w5, &already);
  EXPECT_EQ(already, 0);
  // Three registrations found the flag at 0 or 1, but just two initialised the window: the first
  // one and the one after the registrations were forgotten.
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
  // Builds a chain in which 7 has 6 as its parent and 6 has 3. Moving 6 later must therefore take
  // 7 along.
  mqvd_win_register(3, nullptr, top, &already);
  mqvd_win_register(6, top, child, &already);
  mqvd_win_register(7, child, grandchild, &already);
  uikit::clear_journal();
  // Opened under another parent: the window and its registered child are
  // uninitialised, and it is initialised again under the new parent.
  mqvd_win_register(6, other, child, &already);
  EXPECT_EQ(already, 0);
  // The order matters: the child 7 is uninitialised before its parent 6, and 6 gets its new parent
  // 4 before it is initialised again.
  EXPECT_EQ(uikit::journal(), (std::vector<std::string>{"uninit 7", "uninit 6", "parent 6 4", "init 6"}));
  uikit::clear_journal();
  MQVD_mqvd_resource_unload();  // in table order up to the first free entry
  // Window 7 was removed together with its parent and not registered again, so it does not appear
  // here.
  EXPECT_EQ(uikit::journal(), (std::vector<std::string>{"uninit 3", "uninit 6"}));

  // Preset to a real window, so that the null found below has to come from the call on the empty
  // stack.
  UiObject* got = top;
  EXPECT_EQ(MQVD_mqvd_parwin_get(&got), 0);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(MQVD_mqvd_parwin_pop(), 0);
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(MQVD_mqvd_parwin_push(UI_uiapi_FindWinById(h, i)), 1) << i;
  // The eleventh push is refused and leaves the stack as it was: the top is still window 10, and
  // reading it does not remove it, so ten pops succeed afterwards.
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
  // The dialog is 400 by 240 on a screen of 1000 by 700. Half the odd height 201 counts as 100. In
  // the second case -50 + 50 - 200 = -200 is raised to 0. In the third 900 + 50 - 200 = 750 is cut
  // to 1000 - 400 = 600, and 650 + 50 - 120 = 580 to 700 - 240 = 460.
  struct Case {
    int px, py, pw, ph, x, y;
  } cases[] = {
      {100, 100, 300, 201, 50, 80},     // centred: 100 + 150 - 200, 100 + 100 - 120
      {-50, 10, 100, 100, 0, 0},        // past the left and top edges
      {900, 650, 100, 100, 600, 460},   // past the right and bottom edges
  };
  for (const Case& c : cases) {
    UI_uiapi_VaSetValues(parent, UI_ATTR_GEOMETRY, c.px, c.py, c.pw, c.ph, 0);
    // The dialog is put back to a fixed place before each case, so a result cannot come from the
    // case before.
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
  // The screen takes the parent's place here: (1000 - 400) / 2 = 300 and (700 - 240) / 2 = 230.
  mqvd_win_place(MQVD_SCREEN, dialog);
  UI_uiapi_VaGetValues(dialog, UI_ATTR_GEOMETRY, g, 0);
  EXPECT_EQ(g[0], 300);
  EXPECT_EQ(g[1], 230);

  // A child scaled to 8/10 and 7/10 of its reference, never below its
  // minimum size.
  UI_uiapi_VaSetValues(parent, UI_ATTR_GEOMETRY, 0, 0, 1000, 500, 0);
  UI_uiapi_VaSetValues(dialog, UI_ATTR_MIN_SIZE, 700, 360, 0);
  // The width becomes 1000 * 8 / 10 = 800, above the minimum of 700. The height would be 500 * 7 /
  // 10 = 350, below 360, so it keeps its present 240 and is not raised to the minimum. Width and
  // height are decided separately.
  mqvd_scale_child(parent, dialog, 10, 10, 8, 7);
  UI_uiapi_VaGetValues(dialog, UI_ATTR_GEOMETRY, g, 0);
  EXPECT_EQ(g[2], 800);
  EXPECT_EQ(g[3], 240);  // 350 is below the minimum height
}

TEST_F(MqvdFrameTest, HelpButtonAndHelpEventOpenTheHelpFile) {
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  UiObject* window = UI_uiapi_FindWinById(mqvd_resource_handle(), 6);
  UiObject* button = UI_uiapi_FindObjectByWin(window, 7);
  // Button and window get different help numbers so that the journal shows whose number was used:
  // the button's 42 for a press on it, the window's 41 for a help event.
  UI_uiapi_VaSetValues(button, UI_ATTR_HELP, 42, 0);
  UI_uiapi_VaSetValues(window, UI_ATTR_HELP, 41, 0);
  UiEvent press{};
  press.kind = UI_EV_ACTIVATE;
  MQVD_mqvd1_HelpCallback(button, &press, reinterpret_cast<void*>(intptr_t{1}));
  // Of these three help items just one leads to a help request; the others are passed over without
  // a journal line.
  for (int item : {2, -1, 9}) {
    UiEvent help{};
    help.kind = UI_EV_HELP;
    help.help_item = item;
    MQVD_mqvd1_HelpCallback(window, &help, nullptr);
  }
  EXPECT_EQ(journal_lines("help "), (std::vector<std::string>{"help 42 qvmqvd.hlp 3", "help 41 qvmqvd.hlp 8"}));

  UiEvent request{};
  // With kind 4, the answer is 0 for detail 51 together with the argument 3. Changing either one
  // of the two gives -1.
  request.kind = 4;
  request.detail = 51;
  EXPECT_EQ(MQVD_mqvd1_HelpValidateCallback(window, &request, 3), 0);
  EXPECT_EQ(MQVD_mqvd1_HelpValidateCallback(window, &request, 2), -1);
  request.detail = 50;
  EXPECT_EQ(MQVD_mqvd1_HelpValidateCallback(window, &request, 3), -1);
}

// Every code the data manager returns, and the dialogs' own numbers, reads
// as the string of its message number, and that string says what the code
// means.  A code without a string of its own reads as the catch-all 476,
// never as "Completed normally." (0 and 1 alone do).
TEST_F(MqvdFrameTest, EveryDataManagerCodeReadsAsTheTextOfItsMeaning) {
  ASSERT_EQ(MQVD_mqvd_init(), 1);
  int h = mqvd_resource_handle();
  const char* const kNotCompleted = "The operation could not be completed.";
  // Pairs a code with its string number in the resource file and the wording expected there. The
  // string numbers follow no fixed offset: 212 reads string 153 and 213 string 154, but 218 reads
  // string 400. A new code therefore needs its own row here.
  struct Case {
    int code, string;
    const char* text;
  } cases[] = {
      {0, 69, "Completed normally."},
      {1, 69, "Completed normally."},
      {2, 476, kNotCompleted},  // stopped by the caller's answer
      {4, 476, kNotCompleted},  // a GX host error
      {100, 83, "The path does not exist."},
      {101, 93, "The file does not exist."},
      {102, 103, "The file cannot be opened."},
      {103, 109, "The file cannot be read."},
      {104, 111, "The file cannot be written."},
      {105, 112, "The file cannot be closed."},
      {106, 113, "Access to the directory is denied."},
      {107, 114, "Access to the file is denied."},
      {108, 115, "The disk is full."},
      {109, 116, "The file is in use."},
      {110, 476, kNotCompleted},
      {111, 476, kNotCompleted},
      {120, 117, "The drive is not ready."},
      {121, 118, "The medium is write-protected or cannot be written."},
      {140, 120, "Not enough memory."},
      {141, 121, "A network error occurred."},
      {142, 122, "A module was not found."},
      {143, 123, "The operation was interrupted."},
      {144, 124, "The model was skipped."},
      {145, 125, "The model was skipped at the request of the process watcher."},
      {160, 126, "An argument is not valid."},
      {161, 127, "The name is missing or does not fit the part-number fields."},
      {162, 128, "The text is not valid."},
      {163, 129, "The record type is not valid."},
      {164, 130, "The data exceed the limit."},
      {180, 131, "You have no privilege for this operation."},
      {181, 132, "The privilege file cannot be used."},
      {182, 133, "The user id is not valid."},
      {183, 134, "The password is not valid."},
      {184, 135, "The drawing server does not offer this function."},
      {185, 136, "The drawing server could not carry out the request."},
      {186, 137, "The host does not exist."},
      {187, 476, kNotCompleted},  // a GX volume not logged on
      {188, 139, "The system volume does not exist."},
      {189, 140, "The system file is not valid."},
      {190, 138, "The system file cannot be opened."},
      {191, 476, kNotCompleted},
      {192, 476, kNotCompleted},
      {193, 476, kNotCompleted},
      {194, 399, "An input/output error occurred on the drawing server."},
      {200, 141, "The volume does not exist."},
      {203, 144, "The group does not exist."},
      {206, 147, "The user does not exist."},
      {209, 150, "The group and user do not exist."},
      {212, 153, "The model does not exist."},
      {213, 154, "The model index does not exist."},
      {214, 155, "The drawing type is not valid for this operation."},
      {215, 156, "The model is not a parent model."},
      {216, 157, "The model's read status does not allow this operation."},
      {218, 400, "The model name is not valid."},
      {219, 477, "The file is not a drawing of this system."},
      {220, 158, "The number of models reached its limit."},
      {221, 159, "The drawing server refused the logon."},
      {222, 160, "The archive file cannot be used."},
      {223, 161, "The restore file cannot be used."},
      {240, 163, "The model has no password."},
      {243, 166, "The model is read-only."},
      {246, 169, "The model is password-protected."},
      {249, 172, "The model is locked."},
      {252, 175, "The model already exists."},
      {253, 176, "The model is protected against changes."},
      {254, 177, "The model already has this status."},
      {255, 178, "The source and the target are the same model."},
      {260, 353, "The model is already compressed or has nothing to compress."},
      {261, 355, "The model is not compressed."},
      {262, 476, kNotCompleted},
      {999, 476, kNotCompleted},  // a work file that cannot be made
      {270, 251, "Type the new password."},
      {271, 252, "Type the current password."},
      {MQVD_MSG_RETRY, 475, "Try again?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The first of the two steps turns the data manager's code into a message number, which is the
    // same number for each code listed here. The second step finds the string, and codes without
    // one end at 476 there.
    EXPECT_EQ(mqvd_msg_from_idm(c.code), c.code);
    char text[kMqvdTextMax] = "";
    ASSERT_EQ(mqvd_msg_text(mqvd_msg_from_idm(c.code), text), 1);
    // Compared twice on purpose: the string number catches a code that points to the wrong entry,
    // and the wording catches an entry whose text was changed or moved in the resource file.
    EXPECT_STREQ(text, UI_uiapi_FindStringById(h, c.string));
    EXPECT_STREQ(text, c.text);
  }
  char text[kMqvdTextMax] = "untouched";
  // Question numbers 0 and 14 are refused and the buffer keeps its content. Questions have a
  // numbering of their own, so 3 reads string 200 and 12 reads string 376.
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
  // The answer is queued first because the message dialog runs to its end inside the call.
  uikit::queue_answer(1);
  EXPECT_EQ(mqvd_msg_show(212, window), 1);
  uikit::queue_answer(4);
  int answer = 0;
  EXPECT_EQ(mqvd_msgdlg(window, "Go on?", 2, 3, &answer), 1);
  // The return value says that the question was shown, and the operator's reply comes back
  // separately through the pointer. A caller has to look at both.
  EXPECT_EQ(answer, 4);
  EXPECT_EQ(journal_lines("message "), (std::vector<std::string>{"message 3 3 5 1 The model does not exist.",
                                                                  "message 3 3 5 4 Go on?"}));
  EXPECT_EQ(uikit::take_failure(), "");
}

}  // namespace
