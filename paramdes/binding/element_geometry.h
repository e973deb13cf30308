// Reading and writing the geometry of model elements as the binding sees
// it: positions, line records and their directions, text origins.
//
// A line record is five doubles: unit normal nx, ny; c with n.p = c; the
// parameters t1, t2 of its ends along d = (ny, -nx).  Its direction runs
// from t1 to t2: d when t2 >= t1, else -d.
#ifndef TARVEX_PARAMDES_BINDING_ELEMENT_GEOMETRY_H
#define TARVEX_PARAMDES_BINDING_ELEMENT_GEOMETRY_H

#include <cstdint>

#include "common/elem.h"

namespace pdu {

constexpr int kTextOriginWord = 3;  // a text's origin: two doubles from data word 3
constexpr int kTextAngleWord = 2;   // a text's angle in tenths of a degree

// The element pointer of an application pointer in the model made current
// for pointers.
ElemPtr elem_of_pointer(int32_t pointer);

// The current view's axis record (origin x, y, cos, sin, scale); the
// identity frame when there is no view.
void view_axis(double axis[5]);

// The reference point of an element: a text's origin, else its first two
// doubles (a point's or a circle's centre, the first point of 2000 to
// 2002).  False when it cannot be read or written.
bool ref_point(const ElemPtr& e, double p[2]);
bool set_ref_point(const ElemPtr& e, const double p[2]);

bool line_record(const ElemPtr& e, double rec[5]);
// The point at parameter t, the mid-point, and the direction from t1 to t2.
void line_point_at(const double rec[5], double t, double p[2]);
void line_midpoint(const double rec[5], double p[2]);
void line_direction(const double rec[5], double d[2]);

// A frame record (origin x, y, direction cos, sin, scale).
void make_frame(const double origin[2], double c, double s, double scale, double frame[5]);

}  // namespace pdu

#endif
