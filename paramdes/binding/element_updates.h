// Bringing elements up to date after a solve.  The solver moves geometries
// as wholes; lines, arcs and curves whose ends are tied to points by vertex
// sets (3030 kind 3: member 1 the point, the record of member j + 2 with
// its side flag c, 0 the element's start, 1 its end) are rebuilt from those
// points, and texts and other elements tied to a point by a coincidence
// set follow it.  A line, arc or curve update that fails sets the update
// failure flag of the element's tag (byte 4) and leaves the element as it
// was; the next update clears it.  The position tolerance is UNITS byte 8.
#ifndef TARVEX_PARAMDES_BINDING_ELEMENT_UPDATES_H
#define TARVEX_PARAMDES_BINDING_ELEMENT_UPDATES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// The point elements tied to the element's start and end (either may stay
// 0/0): the number of vertex sets that hold it, 1 or 2; 0 when none or
// more than two do.
int32_t pdu_line_endelms(const ElemPtr* element, ElemPtr* start, ElemPtr* end);

// Inverts the side flag of the line's record in every vertex set that
// holds it: 0.
int32_t pdu_vtx_flip(const ElemPtr* line);

// A line tied at both ends is rebuilt through its points (2), one tied at
// one end is moved rigidly so that the end lands on its point (1); 0 when
// it is not held by one or two vertex sets, -1 on failure.
int32_t pdu_line_update(const ElemPtr* line);
// An arc takes its angles from its tied points (2), or keeps its span from
// one tied point (1); 0 or -1 as above.
int32_t pdu_circle_update(const ElemPtr* arc);
// A curve (15, 21) is carried by the similarity that maps its old chord
// onto the new one (2), or translated (1); 0 or -1 as above.
int32_t pdu_curve_update(const ElemPtr* curve);
// 0 when the curve's definition points, carried from frame f0 to frame f1,
// keep consecutive points farther apart than the tolerance, else -1.
int32_t pdu_curve_check(const ElemPtr* curve, const double* f0, const double* f1);
// Texts, 2001, 2002 and compound elements 3018 follow member 2 of their
// first coincidence set (3030 kind 2): 0, or -1 when there is none or the
// type is another (no failure: nothing changes).
int32_t pdu_geom_update(const ElemPtr* element);

// The direction of a 2001 or 2002 element into vector (two doubles): its
// own direction at data double 2 turned by the unit direction from the
// first to the second point of its definition (data word 11, for 2002
// through the symbol table), whose data words 24 and 25 name the points.
// Without the definition or its points the direction stays as read.
void pdu_elm_direction(const ElemPtr* element, double* vector);

}  // extern "C"

#endif
