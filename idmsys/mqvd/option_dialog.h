// The opening and running of an option dialog (one that edits options and
// acts when the operator confirms): its OK, Cancel and Help handlers, the
// window registered under the parent on top of the stack, pushed and
// placed, then mapped until a handler closes it.
#ifndef TARVEX_IDMSYS_MQVD_OPTION_DIALOG_H
#define TARVEX_IDMSYS_MQVD_OPTION_DIALOG_H

#include "platform/uikit/uikit.h"

namespace mqvd {

struct OptionButtons {
  int ok, cancel, help;
  UiEventHandler on_ok, on_cancel;
};

// The window, ready to be filled; null when the resource has no such window.
UiObject* open_option_dialog(int window_number, const OptionButtons& buttons, void* client);
// Maps the window until it is closed, then pops the parent stack.
void run_option_dialog(UiObject* window);

// Toggle (and radio button) state of an object of the window.
int option_on(UiObject* window, int object);
void option_set(UiObject* window, int object, int on);

}  // namespace mqvd

#endif
