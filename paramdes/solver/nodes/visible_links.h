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

// Resumes a node's visible links where a loop over them would: the count
// and the next link are read up front, so a walk with its own stack can
// take one link, go elsewhere and come back (a link with no dimension is
// still counted).
struct visible_cursor {
  node_link* next = nullptr;
  int i = 0;
  int count = 0;
  visible_cursor() = default;
  explicit visible_cursor(const geometry_node* n)
      : next(n->dimension_links->first_link()), count(n->dimension_links->visible) {}
  d_link* take(const geometry_node* n) {
    if (!next || i >= count) return nullptr;
    node_link* l = next;
    next = n->dimension_links->next_link(l);
    ++i;
    return static_cast<d_link*>(l);
  }
};

}  // namespace ksl

#endif
