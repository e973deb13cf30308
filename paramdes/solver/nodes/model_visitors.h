// The visitors of the node model's own walks: spreading the not-changed and
// not-consistent states, collecting the links that leave a group, and
// moving a placed group.  The walks of the structural analysis and of the
// placement have theirs in analysis/visitors.h.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_MODEL_VISITORS_H
#define TARVEX_PARAMDES_SOLVER_NODES_MODEL_VISITORS_H

#include "paramdes/solver/geometry/transform_record.h"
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
  bool follow_value_variable(node_link* value_link) override { return true; }
  bool follow_equation(node_link* term) override { return true; }
  bool follow_set(geometry_node* set) override { return true; }
  bool follow_copied_node(geometry_node* copy) override;
  bool follow_copy(geometry_node* copy) override;
  // The next dimension of a chain whose two ends are set members.
  geometry_node* third_geometry(node_link* link) override;
  // The owner (a derived node standing for this one) is set not changed
  // but not walked into.
  bool follow_owner_node(geometry_node* node) override;
  geometry_node* internal13_partner(node_link* link) override;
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
  bool follow_equation(node_link* term) override;
  bool follow_copied_node(geometry_node* copy) override { return false; }
  bool follow_copy(geometry_node* copy) override { return false; }
  // A cluster owner is set not consistent and walked into; other owners
  // are not.
  bool follow_owner_node(geometry_node* node) override;
  // The other half of a symmetry when the two differ in being chain heads.
  geometry_node* internal13_partner(node_link* link) override;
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

// Moves a placed group by one transform: members of the carrier's rigid
// part by the transform itself (radius scales included), every other node
// by its rigid motion only.  Nodes already solved and fixed nodes stop the
// walk; set members are passed through unmoved.  Follows the dimensions that
// join in the partner kind, and the links to a node that wraps this one.
class move_visitor : public node_visitor {
 public:
  move_visitor(const transform_record& t, geometry_node* carrier, int kind);
  bool visit(geometry_node* node) override;
  bool follow(node_link* link) override;
  bool follow_set(geometry_node* set) override { return true; }
  bool follow_copied_node(geometry_node* copy) override;
  bool follow_copy(geometry_node* copy) override;

 private:
  transform_record t_;
  transform_record rigid_;  // t_ with both radius scales 1
  geometry_node* carrier_;
  int kind_;
};

}  // namespace ksl

#endif
