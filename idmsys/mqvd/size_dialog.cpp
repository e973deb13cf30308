/*
 * Asks with three pairs of radio buttons how much detail the size report gives, then writes the
 * report from the OK handler while the dialog is still open. The handler passes write_report a
 * function that is given each selected place with its level and sends it to the matching walk. The
 * walks nest, volume over groups over users: each writes its own lines and returns a 32-bit sum
 * for the level above.
 */
#include "idmsys/mqvd/size_dialog.h"

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_info.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/option_dialog.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/report_walk.h"

namespace {

// Lives on the stack of MQVD_mqvd_size, so the OK handler can use it only while run_option_dialog
// is running.
struct SizeDialogContext {
  mqvd::OptionDialog dialog;  // first: its address is the handlers' client value
  IdmMem* selection = nullptr;
  const char* report = nullptr;
  MqvdSizeOptions options{};
};

// The two radio buttons of each word: volumes, groups, users.
constexpr int kSizePairs[3][2] = {{MQVD_SIZE_VOLUME_TOTALS, MQVD_SIZE_VOLUME_MODELS},
                                  {MQVD_SIZE_GROUP_TOTALS, MQVD_SIZE_GROUP_MODELS},
                                  {MQVD_SIZE_USER_TOTALS, MQVD_SIZE_USER_MODELS}};

// Totals are 32-bit sums (wrapping as such).
int32_t size_add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int32_t* size_word(MqvdSizeOptions& o, int i) { return i == 0 ? &o.volumes : i == 1 ? &o.groups : &o.users; }

void size_line(const IdmModelS& at, bool user, bool name, int32_t size, int32_t code) {
  mqvd_report_size_line(at.vol, at.group, user ? at.user : nullptr, name ? at.name : nullptr, size, &code);
}

void size_ok_handler(UiObject*, UiEvent*, void* client) {
  auto* ctx = static_cast<SizeDialogContext*>(client);
  // Only the first button of each pair is read: on gives 1, anything else gives 2.
  for (int i = 0; i < 3; ++i) *size_word(ctx->options, i) = mqvd::option_on(ctx->dialog.window, kSizePairs[i][0]) ? 1 : 2;
  mqvd::write_report(ctx->report, MQVD_REPORT_SIZE, ctx->dialog.window, ctx->selection, [&](const IdmModelS& place, int level) {
    int32_t code = 0;
    switch (level) {
      case 1: {
        IdmModelX record{};
        const bool read = IDM_idm_model_info(&place, &record) != 0;
        // A model whose record cannot be read still gets its line, with size 0 and the error code.
        size_line(place, true, true, read ? record.x.dwgsize : 0, read ? 0 : mqvd::report_error(IDM_DWG_NO_EXIST));
        break;
      }
      case 2: mqvd_size_walk_user(&place, ctx->options.users, &code); break;
      case 4: mqvd_size_walk_group(&place, ctx->options.groups); break;
      default: mqvd_size_walk_volume(&place, ctx->options.volumes); break;
    }
  });
  mqvd::close_option_dialog(&ctx->dialog, 1);
}

}  // namespace

extern "C" {

int32_t mqvd_size_walk_user(const IdmModelS* user, int detail, int32_t* code) {
  *code = 0;
  mqvd::RecordBuffer records(IDM_REC_X);
  // A failed read leaves one line for the user with size 0 and the error, and adds 0 to the sums
  // above.
  if (int failed = mqvd::read_models(*user, mqvd::all_models(0), &records); failed != 0) {
    *code = failed;
    size_line(*user, true, false, 0, failed);
    return 0;
  }
  int32_t sum = 0;
  const auto* m = static_cast<const IdmModelX*>(records.mem.storage);
  for (uint32_t i = 0; i < records.mem.used; ++i) {
    sum = size_add(sum, m[i].x.dwgsize);
    // Any detail other than 1 lists each model and leaves out the user's total line, though the
    // sum is still returned.
    if (detail != 1) size_line(m[i].s, true, true, m[i].x.dwgsize, 0);
  }
  if (detail == 1) size_line(*user, true, false, sum, 0);
  return sum;
}

int32_t mqvd_size_walk_group(const IdmModelS* group, int detail) {
  int32_t sum = 0;
  int code = mqvd::each_user(*group, [&](const IdmModelS& user) {
    int32_t failed = 0;
    // The user's error is dropped here because mqvd_size_walk_user has already written it in the
    // user's line.
    sum = size_add(sum, mqvd_size_walk_user(&user, detail, &failed));
  });
  // When the users cannot all be walked, the group's line shows 0 and the error, while the sum
  // reached so far still goes to the caller.
  if (code != 0) {
    size_line(*group, false, false, 0, code);
    return sum;
  }
  size_line(*group, false, false, sum, 0);
  return sum;
}

int32_t mqvd_size_walk_volume(const IdmModelS* volume, int detail) {
  // Carries only the volume id, so each_group starts from a record with empty group, user and name
  // fields.
  IdmModelS total{};
  total.vol = volume->vol;
  int32_t sum = 0;
  int code = mqvd::each_group(total, [&](const IdmModelS& group) { sum = size_add(sum, mqvd_size_walk_group(&group, detail)); });
  mqvd_report_size_line(total.vol, nullptr, nullptr, nullptr, code == 0 ? sum : 0, &code);
  return sum;
}

int MQVD_mqvd_size(MqvdSizeOptions* options, IdmMem* selection, const char* report) {
  if (options == nullptr) return 0;
  SizeDialogContext context;
  SizeDialogContext* ctx = &context;
  if (!mqvd::open_option_dialog(MQVD_SIZE_WINDOW, {MQVD_SIZE_OK, MQVD_SIZE_CANCEL, MQVD_SIZE_HELP, size_ok_handler},
                                &ctx->dialog))
    return 0;
  // The dialog works on a copy, so Cancel leaves the caller's options as they were.
  ctx->options = *options;
  for (int i = 0; i < 3; ++i) {
    const int32_t word = *size_word(ctx->options, i);
    mqvd::option_set(ctx->dialog.window, kSizePairs[i][0], word == 1);
    mqvd::option_set(ctx->dialog.window, kSizePairs[i][1], word == 2);
  }
  // Selection and report must be in place before the dialog runs, since the OK handler reads both.
  ctx->selection = selection;
  ctx->report = report;
  if (mqvd::run_option_dialog(&ctx->dialog) != 1) return 0;
  *options = ctx->options;
  return 1;
}

}  // extern "C"
