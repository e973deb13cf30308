// Small helpers the analysis rules share: reading link stacks, visible link
// snapshots and the fixed-geometry test.
#ifndef TARVEX_PARAMDES_SOLVER_ANALYSIS_RULE_SUPPORT_H
#define TARVEX_PARAMDES_SOLVER_ANALYSIS_RULE_SUPPORT_H

#include "paramdes/solver/geometry/geometry_record.h"
#include "paramdes/solver/kit/pointer_stack.h"
#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/geometry_node.h"
#include "paramdes/solver/nodes/node_lists.h"
#include "paramdes/solver/nodes/visible_links.h"

namespace ksl {

// The first link of the type from x's rigid part into y's (visible ones;
// open tangent links for `open`), or null.
inline d_link* link_into(geometry_node* x, geometry_node* y, int32_t type, bool open = false) {
  pointer_stack links;
  if (open)
    x->collect_open_links_of_type(type, links, nullptr);
  else
    x->collect_links_of_type(type, links, nullptr);
  for (int i = 0; i < links.count(); ++i) {
    d_link* l = link_at(links, i);
    if (l->far_node()->rigid_part == y->rigid_part) return l;
  }
  return nullptr;
}

inline d_link* pop_link(pointer_stack& s) {
  void* p = nullptr;
  return s.pop(&p) ? static_cast<d_link*>(p) : nullptr;
}

// The node's visible dimension links, first to last, pushed so that index
// count - 1 - i is the i-th (read them with snapshot_at).  Rules that add
// and retire while they walk a node's links walk such a snapshot and skip
// what became hidden.
inline void snapshot_visible(const geometry_node* n, pointer_stack& out) {
  each_visible_dimension(n, [&](d_link* l, d_node*) { out.push(l); });
}
inline d_link* snapshot_at(const pointer_stack& s, int i) { return link_at(s, s.count() - 1 - i); }

// Whether any geometry of the list has a visible symmetric dimension.  The
// mirror rules walk whole rigid groups from every node they look at; a
// drawing without symmetry skips them with this one linear pass.
inline bool any_symmetric_link(node_list* g) {
  for (geometry_node* n = g->first_node(); n; n = g->next_node(n))
    if (find_visible_dimension(
            n, [](d_link*, d_node* d) { return d->d_type() == KSL_SYMMETRIC; }))
      return true;
  return false;
}

// Whether the constraint list holds a symmetric dimension.
inline bool any_symmetric_dimension(constraint_list* list) {
  bool found = false;
  walk_list_next_after<constraint_node>(*list, [&](constraint_node* c) {
    d_node* d = c->as_d_node();
    found = d && d->d_type() == KSL_SYMMETRIC;
    return !found;
  });
  return found;
}

}  // namespace ksl

#endif
