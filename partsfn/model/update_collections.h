// The parts an update or a filing may touch: the top-level parts of the
// model's nesting (work list 0, in tree order) with their subtrees, those
// holding a member of a refused kind left out, collected into work list 1.
#ifndef TARVEX_PARTSFN_MODEL_UPDATE_COLLECTIONS_H
#define TARVEX_PARTSFN_MODEL_UPDATE_COLLECTIONS_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/part_ids.h"

extern "C" {

// Flags of the collections (at least one of the low six).
enum PartsCollectFlag : int32_t {
  PARTS_COLLECT_NO_DETAIL = 1,       // refuse parts holding a detail placement (2001)
  PARTS_COLLECT_NO_REFERENCE = 2,    // refuse parts holding a reference part
  PARTS_COLLECT_NO_SYMBOL = 4,       // refuse parts holding an element 2002 of sub-type 0 or 1
  PARTS_COLLECT_NO_BLANK_ID = 8,     // refuse parts whose id and suffix are blank
  PARTS_COLLECT_NO_LIBRARY = 0x10,   // refuse parts holding a library part
  PARTS_COLLECT_SHARED_ONCE = 0x20,  // each shared part once
};
// Reasons of a refusal.
enum PartsCollectReason : int32_t {
  PARTS_REFUSED_DETAIL = 51,
  PARTS_REFUSED_SYMBOL = 52,
  PARTS_REFUSED_BLANK_ID = 53,
  PARTS_REFUSED_LIBRARY = 55,
  PARTS_REFUSED_REFERENCE = 56,
};

// Fills list 1 from list 0: 0 when nothing was refused, else the reason of
// the last refusal with the id and part element of the part whose member
// caused it (for 53 the part with the blank id and a blank id); 10 without
// a flag of the low six; 212 when memory runs out.
int32_t parts_collect_update(int32_t flags, PartId* id, ElemPtr* part);
// The same over the parts picked into the sub-temporary group (nothing, 0,
// when it is not usable): a refused part is unpicked with every part
// enclosing it; list 1 gets the nodes of list 0 of the parts that pass, in
// list 0's order, and those parts stay picked.
int32_t parts_collect_update_tmpgrp(int32_t flags, PartId* id, ElemPtr* part);

}  // extern "C"

#endif
