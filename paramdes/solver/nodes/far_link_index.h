// The visible dimension links of a geometry node filed by the node at their
// far end, kept for a node that carries many links.  A fixed line that a
// row of lines is turned from, and a circle they all touch, each carry one
// link per line; the search for the dimensions between the two would read
// every link of one of them for every line placed.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_FAR_LINK_INDEX_H
#define TARVEX_PARAMDES_SOLVER_NODES_FAR_LINK_INDEX_H

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ksl {

class geometry_node;
class d_link;

// Found at the growth epoch and link removals given: until either moves,
// links only hide (read from the link itself), which keeps the order of
// the rest, and no far end moves.  Each link keeps its place among the
// visible links then, so that links to different far ends can be ordered.
struct far_link_index {
  struct entry {
    int32_t place;
    d_link* link;
  };
  std::unordered_map<const geometry_node*, std::vector<entry>> by_far;
  // The visible links that are not equal radii, in order: a circle that a
  // row of equal circles takes its radius from carries one per circle.
  std::vector<d_link*> unequal;
  uint64_t epoch = ~uint64_t{0};
  uint64_t removals = 0;
  // The links' state at the last ask that found the index stale.
  uint64_t asked_epoch = ~uint64_t{0};
  uint64_t asked_removals = 0;
};

// Nodes with fewer visible links are walked each time.
inline constexpr int kLeastFarIndexedLinks = 16;

// The index of a node with at least kLeastFarIndexedLinks visible links,
// brought up to date; null for a node with fewer, or when the walks are
// asked to take no shortcut.
const far_link_index* far_links_of(geometry_node* n);

}  // namespace ksl

#endif
