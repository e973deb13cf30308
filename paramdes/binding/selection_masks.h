// Selection masks for parametric elements: three refusal flags (a simple
// element held by a constraint set, a compound element held by one, an
// element held by a parameter set of kind 100 to 102) on a stack of 16
// masks.  The depth starts at 0 with every mask 0 until the first reset.
#ifndef TARVEX_PARAMDES_BINDING_SELECTION_MASKS_H
#define TARVEX_PARAMDES_BINDING_SELECTION_MASKS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum { kPduMaskStack = 16 };

// op 0 resets (depth 0, mask (1, 1, 1)); 1 pushes a copy of the current
// mask (refused at depth 15); 2 pops (refused at depth 0); any other op
// changes nothing.  The new depth, or -1 when refused.
int32_t C_pdu_selcnt(int32_t op);
// Sets the current mask's flags; answers the third.
int32_t C_pdu_selmask(int32_t simple, int32_t compound, int32_t param);
// The OR of the current mask's flags.
int32_t C_pdu_selmode(void);
// C_pdu_pdelm under the current mask.
int32_t C_pdu_selqry(const ElemPtr* element);
// 1 when a parent set refuses the element under the flags, else 0; the
// first refusing parent decides.
int32_t C_pdu_pdelm(const ElemPtr* element, int32_t simple, int32_t compound, int32_t param);

}  // extern "C"

#endif
