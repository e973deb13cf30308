/*
 * Renames the models of a selection one after another. MQVD_mqvd_rename opens the operating frame
 * with one handler for its three buttons; a rename or a skip reads the current model from the
 * selection, logs it, sets the result to 1 and moves on through rename_next, which unmaps the
 * window when no model is left to show.
 */
#include "idmsys/mqvd/rename_dialog.h"

#include <cstring>

#include "idmsys/idm/model_delete.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_buffer.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

struct RenameContext {
  mqvd::OperatingContext op;
  UiObject* field = nullptr;
};

RenameContext g_rename;

// The kind stays 0 until a header has been written, so several renames share one header and a
// dialog cancelled at once writes none.
void rename_header_once() {
  if (mqvd_report_flag() == 0) MQVD_mqvd1_output_header(MQVD_REPORT_RENAME);
}

void rename_next(RenameContext* ctx) {
  if (!mqvd_sel_show_rename(ctx->op.label, ctx->field, ctx->op.selection)) UI_uiapi_UnmapObject(ctx->op.window);
}

void rename_one(RenameContext* ctx) {
  IdmModelS model{};
  mqvd_sel_current(&model);
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(ctx->field, UI_ATTR_FIELD_TEXT, &typed, 0);
  char formatted[41] = "";
  // A refused name leaves the dialog on the same model for correction.
  if (typed == nullptr || typed[0] == '\0' || !mqvd_sel_pncheck(typed, formatted)) {
    mqvd_msg_show(218, ctx->op.window);
    return;
  }
  // Volume, group and user stay those of the old record; only the name differs.
  IdmModelS renamed = model;
  // Zeroed first, or a shorter name would keep the tail of the old one: XY over ABCDEF would read
  // XYCDEF.
  std::memset(renamed.name, 0, sizeof renamed.name);
  std::memcpy(renamed.name, formatted, std::strlen(formatted));
  rename_header_once();
  mqvd::OneModel old_name;
  mqvd::OneModel new_name;
  int code = 0;
  if (old_name.hold(model, &code) && new_name.hold(renamed, &code)) {
    // The callback has reported the model, whatever the answer.
    IDM_idm_model_rename(old_name.mem(), new_name.mem(), mqvd_log_copy);
  } else {
    // No rename was tried, so no callback has logged the model; the entry is written here with the
    // code from the failed hold.
    int32_t entry = code;
    mqvd_log_entry(IDM_REC_S, &model, &entry);
  }
  // Counts the attempt, whether or not the data manager accepted the rename.
  ctx->op.result = 1;
  rename_next(ctx);
}

void rename_handler(UiObject* object, UiEvent*, void* context) {
  auto* ctx = static_cast<RenameContext*>(context);
  if (ctx == nullptr) return;
  if (object == UI_uiapi_FindObjectByWin(ctx->op.window, MQVD_RENAME_ONE)) {
    rename_one(ctx);
  } else if (object == UI_uiapi_FindObjectByWin(ctx->op.window, MQVD_RENAME_SKIP)) {
    IdmModelS model{};
    mqvd_sel_current(&model);
    rename_header_once();
    // A skip gets the same kind of entry as a record that could not be held, with 144 as its code.
    int32_t code = 144;
    mqvd_log_entry(IDM_REC_S, &model, &code);
    ctx->op.result = 1;
    rename_next(ctx);
  } else if (object == UI_uiapi_FindObjectByWin(ctx->op.window, MQVD_RENAME_CANCEL)) {
    // The result is left as it is, so a cancel after an earlier rename or skip still ends with 1.
    UI_uiapi_UnmapObject(ctx->op.window);
  }
}

}  // namespace

extern "C" {

int MQVD_mqvd_rename(IdmMem* selection, const char* report) {
  static const mqvd::ButtonHandler kButtons[] = {
      {MQVD_RENAME_ONE, rename_handler},
      {MQVD_RENAME_SKIP, rename_handler},
      {MQVD_RENAME_CANCEL, rename_handler},
  };
  RenameContext* ctx = &g_rename;
  ctx->field = nullptr;
  UiObject* window = UI_uiapi_FindWinById(mqvd_resource_handle(), MQVD_RENAME_WINDOW);
  ctx->field = window ? UI_uiapi_FindObjectByWin(window, MQVD_RENAME_FIELD) : nullptr;
  if (!mqvd::open_operating(&ctx->op, MQVD_RENAME_WINDOW, kButtons, 3, MQVD_RENAME_HELP, MQVD_RENAME_LABEL, selection,
                            report, IDM_REC_S, MQVD_RENAME_FIELD))
    return ctx->op.result;
  return mqvd::run_operating(&ctx->op);
}

}  // extern "C"
