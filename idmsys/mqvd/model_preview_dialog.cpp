#include "idmsys/mqvd/model_preview_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/location_parse.h"
#include "idmsys/idm/pn_fields.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/group_user_dialog.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/thumbnails.h"

namespace {

constexpr int kPvType = IDM_REC_X;  // the paged list's records
constexpr int kPvRefused = 186;     // data manager code of a refused location

struct PvState {
  int resource = 0;
  UiObject* window = nullptr;
  UiObject* cells = nullptr;
  IdmModelS location{};
  IdmSearchCriteria criteria{};
  MqvdModelSelOptions options{};
  IdmMem* selection = nullptr;
  int count = 0;
  int result = 0;
  MqvdThumbList drawing{};
};

PvState g_pv;

UiObject* pv_obj(int n) { return UI_uiapi_FindObjectByWin(g_pv.window, n); }
void pv_set(int n, int attr, int value) { UI_uiapi_VaSetValues(pv_obj(n), attr, value, 0); }
bool pv_gx(int vol) { return (IDM_idm_vvtbl_vvtype(vol, 0) & (IDM_HOST_GXS | IDM_HOST_WDS)) != 0; }

int pv_grid_rows() { return mqvd_thumb_grid_rows(g_pv.cells, g_pv.count); }
int pv_first_shown() { return mqvd_list_first_shown(g_pv.cells); }
bool pv_selected(int position) { return mqvd_thumb_selected(g_pv.cells, position) != 0; }
std::vector<int> pv_selected_cells() {
  std::vector<int> out;
  for (int p = 1; p <= g_pv.count; ++p)
    if (pv_selected(p)) out.push_back(p);
  return out;
}
void pv_deselect_all() { mqvd_thumb_deselect_all(g_pv.cells, g_pv.count); }

void pv_criteria_state() {
  const char* s = UI_uiapi_FindStringById(g_pv.resource, g_pv.criteria.options != 0 ? 360 : 361);
  UI_uiapi_VaSetValues(pv_obj(MQVD_MDLSELPV_CRITERIA_STATE), UI_ATTR_LABEL, s ? s : "", 0);
}

void pv_show_error() { mqvd_msg_show(mqvd_msg_from_idm(IDM_idm_idmerr_get_error(nullptr)), g_pv.window); }

// Lists the location into blank cells and names the first page; false
// (the error shown) when it cannot be listed.
bool pv_list() {
  const bool ok = mqvd_pagelist_open(pv_obj(MQVD_MDLSELPV_COUNT), kPvType, &g_pv.location, &g_pv.criteria,
                                     &g_pv.count) != 0;
  if (!ok) {
    g_pv.count = 0;
    pv_show_error();
    return false;
  }
  pv_deselect_all();
  mqvd_pvlist_blank(g_pv.cells, g_pv.count);
  if (g_pv.count > 0) mqvd_pvlist_page(g_pv.cells, kPvType, &g_pv.location, 1);
  return true;
}

bool pv_relist() {
  mqvd_pagelist_close(kPvType);
  mqvd_pvlist_reset(g_pv.cells);
  return pv_list();
}

void pv_complete_pattern() {
  IDM_idm_system_setpnfield(&g_pv.location);
  if ((g_pv.criteria.options & IDM_SEARCH_NAME) == 0) return;
  char completed[kIdmPnTextMax + 1] = {};
  idm_system_pnfill(g_pv.criteria.name, completed);
  std::snprintf(g_pv.criteria.name, sizeof g_pv.criteria.name, "%s", completed);
}

bool pv_new_location() {
  mqvd_label_hostkind(pv_obj(MQVD_MDLSELPV_HOSTKIND), &g_pv.location);
  pv_set(MQVD_MDLSELPV_CRITERIA, UI_ATTR_ENABLED, !pv_gx(g_pv.location.vol));
  pv_complete_pattern();
  mqvd_label_pattern(pv_obj(MQVD_MDLSELPV_PATTERN), &g_pv.location, &g_pv.criteria);
  return pv_relist();
}

void pv_close(int result) {
  g_pv.result = result;
  UI_uiapi_UnmapObject(g_pv.window);
}

// The cell's model as a record of the selection buffer's type, written at
// the cursor; false for another type or a cell that cannot be read.
bool pv_write_cell(IdmMemArray* cursor, int type, int position) {
  IdmModelX rec{};
  if ((type != IDM_REC_S && type != IDM_REC_X) || !mqvd_pvlist_getname(g_pv.cells, position, type, &rec))
    return false;
  IdmModelS* s = &rec.s;
  s->vol = g_pv.location.vol;
  std::memcpy(s->group, g_pv.location.group, sizeof s->group);
  std::memcpy(s->user, g_pv.location.user, sizeof s->user);
  return (type == IDM_REC_S ? IDM_idm_memarray_writes(cursor, s, 1) : IDM_idm_memarray_writex(cursor, &rec, 1)) == 1;
}

// Writes the cells' models from the start of the selection buffer; true
// when every one was written.
bool pv_take(const std::vector<int>& positions) {
  IdmMem* sel = g_pv.selection;
  if (sel == nullptr || (sel->type != IDM_REC_S && sel->type != IDM_REC_X)) return false;
  // Records of an earlier use of the buffer do not stay behind the new ones.
  IDM_idm_idmmem_format(sel);
  if (sel->allocated < positions.size() && !IDM_idm_idmmem_reallocate(sel, static_cast<uint32_t>(positions.size())))
    return false;
  IdmMemArray* cursor = IDM_idm_memarray_open(sel);
  if (cursor == nullptr) return false;
  const int type = IDM_idm_memarray_querytype(cursor);
  bool ok = true;
  for (int p : positions)
    if (!(ok = pv_write_cell(cursor, type, p))) break;
  IDM_idm_memarray_close(cursor);
  return ok;
}

void pv_done() {
  g_pv.options.words[14] = pv_first_shown();
  pv_close(1);
}

void pv_on_ok(UiObject*, UiEvent*, void*) {
  const std::vector<int> cells = pv_selected_cells();
  if (!cells.empty() && pv_take(cells)) pv_done();
}

void pv_on_cancel(UiObject*, UiEvent*, void*) { pv_close(0); }

void pv_on_activate(UiObject*, UiEvent* ev, void*) {
  if (ev == nullptr || ev->detail != 4) return;
  const std::vector<int> cells = pv_selected_cells();
  const int here = mqvd_thumb_position(g_pv.cells, ev->row, ev->column);
  if (cells.empty() || cells.front() != here) return;
  if (pv_take({here})) pv_done();
}

void pv_on_group(UiObject*, UiEvent*, void*) {
  MqvdGrpselOptions grp{};
  std::memcpy(&grp, &g_pv.options.words[4], sizeof grp);
  IdmModelS copy = g_pv.location;
  if (MQVD_mqvd_grpsel(&grp, &copy) != 1) return;
  g_pv.location = copy;
  mqvd_label_location(pv_obj(MQVD_MDLSELPV_LOCATION), &g_pv.location);
  pv_new_location();
}

void pv_on_location(UiObject* field, UiEvent*, void*) {
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  if (typed == nullptr || typed[0] == '\0') {
    mqvd_label_location(field, &g_pv.location);
    return;
  }
  char vol[IDM_PARSE_VOLUME_SIZE] = {}, group[IDM_PARSE_GROUP_SIZE] = {}, user[IDM_PARSE_USER_SIZE] = {};
  if (idm_parse_volgrpusr(typed, vol, group, user) == 0) return;
  IdmModelS copy = g_pv.location;
  if (vol[0] != '\0') copy.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(vol));
  if (group[0] != '\0') std::memcpy(copy.group, group, sizeof copy.group);
  if (user[0] != '\0') std::memcpy(copy.user, user, sizeof copy.user);
  if (copy.vol == 0 || (g_pv.options.words[8] == 3 && pv_gx(copy.vol))) {
    mqvd_msg_show(mqvd_msg_from_idm(kPvRefused), g_pv.window);
    return;
  }
  g_pv.location = copy;
  if (pv_new_location()) mqvd_label_location(field, &g_pv.location);
}

void pv_on_pattern(UiObject* field, UiEvent*, void*) {
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  const bool empty = typed == nullptr || typed[0] == '\0';
  char templ[21] = {};
  const bool completed = mqvd_mdlsel_pattern(empty ? "*" : typed, &g_pv.criteria, templ) != 0;
  if (empty) g_pv.criteria.options &= ~IDM_SEARCH_NAME;
  UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, g_pv.criteria.name, 0);
  pv_criteria_state();
  if (!pv_relist() || !completed || g_pv.count != 1) return;
  IdmModelX rec{};
  const size_t n = std::strlen(templ);
  if (n > 0 && mqvd_pvlist_getname(g_pv.cells, 1, kPvType, &rec) && std::strncmp(rec.s.name, templ, n) == 0 &&
      pv_take({1}))
    pv_done();
}

void pv_on_criteria(UiObject*, UiEvent*, void*) {
  if (MQVD_mqvd1_search_dialog(0, &g_pv.criteria) != 1) return;
  mqvd_label_pattern(pv_obj(MQVD_MDLSELPV_PATTERN), &g_pv.location, &g_pv.criteria);
  pv_criteria_state();
  pv_relist();
}

void pv_on(int object, int event, UiEventHandler handler, void* client = nullptr) {
  UI_uiapi_RegisterEventHandler(pv_obj(object), event, handler, client);
}

}  // namespace

extern "C" {

int MQVD_mqvd_mdlselpv(MqvdModelSelOptions* options, IdmModelS* location, IdmSearchCriteria* criteria,
                       MqvdSelCallback, IdmMem* selection) {
  if (options == nullptr || location == nullptr || criteria == nullptr || selection == nullptr) return 0;
  g_pv = PvState{};
  PvState& s = g_pv;
  s.resource = mqvd_resource_handle();
  s.window = UI_uiapi_FindWinById(s.resource, MQVD_MDLSELPV_WINDOW);
  if (s.window == nullptr) return 0;
  s.cells = pv_obj(MQVD_MDLSELPV_CELLS);
  s.drawing.type = kPvType;
  s.drawing.location = &s.location;
  s.drawing.extension = "";

  const bool locatable = options->words[4] != 0 || options->words[5] != 0 || options->words[6] != 0;
  pv_on(MQVD_MDLSELPV_OK, UI_EV_ACTIVATE, pv_on_ok);
  pv_on(MQVD_MDLSELPV_CANCEL, UI_EV_ACTIVATE, pv_on_cancel);
  pv_on(MQVD_MDLSELPV_GROUP, UI_EV_ACTIVATE, pv_on_group);
  pv_on(MQVD_MDLSELPV_LOCATION, UI_EV_ACTIVATE, pv_on_location);
  pv_set(MQVD_MDLSELPV_GROUP, UI_ATTR_ENABLED, locatable);
  pv_set(MQVD_MDLSELPV_LOCATION, UI_ATTR_ENABLED, locatable);
  pv_on(MQVD_MDLSELPV_PATTERN, UI_EV_ACTIVATE, pv_on_pattern);
  pv_on(MQVD_MDLSELPV_CRITERIA, UI_EV_ACTIVATE, pv_on_criteria);
  pv_on(MQVD_MDLSELPV_CELLS, UI_EV_ACTIVATE, pv_on_activate);
  for (int e : {25, 26, 27, 20, 28}) pv_on(MQVD_MDLSELPV_CELLS, e, mqvd_thumb_cell_draw, &s.drawing);
  UI_uiapi_RegisterEventHandler(s.window, UI_EV_HELP, MQVD_mqvd1_HelpCallback, nullptr);
  pv_on(MQVD_MDLSELPV_HELP, UI_EV_ACTIVATE, MQVD_mqvd1_HelpCallback, reinterpret_cast<void*>(intptr_t{1}));
  UI_uiapi_SetHelpValidateCallback(3, MQVD_mqvd1_HelpValidateCallback);
  UI_uiapi_VaSetValues(s.cells, UI_ATTR_LIST_SELMODE, (options->words[1] & 2) ? 0 : 2, 0);

  mqvd_win_open(MQVD_MDLSELPV_WINDOW, s.window);

  s.location = *location;
  s.criteria = *criteria;
  pv_complete_pattern();
  s.options = *options;
  s.options.words[14] = std::max(s.options.words[14], 1);
  s.selection = selection;

  mqvd_label_location(pv_obj(MQVD_MDLSELPV_LOCATION), &s.location);
  mqvd_label_pattern(pv_obj(MQVD_MDLSELPV_PATTERN), &s.location, &s.criteria);
  mqvd_label_hostkind(pv_obj(MQVD_MDLSELPV_HOSTKIND), &s.location);
  pv_criteria_state();
  pv_set(MQVD_MDLSELPV_CRITERIA, UI_ATTR_ENABLED, !pv_gx(s.location.vol));

  mqvd_pvlist_reset(s.cells);
  if (pv_list()) {
    int visible = 0;
    UI_uiapi_VaGetValues(s.cells, UI_ATTR_LIST_VIEW, &visible, 0);
    const int rows = pv_grid_rows();
    int first = std::clamp(s.options.words[14], 1, std::max(rows, 1));
    if (visible > 0 && rows - first + 1 < visible) first = std::max(rows - visible + 1, 1);
    UI_uiapi_ListSetPosition(s.cells, first);
  }

  UI_uiapi_MapObject(s.window);

  mqvd_pagelist_close(kPvType);
  mqvd_pvlist_reset(s.cells);
  if (s.result == 1) {
    *location = s.location;
    *criteria = s.criteria;
    options->words[14] = s.options.words[14];
  }
  MQVD_mqvd_parwin_pop();
  s.window = nullptr;
  return s.result;
}

}  // extern "C"
