// Local classification, reduction and placement of geometry nodes: the
// free routines beside the geometry_node operations of the same family.
#ifndef TARVEX_PARAMDES_SOLVER_ANALYSIS_NODE_REDUCTION_H
#define TARVEX_PARAMDES_SOLVER_ANALYSIS_NODE_REDUCTION_H

#include <cstdint>

namespace ksl {

class geometry_node;
class constraint_node;
class node_list;
class pointer_stack;

// The weight by which the placement queue orders ready nodes.
double placement_priority(geometry_node* node);
// Queues the node that stands for the geometry (unless it is solved
// already) and answers it; null when there is nothing to do for it.
geometry_node* reduce_into(geometry_node* node, node_list* list);
// Depth first through the dimensions that fix the kind: marks and pushes
// every node reached.  FALSE at a set member, or when counting and a node's
// unrelated links exceed its freedoms.
bool gather_linked(geometry_node* node, pointer_stack& stack, uint32_t bit, int kind,
                   bool count_flag, int count, constraint_node* arrival);
// Pushes the links that a classification code uses.
void collect_code_links(geometry_node* node, int code, pointer_stack& stack);

}  // namespace ksl

#endif
