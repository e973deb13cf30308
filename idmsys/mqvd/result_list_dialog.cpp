/*
 * Shows the caller's records as list rows, lets the operator choose or remove rows, and writes the
 * outcome back into the caller's records. The dialog works on copies in its own record list, and
 * each copy carries its position in the caller's buffer, counted from 1, as application value 1.
 * Choosing a row negates that position and removing a row drops the copy, so caps_answer can tell
 * the three outcomes apart at the end. The handlers share one global state that is reset at each
 * opening, so only one such dialog can be in use at a time.
 */
#include "idmsys/mqvd/result_list_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/model_list.h"
#include "idmsys/mqvd/path_display.h"

namespace {

struct CapsState {
  UiObject* window = nullptr;
  UiObject* list = nullptr;
  // Rows count from 1 and the record list from 0, so row n is read and removed at index n - 1.
  // Every insert and delete must be made in both.
  IdmMem records{};  // the result list: row n holds record n
  IdmMemArray* cursor = nullptr;
  int type = 0;
  // Decides whether MQVD_mqvd_qvcaps runs the event loop itself and whether caps_close also
  // releases the window.
  bool own_window = false;  // opened without a parent dialog
  int result = 0;
};

CapsState g_caps;

bool caps_server(int type) { return type == IDM_REC_S || type == IDM_REC_X; }

// The row of a record: for server records the volume, group, user and
// model name at columns 1, 6, 13 and 20 (and the text of an extended one
// at 41); for client records the host's system, host name and the short
// path joined with the file name (and the text).
std::string caps_row(int type, const void* record) {
  std::string line;
  // Puts a text at a column counted from 0, filling the gap with blanks. A text too long for its
  // column is overwritten by the next one: the group at 5 replaces whatever a longer volume name
  // left there.
  auto put = [&line](size_t at, const char* text) {
    const std::string t = text ? text : "";
    if (line.size() < at + t.size()) line.resize(at + t.size(), ' ');
    line.replace(at, t.size(), t);
  };
  if (caps_server(type)) {
    const auto* s = static_cast<const IdmModelS*>(record);
    put(0, IDM_idm_vvtbl_vvname(s->vol, 0));
    put(5, s->group);
    put(12, s->user);
    put(19, s->name);
    if (type == IDM_REC_X) {
      const char* text = static_cast<const IdmModelX*>(record)->x.text;
      // Pads to 40 so that the text starts at column 41 even when the model name is short.
      if (line.size() < 40) line.resize(40, ' ');
      put(40, text);
    }
  } else {
    const auto* c = static_cast<const IdmModelSC*>(record);
    const int kind = IDM_idm_vvtbl_vvtype(c->vol, 0);
    const char* system = kind == 1 ? "UNIX" : kind == 2 ? "OS2 " : kind == 4 ? "WIN " : "";
    const char* host = IDM_idm_vvtbl_vvname(c->vol, 1);
    char path[kMqvdPathText] = "";
    mqvd_path_shorten(c->vol, c->path, 30, path);
    mqvd_path_join(c->vol, path, c->name);
    line = std::string(system) + " " + (host ? host : "") + ":" + path;
    if (type == IDM_REC_XC) line += std::string(" ") + static_cast<const IdmModelXC*>(record)->x.text;
  }
  // The converted text gets room for two bytes per source byte and the closing null, then is cut
  // at the null that the conversion left.
  std::string shown(line.size() * 2 + 1, '\0');
  IDM_idm1_idmstr_sjtoeuc(shown.data(), line.c_str());
  shown.resize(std::strlen(shown.c_str()));
  return shown;
}

// Adds the row of the record at the end, every row deselected first.
void caps_add_row(const void* record, int rows_before) {
  // Builds the row numbers 1 to rows_before, the rows present before the new one is added; with
  // none there is nothing to deselect.
  std::vector<int> rows;
  for (int r = 1; r <= rows_before; ++r) rows.push_back(r);
  if (!rows.empty()) UI_uiapi_ListSelectItems(g_caps.list, rows.data(), static_cast<int>(rows.size()), 0);
  const std::string row = caps_row(g_caps.type, record);
  const char* texts[] = {row.c_str()};
  UI_uiapi_ListAddItems(g_caps.list, texts, 1, 0, 0, 0, 0);
}

// Marks the row chosen: its record's position negated, record and row
// rewritten.
void caps_choose(int row) {
  CapsState& s = g_caps;
  alignas(8) unsigned char record[sizeof(IdmModelXC)] = {};
  if (!mqvd_mlist_get(s.cursor, row - 1, s.type, record)) return;
  // Only a positive position is negated, so choosing a row twice keeps it chosen: 3 becomes -3 and
  // stays -3.
  const int32_t position = static_cast<int32_t>(IDM_idm_idmmodel_getApldata1(s.type, record));
  if (position > 0) IDM_idm_idmmodel_putApldata1(s.type, record, static_cast<uint32_t>(-position));
  mqvd_mlist_replace(s.cursor, row - 1, record);
  const std::string text = caps_row(s.type, record);
  const char* texts[] = {text.c_str()};
  UI_uiapi_ListAddItems(s.list, texts, 1, 0, 3, row, 1);
}

void caps_buttons() {
  // Both buttons need a selected row, so this runs after the list is filled, after removals and on
  // list events that choose nothing.
  const int on = UI_uiapi_LBoxGetSelCount(g_caps.list) > 0 ? 1 : 0;
  UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(g_caps.window, MQVD_QVCAPS_CHOOSE), UI_ATTR_ENABLED, on, 0);
  UI_uiapi_VaSetValues(UI_uiapi_FindObjectByWin(g_caps.window, MQVD_QVCAPS_REMOVE), UI_ATTR_ENABLED, on, 0);
}

void caps_close() {
  UI_uiapi_UnmapObject(g_caps.window);
  if (g_caps.own_window) UI_uiapi_UninitWindow(g_caps.window);
}

void caps_list_event(UiObject*, UiEvent* event, void*) {
  // Detail 4 on a row chooses that row alone and closes the dialog with result 1; other list
  // events only refresh the buttons.
  if (event != nullptr && event->detail == 4 && event->row > 0) {
    caps_choose(event->row);
    g_caps.result = 1;
    caps_close();
    return;
  }
  caps_buttons();
}

void caps_choose_selected(UiObject*, UiEvent*, void*) {
  if (UI_uiapi_LBoxGetSelCount(g_caps.list) == 0) return;
  for (int row = UI_uiapi_LBoxGoSelFirst(g_caps.list); row > 0; row = UI_uiapi_LBoxGoSelNext(g_caps.list))
    caps_choose(row);
  g_caps.result = 1;
  caps_close();
}

void caps_remove(UiObject*, UiEvent*, void*) {
  CapsState& s = g_caps;
  if (UI_uiapi_LBoxGetSelCount(s.list) == 0) return;
  // Starts again from the first selected row each time, because a delete moves the later rows up
  // and a remembered row number would then point at the wrong record.
  for (int row = UI_uiapi_LBoxGoSelFirst(s.list); row > 0; row = UI_uiapi_LBoxGoSelFirst(s.list)) {
    UI_uiapi_ListDeleteItems(s.list, row, 1);
    mqvd_mlist_remove(s.cursor, row - 1);
  }
  caps_buttons();
}

void caps_cancel(UiObject*, UiEvent*, void*) {
  // Cancelling changes only the result; the caller's records are still marked afterwards, with
  // removed rows as 2.
  g_caps.result = 0;
  caps_close();
}

// Every caller's record 2, then each listed one 1 (chosen) or 0.
void caps_answer(IdmMem* models) {
  // Starts by marking everything removed, then corrects the records that still have a copy. With
  // three records, the first left alone, the second chosen and the third removed, the copies hold
  // 1 and -2, and the caller's records end as 0, 1 and 2.
  CapsState& s = g_caps;
  const size_t size = idm_mem_record_size(s.type);
  auto* base = static_cast<unsigned char*>(models->storage);
  for (uint32_t i = 0; i < models->used; ++i) IDM_idm_idmmodel_putApldata1(s.type, base + size * i, 2);
  int count = 0;
  if (s.cursor != nullptr) mqvd_mlist_count(s.cursor, &count);
  alignas(8) unsigned char record[sizeof(IdmModelXC)] = {};
  for (int i = 0; i < count; ++i) {
    if (!mqvd_mlist_get(s.cursor, i, s.type, record)) continue;
    const int32_t value = static_cast<int32_t>(IDM_idm_idmmodel_getApldata1(s.type, record));
    const int32_t position = value < 1 ? -value : value;
    // The position indexes the caller's buffer, so one outside 1 to used is passed over instead of
    // written through.
    if (position >= 1 && static_cast<uint32_t>(position) <= models->used)
      IDM_idm_idmmodel_putApldata1(s.type, base + size * (position - 1), value < 1 ? 1 : 0);
  }
}

}  // namespace

extern "C" {

int MQVD_mqvd_qvcaps(int32_t mode, IdmMem* models) {
  g_caps = CapsState{};
  CapsState& s = g_caps;
  const int resource = mqvd_resource_handle();
  s.window = UI_uiapi_FindWinById(resource, MQVD_QVCAPS_WINDOW);
  // Leaves before any handler is registered, with the caller's records unmarked.
  if (s.window == nullptr || models == nullptr) return 0;
  s.list = UI_uiapi_FindObjectByWin(s.window, MQVD_QVCAPS_LIST);
  UiObject* choose = UI_uiapi_FindObjectByWin(s.window, MQVD_QVCAPS_CHOOSE);
  // The choose button is shown and given its handler in mode 1 only; remove and cancel work in
  // both modes.
  UI_uiapi_VaSetValues(choose, UI_ATTR_HIDDEN, mode == 1 ? 0 : 1, 0);
  if (mode == 1) UI_uiapi_RegisterEventHandler(choose, UI_EV_ACTIVATE, caps_choose_selected, nullptr);
  for (int event : {UI_EV_ACTIVATE, UI_EV_LIST_SELECT, UI_EV_LIST_DRAW_LAST})
    UI_uiapi_RegisterEventHandler(s.list, event, caps_list_event, nullptr);
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(s.window, MQVD_QVCAPS_REMOVE), UI_EV_ACTIVATE, caps_remove,
                                nullptr);
  UI_uiapi_RegisterEventHandler(UI_uiapi_FindObjectByWin(s.window, MQVD_QVCAPS_CANCEL), UI_EV_ACTIVATE, caps_cancel,
                                nullptr);
  mqvd::attach_help(s.window, UI_uiapi_FindObjectByWin(s.window, MQVD_QVCAPS_HELP));

  UiObject* parent = nullptr;
  MQVD_mqvd_parwin_get(&parent);
  // Without a parent dialog the window is initialised here and gets its own event loop below;
  // otherwise it is registered under the parent, and placed only the first time.
  if (parent == MQVD_SCREEN) {
    s.own_window = true;
    UI_uiapi_RegisterEventHandler(s.window, UI_EV_WIN_NOTICE2, mqvd_win_notice, nullptr);
    UI_uiapi_InitWindow(s.window);
  } else {
    int already = 0;
    mqvd_win_register(MQVD_QVCAPS_WINDOW, parent, s.window, &already);
    if (!already) mqvd_win_place(parent, s.window);
  }

  s.type = static_cast<int>(models->type);
  // The four record types form one range. For a type outside it no list is opened, no row is shown
  // and the caller's records stay unmarked.
  const bool known = s.type >= IDM_REC_S && s.type <= IDM_REC_XC;
  const char* title = "FAILD MODEL LIST";
  const char* heading = "";
  if (mode == 1) {
    title = UI_uiapi_FindStringById(resource, 357);
    if (known) heading = UI_uiapi_FindStringById(resource, caps_server(s.type) ? 358 : 359);
  } else if (known && caps_server(s.type)) {
    heading = "VOL GROUP USER   MODEL ID              STATUS";
  }
  UI_uiapi_VaSetValues(s.window, UI_ATTR_LABEL, title ? title : "", 0);
  UI_uiapi_VaSetValues(s.list, UI_ATTR_LABEL, heading ? heading : "", 0);
  UI_uiapi_ListDeleteItems(s.list, 1, 0);

  if (known && (s.cursor = mqvd_mlist_open(s.type, &s.records)) != nullptr) {
    const size_t size = idm_mem_record_size(s.type);
    alignas(8) unsigned char record[sizeof(IdmModelXC)] = {};
    for (uint32_t i = 0; i < models->used; ++i) {
      std::memcpy(record, static_cast<const unsigned char*>(models->storage) + size * i, size);
      // Positions start at 1 because 0 has no negative and could not carry the chosen mark.
      IDM_idm_idmmodel_putApldata1(s.type, record, i + 1);
      // The count before the insert is both the index of the new record at the end and the number
      // of rows to deselect.
      int count = 0;
      mqvd_mlist_count(s.cursor, &count);
      // A record the list cannot hold gets no row (and is marked removed).
      if (mqvd_mlist_insert(s.cursor, count, record)) caps_add_row(record, count);
    }
  }
  caps_buttons();

  UI_uiapi_MapObject(s.window);
  if (s.own_window) {
    UiEvent event{};
    UI_uiapi_EventHandler(128, &event);
  }
  // Must come before the record list is closed, since the marks are read through its cursor. If
  // the list could not be opened, every record is marked 2.
  if (known) caps_answer(models);
  UI_uiapi_ListDeleteItems(s.list, 1, 0);
  if (s.cursor != nullptr) mqvd_mlist_close(s.cursor, &s.records);
  s.cursor = nullptr;
  return s.result;
}

}  // extern "C"
