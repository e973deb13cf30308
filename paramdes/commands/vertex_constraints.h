// Vertex constraints (sub-menu 8): a point held at one end of a line, arc
// or curve; and the end-point and geometry-keeping operations that the
// dimension kinds share.
#ifndef TARVEX_PARAMDES_COMMANDS_VERTEX_CONSTRAINTS_H
#define TARVEX_PARAMDES_COMMANDS_VERTEX_CONSTRAINTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdEndStart = 0,
  kFkpdEndEnd = 1,
  kFkpdEndClosed = 2,      // a closed curve: its start
  kFkpdEndFullCircle = 3,  // a full circle: its start
  kFkpdGeomDoubles = 5,    // a kept geometry record
};

// The end of an element nearer to a position: 0 start, 1 end, 2 a closed
// curve, 3 a full circle (2 and 3 give the start); the end's position.
int32_t fkpd_nearest_end(const ElemPtr* element, const double* position, double* end);
// Keeps (mode 0) or puts back (mode 1) the geometry of one element (count
// 1, slot 1) or two (count 2, slots 1 and 2); -1 for another mode or count
// or an element whose geometry cannot be kept.
int32_t fkpd_geom_keep(int32_t mode, int32_t count, const ElemPtr* first, const ElemPtr* second);
// A line's or arc's record, or a curve's start and end; 0 or -1.
int32_t fkpd_geom_save(const ElemPtr* element, double* record);
// Writes a kept record back; a curve is moved back as a whole.  0 or -1.
int32_t fkpd_geom_restore(const ElemPtr* element, const double* record);
// After a line was put back: its angle dimensions laid out again, and its
// vertex side flags flipped when its one point sits at the other end (1).
int32_t fkpd_line_fixdir(const ElemPtr* line);
// The point joined at the curve's end nearer the position: 0 and the point
// (and the end's position), -1 when that end has none.
int32_t fkpd_vertex_endpt(const ElemPtr* curve, const double* position, ElemPtr* point, double* end);
// One vertex set of the point at the curve's end nearer the position: 0,
// or -1 after its message.
int32_t fkpd_vertex_add(const ElemPtr* point, const ElemPtr* curve, const double* position, ElemPtr* set);
// The point where two curves' picked ends are to meet: 1 A's, 2 B's, 3 a
// new point at A's end, -1 when it cannot be stored.
int32_t fkpd_vertex_common(const ElemPtr* a, const ElemPtr* b, const double* at_a, const double* at_b,
                           ElemPtr* point);
// The second pick of a vertex constraint: 0 made, 1 ignored, -1 refused.
int32_t fkpd_vertex_pick2(const ElemPtr* first, int32_t first_type, const double* first_at, ElemPtr* second,
                          ElemPtr* set1, ElemPtr* set2, ElemPtr* point, int32_t* point_made);
// The cycle of the kind for a first element: the attention result that
// ended it.
int32_t fkpd_vertex_cycle(int32_t item, const ElemPtr* first, int32_t first_type, const double* first_at);

}  // extern "C"

namespace fkpd {

// A new point element at a position, committed and drawn; false when it
// cannot be stored.
bool store_point(const double* at, ElemPtr* point);
// A point taken off the display and erased.
void erase_point(const ElemPtr& point);

}  // namespace fkpd

#endif
