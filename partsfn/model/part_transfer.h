// Transfer of parts between models through coreutil's mailbox: a part (or
// a whole view) of any loaded model is collected, put into the mailbox and
// read back under a parent of the target model, every part header and
// detail created anew and the attributes set again.  The caller moves the
// new part element to its placement afterwards.
#ifndef TARVEX_PARTSFN_MODEL_PART_TRANSFER_H
#define TARVEX_PARTSFN_MODEL_PART_TRANSFER_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_model.h"

extern "C" {

// Mode 1 saves the target model as scratch model 7001 before the elements
// are read back and restores it on failure; mode 2 leaves that to the
// caller.  Detail mode 2 makes every detail again as a reference-drawing
// view.  0; 212 when the collection fails or the backup cannot be saved;
// 11 when the target parent lies inside the source; 100 when a part,
// detail or element cannot be made; the code of a failing mailbox call.
int32_t C_parts_transfer(int32_t mode, int32_t detail_mode, const ElemPtr* source, const ElemPtr* target_parent,
                         ElemPtr* new_part);
// Copies a part element (or the part of a detail placement) within the
// active model under the target parent; the results of the transfer.  A
// failure erases what was made.
int32_t C_parts_copypart(const ElemPtr* source, const ElemPtr* target_parent, ElemPtr* new_part);
// A part header of the kind and its part element under the parent; the
// header is erased again when the element cannot be made.
int32_t C_parts_ctsbpart(int32_t kind, const ElemPtr* parent, const PlacementAxis* axis, ElemPtr* part);
// Moves the part and every part nested in it from one point to another
// (the part element's placement too) and gives the part element back; the
// check's code, 212 when the nesting cannot be listed.
int32_t C_parts_translpa(const ElemPtr* part, const double* from, const double* to, ElemPtr* out);
// Moves the elements of one part header from one point to another: all but
// curves first, then the curves; members of a compound go with it.
int32_t parts_move_header_elems(const double* from, const double* to, const ElemPtr* header);
// Run on every element read back by a transfer: the parent set the model
// holds lets go of its members, each getting its tenth characteristics word
// back as its colour.
int32_t parts_transfer_fixup(const ElemPtr* element);

}  // extern "C"

#endif
