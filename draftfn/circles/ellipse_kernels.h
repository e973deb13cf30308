// The kernels of the ellipses from conjugate diameters: the principal
// semi-axes and axis angle from a centre and two conjugate semi-diameter
// ends, the ellipse inscribed in a parallelogram of four lines, and the
// one from a centre and two lines.  Line records as in circle_steps.h;
// each kernel answers 0, or 1 for degenerate input.
#ifndef TARVEX_DRAFTFN_CIRCLES_ELLIPSE_KERNELS_H
#define TARVEX_DRAFTFN_CIRCLES_ELLIPSE_KERNELS_H

#include <cstdint>

#include "draftfn/frame/drafting_calls.h"

// A along the angle (radians, below one turn), B across it; A is never
// the smaller one except when the diameters are already square to each
// other (then A is the semi-diameter to p).
DRAFTFN_INTERNAL int32_t fkci_conjax(const double* c, const double* p, const double* q, double* a, double* b,
                                     double* angle);
// l1 parallel to l3, l2 parallel to l4: the ellipse touching the four
// sides at their midpoints.
DRAFTFN_INTERNAL int32_t fkci_parell(const double* l1, const double* l2, const double* l3, const double* l4,
                                     double* centre, double* a, double* b, double* angle);
// About c, with conjugate diameters parallel to the lines, ending on them.
DRAFTFN_INTERNAL int32_t fkci_ctr2lin(const double* c, const double* line_b, const double* line_a, double* a,
                                      double* b, double* angle);
// The direction (b, -a) of a line.
DRAFTFN_INTERNAL void fkci_linedir(const double* line, double* direction);
// 1 when two directions are parallel within the angle tolerance.
DRAFTFN_INTERNAL int32_t fkci_parchk(const double* d1, const double* d2);

#endif
