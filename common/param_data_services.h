// Services of the parametric data binding that the parts module calls: the
// constraint sets an element lies in, parametric elements, the parameter
// table and the freeing of the parametric data of the current view or
// part.  paramdes exports them; partsfn reaches them through these
// declarations.
#ifndef TARVEX_COMMON_PARAM_DATA_SERVICES_H
#define TARVEX_COMMON_PARAM_DATA_SERVICES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The number of the element's parent sets whose class is above `limit`
// (class 1 an axis set, 2 every other constraint set, 0 anything else).
int32_t C_pdu_qrycsp(int32_t limit, const ElemPtr* element);
// 1 and the element's first parent set of the type and kind (any kind when
// kind < 0), else 0 (set 0/0).
int32_t C_pdu_tstpcs(const ElemPtr* element, int32_t type, int32_t kind, ElemPtr* set);
// 1 when a parent set refuses the element under the flags, else 0; the
// first refusing parent decides.
int32_t C_pdu_pdelm(const ElemPtr* element, int32_t simple, int32_t compound, int32_t param);
// The parameter table of `which` (1 the drawing's, 0 the current view's;
// both the single table where there is one): its capacity, the table and
// its used count; -1 when there is none.
int32_t C_pdu_qrycptb(int32_t which, ElemPtr* table, int32_t* used);
// Deletes every constraint set of the current view and every tag; the
// axis sets go last and leave their origin elements: 0.
int32_t C_pdu_mfree(void);
// The selection-mask stack.  op 0 resets (depth 0, mask (1, 1, 1)); 1
// pushes a copy of the current mask (refused at depth 15); 2 pops (refused
// at depth 0); any other op changes nothing.  The new depth, or -1 when
// refused.
int32_t C_pdu_selcnt(int32_t op);
// Sets the current mask's flags; answers the third.
int32_t C_pdu_selmask(int32_t simple, int32_t compound, int32_t param);
// The temporary group's parametric elements, for the parts' member edits:
// 1 when a set of a grouped element has a visible member outside the
// group (flag 1: parameter sets too), else 0; the copy of the group with
// its sets into a view, detail or part header (0; -1, -2, -3, -4 or 1 as
// paramdes documents them, the model left as it was); and the release of
// the sets of the group's elements (0, -1 for an empty group).
int32_t C_pdu_pdtmp_chk(int32_t flag);
int32_t C_pdu_pdcopy(const ElemPtr* target);
int32_t C_pdu_pdfree(void);

}  // extern "C"

#endif
