/*
 * Asks for search criteria and writes the matching models of a selection to the report.
 * MQVD_mqvd_search hands each selection entry to the walk of its level; a volume walk calls the
 * group walk for its groups, that one the user walk for its users, and the user walk writes one
 * line per listed model. A list that fails becomes a line with its error code at the level where
 * it failed, and the walk goes on with the next place. The criteria are shared by all walks; only
 * the model walk uses a copy.
 */
#include "idmsys/mqvd/search_command.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_dates.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/report_file.h"
#include "idmsys/mqvd/report_walk.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/selection.h"

namespace {

// A report line of the location alone (the extension empty).
void search_location_line(int kind, const IdmModelS& place, int32_t code) {
  IdmModelX record{};
  record.s = place;
  mqvd_report_list_line(kind, &record, &code);
}

std::string search_trimmed(const char* text, size_t size) {
  std::string s(text, strnlen(text, size));
  // For a text of blanks only, find_last_not_of gives npos, and adding 1 makes it 0, so the whole
  // text is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

extern "C" {

void mqvd_search_walk_model(const IdmModelS* model, const IdmSearchCriteria* criteria) {
  // Works on a copy, because the name filter set here would otherwise narrow the searches of the
  // later selection entries.
  IdmSearchCriteria own = *criteria;
  own.options |= IDM_SEARCH_NAME;
  own.first = IDMINI_idm_mminfo_mmgstart();
  own.last = IDMINI_idm_mminfo_mmgend();
  std::snprintf(own.name, sizeof own.name, "%s", model->name);
  mqvd::RecordBuffer records(IDM_REC_X);
  bool made = false;
  const int code = mqvd::read_models(*model, own, &records, &made);
  if (!made) return;
  if (code != 0) {
    search_location_line(4, *model, code);
    return;
  }
  // The list may hold other names than the wanted one, so names are compared exactly, apart from
  // trailing blanks: "AB  " equals "AB". Only the first match is written.
  const std::string wanted = search_trimmed(model->name, sizeof model->name);
  const auto* listed = static_cast<const IdmModelX*>(records.mem.storage);
  for (uint32_t i = 0; i < records.mem.used; ++i) {
    if (search_trimmed(listed[i].s.name, sizeof listed[i].s.name) != wanted) continue;
    int32_t ok = 0;
    mqvd_report_list_line(4, &listed[i], &ok);
    return;
  }
  // Models were listed, but none with this name, so the entry gets an error line of its own.
  search_location_line(4, *model, IDM_DWG_NO_EXIST);
}

void mqvd_search_walk_user(const IdmModelS* user, IdmSearchCriteria* criteria) {
  criteria->first = IDMINI_idm_mminfo_mmgstart();
  criteria->last = IDMINI_idm_mminfo_mmgend();
  mqvd::RecordBuffer records(IDM_REC_X);
  // An empty list is an error here as well, so a user without a matching model is reported by one
  // line of kind 3.
  if (int code = mqvd::read_models(*user, *criteria, &records); code != 0) {
    search_location_line(3, *user, code);
    return;
  }
  const auto* listed = static_cast<const IdmModelX*>(records.mem.storage);
  for (uint32_t i = 0; i < records.mem.used; ++i) {
    int32_t ok = 0;
    mqvd_report_list_line(4, &listed[i], &ok);
  }
}

void mqvd_search_walk_group(const IdmModelS* group, IdmSearchCriteria* criteria) {
  int code = mqvd::each_user(*group, [&](const IdmModelS& user) { mqvd_search_walk_user(&user, criteria); });
  // The code covers only the list of users; failures inside one user were already written by the
  // user walk.
  if (code != 0) search_location_line(2, *group, code);
}

void mqvd_search_walk_volume(const IdmModelS* volume, IdmSearchCriteria* criteria) {
  int code = mqvd::each_group(*volume, [&](const IdmModelS& group) { mqvd_search_walk_group(&group, criteria); });
  if (code != 0) search_location_line(1, *volume, code);
}

int MQVD_mqvd_search(IdmMem* selection, IdmSearchCriteria* criteria, const char* report) {
  if (criteria == nullptr) return 0;
  // The dialog fills its date fields even when the date options are off, so both dates need a
  // value beforehand.
  if (criteria->from.date == 0) IDM_idm1_idmdate_localidmdate(&criteria->from);
  if (criteria->to.date == 0) IDM_idm1_idmdate_localidmdate(&criteria->to);
  if (MQVD_mqvd1_search_dialog(0, criteria) == 0) return 0;

  if (MQVD_mqvd1_output_init(report) != 0) {
    UiObject* parent = nullptr;
    MQVD_mqvd_parwin_get(&parent);
    mqvd_msg_show(102, parent);
  }
  MQVD_mqvd1_output_header(MQVD_REPORT_SEARCH);
  IdmMemArray* cursor = selection ? IDM_idm_memarray_open(selection) : nullptr;
  // The level comes from mqvd_sel_level, and the breakdown then supplies the location. An entry of
  // another level is passed over, while a failed breakdown ends the walk.
  for (int level = 0; cursor && mqvd_sel_level(cursor, &level);) {
    IdmVolId vol = 0;
    IdmModelS place{};
    char path[1025] = "";
    if (!IDM_idm_array_breakdown(cursor, &vol, place.group, place.user, path, place.name)) break;
    place.vol = static_cast<uint8_t>(vol);
    switch (level) {
      case MQVD_LEVEL_MODEL: mqvd_search_walk_model(&place, criteria); break;
      case MQVD_LEVEL_USER: mqvd_search_walk_user(&place, criteria); break;
      case MQVD_LEVEL_GROUP: mqvd_search_walk_group(&place, criteria); break;
      case MQVD_LEVEL_VOLUME: mqvd_search_walk_volume(&place, criteria); break;
      default: break;
    }
  }
  if (cursor) IDM_idm_memarray_close(cursor);
  MQVD_mqvd1_output_term();
  return 1;
}

}  // extern "C"
