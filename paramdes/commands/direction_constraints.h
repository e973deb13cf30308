// Tangent, parallel and perpendicular constraints (sub-menus 10, 13, 14).
#ifndef TARVEX_PARAMDES_COMMANDS_DIRECTION_CONSTRAINTS_H
#define TARVEX_PARAMDES_COMMANDS_DIRECTION_CONSTRAINTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The cycles of the tangent and parallel kinds for a first element: the
// attention result that ended them (1: the pick that ended the cycle is
// the next first element).
int32_t fkpd_tangent_cycle(int32_t item, const ElemPtr* first);
int32_t fkpd_par_cycle(int32_t item, const ElemPtr* first);
// A tangency of the two elements: 0, or -1 after its message.
int32_t fkpd_tangent_add(const ElemPtr* first, const ElemPtr* second, ElemPtr* set);
// The second picks: not chained they wait for the second element (or key
// 4 for the axis line), chained they use the pick just made.  0 made, -1
// refused, 1 ignored (chained), else the attention result that stopped
// the pick.  kind_made: parallel 1 (a pair) or 4 (the first axis line);
// perpendicular 9 or 11 (the second axis line).
int32_t fkpd_par_pick(int32_t chained, ElemPtr* first, ElemPtr* second, ElemPtr* set, int32_t* kind_made);
int32_t fkpd_perp_pick(int32_t chained, ElemPtr* first, ElemPtr* second, ElemPtr* set, int32_t* kind_made);

}  // extern "C"

#endif
