/*
 * Turns a selection into report lines and fetches the lists behind them. write_report opens the
 * report, hands the selection's entries one by one to the caller's visitor by way of next_entry,
 * and closes the report again. each_group and each_user lead from a place to the places one level
 * below it, and read_models fetches the models of one user. Fetched records live in a
 * RecordBuffer, and failures come back as codes, the data manager's last error before a fallback.
 */
#include "idmsys/mqvd/report_walk.h"

#include <cstdio>
#include <cstring>

#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_lists.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/report_file.h"

namespace mqvd {

RecordBuffer::RecordBuffer(int type) { IDM_idm_idmmem_init(&mem, type); }
RecordBuffer::~RecordBuffer() { IDM_idm_idmmem_free(&mem); }

int report_error(int fallback) {
  int code = IDM_idm_idmerr_get_error(nullptr);
  return code != 0 ? code : fallback;
}

bool next_entry(IdmMemArray* cursor, IdmModelS* place, int* level) {
  while (cursor != nullptr) {
    IdmVolId vol = 0;
    char path[1025] = "";
    *place = IdmModelS{};
    if (!IDM_idm_array_breakdown(cursor, &vol, place->group, place->user, path, place->name)) return false;
    // The deepest field set decides the level: 1 model, 2 user, 4 group, 8 volume. An entry with
    // group and user but no name gives 2.
    place->vol = vol;
    *level = place->name[0] ? 1 : place->user[0] ? 2 : place->group[0] ? 4 : vol != 0 ? 8 : 0;
    if (*level != 0) return true;
  }
  return false;
}

void write_report(const char* report, int kind, UiObject* window, IdmMem* selection,
                  const std::function<void(const IdmModelS& place, int level)>& visit) {
  // A file that cannot be opened only brings up the message; header, visits and trailer still run,
  // so the visitor is called either way.
  if (MQVD_mqvd1_output_init(report) != 0) mqvd_msg_show(102, window);
  MQVD_mqvd1_output_header(kind);
  IdmMemArray* cursor = IDM_idm_memarray_open(selection);
  IdmModelS place{};
  int level = 0;
  while (next_entry(cursor, &place, &level)) visit(place, level);
  if (cursor) IDM_idm_memarray_close(cursor);
  MQVD_mqvd1_output_term();
}

int read_models(const IdmModelS& place, const IdmSearchCriteria& criteria, RecordBuffer* records, bool* made) {
  IdmModelS user = place;
  user.name[0] = '\0';
  int32_t count = 0;
  const bool listed = IDM_idm_model_listm(&user, &criteria, &count) != 0;
  if (made) *made = listed;
  int code = 0;
  if (!listed) {
    code = report_error(IDM_DWG_NO_EXIST);
  } else {
    IdmListPos from{1, 0, 0};
    const bool read = IDM_idm_model_listg(&user, &from, &records->mem) != 0;
    // A read that fails after delivering records is accepted with what it delivered; only an empty
    // buffer turns the failure into an error.
    if (!read && records->mem.used == 0) code = report_error(IDM_DWG_NO_EXIST);
  }
  // Called after failures too. The error code is fetched before this call because it is the data
  // manager's last one, which a later call could replace.
  IDM_idm_model_listc();
  if (code != 0) return code;
  auto* m = static_cast<IdmModelX*>(records->mem.storage);
  for (uint32_t i = 0; i < records->mem.used; ++i) {
    m[i].s.vol = place.vol;
    std::snprintf(m[i].s.group, sizeof m[i].s.group, "%s", place.group);
    std::snprintf(m[i].s.user, sizeof m[i].s.user, "%s", place.user);
  }
  return records->mem.used > 0 ? 0 : IDM_DWG_NO_EXIST;
}

IdmSearchCriteria all_models(int sort) {
  IdmSearchCriteria c{};
  c.sort = sort;
  c.first = IDMINI_idm_mminfo_mmgstart();
  c.last = IDMINI_idm_mminfo_mmgend();
  return c;
}

namespace {

// The records of a group or user list, each as a place below the parent.
int report_each(const IdmModelS& parent, bool users, const std::function<void(const IdmModelS&)>& each) {
  RecordBuffer list(IDM_REC_S);
  IdmModelS where{};
  where.vol = parent.vol;
  if (users) std::snprintf(where.group, sizeof where.group, "%s", parent.group);
  const int listed = users ? IDM_idm_user_list(&where, nullptr, &list.mem) : IDM_idm_group_list(&where, nullptr, &list.mem);
  if (!listed) return report_error(IDM_MEMORY_ALLOCATE_ERROR);
  IdmMemArray* cursor = IDM_idm_memarray_open(&list.mem);
  if (cursor == nullptr) return IDM_MEMORY_ALLOCATE_ERROR;
  while (const IdmModelS* r = IDM_idm_memarray_readsp(cursor)) {
    // Each child starts from the parent's volume, and its group when users are listed, so only the
    // field of the new level comes from the record.
    IdmModelS child = where;
    if (users) {
      std::snprintf(child.user, sizeof child.user, "%s", r->user);
    } else {
      std::snprintf(child.group, sizeof child.group, "%s", r->group);
    }
    each(child);
  }
  IDM_idm_memarray_close(cursor);
  return 0;
}

}  // namespace

int each_user(const IdmModelS& group, const std::function<void(const IdmModelS&)>& each) {
  return report_each(group, true, each);
}

int each_group(const IdmModelS& volume, const std::function<void(const IdmModelS&)>& each) {
  return report_each(volume, false, each);
}

}  // namespace mqvd
