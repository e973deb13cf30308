/*
 * Keeps two list boxes in step with two record arrays, one for selected models and one for the
 * application list, each held by a file-wide controller that must be opened before records can be
 * added. Row r of a box belongs to record r - 1 of its array. The append functions insert the
 * record first and take it back when the row cannot be added; the removing functions delete the
 * row and then the record. In the application list a record with application value 1 leads a group
 * of the records behind it.
 */
#include "idmsys/mqvd/list_controllers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/model_list.h"
#include "idmsys/mqvd/path_display.h"

namespace {

constexpr int kCtlLine = 1025;
constexpr int kCtlPathWidth = 20;

struct Controller {
  IdmMem buffer{};
  IdmMemArray* cursor = nullptr;
};

Controller& ctl_sel() {
  static Controller c;
  return c;
}
Controller& ctl_app() {
  static Controller c;
  return c;
}

bool ctl_client(int type) { return type == IDM_REC_SC || type == IDM_REC_XC; }
bool ctl_extended(int type) { return type == IDM_REC_X || type == IDM_REC_XC; }

// An array that is still open is closed first, so the controller has at most one cursor to
// release.
int ctl_open(Controller& c, int type) {
  if (c.cursor != nullptr) mqvd_mlist_close(c.cursor, &c.buffer);
  c.cursor = mqvd_mlist_open(type, &c.buffer);
  return c.cursor != nullptr ? 1 : 0;
}

void ctl_close(Controller& c) {
  if (c.cursor != nullptr) mqvd_mlist_close(c.cursor, &c.buffer);
  c.cursor = nullptr;
}

// A closed controller and a failed count both give 0, so callers that must tell them apart test
// the cursor as well.
int ctl_count(Controller& c) {
  int n = 0;
  return c.cursor != nullptr && mqvd_mlist_count(c.cursor, &n) ? n : 0;
}

// Puts the converted text into the list: inserted before the row (mode 0)
// or over it (mode 3), selected.
int ctl_put_row(UiObject* list, int row, const std::string& text, int mode) {
  char converted[kCtlLine + 1];
  // Text beyond kCtlLine bytes is cut, which leaves room for the terminator.
  const size_t n = std::min(text.size(), static_cast<size_t>(kCtlLine));
  char line[kCtlLine + 1];
  std::memcpy(line, text.data(), n);
  line[n] = '\0';
  IDM_idm1_idmstr_sjtoeuc(converted, line);
  const char* texts[1] = {converted};
  return UI_uiapi_ListAddItems(list, texts, 1, 1, mode, row, 1) == 0 ? 1 : 0;
}

void ctl_deselect_all(UiObject* list) {
  std::vector<int> rows;
  for (int r = UI_uiapi_LBoxGoSelFirst(list); r != 0; r = UI_uiapi_LBoxGoSelNext(list)) rows.push_back(r);
  if (!rows.empty()) UI_uiapi_ListSelectItems(list, rows.data(), static_cast<int>(rows.size()), 0);
}

void ctl_select(UiObject* list, int row) { UI_uiapi_ListSelectItems(list, &row, 1, 2); }

// The client path shortened and joined with the model name ("" when the
// path cannot be shortened).
std::string ctl_client_path(int type, const void* record) {
  void* rec = const_cast<void*>(record);
  const int vol = IDM_idm_idmmodel_getVol(type, rec);
  char path[kMqvdPathText] = "";
  const char* full = IDM_idm_idmmodel_getPath(type, rec);
  if (full != nullptr && mqvd_path_shorten(vol, full, kCtlPathWidth, path) == 0) {
    const char* name = IDM_idm_idmmodel_getModelname(type, rec);
    mqvd_path_join(vol, path, name ? name : "");
  }
  return path;
}

// Client records give "host:path", or the path alone without `with_host`. Other records ignore
// `with_host` and use fixed columns: volume at 0, group at 5, user at 10, name at 17. The columns
// are written from left to right, so a text that runs into the next column is overwritten there.
std::string ctl_sel_text(int type, const void* record, bool with_host) {
  void* rec = const_cast<void*>(record);
  const int vol = IDM_idm_idmmodel_getVol(type, rec);
  if (ctl_client(type)) {
    std::string out;
    if (with_host) {
      const char* host = IDM_idm_vvtbl_vvname(vol, 1);
      out = std::string(host ? host : "") + ":";
    }
    return out + ctl_client_path(type, record);
  }
  std::string line(kCtlLine, ' ');
  const auto put = [&](size_t column, const char* text) {
    if (text == nullptr) return;
    const size_t n = strnlen(text, kCtlLine - column);
    line.replace(column, n, text, n);
    return;
  };
  put(0, IDM_idm_vvtbl_vvname(vol, 0));
  put(5, IDM_idm_idmmodel_getGroup(type, rec));
  put(10, IDM_idm_idmmodel_getUser(type, rec));
  const char* name = IDM_idm_idmmodel_getModelname(type, rec);
  put(17, name);
  // Drops the blanks behind the name: with "PART" the line ends at 17 + 4 = 21 characters, without
  // a name at 17.
  line.resize(17 + (name ? strnlen(name, kCtlLine - 17) : 0));
  return line;
}

std::string ctl_app_text(int type, const void* record) {
  const char* text = IDM_idm_idmmodel_getModeltext(type, const_cast<void*>(record));
  return text ? text : "";
}

// The application value 1 of record n of the application list, -1 when it
// cannot be read.
long ctl_app_value(int position) {
  Controller& c = ctl_app();
  IdmModelXC record{};
  const int type = static_cast<int>(c.buffer.type);
  if (c.cursor == nullptr || !mqvd_mlist_get(c.cursor, position, type, &record)) return -1;
  return IDM_idm_idmmodel_getApldata1(type, &record);
}

// Moves the selection to the next row, or leaves it on the last, before the row goes; the count is
// taken while the record is still in the array.
void ctl_app_remove_one(UiObject* list, int row) {
  Controller& c = ctl_app();
  ctl_select(list, ctl_count(c) > row ? row + 1 : row);
  mqvd_modellist_delete_row(list, row);
  mqvd_mlist_remove(c.cursor, row - 1);
}

}  // namespace

extern "C" {

int mqvd_selrow_insert(UiObject* list, int row, int type, const void* record) {
  if (record == nullptr) return 0;
  ctl_deselect_all(list);
  ctl_put_row(list, row, ctl_sel_text(type, record, true), 0);
  return 1;
}

int mqvd_selrow_set(UiObject* list, int row, int type, const void* record) {
  if (record == nullptr) return 0;
  ctl_put_row(list, row, ctl_sel_text(type, record, false), 3);
  return 1;
}

int mqvd_selrow_delete(UiObject* list, int row) {
  UI_uiapi_ListSetPosition(list, row);
  return UI_uiapi_ListDeleteItems(list, row, 1) == 0 ? 1 : 0;
}

void mqvd_selrow_clear(UiObject* list) { UI_uiapi_ListDeleteItems(list, 1, 0); }

int mqvd_modellist_insert_row(UiObject* list, int row, int type, const void* record) {
  if (!ctl_extended(type) || record == nullptr) return 0;
  ctl_deselect_all(list);
  return ctl_put_row(list, row, ctl_app_text(type, record), 0);
}

int mqvd_modellist_set_row(UiObject* list, int row, int type, const void* record) {
  if (!ctl_extended(type) || record == nullptr) return 0;
  return ctl_put_row(list, row, ctl_app_text(type, record), 3);
}

int mqvd_modellist_delete_row(UiObject* list, int row) { return mqvd_selrow_delete(list, row); }
void mqvd_modellist_clear(UiObject* list) { mqvd_selrow_clear(list); }

int mqvd_sellist_open(int type) { return ctl_open(ctl_sel(), type); }

void mqvd_sellist_close(UiObject* list) {
  mqvd_selrow_clear(list);
  ctl_close(ctl_sel());
}

int mqvd_sellist_append(UiObject* list, int type, const void* record) {
  Controller& c = ctl_sel();
  const int n = ctl_count(c);
  // The old count n is the index of the new record, and n + 1 its row: after three records the
  // fourth gets index 3 and row 4.
  if (c.cursor == nullptr || !mqvd_mlist_insert(c.cursor, n, record)) return 0;
  ctl_deselect_all(list);
  if (!ctl_put_row(list, n + 1, ctl_sel_text(type, record, true), 0)) {
    mqvd_mlist_remove(c.cursor, n);
    return 0;
  }
  return 1;
}

int mqvd_sellist_remove(UiObject* list, int row) {
  mqvd_selrow_delete(list, row);
  mqvd_mlist_remove(ctl_sel().cursor, row - 1);
  return 1;
}

int mqvd_sellist_type(void) { return static_cast<int>(ctl_sel().buffer.type); }
int mqvd_sellist_count(void) { return ctl_count(ctl_sel()); }

int mqvd_sellist_copyout(IdmMem* buffer) {
  Controller& c = ctl_sel();
  const int n = ctl_count(c);
  // The caller's buffer must already have room for the records, as it is not enlarged here.
  // Whichever cursor was opened below is closed again even when the other could not be.
  if (buffer == nullptr || c.cursor == nullptr || static_cast<int>(buffer->allocated) < n) return 0;
  IdmMemArray* target = IDM_idm_memarray_open(buffer);
  IdmMemArray* source = IDM_idm_memarray_open(&c.buffer);
  const int ok = target != nullptr && source != nullptr ? IDM_idm_array_copy(target, source) : 0;
  if (source != nullptr) IDM_idm_memarray_close(source);
  if (target != nullptr) IDM_idm_memarray_close(target);
  return ok ? 1 : 0;
}

// Another type is refused before ctl_open is reached, so a list that is already open stays as it
// is.
int mqvd_modellist_open(int type) { return ctl_extended(type) ? ctl_open(ctl_app(), type) : 0; }

void mqvd_modellist_close(UiObject* list) {
  mqvd_modellist_clear(list);
  ctl_close(ctl_app());
}

// A record with value 1 goes to the end and starts a group. Another one needs a selected row and
// goes in before the next leader below it, or at the end when there is none. With values 1, 0, 1,
// 0 and row 1 selected, the search starts at index 1, meets the leader at index 2 and inserts
// there, as row 3.
int mqvd_modellist_append(UiObject* list, int type, const void* record) {
  Controller& c = ctl_app();
  if (c.cursor == nullptr || record == nullptr || !ctl_extended(type)) return 0;
  const int n = ctl_count(c);
  int position = n;
  if (IDM_idm_idmmodel_getApldata1(type, record) != 1) {
    const int selected = UI_uiapi_LBoxGoSelFirst(list);
    if (selected == 0) return 0;
    for (int i = selected; i < n; ++i) {
      if (ctl_app_value(i) == 1) {
        position = i;
        break;
      }
    }
  }
  if (!mqvd_mlist_insert(c.cursor, position, record)) return 0;
  if (!mqvd_modellist_insert_row(list, position + 1, type, record)) {
    mqvd_mlist_remove(c.cursor, position);
    return 0;
  }
  return 1;
}

int mqvd_modellist_replace(UiObject* list, int row, int type, const void* record) {
  Controller& c = ctl_app();
  if (c.cursor == nullptr || !mqvd_mlist_replace(c.cursor, row - 1, record)) return 0;
  return mqvd_modellist_set_row(list, row, type, record);
}

int mqvd_modellist_get(int row, int type, void* record) {
  Controller& c = ctl_app();
  return c.cursor != nullptr && mqvd_mlist_get(c.cursor, row - 1, type, record) ? 1 : 0;
}

int mqvd_modellist_remove(UiObject* list, int type, int row) {
  (void)type;
  Controller& c = ctl_app();
  const long value = ctl_app_value(row - 1);
  if (value < 0) return 0;
  if (value != 1) {
    mqvd_modellist_delete_row(list, row);
    mqvd_mlist_remove(c.cursor, row - 1);
  } else {
    // A leader takes its followers along. With values 1, 0, 0, 1 and row 1, the loop deletes at
    // the same row until the next leader has moved up to it; a position that cannot be read gives
    // -1 and ends it too.
    ctl_app_remove_one(list, row);
    while (ctl_app_value(row - 1) == 0) ctl_app_remove_one(list, row);
  }
  const int left = ctl_count(c);
  // Selects the row that moved up, or the last one when the end of the list was removed: after row
  // 4 of 4 goes, row 3 is selected.
  if (left > 0) ctl_select(list, left < row ? left : row);
  return 1;
}

int mqvd_modellist_type(void) { return static_cast<int>(ctl_app().buffer.type); }
int mqvd_modellist_count(void) { return ctl_count(ctl_app()); }

}  // extern "C"
