#include "idmsys/mqvd/osqv_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_convert.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/mqvd/destination_fields.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_buffer.h"
#include "idmsys/mqvd/operating_walk.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

// Longest model name the dialog makes; shorter ones are padded with blanks.
constexpr size_t kOsqvNameMax = 20;

struct OsqvContext {
  mqvd::OperatingContext op;
  MqvdOsqvOptions options{};
  IdmModelS destination{};  // the working destination: the group button's, then the last file's
  IdmModelS target{};       // the destination of the walk
};

OsqvContext g_osqv;
bool g_osqv_stopped = false;

// Objects switched off while All walks the files; Cancel stays on.
constexpr int kOsqvOffDuringAll[] = {MQVD_OSQV_VOLUME,  MQVD_OSQV_GROUP, MQVD_OSQV_USER, MQVD_OSQV_NAME,
                                     MQVD_OSQV_SELECT,  MQVD_OSQV_CONTROL, MQVD_OSQV_ONE, MQVD_OSQV_ALL,
                                     MQVD_OSQV_SKIP,    MQVD_OSQV_HELP};
constexpr int kOsqvToggles[] = {MQVD_OSQV_KEEP, MQVD_OSQV_REPLACE, MQVD_OSQV_OVERWRITE};

UiObject* osqv_object(int number) { return UI_uiapi_FindObjectByWin(g_osqv.op.window, number); }

std::string osqv_field(int number) {
  const char* text = nullptr;
  UI_uiapi_VaGetValues(osqv_object(number), UI_ATTR_FIELD_TEXT, &text, 0);
  return text ? text : "";
}

mqvd::DestinationFields osqv_fields() {
  return {g_osqv.op.window, MQVD_OSQV_VOLUME, MQVD_OSQV_GROUP, MQVD_OSQV_USER};
}

void osqv_enable(int on) {
  for (int n : kOsqvOffDuringAll) UI_uiapi_VaSetValues(osqv_object(n), UI_ATTR_ENABLED, on, 0);
}

void osqv_read_choice() {
  g_osqv.options.choice = mqvd::read_choice(g_osqv.op.window, kOsqvToggles, g_osqv.options.choice);
}

// A refusal before a file: the message, the controls on again (the
// destination fields whatever the options said).
void osqv_refuse(int message) {
  mqvd_msg_show(message, g_osqv.op.window);
  osqv_enable(1);
}

// The typed model name checked against the destination group's part-number
// fields with the file's name as the old name: true with the name padded
// to its 20 characters in the target.
bool osqv_take_name(const std::string& typed, const IdmModelSC& file, IdmModelS* target) {
  if (typed.size() > kOsqvNameMax) return false;
  IdmPnFields fields{};
  if (!IDM_idm_system_pnfields(target, &fields)) idm_system_get_pnfields(&fields);
  char shown[kIdmPnTextMax + 16] = "";
  idm_system_wilddisp_fields(&fields, typed.c_str(), shown);
  shown[kIdmPnTextMax] = '\0';
  if (!idm_system_pnfnck_fields(&fields, file.name, shown)) return false;
  std::snprintf(target->name, sizeof target->name, "%-20.20s", typed.c_str());
  return true;
}

int osqv_step(const IdmModelS&, void*) {
  OsqvContext* ctx = &g_osqv;
  IdmModelSC file{};
  mqvd_sel_current_os(&file);
  IdmModelS target = ctx->target;
  // The field shows the name in its fixed width: trailing blanks are no
  // part of it, and a field of blanks is empty.
  std::string typed = osqv_field(MQVD_OSQV_NAME);
  typed.erase(typed.find_last_not_of(' ') + 1);
  if (!typed.empty() && !osqv_take_name(typed, file, &target)) {
    osqv_refuse(IDM_INVALID_SYNTAX);
    return mqvd::kWalkRefused;
  }
  ctx->destination = target;
  mqvd::OneModel source, dest;
  int code = 0;
  // Without the buffers the file is passed over: the report has no entry
  // for a client record.
  if (!source.hold(file, &code) || !dest.hold(target, &code)) return code;
  const int32_t choice = ctx->options.choice >= 1 && ctx->options.choice <= 3 ? ctx->options.choice : 1;
  if (!IDM_idm_convert_osqv(source.mem(), dest.mem(), choice, mqvd_log_osqv)) code = IDM_idm_idmerr_get_error(nullptr);
  return code;
}

void osqv_files(bool all) {
  OsqvContext* ctx = &g_osqv;
  if (all && !mqvd::ask_all(ctx->op.window, 11)) return;
  osqv_read_choice();
  ctx->target = IdmModelS{};
  osqv_fields().read(&ctx->target);
  if (int message = mqvd::check_destination(ctx->target, true)) {
    mqvd_msg_show(message, ctx->op.window);
    ctx->op.result = 0;
    return;
  }
  if (mqvd::walk_with_controls_off(&ctx->op, all, MQVD_REPORT_OSQV, &g_osqv_stopped, osqv_enable, osqv_step) && all)
    osqv_enable(1);
}

void osqv_select_location() {
  OsqvContext* ctx = &g_osqv;
  IdmModelS where{};
  osqv_fields().read(&where);
  if (mqvd::select_destination(ctx->options.volume_field, ctx->options.group_field, ctx->options.user_field, where,
                               &ctx->destination))
    osqv_fields().show(ctx->destination);
}

constexpr mqvd::WalkButtons kOsqvWalk = {MQVD_OSQV_ONE, MQVD_OSQV_ALL, MQVD_OSQV_SKIP, MQVD_OSQV_CANCEL,
                                          MQVD_OSQV_SELECT};

void osqv_handler(UiObject* object, UiEvent*, void* context) {
  if (context == nullptr) return;
  mqvd::press_walk_button(&g_osqv.op, object, kOsqvWalk, MQVD_REPORT_OSQV, &g_osqv_stopped, osqv_files,
                          osqv_read_choice, osqv_select_location);
}

}  // namespace

extern "C" {

int MQVD_mqvd_osqv(MqvdOsqvOptions* options, IdmModelS* destination, IdmMem* selection, const char* report) {
  if (options == nullptr || destination == nullptr) return 0;
  OsqvContext* ctx = &g_osqv;
  // The shown file's path and the model name it will get, and those of
  // every next one.
  if (!mqvd::open_walking(&ctx->op, MQVD_OSQV_WINDOW, kOsqvWalk, osqv_handler, MQVD_OSQV_HELP, MQVD_OSQV_LABEL,
                          selection, report, IDM_REC_SC, MQVD_OSQV_NAME, mqvd_sel_show_osqv))
    return ctx->op.result;
  ctx->options = *options;
  ctx->destination = IdmModelS{};
  ctx->target = IdmModelS{};
  osqv_fields().enable_from(options->volume_field, options->group_field, options->user_field);
  int privileged = 0;
  IDM_idm_system_getprivmode(&privileged);
  if (privileged == 0 && ctx->options.choice == 3) ctx->options.choice = 1;
  UI_uiapi_VaSetValues(osqv_object(MQVD_OSQV_OVERWRITE), UI_ATTR_ENABLED, privileged ? 1 : 0, 0);
  for (int i = 0; i < 3; ++i)
    UI_uiapi_VaSetValues(osqv_object(kOsqvToggles[i]), UI_ATTR_TOGGLE, ctx->options.choice == i + 1 ? 1 : 0, 0);
  osqv_fields().show(*destination);
  int result = mqvd::run_operating(&ctx->op);
  if (result == 1) {
    // The fields read into the caller's record: volume, group and user.
    IdmModelS read = *destination;
    osqv_fields().read(&read);
    destination->vol = read.vol;
    std::memcpy(destination->group, read.group, sizeof read.group);
    std::memcpy(destination->user, read.user, sizeof read.user);
    *options = ctx->options;
  }
  return result;
}

}  // extern "C"
