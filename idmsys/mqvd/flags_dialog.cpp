/*
 * Runs a dialog that sets a read-write, read-only or lock status on the models of a selection. The
 * caller's options are copied into a file-wide context, and the toggles are set from them. A
 * button press goes through flags_handler to the shared walk code, which comes back to
 * flags_models to read the toggles and update models one at a time. The options return to the
 * caller only when the dialog ends with result 1.
 */
#include "idmsys/mqvd/flags_dialog.h"

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_flags.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_buffer.h"
#include "idmsys/mqvd/operating_walk.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

struct FlagsContext {
  mqvd::OperatingContext op;
  MqvdFlagsOptions options{};
};

// The lambdas given to the walk code capture nothing and reach this context by name, so only one
// flags dialog can run at a time.
FlagsContext g_flags;
bool g_flags_stopped = false;

// Objects switched off while All walks the models; Cancel stays on.
constexpr int kFlagsOffDuringAll[] = {MQVD_FLAGS_CONTROL, MQVD_FLAGS_ONE, MQVD_FLAGS_ALL, MQVD_FLAGS_SKIP,
                                      MQVD_FLAGS_HELP};

UiObject* flags_object(FlagsContext* ctx, int number) { return UI_uiapi_FindObjectByWin(ctx->op.window, number); }

int flags_toggle_on(FlagsContext* ctx, int number) {
  int on = 0;
  UI_uiapi_VaGetValues(flags_object(ctx, number), UI_ATTR_TOGGLE, &on, 0);
  return on;
}

// The choice of the toggles into the options; the status value for the
// data manager.
int flags_read_choice(FlagsContext* ctx) {
  // With neither toggle on, the choice falls through to lock. Restriction 2 changes only the
  // read-write status: choice 1 is stored either way, but 7 is returned instead of 1.
  if (flags_toggle_on(ctx, MQVD_FLAGS_READ_WRITE)) {
    ctx->options.choice = 1;
    return ctx->options.restriction == 2 ? 7 : 1;
  }
  if (flags_toggle_on(ctx, MQVD_FLAGS_READ_ONLY)) {
    ctx->options.choice = 2;
    return 3;
  }
  ctx->options.choice = 4;
  return 4;
}

void flags_enable(FlagsContext* ctx, int on) {
  for (int n : kFlagsOffDuringAll) UI_uiapi_VaSetValues(flags_object(ctx, n), UI_ATTR_ENABLED, on, 0);
}

// Sets the status of one model; 0, or the step's code.
int flags_one_model(const IdmModelS& model, void* data) {
  const int status = *static_cast<const int*>(data);
  mqvd::OneModel one;
  int code = 0;
  if (!one.hold(model, &code)) return mqvd::unheld_model(model, IDM_MEMORY_ALLOCATE_ERROR);
  if (!IDM_idm_model_updateflags(one.mem(), status, 0, mqvd_log_flags)) return IDM_idm_idmerr_get_error(nullptr);
  return 0;
}

void flags_models(FlagsContext* ctx, bool all) {
  UiObject* window = ctx->op.window;
  if (all && !mqvd::ask_all(window, 4)) return;
  // Read once before the walk, so one status serves all its models; flags_one_model gets its
  // address as data.
  int status = flags_read_choice(ctx);
  mqvd::walk_with_controls_off(&ctx->op, all, MQVD_REPORT_FLAGS, &g_flags_stopped,
                               [](int on) { flags_enable(&g_flags, on); }, flags_one_model, &status);
  if (all) flags_enable(ctx, 1);
}

constexpr mqvd::WalkButtons kFlagsWalk = {MQVD_FLAGS_ONE, MQVD_FLAGS_ALL, MQVD_FLAGS_SKIP, MQVD_FLAGS_CANCEL, 0};

void flags_handler(UiObject* object, UiEvent*, void* context) {
  if (context == nullptr) return;
  // The second lambda only stores the toggles' choice in the options and drops the status, so it
  // updates no model.
  mqvd::press_walk_button(
      &g_flags.op, object, kFlagsWalk, MQVD_REPORT_FLAGS, &g_flags_stopped,
      [](bool all) { flags_models(&g_flags, all); }, [] { flags_read_choice(&g_flags); });
}

}  // namespace

extern "C" {

int MQVD_mqvd_flags(MqvdFlagsOptions* options, IdmMem* selection, const char* report) {
  if (options == nullptr) return 0;
  FlagsContext* ctx = &g_flags;
  if (!mqvd::open_walking(&ctx->op, MQVD_FLAGS_WINDOW, kFlagsWalk, flags_handler, MQVD_FLAGS_HELP, MQVD_FLAGS_LABEL,
                          selection, report, IDM_REC_S))
    return ctx->op.result;
  ctx->options = *options;
  // Restriction 2 disables the lock toggle, so an incoming choice 4 becomes 1 and the dialog opens
  // on read-write.
  if (ctx->options.restriction == 2 && ctx->options.choice == 4) ctx->options.choice = 1;
  UI_uiapi_VaSetValues(flags_object(ctx, MQVD_FLAGS_LOCK), UI_ATTR_ENABLED, ctx->options.restriction == 2 ? 0 : 1,
                       0);
  // A choice other than 2 or 4, such as 0, also shows as read-write.
  const int toggle = ctx->options.choice == 2   ? MQVD_FLAGS_READ_ONLY
                     : ctx->options.choice == 4 ? MQVD_FLAGS_LOCK
                                                : MQVD_FLAGS_READ_WRITE;
  for (int n : {MQVD_FLAGS_READ_WRITE, MQVD_FLAGS_READ_ONLY, MQVD_FLAGS_LOCK})
    UI_uiapi_VaSetValues(flags_object(ctx, n), UI_ATTR_TOGGLE, n == toggle ? 1 : 0, 0);
  int result = mqvd::run_operating(&ctx->op);
  if (result == 1) *options = ctx->options;
  return result;
}

}  // extern "C"
