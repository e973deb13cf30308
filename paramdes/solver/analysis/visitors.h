// Traversal filters of the structural analysis: visitors handed to
// geometry_node::traverse.
#ifndef TARVEX_PARAMDES_SOLVER_ANALYSIS_VISITORS_H
#define TARVEX_PARAMDES_SOLVER_ANALYSIS_VISITORS_H

#include "paramdes/solver/analysis/anchors.h"
#include "paramdes/solver/geometry/transform_record.h"
#include "paramdes/solver/nodes/node_visitor.h"

namespace ksl {

class pointer_stack;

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

// Applies the transform to every reached free node of the group the
// anchor visitor gathered with the same pass flag.
class free_transform_visitor : public node_visitor {
 public:
  free_transform_visitor(const transform_record& t, int pass_flag) : t_(t), pass_(pass_flag) {}
  bool visit(geometry_node* node) override;
  bool follow(node_link* link) override;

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

// Collects the nodes one side of a symmetry reaches through concentric,
// coincident and tangent dimensions to nodes that carry a symmetry about the
// axis's rigid part; a node that is its own mirror in the axis stops the
// walk.  Reached nodes get the caller's bit as well.
class side_collect_visitor : public node_visitor {
 public:
  side_collect_visitor(pointer_stack& stack, geometry_node* axis, uint32_t given_bit)
      : stack_(stack), axis_(axis), given_bit_(given_bit) {}
  bool visit(geometry_node* node) override;
  bool follow(node_link* link) override;

 private:
  pointer_stack& stack_;
  geometry_node* axis_;
  uint32_t given_bit_;
};

// Searches, through visible angle-like dimensions, a node of the same or
// the perpendicular direction class as the given line.
class equal_search_visitor : public node_visitor {
 public:
  explicit equal_search_visitor(geometry_node* line) : line_(line) {}
  bool visit(geometry_node* node) override;
  bool follow(node_link* link) override;
  bool follow_set(geometry_node* set) override { return true; }
  bool follow_copied_node(geometry_node* copy) override { return false; }
  bool follow_copy(geometry_node* copy) override { return false; }

  geometry_node* found = nullptr;

 private:
  geometry_node* line_;
};

}  // namespace ksl

#endif
