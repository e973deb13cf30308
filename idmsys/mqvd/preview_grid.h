// The frame of the two selection dialogs with previews (models of a server
// location, drawing files of a client directory): the window's thumbnail
// grid listed through the paged list, the selected cells written into the
// caller's selection buffer, OK, Cancel and the double pick, the help, and
// the first visible grid row kept in an options word.  What differs -- the
// location, its labels and how a cell becomes a record -- stays with each
// dialog.
#ifndef TARVEX_IDMSYS_MQVD_PREVIEW_GRID_H
#define TARVEX_IDMSYS_MQVD_PREVIEW_GRID_H

#include <cstdint>
#include <vector>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/thumbnails.h"
#include "platform/uikit/uikit.h"

namespace mqvd {

// What tells the two dialogs apart in the frame.
struct GridSpec {
  int window;
  int type;         // the paged list's records: IDM_REC_X or IDM_REC_XC
  int count_label;  // the number listed
  int state_label;  // whether criteria are in force
  int help;
  int view_word;    // the options word keeping the first visible grid row
  // Writes the cell at a position as a record of the buffer's type (the
  // short or extended form of `type`); false when it cannot.
  bool (*write_cell)(IdmMemArray* cursor, int type, int position);
  // The objects with their handlers: OK, Cancel, the grid, the location's
  // button and field (enabled only when the options allow locating), the
  // pattern and the criteria.
  ButtonHandler handlers[7];
};
enum { kGridOk, kGridCancel, kGridCells, kGridLocateButton, kGridLocateField };

struct PreviewGrid {
  const GridSpec* plan = nullptr;
  int32_t* words = nullptr;  // the dialog's working options
  const void* location = nullptr;
  const IdmSearchCriteria* criteria = nullptr;
  int resource = 0;
  UiObject* window = nullptr;
  UiObject* cells = nullptr;
  IdmMem* selection = nullptr;
  int count = 0;
  int result = 0;
  MqvdThumbList drawing{};
};

// Finds the window (false without one) and its cells, registers the
// plan's handlers with the client, the cells' drawing (names get the
// extension) and the help on the window and on the Help object, enables
// the location's objects when locatable and sets the grid's selection
// mode.
bool open_grid(PreviewGrid* grid, const GridSpec& plan, int32_t* words, const void* location,
               const IdmSearchCriteria* criteria, const char* extension, IdmMem* selection, void* client,
               bool locatable, int selection_mode);
UiObject* grid_object(const PreviewGrid& grid, int number);
// The criteria state label after the criteria.
void grid_criteria_state(const PreviewGrid& grid);
// The data manager's last error shown over the dialog.
void grid_show_error(const PreviewGrid& grid);
// Lists the location into blank cells and names the first page; false
// (the error shown) when it cannot be listed.  grid_relist closes the
// earlier list and empties the cells first.
bool grid_list(PreviewGrid* grid);
bool grid_relist(PreviewGrid* grid);
// The first visible grid row from the view word, the last rows kept at
// the bottom when fewer than a view lie below it.
void grid_restore_view(const PreviewGrid& grid);
// The selected cells' positions, ascending.
std::vector<int> grid_selected(const PreviewGrid& grid);
// Writes the cells from the start of the selection buffer; true when every
// one was written.
bool grid_take(PreviewGrid* grid, const std::vector<int>& positions);
// Closes the dialog with the result; grid_done keeps the first visible row
// in the view word and closes with 1.
void grid_close(PreviewGrid* grid, int result);
void grid_done(PreviewGrid* grid);
// With a single cell listed whose name begins with the prefix (of length
// n, at least 1), takes it and closes.
void grid_take_sole(PreviewGrid* grid, const char* prefix, size_t n);
// OK takes the selected cells; a double pick on the first selected cell
// takes that one.
void grid_ok(PreviewGrid* grid);
void grid_pick(PreviewGrid* grid, const UiEvent* event);
// Maps the dialog; when it returns closes the list and empties the cells.
void grid_run(PreviewGrid* grid);
// Pops the dialog off the parent stack; the result.
int grid_end(PreviewGrid* grid);

}  // namespace mqvd

#endif
