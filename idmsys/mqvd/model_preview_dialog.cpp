/*
 * Runs the model selection dialog that shows models as a grid of previews. The handlers change the
 * location or the search criteria held in g_pv, refresh the labels and have the shared grid code
 * list the models again. kPvSpec ties this dialog's objects, handlers and cell writer to that grid
 * code, which also runs the window. The caller's location and criteria are copied in after the
 * grid is opened and copied back only when the result is 1, so a cancelled dialog leaves them as
 * they were.
 */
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
#include "idmsys/mqvd/preview_grid.h"
#include "idmsys/mqvd/search_dialog.h"
#include "idmsys/mqvd/thumbnails.h"

namespace {

constexpr int kPvRefused = 186;  // data manager code of a refused location

struct PvState {
  IdmModelS location{};
  IdmSearchCriteria criteria{};
  MqvdModelSelOptions options{};
  mqvd::PreviewGrid grid;
};

PvState g_pv;

UiObject* pv_obj(int n) { return mqvd::grid_object(g_pv.grid, n); }
void pv_set(int n, int attr, int value) { UI_uiapi_VaSetValues(pv_obj(n), attr, value, 0); }
// True for a volume whose host type has the GXS or WDS bit; the criteria button is disabled for
// these.
bool pv_gx(int vol) { return (IDM_idm_vvtbl_vvtype(vol, 0) & (IDM_HOST_GXS | IDM_HOST_WDS)) != 0; }

bool pv_relist() { return mqvd::grid_relist(&g_pv.grid); }

// The location is set before the fill so that the pattern is completed for the current location.
// Without the name option the pattern is left as it is.
void pv_complete_pattern() {
  IDM_idm_system_setpnfield(&g_pv.location);
  if ((g_pv.criteria.options & IDM_SEARCH_NAME) == 0) return;
  char completed[kIdmPnTextMax + 1] = {};
  idm_system_pnfill(g_pv.criteria.name, completed);
  std::snprintf(g_pv.criteria.name, sizeof g_pv.criteria.name, "%s", completed);
}

// Brings everything that depends on the location up to date. The pattern is completed before it is
// labelled and listed, so the field shows the same pattern the listing uses.
bool pv_new_location() {
  mqvd_label_hostkind(pv_obj(MQVD_MDLSELPV_HOSTKIND), &g_pv.location);
  pv_set(MQVD_MDLSELPV_CRITERIA, UI_ATTR_ENABLED, !pv_gx(g_pv.location.vol));
  pv_complete_pattern();
  mqvd_label_pattern(pv_obj(MQVD_MDLSELPV_PATTERN), &g_pv.location, &g_pv.criteria);
  return pv_relist();
}

// The cell's model as a record of the selection buffer's type, written at
// the cursor; false for another type or a cell that cannot be read.
bool pv_write_cell(IdmMemArray* cursor, int type, int position) {
  IdmModelX rec{};
  if ((type != IDM_REC_S && type != IDM_REC_X) || !mqvd_pvlist_getname(g_pv.grid.cells, position, type, &rec))
    return false;
  // The extended record begins with the short one, so a single buffer and this pointer serve both
  // types.
  IdmModelS* s = &rec.s;
  // Volume, group and user come from the dialog's current location, not from the cell.
  s->vol = g_pv.location.vol;
  std::memcpy(s->group, g_pv.location.group, sizeof s->group);
  std::memcpy(s->user, g_pv.location.user, sizeof s->user);
  return (type == IDM_REC_S ? IDM_idm_memarray_writes(cursor, s, 1) : IDM_idm_memarray_writex(cursor, &rec, 1)) == 1;
}

void pv_on_ok(UiObject*, UiEvent*, void*) { mqvd::grid_ok(&g_pv.grid); }
void pv_on_cancel(UiObject*, UiEvent*, void*) { mqvd::grid_close(&g_pv.grid, 0); }
void pv_on_activate(UiObject*, UiEvent* ev, void*) { mqvd::grid_pick(&g_pv.grid, ev); }

void pv_on_group(UiObject*, UiEvent*, void*) {
  MqvdGrpselOptions grp{};
  std::memcpy(&grp, &g_pv.options.words[4], sizeof grp);
  // The group dialog works on a copy, so the location changes only when it answers 1.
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
    // An emptied field is no new location: the current one is written back into it.
    mqvd_label_location(field, &g_pv.location);
    return;
  }
  char vol[IDM_PARSE_VOLUME_SIZE] = {}, group[IDM_PARSE_GROUP_SIZE] = {}, user[IDM_PARSE_USER_SIZE] = {};
  if (idm_parse_volgrpusr(typed, vol, group, user) == 0) return;
  IdmModelS copy = g_pv.location;
  // Parts that were not typed keep their current value, so entering only a user stays on the same
  // volume and group.
  if (vol[0] != '\0') copy.vol = static_cast<uint8_t>(IDM_idm_vvtbl_vvfind(vol));
  if (group[0] != '\0') std::memcpy(copy.group, group, sizeof copy.group);
  if (user[0] != '\0') std::memcpy(copy.user, user, sizeof copy.user);
  // A volume number of 0 is refused, and so is a GXS or WDS volume when option word 8 is 3. The
  // current location stays in force.
  if (copy.vol == 0 || (g_pv.options.words[8] == 3 && pv_gx(copy.vol))) {
    mqvd_msg_show(mqvd_msg_from_idm(kPvRefused), g_pv.grid.window);
    return;
  }
  g_pv.location = copy;
  // The field is rewritten in its full form only after the new listing succeeded.
  if (pv_new_location()) mqvd_label_location(field, &g_pv.location);
}

void pv_on_pattern(UiObject* field, UiEvent*, void*) {
  const char* typed = nullptr;
  UI_uiapi_VaGetValues(field, UI_ATTR_FIELD_TEXT, &typed, 0);
  const bool empty = typed == nullptr || typed[0] == '\0';
  char templ[21] = {};
  const bool completed = mqvd_mdlsel_pattern(empty ? "*" : typed, &g_pv.criteria, templ) != 0;
  // An empty field was read as "*"; dropping the name option then keeps the name from counting as
  // a criterion.
  if (empty) g_pv.criteria.options &= ~IDM_SEARCH_NAME;
  UI_uiapi_VaSetValues(field, UI_ATTR_FIELD_TEXT, g_pv.criteria.name, 0);
  mqvd::grid_criteria_state(g_pv.grid);
  // The sole match is looked for only when the typed text was completed, and only after relisting,
  // since it has to come from the new cells.
  if (pv_relist() && completed) mqvd::grid_take_sole(&g_pv.grid, templ, std::strlen(templ));
}

void pv_on_criteria(UiObject*, UiEvent*, void*) {
  if (MQVD_mqvd1_search_dialog(0, &g_pv.criteria) != 1) return;
  mqvd_label_pattern(pv_obj(MQVD_MDLSELPV_PATTERN), &g_pv.location, &g_pv.criteria);
  mqvd::grid_criteria_state(g_pv.grid);
  pv_relist();
}

constexpr mqvd::GridSpec kPvSpec = {
    MQVD_MDLSELPV_WINDOW, IDM_REC_X, MQVD_MDLSELPV_COUNT, MQVD_MDLSELPV_CRITERIA_STATE, MQVD_MDLSELPV_HELP, 14,
    pv_write_cell,
    {{MQVD_MDLSELPV_OK, pv_on_ok}, {MQVD_MDLSELPV_CANCEL, pv_on_cancel}, {MQVD_MDLSELPV_CELLS, pv_on_activate},
     {MQVD_MDLSELPV_GROUP, pv_on_group}, {MQVD_MDLSELPV_LOCATION, pv_on_location},
     {MQVD_MDLSELPV_PATTERN, pv_on_pattern}, {MQVD_MDLSELPV_CRITERIA, pv_on_criteria}}};

}  // namespace

extern "C" {

int MQVD_mqvd_mdlselpv(MqvdModelSelOptions* options, IdmModelS* location, IdmSearchCriteria* criteria,
                       MqvdSelCallback, IdmMem* selection) {
  if (options == nullptr || location == nullptr || criteria == nullptr || selection == nullptr) return 0;
  // Clears whatever an earlier run left behind. The state is global because the handlers reach it
  // without an argument, so only one such dialog can run at a time.
  g_pv = PvState{};
  PvState& s = g_pv;
  mqvd::PreviewGrid& g = s.grid;
  const bool locatable = options->words[4] != 0 || options->words[5] != 0 || options->words[6] != 0;
  // The grid gets the addresses of the dialog's own copies, which are still empty here; they are
  // filled in place below, before the first listing.
  if (!mqvd::open_grid(&g, kPvSpec, s.options.words, &s.location, &s.criteria, "", selection, nullptr, locatable,
                       (options->words[1] & 2) ? 0 : 2))
    return 0;

  mqvd_win_open(MQVD_MDLSELPV_WINDOW, g.window);

  s.location = *location;
  s.criteria = *criteria;
  pv_complete_pattern();
  s.options = *options;
  // Zero or a negative value becomes 1; a larger one is kept.
  s.options.words[14] = std::max(s.options.words[14], 1);

  mqvd_label_location(pv_obj(MQVD_MDLSELPV_LOCATION), &s.location);
  mqvd_label_pattern(pv_obj(MQVD_MDLSELPV_PATTERN), &s.location, &s.criteria);
  mqvd_label_hostkind(pv_obj(MQVD_MDLSELPV_HOSTKIND), &s.location);
  mqvd::grid_criteria_state(g);
  pv_set(MQVD_MDLSELPV_CRITERIA, UI_ATTR_ENABLED, !pv_gx(s.location.vol));

  mqvd_pvlist_reset(g.cells);
  // The earlier view is restored only over a listing that succeeded.
  if (mqvd::grid_list(&g)) mqvd::grid_restore_view(g);

  mqvd::grid_run(&g);
  if (g.result == 1) {
    *location = s.location;
    *criteria = s.criteria;
    // Of the options only this word goes back to the caller.
    options->words[14] = s.options.words[14];
  }
  return mqvd::grid_end(&g);
}

}  // extern "C"
