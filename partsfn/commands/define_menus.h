// The define menu (menu 3) and the change-placement menu (menu 4) of the
// parts submenu, with the items they share: the part's id, its placement
// and its library settings.
#ifndef TARVEX_PARTSFN_COMMANDS_DEFINE_MENUS_H
#define TARVEX_PARTSFN_COMMANDS_DEFINE_MENUS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Menu 3: new own parts under the active part's header (part mode) or the
// current view, each asked for its id and then its placement; a part
// lacking either is erased, a complete one made active, and attention 4
// takes a complete one back (7/327).  0 when refused on entry (7/311 or
// 7/35) or done, 5 a pending pick the menu does not own, 6 the end, or the
// answer of the general error dialog when a part cannot be made.
int32_t parts_define_menu(int32_t* refusal);

// Menu 4 on the active part (made active first as menu 5 does): 5 a
// pending pick the menu does not own, 6 the end, else the refusal of the
// entry (28, 17 or 15).
int32_t parts_placement_menu(int32_t* refusal);

// The part id item (row 2 item 1) of menus 3 and 4: the part's id handed
// back for editing until a keyed id passes parts_id_check and is stored.
// 0 stored, 5 a pick of another item, 6 or another attention, or the
// answer of the general error dialog when the id cannot be stored.
int32_t parts_part_id(int32_t row, int32_t item, const ElemPtr* part, int32_t* refusal);

// The placement item (row 2 item 2) of menu 3 or 4 (`menu`): an origin by
// a point pick, an indicated position or a keyed position, with scale and
// angle (attention 4 keys them in), written to the part element and to
// the origin element its header holds.  *placed is set once a placement
// was applied.  0, 12 for a parametric part in menu 4 (7/349), 5 a pick of
// another item, 6 or another attention.
int32_t parts_part_place(int32_t menu, int32_t row, int32_t item, const ElemPtr* part, int32_t* placed,
                         int32_t* refusal);

// The library settings item (row 3 item 1) of menus 3 and 4: the part's
// library window, from which attention 4 chooses the import library.  0,
// 10 when the system file does not offer library settings, 41 for a part
// that is gone or has a blank id (refusal 7/310), the read error of its
// id, 6 when the general error dialog ended the command, or the window's
// result (its message shown and kept in the refusal word).
int32_t parts_library_settings(int32_t row, int32_t item, const ElemPtr* part, int32_t* refusal);

}  // extern "C"

#endif
