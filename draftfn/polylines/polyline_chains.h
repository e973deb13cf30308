// Chains of lines or polylines that continue one another end to end, as
// the polyline command collects them from the two ends of a segment.
//
// Each step looks at every element of the kind in the current model (the
// scan), or, with an index, only at those with an end in the cells around
// the current end; both take the candidates in element order, so the
// chain is the same.
#ifndef TARVEX_DRAFTFN_POLYLINES_POLYLINE_CHAINS_H
#define TARVEX_DRAFTFN_POLYLINES_POLYLINE_CHAINS_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "draftfn/polylines/polyline_routines.h"

namespace fklc_pl __attribute__((visibility("hidden"))) {

constexpr int32_t kChainMax = 400;
constexpr int32_t kChainLines = 1, kChainPolylines = 2;

// The lines (kind 1) or polylines (kind 2) of the current model filed by
// the cells of their end points; a cell is a few distance tolerances wide,
// so that every end within the tolerance of a point lies in the point's
// cell or a neighbour.
class ChainIndex {
 public:
  explicit ChainIndex(int32_t kind);
  // The words of elements with an end in the cells around p, ascending.
  void near(const double* p, std::vector<int32_t>* words) const;

 private:
  int64_t key(int64_t cx, int64_t cy) const { return cx * 0x100000 + cy; }
  int64_t cell(double v) const;
  double size_ = 1.0;
  std::unordered_map<int64_t, std::vector<int32_t>> cells_;
};

// The two ends of a line or of a polyline (first and last point).
bool chain_ends(const ElemPtr& e, double* a, double* b);

}  // namespace fklc_pl

// 1 when the segments (a1, a2) and (b1, b2) have the same two ends in
// either order.
DRAFTFN_INTERNAL int32_t fklc_endmeet(const double* a1, const double* a2, const double* b1, const double* b2);
// 1 when p differs from both ends of the segment (b1, b2).
DRAFTFN_INTERNAL int32_t fklc_endboth(const double* p, const double* b1, const double* b2);

// One step of a chain on side 1 or 2 from the working ends (x1, y1, x2, y2;
// the current end is the first on side 1, the second on side 2); start is
// the second working end at the first step of side 1.  0 one
// continuation (its word put at list[j], the ends moved on), 1 a branch,
// 2 a free end, 3 (side 1) the chain came round to start.  index null:
// the scan.
DRAFTFN_INTERNAL int32_t fklc_chainstep(int32_t kind, int32_t side, double* ends, const double* start,
                                        int32_t* list, int32_t j, const fklc_pl::ChainIndex* index);
// The chains at both ends (e1, e2) of a segment: table pairs (word, side
// -1 at e1, +1 at e2), the counts at each end and the branch flags.
DRAFTFN_INTERNAL void fklc_chain(int32_t kind, const double* e1, const double* e2, int32_t* table, int32_t* c1,
                                 int32_t* c2, int32_t* flags, const fklc_pl::ChainIndex* index);

#endif
