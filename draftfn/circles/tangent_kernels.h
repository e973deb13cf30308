// The closed-form kernels of the circles tangent to three items: circles
// that touch three circles (points are circles of radius 0), or two circles
// and a line, gathered into a candidate list, cleaned of repeats and of
// circles concentric with an input, and ranked by how near their touching
// points lie to the operator's picks.
//
// A circle is five doubles (cx, cy, r, a0, a1), a line (a, b, c, t0, t1)
// with (a, b) of unit length: a.x + b.y = c.  Points are (x, y).
#ifndef TARVEX_DRAFTFN_CIRCLES_TANGENT_KERNELS_H
#define TARVEX_DRAFTFN_CIRCLES_TANGENT_KERNELS_H

#include <cstdint>

#include "draftfn/frame/drafting_calls.h"

constexpr int32_t kFkciCandidates = 16;

// The candidates of one construction: count records of five doubles.
struct FkciCandidates {
  int32_t count = 0;
  double circle[kFkciCandidates][5] = {};
  double score[kFkciCandidates] = {};
};

DRAFTFN_INTERNAL double fkci_dist(const double* p, const double* q);
// 1 when the discriminant b of leading coefficient a is to be taken as it
// is, 0 when it is a rounding error of a double root (the caller sets it to
// 0).  fkci_rootok2 tests against the second zero constant.
DRAFTFN_INTERNAL int32_t fkci_rootok(double a, double b);
DRAFTFN_INTERNAL int32_t fkci_rootok2(double a, double b);
// The meeting points of two circles (0, 1 or 2; the one left of the line
// from the smaller circle's centre to the other's first).
DRAFTFN_INTERNAL int32_t fkci_cxc(const double* a, const double* b, double points[2][2]);
// The meeting points of a circle and a line (0, 1 or 2).
DRAFTFN_INTERNAL int32_t fkci_lxc(const double* circle, const double* line, double points[2][2]);
// Moves point p onto circle c along the direction from c's centre through
// p (through q when p is at the centre), taking the mirror point when it is
// nearer to q; 1 when no direction is left.
DRAFTFN_INTERNAL int32_t fkci_ontocir(const double* p, const double* c, const double* q, double* out);
// Points lying within the distance tolerance of another input circle
// (of three) or of the line are moved exactly onto it.
DRAFTFN_INTERNAL void fkci_snap3(double* x, double* y, const double* r);
DRAFTFN_INTERNAL void fkci_snapline(double* c1, double* c2, const double* line);
// The angle between the direction from circle's centre to the pick and
// the direction of the candidate's touching point on circle.
DRAFTFN_INTERNAL double fkci_angdev(const double* candidate, const double* circle, const double* pick);
// Appends the circles touching three circles, over every sign combination
// of their radii, or two circles and a line.
DRAFTFN_INTERNAL void fkci_apol3(const double* c1, const double* c2, const double* c3, FkciCandidates* list);
DRAFTFN_INTERNAL void fkci_apolcl(const double* c1, const double* c2, const double* line, FkciCandidates* list);
// Drops candidates too small, concentric with an input (the first three
// circles, two with a line) or repeating a later one; ranks the rest, best
// fit to the picks first.  third is a circle (line 0) or a line (line 1).
DRAFTFN_INTERNAL void fkci_candclean(FkciCandidates* list, const double* const inputs[3], int32_t line);
DRAFTFN_INTERNAL void fkci_candrank(FkciCandidates* list, const double* const inputs[3],
                                    const double* const picks[3], int32_t line);

#endif
