/*
 * Drives the dialogs that apply one operation to a selection of models, singly or in a loop.
 * press_walk_button turns a press into a call of the dialog's own walk function or into a skip;
 * that function can come back through walk_with_controls_off into walk_models, which applies the
 * dialog's step to the current model and shows the next. Cancel during a loop arrives from inside
 * the event update, and the stop flag carries it to the loop. The context's result word holds the
 * outcome of the last walk or skip.
 */
#include "idmsys/mqvd/operating_walk.h"

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/selection.h"

namespace mqvd {

int unheld_model(const IdmModelS& model, int code) {
  int32_t entry = code;
  mqvd_log_entry(IDM_REC_S, &model, &entry);
  return code;
}

bool open_walking(OperatingContext* ctx, int window_number, const WalkButtons& buttons, UiEventHandler handler,
                  int help_object, int label_object, IdmMem* selection, const char* report, int record_type,
                  int name_field_object, int (*show)(UiObject*, UiObject*, IdmMemArray*)) {
  // Select stands last so that a dialog without one can drop it by passing four handlers instead
  // of five.
  const ButtonHandler handlers[] = {{buttons.one, handler},
                                    {buttons.all, handler},
                                    {buttons.skip, handler},
                                    {buttons.cancel, handler},
                                    {buttons.select, handler}};
  return open_operating(ctx, window_number, handlers, buttons.select != 0 ? 5 : 4, help_object, label_object,
                        selection, report, record_type, name_field_object, show);
}

bool press_walk_button(OperatingContext* op, UiObject* object, const WalkButtons& buttons, int header_kind,
                       bool* stopped, void (*walk)(bool all), void (*read_choice)(), void (*select)()) {
  // The number 0 marks a button the dialog lacks; it must match nothing, whatever the lookup
  // returns for it.
  auto is = [&](int number) { return number != 0 && object == UI_uiapi_FindObjectByWin(op->window, number); };
  if (is(buttons.one)) {
    walk(false);
  } else if (is(buttons.all)) {
    walk(true);
  } else if (is(buttons.skip)) {
    if (read_choice) read_choice();
    skip_model(op, header_kind);
  } else if (is(buttons.cancel)) {
    // Unmapping alone would not end an All walk: this press may be running inside its event
    // update, and the loop looks only at the flag.
    UI_uiapi_UnmapObject(op->window);
    *stopped = true;
  } else if (is(buttons.select)) {
    if (select) select();
  } else {
    return false;
  }
  return true;
}

// The scan does not stop at the first hit, so with toggles 1 and 3 both on the result is 3.
int read_choice(UiObject* window, const int (&toggles)[3], int current) {
  for (int i = 0; i < 3; ++i) {
    int on = 0;
    UI_uiapi_VaGetValues(UI_uiapi_FindObjectByWin(window, toggles[i]), UI_ATTR_TOGGLE, &on, 0);
    if (on) current = i + 1;
  }
  return current;
}

bool ask_all(UiObject* window, int question) {
  char text[kMqvdTextMax] = "";
  // Starting from No makes a message dialog that leaves the answer untouched count as a refusal.
  int answer = kMqvdAnswerNo;
  mqvd_question_text(question, text);
  mqvd_msgdlg(window, text, 2, 3, &answer);
  return answer != kMqvdAnswerNo;
}

namespace {

bool walk_show_next(OperatingContext* ctx) {
  auto show = ctx->show != nullptr ? ctx->show : mqvd_sel_show_rename;
  return show(ctx->label, ctx->name_field, ctx->selection) != 0;
}

void walk_header_once(int kind) {
  // Called before every step and every skip entry; the report flag decides whether a header still
  // has to go out.
  if (mqvd_report_flag() == 0) MQVD_mqvd1_output_header(kind);
}

}  // namespace

bool walk_models(OperatingContext* ctx, bool all, int header_kind, const bool* stopped, ModelStep step, void* data,
                 ModelCheck check) {
  UiObject* window = ctx->window;
  for (;;) {
    IdmModelS model{};
    mqvd_sel_current(&model);
    // Checked ahead of the header, so a model refused here writes none, whereas a refusal by the
    // step comes after it.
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
    // Only here can a Cancel press get in during an All walk, between two models and not within a
    // step.
    if (all) UI_uiapi_EventUpdate();
    // Tested before the next model is shown, because Cancel has already unmapped the window. The
    // model just finished still counts, and the result becomes 1.
    if (*stopped) break;
    if (!walk_show_next(ctx)) {
      UI_uiapi_UnmapObject(window);
      break;
    }
    // A single model leaves here with the next one on display and the window open, even after code
    // 2, which closes the dialog only in an All walk.
    if (!all) break;
    if (code == 2) {
      UI_uiapi_UnmapObject(window);
      break;
    }
  }
  ctx->result = 1;
  return true;
}

bool walk_with_controls_off(OperatingContext* ctx, bool all, int header_kind, bool* stopped, void (*enable)(int on),
                            ModelStep step, void* data, ModelCheck check) {
  if (all) enable(0);
  *stopped = false;
  UI_uiapi_UpdateObject(ctx->window);
  return walk_models(ctx, all, header_kind, stopped, step, data, check);
}

void skip_model(OperatingContext* ctx, int header_kind) {
  walk_header_once(header_kind);
  int32_t code = 144;
  // The record type decides which kind of current record is read; both client types are logged as
  // IDM_REC_SC.
  if (ctx->record_type == IDM_REC_SC || ctx->record_type == IDM_REC_XC) {
    IdmModelSC file{};
    mqvd_sel_current_os(&file);
    mqvd_log_entry(IDM_REC_SC, &file, &code);
  } else {
    IdmModelS model{};
    mqvd_sel_current(&model);
    mqvd_log_entry(IDM_REC_S, &model, &code);
  }
  ctx->result = 1;
  if (!walk_show_next(ctx)) UI_uiapi_UnmapObject(ctx->window);
}

// Starts from "does not exist" and turns to 0 on a match, reading the list to its end. Volume 0
// never matches, and a type other than IDM_REC_SC is read as server records.
int volume_listed(int vol, int record_type) {
  IdmMem list{};
  if (!IDM_idm_idmmem_init(&list, record_type)) return IDM_MEMORY_ALLOCATE_ERROR;
  int code = IDM_VOL_NO_EXIST;
  if (!IDM_idm_vol_list(&list)) {
    code = IDM_idm_idmerr_get_error(nullptr);
    // A failed listing that reports no error must not come back as 0, which would mean the volume
    // was found.
    if (code == 0) code = IDM_VOL_NO_EXIST;
  } else if (IdmMemArray* cursor = IDM_idm_memarray_open(&list)) {
    if (record_type == IDM_REC_SC) {
      while (const IdmModelSC* r = IDM_idm_memarray_readscp(cursor))
        if (vol != 0 && r->vol == vol) code = 0;
    } else {
      while (const IdmModelS* r = IDM_idm_memarray_readsp(cursor))
        if (vol != 0 && r->vol == vol) code = 0;
    }
    IDM_idm_memarray_close(cursor);
  } else {
    code = IDM_MEMORY_ALLOCATE_ERROR;
  }
  IDM_idm_idmmem_free(&list);
  return code;
}

}  // namespace mqvd
