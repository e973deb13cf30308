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
