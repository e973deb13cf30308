// The links of a geometry node that a walk through rigid dimensions may
// cross (the plainly rigid ones, d_node::is_plain_rigid), kept for a node
// that carries many links.  A fixed base that every foot of a long strip
// lies on carries one or two links per foot and none of them rigid; the
// graph split copies its rigid group once for every block hinged on it, and
// would read every link to find none.
//
// Between two copies the base loses the links of the block just split off
// (they move to the base's copy), so the choice is not made again for every
// change of the list: a list that has only lost links that were not plainly
// rigid keeps its rigid links in their order.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_RIGID_LINK_INDEX_H
#define TARVEX_PARAMDES_SOLVER_NODES_RIGID_LINK_INDEX_H

#include <cstdint>
#include <vector>

namespace ksl {

class geometry_node;
class d_link;
class node_link;

// The node's dimension links, hidden ones included, whose dimension is
// plainly rigid, in the order of the list, with what the list's counters
// were when the choice was last known good.  Whether a dimension is plainly
// rigid follows its type, its rigid flag and the kinds of its ends; a change
// of any of them (or of the rigid flag alone) for a dimension whose link
// stays in the list moves the list's rigid_changes, and so does a plainly
// rigid link moving out.  A link made or moved in is noted as arrived and
// read when the choice is next asked for; a link destroyed moves the
// removals.  A link moved within the list changes the order of the choice
// only when there are two or more to order: it shows as a change count that
// grew by more than the links that came and went account for.
struct rigid_link_index {
  std::vector<d_link*> links;
  // The links made in the list or moved into it since the choice was last
  // checked (one that moves on again is taken off), and how many came.
  std::vector<node_link*> arrived;
  uint64_t arrivals = 0;
  // Whether any link of the list, hidden or not, belongs to a dimension
  // whose rigid flag is set (what the group walk crosses).
  bool any_flagged = false;
  bool built = false;
  uint64_t changes = 0;
  int count = 0;
  uint64_t removals = 0;
  uint64_t rigid_changes = 0;
};

// The index of a node with at least kLeastRigidIndexedLinks links, brought
// up to date; null for a node with fewer, or when the walks are asked to
// take no shortcut.
inline constexpr int kLeastRigidIndexedLinks = 16;
const rigid_link_index* plain_rigid_links_of(geometry_node* n);

// Notes a dimension link made in or moved into the list of a node, or moved
// out of it, for the node's index, if it keeps one.
void note_link_arrived(node_link* l);
void note_link_left(node_link* l, geometry_node* from);

}  // namespace ksl

#endif
