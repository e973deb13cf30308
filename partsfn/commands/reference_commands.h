// The reference parts menu (menu 23): reference parts placed from a
// drawing named by its drawing id, switched between full display and box
// by pick, and rebuilt from their drawings.
#ifndef TARVEX_PARTSFN_COMMANDS_REFERENCE_COMMANDS_H
#define TARVEX_PARTSFN_COMMANDS_REFERENCE_COMMANDS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/commands/library_location.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_model.h"

extern "C" {

// The referred drawing of the running menu 23.  Cleared whenever the menu
// ends, so that every run asks for the drawing first.
extern PartsKeyedDrawing parts_refpart_remembered;

// Menu 23: the sub-menu loop contract (5 a pending pick, 6 the end, else
// done).
int32_t parts_refpart_menu(int32_t* refusal);
int32_t parts_refpart_dispatch(int32_t form, int32_t row, int32_t item, int32_t* refusal);
// The referred drawing's key-in (the library location command): 0 with
// the drawing remembered, or the command's result.
int32_t parts_refpart_key_drawing(int32_t form, int32_t* refusal);
// Calls the referred drawing, shows its preview while the switch of row 5
// is on, and places reference parts to it until the operator leaves; the
// drawing is closed on every way out.  0, 5, 6, 3001 (the preview closed),
// or a refusal with its message kept in the refusal word.
int32_t parts_refpart_create(int32_t form, int32_t* refusal);
// One reference part to the drawing's model at the axis, under the active
// model's current store element, the new part in *last.  A part that
// cannot be shown fully (the full-display limit) stays, shown as its box
// (7/94).  0, or the creation's code with its message shown.
int32_t parts_refpart_make(int32_t drawing, const PlacementAxis* axis, RefIndex location, ElemPtr* last,
                           int32_t* refusal);
// Row 4 item 1: picked reference parts switched between full display and
// box until the operator leaves; 2045 (7/29) without reference parts.
int32_t parts_refpart_toggle(int32_t* refusal);
// One pick of the switch: the outermost reference part around the picked
// element is switched (7/34 no part, 7/316 no reference part, 7/315
// marked, 7/317 refused); 0, or the part walk's error.
int32_t parts_refpart_toggle_pick(int32_t* refusal);
// Row 4 item 2: every reference part rebuilt on each attention 4 until the
// operator leaves; 2045 (7/29) without reference parts.
int32_t parts_refpart_rebuild(int32_t* refusal);
// One rebuild of the model's reference parts, then full display asked for
// each free one shown as a box, stopping at a marked one (7/337) or a
// refusal (7/94).  The rebuild's result, or the refusal's.
int32_t parts_refpart_rebuild_run(int32_t model, int32_t* refusal);

}  // extern "C"

#endif
