/*
 * Lists the drawings of one archive in a window, lets a pattern narrow them, and imports the
 * selected rows into a target asked for at import time. The entry point resets g_dmndwg, registers
 * the handlers, lists the archive and maps the window; the handlers work on that shared state
 * until one of them unmaps the window, and the entry point then returns the result they left. Rows
 * and records must stay in step: row n shows the record at index n - 1, so the two are filled and
 * emptied together.
 */
#include "idmsys/mqvd/archive_import_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/ruzuzo.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/list_rows.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_list.h"
#include "idmsys/mqvd/report_file.h"

namespace {

// The handlers are registered with a null context and find everything here. Each run that gets
// past the argument test starts from a fresh value, so no filter, list or result carries over.
struct DmndwgState {
  UiObject* window = nullptr;
  UiObject* list = nullptr;
  MqvdTargetOptions options{};
  IdmModelS destination{};
  std::string archive, report;
  IdmSearchCriteria filter{};
  IdmMem records{};  // the archive list: row n holds record n
  // Null while no list is open, which keeps dmndwg_close_list from closing the same records twice.
  IdmMemArray* cursor = nullptr;
  int result = 0;
};

DmndwgState g_dmndwg;

UiObject* dmndwg_object(int number) { return UI_uiapi_FindObjectByWin(g_dmndwg.window, number); }

void dmndwg_count(int count) {
  UI_uiapi_VaSetValues(dmndwg_object(MQVD_DMNDWG_COUNT), UI_ATTR_LABEL, std::to_string(count).c_str(), 0);
}

void dmndwg_close_list() {
  DmndwgState& s = g_dmndwg;
  UI_uiapi_ListDeleteItems(s.list, 1, 0);
  if (s.cursor != nullptr) mqvd_mlist_close(s.cursor, &s.records);
  s.cursor = nullptr;
}

// Appends the record and its row (dates in month/day/year form while the
// row is made); a record whose row cannot be added is taken out again.
bool dmndwg_append(IdmModelX record) {
  DmndwgState& s = g_dmndwg;
  int count = 0;
  mqvd_mlist_count(s.cursor, &count);
  if (!mqvd_mlist_insert(s.cursor, count, &record)) return false;
  // The value is saved because the form set for the row must not stay in the record. The parameter
  // is this function's own copy, so the caller's buffer is not touched.
  const uint32_t kept = IDM_idm_idmmodel_getApldata1(IDM_REC_X, &record);
  IDM_idm_idmmodel_putApldata1(IDM_REC_X, &record, 2);
  // Indexes count from 0 and rows from 1: with 4 records held, the new one goes in at index 4 and
  // its row is 5. If the record stayed without its row, the rows added later would each be matched
  // with the wrong record.
  const int added = MQVD_mqvd1_modellbx_additem2(s.list, count + 1, IDM_REC_X, &record);
  IDM_idm_idmmodel_putApldata1(IDM_REC_X, &record, kept);
  if (!added) mqvd_mlist_remove(s.cursor, count);
  return added != 0;
}

// Lists the archive's drawings that the filter takes: the number listed,
// or -1 when the archive cannot be listed (the rows are then kept).
int dmndwg_list() {
  DmndwgState& s = g_dmndwg;
  IdmMem buffer{};
  IDM_idm_idmmem_init(&buffer, IDM_REC_X);
  if (!IDM_idm_ruzuzo_filelist(s.archive.c_str(), &s.filter, &buffer)) {
    IDM_idm_idmmem_free(&buffer);
    return -1;
  }
  // The old list goes only once the archive has been read into the buffer; closing it earlier
  // would leave the window empty after a failed read.
  dmndwg_close_list();
  s.cursor = mqvd_mlist_open(IDM_REC_X, &s.records);
  int listed = 0;
  // A record that cannot be appended is skipped and not counted, so the result may be below
  // buffer.used. It is 0 when the new list cannot be opened.
  for (uint32_t i = 0; s.cursor != nullptr && i < buffer.used; ++i)
    if (dmndwg_append(static_cast<const IdmModelX*>(buffer.storage)[i])) ++listed;
  IDM_idm_idmmem_free(&buffer);
  return listed;
}

// Takes the typed pattern into the filter and lists the archive again. An empty field changes
// nothing.
void dmndwg_pattern(UiObject*, UiEvent*, void*) {
  DmndwgState& s = g_dmndwg;
  const char* text = nullptr;
  UI_uiapi_VaGetValues(dmndwg_object(MQVD_DMNDWG_PATTERN), UI_ATTR_FIELD_TEXT, &text, 0);
  if (text == nullptr || text[0] == '\0') return;
  const std::string pattern = text;
  // A pattern the filter cannot hold leaves the filter as it was.
  if (pattern.size() >= sizeof s.filter.name) {
    mqvd_msg_show(IDM_EXCEED_DATA, s.window);
    return;
  }
  if (pattern.find_first_not_of("?*") != std::string::npos) {
    s.filter.options |= IDM_SEARCH_NAME;
    // The terminator is copied too; the size test above leaves room for it.
    std::memcpy(s.filter.name, pattern.c_str(), pattern.size() + 1);
  } else {
    s.filter.options &= ~IDM_SEARCH_NAME;
    std::memset(s.filter.name, 0, sizeof s.filter.name);
  }
  dmndwg_count(0);
  dmndwg_list();
}

void dmndwg_selection(UiObject*, UiEvent*, void*) { dmndwg_count(UI_uiapi_LBoxGetSelCount(g_dmndwg.list)); }

// Takes the row numbers from the record count, so 3 records select rows 1, 2 and 3. The number
// shown is read back from the list box, not assumed.
void dmndwg_select_all(UiObject*, UiEvent*, void*) {
  DmndwgState& s = g_dmndwg;
  int count = 0;
  if (s.cursor != nullptr) mqvd_mlist_count(s.cursor, &count);
  std::vector<int> rows;
  for (int r = 1; r <= count; ++r) rows.push_back(r);
  if (!rows.empty()) UI_uiapi_ListSelectItems(s.list, rows.data(), count, 1);
  dmndwg_count(UI_uiapi_LBoxGetSelCount(s.list));
}

// Builds two arrays that belong together by index: chosen has the entries as listed, made the same
// records with the target's volume, group and user. With nothing selected, or no target confirmed,
// it returns before the report is begun and the window stays up.
void dmndwg_import(UiObject*, UiEvent*, void*) {
  DmndwgState& s = g_dmndwg;
  if (UI_uiapi_LBoxGetSelCount(s.list) == 0) return;
  // The dialog works on a copy of the destination but on s.options itself, so the options set
  // there serve the import below and go back to the caller after it.
  IdmModelS target = s.destination;
  if (MQVD_mqvd_target(&s.options, &target) != 1) return;
  // The chosen entries as the archive lists them, and the models to make.
  IdmMem chosen{}, made{};
  IdmMemArray* chosen_cursor = mqvd_mlist_open(IDM_REC_S, &chosen);
  for (int row = UI_uiapi_LBoxGoSelFirst(s.list); chosen_cursor != nullptr && row > 0;
       row = UI_uiapi_LBoxGoSelNext(s.list)) {
    IdmModelS record{};
    // A row whose record cannot be read is left out. The second array is sized from chosen.used,
    // not from the selection count, and so allows for that.
    if (!mqvd_mlist_get(s.cursor, row - 1, IDM_REC_S, &record)) continue;
    int count = 0;
    mqvd_mlist_count(chosen_cursor, &count);
    mqvd_mlist_insert(chosen_cursor, count, &record);
  }
  IDM_idm_idmmem_init(&made, IDM_REC_S);
  if (chosen.used > 0 && IDM_idm_idmmem_allocate(&made, chosen.used)) {
    IdmMemArray* to = IDM_idm_memarray_open(&made);
    IdmMemArray* from = IDM_idm_memarray_open(&chosen);
    // The count is set only after the copy has succeeded, because the loop below runs up to it and
    // changes each record in place.
    if (to != nullptr && from != nullptr && IDM_idm_array_copy(to, from)) made.used = chosen.used;
    if (to != nullptr) IDM_idm_memarray_close(to);
    if (from != nullptr) IDM_idm_memarray_close(from);
    for (uint32_t i = 0; i < made.used; ++i) {
      void* record = static_cast<IdmModelS*>(made.storage) + i;
      IDM_idm_idmmodel_putVol(IDM_REC_S, record, target.vol);
      IDM_idm_idmmodel_putGroup(IDM_REC_S, record, target.group);
      IDM_idm_idmmodel_putUser(IDM_REC_S, record, target.user);
    }
  }
  // The header and the target line are written before the import, so that what it logs through
  // MQVD_mqvd1_log_qv follows them; the output is ended only afterwards.
  MQVD_mqvd1_output_init(s.report.c_str());
  MQVD_mqvd1_output_header(MQVD_REPORT_DMNDWG);
  char line[kMqvdLineMax] = "";
  if (mqvd_report_dmndwg_line(mqvd_resource_handle(), target, line)) MQVD_mqvd1_log_write(line);
  IDM_idm_ruzuzo_fromfile(s.archive.c_str(), &chosen, &made, s.options.choice, MQVD_mqvd1_log_qv);
  MQVD_mqvd1_output_term();
  IDM_idm_idmmem_free(&made);
  if (chosen_cursor != nullptr) mqvd_mlist_close(chosen_cursor, &chosen);
  UI_uiapi_UnmapObject(s.window);
  // Tells the entry point that an import was run, whatever the import call itself returned.
  s.result = 1;
}

void dmndwg_cancel(UiObject*, UiEvent*, void*) {
  g_dmndwg.result = 0;
  UI_uiapi_UnmapObject(g_dmndwg.window);
}

}  // namespace

extern "C" {

int MQVD_mqvd_dmndwg(MqvdTargetOptions* options, const IdmModelS* destination, const char* archive,
                     const char* report) {
  if (options == nullptr || destination == nullptr || archive == nullptr) return 0;
  g_dmndwg = DmndwgState{};
  DmndwgState& s = g_dmndwg;
  const int resource = mqvd_resource_handle();
  s.window = UI_uiapi_FindWinById(resource, MQVD_DMNDWG_WINDOW);
  if (s.window == nullptr) return 0;
  s.list = dmndwg_object(MQVD_DMNDWG_LIST);
  UI_uiapi_RegisterEventHandler(dmndwg_object(MQVD_DMNDWG_PATTERN), UI_EV_ACTIVATE, dmndwg_pattern, nullptr);
  UI_uiapi_RegisterEventHandler(s.list, UI_EV_ACTIVATE, dmndwg_selection, nullptr);
  UI_uiapi_RegisterEventHandler(dmndwg_object(MQVD_DMNDWG_ALL), UI_EV_ACTIVATE, dmndwg_select_all, nullptr);
  UI_uiapi_RegisterEventHandler(dmndwg_object(MQVD_DMNDWG_IMPORT), UI_EV_ACTIVATE, dmndwg_import, nullptr);
  UI_uiapi_RegisterEventHandler(dmndwg_object(MQVD_DMNDWG_CANCEL), UI_EV_ACTIVATE, dmndwg_cancel, nullptr);
  mqvd::attach_help(s.window, dmndwg_object(MQVD_DMNDWG_HELP));
  // From here on, each way out has to reach MQVD_mqvd_parwin_pop; the returns above come before
  // the window is opened and need none.
  UiObject* parent = mqvd_win_open(MQVD_DMNDWG_WINDOW, s.window);

  s.archive = archive;
  s.report = report ? report : "";
  s.destination = *destination;
  s.options = *options;
  s.cursor = mqvd_mlist_open(IDM_REC_X, &s.records);
  // The first listing has no name option set, which agrees with the "*" put in the pattern field.
  s.filter.options = 0;
  std::strcpy(s.filter.name, "*");
  UI_uiapi_VaSetValues(dmndwg_object(MQVD_DMNDWG_PATTERN), UI_ATTR_FIELD_TEXT, "*", 0);
  // An archive that lists nothing (0) and one that cannot be listed (-1) end alike: a message on
  // the parent and result 0, without the window being mapped.
  if (dmndwg_list() > 0) {
    const char* title = UI_uiapi_FindStringById(resource, 401);
    UI_uiapi_VaSetValues(s.window, UI_ATTR_LABEL, title ? title : "", 0);
    dmndwg_count(0);
    // The lines below count on this call returning only after a handler has unmapped the window,
    // since they drop the list and read s.result.
    UI_uiapi_MapObject(s.window);
    dmndwg_close_list();
    MQVD_mqvd_parwin_pop();
    if (s.result == 1) *options = s.options;
  } else {
    mqvd_msg_show(IDM_RUZUZO_FILE_ERROR, parent);
    dmndwg_close_list();
    MQVD_mqvd_parwin_pop();
  }
  return s.result;
}

}  // extern "C"
