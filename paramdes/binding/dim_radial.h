// Radius and diameter dimensions laid out again after their circle moved,
// the value of a reference dimension brought up to date, and the text fit
// of a dimension whose text changed.
#ifndef TARVEX_PARAMDES_BINDING_DIM_RADIAL_H
#define TARVEX_PARAMDES_BINDING_DIM_RADIAL_H

#include <cstdint>

#include "common/elem.h"
#include "paramdes/binding/dim_relayout.h"

extern "C" {

// The value of a reference dimension (set type 3032) from its measured
// geometry, divided by the view's scale: kind 1 the distance P-Q; 2 to 4
// the distance of their feet on the line `measured`; 6 the radius and 10
// the diameter of the circle `measured` (x, y, r); 5 the angle of the new
// arc `measured` in degrees (not scaled).  A plain value is
// stored and shown as it is; one in expression form is stored negated (0
// as -1e-10) and shown only while the set shows its value.  0, or -1 for
// another kind.
int32_t pdu_dim_refvalue(const ElemPtr* dimension, int32_t kind, const double* p, const double* q,
                         const double* measured);

}  // extern "C"

namespace pdu {

// The radius (sub-kinds 5, 13, 15, 23), diameter (6, 16, 24), carried (14)
// and outside (25, 26) styles about the circle (x, y, r): 0, or -1 for
// another sub-kind.
int32_t radial_layout(Layout& g, const double* circle);

}  // namespace pdu

#endif
