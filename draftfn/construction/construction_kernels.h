// The construction family's shared kernels: which part of an element a
// cut keeps, the cut itself, and the offset step.  The family's state is
// in FKCNCM, the reference points and the cut's copy area in FKCNC2.
#ifndef TARVEX_DRAFTFN_CONSTRUCTION_CONSTRUCTION_KERNELS_H
#define TARVEX_DRAFTFN_CONSTRUCTION_CONSTRUCTION_KERNELS_H

#include <cstdint>

#include "common/elem.h"
#include "draftfn/frame/drafting_calls.h"
#include "platform/coredata/construction_blocks.h"

// The start-side flag of the first element (mode 1, against P1 of FKCNC2)
// cut at point: 1 when the part holding the element's first end is kept.
// Mode 0 gives both flags of the elements of a corner at cut, against the
// touching points of a small fillet between them.  Status 0 done, 1 the
// geometry fails, 2 a store fails.
DRAFTFN_INTERNAL void fkcn_keepside(int32_t mode, ElemPtr* first, ElemPtr* second, const double* cut,
                                    int32_t* first_flag, int32_t* second_flag, int32_t* status);
// Cuts (or extends) element at cut: end-side flag 0 keeps the start part,
// 1 the end part.  Mode 4 only.  Status 0, 1 the geometry fails (nothing
// written), 2 a kind that is not cut.
DRAFTFN_INTERNAL void fkcn_trimel(int32_t mode, ElemPtr* element, int32_t copy_index, const double* cut,
                                  const double* near1, const double* near2, int32_t segment, int32_t* end_side,
                                  const double* polyline_pick, int32_t* status);
// One offset copy of element through C_fkos1_ofselm, towards P2 of FKCNC2
// (a polyline also gets its pick); the status is the offset's.
DRAFTFN_INTERNAL void fkcn_offstep(ElemPtr* first_out, ElemPtr* second_out, int32_t mode, const ElemPtr* element,
                                   double* distance, ElemPtr* result, const double* polyline_pick,
                                   int32_t* status);

// The fillet arc of |radius| touching two lines, circles or polyline
// segments on the side of the pick record's side point (R1 the first pick,
// R2 the side point; the far side with the opposite-side flag, the long
// arc or an enclosing fillet with the encircle flag).  The arc record is
// cx, cy, r, start, end; separate is 1 when the elements do not meet.
// Status 0, 1 the geometry fails, 2 a store fails.  The caller's elements
// are given back and the work elements erased on every way out.
DRAFTFN_INTERNAL void fkcn_fillet(ElemPtr* first, ElemPtr* second, int32_t encircle, int32_t opposite,
                                  int32_t* separate, double radius, const double* pick, double* arc,
                                  double* corner, double* tangency1, double* tangency2, int32_t* status);

// A substitute for a curve the usable check refuses: a copy of it, or for
// an offset curve a new offset curve (its distance and style) on a copy
// of its base, offset through reference; both carry display code 12.
// Status 0, 1 the geometry fails (nothing left behind), 2 a store fails.
DRAFTFN_INTERNAL int32_t fkcn_crvsub(const ElemPtr* curve, const double* reference, ElemPtr* substitute,
                                     ElemPtr* base_copy);

// The fillet's curve steps: a point off the circle of radius about
// centre (1); another touching point searched round the circle from P1 of
// FKCNC2 (0 found); whether the circle about centre touches the curve at
// point (0 yes); the centre moved to where the line (an offset) meets the
// curve (an offset) next, with a probe circle there (0 done); the next
// crossing of a line record with a curve past the point nearest `near`.
DRAFTFN_INTERNAL int32_t fkcn_offcirc(const double* centre, const double* point, double radius);
DRAFTFN_INTERNAL int32_t fkcn_tansrch(const ElemPtr* probe, const ElemPtr* element, double radius, double* point);
DRAFTFN_INTERNAL int32_t fkcn_tanchk(const ElemPtr* curve, const double* centre, const double* point, double radius);
DRAFTFN_INTERNAL int32_t fkcn_recentre(const ElemPtr* curve, const ElemPtr* line, double radius,
                                       const double* centre, double* moved, ElemPtr* probe);
DRAFTFN_INTERNAL int32_t fkcn_lncvnext(int32_t mode, const double* line, const ElemPtr* curve, const double* near,
                                       double* out);

// A point just inside the corner of two lines, circles or polyline
// segments on the side of the picks: mode 0 nudges only the second
// element towards the first pick, 2 only the first towards the second,
// 1 both.  Status 0, or the status of the call that failed.
DRAFTFN_INTERNAL void fkcn_inpoint(int32_t mode, ElemPtr* first, ElemPtr* second, double* first_pick,
                                   double* second_pick, double* result, int32_t* first_direction,
                                   int32_t* second_direction, int32_t* status);
// Moves a pick onto the curve one parameter step beside (s, u), on the
// side of the pick's own (s1, u1): direction 0 towards the curve's start,
// 1 towards its end.
DRAFTFN_INTERNAL void fkcn_crvstep(const ElemPtr* curve, int32_t s, double u, int32_t s1, double u1, double* point,
                                   int32_t* direction);
// Gives n the style its two sources share under the inheritance switches:
// 0, 100 when a write fails, or the code of a failed style-A read.
// fkcn_inhgrp adds n to every group holding both sources: 0, 100 when an
// add fails, 300 when there is nothing to do.
DRAFTFN_INTERNAL int32_t fkcn_inhatr(const ElemPtr* s1, const ElemPtr* s2, const ElemPtr* n);
DRAFTFN_INTERNAL int32_t fkcn_inhgrp(const ElemPtr* s1, const ElemPtr* s2, const ElemPtr* n);

#endif  // TARVEX_DRAFTFN_CONSTRUCTION_CONSTRUCTION_KERNELS_H
