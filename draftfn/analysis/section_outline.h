// The outline of a composite section and its numbered loop copies.
#ifndef TARVEX_DRAFTFN_ANALYSIS_SECTION_OUTLINE_H
#define TARVEX_DRAFTFN_ANALYSIS_SECTION_OUTLINE_H

#include <cstdint>
#include <vector>

#include "common/elem.h"

namespace draftfn_analysis __attribute__((visibility("hidden"))) {

struct Point2 {
  double v[2];
};

// The numbered copies of the loops of one run (marker set, the loop
// number in the work word; a hole after the first loop negative).
void section_copies_clear();
void section_copies_add(const ElemPtr& e);
const std::vector<ElemPtr>& section_copies();

// The outline points (view coordinates) of the numbered copies: 0, or 1
// when there are more loops than the outline holds.
int32_t fkan_outlin(const double* axis, std::vector<Point2>* out);
// Erases the copies a hole shares with an adding loop numbered no later
// than it: through a lookup by carrier, or (the same pieces) by comparing
// every hole copy with every copy.
void fkan_shredg();
void fkan_shredg_pairs();
int32_t fkan_sameel(const ElemPtr& a, const ElemPtr& b);
// Keeps each point unless it lies within tol of one kept before it.
// The grid finds the near ones; the pairs form compares with every point
// kept (the same points).
void outline_dedupe(std::vector<Point2>* points, double tol);
void outline_dedupe_pairs(std::vector<Point2>* points, double tol);
// The extreme distances from the centroid along x, y and the principal
// axes u, v (theta in radians), each pair as (larger, smaller).
void fkan_extdst(const std::vector<Point2>& points, double* max_xy, double* min_xy, double* max_uv, double* min_uv,
                 double theta, const double* centroid);
// The eight moduli into FKANCM 608 (Ix over the y distances, Iy over the x
// distances, Iu over the v distances, Iv over the u distances); a zero
// distance keeps its modulus.
void fkan_moduli(const double* max_xy, const double* min_xy, const double* max_uv, const double* min_uv);

}  // namespace draftfn_analysis

#endif
