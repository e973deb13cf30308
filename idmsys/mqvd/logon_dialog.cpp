/*
 * Runs the logon window, which can ask for user and password, offer a list of options as toggles,
 * or do both. MQVD_mqvd_logon first decides whether a window is needed, then fills g_logon,
 * connects the handlers and runs the window; the handlers leave their outcome in g_logon.result.
 * The functions in namespace mqvd take their windows and fields as arguments and do not touch
 * g_logon, so other logon windows can use them. Attach, run and close belong together: the result
 * of attach must be handed to the other two.
 */
#include "idmsys/mqvd/logon_dialog.h"

#include <cstring>
#include <vector>

#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "platform/uikit/uikit.h"

namespace {

struct LogonState {
  UiObject* window = nullptr;
  UiObject *user = nullptr, *password = nullptr;
  int32_t flags = 0;
  // Points at the caller's array, into which logon_ok writes the chosen states.
  MqvdLogonOption* options = nullptr;
  // toggles[i] belongs to options[i]; the vector is shorter than the list when a toggle could not
  // be made.
  std::vector<UiObject*> toggles;  // one per option shown
  bool own_window = false;
  int result = 0;
};

// The handlers are registered without a client value and find their data here, so only one logon
// dialog can be up at a time.
LogonState g_logon;

UiObject* logon_object(int number) { return UI_uiapi_FindObjectByWin(g_logon.window, number); }

void logon_close() { mqvd::logon_window_close(g_logon.window, g_logon.own_window); }

void logon_ok(UiObject*, UiEvent*, void*) {
  LogonState& s = g_logon;
  if (s.flags & MQVD_LOGON_OPTIONS) {
    for (size_t i = 0; i < s.toggles.size(); ++i) {
      int enabled = 1, on = 0;
      UI_uiapi_VaGetValues(s.toggles[i], UI_ATTR_ENABLED, &enabled, 0);
      UI_uiapi_VaGetValues(s.toggles[i], UI_ATTR_TOGGLE, &on, 0);
      // A disabled toggle gives back 2, so an unavailable option keeps its state. The states are
      // stored before the logon is tried and therefore remain in the caller's array after a
      // refusal.
      s.options[i].state = enabled == 0 ? 2 : on ? 1 : 0;
    }
  }
  // Without MQVD_LOGON_ASK the window served only for the options, and no logon is attempted.
  if (!(s.flags & MQVD_LOGON_ASK)) {
    s.result = 1;
    logon_close();
    return;
  }
  IdmPrivilegeId logon{};
  mqvd::logon_fields_take(s.user, s.password, &logon);
  const int done = IDM_idm_system_setprivilege(&logon);
  // The user id is copied out before the record is wiped, because the refusal below puts it back
  // into the field.
  const std::string user_id = logon.user_id;
  // explicit_bzero, since a plain memset of a record that is not read again may be dropped by the
  // optimizer.
  explicit_bzero(&logon, sizeof logon);
  if (done) {
    UI_uiapi_VaSetValues(s.password, UI_ATTR_FIELD_TEXT, "", 0);
    s.result = 1;
    logon_close();
    return;
  }
  mqvd::logon_show_refusal(s.window, s.user, s.password, user_id.c_str(), nullptr);
}

void logon_user_entered(UiObject*, UiEvent*, void*) { UI_uiapi_ObjectGainFocus(g_logon.password); }

void logon_cancel(UiObject*, UiEvent*, void*) {
  g_logon.result = 0;
  logon_close();
}

// The list ends at the first entry with an empty label. Entries in state 2 are unavailable and do
// not count, and a null list offers nothing.
bool logon_anything_to_choose(const MqvdLogonOption* options) {
  for (const MqvdLogonOption* o = options; o != nullptr && o->label[0] != '\0'; ++o)
    if (o->state != 2) return true;
  return false;
}

// The options as toggles from object 9 down, the frame and the window
// grown or shortened for their number.
void logon_show_options() {
  LogonState& s = g_logon;
  UiObject* first = logon_object(MQVD_LOGON_OPTION);
  int g[4] = {};
  UI_uiapi_VaGetValues(first, UI_ATTR_GEOMETRY, g, 0);
  const int height = g[3];
  for (int i = 0; (s.flags & MQVD_LOGON_OPTIONS) && s.options != nullptr && s.options[i].label[0] != '\0'; ++i) {
    // The first option uses the window's own toggle and the others are copies of it. If a copy
    // fails the list ends there, and the options behind it keep the caller's state.
    UiObject* toggle = i == 0 ? first : UI_uiapi_DupObject(first);
    if (toggle == nullptr) break;
    // With a toggle height of 30, the third option (i = 2) stands 60 below the first.
    if (i > 0) UI_uiapi_VaSetValues(toggle, UI_ATTR_GEOMETRY, g[0], g[1] + i * height, g[2], g[3], 0);
    // The buffer is one byte longer than the option's label and starts out zeroed, so a label that
    // fills its array is still terminated.
    char label[sizeof s.options[i].label + 1] = "";
    std::memcpy(label, s.options[i].label, sizeof s.options[i].label);
    UI_uiapi_VaSetValues(toggle, UI_ATTR_LABEL, label, 0);
    const bool unavailable = s.options[i].state == 2;
    UI_uiapi_VaSetValues(toggle, UI_ATTR_TOGGLE, !unavailable && s.options[i].state == 1 ? 1 : 0, 0);
    UI_uiapi_VaSetValues(toggle, UI_ATTR_ENABLED, unavailable ? 0 : 1, 0);
    s.toggles.push_back(toggle);
  }
  const int n = static_cast<int>(s.toggles.size());
  UiObject* frame = logon_object(MQVD_LOGON_FRAME);
  int w[4] = {}, f[4] = {};
  UI_uiapi_VaGetValues(s.window, UI_ATTR_GEOMETRY, w, 0);
  UI_uiapi_VaGetValues(frame, UI_ATTR_GEOMETRY, f, 0);
  // The window already has room for one toggle, so only the further ones add height: three options
  // of height 30 make window and frame 60 taller, and a single option changes nothing.
  if (n >= 2) {
    UI_uiapi_VaSetValues(s.window, UI_ATTR_GEOMETRY, w[0], w[1], w[2], w[3] + height * (n - 1), 0);
    UI_uiapi_VaSetValues(frame, UI_ATTR_GEOMETRY, f[0], f[1], f[2], f[3] + height * (n - 1), 0);
    UI_uiapi_VaSetValues(frame, UI_ATTR_HIDDEN, 0, 0);
  } else if (n == 0) {
    // Without options the frame is hidden and the window gives up the frame's height.
    UI_uiapi_VaSetValues(frame, UI_ATTR_HIDDEN, 1, 0);
    UI_uiapi_VaSetValues(s.window, UI_ATTR_GEOMETRY, w[0], w[1], w[2], w[3] - f[3], 0);
  }
}

}  // namespace

namespace mqvd {

namespace {

// The field's text when it fits the logon record's 8 characters, else
// empty.
void logon_field_take(UiObject* field, char* out, size_t size) {
  const char* text = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &text, 0);
  // No terminator is copied; it comes from the caller's zeroed record. A text that would leave no
  // room for it is not taken at all, rather than cut.
  if (text != nullptr && std::strlen(text) < size) std::memcpy(out, text, std::strlen(text));
}

}  // namespace

// True means that there is no parent dialog: the window is then initialized here, and the caller
// must have logon_window_run handle its events and logon_window_close uninitialize it. Under a
// parent the window is registered with it instead, and placed only if it was not registered
// already.
bool logon_window_attach(int number, UiObject* window, UiObject* help) {
  mqvd::attach_help(window, help);
  UiObject* parent = nullptr;
  MQVD_mqvd_parwin_get(&parent);
  if (parent == MQVD_SCREEN) {
    UI_uiapi_RegisterEventHandler(window, UI_EV_WIN_NOTICE2, mqvd_win_notice, nullptr);
    UI_uiapi_InitWindow(window);
    return true;
  }
  int already = 0;
  mqvd_win_register(number, parent, window, &already);
  if (!already) mqvd_win_place(parent, window);
  return false;
}

void logon_window_run(UiObject* window, bool alone) {
  UI_uiapi_MapObject(window);
  if (alone) {
    UiEvent event{};
    UI_uiapi_EventHandler(128, &event);
  }
}

void logon_window_close(UiObject* window, bool alone) {
  UI_uiapi_UnmapObject(window);
  if (alone) UI_uiapi_UninitWindow(window);
}

// The record must be zeroed beforehand, as a field that is empty or too long leaves its part
// untouched.
void logon_fields_take(UiObject* user, UiObject* password, IdmPrivilegeId* logon) {
  logon_field_take(user, logon->user_id, sizeof logon->user_id);
  logon_field_take(password, logon->password, sizeof logon->password);
}

// Shows the message for the last error and moves the focus to the field to be corrected. user_id
// is the id that was tried and goes back into the field when it was the cause; other, which may be
// null, gets the focus for errors that concern neither field.
void logon_show_refusal(UiObject* window, UiObject* user, UiObject* password, const char* user_id, UiObject* other) {
  UI_uiapi_VaSetValues(password, UI_ATTR_FIELD_TEXT, "", 0);
  const int code = IDM_idm_idmerr_get_error(nullptr);
  mqvd_msg_show(code, window);
  if (code == IDM_INVALID_USER_ID) {
    UI_uiapi_ObjectGainFocus(user);
    UI_uiapi_VaSetValues(user, UI_ATTR_FIELD_TEXT, user_id, 0);
  } else if (code == IDM_INVALID_PASSWORD) {
    UI_uiapi_ObjectGainFocus(password);
  } else if (other != nullptr) {
    UI_uiapi_ObjectGainFocus(other);
  }
}

}  // namespace mqvd

extern "C" {

int MQVD_mqvd_logon(const char* title, int32_t flags, MqvdLogonOption* options) {
  int required = 0;
  if (!IDM_idm_system_chkprivilege(&required)) return 0;
  // Two cases succeed without a window: no logon is required and no options are to be shown, or no
  // password is asked for and no option can be chosen.
  if (required == 0 && !(flags & MQVD_LOGON_OPTIONS)) return 1;
  if (!(flags & MQVD_LOGON_ASK) && !logon_anything_to_choose(options)) return 1;

  // Clears the toggles and the result of an earlier dialog; the result then stays 0 unless
  // logon_ok sets it.
  g_logon = LogonState{};
  LogonState& s = g_logon;
  s.window = UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_LOGON_WINDOW);
  if (s.window == nullptr) return 0;
  s.user = logon_object(MQVD_LOGON_USER);
  s.password = logon_object(MQVD_LOGON_PASSWORD);
  s.flags = flags;
  s.options = options;
  UI_uiapi_RegisterEventHandler(s.user, UI_EV_ACTIVATE, logon_user_entered, nullptr);
  UI_uiapi_RegisterEventHandler(s.password, UI_EV_ACTIVATE, logon_ok, nullptr);
  UI_uiapi_RegisterEventHandler(logon_object(MQVD_LOGON_OK), UI_EV_ACTIVATE, logon_ok, nullptr);
  UI_uiapi_RegisterEventHandler(logon_object(MQVD_LOGON_CANCEL), UI_EV_ACTIVATE, logon_cancel, nullptr);
  s.own_window = mqvd::logon_window_attach(MQVD_LOGON_WINDOW, s.window, logon_object(MQVD_LOGON_HELP));
  const int ask = (flags & MQVD_LOGON_ASK) ? 1 : 0;
  for (int n : {MQVD_LOGON_USER, MQVD_LOGON_PASSWORD, MQVD_LOGON_USER_LABEL, MQVD_LOGON_PASSWORD_LABEL})
    UI_uiapi_VaSetValues(logon_object(n), UI_ATTR_ENABLED, ask, 0);
  logon_show_options();
  UI_uiapi_ObjectGainFocus(s.user);
  if (title != nullptr) UI_uiapi_VaSetValues(s.window, UI_ATTR_LABEL, title, 0);
  UI_uiapi_VaSetValues(s.user, UI_ATTR_FIELD_TEXT, "", 0);
  UI_uiapi_VaSetValues(s.password, UI_ATTR_FIELD_TEXT, "", 0);

  mqvd::logon_window_run(s.window, s.own_window);
  // The password field never keeps a text after the dialog.
  UI_uiapi_VaSetValues(s.password, UI_ATTR_FIELD_TEXT, "", 0);
  // Starts at 1 because toggle 0 is the window's own object; only the copies are deleted.
  for (size_t i = 1; i < s.toggles.size(); ++i) UI_uiapi_DeleteObject(s.toggles[i]);
  s.toggles.clear();
  return s.result == 1 ? 1 : 0;
}

}  // extern "C"
