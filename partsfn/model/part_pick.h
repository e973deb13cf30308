// The operator's pick of a part, the loop check of a move, key-ins of up
// to three numbers, the sub-temporary group of picked parts, the text
// slots of the description windows and the walk over the free reference
// parts.
#ifndef TARVEX_PARTSFN_MODEL_PART_PICK_H
#define TARVEX_PARTSFN_MODEL_PART_PICK_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Keys and kinds of C_parts_partact.
enum PartsPickKey : int32_t {
  PARTS_PICK_IN_DRAWING = 1,
  PARTS_PICK_BY_ID = 3,
};
enum PartsPickKind : int32_t {
  PARTS_PICK_ACTIVATE = 1,  // an own part, made the active part
  PARTS_PICK_ANY = 2,
  PARTS_PICK_LIBRARY = 3,
  PARTS_PICK_EVEN_HIDDEN = 4,  // any part, also one that is not shown
};
// Takes a part from the latest pick or id key-in.  0 with the part; else a
// refusal (2, 13 to 17, 25, 28, 1, 10), with the previous active part in
// *part.
int32_t C_parts_partact(int32_t key, int32_t kind, ElemPtr* part);
// *flag 1 when the part lies in the target's nesting: it is the target, a
// part the target holds, or a part under a shared use of one the target
// holds; so hanging the target under the part would make a loop.  Also 1
// when the two lie in different models.  0; the checks' codes; 212 when
// the nesting list cannot be built.
int32_t C_parts_ilogmove(const ElemPtr* part, const ElemPtr* target, int32_t* flag);
// The numbers of the latest key-in of up to 80 characters, up to three
// separated by commas: given[i] 1 for each value keyed, values[i] its
// value (defaults 0.0, 1.0 and 0.0 stand for the others).
int32_t parts_keyin_3values(int32_t* given, double* values);
// Every element of the temporary group into the sub-temporary group, a
// split element as its pieces.
int32_t parts_tmpgrp_expand();
int32_t parts_tmpgrp_addsplit(const ElemPtr* element);

// Text slots: 256-byte texts kept by number for the life of the module.
// Operation 1 stores the text under the number, 2 reads it (zeros when
// none is stored).  0; 10 for another operation; 212 when memory runs out.
int32_t parts_textslot(int32_t operation, int32_t number, char* text);

// The walk over the free reference parts of the current model: the
// members of every view, then of every detail, then of every part header
// that is no reference part.  A call with *previous 0/0 starts a walk
// (an unfinished one waits on a stack until it ends); each call gives the
// next free reference part in *next and its container in *view.  The
// pending flags (1: walk that stage) are cleared as the stages end.  0, or
// 11 when the walk has ended (nothing is given).
struct PartsRefWalkState {
  int32_t details_pending;
};
int32_t C_parts_nextrp(int32_t* views_pending, PartsRefWalkState* state, int32_t* headers_pending,
                       ElemPtr* previous, ElemPtr* next, ElemPtr* view);

}  // extern "C"

#endif
