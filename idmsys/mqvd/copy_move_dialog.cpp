/*
 * Copies or moves a selection's models to a destination typed in the window. The fields are an
 * overlay, not a full address: an empty one keeps the model's own value. Button presses reach
 * cm_handler, which gives the shared walking code cm_models, cm_read_choice and
 * cm_select_location. During a walk cm_check works out a model's target and leaves it in
 * g_copymove, where cm_step adds a typed name and does the copy or move, so cm_step relies on
 * cm_check having run for the same model.
 */
#include "idmsys/mqvd/copy_move_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_copy.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/destination_fields.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_buffer.h"
#include "idmsys/mqvd/operating_walk.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

struct CopyMoveContext {
  mqvd::OperatingContext op;
  MqvdCopyMoveOptions options{};
  IdmModelS destination{};  // the working destination of the group button
  IdmModelS target{};       // the model in hand's destination
};

CopyMoveContext g_copymove;
bool g_copymove_stopped = false;

// In the order of the editable array in MQVD_mqvd_copymove, which is paired with this one by
// index.
constexpr int kCopyMoveFields[] = {MQVD_COPYMOVE_VOLUME, MQVD_COPYMOVE_GROUP, MQVD_COPYMOVE_USER};
// Objects switched off while All walks the models; Cancel stays on.
constexpr int kCopyMoveOffDuringAll[] = {MQVD_COPYMOVE_VOLUME, MQVD_COPYMOVE_GROUP,   MQVD_COPYMOVE_USER,
                                         MQVD_COPYMOVE_NAME,   MQVD_COPYMOVE_SELECT,  MQVD_COPYMOVE_CONTROL,
                                         MQVD_COPYMOVE_ONE,    MQVD_COPYMOVE_ALL,     MQVD_COPYMOVE_SKIP,
                                         MQVD_COPYMOVE_HELP};
// The position gives the choice: the toggle at index i stands for choice i + 1, so reordering
// these changes what a choice means.
constexpr int kCopyMoveToggles[] = {MQVD_COPYMOVE_KEEP, MQVD_COPYMOVE_REPLACE, MQVD_COPYMOVE_OVERWRITE};

UiObject* cm_object(int number) { return UI_uiapi_FindObjectByWin(g_copymove.op.window, number); }

// Any command other than 1 is a move.
bool cm_copy() { return g_copymove.options.command == 1; }

std::string cm_field(int number) {
  const char* text = nullptr;
  UI_uiapi_VaGetValues(cm_object(number), UI_ATTR_FIELD_TEXT, &text, 0);
  return text ? text : "";
}

// Null shows as an empty field; IDM_idm_vvtbl_vvname returns null for volume id 0.
void cm_set_field(int number, const char* text) {
  UI_uiapi_VaSetValues(cm_object(number), UI_ATTR_FIELD_TEXT, text ? text : "", 0);
}

void cm_enable(int on) {
  for (int n : kCopyMoveOffDuringAll) UI_uiapi_VaSetValues(cm_object(n), UI_ATTR_ENABLED, on, 0);
}

// Clears the whole field first, so no bytes of a longer old value remain, and cuts the value to
// leave a terminator: a field of 8 bytes given "ABCDEFGHIJ" keeps "ABCDEFG". The size must be at
// least 1.
void cm_put(char* field, size_t size, const std::string& value) {
  std::memset(field, 0, size);
  std::memcpy(field, value.data(), std::min(value.size(), size - 1));
}

// The record with the destination fields laid over it: a typed volume
// replaces the volume (0 when no volume has that name), a typed group or
// user its part.
IdmModelS cm_overlay(IdmModelS record) {
  const std::string volume = cm_field(MQVD_COPYMOVE_VOLUME), group = cm_field(MQVD_COPYMOVE_GROUP),
                    user = cm_field(MQVD_COPYMOVE_USER);
  // The cast loses nothing, as volume ids end at 255.
  if (!volume.empty()) record.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(volume.c_str()));
  if (!group.empty()) cm_put(record.group, sizeof record.group, group);
  if (!user.empty()) cm_put(record.user, sizeof record.user, user);
  return record;
}

void cm_show_location(const IdmModelS& where) {
  cm_set_field(MQVD_COPYMOVE_VOLUME, IDM_idm_vvtbl_vvname(where.vol, 0));
  cm_set_field(MQVD_COPYMOVE_GROUP, where.group);
  cm_set_field(MQVD_COPYMOVE_USER, where.user);
}

void cm_read_choice() {
  g_copymove.options.choice = mqvd::read_choice(g_copymove.op.window, kCopyMoveToggles, g_copymove.options.choice);
}

// A refusal: the message, the controls on again (the destination fields
// whatever the options said).
void cm_refuse(int message) {
  mqvd_msg_show(message, g_copymove.op.window);
  cm_enable(1);
}

// Works out the target anew for each model, so parts left empty follow that model: with only group
// G2 typed, a model of volume 3, group G1, user U1 goes to volume 3, group G2, user U1. After a
// refusal the controls are already on again.
bool cm_check(const IdmModelS& model, void*) {
  g_copymove.target = cm_overlay(model);
  if (int code = mqvd::volume_listed(g_copymove.target.vol, IDM_REC_S); code != 0) {
    cm_refuse(code);
    return false;
  }
  return true;
}

// Returns 0 when done, kWalkRefused when the typed name is not valid, else an error code.
int cm_step(const IdmModelS& model, void*) {
  IdmModelS& target = g_copymove.target;
  const std::string typed = cm_field(MQVD_COPYMOVE_NAME);
  if (!typed.empty()) {
    char formatted[41] = "";
    if (!mqvd_sel_pncheck(typed.c_str(), formatted)) {
      cm_refuse(IDM_INVALID_SYNTAX);
      return mqvd::kWalkRefused;
    }
    // The target takes the name as mqvd_sel_pncheck formatted it, not as typed. With the name
    // field empty it keeps the model's name.
    cm_put(target.name, sizeof target.name, formatted);
  }
  mqvd::OneModel source, destination;
  int code = 0;
  if (!source.hold(model, &code) || !destination.hold(target, &code)) return mqvd::unheld_model(model, code);
  static constexpr int32_t kModes[] = {1, 2, 4};
  const int choice = g_copymove.options.choice;
  // Choices 1, 2 and 3 become modes 1, 2 and 4, and any other choice is taken as 1. The locked
  // option 2 adds 8, so choice 3 with it gives 12.
  int32_t mode = kModes[choice >= 1 && choice <= 3 ? choice - 1 : 0];
  if (g_copymove.options.locked == 2) mode += 8;
  int done = cm_copy() ? IDM_idm_model_copy(source.mem(), destination.mem(), mode, mqvd_log_copy)
                       : IDM_idm_model_move(source.mem(), destination.mem(), mode, mqvd_log_copy);
  return done ? 0 : IDM_idm_idmerr_get_error(nullptr);
}

// Runs the action for the model in hand or all remaining ones. The fields are tested before the
// toggles are read and the walk begins, so an empty destination touches no model.
void cm_models(bool all) {
  CopyMoveContext* ctx = &g_copymove;
  UiObject* window = ctx->op.window;
  if (all && !mqvd::ask_all(window, cm_copy() ? 1 : 2)) return;
  if (cm_field(MQVD_COPYMOVE_NAME).empty() && cm_field(MQVD_COPYMOVE_VOLUME).empty() &&
      cm_field(MQVD_COPYMOVE_GROUP).empty() && cm_field(MQVD_COPYMOVE_USER).empty()) {
    // Nothing is copied without a destination or a new name: the shown
    // model's own place and name are offered.
    mqvd_msg_show(IDM_INVALID_SYNTAX, window);
    IdmModelS shown{};
    mqvd_sel_current(&shown);
    cm_show_location(shown);
    IdmPnFields fields{};
    // When no name fields can be had for this model, the general ones are used to format its name.
    if (!IDM_idm_system_pnfields(&shown, &fields)) idm_system_get_pnfields(&fields);
    char name[64] = "";
    idm_system_wilddisp_fields(&fields, shown.name, name);
    // Keeps at most 47 characters for the name field.
    name[47] = '\0';
    cm_set_field(MQVD_COPYMOVE_NAME, name);
    // This press only filled the fields, so it must not count as a completed action.
    ctx->op.result = 0;
    return;
  }
  cm_read_choice();
  // After a refusal cm_refuse has already switched the controls on, so this is needed only for an
  // All that went through.
  if (mqvd::walk_with_controls_off(&ctx->op, all, cm_copy() ? MQVD_REPORT_COPY : MQVD_REPORT_MOVE,
                                   &g_copymove_stopped, cm_enable, cm_step, nullptr, cm_check) &&
      all)
    cm_enable(1);
}

// Starts the choice from the shown model with the typed fields laid over it. The fields change
// only when a destination was chosen.
void cm_select_location() {
  CopyMoveContext* ctx = &g_copymove;
  IdmModelS shown{};
  mqvd_sel_current(&shown);
  if (mqvd::select_destination(ctx->options.volume_field, ctx->options.group_field, ctx->options.user_field,
                               cm_overlay(shown), &ctx->destination))
    cm_show_location(ctx->destination);
}

constexpr mqvd::WalkButtons kCopyMoveWalk = {MQVD_COPYMOVE_ONE, MQVD_COPYMOVE_ALL, MQVD_COPYMOVE_SKIP,
                                              MQVD_COPYMOVE_CANCEL, MQVD_COPYMOVE_SELECT};

void cm_handler(UiObject* object, UiEvent*, void* context) {
  if (context == nullptr) return;
  mqvd::press_walk_button(&g_copymove.op, object, kCopyMoveWalk, cm_copy() ? MQVD_REPORT_COPY : MQVD_REPORT_MOVE,
                          &g_copymove_stopped, cm_models, cm_read_choice, cm_select_location);
}

void cm_set_text(UiObject* object, int string) {
  const char* text = UI_uiapi_FindStringById(mqvd_resource_handle(), string);
  UI_uiapi_VaSetValues(object, UI_ATTR_LABEL, text ? text : "", 0);
}

}  // namespace

extern "C" {

int MQVD_mqvd_copymove(MqvdCopyMoveOptions* options, IdmModelS* destination, IdmMem* selection, const char* report) {
  if (options == nullptr || destination == nullptr) return 0;
  CopyMoveContext* ctx = &g_copymove;
  if (!mqvd::open_walking(&ctx->op, MQVD_COPYMOVE_WINDOW, kCopyMoveWalk, cm_handler, MQVD_COPYMOVE_HELP,
                          MQVD_COPYMOVE_LABEL, selection, report, IDM_REC_S, MQVD_COPYMOVE_NAME))
    return ctx->op.result;
  // Has to come before the labels are set, because cm_copy reads the command from these options.
  ctx->options = *options;
  ctx->destination = *destination;
  ctx->target = IdmModelS{};
  const int32_t editable[] = {options->volume_field, options->group_field, options->user_field};
  for (int i = 0; i < 3; ++i)
    UI_uiapi_VaSetValues(cm_object(kCopyMoveFields[i]), UI_ATTR_ENABLED, editable[i] == 1 ? 1 : 0, 0);
  cm_set_text(ctx->op.window, cm_copy() ? 183 : 184);
  cm_set_text(cm_object(MQVD_COPYMOVE_NAME_LABEL), cm_copy() ? 271 : 447);
  cm_set_text(cm_object(MQVD_COPYMOVE_ALL), cm_copy() ? 448 : 449);
  int privileged = 0;
  IDM_idm_system_getprivmode(&privileged);
  // Without privilege the overwrite choice falls back to choice 1 before the toggles are set;
  // otherwise a toggle that is switched off would still be the chosen one.
  if (privileged == 0 && ctx->options.choice == 3) ctx->options.choice = 1;
  UI_uiapi_VaSetValues(cm_object(MQVD_COPYMOVE_OVERWRITE), UI_ATTR_ENABLED, privileged ? 1 : 0, 0);
  for (int i = 0; i < 3; ++i)
    UI_uiapi_VaSetValues(cm_object(kCopyMoveToggles[i]), UI_ATTR_TOGGLE, ctx->options.choice == i + 1 ? 1 : 0, 0);
  cm_show_location(*destination);
  // Only a result of 1 changes the caller's data. The destination is then read from the fields as
  // they stand, with empty ones keeping the caller's old part.
  int result = mqvd::run_operating(&ctx->op);
  if (result == 1) {
    *destination = cm_overlay(*destination);
    *options = ctx->options;
  }
  return result;
}

}  // extern "C"
