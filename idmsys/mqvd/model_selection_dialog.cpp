/*
 * Runs the modal model selection window: it lists the models of one server location page by page
 * and collects what the user picks. The entry function MQVD_mqvd_mdlsel copies the caller's
 * options, location and criteria into the single state g_mdlsel, registers the handlers, opens the
 * lists and maps the window; a handler ends the run through mdlsel_close, and the copies go back
 * only with result 1. Picks go either straight to the caller's buffer, through a selected list, or
 * into an application list whose changes the callback has to approve. Handlers change the state
 * first and then call mqvd_mdlsel_refresh, which brings pages, buttons, toggles and preview in
 * line with it.
 */
#include "idmsys/mqvd/model_selection_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/location_parse.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/list_controllers.h"
#include "idmsys/mqvd/list_rows.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/picking_frame.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/selection.h"
#include "idmsys/mqvd/thumbnails.h"

namespace {

constexpr int kMdlselType = IDM_REC_X;  // the selected list's records
constexpr int kMdlselRefused = 186;     // data manager code of a refused location

// The state of the running dialog, set back to these defaults at each start. The options, location
// and criteria are working copies, so a cancelled dialog leaves the caller's values alone. A null
// window means that no dialog is running, and the refresh and row drawing code tests for it.
struct MdlselState {
  int resource = 0;
  UiObject* window = nullptr;
  UiObject* models = nullptr;
  UiObject* selected = nullptr;
  IdmModelS location{};
  IdmSearchCriteria criteria{};
  MqvdModelSelOptions options{};
  IdmMem* selection = nullptr;
  // Rows of the whole listing, loaded or not; 0 after a failed listing.
  int count = 0;
  // Counted from 1; 0 stands for an empty list.
  int page = 0;
  int pages = 0;
  // 1 makes an add ask the callback with action 2, 0 with action 3; toggles 38 and 39 show the two
  // sides of this one value.
  int add_mode = 1;
  int result = 0;
  // Set while the code itself writes the page field, so that mdlsel_on_page ignores an event
  // caused by that write and does not scroll the list.
  bool writing_page = false;
  // Filled when a draw event with detail 16 arrives and read by the later row drawing.
  int32_t cell_colours[4] = {};
};

MdlselState g_mdlsel;

UiObject* mdlsel_obj(int n) { return UI_uiapi_FindObjectByWin(g_mdlsel.window, n); }
// A reference into the working copy, so handlers can assign to it; the caller sees the change only
// after result 1.
int& mdlsel_word(int n) { return g_mdlsel.options.words[n]; }
bool mdlsel_app() { return mdlsel_word(9) == 1; }
// Only bit 1 says multiple selection; bit 2 of the same word locks the toggle, see mdlsel_layout.
bool mdlsel_multi() { return (mdlsel_word(1) & 1) != 0; }

void mdlsel_set(int n, int attr, int value) { UI_uiapi_VaSetValues(mdlsel_obj(n), attr, value, 0); }
void mdlsel_text(int n, const std::string& text) {
  UI_uiapi_VaSetValues(mdlsel_obj(n), UI_ATTR_FIELD_TEXT, text.c_str(), 0);
}
void mdlsel_label(int n, const std::string& text) {
  UI_uiapi_VaSetValues(mdlsel_obj(n), UI_ATTR_LABEL, text.c_str(), 0);
}

// Without a callback the answer is 0, which callers that need consent take as a refusal because
// they compare with 1.
int mdlsel_call(int action, void* record) {
  MqvdSelCallback cb = mqvd_selmode_get();
  return cb != nullptr ? cb(action, record) : 0;
}
// The value travels in apldata1 of an otherwise zeroed record.
int mdlsel_call_value(int action, int value) {
  IdmModelX rec{};
  rec.s.apldata1 = static_cast<uint32_t>(value);
  return mdlsel_call(action, &rec);
}

void mdlsel_show_pages();

// After a row of the model list was selected (or deselected): add follows
// the selection count, the preview shows the first selected row, or is
// cleared when nothing is selected any more.
void mdlsel_follow_selection(UiObject* list, bool selected);

// True when the volume's host type has at least one of the two bits. Such hosts get no criteria
// and no details button, and option word 8 with value 3 refuses them as a typed location.
bool mdlsel_gx(int vol) { return (IDM_idm_vvtbl_vvtype(vol, 0) & (IDM_HOST_GXS | IDM_HOST_WDS)) != 0; }

// Rows that fit into the view, with negative answers raised to 0. Callers must handle 0 before
// dividing: mdlsel_show_pages then assumes one page, mdlsel_on_page one row per page.
int mdlsel_visible() {
  int visible = 0;
  UI_uiapi_VaGetValues(g_mdlsel.models, UI_ATTR_LIST_VIEW, &visible, 0);
  return std::max(visible, 0);
}

// An expose of the preview runs mdlsel_on_refresh, which ends in mdlsel_preview and draws the
// selected row. Code that wants the preview empty therefore deselects the rows before calling
// this.
void mdlsel_redraw_preview() { UI_uiapi_UpdateObject(mdlsel_obj(MQVD_MDLSEL_PREVIEW)); }

void mdlsel_show_error() {
  mqvd_msg_show(mqvd_msg_from_idm(IDM_idm_idmerr_get_error(nullptr)), g_mdlsel.window);
}

void mdlsel_selcount() { mdlsel_label(MQVD_MDLSEL_SELCOUNT, std::to_string(mqvd_sellist_count())); }

// Only one of the two lists is in use during a run, chosen by the mode word.
int mdlsel_list_count() { return mdlsel_app() ? mqvd_modellist_count() : mqvd_sellist_count(); }

// Clear, remove and edit follow the selected list; add the model list.
void mdlsel_buttons() {
  // With single selection all four buttons are off. With multiple selection clear and edit need
  // just one row in the list, while add and remove need a selected row in their own list.
  const bool multi = mdlsel_multi();
  const bool rows = mdlsel_list_count() > 0;
  mdlsel_set(MQVD_MDLSEL_ADD, UI_ATTR_ENABLED, multi && UI_uiapi_LBoxGetSelCount(g_mdlsel.models) > 0);
  mdlsel_set(MQVD_MDLSEL_CLEAR, UI_ATTR_ENABLED, multi && rows);
  mdlsel_set(MQVD_MDLSEL_EDIT, UI_ATTR_ENABLED, multi && rows);
  mdlsel_set(MQVD_MDLSEL_REMOVE, UI_ATTR_ENABLED, multi && UI_uiapi_LBoxGetSelCount(g_mdlsel.selected) > 0);
}

// The first selected model row as a record of the selected list's type
// with the location's volume, group and user.
bool mdlsel_take(IdmModelX* rec) {
  *rec = IdmModelX{};
  // With no row selected this fails and leaves the record zeroed.
  if (!mqvd_mdlsel_takerow(g_mdlsel.models, kMdlselType, rec)) return false;
  rec->s.vol = g_mdlsel.location.vol;
  std::memcpy(rec->s.group, g_mdlsel.location.group, sizeof rec->s.group);
  std::memcpy(rec->s.user, g_mdlsel.location.user, sizeof rec->s.user);
  return true;
}
// The same for a given row, selected or not; used when several rows are added and for the
// automatic pick after a pattern was typed.
bool mdlsel_take_row(int row, IdmModelX* rec) {
  *rec = IdmModelX{};
  if (!MQVD_mqvd1_modellbx_getitem(g_mdlsel.models, row, kMdlselType, rec)) return false;
  rec->s.vol = g_mdlsel.location.vol;
  std::memcpy(rec->s.group, g_mdlsel.location.group, sizeof rec->s.group);
  std::memcpy(rec->s.user, g_mdlsel.location.user, sizeof rec->s.user);
  return true;
}

// Draws only when option word 3 is 1 and a row is selected. Otherwise it leaves the preview as it
// is, so it cannot serve to clear it.
void mdlsel_preview() {
  if (mdlsel_word(3) != 1) return;
  IdmModelX rec{};
  if (mdlsel_take(&rec)) mqvd_preview_draw(mdlsel_obj(MQVD_MDLSEL_PREVIEW), kMdlselType, &rec);
}

// The result has to be stored before the window is unmapped, because the entry function reads it
// once the window is gone.
void mdlsel_close(int result) {
  g_mdlsel.result = result;
  UI_uiapi_UnmapObject(g_mdlsel.window);
}

// Word 14 goes back to the caller with result 1, and a later call with the same options scrolls to
// that row again.
void mdlsel_keep_view() { mdlsel_word(14) = mqvd_list_first_shown(g_mdlsel.models); }

// Moves the view so that `first` is its first row, the last row kept at
// the bottom when fewer than a view lie below it, never above row 1.
void mdlsel_scroll(int first) { mqvd::scroll_to_kept(g_mdlsel.models, first, g_mdlsel.count); }

// Lists the location; false (the error shown) when it cannot be listed.
bool mdlsel_list() {
  const bool ok = mqvd_pagelist_open(mdlsel_obj(MQVD_MDLSEL_COUNT), kMdlselType, &g_mdlsel.location,
                                     &g_mdlsel.criteria, &g_mdlsel.count) != 0;
  // The count is reset so that the page display shows 0 pages and not those of the former
  // location.
  if (!ok) {
    g_mdlsel.count = 0;
    return false;
  }
  // The list gets its full length at once, but only the part from row 1 is loaded here. Further
  // parts are fetched when one of their rows is drawn or the page field jumps to them.
  mqvd_pagelist_placeholders(g_mdlsel.models, g_mdlsel.count);
  if (g_mdlsel.count > 0)
    mqvd_pagelist_load(g_mdlsel.models, g_mdlsel.criteria.date_form, kMdlselType, &g_mdlsel.location, 1);
  return true;
}

// Lists again after the location or the criteria changed. The old rows are deselected and the old
// page list closed before the new one is opened. On failure the refresh comes before the message,
// so the window behind it already shows the empty list.
void mdlsel_refill() {
  mqvd_list_deselect(g_mdlsel.models);
  mdlsel_redraw_preview();
  mqvd_pagelist_close(kMdlselType);
  mqvd_pagelist_reset(g_mdlsel.models);
  if (!mdlsel_list()) {
    mqvd_mdlsel_refresh();
    mdlsel_show_error();
  }
}

void mdlsel_criteria_state() {
  const char* s = UI_uiapi_FindStringById(g_mdlsel.resource, g_mdlsel.criteria.options != 0 ? 360 : 361);
  mdlsel_label(MQVD_MDLSEL_CRITERIA_STATE, s ? s : "");
}

// Details stay off when bit 2 of option word 2 is set, whatever the host.
void mdlsel_host_enable() {
  const bool gx = mdlsel_gx(g_mdlsel.location.vol);
  mdlsel_set(MQVD_MDLSEL_CRITERIA, UI_ATTR_ENABLED, !gx);
  mdlsel_set(MQVD_MDLSEL_DETAILS, UI_ATTR_ENABLED, !gx && (mdlsel_word(2) & 2) == 0);
}

// The pattern completed again to the location's part-number fields.
void mdlsel_complete_pattern() {
  // The fields must be set from the location first, since the completion below works with them;
  // after a change of location the same pattern can complete differently.
  IDM_idm_system_setpnfield(&g_mdlsel.location);
  if (g_mdlsel.criteria.options & IDM_SEARCH_NAME) {
    // A separate buffer is needed because snprintf must not read from the array it writes to.
    char completed[kIdmPnTextMax + 1] = {};
    idm_system_pnfill(g_mdlsel.criteria.name, completed);
    std::snprintf(g_mdlsel.criteria.name, sizeof g_mdlsel.criteria.name, "%s", completed);
  }
}

// The labels of the location, its host's kind and the pattern.
void mdlsel_show_location() {
  mqvd_label_location(mdlsel_obj(MQVD_MDLSEL_LOCATION), &g_mdlsel.location);
  mqvd_label_hostkind(mdlsel_obj(MQVD_MDLSEL_HOSTKIND), &g_mdlsel.location);
  mqvd_label_pattern(mdlsel_obj(MQVD_MDLSEL_PATTERN), &g_mdlsel.location, &g_mdlsel.criteria);
}

// After the location changed: labels, fields, the pattern and the list.
void mdlsel_new_location() {
  // The pattern comes first because both the label and the new listing use the completed name.
  mdlsel_complete_pattern();
  mdlsel_show_location();
  mdlsel_host_enable();
  mdlsel_refill();
}

// In application behaviour the callback is asked before the location
// changes; on consent the application list is emptied.
bool mdlsel_location_allowed() {
  if (!mdlsel_app()) return true;
  // Action 7 gets a zeroed buffer instead of a model record; just the answer 1 counts, and what
  // the callback writes there is dropped.
  char scratch[512] = {};
  if (mdlsel_call(7, scratch) != 1) return false;
  // Closing and opening again is what empties the list; the label described a row of the old list
  // and is blanked with it.
  mqvd_modellist_close(g_mdlsel.selected);
  mqvd_modellist_open(kMdlselType);
  mdlsel_label(MQVD_MDLSEL_APPLABEL, " ");
  return true;
}

// The length is bounded by the field size, so a text that fills the field without a terminator is
// not read past its end.
void mdlsel_applabel(const IdmModelX& rec) {
  mdlsel_label(MQVD_MDLSEL_APPLABEL, std::string(rec.x.text, strnlen(rec.x.text, sizeof rec.x.text)));
}

// The application list handler: the nearest group head at or above the
// first selected row offered with action 1, then a copy with action 9; a
// double click also edits the head (action 6) and offers it with 9.
bool mdlsel_app_handler(bool double_click) {
  // Outside application behaviour this answers true, so that mdlsel_on_selected goes on to set the
  // remove button.
  if (!mdlsel_app()) return true;
  // With nothing selected the row is 0, the loop does not run and the answer is false.
  int row = UI_uiapi_LBoxGoSelFirst(g_mdlsel.selected);
  IdmModelX head{};
  // Heads carry apldata1 1. With a head in row 4 and its members in rows 5 and 6, a selection of
  // row 6 tests 6, 5 and 4 and stops at 4.
  for (; row >= 1; --row)
    if (mqvd_modellist_get(row, kMdlselType, &head) && head.s.apldata1 == 1) break;
  if (row < 1) return false;
  if (mdlsel_call(1, &head) != 1) return false;
  // Action 9 may change the record it is given; the copy keeps such changes out of the head, which
  // is still needed for action 6 and for the row.
  IdmModelX copy = head;
  if (mdlsel_call(9, &copy) == 1) mdlsel_applabel(copy);
  if (double_click) {
    // The edited head is written back to its row only after the answer 1.
    if (mdlsel_call(6, &head) == 1) mqvd_modellist_replace(g_mdlsel.selected, row, kMdlselType, &head);
    mdlsel_call(9, &head);
  }
  return true;
}

// Adds one model to the selected list; in application behaviour only with
// the callback's consent (action 2 or 3 by the add mode).
void mdlsel_add_record(IdmModelX* rec) {
  if (mdlsel_app()) {
    // The callback is asked before the append and gets the record itself, so what it changes there
    // is what enters the list.
    const int action = g_mdlsel.add_mode == 1 ? 2 : 3;
    if (mdlsel_call(action, rec) != 1) return;
    if (!mqvd_mdlsel_append(g_mdlsel.selected, 1, kMdlselType, rec)) return;
    // Only action 2 is followed by action 9 and a new label; with action 3 the label stays.
    if (action == 2 && mdlsel_call(9, rec) == 1) mdlsel_applabel(*rec);
    mdlsel_app_handler(false);
    return;
  }
  if (mqvd_mdlsel_append(g_mdlsel.selected, 0, kMdlselType, rec)) mdlsel_selcount();
}

void mdlsel_after_add() {
  // The deselection must come before the buttons are set, since add is enabled by the selection
  // count.
  mqvd_list_deselect(g_mdlsel.models);
  mdlsel_redraw_preview();
  mdlsel_buttons();
}

// One model as the selection and the dialog closed with result 1.
void mdlsel_take_single(IdmModelX* rec) {
  // When the buffer cannot be filled the dialog stays open and no result is set.
  if (!mqvd_sel_single(g_mdlsel.selection, kMdlselType, rec)) return;
  mdlsel_keep_view();
  mdlsel_close(1);
}

// --- handlers --------------------------------------------------------------

void mdlsel_on_ok(UiObject*, UiEvent*, void*) {
  // With multiple selection the selected list is the result. An empty list makes this button do
  // nothing, and the buffer is resized to the number of records before they are copied; if either
  // step fails, the dialog stays open.
  if (mdlsel_multi()) {
    const int n = mqvd_sellist_count();
    if (n == 0) return;
    if (!IDM_idm_idmmem_reallocate(g_mdlsel.selection, static_cast<uint32_t>(n))) return;
    if (!mqvd_sellist_copyout(g_mdlsel.selection)) return;
    mdlsel_keep_view();
    mdlsel_close(1);
    return;
  }
  IdmModelX rec{};
  if (mdlsel_take(&rec)) mdlsel_take_single(&rec);
}

void mdlsel_on_cancel(UiObject*, UiEvent*, void*) { mdlsel_close(0); }

// The client value 1, 2 or 3 tells which of the three closing buttons was used and goes to the
// callback with action 12. Any answer but 1 keeps the dialog open. The selection buffer is not
// written on this path.
void mdlsel_on_appclose(UiObject*, UiEvent*, void* client) {
  if (mdlsel_call_value(12, static_cast<int>(reinterpret_cast<intptr_t>(client))) != 1) return;
  mdlsel_keep_view();
  mdlsel_close(1);
}

// With multiple selection a double click adds the model and a single click previews it. With
// single selection and the preview on, a click only previews and a double click takes the model;
// with the preview off, one click already takes it and closes the dialog.
void mdlsel_on_models(UiObject*, UiEvent* ev, void*) {
  const bool double_click = ev != nullptr && ev->detail == 4;
  IdmModelX rec{};
  if (mdlsel_multi()) {
    if (double_click) {
      if (mdlsel_take(&rec)) mdlsel_add_record(&rec);
      mdlsel_after_add();
    } else {
      mdlsel_preview();
    }
    return;
  }
  if (mdlsel_word(3) == 1 && !double_click) {
    mdlsel_preview();
    return;
  }
  if (mdlsel_take(&rec)) mdlsel_take_single(&rec);
}

void mdlsel_on_add(UiObject*, UiEvent*, void*) {
  // The rows are gathered before the first add, because adding can run the callback and walks the
  // selection of the other list, which should not happen in the middle of this walk.
  std::vector<int> rows;
  for (int r = UI_uiapi_LBoxGoSelFirst(g_mdlsel.models); r != 0; r = UI_uiapi_LBoxGoSelNext(g_mdlsel.models))
    rows.push_back(r);
  for (int r : rows) {
    IdmModelX rec{};
    if (mdlsel_take_row(r, &rec)) mdlsel_add_record(&rec);
  }
  mdlsel_after_add();
}

void mdlsel_empty_selected() {
  mqvd::reopen_picked(g_mdlsel.selected, mdlsel_app(), kMdlselType, mdlsel_obj(MQVD_MDLSEL_APPLABEL),
                      mdlsel_obj(MQVD_MDLSEL_SELCOUNT));
}

void mdlsel_on_clear(UiObject*, UiEvent*, void*) {
  // The application may refuse the clearing with any answer but 1 to action 4; the list and the
  // buttons then stay as they are.
  if (mdlsel_app()) {
    IdmModelX scratch{};
    if (mdlsel_call(4, &scratch) != 1) return;
  }
  mdlsel_empty_selected();
  for (int n : {MQVD_MDLSEL_CLEAR, MQVD_MDLSEL_REMOVE, MQVD_MDLSEL_EDIT}) mdlsel_set(n, UI_ATTR_ENABLED, 0);
}

void mdlsel_on_remove(UiObject*, UiEvent*, void*) {
  if (mdlsel_app()) {
    // In application behaviour one row is removed at a time, and the callback sees its record
    // before it goes.
    const int row = UI_uiapi_LBoxGoSelFirst(g_mdlsel.selected);
    IdmModelX rec{};
    if (row == 0 || !mqvd_modellist_get(row, kMdlselType, &rec) || mdlsel_call(5, &rec) != 1) return;
    mqvd_modellist_remove(g_mdlsel.selected, kMdlselType, row);
    mdlsel_app_handler(false);
    if (mqvd_modellist_count() == 0) mdlsel_label(MQVD_MDLSEL_APPLABEL, " ");
  } else {
    std::vector<int> rows;
    for (int r = UI_uiapi_LBoxGoSelFirst(g_mdlsel.selected); r != 0; r = UI_uiapi_LBoxGoSelNext(g_mdlsel.selected))
      rows.push_back(r);
    // Removed from the bottom up, as each removal moves the rows below it. For rows 2 and 5,
    // taking 2 first would turn row 5 into row 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) mqvd_sellist_remove(g_mdlsel.selected, *it);
    mdlsel_selcount();
    const int left = mqvd_sellist_count();
    // Keeps a row selected so that remove can be used again. With rows 2 and 5 removed from six,
    // four are left and min(5, 4) selects row 4.
    if (!rows.empty() && left > 0) {
      const int row = std::min(rows.back(), left);
      UI_uiapi_ListSelectItems(g_mdlsel.selected, &row, 1, 2);
    }
  }
  mdlsel_buttons();
}

void mdlsel_on_selected(UiObject*, UiEvent* ev, void*) {
  const bool double_click = ev != nullptr && ev->kind == UI_EV_ACTIVATE && ev->detail == 4;
  // A double click has gone through the edit path, so the remove button is set here only after a
  // plain selection.
  if (mdlsel_app_handler(double_click) && !double_click)
    mdlsel_set(MQVD_MDLSEL_REMOVE, UI_ATTR_ENABLED, UI_uiapi_LBoxGetSelCount(g_mdlsel.selected) > 0);
}

// The edit button does the same as a double click on the row.
void mdlsel_on_edit(UiObject*, UiEvent*, void*) { mdlsel_app_handler(true); }

void mdlsel_on_group(UiObject*, UiEvent*, void*) {
  if (!mdlsel_location_allowed()) return;
  MqvdGrpselOptions grp{};
  // The option words from 4 on are copied byte for byte, so their order and size must match
  // MqvdGrpselOptions; a change to either layout has to be made in both.
  std::memcpy(&grp, &mdlsel_word(4), sizeof grp);
  // The group dialog works on a copy, and the location is replaced only after its result 1.
  IdmModelS copy = g_mdlsel.location;
  if (MQVD_mqvd_grpsel(&grp, &copy) == 1) {
    g_mdlsel.location = copy;
    mdlsel_new_location();
  } else {
    mdlsel_redraw_preview();
  }
  mqvd_mdlsel_refresh();
}

void mdlsel_on_location(UiObject*, UiEvent*, void*) {
  UiObject* field = mdlsel_obj(MQVD_MDLSEL_LOCATION);
  if (!mdlsel_location_allowed()) {
    // Without consent the typed text is replaced by the location still in force.
    mqvd_label_location(field, &g_mdlsel.location);
    return;
  }
  mdlsel_redraw_preview();
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  char vol[IDM_PARSE_VOLUME_SIZE] = {}, group[IDM_PARSE_GROUP_SIZE] = {}, user[IDM_PARSE_USER_SIZE] = {};
  // Empty or unreadable input is treated as no change, and the field gets the current location
  // back.
  if (typed == nullptr || typed[0] == '\0' || idm_parse_volgrpusr(typed, vol, group, user) == 0) {
    mqvd_label_location(field, &g_mdlsel.location);
    mqvd_mdlsel_refresh();
    return;
  }
  // Parts that were not typed keep their present value: if only a user was given, volume and group
  // stay. The whole copy is checked before it replaces the location.
  IdmModelS copy = g_mdlsel.location;
  if (vol[0] != '\0') copy.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(vol));
  // The full field length is copied, so the parse buffers must be at least as long as the record's
  // fields.
  if (group[0] != '\0') std::memcpy(copy.group, group, sizeof copy.group);
  if (user[0] != '\0') std::memcpy(copy.user, user, sizeof copy.user);
  // Volume 0 stands for one that was not found; it shares its message with the hosts that option
  // word 8 excludes.
  if (copy.vol == 0 || (mdlsel_word(8) == 3 && mdlsel_gx(copy.vol))) {
    mqvd_mdlsel_refresh();
    mqvd_msg_show(mqvd_msg_from_idm(kMdlselRefused), g_mdlsel.window);
    return;
  }
  g_mdlsel.location = copy;
  mdlsel_new_location();
  mqvd_label_location(field, &g_mdlsel.location);
  mqvd_mdlsel_refresh();
}

// The callback may fill in another location with action 14; its copy is adopted only with the
// answer 1.
void mdlsel_on_applocation(UiObject*, UiEvent*, void*) {
  IdmModelS copy = g_mdlsel.location;
  if (mdlsel_call(14, &copy) != 1) return;
  g_mdlsel.location = copy;
  mdlsel_new_location();
  mqvd_mdlsel_refresh();
}

// Lists by the typed pattern and saves the user a click when the result is clear: if the pattern
// was completed and exactly one model is listed whose name begins with the template, that model is
// added, or taken as the single selection.
void mdlsel_on_pattern(UiObject* field, UiEvent*, void*) {
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  char templ[21] = {};
  const bool completed = mqvd_mdlsel_pattern(typed, &g_mdlsel.criteria, templ) != 0;
  if (typed != nullptr && typed[0] != '\0') mdlsel_text(MQVD_MDLSEL_PATTERN, g_mdlsel.criteria.name);
  mdlsel_criteria_state();
  mdlsel_refill();
  IdmModelX rec{};
  // An empty template must be excluded, because strncmp over 0 characters matches any name.
  const size_t n = std::strlen(templ);
  if (completed && g_mdlsel.count == 1 && mdlsel_take_row(1, &rec) && n > 0 &&
      std::strncmp(rec.s.name, templ, n) == 0) {
    if (mdlsel_multi()) {
      mdlsel_add_record(&rec);
      mdlsel_buttons();
    } else {
      mdlsel_take_single(&rec);
      // The dialog has been asked to close here, so the refresh is skipped.
      return;
    }
  }
  mqvd_mdlsel_refresh();
}

void mdlsel_on_criteria(UiObject*, UiEvent*, void*) {
  const int ok = MQVD_mqvd1_search_dialog(0, &g_mdlsel.criteria);
  // The state label is set even after a cancel, but the list is read again only when the search
  // dialog answers 1.
  mdlsel_criteria_state();
  if (ok == 1) {
    mqvd_label_pattern(mdlsel_obj(MQVD_MDLSEL_PATTERN), &g_mdlsel.location, &g_mdlsel.criteria);
    mdlsel_refill();
  }
  mqvd_mdlsel_refresh();
}

// Spin 13 steps forward and 14 back; any other event takes the number in the field. Text that is
// no number gives 0 and so becomes page 1.
void mdlsel_on_page(UiObject* field, UiEvent* ev, void*) {
  if (g_mdlsel.writing_page) return;
  int page = g_mdlsel.page;
  if (ev != nullptr && ev->spin == 13) {
    ++page;
  } else if (ev != nullptr && ev->spin == 14) {
    --page;
  } else {
    const char* typed = nullptr;
    UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
    page = typed ? std::atoi(typed) : 0;
  }
  // The empty list is handled apart because clamp needs a lower bound not above the upper one, and
  // with no pages the bounds would be 1 and 0.
  page = g_mdlsel.pages == 0 ? 0 : std::clamp(page, 1, g_mdlsel.pages);
  g_mdlsel.writing_page = true;
  mdlsel_text(MQVD_MDLSEL_PAGE, std::to_string(page));
  g_mdlsel.writing_page = false;
  // The corrected number has been written back by now, so a value out of range is replaced even
  // when the page does not change.
  if (page == g_mdlsel.page || page == 0) return;
  g_mdlsel.page = page;
  // With 20 visible rows page 3 starts at 20 * 2 + 1 = 41.
  const int first = std::max(mdlsel_visible(), 1) * (page - 1) + 1;
  // The rows are loaded before the list is moved; when loading fails the view stays where it is.
  if (mqvd_pagelist_loaded(first) == 0 &&
      !mqvd_pagelist_load(g_mdlsel.models, g_mdlsel.criteria.date_form, kMdlselType, &g_mdlsel.location, first))
    return;
  UI_uiapi_ListSetPosition(g_mdlsel.models, first);
}

// The client value names the toggle. The new state goes into the option words or the add mode
// first, and the refresh at the end then sets the toggles from there, which keeps paired ones such
// as 38 and 39 opposite.
void mdlsel_on_toggle(UiObject* toggle, UiEvent*, void* client) {
  const int on = mqvd::toggle_on(toggle);
  switch (static_cast<int>(reinterpret_cast<intptr_t>(client))) {
    case 12:
      // This overwrites the whole word, but its lock bit 2 cannot be lost, because the toggle is
      // disabled while that bit is set.
      mdlsel_word(2) = on;
      UI_uiapi_UpdateObject(g_mdlsel.models);
      break;
    case 15:
      mdlsel_word(3) = on;
      mqvd_list_deselect(g_mdlsel.models);
      mdlsel_redraw_preview();
      break;
    case 27:
      // The change of mode also empties the selected list and drops the selection and the preview,
      // so no picks from the former mode remain.
      mdlsel_word(1) = on;
      UI_uiapi_VaSetValues(g_mdlsel.models, UI_ATTR_LIST_SELMODE, on ? 2 : 4, 0);
      mdlsel_empty_selected();
      mqvd_list_deselect(g_mdlsel.models);
      mdlsel_redraw_preview();
      break;
    case 38: g_mdlsel.add_mode = on; break;
    case 39: g_mdlsel.add_mode = 1 - on; break;
    case 44:
      mdlsel_word(10) = on;
      mdlsel_call_value(10, on);
      break;
    case 33:
      mdlsel_word(11) = on;
      mdlsel_call_value(13, on);
      break;
    // This state is passed on only and not kept in the option words.
    case 46: mdlsel_call_value(11, on); break;
    default: break;
  }
  mqvd_mdlsel_refresh();
}

void mdlsel_on_action8(UiObject*, UiEvent*, void*) {
  IdmModelX rec{};
  mdlsel_call(8, &rec);
}

void mdlsel_on_refresh(UiObject*, UiEvent*, void*) { mqvd_mdlsel_refresh(); }

void* mdlsel_client(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

// The small client number is carried in the pointer argument and cast back by the handler; it is
// never dereferenced.
void mdlsel_on(int object, int event, UiEventHandler handler, int client = 0) {
  UI_uiapi_RegisterEventHandler(mdlsel_obj(object), event, handler, mdlsel_client(client));
}

void mdlsel_show(std::initializer_list<int> shown, std::initializer_list<int> hidden) {
  for (int n : shown) mdlsel_set(n, UI_ATTR_HIDDEN, 0);
  for (int n : hidden) mdlsel_set(n, UI_ATTR_HIDDEN, 1);
}

// Layout by the mode word, with the handlers of the objects it shows.
void mdlsel_layout(MqvdSelCallback callback) {
  // Bit 1 selects the application layout and takes precedence; bits 2 and 4 count only without it,
  // bit 4 adding the application location button. The callback is registered only if one of the
  // three bits is set.
  const int mode = mdlsel_word(9);
  const bool app_button = (mode & 4) != 0;
  if (mode & 1) {
    mdlsel_show({37, 6, 21, 36, 47, 35, 26}, {27, 16, 17, 45, 28, 19, 5, 22});
    mdlsel_set(MQVD_MDLSEL_EDIT, UI_ATTR_ENABLED, 0);
    // Matches the add mode 1 with which the dialog starts.
    mdlsel_set(38, UI_ATTR_TOGGLE, 1);
    mdlsel_on(6, UI_EV_ACTIVATE, mdlsel_on_appclose, 1);
    mdlsel_on(21, UI_EV_ACTIVATE, mdlsel_on_appclose, 2);
    mdlsel_on(36, UI_EV_ACTIVATE, mdlsel_on_appclose, 3);
    mdlsel_on(47, UI_EV_ACTIVATE, mdlsel_on_cancel);
    for (int n : {38, 39, 44, 33}) mdlsel_on(n, UI_EV_ACTIVATE, mdlsel_on_toggle, n);
    mdlsel_on(43, UI_EV_ACTIVATE, mdlsel_on_action8);
    mdlsel_on(35, UI_EV_ACTIVATE, mdlsel_on_edit);
    mqvd_selmode_set(callback);
  } else {
    const bool c = (mode & 2) != 0;
    if (c)
      mdlsel_show({45, 28, 19, 5, 16, 17}, {37, 6, 21, 36, 47, 27, 35, 26});
    else
      mdlsel_show({28, 19, 5, 16, 17, 27}, {35, 37, 6, 21, 36, 47, 45, 26});
    mdlsel_set(MQVD_MDLSEL_APPLOCATION, UI_ATTR_HIDDEN, app_button ? 0 : 1);
    mdlsel_on(MQVD_MDLSEL_OK, UI_EV_ACTIVATE, mdlsel_on_ok);
    mdlsel_on(MQVD_MDLSEL_CANCEL, UI_EV_ACTIVATE, mdlsel_on_cancel);
    if (c)
      mdlsel_on(46, UI_EV_ACTIVATE, mdlsel_on_toggle, 46);
    else
      mdlsel_on(MQVD_MDLSEL_MULTI, UI_EV_ACTIVATE, mdlsel_on_toggle, 27);
    if (app_button) mdlsel_on(MQVD_MDLSEL_APPLOCATION, UI_EV_ACTIVATE, mdlsel_on_applocation);
    if (c || app_button) mqvd_selmode_set(callback);
  }
  mdlsel_set(MQVD_MDLSEL_MULTI, UI_ATTR_TOGGLE, mdlsel_word(1) & 1);
  mdlsel_set(MQVD_MDLSEL_MULTI, UI_ATTR_ENABLED, (mdlsel_word(1) & 2) == 0);
  // Value 4 is used here as for the model list with single selection, and 2 as for multiple
  // selection.
  UI_uiapi_VaSetValues(g_mdlsel.selected, UI_ATTR_LIST_SELMODE, mode & 1 ? 4 : mode & 2 ? 4 : 2, 0);
}

// Handlers every layout has.
void mdlsel_common_handlers() {
  UI_uiapi_RegisterEventHandler(g_mdlsel.window, UI_EV_WIN_NOTICE, mdlsel_on_refresh, nullptr);
  mdlsel_on(MQVD_MDLSEL_PREVIEW, UI_EV_EXPOSE, mdlsel_on_refresh);
  mdlsel_on(MQVD_MDLSEL_MODELS, UI_EV_ACTIVATE, mdlsel_on_models);
  // The whole range of draw events goes to one handler, which tells them apart by the event's
  // detail.
  for (int e = UI_EV_LIST_DRAW_FIRST; e <= UI_EV_LIST_DRAW_LAST; ++e)
    mdlsel_on(MQVD_MDLSEL_MODELS, e, mqvd_mdlsel_drawrow);
  mdlsel_on(MQVD_MDLSEL_MODELS, UI_EV_LIST_SELECT, mqvd_mdlsel_drawrow);
  for (int e : {static_cast<int>(UI_EV_ACTIVATE), static_cast<int>(UI_EV_LIST_SELECT), 28})
    mdlsel_on(MQVD_MDLSEL_SELECTED, e, mdlsel_on_selected);
  mdlsel_on(MQVD_MDLSEL_GROUP, UI_EV_ACTIVATE, mdlsel_on_group);
  mdlsel_on(MQVD_MDLSEL_LOCATION, UI_EV_ACTIVATE, mdlsel_on_location);
  mdlsel_on(MQVD_MDLSEL_CRITERIA, UI_EV_ACTIVATE, mdlsel_on_criteria);
  mdlsel_on(MQVD_MDLSEL_CLEAR, UI_EV_ACTIVATE, mdlsel_on_clear);
  mdlsel_on(MQVD_MDLSEL_ADD, UI_EV_ACTIVATE, mdlsel_on_add);
  mdlsel_on(MQVD_MDLSEL_REMOVE, UI_EV_ACTIVATE, mdlsel_on_remove);
  mdlsel_on(MQVD_MDLSEL_DETAILS, UI_EV_ACTIVATE, mdlsel_on_toggle, 12);
  mdlsel_on(MQVD_MDLSEL_PREVIEW_TOGGLE, UI_EV_ACTIVATE, mdlsel_on_toggle, 15);
  mdlsel_on(MQVD_MDLSEL_PAGE, UI_EV_ACTIVATE, mdlsel_on_page);
  mdlsel_on(MQVD_MDLSEL_PATTERN, UI_EV_ACTIVATE, mdlsel_on_pattern);
  mqvd::attach_help(g_mdlsel.window, mdlsel_obj(MQVD_MDLSEL_HELP));
}

// The fixed palette's registration order: these first, then the others
// ascending.
constexpr int kMdlselPaletteFirst[] = {0, 255, 3, 28, 31, 224, 227, 252};

}  // namespace

extern "C" {

// The index is split into 3 bits red, 3 bits green and 2 bits blue. Index 100 gives 100 / 32 = 3,
// 25 % 8 = 1 and 100 % 4 = 0, so red 110, green 36 and blue 0. Only the low 8 bits count, so 256
// gives the same as 0.
UiRgb mqvd_mdlsel_palette_entry(int i) {
  static constexpr uint8_t kL8[] = {0, 36, 74, 110, 145, 181, 219, 255};
  static constexpr uint8_t kL4[] = {0, 84, 171, 255};
  i &= 255;
  return UiRgb{kL8[i / 32], kL8[(i / 4) % 8], kL4[i % 4]};
}

// Colours may be null when only the registration is wanted; otherwise it must have room for 256
// values, stored by palette index and not by order of registration.
void mqvd_mdlsel_palette(int32_t* colours) {
  auto put = [&](int i) {
    const UiRgb c = mqvd_mdlsel_palette_entry(i);
    const int value = UI_uidsp_SetAdaptiveRGBValue(c.red, c.green, c.blue);
    if (colours) colours[i] = value;
  };
  // These eight are the corners of the colour cube, with each part at 0 or 255: 28 is full green,
  // 224 full red and 252 both together. The second loop leaves them out, so each index is
  // registered once.
  for (int i : kMdlselPaletteFirst) put(i);
  for (int i = 0; i < 256; ++i)
    if (std::find(std::begin(kMdlselPaletteFirst), std::end(kMdlselPaletteFirst), i) == std::end(kMdlselPaletteFirst))
      put(i);
}

// Gives 0 and leaves the record untouched when no row is selected.
int mqvd_mdlsel_takerow(UiObject* list, int type, void* record) {
  const int row = UI_uiapi_LBoxGoSelFirst(list);
  if (row == 0) return 0;
  return MQVD_mqvd1_modellbx_getitem(list, row, type, record) ? 1 : 0;
}

// Mode 1 appends to the application list, any other value to the selected list.
int mqvd_mdlsel_append(UiObject* list, int mode, int type, const void* record) {
  return mode == 1 ? mqvd_modellist_append(list, type, record) : mqvd_sellist_append(list, type, record);
}

void mqvd_mdlsel_drawrow(UiObject* list, UiEvent* ev, void*) {
  if (ev == nullptr) return;
  MdlselState& s = g_mdlsel;
  // This event brings colours instead of a row, so it is handled before a row is opened; the
  // colours it stores are needed for that.
  if (ev->detail == 16) {
    mqvd::row_palette(ev->packet, s.cell_colours);
    return;
  }
  // The selection changed without a row to draw (the toolkit's selection
  // event): the add button and the preview follow it as for reasons 8 and 24.
  if (ev->kind == UI_EV_LIST_SELECT && ev->detail != 8 && ev->detail != 24) {
    if (s.window != nullptr) mdlsel_follow_selection(list, UI_uiapi_LBoxGetSelCount(list) > 0);
    return;
  }
  mqvd::ListRow row;
  if (!mqvd::open_row(ev, s.cell_colours, (s.options.words[2] & 1) != 0, &row) || mqvd::paint_plain_row(row)) return;
  if (ev->detail == 17 && row.ctx->action == 0) {
    row.background();
    row.draw_text(row.selected ? mqvd::kRowYellow : mqvd::kRowBlack);
    // Scrolling fills the list this way: a row that comes into view without its record makes its
    // part of the listing load.
    if (ev->row > 0 && mqvd_pagelist_loaded(ev->row) == 0)
      mqvd_pagelist_load(list, s.criteria.date_form, kMdlselType, &s.location, ev->row);
    // Drawing is also what reports a scrolled view, so the page number is brought up to date here.
    // The window test keeps row events outside a running dialog away from its objects.
    if (s.window != nullptr) mdlsel_show_pages();
    if (row.ctx->state & 2) row.focus();
  } else if (ev->detail == 8 || ev->detail == 24) {
    // Detail 8 is a row becoming selected and 24 one losing its selection; only the text is drawn
    // again, in the colour for the new state.
    row.draw_text(ev->detail == 8 ? mqvd::kRowYellow : mqvd::kRowBlack);
    if (s.window != nullptr) mdlsel_follow_selection(list, ev->detail == 8);
  }
}

}  // extern "C"

namespace {

void mdlsel_follow_selection(UiObject* list, bool selected) {
  const int count = UI_uiapi_LBoxGetSelCount(list);
  if (mdlsel_multi()) mdlsel_set(MQVD_MDLSEL_ADD, UI_ATTR_ENABLED, count > 0);
  // A deselection that leaves other rows selected does not touch the preview.
  if (selected && mdlsel_word(3) == 1)
    mdlsel_preview();
  else if (!selected && count == 0)
    mdlsel_redraw_preview();
}

// The number of view pages in label 25 and the current page in field 24.
void mdlsel_show_pages() {
  MdlselState& s = g_mdlsel;
  if (s.window == nullptr) return;
  const int visible = mdlsel_visible();
  const int first = mqvd_list_first_shown(g_mdlsel.models);
  // Rounded up, so a last page that is only partly filled counts: 45 rows with 20 visible give (45
  // + 19) / 20 = 3.
  if (s.count == 0)
    s.pages = 0;
  else
    s.pages = visible == 0 ? 1 : (s.count + visible - 1) / visible;
  mdlsel_label(MQVD_MDLSEL_PAGES, std::to_string(s.pages));
  // The end of the view decides the page. With 45 rows and 20 visible, first row 21 gives 40 / 20
  // = 2, while first row 26 reaches row 45 and counts as page 3, although the division alone would
  // give 2.
  if (s.pages == 0)
    s.page = 0;
  else if (visible == 0)
    s.page = 1;
  else if (first + visible - 1 >= s.count)
    s.page = s.pages;
  else
    s.page = (first + visible - 1) / visible;
  s.writing_page = true;
  mdlsel_text(MQVD_MDLSEL_PAGE, std::to_string(s.page));
  s.writing_page = false;
}

}  // namespace

extern "C" {

// Sets the controls from the state without listing anything again, so it can be called after any
// change; without a running dialog it does nothing.
void mqvd_mdlsel_refresh(void) {
  MdlselState& s = g_mdlsel;
  if (s.window == nullptr) return;
  mdlsel_show_pages();
  mdlsel_set(MQVD_MDLSEL_MULTI, UI_ATTR_TOGGLE, mdlsel_word(1) & 1);
  mdlsel_buttons();
  mdlsel_set(MQVD_MDLSEL_DETAILS, UI_ATTR_TOGGLE, mdlsel_word(2) & 1);
  mdlsel_set(MQVD_MDLSEL_PREVIEW_TOGGLE, UI_ATTR_TOGGLE, mdlsel_word(3) & 1);
  if (mdlsel_app()) {
    mdlsel_set(44, UI_ATTR_TOGGLE, mdlsel_word(10));
    mdlsel_set(33, UI_ATTR_TOGGLE, mdlsel_word(11));
    mdlsel_set(38, UI_ATTR_TOGGLE, s.add_mode);
    mdlsel_set(39, UI_ATTR_TOGGLE, s.add_mode == 0);
  }
  UI_uiapi_VaSetValues(s.models, UI_ATTR_LIST_SELMODE, mdlsel_multi() ? 2 : 4, 0);
  mdlsel_preview();
}

// Returns 1 only when a handler closed the dialog with that result. A null argument, a missing
// window, a list that could not be opened and a cancel all give 0 and leave options, location and
// criteria unchanged.
int MQVD_mqvd_mdlsel(MqvdModelSelOptions* options, IdmModelS* location, IdmSearchCriteria* criteria,
                     MqvdSelCallback callback, IdmMem* selection) {
  if (options == nullptr || location == nullptr || criteria == nullptr || selection == nullptr) return 0;
  // Nothing of an earlier run may remain. The window has to be found next, as the object lookups
  // go through it.
  g_mdlsel = MdlselState{};
  MdlselState& s = g_mdlsel;
  s.resource = mqvd_resource_handle();
  s.window = UI_uiapi_FindWinById(s.resource, MQVD_MDLSEL_WINDOW);
  if (s.window == nullptr) return 0;
  s.models = mdlsel_obj(MQVD_MDLSEL_MODELS);
  s.selected = mdlsel_obj(MQVD_MDLSEL_SELECTED);
  // The options must be in place before the handlers and the layout are set up, since the layout
  // is chosen from their words.
  s.options = *options;
  // Rows count from 1, so a caller's 0 or negative value starts at the top.
  mdlsel_word(14) = std::max(mdlsel_word(14), 1);
  mdlsel_common_handlers();
  mdlsel_layout(callback);
  // Group and location can be changed only if at least one of words 4 to 6 is set.
  const bool locatable = mdlsel_word(4) != 0 || mdlsel_word(5) != 0 || mdlsel_word(6) != 0;
  mdlsel_set(MQVD_MDLSEL_GROUP, UI_ATTR_ENABLED, locatable);
  mdlsel_set(MQVD_MDLSEL_LOCATION, UI_ATTR_ENABLED, locatable);
  for (int n : {MQVD_MDLSEL_ADD, MQVD_MDLSEL_CLEAR, MQVD_MDLSEL_REMOVE}) mdlsel_set(n, UI_ATTR_ENABLED, 0);
  mdlsel_set(MQVD_MDLSEL_DETAILS, UI_ATTR_TOGGLE, mdlsel_word(2) & 1);
  mdlsel_set(MQVD_MDLSEL_DETAILS, UI_ATTR_ENABLED, (mdlsel_word(2) & 2) == 0);
  mdlsel_set(MQVD_MDLSEL_PREVIEW_TOGGLE, UI_ATTR_TOGGLE, mdlsel_word(3) & 1);
  UI_uiapi_VaSetValues(s.models, UI_ATTR_LIST_SELMODE, mdlsel_multi() ? 2 : 4, 0);

  mqvd_win_open(MQVD_MDLSEL_WINDOW, s.window, true);
  UI_uiapi_VaSetValues(s.models, UI_ATTR_LIST_COLOUR, (255 << 16) | (255 << 8) | 255, 0);

  s.location = *location;
  s.criteria = *criteria;
  mdlsel_complete_pattern();
  s.selection = selection;
  s.add_mode = 1;

  if (!mqvd::open_picked(mdlsel_app(), kMdlselType, mdlsel_obj(MQVD_MDLSEL_APPLABEL),
                         mdlsel_obj(MQVD_MDLSEL_SELCOUNT))) {
    s.window = nullptr;
    return 0;
  }

  mqvd_pagelist_reset(s.models);
  mqvd_list_deselect(s.models);
  // A location that cannot be listed does not end the call: the error is shown and the window
  // still opens, so that another location or pattern can be chosen.
  if (mdlsel_list())
    mdlsel_scroll(mdlsel_word(14));
  else
    mdlsel_show_error();

  mdlsel_show_location();
  mdlsel_criteria_state();
  mdlsel_host_enable();
  mqvd_mdlsel_refresh();

  // The lines below rely on this call returning only after the window was unmapped by
  // mdlsel_close; they read the result and release the lists.
  UI_uiapi_MapObject(s.window);

  mqvd::close_picked(s.selected, mdlsel_app(), kMdlselType, s.models);
  if (s.result == 1) {
    *location = s.location;
    *criteria = s.criteria;
    *options = s.options;
  }
  MQVD_mqvd_parwin_pop();
  // From here on the refresh and the row drawing ignore events until another run sets the window.
  s.window = nullptr;
  return s.result;
}

}  // extern "C"
