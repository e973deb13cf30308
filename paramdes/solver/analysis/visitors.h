// Traversal filters of the structural analysis: visitors handed to
// geometry_node::traverse.
#ifndef TARVEX_PARAMDES_SOLVER_ANALYSIS_VISITORS_H
#define TARVEX_PARAMDES_SOLVER_ANALYSIS_VISITORS_H

#include "paramdes/solver/nodes/node_visitor.h"

namespace ksl {

class pointer_stack;

// Reached nodes get set_not_changed and the dimensions crossed are lowered
// to not changed; the walk expands only through free nodes.
class not_changed_visitor : public node_visitor {
 public:
  bool visit(geometry_node* node) override;
  bool follow(node_link* link) override;
  bool see_constraint(constraint_node* constraint) override;
  bool follow_copied_node(geometry_node* copy) override;
  bool follow_copy(geometry_node* copy) override;
};

// Reached variable nodes get set_not_consistent; dimensions whose far side
// is hidden, radius constraints and constraints seen are lowered to not
// consistent.
class not_consistent_visitor : public node_visitor {
 public:
  bool visit(geometry_node* node) override;
  bool follow(node_link* link) override;
  void see_radius(constraint_node* radius) override;
  bool see_constraint(constraint_node* constraint) override;
  bool follow_value_variable(node_link* value_link) override;
  bool follow_copied_node(geometry_node* copy) override { return false; }
  bool follow_copy(geometry_node* copy) override { return false; }
};

// Follows the dimensions of one kind and pushes the links of every other
// dimension it meets; hidden links are not followed.
class dimension_collect_visitor : public node_visitor {
 public:
  dimension_collect_visitor(pointer_stack& stack, int kind) : stack_(stack), kind_(kind) {}
  bool follow(node_link* link) override;
  bool follow_copied_node(geometry_node* copy) override { return false; }
  bool follow_copy(geometry_node* copy) override { return false; }

 private:
  pointer_stack& stack_;
  int kind_;
};

}  // namespace ksl

#endif
