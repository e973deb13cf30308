#include "idmsys/mqvd/text_dialog.h"

#include <cstring>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/model_info.h"
#include "idmsys/idm/model_password.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/operating_walk.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace {

// Room for a model text and its terminator.
constexpr int kTextSize = sizeof(IdmModelExt::text);

struct TextContext {
  mqvd::OperatingContext op;
  UiObject* field = nullptr;
  UiObject* controls[5] = {};  // field, This model, All, Skip, Help: off while all are set
  char text[kTextSize] = "";   // the text being set
};

TextContext g_text;
bool g_text_stopped = false;

// Puts the shown model's stored text into the field (upper-cased on
// request); a model without a text, or whose record cannot be read,
// empties it.
void text_show_stored(bool upper) {
  IdmModelS model{};
  mqvd_sel_current(&model);
  IdmModelX record{};
  char shown[kTextSize] = "";
  if (IDM_idm_model_info(&model, &record)) {
    const char* stored = IDM_idm_idmmodel_getModeltext(IDM_REC_X, &record);
    if (stored != nullptr) {
      std::strncpy(shown, stored, kTextSize - 1);
      IDM_idm1_strblnks_Strip_BlanksB(shown);
      if (upper) idm_str_upper_cut(shown);
    }
  }
  UI_uiapi_VaSetValues(g_text.field, UI_ATTR_FIELD_TEXT, shown, 0);
}

int text_step(const IdmModelS& model, void*) {
  IdmModelS source = model;
  IdmModelX record{};
  IDM_idm_idmmodel_putVol(IDM_REC_X, &record, IDM_idm_idmmodel_getVol(IDM_REC_S, &source));
  IDM_idm_idmmodel_putGroup(IDM_REC_X, &record, IDM_idm_idmmodel_getGroup(IDM_REC_S, &source));
  IDM_idm_idmmodel_putUser(IDM_REC_X, &record, IDM_idm_idmmodel_getUser(IDM_REC_S, &source));
  IDM_idm_idmmodel_putModelname(IDM_REC_X, &record, IDM_idm_idmmodel_getModelname(IDM_REC_S, &source));
  IDM_idm_idmmodel_putModeltext(IDM_REC_X, &record, g_text.text);
  IdmMem one{};
  IdmMemArray* cursor = nullptr;
  if (!IDM_idm_idmmem_init(&one, IDM_REC_X) || !IDM_idm_idmmem_allocate(&one, 1) ||
      (cursor = IDM_idm_memarray_open(&one)) == nullptr) {
    int32_t code = IDM_idm_idmerr_get_error(nullptr);
    if (code == 0 || cursor == nullptr) code = IDM_MEMORY_ALLOCATE_ERROR;
    mqvd_log_entry(IDM_REC_S, &model, &code);
    IDM_idm_idmmem_free(&one);
    return code;
  }
  IDM_idm_memarray_writex(cursor, &record, 1);
  IDM_idm_memarray_close(cursor);
  int code = 0;
  if (!idm_model_settext(&one, mqvd_log_text)) code = IDM_idm_idmerr_get_error(nullptr);
  IDM_idm_idmmem_free(&one);
  return code;
}

void text_enable(int on) {
  for (UiObject* c : g_text.controls) UI_uiapi_VaSetValues(c, UI_ATTR_ENABLED, on, 0);
}

void text_models(bool all) {
  TextContext* ctx = &g_text;
  if (all && !mqvd::ask_all(ctx->op.window, 6)) return;
  const char* typed = nullptr;
  if (UI_uiapi_VaGetValues(ctx->field, UI_ATTR_FIELD_TEXT, &typed, 0) != 0) return;
  // The field may hold more than a model text: the text handed on is cut to
  // the record's 100 characters, a double-byte character cut at the end
  // blanked by the upper-casing.
  std::memset(ctx->text, 0, sizeof ctx->text);
  if (typed != nullptr) std::strncpy(ctx->text, typed, kTextSize - 1);
  IDM_idm1_strblnks_Strip_BlanksB(ctx->text);
  idm_str_upper_cut(ctx->text);
  // The walk shows the next model in the label; its stored text follows
  // when the dialog waits on it.
  mqvd::walk_with_controls_off(&ctx->op, all, MQVD_REPORT_TEXT, &g_text_stopped, text_enable, text_step);
  if (all) {
    text_enable(1);
  } else if (!g_text_stopped) {
    text_show_stored(false);
  }
}

void text_handler(UiObject* object, UiEvent*, void* context) {
  if (context == nullptr) return;
  UiObject* window = g_text.op.window;
  if (object == UI_uiapi_FindObjectByWin(window, MQVD_TEXT_ONE)) {
    text_models(false);
  } else if (object == UI_uiapi_FindObjectByWin(window, MQVD_TEXT_ALL)) {
    text_models(true);
  } else if (object == UI_uiapi_FindObjectByWin(window, MQVD_TEXT_SKIP)) {
    mqvd::skip_model(&g_text.op, MQVD_REPORT_TEXT);
    text_show_stored(true);
  } else if (object == UI_uiapi_FindObjectByWin(window, MQVD_TEXT_CANCEL)) {
    UI_uiapi_UnmapObject(window);
    g_text_stopped = true;
  }
}

}  // namespace

extern "C" {

int MQVD_mqvd_text(IdmMem* selection, const char* report) {
  TextContext* ctx = &g_text;
  if (!mqvd::open_walking(&ctx->op, MQVD_TEXT_WINDOW, {MQVD_TEXT_ONE, MQVD_TEXT_ALL, MQVD_TEXT_SKIP, MQVD_TEXT_CANCEL, 0},
                          text_handler, MQVD_TEXT_HELP, MQVD_TEXT_LABEL, selection, report, IDM_REC_S))
    return 1;
  UiObject* window = ctx->op.window;
  const int controls[] = {MQVD_TEXT_FIELD, MQVD_TEXT_ONE, MQVD_TEXT_ALL, MQVD_TEXT_SKIP, MQVD_TEXT_HELP};
  for (int i = 0; i < 5; ++i) ctx->controls[i] = UI_uiapi_FindObjectByWin(window, controls[i]);
  ctx->field = ctx->controls[0];
  text_show_stored(true);
  mqvd::run_operating(&ctx->op);
  return 1;
}

}  // extern "C"
