// How parts are shown: the window cleared and redrawn, a part's contour
// alone or all contours one by one, the active part isolated, the parts
// nested in a part dimmed or highlighted, part colours, show codes applied
// to lists, and parts brightened while the operator picks.
#ifndef TARVEX_PARTSFN_MODEL_PART_DISPLAYS_H
#define TARVEX_PARTSFN_MODEL_PART_DISPLAYS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Flags of C_parts_wdwssr beside the mode in the low 16 bits: 1 redraws
// the view, 2 exposes the current model, 3 exposes every model.
enum PartsWindowFlag : int32_t {
  PARTS_WDW_CLEAR = 0x10000,   // clear the window first (modes 1 to 3)
  PARTS_WDW_REDRAW = 0x20000,  // then redraw by the mode
};
void C_parts_wdwssr(int32_t flags);

// The contour of one part alone (2022 when it has none), and its end (0
// when no contour is shown).
int32_t parts_show_contour(const ElemPtr* header);
int32_t parts_end_contour(const ElemPtr* header);
// The contours of every part of the current model, one contour after the
// other (global value 10 names the one drawn), and their end.
int32_t C_parts_shocntal();
int32_t C_parts_rstcntal();

// Modes 2 and 4 dim, 1 and 3 restore; modes 1 and 2 also redraw; 10 for
// another mode.  Everything outside the part; the members of the parts
// nested in it.
int32_t parts_isolate_display(int32_t mode, const ElemPtr* part);
int32_t parts_nested_members_display(int32_t mode, const ElemPtr* part);
// Mode 2 highlights the parts nested in the part (dimming their members),
// mode 1 ends it; 10 for another mode.
int32_t parts_nested_display(int32_t mode, const ElemPtr* part);
// 1 switches the part colours on, 2 off, any other value keeps the state;
// the menu shows it and the model is exposed again.
int32_t parts_set_partcolor(int32_t mode);
// Redraws every element of traversal classes 2, 3 and 4.
int32_t parts_redisplay_all();
// A show code on every element of element list 2, or of the sub-temporary
// group: C_mgrpl_sho up to type 3010, the utility state code + 5 for the
// data elements.
int32_t parts_list_show(int32_t code);
int32_t parts_tmpgrp_show(int32_t code);

// Brightens (2) or unbrightens (1) a part in the current view or detail;
// 21 for a part elsewhere, 10 for another mode, the check's code.
int32_t C_parts_brtparts(int32_t mode, const ElemPtr* part);
// Brightens (2) or unbrightens (1) the shown members of a part for a
// pick (a marked part: its part element alone); a class filter other than
// 0 takes only parts of that class.
int32_t C_parts_paelmbrt(int32_t mode, int32_t class_filter, const ElemPtr* header);
// C_parts_paelmbrt for every part of the sub-temporary group, and the
// group's release (own parts unbrightened, the group emptied).
int32_t parts_tmpgrp_bright(int32_t mode);
int32_t parts_tmpgrp_release();

}  // extern "C"

#endif
