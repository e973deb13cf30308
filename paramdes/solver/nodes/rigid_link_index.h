// The links of a geometry node that a walk through rigid dimensions may
// cross (the plainly rigid ones, d_node::is_plain_rigid), kept for a node
// that carries many links.  A fixed base that every foot of a long strip
// lies on carries one or two links per foot and none of them rigid; the
// graph split copies its rigid group once for every block hinged on it, and
// would read every link to find none.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_RIGID_LINK_INDEX_H
#define TARVEX_PARAMDES_SOLVER_NODES_RIGID_LINK_INDEX_H

#include <cstdint>
#include <vector>

namespace ksl {

class geometry_node;
class d_link;

// The node's dimension links, hidden ones included, whose dimension is
// plainly rigid, in the order of the list, as found at the growth epoch and
// the list's change count given.  Whether a dimension is plainly rigid
// follows its type, its rigid flag and the kinds of its ends, each of which
// moves the growth epoch when it changes; the change count moves with any
// link made, removed, moved, hidden or shown.
struct rigid_link_index {
  std::vector<d_link*> links;
  uint64_t epoch = ~uint64_t{0};
  uint64_t changes = 0;
};

// The index of a node with at least kLeastRigidIndexedLinks links, brought
// up to date; null for a node with fewer, or when the walks are asked to
// take no shortcut.
inline constexpr int kLeastRigidIndexedLinks = 16;
const rigid_link_index* plain_rigid_links_of(geometry_node* n);

}  // namespace ksl

#endif
