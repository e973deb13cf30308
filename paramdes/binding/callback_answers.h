// The bodies of the solver's callbacks: answers from the model's elements,
// and the solved motions written back into them.
//
// An application pointer is an element pointer within the model made
// current for pointers (MD byte 12); a negative dimension pointer is
// -1 - code of a GeomConCode record.  The solver works in the axis
// coordinates of the current view: points go through C_geom_t2dpt,
// directions through C_geom_t2dvc, radii are divided by the axis scale on
// the way in and multiplied on the way out.  Every move and radius change
// drops the element's hidden-line information.
#ifndef TARVEX_PARAMDES_BINDING_CALLBACK_ANSWERS_H
#define TARVEX_PARAMDES_BINDING_CALLBACK_ANSWERS_H

#include <cstdint>

#include "paramdes/solver/ksl.h"

namespace pdu {

ksl::g_type answer_identify(int32_t pointer);
ksl::vec answer_point(int32_t pointer);
ksl::vec answer_line_point(int32_t pointer);
ksl::vec answer_line_direction(int32_t pointer);
ksl::vec answer_circle_center(int32_t pointer);
double answer_circle_radius(int32_t pointer);
ksl::d_type answer_dimension_type(int32_t pointer);
double answer_dimension_value(int32_t pointer);

// KSL_DONE, or KSL_NOT_DONE for an element that cannot be moved.
ksl::update_result answer_transform(const double matrix[3][3], int32_t pointer);
ksl::update_result answer_set_radius(double radius, int32_t pointer);
// Byte 5 of the element's tag.
void answer_g_status(ksl::g_status now, int32_t pointer);

}  // namespace pdu

#endif
