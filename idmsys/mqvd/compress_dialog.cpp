/*
 * Compresses or expands the stored drawings of a selection's models from one window, with the
 * direction held in g_compress. The entry point sets the direction, opens the window through the
 * shared walking code and hands control to mqvd::run_operating. Button presses reach
 * compress_handler, which passes compress_models on; that starts a walk with compress_step as the
 * work for one model.
 */
#include "idmsys/mqvd/compress_dialog.h"

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_compress.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_buffer.h"
#include "idmsys/mqvd/operating_walk.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

struct CompressContext {
  mqvd::OperatingContext op;
  bool compress = true;
  UiObject* buttons[4] = {};  // This model, All, Skip, Help: off while all are done
};

CompressContext g_compress;
bool g_compress_stopped = false;

int compress_kind() { return g_compress.compress ? MQVD_REPORT_COMPRESS : MQVD_REPORT_UNCOMPRESS; }

// Returns 0 when the model is done, else an error code for the walk. The data manager takes a
// memory block, not a record, so the model is first held in a block of its own.
int compress_step(const IdmModelS& model, void*) {
  mqvd::OneModel one;
  int code = 0;
  if (!one.hold(model, &code)) return mqvd::unheld_model(model, code);
  // The data manager takes 0 to compress and 1 to expand.
  if (!IDM_idm_model_compress(one.mem(), g_compress.compress ? 0 : 1, MQVD_mqvd1_log_qv))
    return IDM_idm_idmerr_get_error(nullptr);
  return 0;
}

void compress_enable(int on) {
  for (UiObject* b : g_compress.buttons) UI_uiapi_VaSetValues(b, UI_ATTR_ENABLED, on, 0);
}

// All asks for confirmation first, and a refusal leaves everything as it was. Only All switches
// the controls on again here.
void compress_models(bool all) {
  CompressContext* ctx = &g_compress;
  if (all && !mqvd::ask_all(ctx->op.window, ctx->compress ? 12 : 13)) return;
  mqvd::walk_with_controls_off(&ctx->op, all, compress_kind(), &g_compress_stopped, compress_enable, compress_step);
  if (all) compress_enable(1);
}

constexpr mqvd::WalkButtons kCompressWalk = {MQVD_COMPRESS_ONE, MQVD_COMPRESS_ALL, MQVD_COMPRESS_SKIP,
                                              MQVD_COMPRESS_CANCEL, 0};

void compress_handler(UiObject* object, UiEvent*, void* context) {
  if (context == nullptr) return;
  mqvd::press_walk_button(&g_compress.op, object, kCompressWalk, compress_kind(), &g_compress_stopped,
                          compress_models);
}

void compress_set_label(UiObject* object, int string) {
  const char* text = UI_uiapi_FindStringById(mqvd_resource_handle(), string);
  UI_uiapi_VaSetValues(object, UI_ATTR_LABEL, text ? text : "", 0);
}

}  // namespace

extern "C" {

int MQVD_mqvd_compress(int32_t direction, IdmMem* selection, const char* report) {
  CompressContext* ctx = &g_compress;
  // Direction 1 gives true and reaches the data manager as 0; direction 2, or 0, gives false and
  // reaches it as 1.
  ctx->compress = direction == 1;
  if (!mqvd::open_walking(&ctx->op, MQVD_COMPRESS_WINDOW, kCompressWalk, compress_handler, MQVD_COMPRESS_HELP,
                          MQVD_COMPRESS_LABEL, selection, report, IDM_REC_S))
    return ctx->op.result;
  UiObject* window = ctx->op.window;
  // Cancel is left out on purpose: it must stay usable to stop a running All. The pointers have to
  // be filled before run_operating, as compress_enable goes through all four.
  const int off[] = {MQVD_COMPRESS_ONE, MQVD_COMPRESS_ALL, MQVD_COMPRESS_SKIP, MQVD_COMPRESS_HELP};
  for (int i = 0; i < 4; ++i) ctx->buttons[i] = UI_uiapi_FindObjectByWin(window, off[i]);
  compress_set_label(window, ctx->compress ? 394 : 395);
  compress_set_label(UI_uiapi_FindObjectByWin(window, MQVD_COMPRESS_TEXT), ctx->compress ? 450 : 451);
  compress_set_label(UI_uiapi_FindObjectByWin(window, MQVD_COMPRESS_ALL), ctx->compress ? 452 : 453);
  return mqvd::run_operating(&ctx->op);
}

}  // extern "C"
