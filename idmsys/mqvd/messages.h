// Messages and questions of the model management dialogs: a data manager
// code to a message number, a message number to the resource string that
// holds its text, the notices and the all-models questions, and the one
// message dialog call that every question and notice goes through.
#ifndef TARVEX_IDMSYS_MQVD_MESSAGES_H
#define TARVEX_IDMSYS_MQVD_MESSAGES_H

#include "platform/uikit/uikit.h"

// Room for any message text, and for a question built of two.
constexpr int kMqvdTextMax = 1024;

// Numbers of the dialogs' own messages.
enum MqvdMessage : int {
  MQVD_MSG_RETRY = 300,  // the second half of the retry question
};

// Answer of a message dialog that declines a question.
constexpr int kMqvdAnswerNo = 4;

extern "C" {

// The message number of a data manager code: 0 for 0, the code itself for
// any other code (one without a text of its own reads as "unknown error").
int mqvd_msg_from_idm(int code);
// The message's text into out (kMqvdTextMax bytes); 1, or 0 and nothing
// written when no resource file is loaded or it lacks the string.
int mqvd_msg_text(int number, char* out);
// Shows the message as a notice over the parent; 1 after the operator
// closed it, 0 when there is no text.
int mqvd_msg_show(int number, UiObject* parent);
// The text of all-models question kind 1 to 13; 1, or 0.
int mqvd_question_text(int kind, char* out);
// Runs the toolkit's message dialog (kind 1 a notice, 2 a question) and
// stores the operator's answer; 1, or 0 without showing anything when no
// resource file is loaded, the answer then being 4 (declined).
int mqvd_msgdlg(UiObject* parent, const char* text, int kind, int icon, int* answer);

}  // extern "C"

#endif
