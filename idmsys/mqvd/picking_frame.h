// What the dialogs that pick models or drawing files from a paged list
// share: the rows painted from the list's drawing events, the list of
// picked ones emptied, toggles read and a list scrolled to a kept row.
#ifndef TARVEX_IDMSYS_MQVD_PICKING_FRAME_H
#define TARVEX_IDMSYS_MQVD_PICKING_FRAME_H

#include <cstdint>
#include <string>

#include "platform/uikit/uikit.h"

namespace mqvd {

// Row colours: black, white, yellow, blue.
enum { kRowBlack, kRowWhite, kRowYellow, kRowBlue };

// The drawing set-up of a list (background 0, marker size 1, line width 0
// on the packet when there is one, and the fixed palette); the four row
// colours into colours when it is given.
void row_palette(UiAttributePacket* packet, int32_t* colours);

// One row of a drawing event: its text with the details blanked from
// column 34 on when they are hidden.
struct ListRow {
  UiEvent* ev = nullptr;
  UiDrawContext* ctx = nullptr;
  bool selected = false;
  std::string text;
  const int32_t* colours = nullptr;
  void background() const;
  void draw_text(int colour) const;
  void focus() const;
};
// False when the event has nothing to draw on.
bool open_row(UiEvent* ev, const int32_t* colours, bool details, ListRow* row);
// A row drawn whole unselected (action 1) or its focus frame (action 2):
// true when the event was one of those.
bool paint_plain_row(const ListRow& row);

// Empties the list of picked ones: the application list (with the label of
// the application's text blanked) or the selected list (its count 0).
void reopen_picked(UiObject* picked, bool application, int type, UiObject* app_label, UiObject* count_label);

// Opens the list of picked ones empty (its label as reopen_picked leaves
// it, the application's text empty); false when it cannot be opened, the
// dialog then popped off the parent stack.
bool open_picked(bool application, int type, UiObject* app_label, UiObject* count_label);
// After the dialog: the list of picked ones and the paged list closed and
// the list's rows deleted.
void close_picked(UiObject* picked, bool application, int type, UiObject* list);

// 1 when the toggle is on, else 0.
inline int toggle_on(UiObject* toggle) {
  int on = 0;
  UI_uiapi_VaGetValues(toggle, UI_ATTR_TOGGLE, &on, 0);
  return on ? 1 : 0;
}

// Moves the list's view so that `first` (kept within 1 and the rows) is
// its first row, the last row kept at the bottom when fewer than a view
// lie below it.
void scroll_to_kept(UiObject* list, int first, int rows);

}  // namespace mqvd

#endif
