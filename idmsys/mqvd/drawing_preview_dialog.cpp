#include "idmsys/mqvd/drawing_preview_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/location_parse.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/directory_dialog.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/thumbnails.h"

namespace {

constexpr int kQvdpvType = IDM_REC_XC;  // the paged list's records
constexpr int kQvdpvNoHost = 200;       // message of a host without a path volume

struct QvdpvState {
  int resource = 0;
  UiObject* window = nullptr;
  UiObject* cells = nullptr;
  IdmModelSC location{};
  IdmSearchCriteria criteria{};
  MqvdDrawingSelOptions options{};
  IdmMem* selection = nullptr;
  int count = 0;
  int result = 0;
  std::string extension;
  MqvdThumbList drawing{};
};

QvdpvState g_qvdpv;

UiObject* qvdpv_obj(int n) { return UI_uiapi_FindObjectByWin(g_qvdpv.window, n); }
void qvdpv_set(int n, int attr, int value) { UI_uiapi_VaSetValues(qvdpv_obj(n), attr, value, 0); }

int qvdpv_grid_rows() { return mqvd_thumb_grid_rows(g_qvdpv.cells, g_qvdpv.count); }
int qvdpv_first_shown() { return mqvd_list_first_shown(g_qvdpv.cells); }
bool qvdpv_selected(int position) { return mqvd_thumb_selected(g_qvdpv.cells, position) != 0; }
std::vector<int> qvdpv_selected_cells() {
  std::vector<int> out;
  for (int p = 1; p <= g_qvdpv.count; ++p)
    if (qvdpv_selected(p)) out.push_back(p);
  return out;
}
void qvdpv_deselect_all() { mqvd_thumb_deselect_all(g_qvdpv.cells, g_qvdpv.count); }

void qvdpv_criteria_state() {
  const char* s = UI_uiapi_FindStringById(g_qvdpv.resource, g_qvdpv.criteria.options != 0 ? 360 : 361);
  UI_uiapi_VaSetValues(qvdpv_obj(MQVD_QVDSELPV_CRITERIA_STATE), UI_ATTR_LABEL, s ? s : "", 0);
}
void qvdpv_show(int code) { mqvd_msg_show(mqvd_msg_from_idm(code), g_qvdpv.window); }

void qvdpv_pattern_with_ext(const std::string& text) {
  std::snprintf(g_qvdpv.criteria.name, sizeof g_qvdpv.criteria.name, "%s%s", text.c_str(),
                g_qvdpv.extension.c_str());
}

bool qvdpv_relist() {
  QvdpvState& s = g_qvdpv;
  mqvd_pagelist_close(kQvdpvType);
  mqvd_pvlist_reset(s.cells);
  if (!mqvd_pagelist_open(qvdpv_obj(MQVD_QVDSELPV_COUNT), kQvdpvType, &s.location, &s.criteria, &s.count)) {
    s.count = 0;
    qvdpv_show(IDM_idm_idmerr_get_error(nullptr));
    return false;
  }
  qvdpv_deselect_all();
  mqvd_pvlist_blank(s.cells, s.count);
  if (s.count > 0) mqvd_pvlist_page(s.cells, kQvdpvType, &s.location, 1);
  return true;
}

// The cell's drawing written at the cursor as a record of the buffer's
// type, with the location and the extension.
bool qvdpv_write_cell(IdmMemArray* cursor, int type, int position) {
  IdmModelXC rec{};
  if ((type != IDM_REC_SC && type != IDM_REC_XC) || !mqvd_pvlist_getname(g_qvdpv.cells, position, type, &rec))
    return false;
  IdmModelSC* sc = &rec.sc;
  sc->vol = g_qvdpv.location.vol;
  std::memcpy(sc->path, g_qvdpv.location.path, sizeof sc->path);
  const size_t len = strnlen(sc->name, sizeof sc->name - 1);
  std::snprintf(sc->name + len, sizeof sc->name - len, "%s", g_qvdpv.extension.c_str());
  return (type == IDM_REC_SC ? IDM_idm_memarray_writesc(cursor, sc, 1) : IDM_idm_memarray_writexc(cursor, &rec, 1)) ==
         1;
}

// Writes the cells' drawings from the start of the selection buffer.
bool qvdpv_take(const std::vector<int>& positions) {
  IdmMem* sel = g_qvdpv.selection;
  if (sel == nullptr || (sel->type != IDM_REC_SC && sel->type != IDM_REC_XC)) return false;
  // Records of an earlier use of the buffer do not stay behind the new ones.
  IDM_idm_idmmem_format(sel);
  if (sel->allocated < positions.size() && !IDM_idm_idmmem_reallocate(sel, static_cast<uint32_t>(positions.size())))
    return false;
  IdmMemArray* cursor = IDM_idm_memarray_open(sel);
  if (cursor == nullptr) return false;
  const int type = IDM_idm_memarray_querytype(cursor);
  bool ok = true;
  for (int p : positions)
    if (!(ok = qvdpv_write_cell(cursor, type, p))) break;
  IDM_idm_memarray_close(cursor);
  return ok;
}

void qvdpv_close(int result) {
  g_qvdpv.result = result;
  UI_uiapi_UnmapObject(g_qvdpv.window);
}
void qvdpv_done() {
  g_qvdpv.options.words[11] = qvdpv_first_shown();
  qvdpv_close(1);
}

// The first visible grid row restored from word 11, the last rows kept at
// the bottom when fewer than a view lie below it.
void qvdpv_restore_view() {
  QvdpvState& s = g_qvdpv;
  int visible = 0;
  UI_uiapi_VaGetValues(s.cells, UI_ATTR_LIST_VIEW, &visible, 0);
  const int rows = qvdpv_grid_rows();
  s.options.words[11] = std::min(s.options.words[11], std::max(rows, 1));
  int first = s.options.words[11];
  if (visible > 0 && first + visible - 1 > rows) first = std::max(rows - visible + 1, 1);
  UI_uiapi_ListSetPosition(s.cells, first);
}

}  // namespace

extern "C" {

int mqvd_qvdselpv_relist(void*) { return qvdpv_relist() ? 1 : 0; }

void mqvd_qvdselpv_ok(UiObject*, UiEvent*, void*) {
  const std::vector<int> cells = qvdpv_selected_cells();
  if (!cells.empty() && qvdpv_take(cells)) qvdpv_done();
}

void mqvd_qvdselpv_cancel(UiObject*, UiEvent*, void*) { qvdpv_close(0); }

void mqvd_qvdselpv_pick(UiObject*, UiEvent* ev, void*) {
  if (ev == nullptr || ev->detail != 4) return;
  const std::vector<int> cells = qvdpv_selected_cells();
  const int here = mqvd_thumb_position(g_qvdpv.cells, ev->row, ev->column);
  if (cells.empty() || cells.front() != here) return;
  if (qvdpv_take({here})) qvdpv_done();
}

void mqvd_qvdselpv_dirbutton(UiObject*, UiEvent*, void*) {
  QvdpvState& s = g_qvdpv;
  MqvdDirselOptions dir{};
  dir.words[0] = s.options.words[4];
  IdmModelSC copy = s.location;
  if (MQVD_mqvd_dirsel(&dir, &copy) != 1) return;
  s.location = copy;
  mqvd_label_hostpath(qvdpv_obj(MQVD_QVDSELPV_LOCATION), &s.location);
  qvdpv_relist();
}

void mqvd_qvdselpv_location(UiObject* field, UiEvent*, void*) {
  QvdpvState& s = g_qvdpv;
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  char host[IDM_PARSE_HOST_SIZE] = {}, dir[IDM_PARSE_DIR_SIZE] = {};
  if (typed == nullptr || typed[0] == '\0' || idm_parse_hostdir(typed, host, dir) != 1) {
    mqvd_label_hostpath(field, &s.location);
    return;
  }
  IdmModelSC copy = s.location;
  if (host[0] != '\0') {
    const int vol = CFU_osut_getdrv(host);
    if (vol == 0) {
      qvdpv_show(kQvdpvNoHost);
      return;
    }
    copy.vol = static_cast<uint8_t>(vol);
  }
  if (dir[0] != '\0') {
    std::memset(copy.path, 0, sizeof copy.path);
    std::snprintf(copy.path, sizeof copy.path, "%s", dir);
  }
  s.location = copy;
  qvdpv_relist();
}

void mqvd_qvdselpv_pattern(UiObject* field, UiEvent*, void*) {
  QvdpvState& s = g_qvdpv;
  const std::string text = mqvd_pattern_typed(field, &s.criteria);
  qvdpv_pattern_with_ext(text);
  qvdpv_criteria_state();
  if (!qvdpv_relist() || s.count != 1) return;
  IdmModelXC rec{};
  if (mqvd_pvlist_getname(s.cells, 1, kQvdpvType, &rec) && std::strncmp(rec.sc.name, text.c_str(), text.size()) == 0 &&
      qvdpv_take({1}))
    qvdpv_done();
}

void mqvd_qvdselpv_criteria(UiObject*, UiEvent*, void*) {
  QvdpvState& s = g_qvdpv;
  if (MQVD_mqvd1_search_dialog(1, &s.criteria) != 1) return;
  qvdpv_pattern_with_ext(std::string(s.criteria.name, strnlen(s.criteria.name, sizeof s.criteria.name)));
  mqvd_label_filepattern(qvdpv_obj(MQVD_QVDSELPV_PATTERN), &s.criteria);
  qvdpv_criteria_state();
  qvdpv_relist();
}

int MQVD_mqvd_qvdselpv(MqvdDrawingSelOptions* options, IdmModelSC* location, IdmSearchCriteria* criteria,
                       MqvdSelCallback, IdmMem* selection) {
  if (options == nullptr || location == nullptr || criteria == nullptr || selection == nullptr) return 0;
  g_qvdpv = QvdpvState{};
  QvdpvState& s = g_qvdpv;
  s.resource = mqvd_resource_handle();
  s.window = UI_uiapi_FindWinById(s.resource, MQVD_QVDSELPV_WINDOW);
  if (s.window == nullptr) return 0;
  s.cells = qvdpv_obj(MQVD_QVDSELPV_CELLS);
  s.options = *options;
  s.extension.assign(options->extension, strnlen(options->extension, sizeof options->extension - 1));
  s.drawing.type = kQvdpvType;
  s.drawing.location = &s.location;
  s.drawing.extension = s.extension.c_str();

  void* ctx = &s;
  auto on = [&](int object, int event, UiEventHandler handler, void* client) {
    UI_uiapi_RegisterEventHandler(qvdpv_obj(object), event, handler, client);
  };
  on(MQVD_QVDSELPV_OK, UI_EV_ACTIVATE, mqvd_qvdselpv_ok, ctx);
  on(MQVD_QVDSELPV_CANCEL, UI_EV_ACTIVATE, mqvd_qvdselpv_cancel, ctx);
  on(MQVD_QVDSELPV_DIRECTORY, UI_EV_ACTIVATE, mqvd_qvdselpv_dirbutton, ctx);
  on(MQVD_QVDSELPV_LOCATION, UI_EV_ACTIVATE, mqvd_qvdselpv_location, ctx);
  on(MQVD_QVDSELPV_PATTERN, UI_EV_ACTIVATE, mqvd_qvdselpv_pattern, ctx);
  on(MQVD_QVDSELPV_CRITERIA, UI_EV_ACTIVATE, mqvd_qvdselpv_criteria, ctx);
  on(MQVD_QVDSELPV_CELLS, UI_EV_ACTIVATE, mqvd_qvdselpv_pick, ctx);
  for (int e : {20, 25, 26, 27, 28}) on(MQVD_QVDSELPV_CELLS, e, mqvd_thumb_cell_draw, &s.drawing);
  UI_uiapi_RegisterEventHandler(s.window, UI_EV_HELP, MQVD_mqvd1_HelpCallback, nullptr);
  on(MQVD_QVDSELPV_HELP, UI_EV_ACTIVATE, MQVD_mqvd1_HelpCallback, reinterpret_cast<void*>(intptr_t{1}));
  UI_uiapi_SetHelpValidateCallback(3, MQVD_mqvd1_HelpValidateCallback);
  const bool locatable = options->words[4] != 0 || options->words[5] != 0;
  qvdpv_set(MQVD_QVDSELPV_DIRECTORY, UI_ATTR_ENABLED, locatable);
  qvdpv_set(MQVD_QVDSELPV_LOCATION, UI_ATTR_ENABLED, locatable);
  UI_uiapi_VaSetValues(s.cells, UI_ATTR_LIST_SELMODE, (options->words[1] & 2) ? 0 : 2, 0);

  mqvd_win_open(MQVD_QVDSELPV_WINDOW, s.window);

  s.location = *location;
  s.criteria = *criteria;
  s.options.words[11] = std::max(s.options.words[11], 1);
  s.selection = selection;
  qvdpv_pattern_with_ext((s.criteria.options & IDM_SEARCH_NAME)
                             ? std::string(s.criteria.name, strnlen(s.criteria.name, sizeof s.criteria.name))
                             : std::string("*"));
  mqvd_label_hostpath(qvdpv_obj(MQVD_QVDSELPV_LOCATION), &s.location);
  mqvd_label_filepattern(qvdpv_obj(MQVD_QVDSELPV_PATTERN), &s.criteria);
  qvdpv_criteria_state();
  UI_uiapi_VaSetValues(qvdpv_obj(MQVD_QVDSELPV_EXTENSION), UI_ATTR_LABEL,
                       s.extension.empty() ? "" : s.extension.c_str() + 1, 0);

  if (qvdpv_relist()) qvdpv_restore_view();

  UI_uiapi_MapObject(s.window);

  mqvd_pagelist_close(kQvdpvType);
  mqvd_pvlist_reset(s.cells);
  if (char* dot = std::strrchr(s.criteria.name, '.')) *dot = '\0';
  if (std::string(s.criteria.name).find_first_not_of('*') != std::string::npos)
    s.criteria.options |= IDM_SEARCH_NAME;
  else
    s.criteria.options &= ~IDM_SEARCH_NAME;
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
