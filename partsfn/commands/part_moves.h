// Parts moved under another part, and details, symbols and compound texts
// turned into parts: item 2 of row 2 of the members menu.  A move or a
// conversion stays open (attention 4 flips it) until the next choice or
// the end of the command, and is then settled.
#ifndef TARVEX_PARTSFN_COMMANDS_PART_MOVES_H
#define TARVEX_PARTSFN_COMMANDS_PART_MOVES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The command of the menu item of row and item: 0, 5, 6 or the answer of
// a general error dialog.
int32_t parts_move_parts(int32_t row, int32_t item, int32_t* refusal);

}  // extern "C"

#endif
