// Lists of geometry nodes and of constraint nodes.
#ifndef TARVEX_PARAMDES_SOLVER_NODES_NODE_LISTS_H
#define TARVEX_PARAMDES_SOLVER_NODES_NODE_LISTS_H

#include <cstdint>

#include "paramdes/solver/kit/list.h"
#include "paramdes/solver/kit/list_order.h"

namespace ksl {

class constraint_system;
class geometry_node;
class constraint_node;

// A list of geometry nodes.  A list of the system record is top level; the
// member list of a set node is not.  A list with a sequence counter numbers
// the nodes linked into it.
class node_list : public list_head {
 public:
  explicit node_list(constraint_system* owner, int32_t* sequence_counter = nullptr)
      : sequence_counter(sequence_counter), system(owner) {}
  virtual ~node_list() = default;
  virtual bool is_top_level() const { return true; }
  virtual bool is_member_list() const { return false; }

  geometry_node* first_node() const;
  geometry_node* next_node(const geometry_node* n) const;

  // Clear the bits (or the ordinals) on every node, set members included.
  void clear_marks(uint32_t bits);
  void clear_node_ordinals();

  int32_t* sequence_counter;
  constraint_system* system;
  list_order order;  // for the walks of the evaluation driver
};

// The member list of a set node: it is owned by the set, not by a system.
class member_list : public node_list {
 public:
  explicit member_list(geometry_node* set) : node_list(nullptr), set(set) {}
  bool is_top_level() const override { return false; }
  bool is_member_list() const override { return true; }

  geometry_node* set;
};

class constraint_list : public list_head {
 public:
  explicit constraint_list(constraint_system* owner) : system(owner) {}

  constraint_node* first_node() const;
  constraint_node* next_node(const constraint_node* n) const;
  void clear_marks(uint32_t bits);

  constraint_system* system;
  list_order order;  // for the walks of the evaluation driver
};

}  // namespace ksl

#endif
