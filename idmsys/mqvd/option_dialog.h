// The opening and running of an option dialog (one that edits options and
// acts when the operator confirms): its OK, Cancel and Help handlers, the
// window registered under the parent on top of the stack, pushed and
// placed, then mapped until a handler closes it.
#ifndef TARVEX_IDMSYS_MQVD_OPTION_DIALOG_H
#define TARVEX_IDMSYS_MQVD_OPTION_DIALOG_H

#include "platform/uikit/uikit.h"

namespace mqvd {

// The part of an option dialog's context that the shared opening and
// closing fill.  It is the context's first member, so that its address,
// the client value of the handlers, is the context's.
struct OptionDialog {
  UiObject* window = nullptr;
  int result = 0;  // 1 once the operator confirmed
};

struct OptionButtons {
  int ok, cancel, help;
  UiEventHandler on_ok;
};

// Opens the window into the dialog, ready to be filled: false when the
// resource has no such window.  OK goes to on_ok; Cancel closes the dialog
// with result 0.
bool open_option_dialog(int window_number, const OptionButtons& buttons, OptionDialog* dialog);
// Maps the window until it is closed, then pops the parent stack; the
// result word.
int run_option_dialog(OptionDialog* dialog);
// Closes the window with the result word.
void close_option_dialog(OptionDialog* dialog, int result);

// Toggle (and radio button) state of an object of the window.
int option_on(UiObject* window, int object);
void option_set(UiObject* window, int object, int on);

}  // namespace mqvd

#endif
