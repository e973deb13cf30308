/*
 * Runs the target location dialog on one working state, g_target, which the entry function resets
 * and the button handlers then change. OK checks the typed fields and takes them over, Select
 * fills them from the group and user selection, and Cancel drops them. The entry function reads
 * the result straight after mapping the window, so it counts on that call returning only once the
 * window has been unmapped. The caller's records are written only on OK.
 */
#include "idmsys/mqvd/target_dialog.h"

#include <cstring>

#include "idmsys/idm/logon.h"
#include "idmsys/mqvd/destination_fields.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/messages.h"

namespace {

struct TargetState {
  UiObject* window = nullptr;
  IdmModelS destination{};  // the working destination
  MqvdTargetOptions options{};
  int result = 0;
};

// Shared by the entry function and all handlers, so only one target dialog can run at a time.
TargetState g_target;

// The order gives the choice number: index 0 is choice 1, so MQVD_TARGET_OVERWRITE at index 2 is
// choice 3.
constexpr int kTargetToggles[] = {MQVD_TARGET_KEEP, MQVD_TARGET_REPLACE, MQVD_TARGET_OVERWRITE};

UiObject* target_object(int number) { return UI_uiapi_FindObjectByWin(g_target.window, number); }

mqvd::DestinationFields target_fields() {
  return {g_target.window, MQVD_TARGET_VOLUME, MQVD_TARGET_GROUP, MQVD_TARGET_USER};
}

void target_ok(UiObject*, UiEvent*, void*) {
  TargetState& s = g_target;
  IdmModelS where{};
  target_fields().read(&where);
  // A non-zero result is the number of the message to show; the window stays mapped so that the
  // user can correct the fields. Kind 3 passes true as the second argument.
  if (int message = mqvd::check_destination(where, s.options.kind == 3)) {
    mqvd_msg_show(message, s.window);
    s.result = 0;
    return;
  }
  s.destination = where;
  for (int i = 0; i < 3; ++i) {
    int on = 0;
    UI_uiapi_VaGetValues(target_object(kTargetToggles[i]), UI_ATTR_TOGGLE, &on, 0);
    // With no toggle on, the choice set before stays.
    if (on) s.options.choice = i + 1;
  }
  s.result = 1;
  UI_uiapi_UnmapObject(s.window);
}

void target_select(UiObject*, UiEvent*, void*) {
  TargetState& s = g_target;
  const MqvdGrpselOptions options{s.options.volume_field, s.options.group_field, s.options.user_field, 0,
                                  s.options.filter};
  IdmModelS where{};
  target_fields().read(&where);
  // Any result but 1 leaves the fields as typed.
  if (MQVD_mqvd_grpsel(&options, &where) != 1) return;
  s.destination = where;
  // The fields must show the selection because target_ok reads the destination from them again.
  target_fields().show(where);
}

void target_cancel(UiObject*, UiEvent*, void*) {
  g_target.result = 0;
  UI_uiapi_UnmapObject(g_target.window);
}

void target_notice(UiObject*, UiEvent*, void*) {}

}  // namespace

extern "C" {

int MQVD_mqvd_target(MqvdTargetOptions* options, IdmModelS* destination) {
  if (options == nullptr || destination == nullptr) return 0;
  // Clears the result of an earlier run, so a dialog that ends without OK returns 0.
  g_target = TargetState{};
  TargetState& s = g_target;
  s.window = UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_TARGET_WINDOW);
  if (s.window == nullptr) return 0;
  UI_uiapi_RegisterEventHandler(target_object(MQVD_TARGET_OK), UI_EV_ACTIVATE, target_ok, nullptr);
  UI_uiapi_RegisterEventHandler(target_object(MQVD_TARGET_SELECT), UI_EV_ACTIVATE, target_select, nullptr);
  UI_uiapi_RegisterEventHandler(target_object(MQVD_TARGET_CANCEL), UI_EV_ACTIVATE, target_cancel, nullptr);
  UI_uiapi_RegisterEventHandler(s.window, UI_EV_WIN_NOTICE2, target_notice, nullptr);
  mqvd::attach_help(s.window, target_object(MQVD_TARGET_HELP));
  target_fields().enable_from(options->volume_field, options->group_field, options->user_field);

  mqvd_win_open(MQVD_TARGET_WINDOW, s.window);

  s.options = *options;
  s.destination.vol = destination->vol;
  std::memcpy(s.destination.group, destination->group, sizeof s.destination.group);
  std::memcpy(s.destination.user, destination->user, sizeof s.destination.user);
  // The copied fields may fill their arrays to the last byte, so a terminator is forced before
  // they are shown as strings.
  s.destination.group[sizeof s.destination.group - 1] = '\0';
  s.destination.user[sizeof s.destination.user - 1] = '\0';
  target_fields().show(s.destination);

  const bool third_always = s.options.kind == 3;
  const char* label = UI_uiapi_FindStringById(mqvd_resource_handle(), third_always ? 363 : 362);
  UI_uiapi_VaSetValues(target_object(MQVD_TARGET_OVERWRITE), UI_ATTR_LABEL, label ? label : "", 0);
  int offered = third_always ? 1 : 0;
  if (!third_always) {
    IDM_idm_system_getprivmode(&offered);
    // A caller's choice of 3 falls back to 1 when the third toggle is disabled; otherwise the
    // dialog would open with a choice the user could not pick.
    if (offered == 0 && s.options.choice == 3) s.options.choice = 1;
  }
  UI_uiapi_VaSetValues(target_object(MQVD_TARGET_OVERWRITE), UI_ATTR_ENABLED, offered ? 1 : 0, 0);
  for (int i = 0; i < 3; ++i)
    UI_uiapi_VaSetValues(target_object(kTargetToggles[i]), UI_ATTR_TOGGLE, s.options.choice == i + 1 ? 1 : 0, 0);

  UI_uiapi_MapObject(s.window);
  MQVD_mqvd_parwin_pop();
  if (s.result != 1) return 0;
  // Only volume, group and user go back; the other fields of the caller's record keep their
  // values.
  destination->vol = s.destination.vol;
  std::memcpy(destination->group, s.destination.group, sizeof destination->group);
  std::memcpy(destination->user, s.destination.user, sizeof destination->user);
  *options = s.options;
  return 1;
}

}  // extern "C"
