// The interface through which every walk over the constraint graph is
// steered.  geometry_node::traverse walks everything connected to a node in
// a fixed order and asks the visitor at each step whether to go on; the
// visitor marks what it reached with its own mark bit, taken when it is
// built and given back by geometry_node::visit_and_release.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_NODE_VISITOR_H
#define TARVEX_PARAMDES_SOLVER_NODES_NODE_VISITOR_H

#include <cstdint>

#include "paramdes/solver/kit/mark_bits.h"

namespace ksl {

class geometry_node;
class constraint_node;
class node_link;

class node_visitor {
 public:
  node_visitor() { mark.take(); }
  virtual ~node_visitor() = default;
  node_visitor(const node_visitor&) = delete;
  node_visitor& operator=(const node_visitor&) = delete;

  // Once per node on first arrival; false stops the walk at the node.
  virtual bool visit(geometry_node* node) { return true; }
  // Before crossing a dimension link to the node at its other end.
  virtual bool follow(node_link* link) { return true; }
  // For every visible radius constraint of a reached node.
  virtual void see_radius(constraint_node* radius) {}
  // Asked by the constraints' own walks.
  virtual bool see_constraint(constraint_node* constraint) { return true; }
  virtual bool follow_value_variable(node_link* value_link) { return false; }
  virtual bool follow_equation(node_link* term) { return false; }
  virtual bool follow_set(geometry_node* set) { return false; }
  // From a copy to the node it stands for.
  virtual bool follow_copied_node(geometry_node* copy) { return true; }
  // From a node to one of its copies.
  virtual bool follow_copy(geometry_node* copy) { return true; }
  // At a link of a dimension that measures its own value: where to go.
  virtual geometry_node* third_geometry(node_link* link) { return nullptr; }
  virtual bool follow_wrapped(geometry_node* node) { return false; }
  virtual bool follow_owner_node(geometry_node* node) { return false; }
  virtual bool follow_radius_helper(constraint_node* radius) { return false; }
  // At a link of a half-symmetric dimension: where to go.
  virtual geometry_node* internal13_partner(node_link* link) { return nullptr; }

  uint32_t bit() const { return mark.bit(); }
  void give_back() { mark.give_back(); }

 private:
  mark_bit mark;
};

}  // namespace ksl

#endif
