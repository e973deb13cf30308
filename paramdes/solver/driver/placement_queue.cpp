#include "paramdes/solver/driver/placement_queue.h"

#include <cmath>

#include "paramdes/solver/kit/kit_state.h"
#include "paramdes/solver/nodes/constraint_system.h"
#include "paramdes/solver/nodes/geometry_node.h"

namespace ksl {

namespace {
int never_called(void*, void*) { return 1; }
void release_entry(void* e) { delete static_cast<queue_entry*>(e); }
}  // namespace

placement_queue::placement_queue(const constraint_system* sys)
    : priority_queue(never_called, release_entry), sys_(sys) {}

int placement_queue::compare(void* a, void* b) const {
  auto* child = static_cast<queue_entry*>(a);
  auto* parent = static_cast<queue_entry*>(b);
  bool minimum_move = sys_->mode == KSL_MINIMUM_MOVE_SOLVE;
  if (minimum_move) {
    bool child_level = child->node->level != -1;
    bool parent_level = parent->node->level != -1;
    if (child_level != parent_level) return parent_level ? 1 : 0;
    int child_rank = child->node->placement_rank();
    int parent_rank = parent->node->placement_rank();
    if (child_rank != parent_rank) return parent_rank > child_rank ? 1 : 0;
    if (child->node->level != parent->node->level)
      return parent->node->level < child->node->level ? 1 : 0;
  }
  double dw = parent->weight - child->weight;
  if (std::fabs(dw) >= res_angular()) {
    // The smaller weight first in the minimum-move solve, the larger in the
    // other modes.
    return (minimum_move ? dw < 0 : dw > 0) ? 1 : 0;
  }
  return parent->node->compare_position(child->node) == 1 ? 1 : 0;
}

placement_queue* new_placement_queue(const constraint_system& sys) {
  return new placement_queue(&sys);
}

void queue_push(constraint_system& sys, geometry_node* node, double weight) {
  sys.placement_queue->push(new queue_entry{node, weight});
}

geometry_node* queue_pop(constraint_system& sys) {
  while (void* e = sys.placement_queue->pop()) {
    auto* entry = static_cast<queue_entry*>(e);
    geometry_node* node = entry->node;
    delete entry;
    if (node->list() == &sys.queue_list) {
      node->move_to_front();
      return node;
    }
  }
  return nullptr;
}

}  // namespace ksl
