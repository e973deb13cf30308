/*
 * Opens, runs and closes an option dialog around one OptionDialog, which the handlers receive as
 * their client value. The order is open, fill the toggles, run; a handler ends the run by storing
 * a result and unmapping the window. Running also pops the parent stack, so it belongs after a
 * successful open.
 */
#include "idmsys/mqvd/option_dialog.h"

#include <cstdint>

#include "idmsys/mqvd/dialog_frame.h"

namespace mqvd {

namespace {

void option_cancel_handler(UiObject*, UiEvent*, void* client) {
  if (client != nullptr) close_option_dialog(static_cast<OptionDialog*>(client), 0);
}

}  // namespace

bool open_option_dialog(int window_number, const OptionButtons& buttons, OptionDialog* dialog) {
  UiObject* window = UI_uiapi_FindWinById(mqvd_resource_handle(), window_number);
  dialog->window = window;
  // Leaves before any handler is registered or the window opened, so a failed open needs no run.
  if (window == nullptr) return false;
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(window, buttons.ok), UI_EV_ACTIVATE, buttons.on_ok, dialog);
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(window, buttons.cancel), UI_EV_ACTIVATE,
                                option_cancel_handler, dialog);
  attach_help(window, UI_uiapi_FindObjectByWin(window, buttons.help));
  mqvd_win_open(window_number, window);
  return true;
}

int run_option_dialog(OptionDialog* dialog) {
  UI_uiapi_MapObject(dialog->window);
  MQVD_mqvd_parwin_pop();
  return dialog->result;
}

void close_option_dialog(OptionDialog* dialog, int result) {
  // Stored before the unmapping, since run_option_dialog reads it once the mapping call returns.
  dialog->result = result;
  UI_uiapi_UnmapObject(dialog->window);
}

int option_on(UiObject* window, int object) {
  int on = 0;
  UI_uiapi_VaGetValues(UI_uiapi_FindObjectByWin(window, object), UI_ATTR_TOGGLE, &on, 0);
  return on;
}

void option_set(UiObject* window, int object, int on) {
  UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(window, object), UI_ATTR_TOGGLE, on ? 1 : 0, 0);
}

}  // namespace mqvd
