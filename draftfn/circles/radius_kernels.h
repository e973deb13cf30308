// The closed-form kernels of the circle constructions with a given radius
// or centre: a circle through a point touching a circle, touching two
// circles, touching a line and a circle, and the circle about a point
// touching a circle.  Records as in tangent_kernels.h; each answers 0
// (solved) or 1 (no solution) and leaves the result a full circle.
#ifndef TARVEX_DRAFTFN_CIRCLES_RADIUS_KERNELS_H
#define TARVEX_DRAFTFN_CIRCLES_RADIUS_KERNELS_H

#include <cstdint>

#include "draftfn/frame/drafting_calls.h"

// About p, touching c; the pick q on c beyond c's centre (seen from p)
// asks for the circle enclosing c.
DRAFTFN_INTERNAL int32_t fkci_centan(const double* p, const double* c, const double* q, double* out);
// Radius r through p touching c (picked at q), the centre nearest ind.
DRAFTFN_INTERNAL int32_t fkci_radpc(double r, const double* p, const double* c, const double* q, const double* ind,
                                    double* out);
// Radius r touching c1 and c2 (picked at q1, q2), the centre nearest ind;
// the radii of c1 and c2 are overwritten with the centre distances used.
DRAFTFN_INTERNAL int32_t fkci_radcc(double r, double* c1, const double* q1, double* c2, const double* q2,
                                    const double* ind, double* out);
// Radius r touching line (picked at q1) and c (picked at q2), on q2's side
// of the line, the centre nearest q1; c's radius is overwritten with the
// centre distance used.
DRAFTFN_INTERNAL int32_t fkci_radlc(double r, const double* line, const double* q1, double* c, const double* q2,
                                    double* out);


// Bisector kernels and the three-point circle (same conventions).
// Through p touching the lines l1 and l2 (picked at q1, q2): the pick on
// l1 chooses between the two circles.
DRAFTFN_INTERNAL int32_t fkci_llp(const double* p, const double* l1, const double* l2, const double* q1,
                                  const double* q2, double* out);
// Through three points; 1 when two coincide or the three are collinear.
DRAFTFN_INTERNAL int32_t fkci_threept(const double* p1, const double* p2, const double* p3, double* out);
// Touching the lines l1 and l2 (picked at q1, q2) and the circle c
// (picked at q3): the picks choose among the circles.
DRAFTFN_INTERNAL int32_t fkci_llc(const double* l1, const double* l2, const double* q1, const double* q2,
                                  const double* c, const double* q3, double* out);
// Touching three lines, on the side of each where ind lies; when two are
// parallel and ind is not between them it is moved onto their mid-line.
DRAFTFN_INTERNAL int32_t fkci_lll(const double* l1, const double* l2, const double* l3, const double* ind,
                                  double* out);

#endif
