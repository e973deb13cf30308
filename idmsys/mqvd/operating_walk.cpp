#include "idmsys/mqvd/operating_walk.h"

#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace mqvd {
namespace {

bool walk_show_next(OperatingContext* ctx) {
  auto show = ctx->show != nullptr ? ctx->show : mqvd_sel_show_rename;
  return show(ctx->label, ctx->name_field, ctx->selection) != 0;
}

void walk_header_once(int kind) {
  if (mqvd_report_flag() == 0) MQVD_mqvd1_output_header(kind);
}

}  // namespace

bool walk_models(OperatingContext* ctx, bool all, int header_kind, const bool* stopped, ModelStep step, void* data,
                 ModelCheck check) {
  UiObject* window = ctx->window;
  for (;;) {
    IdmModelS model{};
    mqvd_sel_current(&model);
    if (check != nullptr && !check(model, data)) {
      ctx->result = 0;
      return false;
    }
    walk_header_once(header_kind);
    int code = step(model, data);
    if (code == kWalkRefused) {
      ctx->result = 0;
      return false;
    }
    if (all) UI_uiapi_EventUpdate();
    if (*stopped) break;
    if (!walk_show_next(ctx)) {
      UI_uiapi_UnmapObject(window);
      break;
    }
    if (!all) break;
    if (code == 2) {
      UI_uiapi_UnmapObject(window);
      break;
    }
  }
  ctx->result = 1;
  return true;
}

void skip_model(OperatingContext* ctx, int header_kind) {
  IdmModelS model{};
  mqvd_sel_current(&model);
  walk_header_once(header_kind);
  int32_t code = 144;
  mqvd_log_entry(IDM_REC_S, &model, &code);
  ctx->result = 1;
  if (!walk_show_next(ctx)) UI_uiapi_UnmapObject(ctx->window);
}

}  // namespace mqvd
