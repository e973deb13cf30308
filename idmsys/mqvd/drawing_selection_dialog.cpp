/*
 * Runs the drawing selection window: one list shows the drawings of a directory, read page by page
 * as rows are drawn, the other the picked drawings. The entry fills g_qvdsel, registers the
 * handlers, lists the location and maps the window; a handler ends the run through qvdsel_close,
 * and the result decides whether the caller's data is updated. Option word 6 selects the mode: in
 * mode 1 the picks go to the model list with the callback's consent, otherwise to the plain
 * selected list. List names have no extension; it is added for previews and by qvdsel_finish.
 */
#include "idmsys/mqvd/drawing_selection_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/location_parse.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/directory_dialog.h"
#include "idmsys/mqvd/list_controllers.h"
#include "idmsys/mqvd/list_rows.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/model_selection_dialog.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/picking_frame.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/selection.h"
#include "idmsys/mqvd/thumbnails.h"

namespace {

constexpr int kQvdselType = IDM_REC_XC;  // the lists' records

// One object serves the whole dialog, and the handlers use it instead of their client pointer. The
// entry resets it, so nothing here survives from one run to the next except what the caller gets
// back.
struct QvdselState {
  int resource = 0;
  // Null outside a run; qvdsel_refresh and mqvd_qvdsel_drawrow test it before touching other
  // objects.
  UiObject* window = nullptr;
  UiObject* drawings = nullptr;
  UiObject* selected = nullptr;
  IdmModelSC location{};
  IdmSearchCriteria criteria{};
  IdmMem* selection = nullptr;
  // Number of drawings in the current listing, 0 after a listing that failed.
  int count = 0;
  // 1 offers an added drawing to the callback with action 2, 0 with action 3; toggles 22 and 21
  // switch it.
  int add_mode = 1;
  // Stays 0 until qvdsel_close sets it, so a window that goes away by another path counts as
  // cancelled.
  int result = 0;
  MqvdDrawingSelOptions options{};
  MqvdSelCallback callback = nullptr;
  // Handed to row_palette on the palette event and to open_row for later rows, so it has to
  // outlive a single event.
  int32_t cell_colours[4] = {};
};

QvdselState g_qvdsel;

UiObject* qvdsel_obj(int n) { return UI_uiapi_FindObjectByWin(g_qvdsel.window, n); }
// Returns a reference because handlers also write the words; the caller sees the changes with
// result 1.
int& qvdsel_word(int n) { return g_qvdsel.options.words[n]; }
// Values other than 1 and 2 fall back to mode 0, so a word of 5 gives the plain dialog.
int qvdsel_mode() { return qvdsel_word(6) == 1 || qvdsel_word(6) == 2 ? qvdsel_word(6) : 0; }
bool qvdsel_app() { return qvdsel_mode() == 1; }
// Bit 0 is the state and bit 1 locks the toggle: a word of 3 means multiple selection that the
// operator cannot switch off.
bool qvdsel_multi() { return (qvdsel_word(1) & 1) != 0; }
std::string qvdsel_ext() { return std::string(g_qvdsel.options.extension, strnlen(g_qvdsel.options.extension, 7)); }

void qvdsel_set(int n, int attr, int value) { UI_uiapi_VaSetValues(qvdsel_obj(n), attr, value, 0); }
void qvdsel_label(int n, const std::string& text) {
  UI_uiapi_VaSetValues(qvdsel_obj(n), UI_ATTR_LABEL, text.c_str(), 0);
}

// Without a callback the answer is 0, which the consent checks take as a refusal; application mode
// can then add nothing.
int qvdsel_call(int action, void* record) { return g_qvdsel.callback ? g_qvdsel.callback(action, record) : 0; }
// The value travels in apldata1 of an otherwise blank record.
int qvdsel_call_value(int action, int value) {
  IdmModelXC rec{};
  rec.sc.apldata1 = static_cast<uint32_t>(value);
  return qvdsel_call(action, &rec);
}

void qvdsel_deselect_all() { mqvd_list_deselect(g_qvdsel.drawings); }
void qvdsel_redraw_canvas() { UI_uiapi_UpdateObject(qvdsel_obj(MQVD_QVDSEL_PREVIEW)); }
void qvdsel_show_error() {
  mqvd_msg_show(mqvd_msg_from_idm(IDM_idm_idmerr_get_error(nullptr)), g_qvdsel.window);
}
int qvdsel_list_count() { return qvdsel_app() ? mqvd_modellist_count() : mqvd_sellist_count(); }
void qvdsel_selcount() { qvdsel_label(MQVD_QVDSEL_SELCOUNT, std::to_string(mqvd_sellist_count())); }

// The extension appended to a name (kept within the name field).
void qvdsel_add_ext(char* name, size_t size) {
  // Looking at no more than size - 1 characters leaves room for the terminator even when the name
  // fills its field. "A1" with ".dwg" becomes "A1.dwg".
  const size_t len = strnlen(name, size - 1);
  std::snprintf(name + len, size - len, "%s", qvdsel_ext().c_str());
}

// A drawing list row read back as a record of the selected list, with the
// location's volume and directory.
bool qvdsel_take_row(int row, IdmModelXC* rec) {
  *rec = IdmModelXC{};
  // The type of the picked list is checked, but the row itself is read as kQvdselType in both
  // cases.
  const int type = qvdsel_app() ? mqvd_modellist_type() : mqvd_sellist_type();
  if (type != IDM_REC_SC && type != IDM_REC_XC) return false;
  if (row == 0 || !MQVD_mqvd1_modellbx_getitem(g_qvdsel.drawings, row, kQvdselType, rec)) return false;
  // The location is the current one of the dialog, so rows have to be read before the location
  // changes.
  rec->sc.vol = g_qvdsel.location.vol;
  std::memcpy(rec->sc.path, g_qvdsel.location.path, sizeof rec->sc.path);
  return true;
}
// Without a selected row LBoxGoSelFirst gives 0, which qvdsel_take_row refuses.
bool qvdsel_take(IdmModelXC* rec) { return qvdsel_take_row(UI_uiapi_LBoxGoSelFirst(g_qvdsel.drawings), rec); }

// The extension goes onto a local copy. The list row keeps its bare name, so qvdsel_finish does
// not append a second extension to it later.
void qvdsel_preview_row() {
  IdmModelXC rec{};
  if (!qvdsel_take(&rec)) return;
  qvdsel_add_ext(rec.sc.name, sizeof rec.sc.name);
  mqvd_preview_draw(qvdsel_obj(MQVD_QVDSEL_PREVIEW), kQvdselType, &rec);
}

// The result is stored before the unmapping, because the entry reads it as soon as the mapped
// window has ended.
void qvdsel_close(int result) {
  g_qvdsel.result = result;
  UI_uiapi_UnmapObject(g_qvdsel.window);
}

// Word 11 kept, the extension appended to every chosen name, closed with 1.
void qvdsel_finish() {
  // Keeps the first visible row, so that a later call with the same options can scroll back to it.
  qvdsel_word(11) = mqvd_list_first_shown(g_qvdsel.drawings);
  IdmMem* sel = g_qvdsel.selection;
  // Changes the caller's buffer in place and must run once per selection: a second pass would turn
  // "A1.dwg" into "A1.dwg.dwg".
  for (uint32_t i = 0; i < sel->used; ++i) {
    if (sel->type == IDM_REC_SC) {
      IdmModelSC& r = static_cast<IdmModelSC*>(sel->storage)[i];
      qvdsel_add_ext(r.name, sizeof r.name);
    } else if (sel->type == IDM_REC_XC) {
      IdmModelXC& r = static_cast<IdmModelXC*>(sel->storage)[i];
      qvdsel_add_ext(r.sc.name, sizeof r.sc.name);
    }
  }
  qvdsel_close(1);
}

// One drawing as the whole selection and the dialog closed with 1.
void qvdsel_take_single(const IdmModelXC& rec) {
  // When the record cannot be stored the dialog stays open.
  if (mqvd_sel_single(g_qvdsel.selection, kQvdselType, &rec)) qvdsel_finish();
}

// Lists the location into placeholder rows with the first page read;
// false when it cannot be listed.
bool qvdsel_list() {
  // The previous listing is closed and its rows reset before the next one opens, so no row of the
  // old location remains if opening fails.
  mqvd_pagelist_close(kQvdselType);
  mqvd_pagelist_reset(g_qvdsel.drawings);
  if (!mqvd_pagelist_open(qvdsel_obj(MQVD_QVDSEL_COUNT), kQvdselType, &g_qvdsel.location, &g_qvdsel.criteria,
                          &g_qvdsel.count)) {
    // Clearing the count keeps the sole-match test of the pattern handler and the view restoring
    // from using the old number.
    g_qvdsel.count = 0;
    return false;
  }
  qvdsel_deselect_all();
  // Gives each drawing a row at once, though only the page at row 1 is read here.
  // mqvd_qvdsel_drawrow loads the others when their rows are drawn; with 500 drawings the list can
  // scroll over 500 rows straight away. An empty listing has no page to load.
  mqvd_pagelist_placeholders(g_qvdsel.drawings, g_qvdsel.count);
  if (g_qvdsel.count > 0)
    mqvd_pagelist_load(g_qvdsel.drawings, g_qvdsel.criteria.date_form, kQvdselType, &g_qvdsel.location, 1);
  return true;
}

void qvdsel_criteria_state() {
  // String 360 stands for any criterion set, 361 for none.
  const char* s = UI_uiapi_FindStringById(g_qvdsel.resource, g_qvdsel.criteria.options != 0 ? 360 : 361);
  qvdsel_label(MQVD_QVDSEL_CRITERIA_STATE, s ? s : "");
}

// The name pattern with the extension appended, kept within its field.
void qvdsel_pattern_with_ext(const std::string& text) {
  std::snprintf(g_qvdsel.criteria.name, sizeof g_qvdsel.criteria.name, "%s%s", text.c_str(), qvdsel_ext().c_str());
}

// Add depends on the selection in the drawing list, the other buttons on the content of the picked
// list, and Remove also needs a selected row there. In single selection all of them are disabled,
// since a pick closes the dialog instead of filling the list.
void qvdsel_buttons() {
  const bool multi = qvdsel_multi();
  const bool rows = qvdsel_list_count() > 0;
  qvdsel_set(MQVD_QVDSEL_ADD, UI_ATTR_ENABLED, multi && UI_uiapi_LBoxGetSelCount(g_qvdsel.drawings) > 0);
  qvdsel_set(MQVD_QVDSEL_CLEAR, UI_ATTR_ENABLED, multi && rows);
  qvdsel_set(MQVD_QVDSEL_APPEDIT, UI_ATTR_ENABLED, multi && rows);
  qvdsel_set(MQVD_QVDSEL_REMOVE, UI_ATTR_ENABLED,
             multi && rows && UI_uiapi_LBoxGetSelCount(g_qvdsel.selected) > 0);
}

void qvdsel_refresh() {
  QvdselState& s = g_qvdsel;
  if (s.window == nullptr) return;
  qvdsel_set(MQVD_QVDSEL_MULTI, UI_ATTR_TOGGLE, qvdsel_multi() ? 1 : 0);
  qvdsel_buttons();
  qvdsel_set(MQVD_QVDSEL_DETAILS, UI_ATTR_TOGGLE, qvdsel_word(2) & 1);
  qvdsel_set(MQVD_QVDSEL_PREVIEW_TOGGLE, UI_ATTR_TOGGLE, qvdsel_word(3) & 1);
  if (qvdsel_app()) {
    qvdsel_set(20, UI_ATTR_TOGGLE, qvdsel_word(7));
    qvdsel_set(41, UI_ATTR_TOGGLE, qvdsel_word(8));
    // Toggle 22 receives the mode itself; toggle 21 is its opposite and is switched on when the
    // mode is 0.
    qvdsel_set(22, UI_ATTR_TOGGLE, s.add_mode);
    if (s.add_mode == 0) qvdsel_set(21, UI_ATTR_TOGGLE, 1);
  }
  UI_uiapi_VaSetValues(s.drawings, UI_ATTR_LIST_SELMODE, qvdsel_multi() ? 2 : 4, 0);
  if (qvdsel_word(3) == 1) qvdsel_preview_row();
}

// An empty text leaves the previous label standing, so a caller that wants it blank must set it,
// as mqvd_qvdsel_remove does.
void qvdsel_applabel(const IdmModelXC& rec) {
  if (rec.x.text[0] != '\0') qvdsel_label(MQVD_QVDSEL_APPLABEL, std::string(rec.x.text, strnlen(rec.x.text, 100)));
}

// The group head of the application list (see mqvd_qvdsel_apphead).
bool qvdsel_head(bool double_pick, bool from_edit) {
  // Groups exist in application mode alone, so the other modes succeed without doing anything.
  if (!qvdsel_app()) return true;
  int row = UI_uiapi_LBoxGoSelFirst(g_qvdsel.selected);
  IdmModelXC head{};
  // Walks up from the selected row to the nearest record with apldata1 equal to 1. With heads at
  // rows 1 and 4 and row 6 selected, it tries 6 and 5 and stops at 4. No selection, or no head
  // above, ends with row 0.
  for (; row >= 1; --row)
    if (mqvd_modellist_get(row, kQvdselType, &head) && head.sc.apldata1 == 1) break;
  if (row < 1) return false;
  // A pick needs the callback's consent (action 1). Action 9 then gets a copy, so that whatever it
  // writes reaches the label but not the head used below. A single pick ends here.
  if (!from_edit) {
    if (qvdsel_call(1, &head) != 1) return false;
    IdmModelXC copy = head;
    qvdsel_call(9, &copy);
    qvdsel_applabel(copy);
    if (!double_pick) return true;
  }
  // Reached by the edit button and by a double pick. Action 6 may change the head, and the row is
  // replaced when it answers 1. Action 9 follows, so it sees the record after the edit.
  if (qvdsel_call(6, &head) == 1) mqvd_modellist_replace(g_qvdsel.selected, row, kQvdselType, &head);
  const bool ok = qvdsel_call(9, &head) == 1;
  if (from_edit) qvdsel_applabel(head);
  return ok;
}

// Adds one drawing to the selected list (in application mode with the
// callback's consent); false when refused or not appended.
bool qvdsel_add_record(IdmModelXC* rec, bool handle_head) {
  if (qvdsel_app()) {
    const int action = g_qvdsel.add_mode == 1 ? 2 : 3;
    // The callback is asked before the append and gets the record itself, so the list stores it as
    // the callback left it.
    if (qvdsel_call(action, rec) != 1) return false;
    if (!mqvd_modellist_append(g_qvdsel.selected, kQvdselType, rec)) return false;
    // Records added with action 2 are reported again with action 9, after the append, and may
    // bring a new label text.
    if (action == 2) {
      qvdsel_call(9, rec);
      qvdsel_applabel(*rec);
    }
    // The outcome of the head step is ignored; the drawing is already in the list and the add
    // counts as done.
    if (handle_head) qvdsel_head(false, false);
    return true;
  }
  return mqvd_sellist_append(g_qvdsel.selected, kQvdselType, rec) != 0;
}

// The drawings are deselected first and the selection count read afterwards, so Add goes off until
// the next selection.
void qvdsel_after_add() {
  qvdsel_deselect_all();
  const bool rows = qvdsel_list_count() > 0;
  qvdsel_set(MQVD_QVDSEL_ADD, UI_ATTR_ENABLED, UI_uiapi_LBoxGetSelCount(g_qvdsel.drawings) > 0);
  qvdsel_set(MQVD_QVDSEL_CLEAR, UI_ATTR_ENABLED, rows);
  qvdsel_set(MQVD_QVDSEL_REMOVE, UI_ATTR_ENABLED, rows);
  qvdsel_set(MQVD_QVDSEL_APPEDIT, UI_ATTR_ENABLED, rows);
}

// One picked row added (the pick and the exact pattern in multiple
// selection).
void qvdsel_add_one(IdmModelXC* rec) {
  if (!qvdsel_add_record(rec, false)) return;
  // The count label is fed from the plain selected list, which application mode does not use.
  if (!qvdsel_app()) qvdsel_selcount();
  qvdsel_after_add();
}

void qvdsel_reopen_selected() {
  mqvd::reopen_picked(g_qvdsel.selected, qvdsel_app(), kQvdselType, qvdsel_obj(MQVD_QVDSEL_APPLABEL),
                      qvdsel_obj(MQVD_QVDSEL_SELCOUNT));
}

// Application mode asks the callback before the location changes and then
// empties its list.
bool qvdsel_location_allowed() {
  // The callback is asked before anything is emptied, so a refusal (anything but 1) keeps both the
  // picks and the location.
  if (!qvdsel_app()) return true;
  IdmModelXC scratch{};
  if (qvdsel_call(7, &scratch) != 1) return false;
  qvdsel_reopen_selected();
  return true;
}

bool qvdsel_relist_or_fail() {
  if (qvdsel_list()) return true;
  // The buttons are brought in line with the now empty list before the error message appears.
  // Callers return on false without refreshing again.
  qvdsel_refresh();
  qvdsel_show_error();
  return false;
}

void qvdsel_layout() {
  auto show = [](std::initializer_list<int> shown, std::initializer_list<int> hidden) {
    for (int n : shown) qvdsel_set(n, UI_ATTR_HIDDEN, 0);
    for (int n : hidden) qvdsel_set(n, UI_ATTR_HIDDEN, 1);
  };
  // The three cases name the same set of objects, shown or hidden, so each gets a definite state
  // whatever an earlier run left. An object added to one case belongs in the other two as well.
  switch (qvdsel_mode()) {
    case 1:
      show({5, 16, 32, 35, 36, 37, 39}, {15, 17, 18, 27, 28, 29, 33});
      qvdsel_set(MQVD_QVDSEL_APPEDIT, UI_ATTR_ENABLED, 0);
      break;
    case 2: show({17, 18, 27, 28, 29, 33}, {5, 15, 16, 32, 35, 36, 37, 39}); break;
    default: show({15, 17, 18, 27, 28, 29}, {5, 16, 32, 33, 35, 36, 37, 39}); break;
  }
}

// Needs the window and the copied options in place, because the objects are looked up through the
// window and word 6 decides which handlers are attached.
void qvdsel_register() {
  QvdselState& s = g_qvdsel;
  void* ctx = &s;
  auto on = [&](int object, int event, UiEventHandler handler, void* client) {
    UI_uiapi_RegisterEventHandler(qvdsel_obj(object), event, handler, client);
  };
  UI_uiapi_RegisterEventHandler(s.window, UI_EV_WIN_NOTICE, mqvd_qvdsel_refresh, ctx);
  mqvd::attach_help(s.window, qvdsel_obj(MQVD_QVDSEL_HELP));
  on(MQVD_QVDSEL_DRAWINGS, UI_EV_ACTIVATE, mqvd_qvdsel_pick, ctx);
  // One handler serves all these drawing-list events and tells them apart by the event's kind and
  // detail.
  for (int e : {20, 25, 26, 27, 28}) on(MQVD_QVDSEL_DRAWINGS, e, mqvd_qvdsel_drawrow, ctx);
  for (int e : {1, 20, 28}) on(MQVD_QVDSEL_SELECTED, e, mqvd_qvdsel_selpick, ctx);
  on(MQVD_QVDSEL_LOCATION, UI_EV_ACTIVATE, mqvd_qvdsel_location, ctx);
  on(MQVD_QVDSEL_PATTERN, UI_EV_ACTIVATE, mqvd_qvdsel_pattern, ctx);
  on(MQVD_QVDSEL_ADD, UI_EV_ACTIVATE, mqvd_qvdsel_add, ctx);
  on(MQVD_QVDSEL_CRITERIA, UI_EV_ACTIVATE, mqvd_qvdsel_criteria, ctx);
  on(MQVD_QVDSEL_DETAILS, UI_EV_ACTIVATE, mqvd_qvdsel_details, ctx);
  on(MQVD_QVDSEL_CLEAR, UI_EV_ACTIVATE, mqvd_qvdsel_clear, ctx);
  on(MQVD_QVDSEL_REMOVE, UI_EV_ACTIVATE, mqvd_qvdsel_remove, ctx);
  on(MQVD_QVDSEL_PREVIEW_TOGGLE, UI_EV_ACTIVATE, mqvd_qvdsel_preview, ctx);
  on(MQVD_QVDSEL_DIRECTORY, UI_EV_ACTIVATE, mqvd_qvdsel_dirbutton, ctx);
  // An exposed canvas runs the full refresh, which draws the selected drawing again when previews
  // are on and draws none without a selected row.
  on(MQVD_QVDSEL_PREVIEW, UI_EV_EXPOSE, mqvd_qvdsel_refresh, ctx);
  // Mode 1 closes through its own buttons and has no OK handler. The multiple-selection toggle is
  // connected in mode 0 alone.
  switch (qvdsel_mode()) {
    case 1:
      on(MQVD_QVDSEL_APPEDIT, UI_EV_ACTIVATE, mqvd_qvdsel_appedit, ctx);
      on(MQVD_QVDSEL_APPCANCEL, UI_EV_ACTIVATE, mqvd_qvdsel_cancel, ctx);
      for (int n : {19, 20, 41}) on(n, UI_EV_ACTIVATE, mqvd_qvdsel_apptoggle, ctx);
      for (int n : {21, 22}) on(n, UI_EV_ACTIVATE, mqvd_qvdsel_addmode, ctx);
      for (int n : {32, 35, 36}) on(n, UI_EV_ACTIVATE, mqvd_qvdsel_appdone, ctx);
      break;
    case 2:
      on(MQVD_QVDSEL_OK, UI_EV_ACTIVATE, mqvd_qvdsel_ok, ctx);
      on(MQVD_QVDSEL_CANCEL, UI_EV_ACTIVATE, mqvd_qvdsel_cancel, ctx);
      on(34, UI_EV_ACTIVATE, mqvd_qvdsel_apptoggle, ctx);
      break;
    default:
      on(MQVD_QVDSEL_OK, UI_EV_ACTIVATE, mqvd_qvdsel_ok, ctx);
      on(MQVD_QVDSEL_CANCEL, UI_EV_ACTIVATE, mqvd_qvdsel_cancel, ctx);
      on(MQVD_QVDSEL_MULTI, UI_EV_ACTIVATE, mqvd_qvdsel_multi, ctx);
      break;
  }
}

// Moves the view so that the first visible row is word 11 (clamped to the
// drawing count), the last row kept at the bottom when fewer than a view
// lie below it.
void qvdsel_restore_view() { mqvd::scroll_to_kept(g_qvdsel.drawings, qvdsel_word(11), g_qvdsel.count); }

}  // namespace

extern "C" {

// Writes volume and directory as "host:path", for example "srv:/home/dwg". With no host name or an
// empty path the field keeps its old text. Both drawing dialogs use it.
void mqvd_label_hostpath(UiObject* field, const IdmModelSC* location) {
  if (location == nullptr) return;
  const char* host = IDM_idm_vvtbl_vvname(location->vol, 1);
  const size_t len = strnlen(location->path, sizeof location->path);
  if (host == nullptr || host[0] == '\0' || len == 0) return;
  const std::string text = std::string(host) + ":" + std::string(location->path, len);
  UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, text.c_str(), 0);
}

}  // extern "C"

// An empty entry becomes "*". Text made up of stars alone clears the name criterion and other text
// sets it: "**" clears, "A*" sets. The field shows the resulting text, while criteria->name is
// left for the caller to fill, because the extension still has to be added.
std::string mqvd_pattern_typed(UiObject* field, IdmSearchCriteria* criteria) {
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  std::string text = typed != nullptr ? typed : "";
  if (text.empty()) text = "*";
  if (text.find_first_not_of('*') == std::string::npos)
    criteria->options &= ~IDM_SEARCH_NAME;
  else
    criteria->options |= IDM_SEARCH_NAME;
  UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, text.c_str(), 0);
  return text;
}

extern "C" {

// Undoes the added extension at the end of a run by cutting at the last dot, then sets the name
// flag from what remains: "A*.dwg" returns as "A*" with the flag, "*.dwg" as "*" without it. The
// name has to be terminated.
void mqvd_pattern_returned(IdmSearchCriteria* criteria) {
  if (char* dot = std::strrchr(criteria->name, '.')) *dot = '\0';
  if (std::string(criteria->name).find_first_not_of('*') != std::string::npos)
    criteria->options |= IDM_SEARCH_NAME;
  else
    criteria->options &= ~IDM_SEARCH_NAME;
}

// Shows the part before the first dot, or the whole name if it has none, since find then yields
// npos. Without the name criterion the field shows "*", whatever the name holds.
void mqvd_label_filepattern(UiObject* field, const IdmSearchCriteria* criteria) {
  if (criteria == nullptr) return;
  std::string text = "*";
  if (criteria->options & IDM_SEARCH_NAME) {
    text.assign(criteria->name, strnlen(criteria->name, sizeof criteria->name));
    text = text.substr(0, text.find('.'));
  }
  UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, text.c_str(), 0);
}

void mqvd_qvdsel_refresh(UiObject*, UiEvent*, void*) { qvdsel_refresh(); }

void mqvd_qvdsel_ok(UiObject*, UiEvent*, void*) {
  QvdselState& s = g_qvdsel;
  if (qvdsel_multi()) {
    const int n = mqvd_sellist_count();
    // With nothing picked OK does nothing and the window stays open.
    if (n == 0) return;
    // The buffer is emptied before the picks are copied in, and enlarged when too small: room for
    // 10 records and 25 picks makes it 25. If that or the copying fails, the dialog stays open.
    IDM_idm_idmmem_format(s.selection);
    if (s.selection->allocated < static_cast<uint32_t>(n) &&
        !IDM_idm_idmmem_reallocate(s.selection, static_cast<uint32_t>(n)))
      return;
    if (!mqvd_sellist_copyout(s.selection)) return;
    qvdsel_finish();
    return;
  }
  IdmModelXC rec{};
  if (qvdsel_take(&rec)) qvdsel_take_single(rec);
}

void mqvd_qvdsel_cancel(UiObject*, UiEvent*, void*) { qvdsel_close(0); }

void mqvd_qvdsel_dirbutton(UiObject*, UiEvent*, void*) {
  QvdselState& s = g_qvdsel;
  // In application mode consent also empties the picked list, so this happens before the directory
  // dialog is even shown.
  if (!qvdsel_location_allowed()) return;
  MqvdDirselOptions dir{};
  dir.words[0] = qvdsel_word(4);
  // The directory dialog gets a copy, and the location changes on result 1 alone.
  IdmModelSC copy = s.location;
  const int chosen = MQVD_mqvd_dirsel(&dir, &copy);
  qvdsel_redraw_canvas();
  if (chosen == 1) {
    s.location = copy;
    mqvd_label_hostpath(qvdsel_obj(MQVD_QVDSEL_LOCATION), &s.location);
    qvdsel_deselect_all();
    qvdsel_redraw_canvas();
    if (!qvdsel_list()) {
      qvdsel_show_error();
      return;
    }
  }
  qvdsel_refresh();
}

void mqvd_qvdsel_location(UiObject* field, UiEvent*, void*) {
  QvdselState& s = g_qvdsel;
  if (!qvdsel_location_allowed()) {
    // After a refusal the typed text is replaced by the location that is still listed.
    mqvd_label_hostpath(field, &s.location);
    return;
  }
  qvdsel_redraw_canvas();
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  char host[IDM_PARSE_HOST_SIZE] = {}, dir[IDM_PARSE_DIR_SIZE] = {};
  if (typed == nullptr || typed[0] == '\0' || idm_parse_hostdir(typed, host, dir) != 1) {
    mqvd_label_hostpath(field, &s.location);
    qvdsel_refresh();
    return;
  }
  if (host[0] != '\0') s.location.vol = static_cast<uint8_t>(CFU_osut_getdrv(host));
  // A host without a directory keeps the current path. Clearing the whole field first matters
  // because qvdsel_take_row copies all its bytes into the records.
  if (dir[0] != '\0') {
    std::memset(s.location.path, 0, sizeof s.location.path);
    std::snprintf(s.location.path, sizeof s.location.path, "%s", dir);
  }
  // The field is rewritten after a successful listing; after a failure the typed text stays in it
  // beside the error.
  if (qvdsel_list()) {
    mqvd_label_hostpath(field, &s.location);
    qvdsel_refresh();
  } else {
    qvdsel_refresh();
    qvdsel_show_error();
  }
}

void mqvd_qvdsel_pattern(UiObject* field, UiEvent*, void*) {
  QvdselState& s = g_qvdsel;
  const std::string text = mqvd_pattern_typed(field, &s.criteria);
  // The criteria get the pattern with the extension, while text stays bare for the comparison with
  // the row name below.
  qvdsel_pattern_with_ext(text);
  qvdsel_criteria_state();
  qvdsel_deselect_all();
  qvdsel_redraw_canvas();
  if (!qvdsel_relist_or_fail()) return;
  if (s.count == 1) {
    IdmModelXC rec{};
    // A sole drawing is taken at once when its name begins with the typed text, compared character
    // by character. "PLATE1" takes PLATE1; "PLA*" takes nothing, because '*' differs from the 'T'
    // in fourth place.
    if (qvdsel_take_row(1, &rec) && std::strncmp(rec.sc.name, text.c_str(), text.size()) == 0) {
      if (qvdsel_multi()) {
        qvdsel_add_one(&rec);
      } else {
        qvdsel_take_single(rec);
        // The single pick normally has closed the window, so the refresh below is skipped.
        return;
      }
    }
  }
  qvdsel_refresh();
}

void mqvd_qvdsel_add(UiObject*, UiEvent*, void*) {
  // The selected rows are gathered first, so that the walk through the list box is finished before
  // any callback runs or any row is appended.
  std::vector<int> rows;
  for (int r = UI_uiapi_LBoxGoSelFirst(g_qvdsel.drawings); r != 0; r = UI_uiapi_LBoxGoSelNext(g_qvdsel.drawings))
    rows.push_back(r);
  for (int r : rows) {
    IdmModelXC rec{};
    if (!qvdsel_take_row(r, &rec)) return;
    // In application mode a refused drawing is skipped and the next one tried; in the other modes
    // a failed append ends the handler.
    if (!qvdsel_add_record(&rec, true) && !qvdsel_app()) return;
  }
  if (!qvdsel_app()) qvdsel_selcount();
  qvdsel_deselect_all();
  qvdsel_redraw_canvas();
  qvdsel_set(MQVD_QVDSEL_ADD, UI_ATTR_ENABLED, 0);
  const bool filled = qvdsel_list_count() > 0;
  for (int n : {MQVD_QVDSEL_CLEAR, MQVD_QVDSEL_REMOVE, MQVD_QVDSEL_APPEDIT}) qvdsel_set(n, UI_ATTR_ENABLED, filled);
}

void mqvd_qvdsel_criteria(UiObject*, UiEvent*, void*) {
  QvdselState& s = g_qvdsel;
  const int ok = MQVD_mqvd1_search_dialog(1, &s.criteria);
  qvdsel_criteria_state();
  // Other results keep the listing and the pattern field; the refresh below runs in both cases.
  if (ok == 1) {
    qvdsel_pattern_with_ext(std::string(s.criteria.name, strnlen(s.criteria.name, sizeof s.criteria.name)));
    mqvd_label_filepattern(qvdsel_obj(MQVD_QVDSEL_PATTERN), &s.criteria);
    qvdsel_deselect_all();
    qvdsel_redraw_canvas();
    if (!qvdsel_relist_or_fail()) return;
  }
  qvdsel_refresh();
}

void mqvd_qvdsel_details(UiObject* toggle, UiEvent*, void*) {
  // The rows read word 2 while they are drawn, so a redraw is enough and the directory need not be
  // listed again.
  qvdsel_word(2) = mqvd::toggle_on(toggle);
  UI_uiapi_UpdateObject(g_qvdsel.drawings);
}

void mqvd_qvdsel_preview(UiObject* toggle, UiEvent*, void*) {
  qvdsel_word(3) = mqvd::toggle_on(toggle);
  // Without a selected row the refreshed canvas stays without a preview until the next pick.
  qvdsel_deselect_all();
  qvdsel_redraw_canvas();
}

void mqvd_qvdsel_multi(UiObject* toggle, UiEvent*, void*) {
  const int on = mqvd::toggle_on(toggle);
  // Replaces the whole word. The lock bit cannot get lost this way, as the toggle is disabled
  // while that bit is set.
  qvdsel_word(1) = on;
  UI_uiapi_VaSetValues(g_qvdsel.drawings, UI_ATTR_LIST_SELMODE, on ? 2 : 4, 0);
  // Picks made in one selection mode are not carried into the other.
  qvdsel_reopen_selected();
  qvdsel_deselect_all();
  qvdsel_redraw_canvas();
}

void mqvd_qvdsel_clear(UiObject*, UiEvent*, void*) {
  if (qvdsel_app()) {
    IdmModelXC scratch{};
    // Action 4 asks the callback whether the list may be emptied; any answer but 1 leaves it and
    // the buttons alone.
    if (qvdsel_call(4, &scratch) != 1) return;
  }
  qvdsel_reopen_selected();
  for (int n : {MQVD_QVDSEL_CLEAR, MQVD_QVDSEL_REMOVE, MQVD_QVDSEL_APPEDIT}) qvdsel_set(n, UI_ATTR_ENABLED, 0);
}

void mqvd_qvdsel_remove(UiObject*, UiEvent*, void*) {
  QvdselState& s = g_qvdsel;
  if (qvdsel_app()) {
    const int row = UI_uiapi_LBoxGoSelFirst(s.selected);
    IdmModelXC rec{};
    // Application mode removes one row at a time, and only after the callback has agreed to action
    // 5 for that record.
    if (row == 0 || !mqvd_modellist_get(row, kQvdselType, &rec) || qvdsel_call(5, &rec) != 1) return;
    mqvd_modellist_remove(s.selected, kQvdselType, row);
    qvdsel_head(false, false);
    // Blanked here because qvdsel_applabel ignores empty texts and would leave the label of a
    // removed group.
    if (mqvd_modellist_count() == 0) qvdsel_label(MQVD_QVDSEL_APPLABEL, " ");
  } else {
    int last = 0;
    // Starts again from the first selected row after each removal, since the rows below move up
    // and their old numbers no longer hold. A removal that fails must leave the loop, or the same
    // row would be found forever.
    for (int r = UI_uiapi_LBoxGoSelFirst(s.selected); r != 0; r = UI_uiapi_LBoxGoSelFirst(s.selected)) {
      if (!mqvd_sellist_remove(s.selected, r)) break;
      last = r;
    }
    qvdsel_selcount();
    const int left = mqvd_sellist_count();
    if (last > 0 && left > 0) {
      // Selects the row that moved into the gap, or the new last one: removing row 5 of 5 leaves 4
      // rows, and min(4, 5) selects row 4.
      const int row = std::min(left, last);
      UI_uiapi_ListSetPosition(s.selected, row);
      UI_uiapi_ListSelectItems(s.selected, &row, 1, 2);
    }
  }
  const bool rows = qvdsel_list_count() > 0;
  qvdsel_set(MQVD_QVDSEL_CLEAR, UI_ATTR_ENABLED, rows);
  qvdsel_set(MQVD_QVDSEL_APPEDIT, UI_ATTR_ENABLED, rows);
  qvdsel_set(MQVD_QVDSEL_REMOVE, UI_ATTR_ENABLED, rows && UI_uiapi_LBoxGetSelCount(s.selected) > 0);
}

// The edit button skips the consent of action 1 and goes directly to editing the head of the
// selected group.
void mqvd_qvdsel_appedit(UiObject*, UiEvent*, void*) { qvdsel_head(true, true); }

void mqvd_qvdsel_pick(UiObject*, UiEvent* ev, void*) {
  const bool double_pick = ev != nullptr && ev->detail == 4;
  const bool preview = qvdsel_word(3) == 1;
  IdmModelXC rec{};
  // A double pick takes the drawing in every mode. A single pick takes it only in single selection
  // with previews off; with previews on it shows the drawing first, and in multiple selection it
  // merely selects.
  if (double_pick || (!qvdsel_multi() && !preview)) {
    if (!qvdsel_take(&rec)) return;
    if (qvdsel_multi())
      qvdsel_add_one(&rec);
    else
      qvdsel_take_single(rec);
    return;
  }
  if (preview) qvdsel_preview_row();
}

void mqvd_qvdsel_selpick(UiObject*, UiEvent* ev, void*) {
  // The handler is also attached to other events, so detail 4 counts as a double pick just for an
  // activation.
  const bool double_pick = ev != nullptr && ev->kind == UI_EV_ACTIVATE && ev->detail == 4;
  qvdsel_head(double_pick, false);
  if (!double_pick && UI_uiapi_LBoxGetSelCount(g_qvdsel.selected) > 0)
    qvdsel_set(MQVD_QVDSEL_REMOVE, UI_ATTR_ENABLED, 1);
}

void mqvd_qvdsel_appdone(UiObject* button, UiEvent*, void*) {
  // Tells the callback which button ended the dialog: 32 gives 1, 35 gives 2 and the remaining one
  // 3.
  const int n = UI_uiapi_FindObjectByWin(g_qvdsel.window, 32) == button ? 1
                : UI_uiapi_FindObjectByWin(g_qvdsel.window, 35) == button ? 2
                                                                           : 3;
  // Without the callback's consent the window stays open. The close below bypasses qvdsel_finish,
  // so the selection buffer is not filled from here.
  if (qvdsel_call_value(12, n) != 1) return;
  qvdsel_word(11) = mqvd_list_first_shown(g_qvdsel.drawings);
  qvdsel_close(1);
}

void mqvd_qvdsel_addmode(UiObject* toggle, UiEvent*, void*) {
  const int on = mqvd::toggle_on(toggle);
  const bool is22 = UI_uiapi_FindObjectByWin(g_qvdsel.window, 22) == toggle;
  // The toggle being switched on decides the mode; the event of the one going off is ignored, so
  // their order does not matter.
  if (on) g_qvdsel.add_mode = is22 ? 1 : 0;
}

void mqvd_qvdsel_apptoggle(UiObject* object, UiEvent*, void*) {
  const int on = mqvd::toggle_on(object);
  // Object 19 works as a plain button and its state is unused. Toggles 20 and 41 are also stored
  // in their words, from which qvdsel_refresh sets them again; 34 is reported to the callback
  // without being stored.
  if (object == qvdsel_obj(19)) {
    IdmModelXC rec{};
    qvdsel_call(8, &rec);
  } else if (object == qvdsel_obj(20)) {
    qvdsel_word(7) = on;
    qvdsel_call_value(10, on);
  } else if (object == qvdsel_obj(41)) {
    qvdsel_word(8) = on;
    qvdsel_call_value(13, on);
  } else if (object == qvdsel_obj(34)) {
    qvdsel_call_value(11, on);
  }
}

// Gives 0 when no head lies at or above the selected row or the callback refuses, and 1 outside
// application mode.
int mqvd_qvdsel_apphead(UiObject*, UiEvent* ev, void*) {
  return qvdsel_head(ev != nullptr && ev->detail == 4, false) ? 1 : 0;
}

void mqvd_qvdsel_palette(UiAttributePacket* packet) { mqvd::row_palette(packet, nullptr); }

void mqvd_qvdsel_drawrow(UiObject* list, UiEvent* ev, void*) {
  if (ev == nullptr) return;
  QvdselState& s = g_qvdsel;
  // The palette request carries no row, so it is answered before any row is opened.
  if (ev->detail == 16) {
    mqvd::row_palette(ev->packet, s.cell_colours);
    return;
  }
  const bool mapped = s.window != nullptr;
  // The selection changed without a row to draw.
  if (ev->kind == UI_EV_LIST_SELECT && ev->detail != 8 && ev->detail != 24) {
    if (!mapped) return;
    const int count = UI_uiapi_LBoxGetSelCount(list);
    if (qvdsel_multi()) qvdsel_set(MQVD_QVDSEL_ADD, UI_ATTR_ENABLED, count > 0);
    if (count > 0 && qvdsel_word(3) == 1) qvdsel_preview_row();
    // With no drawing selected any more, the redraw clears the way for an empty canvas.
    if (count == 0) qvdsel_redraw_canvas();
    return;
  }
  mqvd::ListRow row;
  if (!mqvd::open_row(ev, s.cell_colours, qvdsel_word(2) == 1, &row) || mqvd::paint_plain_row(row)) return;
  if (ev->detail == 17 && row.ctx->action == 0) {
    row.background();
    if (!row.text.empty()) {
      row.draw_text(row.selected ? mqvd::kRowYellow : mqvd::kRowBlack);
      // Loads the page of a row that is being drawn but has not been read yet. The loaded test
      // prevents reading a page again on each redraw.
      if (ev->row > 0 && mqvd_pagelist_loaded(ev->row) == 0)
        mqvd_pagelist_load(list, s.criteria.date_form, kQvdselType, &s.location, ev->row);
    }
    if (row.ctx->state & 2) row.focus();
  } else if (ev->detail == 8) {
    row.draw_text(mqvd::kRowYellow);
    if (!mapped) return;
    if (row.selected && qvdsel_word(3) == 1) qvdsel_preview_row();
    if (qvdsel_multi()) qvdsel_set(MQVD_QVDSEL_ADD, UI_ATTR_ENABLED, UI_uiapi_LBoxGetSelCount(list) > 0);
  } else if (ev->detail == 24) {
    row.draw_text(mqvd::kRowBlack);
    if (!mapped) return;
    const int count = UI_uiapi_LBoxGetSelCount(list);
    qvdsel_set(MQVD_QVDSEL_ADD, UI_ATTR_ENABLED, count > 0);
    // The last selected drawing was deselected, so its preview has to go.
    if (count == 0) qvdsel_redraw_canvas();
  }
}

int MQVD_mqvd_qvdsel(MqvdDrawingSelOptions* options, IdmModelSC* location, IdmSearchCriteria* criteria,
                     MqvdSelCallback callback, IdmMem* selection) {
  // Checked before the state is reset. The callback may be null and is not tested here.
  if (options == nullptr || location == nullptr || criteria == nullptr || selection == nullptr) return 0;
  g_qvdsel = QvdselState{};
  QvdselState& s = g_qvdsel;
  s.resource = mqvd_resource_handle();
  s.window = UI_uiapi_FindWinById(s.resource, MQVD_QVDSEL_WINDOW);
  if (s.window == nullptr) return 0;
  s.options = *options;
  // Forces a terminator in the copy, so a caller's extension that fills its field cannot run on.
  s.options.extension[sizeof s.options.extension - 1] = '\0';
  s.callback = callback;
  qvdsel_register();
  qvdsel_layout();
  // Either word being nonzero enables both ways of changing the location, the button and the
  // field.
  const bool locatable = qvdsel_word(4) != 0 || qvdsel_word(5) != 0;
  qvdsel_set(MQVD_QVDSEL_DIRECTORY, UI_ATTR_ENABLED, locatable);
  qvdsel_set(MQVD_QVDSEL_LOCATION, UI_ATTR_ENABLED, locatable);
  for (int n : {MQVD_QVDSEL_ADD, MQVD_QVDSEL_CLEAR, MQVD_QVDSEL_REMOVE}) qvdsel_set(n, UI_ATTR_ENABLED, 0);
  // Bit 1 of words 1 and 2 locks the toggle concerned, while bit 0 still gives its state.
  qvdsel_set(MQVD_QVDSEL_MULTI, UI_ATTR_ENABLED, (qvdsel_word(1) & 2) == 0);
  qvdsel_set(MQVD_QVDSEL_DETAILS, UI_ATTR_ENABLED, (qvdsel_word(2) & 2) == 0);
  qvdsel_set(22, UI_ATTR_TOGGLE, 1);
  s.drawings = qvdsel_obj(MQVD_QVDSEL_DRAWINGS);
  s.selected = qvdsel_obj(MQVD_QVDSEL_SELECTED);
  UI_uiapi_VaSetValues(s.selected, UI_ATTR_LIST_SELMODE, qvdsel_mode() != 0 ? 4 : 2, 0);
  UI_uiapi_VaSetValues(s.drawings, UI_ATTR_LIST_SELMODE, qvdsel_multi() ? 2 : 4, 0);

  mqvd_win_open(MQVD_QVDSEL_WINDOW, s.window, true);
  UI_uiapi_VaSetValues(s.drawings, UI_ATTR_LIST_COLOUR, (255 << 16) | (255 << 8) | 255, 0);

  // The run works on copies, so a cancel leaves the caller's location, criteria and options
  // untouched.
  s.location = *location;
  s.criteria = *criteria;
  // Rows count from 1, so a caller's 0 starts at the top.
  qvdsel_word(11) = std::max(qvdsel_word(11), 1);
  s.selection = selection;
  s.add_mode = 1;
  const std::string pattern =
      (s.criteria.options & IDM_SEARCH_NAME) ? std::string(s.criteria.name, strnlen(s.criteria.name, 40)) : "*";
  qvdsel_pattern_with_ext(pattern);

  if (!mqvd::open_picked(qvdsel_app(), kQvdselType, qvdsel_obj(MQVD_QVDSEL_APPLABEL),
                         qvdsel_obj(MQVD_QVDSEL_SELCOUNT))) {
    s.window = nullptr;
    return 0;
  }
  mqvd_label_hostpath(qvdsel_obj(MQVD_QVDSEL_LOCATION), &s.location);
  mqvd_label_filepattern(qvdsel_obj(MQVD_QVDSEL_PATTERN), &s.criteria);

  // A failed first listing does not end the dialog: the error is shown and the window opens with
  // an empty list. The kept view is restored after success alone, when the rows exist.
  if (qvdsel_list())
    qvdsel_restore_view();
  else
    qvdsel_show_error();
  qvdsel_criteria_state();
  const std::string ext = qvdsel_ext();
  // Drops the leading character, so ".dwg" shows as "dwg"; the empty case is kept apart because
  // substr(1) would throw on it.
  qvdsel_label(MQVD_QVDSEL_EXTENSION, ext.empty() ? "" : ext.substr(1));
  qvdsel_refresh();

  // The dialog runs inside this call, and the code below relies on it coming back once the window
  // is unmapped.
  UI_uiapi_MapObject(s.window);

  mqvd::close_picked(s.selected, qvdsel_app(), kQvdselType, s.drawings);
  // Comes before the copy back, so the caller receives the pattern without the extension.
  mqvd_pattern_returned(&s.criteria);
  if (s.result == 1) {
    *location = s.location;
    *criteria = s.criteria;
    *options = s.options;
  }
  MQVD_mqvd_parwin_pop();
  s.window = nullptr;
  return s.result;
}

}  // extern "C"
