// The placement values the place, copy and reference-part commands share:
// the key-in of scale, angle and z value (or import mode, which takes them
// from the part itself), the check of a new part id, and the z-value
// command of one part.
#ifndef TARVEX_PARTSFN_COMMANDS_PLACEMENT_VALUES_H
#define TARVEX_PARTSFN_COMMANDS_PLACEMENT_VALUES_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "platform/coreutil/coreutil.h"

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

// The placement of one part element: an origin picked, indicated or keyed
// takes the axis of the current view turned and scaled by the placement
// values (import mode: the part's own direction and scale).  Type 2 lets
// attention 4 drop the part (hidden, its delete mark set; erased when the
// step ends dropped).  With ask_id a new id is keyed first into *id.  Out:
// the part's contour switch, its z value (the placement value's with a
// contour), the placement in *axis and 1 in *contour_flag for a part with
// a contour.  0 when a position was given, else the attention that ended
// it (*axis then the part's own placement).
int32_t parts_placement_params(int32_t type, int32_t ask_id, const ElemPtr* part, int32_t* refusal, PartId* id,
                               int32_t* contour_switch, double* z, PlacementAxis* axis, int32_t* contour_flag);
// The id key-in of parts_placement_params: a keyed id that passes
// parts_id_check (attention 4 there keeps it as it is) into *id; type 2
// also lets attention 4 toggle *drop.  0, or the attention that ended it.
int32_t parts_id_keyin(int32_t type, const ElemPtr* part, PartId* id, int32_t* drop, int32_t* refusal);
// The latest key-in read as a position in the axis's coordinates into
// origin (model coordinates): two numbers, or one with the second asked
// for (7/82); an empty text is the axis origin (*empty 1).  0 with a
// position; 2 cancelled, or a text (first or second) that gives no
// number (refusal 7/31); while the second
// number is asked, a pick of the menu item of row and item (row 0: none)
// answers 1 (ask again) and of another one 5, any other attention but a
// key-in is the answer.
int32_t parts_position_keyin(int32_t row, int32_t item, const double* axis, double* origin, int32_t* empty,
                             int32_t* refusal);

// The z-value command for one part: keyed values are stored as its z
// value until attention 4 (0); a pick of its own item prompts again, of
// another item 5; 6 and other attentions end it; a failure to store ends
// it through the general error dialog (its answer).
int32_t C_parts_mnheight(const ElemPtr* part, int32_t row, int32_t item, int32_t* refusal);

}  // extern "C"

// The traversal of a placement: every model instance, class 1 only, in
// every view (all_views 1) or the current one; put back as it was when
// the placement ends.
struct PartsPlacementTraversal {
  explicit PartsPlacementTraversal(int32_t all_views) {
    C_mltmi_mistrv(1);
    C_mgoper_rsttrv(1);
    C_mltmi_mitrvs(3, 0, 1);
    C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, all_views);
  }
  ~PartsPlacementTraversal() {
    C_mgoper_rsttrv(2);
    C_mltmi_mistrv(2);
  }
};

#endif
