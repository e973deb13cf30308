/*
 * Converts the models of a selection into drawing files in a client directory, through the shared
 * walking frame. MQVD_mqvd_qvos opens the frame, copies the caller's options into the static
 * context, fills the fields and runs the window. Button presses arrive at qvos_handler, which
 * passes the frame this dialog's callbacks. qvos_models gathers the choice and the target from the
 * fields before it starts the walk, and qvos_step converts one model into that target. The
 * caller's options and directory are written back only after a run that ends with 1.
 */
#include "idmsys/mqvd/qvos_dialog.h"

#include <cstring>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/location_parse.h"
#include "idmsys/idm/model_convert.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/sys/path_utils.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/directory_dialog.h"
#include "idmsys/mqvd/drawing_selection_dialog.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_buffer.h"
#include "idmsys/mqvd/operating_walk.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

struct QvosContext {
  mqvd::OperatingContext op;
  MqvdQvosOptions options{};
  IdmModelSC target{};  // the destination of the walk
  // Off while all models are converted.
  UiObject* controls[8] = {};
};

QvosContext g_qvos;
bool g_qvos_stopped = false;

UiObject* qvos_object(int number) { return UI_uiapi_FindObjectByWin(g_qvos.op.window, number); }

// The directory field into the record: an empty field, a text that is no
// host and directory, or a host that is no client volume leaves it.
void qvos_read_directory(IdmModelSC* record) {
  const char* text = nullptr;
  if (UI_uiapi_VaGetValues(qvos_object(MQVD_QVOS_DIRECTORY), UI_ATTR_FIELD_TEXT, &text, 0) != 0 || text == nullptr ||
      text[0] == '\0')
    return;
  char host[IDM_PARSE_HOST_SIZE] = "";
  char dir[IDM_PARSE_DIR_SIZE] = "";
  // Both parts go into local buffers first, and the record is touched only once the host has given
  // a volume, so its volume and path change together or not at all.
  if (!idm_parse_hostdir(text, host, dir)) return;
  int vol = CFU_osut_getdrv(host);
  if (vol == 0) return;
  IDM_idm_idmmodel_putVol(IDM_REC_SC, record, vol);
  IDM_idm_idmmodel_putPath(IDM_REC_SC, record, dir);
}

// Keep wins when both toggles are on. With neither on the earlier choice stays, so a caller's 0
// remains 0 here and is turned into 1 only in qvos_step.
void qvos_read_choice() {
  int keep = 0, replace = 0;
  UI_uiapi_VaGetValues(qvos_object(MQVD_QVOS_KEEP), UI_ATTR_TOGGLE, &keep, 0);
  UI_uiapi_VaGetValues(qvos_object(MQVD_QVOS_REPLACE), UI_ATTR_TOGGLE, &replace, 0);
  if (keep) g_qvos.options.choice = 1;
  else if (replace) g_qvos.options.choice = 2;
}

// Source and destination are each held in a one-record buffer, because the conversion takes
// buffers and not records. When it fails, the data manager's last error becomes the code for this
// model.
int qvos_step(const IdmModelS& model, void*) {
  // Works on a copy: the volume and directory read by qvos_models serve the whole walk, while the
  // name differs for each model.
  IdmModelSC target = g_qvos.target;
  const char* file = nullptr;
  UI_uiapi_VaGetValues(qvos_object(MQVD_QVOS_FILE), UI_ATTR_FIELD_TEXT, &file, 0);
  // The field shows the name in its fixed width: the trailing blanks are
  // no part of the file name.
  char name[sizeof target.name] = "";
  // The array starts zeroed and its last byte is never copied into, so a longer field text is cut
  // and still terminated.
  if (file != nullptr) std::strncpy(name, file, sizeof name - 1);
  IDM_idm1_strblnks_Strip_BlanksB(name);
  IDM_idm_idmmodel_putModelname(IDM_REC_SC, &target, name);
  mqvd::OneModel one, dest;
  int code = 0;
  if (!one.hold(model, &code) || !dest.hold(target, &code)) return mqvd::unheld_model(model, code);
  // Replacing needs an explicit 2; a choice of 0 or 1 goes to the conversion as 1.
  const int32_t choice = g_qvos.options.choice == 2 ? 2 : 1;
  if (!IDM_idm_convert_qvos(one.mem(), dest.mem(), choice, MQVD_mqvd1_log_qvos)) code = IDM_idm_idmerr_get_error(nullptr);
  return code;
}

void qvos_enable(int on) {
  for (UiObject* c : g_qvos.controls) UI_uiapi_VaSetValues(c, UI_ATTR_ENABLED, on, 0);
}

// The question for all models comes first, so a refusal leaves choice and target as they were.
void qvos_models(bool all) {
  QvosContext* ctx = &g_qvos;
  if (all && !mqvd::ask_all(ctx->op.window, 11)) return;
  qvos_read_choice();
  // Cleared on each press: a directory field that cannot be read then leaves volume 0 for the
  // check below, not the directory of an earlier press.
  ctx->target = IdmModelSC{};
  qvos_read_directory(&ctx->target);
  // A nonzero answer is the message to show. The result goes back to 0 so that this press does not
  // count as a completed action.
  if (int message = mqvd::volume_listed(ctx->target.vol, IDM_REC_SC)) {
    mqvd_msg_show(message, ctx->op.window);
    ctx->op.result = 0;
    return;
  }
  mqvd::walk_with_controls_off(&ctx->op, all, MQVD_REPORT_QVOS, &g_qvos_stopped, qvos_enable, qvos_step);
  if (all) qvos_enable(1);
}

// Starts the directory selection from what the field holds. The chosen record is not kept, only
// shown in the field, because qvos_models reads the field again when a conversion starts.
void qvos_select_directory() {
  MqvdDirselOptions options{{g_qvos.options.dirsel, g_qvos.options.directory_field}};
  IdmModelSC chosen{};
  qvos_read_directory(&chosen);
  if (MQVD_mqvd_dirsel(&options, &chosen) == 1) mqvd_label_hostpath(qvos_object(MQVD_QVOS_DIRECTORY), &chosen);
}

constexpr mqvd::WalkButtons kQvosWalk = {MQVD_QVOS_ONE, MQVD_QVOS_ALL, MQVD_QVOS_SKIP, MQVD_QVOS_CANCEL,
                                          MQVD_QVOS_SELECT};

// The context is only tested for null; the state comes from the static g_qvos.
void qvos_handler(UiObject* object, UiEvent*, void* context) {
  if (context == nullptr) return;
  mqvd::press_walk_button(&g_qvos.op, object, kQvosWalk, MQVD_REPORT_QVOS, &g_qvos_stopped, qvos_models,
                          qvos_read_choice, qvos_select_directory);
}

}  // namespace

extern "C" {

int MQVD_mqvd_qvos(MqvdQvosOptions* options, IdmModelSC* directory, IdmMem* selection, const char* report) {
  if (options == nullptr || directory == nullptr) return 0;
  QvosContext* ctx = &g_qvos;
  // The label and file name of the shown model, and of every next one.
  if (!mqvd::open_walking(&ctx->op, MQVD_QVOS_WINDOW, kQvosWalk, qvos_handler, MQVD_QVOS_HELP, MQVD_QVOS_LABEL,
                          selection, report, IDM_REC_S, MQVD_QVOS_FILE, mqvd_sel_show_qvos))
    return ctx->op.result;
  // A working copy, so a run that does not end with 1 leaves the caller's options alone.
  ctx->options = *options;
  const int controls[] = {MQVD_QVOS_DIRECTORY, MQVD_QVOS_FILE, MQVD_QVOS_SELECT, MQVD_QVOS_CONTROL,
                          MQVD_QVOS_ONE,       MQVD_QVOS_ALL,  MQVD_QVOS_SKIP,   MQVD_QVOS_HELP};
  for (int i = 0; i < 8; ++i) ctx->controls[i] = qvos_object(controls[i]);
  UI_uiapi_VaSetValues(qvos_object(MQVD_QVOS_DIRECTORY), UI_ATTR_ENABLED, options->directory_field == 1 ? 1 : 0, 0);
  // A choice other than 1 or 2 starts with both toggles off.
  UI_uiapi_VaSetValues(qvos_object(MQVD_QVOS_KEEP), UI_ATTR_TOGGLE, options->choice == 1 ? 1 : 0, 0);
  UI_uiapi_VaSetValues(qvos_object(MQVD_QVOS_REPLACE), UI_ATTR_TOGGLE, options->choice == 2 ? 1 : 0, 0);
  mqvd_label_hostpath(qvos_object(MQVD_QVOS_DIRECTORY), directory);
  int result = mqvd::run_operating(&ctx->op);
  if (result == 1) {
    // The field is read once more after the run; if its text gives no host and directory, the
    // caller's record keeps its own volume and path.
    qvos_read_directory(directory);
    *options = ctx->options;
  }
  return result;
}

}  // extern "C"
