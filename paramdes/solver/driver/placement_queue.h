// The placement queue: the heap of nodes ready to be reduced one at a time.
// An entry holds its node and the node's placement weight as it was when
// the entry was made.  Entries of nodes that left the system's queue list
// are not removed; they are skipped when popped.
//
// The entries lie by value in the queue's own array, and each holds the
// position key its node is ordered by on a tie in weight, read when the
// entry is made: a comparison, made for two entries at every level of the
// heap, then reads the array only, where reading the nodes and asking the
// application for their positions would wait on memory far apart in a
// large drawing.  No geometry moves and none changes type while the
// analysis queues it: the placing comes after the analysis, and the
// resolving passes, which copy and retype nodes, start from an empty queue.
// So the key read at the push is the key a comparison would read; the
// checked builds read it again at every comparison and stop where it
// differs.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_PLACEMENT_QUEUE_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_PLACEMENT_QUEUE_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "paramdes/solver/geometry/predicates.h"
#include "paramdes/solver/kit/priority_queue.h"

namespace ksl {

class constraint_system;
class geometry_node;

struct queue_entry {
  geometry_node* node = nullptr;
  double weight = 0.0;
  bool keyed = false;  // false: the node orders itself (a variable)
  int32_t held = 0;    // the node's hold rank (see placement_queue::hold)
  bool for_fixed = false;  // a copy standing for fixed geometry
  g_order_key key;
};

// The system holds it as a priority_queue, which it clears and deletes.
class placement_queue : public priority_queue {
 public:
  explicit placement_queue(const constraint_system* sys);
  // Whether child entry a may stay below parent entry b.
  bool may_stay_below(const queue_entry& a, const queue_entry& b) const;

  // Outside the minimum-move solve, geometry the application holds where
  // it is (the given geometry of an evaluation) is reduced after every
  // other ready node, the first given last: the reduction takes a node off
  // its group to be placed from the rest, so what is reduced last is placed
  // first and keeps its position wherever the group's freedoms allow, and
  // the rest of the group is placed around it.
  void hold(int count, geometry_node* const given[]);
  // The rank a node is held with: count - i for given[i], else 0.
  int32_t hold_rank(const geometry_node* node) const;

  void push_entry(geometry_node* node, double weight);
  // Null when empty.
  geometry_node* pop_node();
  void clear() override;
  int count() const override {
    return entries_.empty() ? 0 : static_cast<int>(entries_.size() - 1);
  }

 private:
  const constraint_system* sys_;
  std::vector<queue_entry> entries_;
  std::unordered_map<const geometry_node*, int32_t> held_;  // node to rank
};

placement_queue* new_placement_queue(const constraint_system& sys);

// Pushes an entry for the node with its present weight.
void queue_push(constraint_system& sys, geometry_node* node, double weight);
// Pops entries until one whose node still lies in the system's queue list;
// that node moves to the front of the queue list and is answered.  Null
// when the queue runs empty.
geometry_node* queue_pop(constraint_system& sys);

}  // namespace ksl

#endif
