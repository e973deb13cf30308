// The members menu (menu 6) of the parts submenu: elements added to the
// active part or taken out of their part, parts moved under another part
// (part_moves.h), and the end of the active part's sharing.  Each command
// keeps its change open while the operator looks at it (attention 4 flips
// between the change and the former state) and settles it when it ends.
#ifndef TARVEX_PARTSFN_COMMANDS_MEMBERS_MENU_H
#define TARVEX_PARTSFN_COMMANDS_MEMBERS_MENU_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The scratch model that keeps the drawing while a change copies
// parametric data.
constexpr int32_t kPartsScratchModel = 7001;

// Menu 6: 5 a pending pick the menu does not own, 6 the end.
int32_t parts_members_menu(int32_t* refusal);

// Row 2 item 1: the elements chosen (the temporary group taken as a
// preselection, or one pick) join the active part in part mode or leave
// their part.  Attention 4 executes the change and then flips between it
// and the former elements; the change is committed when the command ends
// with it shown and taken back otherwise.  0, 5, 6, another attention, or
// the answer of a general error dialog.
int32_t parts_edit_members(int32_t row, int32_t item, int32_t* refusal);

// Row 2 item 4: attention 4 marks (and again unmarks) the end of the
// active part's sharing; when the command ends with the mark set, the
// part's header leaves its set.  25 refused (7/312 outside part mode or
// not shared, 7/313 its owner is shared, 7/309 a use is marked), else 5,
// 6 or another attention.
int32_t parts_end_sharing(int32_t row, int32_t item, int32_t* refusal);

// The members of the set the part header lies in, 1 without a set.
int32_t parts_header_set_members(const ElemPtr* header);

// The nesting an element brings into a part: a detail's from its detail,
// a symbol's 1, 0 for any other element.
int32_t parts_nesting_brought(const ElemPtr* element);

}  // extern "C"

#endif
