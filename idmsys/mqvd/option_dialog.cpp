#include "idmsys/mqvd/option_dialog.h"

#include <cstdint>

#include "idmsys/mqvd/dialog_frame.h"

namespace mqvd {

UiObject* open_option_dialog(int window_number, const OptionButtons& buttons, void* client) {
  UiObject* window = UI_uiapi_FindWinById(mqvd_resource_handle(), window_number);
  if (window == nullptr) return nullptr;
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(window, buttons.ok), UI_EV_ACTIVATE, buttons.on_ok, client);
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(window, buttons.cancel), UI_EV_ACTIVATE, buttons.on_cancel,
                                client);
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(window, buttons.help), UI_EV_ACTIVATE,
                                MQVD_mqvd1_HelpCallback, reinterpret_cast<void*>(intptr_t{1}));
  UI_uiapi_RegisterEventHandler(window, UI_EV_HELP, MQVD_mqvd1_HelpCallback, nullptr);
  UI_uiapi_SetHelpValidateCallback(3, MQVD_mqvd1_HelpValidateCallback);
  mqvd_win_open(window_number, window);
  return window;
}

void run_option_dialog(UiObject* window) {
  UI_uiapi_MapObject(window);
  MQVD_mqvd_parwin_pop();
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
