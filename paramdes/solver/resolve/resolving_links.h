// Which dimensions make edges of the resolving graph, and the resolving
// ordinals that this test and rigid_link (nodes/rigid_node.h) read.
#ifndef TARVEX_PARAMDES_SOLVER_RESOLVE_RESOLVING_LINKS_H
#define TARVEX_PARAMDES_SOLVER_RESOLVE_RESOLVING_LINKS_H

namespace ksl {

class d_link;
class node_list;

// Numbers the nodes of the list, set members depth first, 1, 2, 3 ... and
// negates the ordinal of every node tied to a half-symmetric internal
// dimension or held by a set (a set takes a negated ordinal when a member
// was negated for the first reason).  Answers the last number given.
int number_for_resolving(node_list* list);

// A link that may stand for an edge of the resolving graph.
bool is_resolving_link(const d_link* link);

}  // namespace ksl

#endif
