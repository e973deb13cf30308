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

// The move step: parts of the temporary group (attention 0), picked or
// keyed (attention 1 or 3) or in the tree window (attention 5, the
// window opens at once) are chosen with the parts nested in them;
// attention 4 hangs them under target (a part header or the view) and
// back.  *attention holds the last attention on the way out; *last_part
// (may be null) the part picked or keyed last.  0 when a preselection
// chose nothing, 28 when nothing is left chosen, 1 a pick outside every
// part, 5, 6, or a failure's code.  A move is final when the step ends.
int32_t parts_move_selection(int32_t* refusal, int32_t* attention, const ElemPtr* view, const ElemPtr* target,
                             ElemPtr* last_part);

}  // extern "C"

#endif
