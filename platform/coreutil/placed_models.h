// Placed drawings: an element of type 2001, or 2002 of sub-type 0 or 1,
// shows the elements of a referenced model under its placement (the first
// five doubles, an axis record; data word 10 is 1 for a mirrored
// placement, word 11 names the model).  Here a referenced model is a set
// element of the same instance whose members are the model's elements.
// A 2001 names it by its element pointer; a 2002 by the number of a
// symbol of the instance's table 3004 (four words a symbol, the first the
// pointer), which the reference look-up resolves.
#ifndef TARVEX_PLATFORM_COREUTIL_PLACED_MODELS_H
#define TARVEX_PLATFORM_COREUTIL_PLACED_MODELS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The pointer of the model a reference id names in an instance (mode 1:
// a symbol number of table 3004): 0, or 1 with pointer 0 when it names
// none.
int32_t C_meqry_refptr(int32_t mode, int32_t instance, int32_t id, int32_t* pointer);

// The active model, whose elements the placed-model walk goes through:
// three words, the current instance and the active model's ElemPtr
// (0/0: the drawing itself).  Read, and written back as read.
int32_t C_meqry_actsta(int32_t* state);
int32_t C_meoper_actsta(const int32_t* state);
// Mode 1 activates the model held by the element for the walk (1 when it
// holds none); mode 0 the drawing again.
int32_t C_meoper_actmdl(int32_t mode, const ElemPtr* model);
// The active model's element after `previous` (0/0: the first); 0/0 after
// the last.  Without an active model: the drawing's walk (C_mgqry_nexte).
int32_t C_mgqry_nextam(const ElemPtr* previous, ElemPtr* next);

}  // extern "C"

#endif
