#include "paramdes/solver/nodes/numeric_entry.h"

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/variable_node.h"

namespace ksl {

// A variable is an unknown of its own only where an equation moves it;
// otherwise it keeps the value its constraint gives it.
int entry_freedoms(const numeric_entry& e) {
  if (e.node && e.node->is_variable()) {
    auto* v = static_cast<variable_node*>(e.node);
    for (node_link* l = v->term_links->first_link(); l; l = v->term_links->next_link(l))
      if (l->constraint && l->constraint->is_e_node()) return 1;
    return 0;
  }
  return g_freedoms(e.record->type);
}

}  // namespace ksl
