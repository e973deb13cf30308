// The placement values the place, copy and reference-part commands share:
// the key-in of scale, angle and z value (or import mode, which takes them
// from the part itself), the check of a new part id, and the z-value
// command of one part.
#ifndef TARVEX_PARTSFN_COMMANDS_PLACEMENT_VALUES_H
#define TARVEX_PARTSFN_COMMANDS_PLACEMENT_VALUES_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_ids.h"

extern "C" {

// The smallest scale a key-in may give.
constexpr double kPartsSmallestScale = 0.001;

// Asks until the id is neither blank (7/324, refusal 7/310) nor used by
// another part (7/324, refusal 7/325), the operator editing it between
// checks.  old_id is the part's id before the change (blank for a new
// part): keeping it passes unless more parts carry it than the set above
// the part's header has members.  0 with the id passed (normalised to the
// lengths 16 and 4), or the attention other than a key-in that ended it.
int32_t parts_id_check(const ElemPtr* part, const PartId* old_id, PartId* id, int32_t* refusal);

// Hands an id back to the operator for editing: in Japanese in its
// double-byte form, otherwise as it is when every character has a
// double-byte form (else not at all).
void parts_id_edit(const char* text, int32_t length);
// The latest key-in of up to 42 characters in single-byte form, split
// into *id: 1, or 0 when it was cancelled or is no id.
int32_t parts_id_read(PartId* id);

// The key-in of the three values, started by the menu item of row and
// item: "D" or "d" turns import mode on; up to three comma-separated
// numbers set scale, angle and (with_z) z value and turn import mode off;
// attention 4 resets the three values and ends import mode.  show_given
// shows the given values in import mode.  0 when values were taken or
// reset, 5 (a pick of another item) or 6, or the attention that ended it.
int32_t parts_params_keyin(int32_t row, int32_t item, int32_t show_given, int32_t with_z, double scale,
                           double angle, double z, int32_t* refusal);

// The z-value command for one part: keyed values are stored as its z
// value until attention 4 (0); a pick of its own item prompts again, of
// another item 5; 6 and other attentions end it; a failure to store ends
// it through the general error dialog (its answer).
int32_t C_parts_mnheight(const ElemPtr* part, int32_t row, int32_t item, int32_t* refusal);

}  // extern "C"

#endif
