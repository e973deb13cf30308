// Hidden-line editing geometry: the stretch of a line, arc or curve that
// lies between two boundary elements, as one or two parameter intervals
// (line parameters, angles, or curve segment and fraction pairs).  The
// element is only read: the work is done on temporary copies.
#ifndef TARVEX_PARTSFN_TABLES_HIDDEN_EDIT_H
#define TARVEX_PARTSFN_TABLES_HIDDEN_EDIT_H

#include <cstdint>

#include "common/elem.h"

// Answers of the editing geometry.
constexpr int32_t kEditOneInterval = 0, kEditTwoIntervals = 1, kEditRefused = 9;

// 0 when a and b lie within the distance tolerance of UNITS, 1 when a is
// above b by more, 2 when below.
int32_t parts_compare_tol(double a, double b);

// The stretch of `element` between where it meets the two boundaries (the
// meeting point nearest each boundary's pick point; a boundary that does
// not meet it stands in with its pick point): 0 one interval, 1 two, 9
// refused.  `result` gets two doubles an interval, four for a type-15
// curve (at most eight).
int32_t parts_edit_stretch(const ElemPtr* element, const ElemPtr* boundary1, const ElemPtr* boundary2,
                           const double* element_pick, const double* pick1, const double* pick2, double* result);

extern "C" {
// The intervals of an element between two boundary points; `absent` 1 when
// the first point is absent (its stand-in given), 2 the second, 3 both.
// Lines and arcs fill `result` (two doubles an interval), curves
// `curve_result` (four).  0 one interval, 1 two, 9 refused.
int32_t C_parts_elhide(const ElemPtr* element, int32_t absent, const double* reference, const double* point1,
                       const double* point2, double* result, double* curve_result);
}

#endif
