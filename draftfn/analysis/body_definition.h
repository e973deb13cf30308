// How a region becomes a body (the mass properties command's body
// prompts): face lines in a side view, or an axis and its sweep.
#ifndef TARVEX_DRAFTFN_ANALYSIS_BODY_DEFINITION_H
#define TARVEX_DRAFTFN_ANALYSIS_BODY_DEFINITION_H

#include <cstdint>

#include "common/elem.h"

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

// A view's coordinates in space: the rotation by columns (view x, y and
// normal), then the place of the view's origin.
void fkan_placement(const ElemPtr& view, double* placement);
// A side-view line p1 p2 as the plane z = s t + i, z along the region's
// normal n (its part in this view) from o: 0, 1 the line runs along n, 2 n
// has no length here, 3 n does not lie in this view.
int32_t fkan_planeln(const double* p1, const double* p2, const double* o, const double* normal, double* s,
                     double* i);
void fkan_axisln(const double* region_axis, const ElemPtr& pick, double* line);
// The prompts; each stores its definition in the command's state: 0, 1
// when a point was picked instead (the new region point), 4 a step back
// at the second face, 5 or 6.
int32_t fkan_planes(const ElemPtr& region_pick);
int32_t fkan_axis(const ElemPtr& region_pick);
int32_t fkan_halfrev(const ElemPtr& axis_pick, const double* p1, const double* p2);

}  // namespace draftfn_analysis

#endif
