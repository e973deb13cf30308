/*
 * Sets or removes a password on the selected models and runs the second window in which a typed
 * password is entered again. A press of This model or All reaches password_models, which reads the
 * fields into g_password, has the passwords confirmed and then starts the walk that calls
 * password_step for a model. State is shared through the file-wide g_password, so one dialog can
 * run at a time, and object lookups work once open_operating has filled in its window. The typed
 * copies are wiped when password_models is through with them and once more when the dialog ends.
 */
#include "idmsys/mqvd/password_dialog.h"

#include <cstring>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_password.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_buffer.h"
#include "idmsys/mqvd/operating_walk.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

constexpr int kPasswordSize = kMqvdPasswordMax + 1;

// Clears a password copy so that nothing of it stays in memory.
void password_wipe(void* data, size_t size) {
  // Storing through a volatile pointer keeps the compiler from dropping the writes as dead, which
  // it may do with a plain memset on memory that is not read again.
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (size-- > 0) *p++ = 0;
}

struct PasswordContext {
  mqvd::OperatingContext op;
  int32_t mode = 1;
  // Off while all models are done: control 7, the current and new fields,
  // This model, All, Skip, Help.
  UiObject* controls[7] = {};
  char new_password[kPasswordSize] = {};
  char current[kPasswordSize] = {};
};

PasswordContext g_password;
// The walk and the button handling both get its address, so it has to outlast a single handler
// call.
bool g_password_stopped = false;

// Depends on op.window, so it is of use between open_operating and the end of the dialog.
UiObject* password_object(int number) { return UI_uiapi_FindObjectByWin(g_password.op.window, number); }

void password_clear_field(UiObject* field) { UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, "", 0); }

void password_clear_fields() {
  password_clear_field(password_object(MQVD_PASSWORD_CURRENT));
  password_clear_field(password_object(MQVD_PASSWORD_NEW));
}

// Wipes the whole arrays and not just the typed length, so the rest of a longer earlier password
// goes too.
void password_forget() {
  password_wipe(g_password.new_password, sizeof g_password.new_password);
  password_wipe(g_password.current, sizeof g_password.current);
}

// Keeps the two toggles opposite and the new-password field enabled in set mode alone, so that the
// window agrees with the stored mode. A value other than 1 shows as removal.
void password_set_mode(int32_t mode) {
  g_password.mode = mode;
  UI_uiapi_VaSetValues(password_object(MQVD_PASSWORD_SET), UI_ATTR_TOGGLE, mode == 1 ? 1 : 0, 0);
  UI_uiapi_VaSetValues(password_object(MQVD_PASSWORD_REMOVE), UI_ATTR_TOGGLE, mode == 1 ? 0 : 1, 0);
  UI_uiapi_VaSetValues(password_object(MQVD_PASSWORD_NEW), UI_ATTR_ENABLED, mode == 1 ? 1 : 0, 0);
}

// Reads a password field into out: 0 done, else the message to show (a
// text longer than the data manager takes is refused, never cut).
int password_read(int object, char* out) {
  const char* typed = nullptr;
  // A field that cannot be read counts as empty; password_models decides whether an empty password
  // is acceptable.
  if (UI_uiapi_VaGetValues(password_object(object), UI_ATTR_FIELD_TEXT, &typed, 0) != 0 || typed == nullptr)
    typed = "";
  // Tested before the copy because out has room for 9 bytes: 8 characters and the terminator fit,
  // a ninth character gives IDM_EXCEED_DATA.
  if (std::strlen(typed) > static_cast<size_t>(kMqvdPasswordMax)) return IDM_EXCEED_DATA;
  std::strcpy(out, typed);
  return 0;
}

// Confirms through a local record, which is wiped before the return because it holds another copy
// of the password. The password must have passed password_read, so that its 8 characters at most
// fit the record's 12 bytes.
int password_confirm_kind(const char* password, int kind) {
  MqvdPasswordConfirm confirm{};
  confirm.resource = mqvd_resource_handle();
  std::strcpy(confirm.password, password);
  confirm.kind = kind;
  int answer = mqvd_password_confirm(&confirm);
  password_wipe(confirm.password, sizeof confirm.password);
  return answer;
}

// The walk's step for one model: 0 when done, else an error code. In set mode the earlier password
// is removed first with the typed current one, which may be empty, and the answer then rests on
// the set call alone.
int password_step(const IdmModelS& model, void*) {
  mqvd::OneModel one;
  int code = 0;
  if (!one.hold(model, &code)) return mqvd::unheld_model(model, code);
  int ok = 0;
  if (g_password.mode == 1) {
    // Whatever the removal of an earlier password answers is not reported.
    IDM_idm_password_remove(one.mem(), g_password.current, mqvd_log_quiet);
    ok = IDM_idm_password_set(one.mem(), g_password.new_password, mqvd_log_flags);
  } else {
    ok = IDM_idm_password_remove(one.mem(), g_password.current, mqvd_log_flags);
  }
  return ok ? 0 : IDM_idm_idmerr_get_error(nullptr);
}

// Cancel is not among the seven controls, so this leaves it as it was while the models are walked.
void password_enable(int on) {
  for (UiObject* c : g_password.controls) UI_uiapi_VaSetValues(c, UI_ATTR_ENABLED, on, 0);
  // The new-password field is on only in set mode.
  if (on) UI_uiapi_VaSetValues(password_object(MQVD_PASSWORD_NEW), UI_ATTR_ENABLED, g_password.mode == 1 ? 1 : 0, 0);
}

// A refusal before any model is touched: the message (when there is one),
// result 0, both fields emptied.
void password_refuse(int message) {
  if (message != 0) mqvd_msg_show(message, g_password.op.window);
  g_password.op.result = 0;
  password_clear_fields();
  password_forget();
}

// Checks run in a fixed order: in set mode the new password is read, must not be empty and is
// confirmed (kind 1); after that a typed current password is confirmed (kind 2). Each failed check
// leaves through password_refuse, which empties the fields and wipes the copies.
void password_models(bool all) {
  PasswordContext* ctx = &g_password;
  if (all && !mqvd::ask_all(ctx->op.window, 5)) return;
  password_forget();
  if (int message = password_read(MQVD_PASSWORD_CURRENT, ctx->current)) return password_refuse(message);
  if (ctx->mode == 1) {
    if (int message = password_read(MQVD_PASSWORD_NEW, ctx->new_password)) return password_refuse(message);
    if (ctx->new_password[0] == '\0') return password_refuse(270);
    if (!password_confirm_kind(ctx->new_password, 1)) return password_refuse(0);
  }
  // An empty current password is accepted in set mode, for models that have none yet, and skips
  // its confirmation. Removal has nothing to work with then and stops with message 271.
  if (ctx->current[0] != '\0') {
    if (!password_confirm_kind(ctx->current, 2)) return password_refuse(0);
  } else if (ctx->mode != 1) {
    return password_refuse(271);
  }
  mqvd::walk_with_controls_off(&ctx->op, all, MQVD_REPORT_PASSWORD, &g_password_stopped, password_enable,
                               password_step);
  if (all) {
    password_enable(1);
  } else {
    password_clear_fields();
  }
  password_forget();
}

void password_handler(UiObject* object, UiEvent*, void* context) {
  if (context == nullptr) return;
  static constexpr mqvd::WalkButtons kWalk = {MQVD_PASSWORD_ONE, MQVD_PASSWORD_ALL, MQVD_PASSWORD_SKIP,
                                              MQVD_PASSWORD_CANCEL, 0};
  // The walk buttons are tried first; a press they take ends here, and what is left can be one of
  // the two toggles.
  if (mqvd::press_walk_button(&g_password.op, object, kWalk, MQVD_REPORT_PASSWORD, &g_password_stopped,
                              password_models))
    return;
  if (object == password_object(MQVD_PASSWORD_SET) || object == password_object(MQVD_PASSWORD_REMOVE)) {
    int on = 0;
    UI_uiapi_VaGetValues(object, UI_ATTR_TOGGLE, &on, 0);
    // A press that leaves the toggle off does not change the mode.
    if (on) password_set_mode(object == password_object(MQVD_PASSWORD_SET) ? 1 : 2);
  }
}


// Gets the confirmation record as its context and leaves the answer in result, which
// mqvd_password_confirm reads after the window is gone.
void confirm_handler(UiObject* object, UiEvent*, void* context) {
  auto* confirm = static_cast<MqvdPasswordConfirm*>(context);
  if (confirm == nullptr) return;
  UiObject* window = UI_uiapi_FindWinById(confirm->resource, MQVD_CONFIRM_WINDOW);
  if (object == UI_uiapi_FindObjectByWin(window, MQVD_CONFIRM_OK)) {
    const char* typed = nullptr;
    UI_uiapi_VaGetValues(UI_uiapi_FindObjectByWin(window, MQVD_CONFIRM_FIELD), UI_ATTR_FIELD_TEXT, &typed, 0);
    // An exact comparison, so upper and lower case differ.
    if (typed != nullptr && std::strcmp(typed, confirm->password) == 0) {
      confirm->result = 1;
      UI_uiapi_UnmapObject(window);
      return;
    }
    // After a mismatch the window stays mapped, so the operator can type again or cancel.
    char notice[kMqvdTextMax] = "";
    mqvd_question_text(10, notice);
    mqvd_msgdlg(window, notice, 1, 3, nullptr);
    confirm->result = 0;
  } else if (object == UI_uiapi_FindObjectByWin(window, MQVD_CONFIRM_CANCEL)) {
    confirm->result = 0;
    UI_uiapi_UnmapObject(window);
  }
}

}  // namespace

extern "C" {

// Runs one session. An incoming mode other than 1 is taken as 2, and the caller's mode changes
// only after result 1, so a cancelled dialog does not alter it.
int MQVD_mqvd_password(int32_t* mode, IdmMem* selection, const char* report) {
  static const mqvd::ButtonHandler kButtons[] = {
      {MQVD_PASSWORD_ONE, password_handler},    {MQVD_PASSWORD_ALL, password_handler},
      {MQVD_PASSWORD_SKIP, password_handler},   {MQVD_PASSWORD_CANCEL, password_handler},
      {MQVD_PASSWORD_SET, password_handler},    {MQVD_PASSWORD_REMOVE, password_handler},
  };
  if (mode == nullptr) return 0;
  PasswordContext* ctx = &g_password;
  if (!mqvd::open_operating(&ctx->op, MQVD_PASSWORD_WINDOW, kButtons, 6, MQVD_PASSWORD_HELP, MQVD_PASSWORD_LABEL,
                            selection, report, IDM_REC_S))
    return ctx->op.result;
  const int controls[] = {MQVD_PASSWORD_CONTROL, MQVD_PASSWORD_CURRENT, MQVD_PASSWORD_NEW, MQVD_PASSWORD_ONE,
                          MQVD_PASSWORD_ALL,     MQVD_PASSWORD_SKIP,    MQVD_PASSWORD_HELP};
  for (int i = 0; i < 7; ++i) ctx->controls[i] = password_object(controls[i]);
  password_set_mode(*mode == 1 ? 1 : 2);
  password_clear_fields();
  int result = mqvd::run_operating(&ctx->op);
  password_clear_fields();
  password_forget();
  if (result == 1) *mode = ctx->mode;
  return result;
}

int mqvd_password_confirm(MqvdPasswordConfirm* confirm) {
  if (confirm == nullptr) return 0;
  // Set before the window opens, so that a missing window or one closed without a matching OK
  // counts as not confirmed.
  confirm->result = 0;
  UiObject* window = UI_uiapi_FindWinById(confirm->resource, MQVD_CONFIRM_WINDOW);
  if (window == nullptr) return 0;
  // The handlers keep the record's address, so the record must stay in place until the window is
  // unmapped.
  for (int n : {MQVD_CONFIRM_OK, MQVD_CONFIRM_CANCEL})
    UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(window, n), UI_EV_ACTIVATE, confirm_handler, confirm);
  mqvd::attach_help(window, UI_uiapi_FindObjectByWin(window, MQVD_CONFIRM_HELP));
  mqvd_win_open(MQVD_CONFIRM_WINDOW, window);
  confirm->window = MQVD_CONFIRM_WINDOW;
  UiObject* field = UI_uiapi_FindObjectByWin(window, MQVD_CONFIRM_FIELD);
  UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, "", 0);
  const char* label = UI_uiapi_FindStringById(confirm->resource, confirm->kind == 1 ? 403 : 404);
  UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(window, MQVD_CONFIRM_LABEL), UI_ATTR_LABEL, label ? label : "", 0);
  // The lines below rely on this call returning after a handler has unmapped the window; the
  // answer is read then.
  UI_uiapi_MapObject(window);
  MQVD_mqvd_parwin_pop();
  // The typed text does not stay in the field.
  UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, "", 0);
  return confirm->result == 1 ? 1 : 0;
}

}  // extern "C"
