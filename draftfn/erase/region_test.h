// The one region test of the drafting module: whether a point or an
// element lies in a polygon.  The erase family's fence, the text family's
// frames (both through C_fkut_cmpin on the region primed in FKCMCM) and
// the area pick of the parts module (C_fkgp2_trpchk) all ask it.
#ifndef TARVEX_DRAFTFN_ERASE_REGION_TEST_H
#define TARVEX_DRAFTFN_ERASE_REGION_TEST_H

#include <cstdint>

#include "common/elem.h"

namespace draftfn_region __attribute__((visibility("hidden"))) {

// FKCMCM's region holds at most 21 vertices (46 doubles, 4 of them before
// the vertices).
constexpr int32_t kMaxVertices = 21;

// A closed polygon: the side from the last vertex back to the first is
// implied.  Either turning sense; it need not be convex.
struct Polygon {
  int32_t count = 0;
  double v[kMaxVertices][2] = {};
};

// True when (x, y) lies in the polygon or on one of its sides.
bool contains(const Polygon& polygon, double x, double y);

// True when the whole segment a-b lies in the polygon (sides included).
bool holds_segment(const Polygon& polygon, const double* a, const double* b);

// 1 when the whole element lies in the polygon, else 0: a point or a
// text by its position, a line by its segment, an arc by its shown part,
// a polyline by its segments, any other curve by its two ends, a compound
// (type 3012 and above) by its drawn members, all of them.  An element that
// cannot be read, or a compound without drawn members, is not in.
int32_t element_in(const Polygon& polygon, const ElemPtr& element);

// 1 when no part of the element lies in the polygon or on its sides, else
// 0: the points element_in follows (an arc by chords) are all out and no
// piece between them meets a side; a compound when all its drawn members
// are.  An element that cannot be read, or a compound without drawn
// members, is not out either.
int32_t element_out(const Polygon& polygon, const ElemPtr& element);

// The region primed in FKCMCM: its side count at double 2 and the
// vertices from double 4 on; a last vertex repeating the first is dropped.
Polygon primed_region();

}  // namespace draftfn_region

#endif
