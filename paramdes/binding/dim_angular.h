// Angle dimensions (set kinds 5 and 8) laid out again after their lines
// moved: the dimension arc about the vertex between the crossings of the
// two lines with its circle, the extension lines out to it, and the text
// on its relative place along the arc.
#ifndef TARVEX_PARAMDES_BINDING_DIM_ANGULAR_H
#define TARVEX_PARAMDES_BINDING_DIM_ANGULAR_H

#include <cstdint>

#include "common/elem.h"
#include "paramdes/binding/dim_relayout.h"

namespace pdu {

// Lays the angle dimension of `set` out again; the new arc goes into
// `arc` (x, y, r, a1, a2).  0, or -1 when a member is not what the kind
// needs or a line does not cross the dimension circle.
int32_t angular_layout(Layout& g, const ElemPtr& set, double* arc);
// The value of a reference angle from the new arc: 0, 180 or 360 between
// parallel lines by the arc's span, else its span in degrees; false when
// members 2 and 3 of the set are not lines.
bool angular_value(const ElemPtr& set, const double* arc, double* degrees);

}  // namespace pdu

#endif
