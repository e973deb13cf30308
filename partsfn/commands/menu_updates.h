// The parts menus and the menu bar brought up to date with the model's
// state on every pass, the display options shown as the chosen items of
// their rows, and the busy indicator of long operations.  The model layer
// calls C_parts_dsblmenu, C_parts_chngmenu and C_parts_busycurs through
// partsfn/model/upper_calls.h.
#ifndef TARVEX_PARTSFN_COMMANDS_MENU_UPDATES_H
#define TARVEX_PARTSFN_COMMANDS_MENU_UPDATES_H

#include <cstdint>

#include "partsfn/model/upper_calls.h"

extern "C" {

// The parts items of the menu bar (group 128, items 32 to 38) by the state
// of the active model instance; the first use marks the parts initialised
// (the library location from the drawing manager's configuration), and a
// change of model instance clears the search log.
int32_t C_parts_dsblmbar(void);
// Op 21 greys and 11 enables one item (-2: every item of the row) of the
// current menu; any other op does nothing.  0.
int32_t C_parts_graymenu(int32_t op, int32_t row, int32_t item);

// The busy kinds.
enum PartsBusyKind : int32_t {
  PARTS_BUSY_WINDOW = 10,
  PARTS_BUSY_DRAWING_CALL = 20,
  PARTS_BUSY_DRAWING_FILE = 30,
  PARTS_BUSY_LIBRARY_PLACE = 40,
  PARTS_BUSY_PART_FILE = 50,
  PARTS_BUSY_LIBRARY_UPDATE = 60,
  PARTS_BUSY_REFERENCE_REBUILD = 70,
  PARTS_BUSY_APPLICATION_DATA = 80,
};

}  // extern "C"

#endif
