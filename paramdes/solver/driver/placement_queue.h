// The placement queue: the heap of nodes ready to be reduced one at a time.
// An entry holds its node and the node's placement weight as it was when
// the entry was made.  Entries of nodes that left the system's queue list
// are not removed; they are skipped when popped.
#ifndef TARVEX_PARAMDES_SOLVER_DRIVER_PLACEMENT_QUEUE_H
#define TARVEX_PARAMDES_SOLVER_DRIVER_PLACEMENT_QUEUE_H

#include "paramdes/solver/kit/priority_queue.h"

namespace ksl {

class constraint_system;
class geometry_node;

struct queue_entry {
  geometry_node* node;
  double weight;
};

class placement_queue : public priority_queue {
 public:
  explicit placement_queue(const constraint_system* sys);
  // Non-zero when child entry a may stay below parent entry b.
  int compare(void* a, void* b) const override;

 private:
  const constraint_system* sys_;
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
