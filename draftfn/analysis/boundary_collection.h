// The boundary of a region for the section and mass properties: the
// prompts around the model database's boundary builder and the walk along
// the collected elements into the integrator.
#ifndef TARVEX_DRAFTFN_ANALYSIS_BOUNDARY_COLLECTION_H
#define TARVEX_DRAFTFN_ANALYSIS_BOUNDARY_COLLECTION_H

#include <cstdint>

#include "common/elem.h"
#include "platform/coreutil/boundary_builder.h"

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

// The control record handed to the builder (seven words).
constexpr int kBndCtlWords = 7;
constexpr int kBoundaryWorkBytes = 4000;

// What one boundary run hands the builder: its control record, the
// elements collected with their sides, and its work area.
struct BoundaryRun {
  int32_t ctl[kBndCtlWords] = {};
  ElemPtr list[kBoundaryMaxElements] = {};
  int32_t sides[kBoundaryMaxElements] = {};
  char work[kBoundaryWorkBytes] = {};
};

// The menu layout of the calling item: groups G0, G1, G2; items A0 (one
// way of giving the boundary), A1 (released in favour of A2), A2 (the
// other way) of G0; B0 (chain length) and B1 (boundary list) of G2, B2 of
// G1.
struct BoundaryMenu {
  int32_t group[3];
  int32_t a[3];
  int32_t b[3];
  int32_t menu = -1;  // the menu its groups belong to (-1: every menu)
};

// Runs the boundary prompt until a boundary is collected (a builder result
// above 6) or the operator leaves (4, 5, 6).
int32_t fkan_bndpick(const BoundaryMenu& m, double chain_length, int32_t* ctl, void* work, ElemPtr* list,
                     int32_t* sides);
int32_t fkan_bndcoll(const BoundaryMenu& m, double chain_length, int32_t* ctl, void* work, ElemPtr* list,
                     int32_t* sides);
// Where the walk hands each boundary point (view coordinates): by default
// the mass integrator; the section properties take them relative to their
// origin into their own loop integrator.
using PointSink = void (*)(const double* p);
void mass_sink(const double* p);

// Walks the list (axis: the current view's axis record; point: the
// integrator's current point): each element oriented along the boundary,
// its points fed to the sink; the point is left at the last end.
// 0, or -1 for an element that cannot bound a region.
int32_t fkan_bndwalk(const double* axis, int32_t count, const ElemPtr* list, const int32_t* sides, double* point,
                     PointSink sink = mass_sink);
void fkan_arcpts(const ElemPtr& elem, const double* axis, int32_t forward, PointSink sink = mass_sink);
void fkan_crvpts(const ElemPtr& elem, const double* axis, int32_t forward, PointSink sink = mass_sink);

}  // namespace draftfn_analysis

#endif
