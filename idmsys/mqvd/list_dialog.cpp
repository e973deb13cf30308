/*
 * Asks how deep, in what order and with which extras the selection is to be listed, then walks the
 * selected places and hands every line to mqvd_report_list_line. MQVD_mqvd_list opens the dialog,
 * shows the caller's options and runs it; the OK handler reads the buttons back into the context
 * and starts the walk. The walk goes down from volume through group and user to model and stops at
 * the chosen depth. A failure on the way becomes a line that carries the error code at the place
 * concerned.
 */
#include "idmsys/mqvd/list_dialog.h"

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_info.h"
#include "idmsys/idm/overlay_list.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/option_dialog.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/report_walk.h"

namespace {

struct ListDialogContext {
  mqvd::OptionDialog dialog;  // first: its address is the handlers' client value
  // selection and report are borrowed from the caller while the dialog runs; options is a working
  // copy, so Cancel leaves the caller's values as they were.
  IdmMem* selection = nullptr;
  const char* report = nullptr;
  MqvdListOptions options{};
};

// The buttons of the sort word: none, then key and direction.
struct ListSortButtons {
  int sort, key, direction;
};
// Sort 21, for example, lights KEY2 and UP. Sort 0 lights UP as well, so a direction is already
// set when the user then picks a key.
constexpr ListSortButtons kListSorts[] = {
    {0, MQVD_LIST_SORT_NONE, MQVD_LIST_SORT_UP},    {11, MQVD_LIST_SORT_KEY1, MQVD_LIST_SORT_UP},
    {12, MQVD_LIST_SORT_KEY1, MQVD_LIST_SORT_DOWN}, {21, MQVD_LIST_SORT_KEY2, MQVD_LIST_SORT_UP},
    {22, MQVD_LIST_SORT_KEY2, MQVD_LIST_SORT_DOWN}, {31, MQVD_LIST_SORT_KEY3, MQVD_LIST_SORT_UP},
    {32, MQVD_LIST_SORT_KEY3, MQVD_LIST_SORT_DOWN},
};

// kind is the level of the place: 1 volume, 2 group, 3 user, 4 model. Code 0 gives a plain line,
// another code reports a failure there.
void list_line(int kind, const IdmModelS& at, int32_t code) {
  IdmModelX record{};
  record.s = at;
  mqvd_report_list_line(kind, &record, &code);
}

// The model's line, its text line and its overlays' lines; false when the
// overlays could not be listed (the failure written for the user's place).
bool list_model_lines(const IdmModelX& model, const MqvdListOptions& options) {
  int32_t ok = 0;
  mqvd_report_list_line(4, &model, &ok);
  if (options.texts == 1) mqvd_report_list_line(5, &model, &ok);
  // The overlay query runs only for models that carry the overlay flag, so a model without
  // overlays costs no lookup.
  if (options.overlays != 1 || (model.x.flags & IDM_FLAG_OVERLAY) == 0) return true;
  mqvd::RecordBuffer overlays(IDM_REC_X);
  if (!IDM_idm_overlay_list(&model.s, &overlays.mem)) {
    // The name is blanked so that the failure stands at the user, and the false result makes
    // mqvd_list_walk_user leave out the user's remaining models.
    IdmModelS user = model.s;
    user.name[0] = '\0';
    list_line(4, user, mqvd::report_error(IDM_MEMORY_ALLOCATE_ERROR));
    return false;
  }
  const auto* o = static_cast<const IdmModelX*>(overlays.mem.storage);
  for (uint32_t i = 0; i < overlays.mem.used; ++i) mqvd_report_list_line(6, &o[i], &ok);
  return true;
}

void list_read_options(ListDialogContext* ctx) {
  UiObject* w = ctx->dialog.window;
  MqvdListOptions& o = ctx->options;
  // With neither of the two buttons on, the depth falls to 4, down to the models.
  o.volume_depth = mqvd::option_on(w, MQVD_LIST_VOLUME_GROUPS) ? 2 : mqvd::option_on(w, MQVD_LIST_VOLUME_USERS) ? 3 : 4;
  o.group_depth = mqvd::option_on(w, MQVD_LIST_GROUP_USERS) ? 3 : 4;
  o.overlays = mqvd::option_on(w, MQVD_LIST_OVERLAYS) ? 1 : 0;
  o.texts = mqvd::option_on(w, MQVD_LIST_TEXTS) ? 1 : 0;
  if (mqvd::option_on(w, MQVD_LIST_SORT_NONE)) {
    o.sort = 0;
  } else {
    const int key = mqvd::option_on(w, MQVD_LIST_SORT_KEY1) ? 1 : mqvd::option_on(w, MQVD_LIST_SORT_KEY2) ? 2 : 3;
    // Key 2 with UP off gives 2 * 10 + 2 = 22, a value that kListSorts maps back to the same two
    // buttons.
    o.sort = key * 10 + (mqvd::option_on(w, MQVD_LIST_SORT_UP) ? 1 : 2);
  }
}

void list_show_options(ListDialogContext* ctx) {
  UiObject* w = ctx->dialog.window;
  const MqvdListOptions& o = ctx->options;
  mqvd::option_set(w, MQVD_LIST_VOLUME_GROUPS, o.volume_depth == 2);
  mqvd::option_set(w, MQVD_LIST_VOLUME_USERS, o.volume_depth == 3);
  mqvd::option_set(w, MQVD_LIST_VOLUME_MODELS, o.volume_depth == 4);
  mqvd::option_set(w, MQVD_LIST_GROUP_USERS, o.group_depth == 3);
  mqvd::option_set(w, MQVD_LIST_GROUP_MODELS, o.group_depth == 4);
  mqvd::option_set(w, MQVD_LIST_OVERLAYS, o.overlays == 1);
  mqvd::option_set(w, MQVD_LIST_TEXTS, o.texts == 1);
  ListSortButtons shown{0, 0, 0};
  for (const ListSortButtons& b : kListSorts)
    if (b.sort == o.sort) shown = b;
  // Relies on the six sort buttons having consecutive numbers, 13 to 18. Sort 12 turns on 14 and
  // 18 and turns the other four off.
  for (int n = MQVD_LIST_SORT_NONE; n <= MQVD_LIST_SORT_DOWN; ++n) mqvd::option_set(w, n, n == shown.key || n == shown.direction);
}

void list_ok_handler(UiObject*, UiEvent*, void* client) {
  auto* ctx = static_cast<ListDialogContext*>(client);
  list_read_options(ctx);
  mqvd::write_report(ctx->report, MQVD_REPORT_LIST, ctx->dialog.window, ctx->selection,
                     [&](const IdmModelS& place, int level) {
                       switch (level) {
                         case 1: mqvd_list_walk_model(&place, &ctx->options); break;
                         // A user selected directly is walked down to the models; depth 3 would
                         // leave just the heading.
                         case 2: mqvd_list_walk_user(&place, 4, &ctx->options); break;
                         // group_depth counts only for groups selected themselves; groups reached
                         // through a volume follow volume_depth.
                         case 4: mqvd_list_walk_group(&place, ctx->options.group_depth, &ctx->options); break;
                         default: mqvd_list_walk_volume(&place, &ctx->options); break;
                       }
                     });
  mqvd::close_option_dialog(&ctx->dialog, 1);
}

}  // namespace

extern "C" {

void mqvd_list_walk_model(const IdmModelS* model, const MqvdListOptions* options) {
  IdmModelX record{};
  if (!IDM_idm_model_info(model, &record)) {
    list_line(4, *model, mqvd::report_error(IDM_DWG_NO_EXIST));
    return;
  }
  // The model's lines and the overlay query use the volume that was asked for, whatever the lookup
  // left in the record.
  record.s.vol = model->vol;
  list_model_lines(record, *options);
}

void mqvd_list_walk_user(const IdmModelS* user, int depth, const MqvdListOptions* options) {
  IdmModelS place = *user;
  place.name[0] = '\0';
  // Depth 3 ends at the user's line, before any search for models is made.
  if (depth == 3) {
    list_line(3, place, 0);
    return;
  }
  IdmSearchCriteria criteria = mqvd::all_models(options->sort);
  criteria.short_text = options->texts == 1 ? 1 : 0;
  mqvd::RecordBuffer records(IDM_REC_X);
  // The heading waits for the outcome of the read, so a failed read gives one line with the code
  // instead of a plain heading followed by an error.
  if (int code = mqvd::read_models(place, criteria, &records); code != 0) {
    list_line(3, place, code);
    return;
  }
  list_line(3, place, 0);  // the heading with the drawing counts
  const auto* m = static_cast<const IdmModelX*>(records.mem.storage);
  for (uint32_t i = 0; i < records.mem.used; ++i) {
    if (!list_model_lines(m[i], *options)) return;
  }
}

void mqvd_list_walk_group(const IdmModelS* group, int depth, const MqvdListOptions* options) {
  if (depth == 2) {
    list_line(2, *group, 0);
    return;
  }
  int code = mqvd::each_user(*group, [&](const IdmModelS& user) { mqvd_list_walk_user(&user, depth, options); });
  // Lines already written for earlier users stay; the group's line with the code comes after them.
  if (code != 0) list_line(2, *group, code);
}

void mqvd_list_walk_volume(const IdmModelS* volume, const MqvdListOptions* options) {
  int code = mqvd::each_group(*volume, [&](const IdmModelS& group) {
    // With volume_depth 2 the group call ends at one line for the group; 3 and 4 are passed on to
    // the user level.
    mqvd_list_walk_group(&group, options->volume_depth, options);
  });
  if (code != 0) list_line(1, *volume, code);
}

int MQVD_mqvd_list(MqvdListOptions* options, IdmMem* selection, const char* report) {
  if (options == nullptr) return 0;
  ListDialogContext context;
  ListDialogContext* ctx = &context;
  if (!mqvd::open_option_dialog(MQVD_LIST_WINDOW, {MQVD_LIST_OK, MQVD_LIST_CANCEL, MQVD_LIST_HELP, list_ok_handler},
                                &ctx->dialog))
    return 0;
  // The copy has to come before list_show_options, which sets the buttons from the context and not
  // from the caller's structure.
  ctx->options = *options;
  list_show_options(ctx);
  ctx->selection = selection;
  ctx->report = report;
  if (mqvd::run_option_dialog(&ctx->dialog) != 1) return 0;
  *options = ctx->options;
  return 1;
}

}  // extern "C"
