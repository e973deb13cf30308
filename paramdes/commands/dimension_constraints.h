// Dimension constraints (sub-menu 7): a drafting dimension turned into a
// driving (3031) or reference (3032) dimension set of the elements it
// measures, and the auxiliary points and vertex sets made for it.
#ifndef TARVEX_PARAMDES_COMMANDS_DIMENSION_CONSTRAINTS_H
#define TARVEX_PARAMDES_COMMANDS_DIMENSION_CONSTRAINTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdDimMenu = 7,
  kFkpdDimRecords = 7,  // snapshot records, members 0 to 6
  kFkpdDimRecordWords = 10,
};

// One member of a dimension as it was: its words, how many, from which.
struct FkpdDimRecord {
  int32_t count;
  int32_t first;
  int32_t words[kFkpdDimRecordWords];
};

// 2 when the extension lines differ in length, 1 for a 3015 whose second
// set-data value is not 0, else 0; the dimension line's orientation.
int32_t fkpd_dim_classify(const ElemPtr* dimension, double* orientation);
// The distance items of sub-menu 7 and the picks of the one chosen: 0 a
// set was made, -1 refused, else the attention result that stopped it.
int32_t fkpd_dim_distance(int32_t reference, const ElemPtr* dimension, ElemPtr* set);
// The measured elements after the first pick (at its position): 0, -1
// after a message, or an attention result.
int32_t fkpd_dim_distance_picks(int32_t reference, const ElemPtr* dimension, const ElemPtr* first,
                                const double* first_at, int32_t item, const double* orientation, ElemPtr* set);
// The point at the line's end that the dimension measures from, with the
// other element (a point or circle, picked at `at`): 0, or 1 when a point
// or vertex set could not be stored.
int32_t fkpd_dim_endpt_line(const ElemPtr* dimension, const ElemPtr* element, int32_t type, const double* at,
                            const ElemPtr* line, ElemPtr* point);
// The measured points at the ends of two lines: 0 or 1.
int32_t fkpd_dim_endpt_lines(const ElemPtr* dimension, const ElemPtr* a, const ElemPtr* b, ElemPtr* point_a,
                             ElemPtr* point_b);
// Points at both ends of a line or arc: 0, 1 a store failed, -1 the
// element has no two distinct ends.
int32_t fkpd_line_endpoints_make(const ElemPtr* line, ElemPtr* start, ElemPtr* end);
// Mode 0 keeps the dimension's members, 1 writes them back.
void fkpd_dim_snapshot(int32_t mode, const ElemPtr* dimension, FkpdDimRecord* records);
// Mode 0 empties both groups, 2 the second; 1 removes the points and
// vertex sets of both, 3 those of the second; -1 for another mode.
int32_t fkpd_dimaux_reset(int32_t mode);
// Records the vertex sets made for one step in the next group; -1 when
// both groups are taken.
int32_t fkpd_dimaux_record(int32_t first_made, const ElemPtr* first_set, int32_t second_made,
                           const ElemPtr* second_set);

// The kinds that are not plain distances.
int32_t fkpd_dim_angle(int32_t centre_held, int32_t reference, const ElemPtr* dimension, const ElemPtr* centre,
                       ElemPtr* set);
int32_t fkpd_dim_radius(int32_t reference, const ElemPtr* dimension, ElemPtr* set);
int32_t fkpd_dim_symmetric(const ElemPtr* dimension, const ElemPtr* centre, ElemPtr* set);
int32_t fkpd_dim_chamfer(const ElemPtr* dimension, ElemPtr* chamfer_line, ElemPtr* set);
// After a clean solve: a chamfer set whose geometry is no chamfer any more
// is taken back with message 91 (-1); else 0.
int32_t fkpd_dim_chamfer_recheck(const ElemPtr* set, const ElemPtr* dimension, FkpdDimRecord* snapshot);
// The vertex of two lines' angle: 0 an existing point, 1 a new one, -1
// none, -2 a store failure.
int32_t fkpd_angle_vertex(const ElemPtr* line1, const ElemPtr* line2, const double* at1, const double* at2,
                          ElemPtr* point);
// A point held at the position by one of the line's sets: 0, or -1.
int32_t fkpd_point_at(const ElemPtr* line, const double* position, ElemPtr* point);
void fkpd_angle_vertex_erase(void);
// Types 1 point (x, y), 2 line (nx, ny, c), 3 circle (x, y, r); the
// tolerances of distance, direction and tangency: 0 on one another, 1
// touching, -1 neither.
int32_t fkpd_tol_relation(int32_t type_a, const double* a, int32_t type_b, const double* b, const double* tol);
// The other lines joined to the point by vertex sets: their number, the
// last in *neighbour.
int32_t fkpd_line_end_neighbours(const ElemPtr* line, const ElemPtr* point, ElemPtr* neighbour);
int32_t fkpd_line_join(const ElemPtr* a, const ElemPtr* b, const double* at_b, int32_t side, ElemPtr* joint);
int32_t fkpd_line_join_two(const ElemPtr* chamfer, const ElemPtr* line1, const ElemPtr* line2, const double* at1,
                           const double* at2, ElemPtr* joint1, ElemPtr* joint2);
int32_t fkpd_chamfer_check(const ElemPtr* chamfer, const ElemPtr* n1, const ElemPtr* n2, const ElemPtr* start,
                           const ElemPtr* end);
int32_t fkpd_joinaux_record(int32_t first_made, const ElemPtr* first_set, int32_t second_made,
                            const ElemPtr* second_set);
// Mode 0 forgets the joints, 1 takes them back; -1 for another mode.
int32_t fkpd_joinaux_undo(int32_t mode);

}  // extern "C"

namespace fkpd {

// Empties the angle vertex slot without erasing its point: a new dimension
// was picked and the point stays with the constraint it was made for.
void angle_vertex_forget();

}  // namespace fkpd

#endif
