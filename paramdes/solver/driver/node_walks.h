// The node-list walks of the evaluation driver: one operation applied to
// every node of a list.  A geometry walk goes from the head and, after each
// node, into the member list of a set node; a constraint walk goes from the
// head of a constraint list.  The next node is taken before the operation
// runs, so an operation may move or erase the node it is given.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_NODE_WALKS_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_NODE_WALKS_H

#include "paramdes/solver/nodes/constraint_node.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

template <typename F>
void each_node(node_list& list, F f) {
  walk_list<geometry_node>(list, [&](geometry_node* n) {
    f(n);
    if (node_list* m = n->members()) each_node(*m, f);
  });
}

// The top level only.
template <typename F>
void each_top_node(node_list& list, F f) {
  walk_list<geometry_node>(list, f);
}

template <typename F>
void each_constraint(constraint_list& list, F f) {
  walk_list<constraint_node>(list, f);
}

template <typename F>
void each_d_node(constraint_list& list, F f) {
  each_constraint(list, [&](constraint_node* c) {
    if (d_node* d = c->as_d_node()) f(d);
  });
}

// each_d_node for an operation that reads the dimensions' ends.  An end is
// three loads away from its dimension (its link, the link list in the end
// node, the list's owner), each waiting on the one before: on a drawing
// larger than the cache a walk stalls on that chain for every dimension.
// This walk starts the chain for dimensions a few places ahead, one step
// each time the step before has had time to arrive, so that the stalls of
// many dimensions overlap.  Only addresses are fetched; what is read on the
// way is read from dimensions the walk has yet to reach, and only while the
// list is unchanged since the walk began (its copied order then holds live
// elements alone).  The dimensions are walked exactly as each_d_node walks.
template <typename F>
void each_d_node_with_ends(constraint_list& list, F f) {
  const std::vector<list_element*>& order = list.order.of(list);
  const uint64_t stamp = list.changes();
  const size_t n = order.size();
  // How many places ahead each step of the chain is started.
  constexpr size_t kNode = 16, kLink = 12, kList = 8, kOwner = 4, kFarOwner = 2;
  auto link_at = [&](size_t k) -> const d_link* {
    if (k >= n) return nullptr;
    const d_node* d = static_cast<constraint_node*>(order[k])->as_d_node();
    return d ? d->link1() : nullptr;
  };
  auto fetch_node = [](const geometry_node* g) {
    __builtin_prefetch(g);
    __builtin_prefetch(&g->geometry);
  };
  size_t i = 0;
  walk_list<constraint_node>(list, [&](constraint_node* c) {
    if (list.changes() == stamp) {
      if (i + kNode < n) list_order::fetch(order[i + kNode]);
      if (const d_link* l = link_at(i + kLink)) __builtin_prefetch(l);
      if (const d_link* l = link_at(i + kList)) {
        __builtin_prefetch(l->owning_list());
        if (l->partner) __builtin_prefetch(l->partner);
      }
      if (const d_link* l = link_at(i + kOwner)) {
        if (const link_list* a = l->list(); a && a->owner) fetch_node(a->owner);
        if (l->partner) __builtin_prefetch(l->partner->owning_list());
      }
      if (const d_link* l = link_at(i + kFarOwner); l && l->partner) {
        if (const link_list* b = l->partner->list(); b && b->owner) fetch_node(b->owner);
      }
    }
    ++i;
    if (d_node* d = c->as_d_node()) f(d);
  });
}

// The geometry, solved and coupled lists, in this order.
template <typename F>
void each_placed_list(constraint_system& sys, F f) {
  each_node(sys.geometry_list, f);
  each_node(sys.solved_list, f);
  each_node(sys.coupled_list, f);
}

// The dimension, radius and equation lists.
template <typename F>
void each_application_constraint(constraint_system& sys, F f) {
  each_constraint(sys.dimension_list, f);
  each_constraint(sys.radius_list, f);
  each_constraint(sys.equation_list, f);
}

// Every constraint list: application and internal, dimensions, radii,
// equations.
template <typename F>
void each_constraint_list(constraint_system& sys, F f) {
  each_constraint(sys.dimension_list, f);
  each_constraint(sys.internal_dimension_list, f);
  each_constraint(sys.radius_list, f);
  each_constraint(sys.internal_radius_list, f);
  each_constraint(sys.equation_list, f);
  each_constraint(sys.internal_equation_list, f);
}

}  // namespace ksl

#endif
