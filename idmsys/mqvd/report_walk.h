// The walk of the list, size and search reports over a selection: its
// entries as locations with their level, the report written over them, the groups of a volume, the users
// of a group, and the whole model list of a user, each listed model
// completed with the user's location.
#ifndef TARVEX_IDMSYS_MQVD_REPORT_WALK_H
#define TARVEX_IDMSYS_MQVD_REPORT_WALK_H

#include <functional>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/search_criteria.h"
#include "platform/uikit/uikit.h"

namespace mqvd {

// A data manager buffer of one record type, freed with the object.
struct RecordBuffer {
  IdmMem mem{};
  explicit RecordBuffer(int type);
  ~RecordBuffer();
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;
};

// The data manager's last error, or the fallback when it has none.
int report_error(int fallback);

// Takes the next selection entry as a location and its level (model when
// the name is set, else user, group or volume); an entry with nothing set
// is passed over.  false at the end.
bool next_entry(IdmMemArray* cursor, IdmModelS* place, int* level);

// Writes a report of the kind over the selection: the report file opened
// (message 102 over the window when it cannot be; the report is then
// written nowhere), its header, every entry visited with its location and
// level as next_entry gives them, the file closed.
void write_report(const char* report, int kind, UiObject* window, IdmMem* selection,
                  const std::function<void(const IdmModelS& place, int level)>& visit);

// The model list of the place's user under the criteria, read whole into
// records (extended records, completed with the place's volume, group and
// user): 0, or the data manager's error (212 for an empty list).  *made
// tells whether the list could be made at all.
int read_models(const IdmModelS& place, const IdmSearchCriteria& criteria, RecordBuffer* records,
                bool* made = nullptr);
// Criteria of no filter with the configured list range.
IdmSearchCriteria all_models(int sort);

// Calls each with every user of the group's place, or every group of the
// volume's place: 0, or the error of the list (140 when it cannot be walked).
int each_user(const IdmModelS& group, const std::function<void(const IdmModelS&)>& each);
int each_group(const IdmModelS& volume, const std::function<void(const IdmModelS&)>& each);

}  // namespace mqvd

#endif
