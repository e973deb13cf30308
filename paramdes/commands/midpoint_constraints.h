// Mid-point constraints (sub-menu 11: a point held at the middle of lines
// and arcs) and concentric constraints (sub-menu 12: circles centred on a
// point).
#ifndef TARVEX_PARAMDES_COMMANDS_MIDPOINT_CONSTRAINTS_H
#define TARVEX_PARAMDES_COMMANDS_MIDPOINT_CONSTRAINTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The cycles of the two kinds for a first element: the attention result
// that ended them, 0 after item 1 left them, 1 when a pick is to start a
// new cycle, -1 when the first element was refused.
int32_t fkpd_mid_cycle(int32_t item, const ElemPtr* first);
int32_t fkpd_conc_cycle(int32_t item, const ElemPtr* first);
// The point of the element: 0 the element itself or its mid-point set's
// point, 1 a new point with its mid-point set, -1 a store failure, -2 the
// line or arc lacks points at both ends.
int32_t fkpd_mid_point(const ElemPtr* element, ElemPtr* point, ElemPtr* set);
// The centre point of a circle: 0 the element itself or its concentric
// set's point, 1 a new point with its set, -1 a failure.
int32_t fkpd_conc_point(const ElemPtr* element, ElemPtr* point, ElemPtr* set);
// The sets; 0, or -1 after the refusal's message.
int32_t fkpd_mid_add(const ElemPtr* point, const ElemPtr* curve, ElemPtr* set);
int32_t fkpd_conc_add(const ElemPtr* point, const ElemPtr* circle, ElemPtr* set);
// Mode 0 keeps A and B and moves B onto A's middle; 1 puts them back and
// redraws, 2 puts them back quietly; 3 brings the elements joined to B's
// end points up to date.  0, or -1 for another mode.
int32_t fkpd_mid_place(int32_t mode, const ElemPtr* a, const ElemPtr* b);
// Brings the lines, arcs and curves joined to the two points up to date.
void fkpd_mid_redraw(const ElemPtr* start, const ElemPtr* end);

}  // extern "C"

#endif
