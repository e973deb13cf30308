// Reference parts: parts of kind 30 that show the views of another drawing,
// built from the called drawing, emptied, rebuilt with a cache of called
// drawings (a drawing called once however many parts refer to it), a check
// against drawings that refer back to themselves and at most six passes
// for reference parts nested in referenced drawings, and switched between
// full and simplified display under the full-display limit.
#ifndef TARVEX_PARTSFN_MODEL_REFERENCE_PARTS_H
#define TARVEX_PARTSFN_MODEL_REFERENCE_PARTS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_model.h"

extern "C" {

constexpr int32_t kRefCacheSlots = 1000;
constexpr int32_t kRefRebuildPasses = 6;

// Builds a reference part under the parent (of the active model) from the
// views of the source model and places it; mode 1 saves and restores the
// parent's model itself.  0; 10 for a parent in the source model or
// outside the active model; 212, 100, 101 or a transfer's code.
int32_t C_parts_ctrfpart(int32_t mode, int32_t source, const PlacementAxis* axis, const ElemPtr* parent,
                         ElemPtr* part, RefIndex ref);
// Empties every free reference part of the model and marks it; the first
// failing erase's code, else 0.
int32_t C_parts_destryrp(int32_t model);
// Rebuilds the reference parts of the model from their drawings (when
// reference rebuilding is on and the current model holds one); mode 2 is
// silent; volume 0 takes the configured drive.  0, 2001, 212, or the code
// of the first reference part whose creation failed.
int32_t C_parts_rebuldrp(int32_t mode, int32_t model, int32_t volume);
// Kind 1 full, 2 simplified, 3 toggle, 4 full when the limit allows;
// display mode 2 leaves the display, 3 only redraws.  0; 1 for no
// reference part; 2022 for a marked one; 11 when full display is asked at
// the limit.
int32_t C_parts_chgsmsho(int32_t display_mode, int32_t kind, const ElemPtr* part);
// The called-drawing cache: 1 empties it, 2 gives the model of the
// referenced drawing (called when it is not cached), 3 closes every cached
// drawing and empties it.  0, or 1 when the drawing cannot be called.
int32_t parts_refcache(int32_t operation, int32_t volume, const RefIndex* ref, int32_t* model);
// List 1: the headers of the model's reference parts not yet marked in work
// buffer 4.  0 or 212.
int32_t parts_list_refparts(int32_t model);
// Operation 2: 1 when a reference part enclosing the element refers to the
// same drawing, else 0; operation 1 checks nothing (0).
int32_t parts_ref_recursive(int32_t operation, const ElemPtr* part, const RefIndex* ref);

}  // extern "C"

#endif
