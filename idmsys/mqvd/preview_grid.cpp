/*
 * Drives a window that shows models as a grid of preview cells and hands the chosen ones back in a
 * selection buffer. The order is open_grid, then grid_list to fill the cells, grid_run while the
 * window is up, and grid_end for the result. In between, the handlers end the dialog through
 * grid_ok, grid_pick or grid_take_sole, which copy the chosen positions with grid_take and close
 * through grid_done. Cell positions count from 1 and refer to the list opened last.
 */
#include "idmsys/mqvd/preview_grid.h"

#include <algorithm>
#include <cstring>

#include "idmsys/idm/idm_error.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/mqvd/paged_list.h"
#include "idmsys/mqvd/picking_frame.h"

namespace mqvd {

// Stores the caller's pointers without copying what they point to, so the plan, words, location
// and criteria must outlive the dialog. False means that the window was not found, and no handler
// has been registered then.
bool open_grid(PreviewGrid* grid, const GridSpec& plan, int32_t* words, const void* location,
               const IdmSearchCriteria* criteria, const char* extension, IdmMem* selection, void* client,
               bool locatable, int selection_mode) {
  grid->plan = &plan;
  grid->words = words;
  grid->location = location;
  grid->criteria = criteria;
  grid->resource = mqvd_resource_handle();
  grid->window = UI_uiapi_FindWinById(grid->resource, plan.window);
  if (grid->window == nullptr) return false;
  grid->cells = grid_object(*grid, plan.handlers[kGridCells].object);
  grid->selection = selection;
  // The cell handlers get the address of this record, so the grid must not move while its window
  // is in use.
  grid->drawing.type = plan.type;
  grid->drawing.location = location;
  grid->drawing.extension = extension;
  for (const ButtonHandler& b : plan.handlers)
    UI_uiapi_RegisterEventHandler(grid_object(*grid, b.object), UI_EV_ACTIVATE, b.handler, client);
  for (int e : {20, 25, 26, 27, 28})
    UI_uiapi_RegisterEventHandler(grid->cells, e, mqvd_thumb_cell_draw, &grid->drawing);
  attach_help(grid->window, grid_object(*grid, plan.help));
  for (int h : {kGridLocateButton, kGridLocateField})
    UI_uiapi_VaSetValues(grid_object(*grid, plan.handlers[h].object), UI_ATTR_ENABLED, locatable, 0);
  UI_uiapi_VaSetValues(grid->cells, UI_ATTR_LIST_SELMODE, selection_mode, 0);
  return true;
}

UiObject* grid_object(const PreviewGrid& grid, int number) { return UI_uiapi_FindObjectByWin(grid.window, number); }

void grid_criteria_state(const PreviewGrid& grid) {
  const char* s = UI_uiapi_FindStringById(grid.resource, grid.criteria->options != 0 ? 360 : 361);
  UI_uiapi_VaSetValues(grid_object(grid, grid.plan->state_label), UI_ATTR_LABEL, s ? s : "", 0);
}

void grid_show_error(const PreviewGrid& grid) {
  mqvd_msg_show(mqvd_msg_from_idm(IDM_idm_idmerr_get_error(nullptr)), grid.window);
}

// On failure the count is 0, so later loops over the cells do nothing.
bool grid_list(PreviewGrid* grid) {
  if (!mqvd_pagelist_open(grid_object(*grid, grid->plan->count_label), grid->plan->type, grid->location, grid->criteria,
                          &grid->count)) {
    grid->count = 0;
    grid_show_error(*grid);
    return false;
  }
  // Selections are cleared before the new models come in, since a position marked earlier would
  // now stand for another model.
  mqvd_thumb_deselect_all(grid->cells, grid->count);
  mqvd_pvlist_blank(grid->cells, grid->count);
  if (grid->count > 0) mqvd_pvlist_page(grid->cells, grid->plan->type, grid->location, 1);
  return true;
}

// The old list is closed first because one paged list can exist at a time.
bool grid_relist(PreviewGrid* grid) {
  mqvd_pagelist_close(grid->plan->type);
  mqvd_pvlist_reset(grid->cells);
  return grid_list(grid);
}

// The saved value is a row of the grid, not a model position, so the count is converted to grid
// rows before the limits are applied.
void grid_restore_view(const PreviewGrid& grid) {
  scroll_to_kept(grid.cells, grid.words[grid.plan->view_word], mqvd_thumb_grid_rows(grid.cells, grid.count));
}

// The positions come out in rising order; grid_pick relies on this when it looks at the first.
std::vector<int> grid_selected(const PreviewGrid& grid) {
  std::vector<int> out;
  for (int p = 1; p <= grid.count; ++p)
    if (mqvd_thumb_selected(grid.cells, p) != 0) out.push_back(p);
  return out;
}

bool grid_take(PreviewGrid* grid, const std::vector<int>& positions) {
  IdmMem* sel = grid->selection;
  const uint32_t extended = static_cast<uint32_t>(grid->plan->type);
  // The buffer may hold the plan's record type or the one just below it: with plan type 4, types 3
  // and 4 are accepted.
  if (sel == nullptr || (sel->type != extended - 1 && sel->type != extended)) return false;
  // Records of an earlier use of the buffer do not stay behind the new ones.
  IDM_idm_idmmem_format(sel);
  // Any growth happens before the cursor is opened on the buffer.
  if (sel->allocated < positions.size() && !IDM_idm_idmmem_reallocate(sel, static_cast<uint32_t>(positions.size())))
    return false;
  IdmMemArray* cursor = IDM_idm_memarray_open(sel);
  if (cursor == nullptr) return false;
  // The buffer's own type goes to write_cell, as it may be the lower of the two accepted ones.
  const int type = IDM_idm_memarray_querytype(cursor);
  bool ok = true;
  // Stops at the first cell that cannot be written; the cursor is still closed, and false keeps
  // the dialog open.
  for (int p : positions)
    if (!(ok = grid->plan->write_cell(cursor, type, p))) break;
  IDM_idm_memarray_close(cursor);
  return ok;
}

void grid_close(PreviewGrid* grid, int result) {
  grid->result = result;
  UI_uiapi_UnmapObject(grid->window);
}

// Saves the first shown row for grid_restore_view. Closing through grid_close directly leaves the
// saved row as it was.
void grid_done(PreviewGrid* grid) {
  grid->words[grid->plan->view_word] = mqvd_list_first_shown(grid->cells);
  grid_close(grid, 1);
}

// Takes the model without a further press when it is the sole one listed and its name begins with
// the n characters given: "GEAR" with n 4 accepts "GEAR-12". An n of 0 would match any name and is
// refused.
void grid_take_sole(PreviewGrid* grid, const char* prefix, size_t n) {
  if (grid->count != 1 || n == 0) return;
  union {
    IdmModelX x;
    IdmModelXC xc;
  } rec{};
  if (!mqvd_pvlist_getname(grid->cells, 1, grid->plan->type, &rec)) return;
  // The plan's type decides which union member is read for the name.
  const char* name = grid->plan->type == IDM_REC_XC ? rec.xc.sc.name : rec.x.s.name;
  if (std::strncmp(name, prefix, n) == 0 && grid_take(grid, {1})) grid_done(grid);
}

void grid_ok(PreviewGrid* grid) {
  const std::vector<int> cells = grid_selected(*grid);
  if (!cells.empty() && grid_take(grid, cells)) grid_done(grid);
}

void grid_pick(PreviewGrid* grid, const UiEvent* ev) {
  if (ev == nullptr || ev->detail != 4) return;
  const std::vector<int> cells = grid_selected(*grid);
  const int here = mqvd_thumb_position(grid->cells, ev->row, ev->column);
  // The event counts only on the lowest selected cell, and that cell alone is taken: with 3 and 7
  // selected, an event on 3 takes 3 and one on 7 is ignored.
  if (cells.empty() || cells.front() != here) return;
  if (grid_take(grid, {here})) grid_done(grid);
}

// The clean-up after the map call relies on that call returning once grid_close has unmapped the
// window.
void grid_run(PreviewGrid* grid) {
  UI_uiapi_MapObject(grid->window);
  mqvd_pagelist_close(grid->plan->type);
  mqvd_pvlist_reset(grid->cells);
}

// Clears the window pointer, so grid_object must not be used on this grid until it is opened
// again.
int grid_end(PreviewGrid* grid) {
  MQVD_mqvd_parwin_pop();
  grid->window = nullptr;
  return grid->result;
}

}  // namespace mqvd
