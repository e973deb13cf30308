// Which dimensions make edges of the resolving graph, and the resolving
// ordinals that this test and rigid_link (nodes/rigid_node.h) read.
#ifndef TARVEX_PARAMDES_SOLVER_RESOLVE_RESOLVING_LINKS_H
#define TARVEX_PARAMDES_SOLVER_RESOLVE_RESOLVING_LINKS_H

#include <unordered_map>

namespace ksl {

class d_link;
class geometry_node;
class node_list;

// What one graph split has learnt of the chains that hang below fixed
// geometry (see is_resolving_link): the graph does not change while a
// split is built, so each geometry is walked once, not once for every link
// that reaches it (a base that a thousand points lie on).
// The same holds of what a placed geometry's links say of it (whether it
// was placed from a group that keeps its drawn state, whether all it links
// to is placed): a line that a thousand points lie on is read once.
struct chain_verdicts {
  std::unordered_map<const geometry_node*, char> chains;
  std::unordered_map<const geometry_node*, bool> from_placed;  // near end read
  std::unordered_map<const geometry_node*, bool> all_placed;   // far end read
  void clear() {
    chains.clear();
    from_placed.clear();
    all_placed.clear();
  }
};

// Numbers the nodes of the list, set members depth first, 1, 2, 3 ... and
// negates the ordinal of every node tied to a half-symmetric internal
// dimension or held by a set (a set takes a negated ordinal when a member
// was negated for the first reason).  Answers the last number given.
int number_for_resolving(node_list* list);

// A link that may stand for an edge of the resolving graph.
bool is_resolving_link(const d_link* link, chain_verdicts& verdicts);

}  // namespace ksl

#endif
