// The modification undo list: every old value of a series of changes is
// recorded once, so that the changes can be put back one by one or all
// together.  The exported calls are declared in
// common/param_command_services.h; this header gives the record and block
// layout.
#ifndef TARVEX_PARAMDES_COMMANDS_UNDO_LIST_H
#define TARVEX_PARAMDES_COMMANDS_UNDO_LIST_H

#include <cstdint>

#include "common/elem.h"
#include "common/param_command_services.h"

extern "C" {

// One slot of the list (kind 0: free).  Held only in memory.
struct UndoRecord {
  int32_t kind;
  ElemPtr element;
  int32_t key;
  int32_t old_value[2];  // the old double's two 32-bit halves, as passed
  unsigned char payload[kFkpdUndoPayloadMax];
  int32_t length;
};

// A block of the chain, taken in one piece from C_subcore_malloc.
struct UndoBlock {
  UndoBlock* next;
  UndoBlock* previous;
  UndoRecord slots[kFkpdUndoBlockSlots];
};

}  // extern "C"

#endif
