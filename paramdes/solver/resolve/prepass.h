// The resolving pre-pass: a geometry that exactly one open constraint ties
// to the rest becomes a step node that solves it at once; failing that, a
// geometry tied by up to three dimensions in one of the known patterns
// becomes a construction node.
#ifndef TARVEX_PARAMDES_SOLVER_RESOLVE_PREPASS_H
#define TARVEX_PARAMDES_SOLVER_RESOLVE_PREPASS_H

namespace ksl {

class node_list;

// True when a step node or a construction node was made.  The new nodes go
// into the derived list, the geometry they free into the pending list.
bool resolve_prepass(node_list* unresolved, node_list* pending, node_list* derived);

}  // namespace ksl

#endif
