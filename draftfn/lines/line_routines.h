// The line family's records and the routines every line command shares:
// storing a line record, the key point of a picked element, the extents of
// a new line, its store with the free end points, and an angle's normal.
//
// A line record is five doubles (nx, ny, c, t0, t1): unit normal n, offset
// c of n.X = c, and the parameters of the ends along u = (ny, -nx); the
// point of parameter t is t.u + c.n.  Circles are (cx, cy, r, a0, a1),
// points (x, y).
#ifndef TARVEX_DRAFTFN_LINES_LINE_ROUTINES_H
#define TARVEX_DRAFTFN_LINES_LINE_ROUTINES_H

#include <cstdint>

#include "common/elem.h"
#include "draftfn/frame/drafting_calls.h"

// Results of fklc_stoline.
enum FklcStore : int32_t {
  FKLC_STORED = 0,
  FKLC_FULL = 1,       // the model is full
  FKLC_REDRAW = 2,     // the display update drew nothing: refresh and retry
  FKLC_TOO_SHORT = 3,
};

// The parameter of a point along a line and the point of a parameter.
DRAFTFN_INTERNAL double fklc_param(const double* line, const double* point);
DRAFTFN_INTERNAL void fklc_pointat(const double* line, double t, double* point);

DRAFTFN_INTERNAL int32_t fklc_putline(int32_t temporary, int32_t word2, const double* line, ElemPtr* elem);
DRAFTFN_INTERNAL int32_t fklc_putelem(int32_t temporary, const int32_t* header, int32_t count, const double* data,
                                      ElemPtr* elem);
DRAFTFN_INTERNAL int32_t fklc_lineof(const ElemPtr* elem, int32_t type, const double* pick, double* line);
DRAFTFN_INTERNAL int32_t fklc_keypoint(const ElemPtr* elem, int32_t type, const double* pick, double* point);
DRAFTFN_INTERNAL int32_t fklc_spanpts(double* line, const double* p, const double* q);
DRAFTFN_INTERNAL void fklc_fullspan(double* line);
DRAFTFN_INTERNAL void fklc_ctrspan(int32_t* store_p, int32_t* store_q, double h, const double* p, double* line);
DRAFTFN_INTERNAL int32_t fklc_lenspan(int32_t mode, double* line, double* p, double* q, double len);
DRAFTFN_INTERNAL int32_t fklc_keypos(double* p, int32_t* free_end);
DRAFTFN_INTERNAL int32_t fklc_stoline(const double* line, double scale, int32_t choice, int32_t store_p,
                                      const double* p, int32_t store_q, const double* q);
DRAFTFN_INTERNAL void fklc_normal(double angle, double* normal);

// The model is full: waits through acknowledgements until the end; 2.
DRAFTFN_INTERNAL int32_t fklc_waitend(void);
// The construction is not possible: message 40, and the step's display
// switching ends on elem.
DRAFTFN_INTERNAL void fklc_rejmsg(const ElemPtr* elem);
// Waits for an attention of mask: a pick gives the element, its type and
// sub-kind (two words), the member and the position; a position the
// position.  1 menu pick, 2 end, 0 otherwise (code left for the caller).
DRAFTFN_INTERNAL int32_t fklc_attnpick(int32_t mask, int32_t* code, ElemPtr* elem, int32_t* type, ElemPtr* member,
                                       int32_t* member_type, double* position);
// Shows message and waits for a key-in: 1 menu pick, 2 end, 0 otherwise.
DRAFTFN_INTERNAL int32_t fklc_attnkey(int32_t message);

#endif
