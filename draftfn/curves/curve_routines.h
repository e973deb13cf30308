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

}  // extern "C"

#endif
