// Traversal filters of the structural analysis: visitors handed to
// geometry_node::traverse.
#ifndef TARVEX_PARAMDES_SOLVER_ANALYSIS_VISITORS_H
#define TARVEX_PARAMDES_SOLVER_ANALYSIS_VISITORS_H

#include "paramdes/solver/analysis/anchors.h"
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

// Numbers every reached node with the group number and marks it with the
// caller's bit; expands through free nodes and offers every fixed node it
// meets to its anchor pair.  With pass flag 0 angular dimensions are not
// followed.
class anchor_visitor : public node_visitor {
 public:
  anchor_visitor(int pass_flag, int group, uint32_t given_bit)
      : pass_(pass_flag), group_(group), given_bit_(given_bit) {}
  bool visit(geometry_node* node) override;
  bool follow(node_link* link) override;

  anchor_pair pair;

 private:
  int pass_;
  int group_;
  uint32_t given_bit_;
};

// Clears the group number (and the caller's bit) of every reached node.
class clear_index_visitor : public node_visitor {
 public:
  clear_index_visitor(int pass_flag, uint32_t given_bit) : pass_(pass_flag), given_bit_(given_bit) {}
  bool visit(geometry_node* node) override;
  bool follow(node_link* link) override;

 private:
  int pass_;
  uint32_t given_bit_;
};

// Applies the transform to every reached free node.
class free_transform_visitor : public node_visitor {
 public:
  free_transform_visitor(const transform_record& t, int pass_flag) : t_(t), pass_(pass_flag) {}
  bool visit(geometry_node* node) override;

 private:
  transform_record t_;
  int pass_;
};

// Marks everything reached from fixed geometry with its bit and counts the
// fixed nodes it meets.
class fixed_count_visitor : public node_visitor {
 public:
  bool visit(geometry_node* node) override;
  int fixed_count = 0;
};

// Applies the transform to every reached free node and marks every reached
// node with the caller's bit.
class early_move_visitor : public node_visitor {
 public:
  early_move_visitor(const transform_record& t, uint32_t moved_bit) : t_(t), moved_bit_(moved_bit) {}
  bool visit(geometry_node* node) override;

 private:
  transform_record t_;
  uint32_t moved_bit_;
};

}  // namespace ksl

#endif
