// The makers of constraint sets: one per kind, each building the SetData
// of its template, storing it (with the model's element-creation mode 15
// switched on around the store), making the set and adding the members in
// their order.  Member 0 is the SetData; the members named below follow.
// Every maker answers 0, or 1 when a store or the set's creation failed,
// leaving what was already stored (the caller deletes the half-made set).
//
// A dimension set whose dimension holds an expression (a negative stored
// value) gets a hidden copy of the dimension's text as its last member and
// display state 1 (a failed copy fails the maker); for a plain value it
// has no such member and keeps display state 0.
//
// Records are written (a,b) or (a,b,c,d) with member indices; the groups
// of each set are listed at its maker.
#ifndef TARVEX_PARAMDES_BINDING_SET_MAKERS_H
#define TARVEX_PARAMDES_BINDING_SET_MAKERS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Words of the set's attribute record that keep the two help counts of a
// distance set of kinds 2 to 4 (the style and colour words of a set, which
// is never drawn).
enum {
  kPduHelpCountWord1 = 3,
  kPduHelpCountWord2 = 4,
};

// Axis set 3030/1, members origin, second axis line, first axis line:
// (0, 0, (1,0) (2,0) (3,0)), one fix per member.
int32_t C_pdu_crtaxis(const ElemPtr* origin, const ElemPtr* second_line, const ElemPtr* first_line, ElemPtr* set);

// Geometric set 3030 of kind 2 or 6 to 11, members e1, e2: (0, code, (1,2))
// with code 0 for kinds 2 and 6, 1 for 7, 3 for 8, 10 and 11, 4 for 9.
// Another kind answers 1 and stores nothing.
int32_t pdu_mkset_gcon(int32_t kind, const ElemPtr* e1, const ElemPtr* e2, ElemPtr* set);

// Vertex set 3030/3, members point, line: (1, 0, (1,2,side,0)); side 0 the
// point sits on the line's start, 1 on its end.
int32_t pdu_mkset_vertex(const ElemPtr* point, const ElemPtr* line, int32_t side, ElemPtr* set);

// Concentric set 3030/4, members the two circles: (0, 2, (1,2)).
int32_t pdu_mkset_concentric(const ElemPtr* c1, const ElemPtr* c2, ElemPtr* set);

// Mid-point set 3030/5, members point, line or arc, hidden auxiliary
// circle, and the points tied to the start and the end of member 2:
// (0, 2, (1,3)); (0, 0, (1,2) (4,3) (5,3)).
int32_t pdu_mkset_midpoint(const ElemPtr* point, const ElemPtr* curve, const ElemPtr* circle,
                           const ElemPtr* start_point, const ElemPtr* end_point, ElemPtr* set);

// Direction set 3030/12, members element, line: (0, code, (1,2)), code 6
// when the element points against the line (opposite non-zero), else 5.
int32_t pdu_mkset_direction(const ElemPtr* element, const ElemPtr* line, int32_t opposite, ElemPtr* set);

// Fix set 3030/13, member the fixed element: (0, 0, (1,0)).
int32_t pdu_mkset_fix(const ElemPtr* element, ElemPtr* set);

// Distance of two points, 3031 or 3032 / 1, members drafting dimension,
// the two points: (0, -1, (2,3)).
int32_t pdu_mkset_dim1(int32_t type, const ElemPtr* dimension, const ElemPtr* p1, const ElemPtr* p2,
                       ElemPtr* set);

// The SetData words of a distance set of kinds 2 to 4 into `words` (room
// for 32): h1 and h2 are 1 when the first or second measured geometry is
// a circle, n = h1 + h2, m the circles stored (n, or 1 when both are the
// same circle).  Answers the number of words.
//   (0, -1, (3,4)); (0, 4, (2,3));
//   (0, 0, (5,3) (6,4), and for n = 1 (5 when h1 else 6, 7), for n = 2
//          (5,7) (6, 8 when m = 2 else 7));
//   when n > 0: (0, 1, for n = 1 (3 when h1 else 4, 7), for n = 2 (3,7)
//          (4, 8 when m = 2 else 7)).
int32_t pdu_sdata_dimk(int32_t h1, int32_t h2, int32_t n, int32_t m, int32_t* words);

// Distance set 3031 or 3032 / 2 to 4, members drafting dimension, the line
// that gives the measuring direction, the two hidden auxiliary lines, the
// two measured geometries (for a circle its hidden help point, given in
// help1 or help2), then the circles (one when both geometries are the same
// circle).  The help counts go into the set's attribute record.
int32_t pdu_mkset_dimk(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* direction,
                       const ElemPtr* aux1, const ElemPtr* aux2, const ElemPtr* g1, const ElemPtr* g2,
                       const ElemPtr* help1, const ElemPtr* help2, ElemPtr* set);

// Angle set 3031 or 3032 / 5, members drafting dimension, the two lines,
// their vertex point: (1, -1, (2,3,c,d)); (0, 0, (2,4) (3,4)).
int32_t pdu_mkset_angle(int32_t type, const ElemPtr* dimension, const ElemPtr* l1, const ElemPtr* l2,
                        const ElemPtr* vertex, int32_t c, int32_t d, ElemPtr* set);

// Radius (kind 6) or diameter (kind 10) set, 3031 or 3032, members drafting
// dimension, circle: (0, -1, (2,0)).
int32_t pdu_mkset_radius(int32_t type, int32_t kind, const ElemPtr* dimension, const ElemPtr* circle,
                         ElemPtr* set);

// Symmetric distance 3031/7, members drafting dimension, the line, the two
// points: (0, -1, (3,2) (4,2)).
int32_t pdu_mkset_dim7(const ElemPtr* dimension, const ElemPtr* line, const ElemPtr* p1, const ElemPtr* p2,
                       ElemPtr* set);

// Angle about an axis 3031/8, members drafting dimension, the two lines,
// the hidden bisector, the axis line, the vertex point:
// (1, -1, (2,4,c,d) (4,3,0,0)); (0, 3 when c = d else 4, (4,5));
// (0, 0, (2,6) (3,6) (5,6)).
int32_t pdu_mkset_angle8(const ElemPtr* dimension, const ElemPtr* l1, const ElemPtr* l2, const ElemPtr* bisector,
                         const ElemPtr* axis_line, const ElemPtr* vertex, int32_t c, int32_t d, ElemPtr* set);

// Corner distance 3031/9, members drafting dimension, base line, the two
// lines, the hidden corner point, the points that tie lines 3 and 4 to
// the ends of the base line: (0, -1, (5,6) (5,7)); (0, 0, (5,3) (5,4));
// (0, 4, (3,4)).
int32_t pdu_mkset_dim9(const ElemPtr* dimension, const ElemPtr* base, const ElemPtr* l1, const ElemPtr* l2,
                       const ElemPtr* corner, const ElemPtr* p1, const ElemPtr* p2, ElemPtr* set);

// Gives the set and each member the parametric and erase-protect bits.
void pdu_cset_setpdb(const ElemPtr* set);

}  // extern "C"

#endif
