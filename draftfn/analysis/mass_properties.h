// The mass properties of extruded and revolved bodies: the boundary of a
// plane region walked point by point into eleven area integrals, the body
// the region makes (extruded between two face planes or swept about an
// axis), and the totals of the bodies of one run.
#ifndef TARVEX_DRAFTFN_ANALYSIS_MASS_PROPERTIES_H
#define TARVEX_DRAFTFN_ANALYSIS_MASS_PROPERTIES_H

#include <cstdint>
#include <vector>

#include "common/elem.h"

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

// The eleven boundary integrals of a region in its view's coordinates:
// A, x, y, y^2, x^2, xy, y^3, x^3, xy^2, x^2y (each integrated over the
// area) and the boundary length.
constexpr int kMomentCount = 11;
struct RegionMoments {
  double v[kMomentCount];
};

// Fourteen values of a body or of the totals: count, mass, first mass
// moments (or the centroid), the moments (y2+z2), (x2+z2), (x2+y2) and the
// products xy, xz, yz, the density, the volume and the boundary length.
// The first and second moments are taken about the point at (model axes):
// a body's own centroid, the totals' first body's, so that a body far from
// the model origin keeps its digits; the origin when nothing set it.
constexpr int kMpSlots = 14;
struct MpResult {
  double v[kMpSlots];
  double at[3];
};

constexpr int32_t kModeExtruded = 0, kModeRevolved = 1;

// The command's state: what the body runs of one use share.
struct MpSession {
  int32_t mode = kModeExtruded;
  double density = 0.1;
  double wall = 0.0;  // 0 a filled region, above 0 a thin wall
  ElemPtr region_view{};
  double region_axis[5] = {0, 0, 1, 0, 1};
  // The region view in space: rotation stored by columns, then the origin.
  double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  double region_point[2] = {};
  // Extruded body: the side view's normal in the region plane, the face
  // planes z = s y + i (i1 <= i2).
  double direction[2] = {1, 0};
  double slopes[2] = {};
  double intercepts[2] = {};
  // Body of revolution: the axis a x + b y = c, sweep and centre angle.
  double axis_line[3] = {0, 1, 0};
  double sweep = 0.0, centre = 0.0;
  double chain_length = 0.0;
  MpResult totals{};
  // The largest |coordinate| of the box of the bodies in the totals (model
  // axes): the scale below which a published value counts as zero.
  double reach = 0.0;
};
MpSession& mp_session();

// Thresholds the integrals share.
constexpr double kSignThreshold = 0.0;    // below it an area or a sign counts as negative
constexpr double kStripThreshold = 1e-9;  // a wall thickness above it integrates a wall
constexpr double kMassThreshold = 1e-9;   // totals below it after a hole hold nothing

// --- Boundary integrals ------------------------------------------------------
void fkan_trimom(double x1, double y1, double x2, double y2, RegionMoments* out);
void fkan_stripmom(double x1, double y1, double x2, double y2, double w, RegionMoments* out);
// One integrator step with the current point (FKANCM 304, 312) in the state
// of FKANCM 296: 0 a boundary point, 3 close the loop (the region becomes a
// body added to or taken from the totals); -1 is left there when a hole
// empties the totals.
void fkan_bndacc();
// Clears the loop sums, the saved sums and the totals; the next point
// starts a loop.
void fkan_mpinit();
// The sums of the loop last closed about the view origin (made from the
// local ones on demand), and the local ones about the loop's first point,
// which the bodies are made from.
const RegionMoments& saved_moments();
const RegionMoments& saved_local_moments();
const double* saved_reference();
// The points (x, y pairs) of the loop last closed, in view coordinates.
const std::vector<double>& loop_points();
const MpResult& body_result();
MpResult& body_slot();  // the body result, written by fkan_bodyprp

// --- Bodies ------------------------------------------------------------------
// The body of the saved sums into the body result (model axes, about the
// body's centroid); 1 when the body has no volume.
int32_t fkan_bodyprp(int32_t mode, double alpha, double beta, double s1, double s2, double i1, double i2);
// The reach (largest |coordinate| of its box, model axes) of the body
// fkan_bodyprp made last.
double last_body_reach();
void fkan_plateprp(const RegionMoments& s, double s1, double s2, double i1, double i2, double density, MpResult* out);
void fkan_revprp(const RegionMoments& s, double alpha, double beta, double density, MpResult* out);
void fkan_momshift(const RegionMoments& s, RegionMoments* out, double dx, double dy);
void fkan_momrot(const RegionMoments& s, RegionMoments* out, double theta);
void fkan_tomodel(MpResult* r, const double* placement, double density);
// The moments of a finished result (slot 1 the mass) taken about point
// instead of about r->at.
void fkan_moveto(MpResult* r, const double* point);
void fkan_viewmat(const double* placement, double* g);
void fkan_mat3mul(const double* a, const double* b, double* c);
void fkan_mat2mul(const double* a, const double* b, double* c);
// The totals as published values (centroid, moments about it, density as
// mass over volume) into out; 1, with out and the totals untouched, when
// the totals hold no mass or no volume.
int32_t fkan_mpcentr(double* out);

}  // namespace draftfn_analysis

#endif
