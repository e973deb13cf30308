// Which dimensions join geometries rigidly and which make edges of the
// resolving graph, and the resolving ordinals both tests read.
#ifndef TARVEX_PARAMDES_SOLVER_RESOLVE_RESOLVING_LINKS_H
#define TARVEX_PARAMDES_SOLVER_RESOLVE_RESOLVING_LINKS_H

namespace ksl {

class d_node;
class d_link;
class node_list;

// Numbers the nodes of the list, set members depth first, 1, 2, 3 ... and
// negates the ordinal of every node tied to a half-symmetric internal
// dimension or held by a set (a set takes a negated ordinal when a member
// was negated for the first reason).  Answers the last number given.
int number_for_resolving(node_list* list);

// Both ends non-negative and the dimension plainly rigid; with a negative
// end, only between a node and its copy (equal ordinals).
bool rigid_link(const d_node* d);

// A link that may stand for an edge of the resolving graph.
bool is_resolving_link(const d_link* link);

}  // namespace ksl

#endif
