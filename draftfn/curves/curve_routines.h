// The curve family's own routines: the spline tangent kernel that shapes
// every smooth point curve, and the conic arc's constructions.  They are
// exported so that the family's tests and later families reach them.
#ifndef TARVEX_DRAFTFN_CURVES_CURVE_ROUTINES_H
#define TARVEX_DRAFTFN_CURVES_CURVE_ROUTINES_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Tangents of the chord-length interpolating cubic spline through n points
// (2 <= n, arrays of stride `dim`): unit tangents at the two ends, tangents
// with respect to chord length at the interior points, and the n - 1 chord
// lengths.  cond: 0 free ends, 1 start tangent given (tangents[0]), 2 end
// tangent given (tangents[n - 1]), 3 both, negative closed (last point ==
// first).  d, e, r: work arrays of n doubles.  *status 0, or 1 for a zero
// chord, a closed curve of fewer than three points or a closed pair.
void fkcv_spltan(int32_t dim, int32_t n, int32_t cond, const double* points, double* d, double* e, double* r,
                 double* tangents, double* chords, int32_t* status);

// The conic arc from P0 (tangent normal angle v) to P1 (normal angle u).
// Shoulder point S from the fullness rho (status 1: parallel tangents).
void fkcv_cnrho(const double* p0, const double* p1, double v, double u, double rho, double* s, int32_t* status);
// A through point: 0 inside the triangle P0 T P1, 1 parallel or not
// formable, 2 outside.
void fkcv_cnpoint(const double* p0, const double* p1, const double* s, double v, double u, int32_t* status);
// The shoulder point from a line (type 2) the arc touches: 0 good, 1
// parallel, not formable or missing a tangent segment, 2 outside.
void fkcv_cntanel(const double* p0, const double* p1, double v, double u, const ElemPtr* line, double* s,
                  int32_t* status);
// The rational span through S: value rows (x, y, z, w) at the start and the
// end, derivative rows likewise.  mode 1 skips the normalisation.
void fkcv_cnbuild(const double* p0, const double* p1, const double* s, double v, double u, double z, int32_t mode,
                  double* values, double* derivs, int32_t* status);
// The shoulder point of a span that is not yet symmetric: status 0 with the
// point, 1 none.
void fkcv_cnsplit(const double* values, const double* derivs, double* point, int32_t* status);

// Smooth point curves (type 15, sub-type 0) as the editing operations read
// and rebuild them.  Points of 2 doubles, tangents of unit length at the
// ends and with respect to chord length inside, chords between points.
// The points, tangents and chords of a curve: 0, or 1 for another element,
// a data length that holds no whole span or more than 200 points, or two
// equal successive points.
int32_t fkcv_getpts(const ElemPtr* curve, double* points, double* tangents, double* chords, int32_t* n);
// Rewrites the n - 1 span records from points, tangents and chords; the
// header and the length stay.  0.
int32_t fkcv_putspans(const double* points, const double* tangents, const double* chords, const ElemPtr* curve,
                      int32_t n);
// The tangents of the curve's points with both ends free: the kernel's
// status (1 also when the curve cannot be read).
int32_t fkcv_freetan(const ElemPtr* curve, double* tangents, int32_t* n);
// A new curve through n points with the old curve's end tangents, its
// attributes, attached attributes and sets: 0, 1 the points are refused or
// something could not be carried over, 100 a store was refused.  A curve
// stored before a later failure is left in *out for the caller.
int32_t fkcv_rebuild(const ElemPtr* old, const double* points, int32_t n, ElemPtr* out);
// A new curve of the old one's points first .. last with its span records
// word for word, shown whole, with its attributes: 0 or the failing code.
int32_t fkcv_subcrv(const ElemPtr* curve, int32_t first, int32_t last, ElemPtr* out);

// Samples per span along a curve of the given length on a view of the
// given scale: 2 to 10.
void fkcv_nsample(double scale, double length, int32_t* samples, int32_t spans);
// Up to 100 points along the shown part of a curve (across the seam of a
// closed one), with unit tangents and the chords between them.
void fkcv_sample(const ElemPtr* curve, int32_t* n, double* points, double* tangents, double* chords);

// The curve editing command's pieces.  Point marks: mode 1 takes them
// away, 2 puts them on the curve: 0, 1 no usable curve or a store failed,
// 100 a store refused.
int32_t fkcv_markers(int32_t mode, const ElemPtr* curve);
// Keep-or-undo of a new curve built beside *curve: the one kept ends in
// *curve, the ending attention in *attention.  0.
int32_t fkcv_confirm(ElemPtr* new_curve, ElemPtr* curve, int32_t* attention);
// Runs the operation in the low 16 bits of *operation on *curve; a menu
// pick that ends it chooses the next operation (0 for the end).
int32_t fkcv_editop(int32_t* attention, int32_t* operation, ElemPtr* curve);
// The operations: 0, or 100 when a store was refused.
int32_t fkcv_endtan(ElemPtr* curve, int32_t* attention);
int32_t fkcv_insert(ElemPtr* curve, int32_t* after, int32_t* attention);
int32_t fkcv_delmov(int32_t operation, ElemPtr* curve, int32_t* chosen, int32_t* attention);
int32_t fkcv_split(ElemPtr* curve, int32_t* picked, int32_t* attention);

}  // extern "C"

#endif
