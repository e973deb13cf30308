// The resolving pre-pass: a geometry that exactly one open constraint ties
// to the rest becomes a step node that solves it at once.
#ifndef TARVEX_PARAMDES_SOLVER_RESOLVE_PREPASS_H
#define TARVEX_PARAMDES_SOLVER_RESOLVE_PREPASS_H

namespace ksl {

class geometry_node;
class node_list;

// True when a step node was made.  Step nodes go into the derived list,
// the geometry they free into the pending list.
bool resolve_prepass(node_list* unresolved, node_list* pending, node_list* derived);

// True when one of the nodes (null entries allowed) would qualify for a
// step node; nothing is built.
bool prepass_possible(geometry_node* const* nodes, int count);

}  // namespace ksl

#endif
