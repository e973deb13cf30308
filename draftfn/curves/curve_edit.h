// What the curve editing operations share: the point limits, the curve
// checks, the point marks and the keep-or-undo dialogue (curve_edit.cpp),
// and the point count read safely from a curve's data (curve_reading.cpp).
#ifndef TARVEX_DRAFTFN_CURVES_CURVE_EDIT_H
#define TARVEX_DRAFTFN_CURVES_CURVE_EDIT_H

#include <cstdint>

#include "common/elem.h"

namespace fkcv_edit __attribute__((visibility("hidden"))) {

constexpr int32_t kMaxPoints = 200;  // the most points a smooth curve holds (and FKCVCM marks)
constexpr int32_t kMarkType = 2002, kMarkSub = 5;
constexpr int32_t kMessageLine = 10;

// Curve check results.
constexpr int32_t kCheckWrong = 1, kCheckLocked = 2, kCheckLimit = 11, kCheckTooLong = 12;

// The point count n = L / 20 + 1 of a type-15 sub-type-0 curve whose data
// holds all of its n points and the state word; -1 for anything else
// (it may exceed kMaxPoints).
int32_t raw_point_count(const ElemPtr& curve);
// The same, 0 unless 2 <= n <= kMaxPoints.
int32_t point_count(const ElemPtr& curve);
// The state word (word L - 2); 1 when it cannot be read.
int32_t state_word(const ElemPtr& curve);

// The check of an operation (1 to 5) on a picked element: 0, or one of the
// results above.  The message the entry shows for a result.
int32_t check(int32_t operation, const ElemPtr& curve);
int32_t check_message(int32_t operation, int32_t result);

// The end of a keep-or-undo: a new curve kept becomes part of the model
// (the step mark is set); the old one kept takes the model back to the
// last step mark, so that nothing of the operation is left.  The marks
// stay on the curve kept only for an ending pick or menu pick.
void settle(bool kept, const ElemPtr& curve, int32_t attention);

// The number (from 1) of a point mark among FKCVCM's marks; 0 none.
int32_t mark_number(const ElemPtr& mark);
// The element of mark k.
ElemPtr mark_element(int32_t k);

bool is_type(const ElemPtr& e, int32_t type, int32_t sub);

}  // namespace fkcv_edit

#endif
