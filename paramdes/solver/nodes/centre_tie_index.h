// The links of a geometry node that the group walks of centre ties read
// (the concentric, offset concentric and rigid dimensions, kind 2 of
// d_node::fixes_kind), kept for a node that carries many links.  A circle
// that every point of a bolt circle lies on carries one link per point and
// one centre tie; the cluster search walks from it once per point placed,
// and would read every link to find the tie.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_CENTRE_TIE_INDEX_H
#define TARVEX_PARAMDES_SOLVER_NODES_CENTRE_TIE_INDEX_H

#include <cstdint>
#include <vector>

namespace ksl {

class geometry_node;
class node_link;

// The node's visible dimension links, in the order of its list, as found
// at the growth epoch and link removals given: until either moves, links
// only hide, which keeps the order of the rest (a hidden one is passed
// over).
struct centre_tie_index {
  std::vector<node_link*> ties;          // the dimension fixes kind 2
  std::vector<node_link*> ellipse_ends;  // an end is an ellipse: the only
                                         // links whose ends kind 2 may
                                         // find unrelated
  uint64_t epoch = ~uint64_t{0};
  uint64_t removals = 0;
};

// Nodes with fewer visible links are walked each time (a walk over them
// costs less than the index).
inline constexpr int kLeastIndexedLinks = 16;

// The index of a node with at least kLeastIndexedLinks visible links,
// brought up to date; null for a node with fewer, or when the walks are
// asked to take no shortcut.
const centre_tie_index* centre_ties_of(geometry_node* n);

}  // namespace ksl

#endif
