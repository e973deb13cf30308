/*
 * Takes a user id, a password and a volume name and sets them as the privilege for that GX volume
 * in the data manager. MQVD_mqvd_gxlogon resets the static state, registers the handlers and runs
 * the window; the handlers report back through result and logged_on in that state. gxlogon_ok
 * checks the volume, tries the connection and then attempts the logon, and only when all three
 * succeed does it set result to 1 and close. The password field is emptied after a failed
 * connection, after a logon attempt and at the end of the dialog.
 */
#include "idmsys/mqvd/remote_logon_dialog.h"

#include <cstring>
#include <string>

#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/gx_transfer.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/startup.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/logon_dialog.h"
#include "idmsys/mqvd/messages.h"
#include "platform/uikit/uikit.h"

namespace {

struct GxLogonState {
  UiObject* window = nullptr;
  UiObject *user = nullptr, *password = nullptr, *volume = nullptr;
  // The answer of logon_window_attach, which both the run and the close of the window need back.
  bool own_window = false;
  int result = 0;
  int logged_on = 0;  // the volume logged on to
};

GxLogonState g_gxlogon;

// Returns a copy of the text; a field without one gives an empty string, so the result can go
// straight into the volume lookup.
std::string gxlogon_field(UiObject* field) {
  const char* text = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &text, 0);
  return text != nullptr ? text : "";
}

void gxlogon_close() { mqvd::logon_window_close(g_gxlogon.window, g_gxlogon.own_window); }

void gxlogon_no_host() {
  mqvd_msg_show(IDM_HOST_NO_EXIST, g_gxlogon.window);
  UI_uiapi_VaSetValues(g_gxlogon.volume, UI_ATTR_FIELD_TEXT, "", 0);
}

// Serves the OK button and the activation of the password field alike. A failure at any step
// returns with the window still open, ready for another try.
void gxlogon_ok(UiObject*, UiEvent*, void*) {
  GxLogonState& s = g_gxlogon;
  const int vol = IDM_idm_vvtbl_vvfind(gxlogon_field(s.volume).c_str());
  if (vol == 0 || !mqvd::volume_is_gx(vol)) {
    gxlogon_no_host();
    return;
  }
  int error = 0;
  mqvd_busy_cursor(1);
  const int connected = IDM_idm_gxsocket_connect(vol, &error);
  // The connection is only a trial and is dropped at once. The answer of the connect decides
  // alone; the error number is not looked at.
  if (connected) IDM_idm_gxsocket_disconnect(vol, &error);
  mqvd_busy_cursor(0);
  if (!connected) {
    UI_uiapi_VaSetValues(s.password, UI_ATTR_FIELD_TEXT, "", 0);
    mqvd_msg_show(IDM_NETWORK_ERROR, s.window);
    UI_uiapi_ObjectGainFocus(s.volume);
    return;
  }
  IdmModelS record{};
  IDM_idm_idmmodel_putVol(IDM_REC_S, &record, vol);
  IdmPrivilegeId logon{};
  mqvd::logon_fields_take(s.user, s.password, &logon);
  // The user id may fill its array without a terminator, so its length is bounded by the array. It
  // is copied out before the wipe because the refusal message still needs it.
  const std::string user_id(logon.user_id, strnlen(logon.user_id, sizeof logon.user_id));
  const int done = IDM_idm_gxsystem_setprivilege(&record, &logon);
  // A plain memset could be optimised away here, since the record is not read again;
  // explicit_bzero is not.
  explicit_bzero(&logon, sizeof logon);
  // Emptied before the outcome is looked at, so a refused password has to be typed again.
  UI_uiapi_VaSetValues(s.password, UI_ATTR_FIELD_TEXT, "", 0);
  if (!done) {
    mqvd::logon_show_refusal(s.window, s.user, s.password, user_id.c_str(), s.volume);
    return;
  }
  // Volume and result are set before the window closes, because MQVD_mqvd_gxlogon reads them as
  // soon as the run returns.
  s.logged_on = vol;
  s.result = 1;
  gxlogon_close();
}

void gxlogon_user_entered(UiObject*, UiEvent*, void*) { UI_uiapi_ObjectGainFocus(g_gxlogon.password); }

void gxlogon_cancel(UiObject*, UiEvent*, void*) {
  g_gxlogon.result = 0;
  gxlogon_close();
}

// A name the volume table does not know is let pass until OK.
void gxlogon_volume_entered(UiObject*, UiEvent*, void*) {
  const int vol = IDM_idm_vvtbl_vvfind(gxlogon_field(g_gxlogon.volume).c_str());
  if (vol != 0 && !mqvd::volume_is_gx(vol)) gxlogon_no_host();
}

// Opens the selection at the volume named in the field, or at the startup location when the table
// does not know that name. The field changes only on an answer of 1, and the volume is not checked
// again until OK.
void gxlogon_choose_volume(UiObject*, UiEvent*, void*) {
  GxLogonState& s = g_gxlogon;
  const MqvdGrpselOptions options{MQVD_GRPSEL_REQUIRED, MQVD_GRPSEL_UNUSED, MQVD_GRPSEL_UNUSED, 0, MQVD_GRPSEL_GX};
  IdmModelS location{};
  const int vol = IDM_idm_vvtbl_vvfind(gxlogon_field(s.volume).c_str());
  if (vol != 0)
    IDM_idm_idmmodel_putVol(IDM_REC_S, &location, vol);
  else
    IDM_idm_startup(&location);
  if (MQVD_mqvd_grpsel(&options, &location) != 1) return;
  const char* name = IDM_idm_vvtbl_vvname(IDM_idm_idmmodel_getVol(IDM_REC_S, &location), 0);
  UI_uiapi_VaSetValues(s.volume, UI_ATTR_FIELD_TEXT, name != nullptr ? name : "", 0);
}

}  // namespace

extern "C" {

int MQVD_mqvd_gxlogon(IdmVolId* vol) {
  // A full reset, so that the result of an earlier run cannot be taken for this one's.
  g_gxlogon = GxLogonState{};
  GxLogonState& s = g_gxlogon;
  s.window = UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_GXLOGON_WINDOW);
  if (s.window == nullptr || vol == nullptr) return 0;
  auto object = [&](int n) { return UI_uiapi_FindObjectByWin(s.window, n); };
  s.user = object(MQVD_GXLOGON_USER);
  s.password = object(MQVD_GXLOGON_PASSWORD);
  s.volume = object(MQVD_GXLOGON_VOLUME);
  UI_uiapi_RegisterEventHandler(s.user, UI_EV_ACTIVATE, gxlogon_user_entered, nullptr);
  UI_uiapi_RegisterEventHandler(s.password, UI_EV_ACTIVATE, gxlogon_ok, nullptr);
  UI_uiapi_RegisterEventHandler(object(MQVD_GXLOGON_OK), UI_EV_ACTIVATE, gxlogon_ok, nullptr);
  UI_uiapi_RegisterEventHandler(object(MQVD_GXLOGON_CANCEL), UI_EV_ACTIVATE, gxlogon_cancel, nullptr);
  UI_uiapi_RegisterEventHandler(s.volume, UI_EV_ACTIVATE, gxlogon_volume_entered, nullptr);
  UI_uiapi_RegisterEventHandler(object(MQVD_GXLOGON_VOLUME_BUTTON), UI_EV_ACTIVATE, gxlogon_choose_volume, nullptr);
  UI_uiapi_VaSetValues(s.volume, UI_ATTR_FIELD_TEXT, "", 0);
  // The caller's volume is proposed only when it is a GX volume; otherwise the field stays blank.
  if (*vol != 0 && mqvd::volume_is_gx(*vol)) {
    const char* name = IDM_idm_vvtbl_vvname(*vol, 0);
    UI_uiapi_VaSetValues(s.volume, UI_ATTR_FIELD_TEXT, name != nullptr ? name : "", 0);
  }
  s.own_window = mqvd::logon_window_attach(MQVD_GXLOGON_WINDOW, s.window, object(MQVD_GXLOGON_HELP));
  UI_uiapi_ObjectGainFocus(s.user);
  UI_uiapi_VaSetValues(s.user, UI_ATTR_FIELD_TEXT, "", 0);
  UI_uiapi_VaSetValues(s.password, UI_ATTR_FIELD_TEXT, "", 0);
  mqvd::logon_window_run(s.window, s.own_window);
  // The password field never keeps a text after the dialog.
  UI_uiapi_VaSetValues(s.password, UI_ATTR_FIELD_TEXT, "", 0);
  if (s.result != 1) return 0;
  *vol = static_cast<IdmVolId>(s.logged_on);
  return 1;
}

}  // extern "C"
