// Selection masks for parametric elements: three refusal flags (a simple
// element held by a constraint set, a compound element held by one, an
// element held by a parameter set of kind 100 to 102) on a stack of 16
// masks.  The depth starts at 0 with every mask 0 until the first reset.
#ifndef TARVEX_PARAMDES_BINDING_SELECTION_MASKS_H
#define TARVEX_PARAMDES_BINDING_SELECTION_MASKS_H

#include <cstdint>

#include "common/elem.h"
#include "common/param_data_services.h"

extern "C" {

enum { kPduMaskStack = 16 };

// The OR of the current mask's flags.
int32_t C_pdu_selmode(void);
// C_pdu_pdelm under the current mask.
int32_t C_pdu_selqry(const ElemPtr* element);

}  // extern "C"

#endif
