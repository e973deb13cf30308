// The curve library of coreutil: spans of type-15 curves in Bezier form,
// evaluated, measured, projected on and split into lines and arcs.
//
// A span record is ten doubles: start point (x, y), start derivative
// (dx, dy), four constants (w0, dw0, w1, dw1: the weight at the start, its
// derivative, the weight at the end, its derivative; 1, 0, 1, 0 for a
// polynomial span), end derivative (dx, dy); the span ends at the point that
// follows the record.  The derivatives are those of the weighted
// coordinates, so that the span is the cubic Hermite curve (w0 P0, D0,
// w1 P1, D1) divided by the Hermite weight (w0, dw0, w1, dw1).
//
// Bezier form: four control points in homogeneous coordinates (X, Y, W),
// twelve doubles; the point at fraction f is (X(f), Y(f)) / W(f).  The
// `rational` flag of the calls below says whether the weights are to be
// used (0: W taken as 1, the polynomial span).
#ifndef TARVEX_PLATFORM_COREUTIL_CURVE_LIBRARY_H
#define TARVEX_PLATFORM_COREUTIL_CURVE_LIBRARY_H

#include <cstdint>

extern "C" {

// The span record and the following point (twelve doubles) to the Bezier
// form (twelve doubles); 0, 1 for a weight that is not above 0.
int32_t C_splin_blnbay(const double* span, int32_t rational, double* bezier);
// The point at fraction f; 0, 1 where the weight vanishes.
int32_t C_splin_baypt(const double* bezier, int32_t rational, double f, double* point);
// The length of the curve between fractions f0 and f1 (f0 <= f1).
double C_splin_baylnx(const double* bezier, int32_t rational, double f0, double f1);
// The projection of a point onto the curve within [f0, f1]: the fraction of
// the nearest point of that range; status 0 when it is a foot (the curve's
// tangent there is square to the line to the point, or it lies within the
// range's inside), 1 when the nearest point is an end of the range that is
// no foot.  0, 1 for a range that is empty.
int32_t C_splin_prjrp2(const double* bezier, int32_t rational, const double* point, double f0, double f1,
                       double* fraction, int32_t* status);
// From fraction `from` towards `to` (from < to), the longest piece that
// keeps within `tol` of the curve as a straight line (kind 1; five doubles
// nx, ny, c, t1, t2 of the line through its ends) or as an arc (kind 0;
// centre, radius, start and end angle, counter-clockwise, end above start);
// kind 2 when not even a short piece fits.  Arcs of a radius above 1000 are
// not offered (a nearly straight run becomes lines).  *reached is the fraction the
// piece ends at (exactly `to` when the piece reaches it).
int32_t C_getcr(const double* bezier, int32_t rational, double tol, double from, double to, int32_t* kind,
                double* piece, double* reached);
// The running direction of each arc of a chain: points holds n + 1 points,
// arc k running from point k to point k + 1; flags[k] 0 when the arc runs
// counter-clockwise from its start angle to its end angle, 1 when it runs
// clockwise from its end angle to its start angle.  0, 1 when a point lies
// at neither end of its arc (within tol).
int32_t C_bnd_getdirs(const double* arcs, int32_t n, const double* points, double tol, int32_t* flags);

}  // extern "C"

#endif
