// Walking the visible dimension links of a geometry node.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_VISIBLE_LINKS_H
#define TARVEX_PARAMDES_SOLVER_NODES_VISIBLE_LINKS_H

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

// Calls f(link, dimension) for every visible dimension link of the node,
// first to last.  The next link is read before f runs, so f may hide or
// move the link it is given.
template <typename F>
void each_visible_dimension(const geometry_node* n, F f) {
  link_list* links = n->dimension_links;
  if (!links) return;
  node_link* l = links->first_link();
  for (int i = 0, count = links->visible; l && i < count; ++i) {
    node_link* next = links->next_link(l);
    if (d_node* d = l->constraint->as_d_node()) f(static_cast<d_link*>(l), d);
    l = next;
  }
}

}  // namespace ksl

#endif
