/*
 * Deletes the models of a selection from the server, one per press or all the remaining ones.
 * MQVD_mqvd_delete opens the dialog through the shared walking code and waits in run_operating;
 * button presses arrive in mqvd_delete_callbacks, and a delete walk reaches mqvd_delete_walk
 * through delete_step. The one context g_delete carries the window, the buttons and the result
 * between these calls, so only one delete dialog can be open at a time.
 */
#include "idmsys/mqvd/delete_dialog.h"

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_delete.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/operating_walk.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

struct DeleteContext {
  mqvd::OperatingContext op;
  UiObject* buttons[4] = {};  // Delete, Delete All, Skip, Help: off while all are deleted
};

DeleteContext g_delete;
bool g_delete_cancelled = false;

void delete_handler(UiObject* object, UiEvent* event, void* context) { mqvd_delete_callbacks(object, event, context); }

int delete_step(const IdmModelS& model, void*) {
  int32_t code = 0;
  mqvd_delete_walk(&model, &code);
  return code;
}

void delete_enable(DeleteContext* ctx, int on) {
  for (UiObject* b : ctx->buttons) UI_uiapi_VaSetValues(b, UI_ATTR_ENABLED, on, 0);
}

int delete_models(DeleteContext* ctx, bool all) {
  UiObject* window = ctx->op.window;
  if (all && !mqvd::ask_all(window, 3)) return 0;
  // The lambda captures nothing, so it reaches the buttons through g_delete, the context the
  // dialog was opened with.
  mqvd::walk_with_controls_off(&ctx->op, all, MQVD_REPORT_DELETE, &g_delete_cancelled,
                               [](int on) { delete_enable(&g_delete, on); }, delete_step);
  if (all) delete_enable(ctx, 1);
  return 1;
}

int delete_skip(DeleteContext* ctx) {
  mqvd::skip_model(&ctx->op, MQVD_REPORT_DELETE);
  return 1;
}

}  // namespace

extern "C" {

int MQVD_mqvd_delete(IdmMem* selection, const char* report) {
  DeleteContext* ctx = &g_delete;
  if (!mqvd::open_walking(&ctx->op, MQVD_DELETE_WINDOW,
                          {MQVD_DELETE_ONE, MQVD_DELETE_ALL, MQVD_DELETE_SKIP, MQVD_DELETE_CANCEL, 0}, delete_handler,
                          MQVD_DELETE_HELP, MQVD_DELETE_LABEL, selection, report, IDM_REC_S))
    return ctx->op.result;
  // Cancel is not in this list, so it stays usable during a Delete All and can set
  // g_delete_cancelled, whose address the walk is given.
  const int off[] = {MQVD_DELETE_ONE, MQVD_DELETE_ALL, MQVD_DELETE_SKIP, MQVD_DELETE_HELP};
  for (int i = 0; i < 4; ++i) ctx->buttons[i] = UI_uiapi_FindObjectByWin(ctx->op.window, off[i]);
  return mqvd::run_operating(&ctx->op);
}

int mqvd_delete_callbacks(UiObject* object, UiEvent* event, void* context) {
  (void)event;
  auto* ctx = static_cast<DeleteContext*>(context);
  if (ctx == nullptr) return 1;
  int number = 0;
  // An object that matches no button leaves number at 0 and ends in the default case, which does
  // nothing.
  for (int n : {MQVD_DELETE_ONE, MQVD_DELETE_ALL, MQVD_DELETE_SKIP, MQVD_DELETE_CANCEL})
    if (UI_uiapi_FindObjectByWin(ctx->op.window, n) == object) number = n;
  switch (number) {
    case MQVD_DELETE_ONE: return delete_models(ctx, false);
    case MQVD_DELETE_ALL: return delete_models(ctx, true);
    case MQVD_DELETE_SKIP: return delete_skip(ctx);
    case MQVD_DELETE_CANCEL:
      UI_uiapi_UnmapObject(ctx->op.window);
      g_delete_cancelled = true;
      return 1;
    default: return 1;
  }
}

int mqvd_delete_walk(const IdmModelS* model, int32_t* code) {
  *code = 0;
  // IDM_idm_model_delete takes a buffer of records, so the model is wrapped in a buffer of exactly
  // one.
  IdmMem one{};
  if (!IDM_idm_idmmem_init(&one, IDM_REC_S) || !IDM_idm_idmmem_allocate(&one, 1)) {
    *code = IDM_idm_idmerr_get_error(nullptr);
    // Code 0 means a deleted model to the callers, so a failure that left no error gets the memory
    // code instead.
    if (*code == 0) *code = IDM_MEMORY_ALLOCATE_ERROR;
    mqvd_log_entry(IDM_REC_S, model, code);
    return 0;
  }
  IdmMemArray* cursor = IDM_idm_memarray_open(&one);
  if (cursor == nullptr) {
    *code = IDM_MEMORY_ALLOCATE_ERROR;
    mqvd_log_entry(IDM_REC_S, model, code);
    IDM_idm_idmmem_free(&one);
    return 0;
  }
  IDM_idm_memarray_writes(cursor, model, 1);
  IDM_idm_memarray_close(cursor);
  if (!IDM_idm_model_delete(&one, MQVD_mqvd1_log_qv)) *code = IDM_idm_idmerr_get_error(nullptr);
  IDM_idm_idmmem_free(&one);
  return *code == 0 ? 1 : 0;
}

}  // extern "C"
