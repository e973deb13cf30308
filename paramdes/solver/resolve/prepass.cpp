#include "paramdes/solver/resolve/prepass.h"

namespace ksl {

// The step and construction probes are not built yet: no node qualifies,
// so the resolving step goes on to the graph split.
bool resolve_prepass(node_list* unresolved, node_list* pending, node_list* derived) {
  (void)unresolved;
  (void)pending;
  (void)derived;
  return false;
}

bool prepass_possible(geometry_node* const* nodes, int count) {
  (void)nodes;
  (void)count;
  return false;
}

}  // namespace ksl
