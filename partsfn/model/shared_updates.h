// Shared uses of a part brought up to date: after one use (the master) was
// edited, every other use of its parent set is emptied and takes a copy of
// the master at its own placement, keeping its identity.  A failed update
// leaves the model as it was saved before, with the other uses emptied
// and marked out of date.
#ifndef TARVEX_PARTSFN_MODEL_SHARED_UPDATES_H
#define TARVEX_PARTSFN_MODEL_SHARED_UPDATES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Message mode 2 is silent.  Scope 2 updates the other uses of one part
// (an own, unmarked part, else 1); any other scope the uses of every edited
// active part and every out-of-date use.  0; 212 when the model cannot be
// saved or a use cannot be erased; 100 when a z value or contour switch
// cannot be carried over; the code of a failing copy.
int32_t C_parts_sharedpa(int32_t message_mode, int32_t scope, const ElemPtr* part);
// Phase 1 updates, phase 2 repairs after a failed update; selection 1 only
// the uses whose marker word is set, 2 all; display mode 2 redraws.
int32_t parts_update_shares(int32_t phase, int32_t message_mode, int32_t display_mode, int32_t selection,
                            const ElemPtr* master, const ElemPtr* master_header);
// parts_update_shares over the active parts of the views and details whose
// cell flags hold bits 1 and 2, then over the marked uses of every part.
int32_t parts_update_all_shares(int32_t phase, int32_t message_mode, int32_t scope);

}  // extern "C"

#endif
