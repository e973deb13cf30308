// Creating constraint and dimension sets.  Every function checks the
// constraint (its refusals in order), evaluates a driving dimension's
// expression with reference counting, stores the hidden auxiliary elements
// of its kind (colour 0), builds the set, tags the geometry that carries
// no tag yet and, when the current view has a solver system, links the new
// geometry and the set; it sets the parametric and erase-protect bits and
// commits.  A failure after the checks takes the counts back, unlinks and
// removes what this call tagged, deletes the set, rolls the model back and
// answers 7.
//
// Results: 0 created; 1 the axis set exists; 2 impossible or in conflict
// with fixed geometry; 5 a prerequisite is missing; 6 the constraint or an
// equivalent exists; 7 a store failed; 8 the dimension's expression names
// an unknown parameter, is double-byte or too long; 9 the dimension's
// value is negative or impossible for its kind.
//
// The axis set of a view has members origin, the axis line along the
// view's axis direction (member 2, its normal square to that direction)
// and the axis line square to it (member 3).  Its origin element is the
// view's axis element (C_meqry_getaxelm which 1); a model whose view query
// reports a single table keeps a point at (0, 0) in data word 24 of the
// element the query gives.
#ifndef TARVEX_PARAMDES_BINDING_CONSTRAINT_CREATION_H
#define TARVEX_PARAMDES_BINDING_CONSTRAINT_CREATION_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// While a parametric copy runs (non-zero), the axis set is made without a
// commit: the copy commits or restores the whole.
void pdu_pdcopy_mark(int32_t running);
int32_t pdu_pdcopy_running(void);

int32_t pdu_axis_ensure(int32_t mode, ElemPtr* set);
int32_t pdu_axis_ensure_linked(ElemPtr* set);
int32_t pdu_axis_ensure_unlinked(ElemPtr* set);
int32_t pdu_add_coin(const ElemPtr* element, const ElemPtr* partner, ElemPtr* set);
int32_t pdu_add_mid(const ElemPtr* point, const ElemPtr* curve, ElemPtr* set);
// side 0: the point sits on the line's start, 1 on its end.
int32_t pdu_add_vtx(const ElemPtr* point, const ElemPtr* line, int32_t side, ElemPtr* set);
int32_t pdu_add_conc(const ElemPtr* circle1, const ElemPtr* circle2, ElemPtr* set);
// kind 2 or 6 to 11.
int32_t pdu_add_gcon(int32_t kind, const ElemPtr* e1, const ElemPtr* e2, ElemPtr* set);
int32_t pdu_add_align(const ElemPtr* element, const ElemPtr* line, int32_t opposite, ElemPtr* set);
int32_t pdu_add_fix(const ElemPtr* element, ElemPtr* set);
// type 3031 (driving) or 3032 (reference).
int32_t pdu_add_dim1(int32_t type, const ElemPtr* dimension, const ElemPtr* p1, const ElemPtr* p2, ElemPtr* set);
// kind 2 to 4; direction: an axis line of the view's axis set; the pick
// points are where the geometries were picked (not used by the set).
int32_t pdu_add_dimk(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* direction,
                     const ElemPtr* g1, const ElemPtr* g2, const double* pick1, const double* pick2, ElemPtr* set);
int32_t pdu_add_ang(int32_t type, const ElemPtr* dimension, const ElemPtr* line1, const ElemPtr* line2,
                    const ElemPtr* vertex, ElemPtr* set);
// kind 6 (radius) or 10 (diameter).
int32_t pdu_add_rad(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* circle, ElemPtr* set);
int32_t pdu_add_dim7(const ElemPtr* dimension, const ElemPtr* line, const ElemPtr* p1, const ElemPtr* p2,
                     ElemPtr* set);
int32_t pdu_add_ang8(const ElemPtr* dimension, const ElemPtr* axis_line, const ElemPtr* line1,
                     const ElemPtr* line2, const ElemPtr* vertex, ElemPtr* set);
int32_t pdu_add_dim9(const ElemPtr* dimension, const ElemPtr* base, const ElemPtr* line1, const ElemPtr* line2,
                     ElemPtr* set);

// 1 when the element points against the line (a text by its angle, other
// elements by their direction), else 0.
int32_t pdu_dir_opposite(const ElemPtr* element, const ElemPtr* line);
// With n the normal of the dimension line (sub-kind 1) and (cos, sin) the
// view's axis direction: 1 when |n.(sin, -cos)| < |n.(cos, sin)| (the line
// runs square to the axis direction), else 0.
int32_t pdu_dim_axisdir(const ElemPtr* dimension);
// The two points a dimension measures between, by its sub-type: the
// starts of its extension lines (1 to 3, 28 to 30), both ends of its
// dimension line (4), the dimension line's and first extension line's
// starts (9, 10, 17, 18).  0, or 1 when the dimension has no such lines.
int32_t pdu_dim_extpts(const ElemPtr* dimension, double* p1, double* p2);
// The bisector's normal of two unit normals u and v.
void pdu_half_turn(const double* u, const double* v, double* out);

}  // extern "C"

#endif
