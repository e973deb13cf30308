// The curve library on type-15 elements, as coreutil's own files use it:
// the shown range of a curve as pieces of spans, each span in Bezier form.
// The exported calls are declared in coreutil.h.
#ifndef TARVEX_PLATFORM_COREUTIL_CURVE_ELEMENTS_H
#define TARVEX_PLATFORM_COREUTIL_CURVE_ELEMENTS_H

#include <cstdint>
#include <vector>

#include "common/elem.h"

namespace cu_curve {

// One span of a curve between two fractions, in Bezier form (twelve
// doubles, homogeneous; rational 0 for a polynomial span).
struct Piece {
  int32_t span = 0;  // from 1
  double f0 = 0, f1 = 1;
  double bez[12] = {};
  int32_t rational = 0;
  // An offset curve's pieces are its base's spans, each point moved by
  // this distance along the base's left normal (-ty, tx).
  double offset = 0.0;
};

// The pieces of the shown curve, in running order; false when the element
// is no curve of type 15 that the library reads.
bool shown_pieces(const ElemPtr& e, std::vector<Piece>* out);

// Point, first and second derivative (with respect to the fraction) of a
// piece's span at fraction f; false where its weight vanishes.
bool eval(const Piece& p, double f, double* point, double* d1, double* d2);

// The end points and unit end tangents of the shown curve (running
// direction at both ends); false for no curve.
bool end_points(const ElemPtr& e, double* start, double* end, double* t1, double* t2);

// Points along the shown curve: every span sampled `per_span` times (a
// chain's segments as they are).
bool outline(const ElemPtr& e, int32_t per_span, std::vector<double>* xy);

// The crossing of a curve with a line (its carrier), a circle or arc, or
// another curve, nearest the two positions (the least sum of distances);
// false when there is none or neither element is a curve.
bool crossing(const ElemPtr& e1, const ElemPtr& e2, const double* pos1, const double* pos2, double* point);

}  // namespace cu_curve

#endif
